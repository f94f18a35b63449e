// A rule run over a drawing another program wrote: the walls that ezdxf
// measures at 1 or less are exactly those the rule flags.
#include "checker/rulebook/CCahierDesCharges.h"
#include "document/CKestDoc.h"
#include "document/XCadDocCritere.h"
#include "entities/XDisplaySettings.h"
#include "tests/building/quantities/QuantitiesFixture.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

const char* const kWalls = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("Murs")
doc.layers.add("Voirie")
msp = doc.modelspace()
for i, length in enumerate([0.5, 1.0, 1.5, 3.0, 0.999, 1.001, 2.0]):
    msp.add_line((10 * i, 0), (10 * i + length * 0.6, length * 0.8), dxfattribs={"layer": "Murs"})
msp.add_line((500, 0), (500.2, 0), dxfattribs={"layer": "Voirie"})
doc.saveas(sys.argv[1])
for e in msp.query("LINE[layer=='Murs']"):
    if e.dxf.start.distance(e.dxf.end) <= 1:
        print(int(round(e.dxf.start.x)))
)PY";

TEST(RuleBookPeer, FlagsExactlyTheShortWallsEzdxfMeasures) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    kst::test::TempDir dir;
    const std::string file = (dir / "murs.dxf").string();
    const auto made = kst::test::RunPython(dir.Path(), kWalls, "'" + file + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    std::set<int> expected;
    // Reads one integer per line, up to the last line break.
    for (std::size_t at = 0, end; (end = made.output.find('\n', at)) != std::string::npos; at = end + 1)
        expected.insert(std::stoi(made.output.substr(at, end - at)));
    // Walls 0, 1 and 4, with lengths 0.5, 1.0 and 0.999, start at 0, 10 and 40. Fixing the set
    // here keeps a script that printed nothing from agreeing with a rule that flagged nothing.
    ASSERT_EQ(expected, (std::set<int>{0, 10, 40}));

    kst::test::RegisterQuantityRecords();
    // A copy of the shared settings, put back at the end so that later tests do not see the
    // changed drawing mode.
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = true;
    FakeAppServices app;
    app.dwgMode = true;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        ASSERT_TRUE(doc.ImportDwgDxf(file));
        CCahierDesCharges& book = doc.m_cahierDesCharges;
        auto rule = std::make_unique<CRegle>();
        rule->m_strCode = "MUR";
        rule->m_critere.m_strSelection = "CALQUE=Murs";
        // The formula states what a wall must satisfy, and the walls that fail it are flagged. A
        // length of exactly 1 fails "> 1", which matches the "<= 1" of the script.
        rule->m_critere.m_strFormule = "CRITERE.LONGUEUR>1";
        book.m_regles.push_back(std::move(rule));
        const XCadDocCritere drawing(&doc);
        book.Run(drawing);
        std::set<int> flagged;
        for (const auto& r : book.m_results) {
            ASSERT_NE(r->m_pEntity, nullptr);
            // The walls go up and to the right, so the smallest x is the start. Rounding removes
            // any small error in the coordinates before the comparison with the printed integers.
            flagged.insert(static_cast<int>(std::lround(r->m_pEntity->GetExtents().xmin)));
        }
        EXPECT_EQ(flagged, expected);
        // The set would hide a wall flagged twice; the count does not.
        EXPECT_EQ(book.m_results.size(), expected.size());
        // The document is a local about to be destroyed, so it must stop being the current one
        // first.
        XEntityDocument::SetCurrent(nullptr);
    }
    XDisplaySettings::Current() = saved;
}

} // namespace
