// What the instrument links ask the user through the program's windows.
#pragma once

// Installs the two dialogs where the links ask for them: the connection
// dialog of a link under a settings name, and the serial line settings.
void InstallLinkDialogs();
