// The long profile's record (its generatrices with their polylines, its rows
// and cells) read as an archive object in a document with layers, line types
// and a style: a cut or damaged record raises the archive's error, never a
// crash; what was read is drawn again (the reading does it) and written again.
#include "platform/archive/Archive.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/entities/EntityFixture.h"
#include "tests/fuzz/FuzzSupport.h"

#include <exception>
#include <memory>
#include <string>

namespace {

struct ProfileDocument : kst::test::FakeDocument {
    ProfileDocument() { AddStyle("STANDARD", 2.5); }
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        for (const auto& l : layers)
            if (l->name == name) return l.get();
        return nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Named here so that the linker keeps the classes' registration.
    static const XProfil profile;
    static const XPolyline polyline;
    static ProfileDocument doc;
    for (std::uint16_t header : {std::uint16_t(57), std::uint16_t(56)}) {
        doc.header = header;
        platform::Archive in(std::string(reinterpret_cast<const char*>(data), size));
        in.SetDocument(&doc);
        try {
            while (in.Remaining() > 0) {
                std::unique_ptr<XProfil> read = in.ReadObject<XProfil>();
                if (!read) continue;
                read->GetVertexCount();
                platform::Archive out;
                out.SetDocument(&doc);
                out.WriteObject(read.get());
                // Later objects of the archive may refer to this one: it
                // stays alive with the archive, as the document keeps its own.
                in.Keep(std::move(read));
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}
