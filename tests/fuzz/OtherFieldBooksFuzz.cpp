// The smaller field books: the first byte chooses the reader (GGA log, FS2,
// angle list, the two locator merges into a few sights, the Vantrel point
// file), the rest is the file. For the Vantrel reader the bytes after the
// first 0xFF are its figure file.
#include "fielddata/FieldBookReaders.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "tests/fuzz/FieldBookFuzz.h"

#include <algorithm>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int reader = data[0] % 6;
    const std::uint8_t* body = data + 1;
    std::size_t length = size - 1;
    return FuzzFieldBook(body, length, "P0001.jsr", [&](CKestDoc& doc, const std::string& path) {
        for (const char* point : {"P7", "P8", "P7"}) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = point;
            doc.AddVisee(v, -1);
        }
        switch (reader) {
        case 0:
            if (!doc.m_pCoordinateSystem)
                doc.m_pCoordinateSystem =
                    std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
            ImportCarnetNmea(doc, path);
            break;
        case 1:
            ImportCarnetTopconFs2(doc, path);
            break;
        case 2:
            ImportCarnetPdt(doc, path);
            break;
        case 3:
            ImportDetectionRD8X(doc, path);
            break;
        case 4:
            ImportDetectionVLOC(doc, path);
            break;
        default: {
            const std::uint8_t* cut = std::find(body, body + length, 0xFF);
            const std::string points =
                kst::fuzz::PutFile(body, static_cast<std::size_t>(cut - body), "P0002.jsr");
            const std::size_t rest =
                cut == body + length ? 0 : static_cast<std::size_t>(body + length - cut - 1);
            kst::fuzz::PutFile(cut + (rest ? 1 : 0), rest, "F0002.jsr");
            ImportCarnetVantrel(doc, points);
            break;
        }
        }
    });
}
