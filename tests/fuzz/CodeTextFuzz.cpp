// Code texts of a field book, one a line, applied to observations in turn:
// operators, links, macros and closures in any order draw or refuse, never
// crash, loop or leave a node behind its observation.
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

CKestDoc& Document() {
    // Never destroyed: the texts it would use on the way out are gone by then.
    static FakeAppServices& app = *new FakeAppServices;
    static CKestDoc& doc = *new CKestDoc;
    // Emptying the document after an input takes its layers and
    // codification too.
    if (!doc.FindLayerByName("0")) doc.OnNewDocument();
    if (!doc.FindCode("PT")) {
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;
        auto add = [&](const char* name, std::int16_t kind) -> CCode& {
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
            return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        };
        CCode& pt = add("PT", CCode::kPoint);
        for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude, CCode::kDrawComment})
            pt.SetOption(bit, true);
        CCode& bord = add("BORD", CCode::kAlignment);
        bord.GetDeport(0)->m_strPlan = "0";
        bord.SetOption(CCode::kDrawComment, true);
        bord.SetOption(CCode::kParallele, true);
        add("MUR", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        add("M", CCode::kMacro).m_strCodeAssocie = "BORD.$l.SI($1>2;1;2)G$G";
        add("MAC", CCode::kMacro).m_strCodeAssocie = "BORD.SI($1>2;1";
    }
    app.messages.clear();
    return doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CKestDoc& doc = Document();
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Before the objects, so that they outlive every node.
    std::vector<std::unique_ptr<CVisee>> visees;
    std::size_t start = 0;
    for (int i = 0; start <= input.size() && i < 64; ++i) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S";
        visee->m_strPoint = std::to_string(i + 1);
        visee->m_strCode = input.substr(start, end - start);
        // Points on a spiral, with the odd one on the place before.
        visee->m_dXpt = i % 5 == 4 ? visees.back()->m_dXpt : i * std::cos(i * 0.7);
        visee->m_dYpt = i % 5 == 4 ? visees.back()->m_dYpt : i * std::sin(i * 0.7);
        visee->m_dZpt = i * 0.25;
        visees.push_back(std::move(visee));
        doc.ApplyObservationCodes(visees.back().get(), nullptr, false);
        start = end + 1;
    }
    doc.CloseAllOpenCodes();
    doc.DeleteContents();
    return 0;
}
