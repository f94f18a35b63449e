// Floor-plan networks, multimedia objects and shares tables read from the
// archive: a damaged record raises the archive's error and leaves nothing
// behind, never a crash; what was read is written and solved again.
#include "tests/fuzz/SketchMediaFuzz.h"

#include "platform/archive/Archive.h"
#include "settings/XMessageHook.h"
#include "tests/fuzz/FuzzSupport.h"

#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kst::fuzz::SketchMediaDocument& doc = *new kst::fuzz::SketchMediaDocument;
    static const bool quiet = [] {
        SetXMessageHandler([](unsigned int, const std::string&) { return kIdNo; });
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    platform::Archive in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    in.SetDocument(doc.ForArchive());
    platform::Archive out;
    out.SetDocument(doc.ForArchive());
    try {
        switch (static_cast<kst::fuzz::SketchRecord>(data[0] % 3)) {
        case kst::fuzz::SketchRecord::Network: {
            CReseau network;
            network.m_pDoc = &doc;
            CReseau::ResetMissingCounter();
            network.Serialize(in);
            network.Serialize(out);
            // Solving a read network ends, whatever its values.
            if (network.m_lstSommets.size() < 40) network.Compute();
            network.FitToKnownPoints();
            network.DeleteAll(true);
            break;
        }
        case kst::fuzz::SketchRecord::Multimedia: {
            auto object = in.ReadObject<XMultimedia>();
            if (object) out.WriteObject(object.get());
            break;
        }
        case kst::fuzz::SketchRecord::Shares: {
            CTantieme table;
            table.Serialize(in);
            table.ComputeShares();
            table.Serialize(out);
            break;
        }
        }
    } catch (const std::exception&) {
    }
    doc.entities.clear();
    doc.current = nullptr;
    return 0;
}
