#include "document/DocumentMessages.h"

#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"

#include <cstdio>

namespace kst::document {

int TellUser(const std::string& text, unsigned int type) {
    if (XAppServices* app = GetAppServices()) return app->ShowMessage(text, type);
    std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    switch (type & 0x0F) {
    case 3: // Yes, No, Cancel
        return 2;
    case 4: // Yes, No
        return 7;
    default:
        return 1;
    }
}

XGeneralOptions& DocumentOptions() {
    static XGeneralOptions defaults;
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

void ShowDrawingReadFailure(const std::string& path, const std::string& cause) {
    constexpr unsigned int kIconExclamation = 0x30;
    const std::string text = GetString(26064) + " " + path + "\n" + cause;
    std::fprintf(stderr, "%s: %s\n", GetString(26065).c_str(), text.c_str());
    if (XAppServices* app = GetAppServices()) app->ShowMessage(text, kIconExclamation);
}

std::string DrawingBackupName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return path + ".bak";
    return path.substr(0, dot) + ".bak";
}

void ShowStatus(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
}

} // namespace kst::document
