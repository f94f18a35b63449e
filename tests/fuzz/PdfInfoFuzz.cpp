// What Poppler's pdfinfo says of a PDF file, as the plan import reads it:
// any text gives pages of positive finite sizes, no more than it declares.
#include "media/XPdfPages.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const XPdfInfo info = ParsePdfInfo(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const XPdfPageSize& page : info.pages) {
        if (!(page.widthPt > 0) || !(page.heightPt > 0) || !std::isfinite(page.widthPt) ||
            !std::isfinite(page.heightPt)) {
            std::fprintf(stderr, "a page of size %g x %g\n", page.widthPt, page.heightPt);
            std::abort();
        }
    }
    return 0;
}
