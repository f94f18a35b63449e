#include "document/XAppServices.h"

#include <atomic>

namespace {
// Set and cleared on the user-interface thread, read from any thread.
std::atomic<XAppServices*> g_services{nullptr};
} // namespace

XAppServices* GetAppServices() {
    return g_services.load();
}

void SetAppServices(XAppServices* services) {
    g_services.store(services);
}
