#include "instruments/InstrumentDialogs.h"

#include "instruments/InterfaceCall.h"

#include <mutex>

namespace {

std::mutex g_lock;

XInstrumentDialogs& Dialogs() {
    static XInstrumentDialogs dialogs;
    return dialogs;
}

std::function<const CVisee*()>& SightSource() {
    static std::function<const CVisee*()> source;
    return source;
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

bool RunSetAzimutDialog(CAppareil& driver, double& grads) {
    std::function<bool(CAppareil&, double&)> dialog;
    {
        std::lock_guard lock(g_lock);
        dialog = Dialogs().setAzimut;
    }
    return dialog ? dialog(driver, grads) : false;
}

bool RunBaseBluetoothDialog(CAppareil& driver, const std::vector<std::string>& lines, std::string& chosen) {
    std::function<bool(CAppareil&, const std::vector<std::string>&, std::string&)> dialog;
    {
        std::lock_guard lock(g_lock);
        dialog = Dialogs().baseBluetooth;
    }
    return dialog ? dialog(driver, lines, chosen) : false;
}

bool RunWebInterfaceDialog(CAppareil& driver, const std::vector<std::string>& networks,
                           std::string& accessPoint, std::string& address) {
    decltype(XInstrumentDialogs::webInterface) dialog;
    {
        std::lock_guard lock(g_lock);
        dialog = Dialogs().webInterface;
    }
    return dialog ? dialog(driver, networks, accessPoint, address) : false;
}

void SetCloudMeasureSight(std::function<const CVisee*()> source) {
    std::lock_guard lock(g_lock);
    SightSource() = std::move(source);
}

const CVisee* CloudMeasureSight(platform::Event* stop) {
    std::function<const CVisee*()> source;
    {
        std::lock_guard lock(g_lock);
        source = SightSource();
    }
    if (!source) return nullptr;
    // The tool and the drawing belong to the interface thread.
    const CVisee* sight = nullptr;
    RunOnInterfaceThread([&] { sight = source(); }, stop);
    return sight;
}
