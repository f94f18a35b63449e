// The distance meter's vendor Bluetooth module, held by the document in
// place of its distance-meter link: loaded on connection and freed on
// disconnection. Once held, the dialogs that take readings reach its
// notification window through CDistoNotify like any link.
//
// The module is a library of another platform; the loader is a seam, and
// the one in place here finds none. A loader is only ever given the full
// path in the program folder, never a bare name a search order would
// resolve.
#pragma once

#include "instruments/CDistoNotify.h"

#include <functional>
#include <memory>
#include <string>

inline constexpr const char* kDistoModuleName = "DistoBt40";

using XDistoModuleLoader = std::function<std::unique_ptr<XDistoLibrary>(const std::string& path)>;
// Replaces the loader (an empty one restores the one of this platform).
void SetDistoModuleLoader(XDistoModuleLoader loader);

struct XDistoModuleConnection {
    enum Result {
        kConnected,
        kNotLoaded, // no module in the program folder
        kRefused,   // no "ConnectDisto" export, or it answered 0: freed again
    };
    Result result = kNotLoaded;
    int lastError = 0; // the system's last error after a refusal
};

// Loads the module from folder and calls its "ConnectDisto" with window;
// held keeps it only when connected.
XDistoModuleConnection ConnectDistoModule(std::unique_ptr<XDistoLibrary>& held, const std::string& folder,
                                          platform::WindowHandle window);
// Calls its "DistoGattClose" when it has one, then frees it.
void CloseDistoModule(std::unique_ptr<XDistoLibrary>& held);
