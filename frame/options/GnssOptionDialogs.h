// The GNSS option dialogs lent to the lower layers: the receiver parameters
// to the connection dialog's "Paramètres GPS >>" and to a GNSS driver's
// settings, the preferences to the field work.
#pragma once

void InstallGnssOptionDialogs();
