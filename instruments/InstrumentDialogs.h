// The instrument dialogs the driver routines open (remote control,
// electronic level, the brands' settings), which live in the windows layer
// above the links. That layer installs them; a dialog not installed counts
// as cancelled. Each is called on the thread of the routine that opens it:
// the installed function brings the dialog to the interface thread and
// waits for it there.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CAppareil;
class CVisee;
namespace platform {
class Event;
}

struct XInstrumentDialogs {
    // The remote control of a motorised instrument (695).
    std::function<bool(CAppareil&)> joystick;
    // The electronic level (701).
    std::function<bool(CAppareil&)> nivelle;
    // The settings of a GEOTRONICS (702), a LEICA (710), a STONEX receiver
    // (15219) and of any other GNSS receiver (704).
    std::function<bool(CAppareil&)> geotronicsSettings;
    std::function<bool(CAppareil&)> leicaSettings;
    std::function<bool(CAppareil&)> stonexSettings;
    std::function<bool(CAppareil&)> gnssSettings;
    // The label of a GEOTRONICS instrument (696), its information.
    std::function<bool(CAppareil&)> geotronicsLabel;
    // The toolbox of a Hi-Target receiver (8619) and its recording
    // manager (8617).
    std::function<bool(CAppareil&)> hiTargetToolbox;
    std::function<bool(CAppareil&)> hiTargetFileRecord;
    // The camera (869).
    std::function<bool(CAppareil&)> vision;
    // The horizontal angle to set (492), in grads, changed on OK.
    std::function<bool(CAppareil&, double&)> setAzimut;
    // The base among the Bluetooth devices found (11323): the chosen line.
    std::function<bool(CAppareil&, const std::vector<std::string>&, std::string&)> baseBluetooth;
    // The local variables of the driver's link (8550), the dialog of the
    // connection dialog's "Configuration >>" and of a Hi-Target radio's set-up.
    std::function<bool(CAppareil&)> variables;
    // The receiver's web interface (11357): the access point chosen among
    // the networks in range and the address, both changed on OK.
    std::function<bool(CAppareil&, const std::vector<std::string>& networks, std::string& accessPoint,
                       std::string& address)>
        webInterface;
};

void SetInstrumentDialogs(XInstrumentDialogs dialogs);
const XInstrumentDialogs& InstrumentDialogs();
// Runs one of the dialogs; false (cancelled) when it is not installed.
bool RunInstrumentDialog(std::function<bool(CAppareil&)> XInstrumentDialogs::*which, CAppareil& driver);
bool RunSetAzimutDialog(CAppareil& driver, double& grads);
bool RunBaseBluetoothDialog(CAppareil& driver, const std::vector<std::string>& lines, std::string& chosen);
bool RunWebInterfaceDialog(CAppareil& driver, const std::vector<std::string>& networks,
                           std::string& accessPoint, std::string& address);

// The sighting a measure asked of the companion program starts from: the
// first sighting of the coded object the drawing's code tool draws, which
// the tools layer knows; none when it names none or installed nothing.
// Asked on the interface thread; none when the link stops first.
void SetCloudMeasureSight(std::function<const CVisee*()> source);
const CVisee* CloudMeasureSight(platform::Event* stop);
