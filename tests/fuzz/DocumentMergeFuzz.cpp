// A site file merged into an open site whose names collide with the usual
// ones (stations ST1 and GPS1, points 1 and 2, network N): the file is read
// by the site reader first, so a damaged one merges nothing; what a good one
// brings is renamed and moved, then the coded objects are rebuilt.
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "fielddata/DocumentMerge.h"
#include "tests/fuzz/DocumentFuzz.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    CKestDoc& doc = EmptiedDocument();
    doc.m_appendToPad = [](const std::string&) { return true; };
    for (const char* name : {"ST1", "GPS1", "S1"}) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        doc.AddStation(s, -1, false);
    }
    for (const char* point : {"1", "2", "P1"}) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "ST1";
        v->m_strPoint = point;
        doc.AddVisee(v, -1);
    }
    doc.m_arrReseaux.Add(std::make_unique<CReseau>("N"));
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    const int merged = MergeDocument(doc, kst::fuzz::PutFile(data, size, "chantier.kst"), true);
    if (merged == 0 && doc.m_arrVisees.GetCount() != before) __builtin_trap();
    for (const CVisee* v : doc.m_arrVisees.Items())
        if (v->GetDocument() != &doc) __builtin_trap();
    return 0;
}
