// A theme file beside the codification library: any text gives its
// associations and messages, and every association kept names a template
// inside the library's folder.
#include "cad/exchange/CThemeAssoc.h"
#include "platform/text/Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text =
        platform::text::FromCp1252(std::string_view(reinterpret_cast<const char*>(data), size));
    const XThemeFileReading r = ReadThemeFile(text, {"EAU", "BATI", ""}, "/lib/Std", "/lib/Std.thm",
                                              [](const std::string&) { return true; });
    for (const CThemeAssoc& a : r.associations)
        if (!IsPlainThemeExtension(a.m_strExtension) || a.m_strTemplate.rfind("/lib/Std.", 0) != 0 ||
            a.m_strTemplate.find('/', 5) != std::string::npos)
            std::abort();
    return 0;
}
