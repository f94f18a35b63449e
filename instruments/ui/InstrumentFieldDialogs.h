// The dialogs a total station's or a receiver's driver routines open in the
// field: the electronic level, the remote control, the horizontal angle to
// set, the GEOTRONICS label, the Bluetooth base, the camera and the Hi-Target
// recordings. Each holds the driver object of its link; what they send and
// read is the driver object's.
#pragma once

#include "instruments/ui/CAppareilJoystickDialog.h"
#include "instruments/ui/CAppareilVisionDialog.h"
#include "instruments/ui/CBaseBluetoothDialog.h"
#include "instruments/ui/CDialogHiTargetEnregistrerPosition.h"
#include "instruments/ui/CDialogSetAz.h"
#include "instruments/ui/CHiTargetFileRecordDialog.h"
#include "instruments/ui/CLabelGEOTRONICSDialog.h"
#include "instruments/ui/CNivelleDialog.h"
#include "instruments/ui/CParametreStationDialog.h"

#include <functional>

class CAppareil;

// The trackbar of the templates, a plain horizontal slider; registered
// once by the windows that hold one.
void RegisterSliderClass();

// Installs these dialogs where the driver routines open them.
void InstallInstrumentFieldDialogs();

// Runs a dialog of a link's driver object on the interface thread. The
// driver routine waits for it there: the dialog's exchanges are made in the
// routine's turn, on this thread, while it waits.
bool RunForDriver(CAppareil& driver, const std::function<bool()>& dialog);
