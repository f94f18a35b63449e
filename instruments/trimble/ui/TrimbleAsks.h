// What the sensor-library link asks the user through the program's windows.
#pragma once

// Hands the link its windows: the connection wait, the atmospheric
// correction, the target choice with its prism height and the configuration
// of one target.
void InstallTrimbleDialogs();
