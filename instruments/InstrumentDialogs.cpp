#include "instruments/InstrumentDialogs.h"

#include <mutex>

namespace {

std::mutex g_lock;

XInstrumentDialogs& Dialogs() {
    static XInstrumentDialogs dialogs;
    return dialogs;
}

} // namespace

void SetInstrumentDialogs(XInstrumentDialogs dialogs) {
    std::lock_guard lock(g_lock);
    Dialogs() = std::move(dialogs);
}

const XInstrumentDialogs& InstrumentDialogs() {
    return Dialogs();
}

bool RunInstrumentDialog(std::function<bool(CAppareil&)> XInstrumentDialogs::*which, CAppareil& driver) {
    std::function<bool(CAppareil&)> dialog;
    {
        // A copy: the dialog runs long, and the set may be replaced meanwhile.
        std::lock_guard lock(g_lock);
        dialog = Dialogs().*which;
    }
    return dialog ? dialog(driver) : false;
}
