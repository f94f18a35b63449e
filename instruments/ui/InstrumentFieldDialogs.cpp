/*
 * Connects the instrument drivers to the field dialogs they open. InstallInstrumentFieldDialogs
 * stores one function per dialog; when a driver routine calls it, RunDialog builds the dialog and
 * RunForDriver runs it on the interface thread. Meanwhile the driver's recorded thread is handed
 * over, so that the dialog's exchanges count as the routine's own.
 */
#include "instruments/ui/InstrumentFieldDialogs.h"

#include "compute/CStationVavo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/InterfaceCall.h"
#include "instruments/XLinkView.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"

#include <QApplication>
#include <QSlider>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

// Null when no window of the application is active; the dialog then has no parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

} // namespace

void RegisterSliderClass() {
    // Dialog templates name the trackbar by this Windows class, so the string must match theirs
    // exactly.
    platform::RegisterControlClass("msctls_trackbar32",
                                   [](const platform::ControlTemplate&, QWidget* parent) {
                                       return static_cast<QWidget*>(new QSlider(Qt::Horizontal, parent));
                                   });
}

bool RunForDriver(CAppareil& driver, const std::function<bool()>& dialog) {
    const std::thread::id caller = std::this_thread::get_id();
    // Stays false unless the dialog runs and returns true.
    bool result = false;
    RunOnInterfaceThread(
        [&] {
            // The hand-over is needed only if the caller is the recorded driver thread and this
            // code runs on another one. With a routine on thread A and the interface on B,
            // m_driverThread goes from A to B and back to A; a call made on B itself changes
            // nothing.
            const bool handOver =
                driver.m_driverThread.load() == caller && caller != std::this_thread::get_id();
            if (handOver) driver.m_driverThread = std::this_thread::get_id();
            result = dialog();
            // Restored before the waiting routine goes on, so its next exchanges are again made
            // under its own thread.
            if (handOver) driver.m_driverThread = caller;
        },
        Link(driver).hStopEvent);
    return result;
}

// ---------------------------------------------------------------------------

namespace {

// A dialog of the set, built with args and the active window as parent; true on OK.
template <class Dialog, class... Args> bool RunDialog(CAppareil& driver, Args&&... args) {
    // The dialog is constructed inside the function, not before it, because Qt widgets must be
    // created on the interface thread. The arguments are captured by reference, which relies on
    // the caller waiting.
    return RunForDriver(driver, [&] {
        Dialog dialog(std::forward<Args>(args)..., DialogParent());
        return dialog.Run() == platform::kIdOk;
    });
}

} // namespace

void InstallInstrumentFieldDialogs() {
    // Only these dialogs: the others of the set are installed by their owners.
    XInstrumentDialogs dialogs = InstrumentDialogs();
    // The driver is given twice: the first picks the link and thread for the hand-over, the second
    // goes to the dialog's constructor.
    dialogs.nivelle = [](CAppareil& d) { return RunDialog<CNivelleDialog>(d, d); };
    dialogs.joystick = [](CAppareil& d) { return RunDialog<CAppareilJoystickDialog>(d, d); };
    dialogs.vision = [](CAppareil& d) { return RunDialog<CAppareilVisionDialog>(d, d); };
    dialogs.leicaSettings = [](CAppareil& d) { return RunDialog<CParametreLeicaDialog>(d, d); };
    dialogs.geotronicsSettings = [](CAppareil& d) { return RunDialog<CParametreGeotronicsDialog>(d, d); };
    dialogs.geotronicsLabel = [](CAppareil& d) { return RunDialog<CLabelGEOTRONICSDialog>(d, d); };
    dialogs.setAzimut = [](CAppareil& d, double& grads) {
        const XLinkView* view = Link(d).pCadView.load();
        // Without a view there is no current station, and the dialog is given a null pointer.
        const CStationVavo* current = view ? view->GetCurStation() : nullptr;
        return RunDialog<CDialogSetAz>(d, current, grads);
    };
    dialogs.baseBluetooth = [](CAppareil& d, const std::vector<std::string>& lines, std::string& chosen) {
        // chosen is forwarded as a reference, so the dialog works on the routine's own string.
        return RunDialog<CBaseBluetoothDialog>(d, lines, chosen);
    };
    SetInstrumentDialogs(std::move(dialogs));
}
