// The checker's commands of the DGN window and its error list, installed
// at start-up: the checker stands below the window and cannot name it.
#pragma once

void InstallCheckerCommands();
