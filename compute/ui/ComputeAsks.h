// What the computations ask the user through the program's windows.
#pragma once

// The field book's change of system and its geographic positions ask their
// choices through dialogs 8718 and 328, its geodetic projection through
// dialog 324; the start-up installs them.
void InstallFieldBookGeodesyDialogs();
