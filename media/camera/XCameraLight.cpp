#include "media/camera/XCameraLight.h"

#include <mutex>

namespace {

class NoLightLibrary : public XCameraLightLibrary {
public:
    bool Load() override { return false; }
    void* FindEntry(const char*) override { return nullptr; }
    void Free() override {}
};

std::mutex g_lock;
std::shared_ptr<XCameraLightLibrary> g_library;

} // namespace

std::shared_ptr<XCameraLightLibrary> SetCameraLightLibrary(std::shared_ptr<XCameraLightLibrary> library) {
    std::lock_guard lock(g_lock);
    auto old = g_library;
    g_library = std::move(library);
    return old;
}

std::shared_ptr<XCameraLightLibrary> GetCameraLightLibrary() {
    std::lock_guard lock(g_lock);
    if (!g_library) g_library = std::make_shared<NoLightLibrary>();
    return g_library;
}
