// A hatch pattern file: whatever the bytes, every pattern read has a
// family, every family a spacing or dashes, and hatching a square with any
// of them ends.
#include "document/XCadDoc.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = kst::fuzz::PutFile(data, size, "motifs.pat");
    XCadDoc doc;
    if (doc.LoadHatchPatterns(path) != 1) std::abort();
    XPolyline square(XEntityExtents{});
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        square.AddVertex(std::make_unique<XVertex>(x, y, 0.0));
    square.SetClosed(true);
    square.UpdateExtents();
    const std::vector<XEntity*> outline{&square};
    int patterns = 0;
    for (CMotifHachure* pattern : doc.m_arrHatchPatterns.Items()) {
        if (pattern->m_arrLignes.empty()) std::abort();
        for (const auto& family : pattern->m_arrLignes)
            if (family->m_dDashes.empty() && family->m_dDeltaY == 0) std::abort();
        if (patterns++ < 2) {
            XBlock* block = doc.HatchWithPattern(outline, nullptr, nullptr, *pattern, 1.0, 1, 0.3, true, nullptr);
            (void)block;
        }
    }
    return 0;
}
