/*
 * Registers three callbacks through which other layers open the GNSS dialogs without including
 * their classes. Each callback builds its dialog on the stack and runs it modally.
 */
#include "frame/options/GnssOptionDialogs.h"

#include "fieldwork/GnssPreferencesDialog.h"
#include "frame/options/CParametreGPSDialog.h"
#include "frame/options/CPreferencesGPSDialog.h"
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/InterfaceCall.h"
#include "instruments/ui/LinkSubSettings.h"

#include <QApplication>

void InstallGnssOptionDialogs() {
    // The current set is copied, one member replaced and the set put back, so callbacks installed
    // by others survive.
    XLinkSubDialogs links = LinkSubDialogs();
    links.gnssParameters = [](QWidget* parent) {
        CParametreGPSDialog dialog(parent);
        dialog.Run();
    };
    SetLinkSubDialogs(std::move(links));

    XInstrumentDialogs instruments = InstrumentDialogs();
    // A driver asks from its own thread: the dialog runs on the interface
    // thread while the driver waits, unless its link stops first.
    instruments.gnssSettings = [](CAppareil& driver) {
        // Becomes true only when the dialog closes with OK; a cancelled dialog reports false to
        // the driver.
        bool confirmed = false;
        RunOnInterfaceThread(
            [&] {
                CParametreGPSDialog dialog(QApplication::activeWindow());
                confirmed = dialog.Run() == platform::kIdOk;
            },
            driver.m_pRecepInfo ? driver.m_pRecepInfo->hStopEvent : nullptr);
        return confirmed;
    };
    SetInstrumentDialogs(std::move(instruments));

    // The mode reaches the dialog unchanged, and the caller gets the result of Run.
    SetGnssPreferencesDialog([](int mode) {
        CPreferencesGPSDialog dialog(QApplication::activeWindow(), mode);
        return dialog.Run();
    });
}
