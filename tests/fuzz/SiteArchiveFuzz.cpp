// A site file read as the archive: damage of any kind opens an empty site
// with a message, never a crash. What was read is written again.
#include "platform/archive/Archive.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = EmptiedDocument();
    if (doc.ReadSiteFile(kst::fuzz::PutFile(data, size, "chantier.kst"))) {
        platform::Archive out;
        doc.Serialize(out);
    }
    return 0;
}
