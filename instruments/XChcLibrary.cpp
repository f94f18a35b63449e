#include "instruments/XChcLibrary.h"

#include <mutex>

namespace {

// No CHC library exists for this platform: no instance can be made.
class ChcStandIn : public XChcLibrary {
public:
    int CHCGetInstance(std::uint64_t& handle, const std::string&, int, int) override {
        handle = 0;
        return -1;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    int CHCUpdateConnectionMethod(std::uint64_t, int) override { return -1; }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override { return -1; }
    int CHCParseData(std::uint64_t) override { return 0; }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t& group, std::uint32_t& items) override {
        group = items = 0;
        return -1;
    }
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override { commands.clear(); }
};

std::mutex g_mutex;
std::unique_ptr<XChcLibrary> g_library;

} // namespace

XChcLibrary& GetChcLibrary() {
    static ChcStandIn standIn;
    std::lock_guard lock(g_mutex);
    return g_library ? *g_library : standIn;
}

std::unique_ptr<XChcLibrary> SetChcLibrary(std::unique_ptr<XChcLibrary> library) {
    std::lock_guard lock(g_mutex);
    std::swap(g_library, library);
    return library;
}
