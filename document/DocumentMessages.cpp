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

std::string FillText(const std::string& text, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        size_t marker = 0;
        if (text[i] == '%' && value != values.end()) {
            if (text.compare(i, 3, "%lf") == 0)
                marker = 3;
            else if (text.compare(i, 2, "%s") == 0 || text.compare(i, 2, "%d") == 0)
                marker = 2;
        }
        if (marker) {
            out += *value++;
            i += marker - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

XGeneralOptions& DocumentOptions() {
    static XGeneralOptions defaults;
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

} // namespace kst::document
