// Records of a codification: the first byte chooses the codification
// version the records are read under, the rest is the archive of one code.
#include "codification/CCode.h"
#include "platform/archive/Archive.h"
#include "tests/codification/CodeFixture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TestCodeDocument doc;
    doc.version = static_cast<std::uint16_t>(data[0] % (XCodeDocument::kCodificationVersion + 1));
    platform::Archive in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    in.SetDocument(&doc);
    try {
        in.ReadObject<CCode>();
    } catch (const platform::ArchiveError&) {
    }
    return 0;
}
