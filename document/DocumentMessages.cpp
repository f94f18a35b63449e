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

} // namespace kst::document
