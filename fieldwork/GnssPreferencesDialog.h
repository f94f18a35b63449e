// The GNSS preferences (the coordinate system, its grids and the mobile
// antenna constant) as the field work opens them while it connects or sets
// up a receiver: mode 1 antenna on a pole, 2 prism and antenna, 3 RTK
// detector. The frame installs the dialog at start; without one the call
// counts as cancelled.
#pragma once

#include <functional>

using XGnssPreferencesDialog = std::function<int(int mode)>;
void SetGnssPreferencesDialog(XGnssPreferencesDialog dialog);
// The dialog's result (1 OK, 2 Annuler).
int RunGnssPreferencesDialog(int mode);
