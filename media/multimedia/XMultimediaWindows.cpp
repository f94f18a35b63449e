/*
 * Keeps one process-wide pointer to the windows in use. It starts at a set that opens nothing and
 * is never null, so callers of GetMultimediaWindows need no check. The pointer is borrowed: an
 * installed object must live until another replaces it.
 */
#include "media/multimedia/XMultimediaWindows.h"

#include <glog/logging.h>

namespace {

class NoWindows : public XMultimediaWindows {
public:
    int RunSelectorDialog() override {
        LOG(WARNING) << "multimedia selector asked for with no windows installed";
        return 2;
    }
    bool AskFileName(std::string&) override { return false; }
    void RunCameraDialog(XMultimedia&) override { LOG(WARNING) << "no camera window installed"; }
    bool StartSoundRecorder(const std::filesystem::path& wav) override {
        LOG(WARNING) << "no sound recorder installed for " << wav;
        return false;
    }
    void RunExplorer(XEntityDocument*, const std::string&) override {
        LOG(WARNING) << "no multimedia explorer installed";
    }
    void Beep() override { LOG(INFO) << "beep: media file name refused"; }
};

NoWindows g_none;
XMultimediaWindows* g_windows = &g_none;

} // namespace

XMultimediaWindows* SetMultimediaWindows(XMultimediaWindows* windows) {
    // The defaults are reported as null, so handing the result back to this function restores what
    // was there.
    XMultimediaWindows* previous = g_windows == &g_none ? nullptr : g_windows;
    g_windows = windows ? windows : &g_none;
    return previous;
}

XMultimediaWindows& GetMultimediaWindows() {
    return *g_windows;
}
