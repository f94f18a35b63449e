/*
 * Connects the geodesy engine to the rest of the program through process-wide state: two
 * replaceable hooks, each under its own mutex, and an atomic geoid offset. Messages and report
 * text go to the installed hook, or to standard error and standard output when it is empty. The
 * path functions derive the data locations from the settings and the platform folder at each call.
 */
#include "geodesy/GeodesyServices.h"

#include "platform/system/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {
std::mutex g_hookLock;
GeodesyMessageHook g_hook;
std::mutex g_reportLock;
GeodesyReportHook g_report;
std::atomic<double> g_geoidOffset{0.0};

// A hook is installed and copied under its lock, and called outside it.
template <class Hook> Hook ExchangeHook(std::mutex& lock, Hook& slot, Hook hook) {
    std::lock_guard guard(lock);
    // The swap leaves the displaced hook in the parameter, so it goes back to the caller and is
    // not destroyed under the lock.
    std::swap(slot, hook);
    return hook;
}
template <class Hook> Hook CurrentHook(std::mutex& lock, const Hook& slot) {
    std::lock_guard guard(lock);
    return slot;
}
} // namespace

GeodesyMessageHook SetGeodesyMessageHook(GeodesyMessageHook hook) {
    return ExchangeHook(g_hookLock, g_hook, std::move(hook));
}

void ReportGeodesyMessage(std::uint32_t id, unsigned style, std::string text) {
    XGeodesyMessage message{id, style, std::move(text)};
    // Calling a copy lets a hook replace itself without deadlocking on the mutex; a hook just
    // replaced may still be running on another thread.
    const GeodesyMessageHook hook = CurrentHook(g_hookLock, g_hook);
    if (hook)
        hook(message);
    else
        std::fprintf(stderr, "geodesy: %s\n", message.text.c_str());
}

void SetDocumentGeoidOffset(double offset) {
    g_geoidOffset.store(offset);
}
double DocumentGeoidOffset() {
    return g_geoidOffset.load();
}

std::filesystem::path GetEtcPath() {
    std::string folder;
    ReadKeyString(".\\etc\\", folder, 1024, "");
    if (!folder.empty()) {
        // Outside Windows std::filesystem takes a backslash for an ordinary character, hence the
        // slashes.
        for (char& c : folder)
            if (c == '\\') c = '/';
        return std::filesystem::path(folder);
    }
    return platform::folders::ProgramData() / "etc";
}

std::filesystem::path GetGdalPath() {
    return platform::folders::ProgramData() / "gdal";
}

std::filesystem::path GetGpsConfigFile() {
    return GetEtcPath() / "Gps.cfg";
}

const std::string& NoGridName() {
    // Built once, on the first call: a text that changes later is not picked up.
    static const std::string name = [] {
        std::string text = GetString(52085);
        return text.empty() ? std::string("Aucune") : text;
    }();
    return name;
}

bool IsNoGridName(const std::string& name) {
    return name.empty() || name == NoGridName();
}

GeodesyReportHook SetGeodesyReportHook(GeodesyReportHook hook) {
    return ExchangeHook(g_reportLock, g_report, std::move(hook));
}

void WriteGeodesyReport(const std::string& text) {
    const GeodesyReportHook hook = CurrentHook(g_reportLock, g_report);
    if (hook)
        hook(text);
    else
        std::fputs(text.c_str(), stdout);
}
