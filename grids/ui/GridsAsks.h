// What the grids ask the user through the program's windows.
#pragma once

// Makes the data-source choice the point tables' way of asking for a data
// source.
void InstallDataSourceDialog();
