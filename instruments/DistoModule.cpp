#include "instruments/DistoModule.h"

#include <cerrno>
#include <filesystem>
#include <mutex>

namespace {

std::mutex& LoaderLock() {
    static std::mutex lock;
    return lock;
}

XDistoModuleLoader& Loader() {
    static XDistoModuleLoader loader;
    return loader;
}

using ConnectProc = int (*)(platform::WindowHandle);
using CloseProc = void (*)();

} // namespace

void SetDistoModuleLoader(XDistoModuleLoader loader) {
    std::lock_guard guard(LoaderLock());
    Loader() = std::move(loader);
}

XDistoModuleConnection ConnectDistoModule(std::unique_ptr<XDistoLibrary>& held, const std::string& folder,
                                          platform::WindowHandle window) {
    XDistoModuleConnection answer;
    XDistoModuleLoader loader;
    {
        std::lock_guard guard(LoaderLock());
        loader = Loader();
    }
    const std::string path = (std::filesystem::path(folder) / kDistoModuleName).string();
    std::unique_ptr<XDistoLibrary> module = loader ? loader(path) : nullptr;
    if (!module) return answer;
    errno = 0;
    const auto connect = reinterpret_cast<ConnectProc>(module->FindExport("ConnectDisto"));
    if (!connect || connect(window) == 0) {
        answer.result = XDistoModuleConnection::kRefused;
        answer.lastError = errno;
        return answer;
    }
    held = std::move(module);
    answer.result = XDistoModuleConnection::kConnected;
    return answer;
}

void CloseDistoModule(std::unique_ptr<XDistoLibrary>& held) {
    if (!held) return;
    if (const auto close = reinterpret_cast<CloseProc>(held->FindExport("DistoGattClose"))) close();
    held.reset();
}
