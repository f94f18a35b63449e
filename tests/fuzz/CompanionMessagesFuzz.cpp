// A message of the companion map program: the first byte chooses whether the
// main link runs and is a GNSS receiver, and whether the document has a
// current plane; the rest is the message, against a document of two points.
#include "fieldbook/CVisee.h"
#include "fielddata/CompanionMessages.h"
#include "geodesy/CProjectionPlane.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

struct NullView : XCompanionView {
    const XEntityView* CompanionEntityView() const override { return nullptr; }
    void SelectCompanionEntity(XEntity*) override {}
    void RotateCompanionView(double) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    static CRecepThreadInfo* link = new CRecepThreadInfo;
    static NullView view;
    for (int i = 0; i < 2; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = 10.0 * i;
        v->m_dYpt = 20.0;
        doc.AddVisee(v, -1);
    }
    doc.m_arrPlanes.clear();
    doc.m_pCurPlane = nullptr;
    if (data[0] & 1) {
        const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0};
        doc.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, 0.0, 0.0));
        doc.m_pCurPlane = doc.m_arrPlanes.back().get();
    }
    link->m_bRunning = (data[0] & 2) != 0;
    link->FormatFichier = (data[0] & 4) ? 10 : 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CVisee observation;
    DecodeCompanionMessage(doc, text, observation, *link, (data[0] & 8) ? &view : nullptr);
    link->m_bRunning = false;
    return 0;
}
