// Quantities measured on a drawing that another program wrote: lines, arcs
// and circles on two layers, drawn by ezdxf and imported as the site's
// drawing, give per layer the lengths and counts ezdxf sums.
#include "document/CKestDoc.h"
#include "document/XCadDocCritere.h"

#include "FakeAppServices.h"
#include "building/quantities/CCritere.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntity.h"
#include "entities/XEntityMesures.h"
#include "settings/XDico.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Writes the drawing to the path in argv[1], then prints one line per layer: name, total length,
// count. repr gives enough digits for the same double to be read back. The modulo handles arcs
// that pass through zero degrees: from 300 to 45 the sweep is (45 - 300) % 360 = 105 degrees, so
// radius 4 gives about 7.330. Layer names must stay free of blanks, because the test splits the
// lines on them.
const char* kPeer = R"PY(
import sys, math, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
for name in ("Murs", "Réseaux"):
    doc.layers.add(name)
msp.add_line((0, 0), (3, 4), dxfattribs={"layer": "Murs"})
msp.add_line((1.5, -2.25), (7.125, 9.5), dxfattribs={"layer": "Murs"})
msp.add_arc((10, 10), 2.5, 30, 200, dxfattribs={"layer": "Murs"})
msp.add_circle((5, 5), 1.75, dxfattribs={"layer": "Réseaux"})
msp.add_arc((0, 0), 4, 300, 45, dxfattribs={"layer": "Réseaux"})
msp.add_line((2, 2), (2, 8), dxfattribs={"layer": "Réseaux"})
doc.saveas(sys.argv[1])
sums = {}
for e in msp:
    t = e.dxftype()
    if t == "LINE":
        length = math.dist((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
    elif t == "ARC":
        sweep = (e.dxf.end_angle - e.dxf.start_angle) % 360
        length = e.dxf.radius * math.radians(sweep)
    elif t == "CIRCLE":
        length = 2 * math.pi * e.dxf.radius
    else:
        continue
    s = sums.setdefault(e.dxf.layer, [0.0, 0])
    s[0] += length
    s[1] += 1
for layer, (length, count) in sorted(sums.items()):
    print(layer, repr(length), count)
)PY";

// Adds each category only when the lookup does not find it, so calling this after another test has
// registered them does not register them twice.
void RegisterRecords() {
    XDico dico;
    if (!XDico::FindCategory("ENTITE")) {
        XEntityRecord record;
        record.Register(dico);
    }
    if (!XDico::FindCategory("CRITERE")) {
        using M = XEntityMesures;
        M m;
        dico.AddCategory("CRITERE", &m);
        // Both fields give the address of a slot in the m_sums of the object at hand, so the count
        // is a double as well.
        dico.AddDouble("LONGUEUR", XDicoRef<double>::Of<M>([](M& o) { return &o.m_sums[M::kLongueur]; }));
        dico.AddDouble("NOMBRE", XDicoRef<double>::Of<M>([](M& o) { return &o.m_sums[M::kNombre]; }));
    }
}

TEST(QuantitiesPeer, LengthsAndCountsPerLayerMatchWhatEzdxfSums) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    // The display settings are shared by the whole process; the copy is put back at the end.
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = true;
    app.dwgMode = true;
    RegisterRecords();
    const auto made = kst::test::RunPython(dir.Path(), kPeer, "'" + (dir / "plan.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    {
        // The document lives in its own block so that it is gone before the settings are restored.
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        ASSERT_TRUE(doc.ImportDwgDxf((dir / "plan.dxf").string()));
        // Through the current document, as the application installs it.
        XCadDocCritere::InstallCurrent();

        std::istringstream lines(made.output);
        std::string layer;
        double length = 0;
        int count = 0, layers = 0;
        // One pass per layer ezdxf printed. The same criterion object is evaluated twice, with
        // only its formula changed between length and count.
        while (lines >> layer >> length >> count) {
            SCOPED_TRACE(layer);
            ++layers;
            CCritere critere("CALQUE=" + layer);
            critere.m_strFormule = "CRITERE.LONGUEUR";
            ASSERT_TRUE(critere.Evaluate());
            // The two programs may add the lengths in another order or with other roundings, hence
            // the small margin. The count is a whole number and must match exactly.
            EXPECT_NEAR(critere.m_dValeur, length, 1e-9);
            critere.m_strFormule = "CRITERE.NOMBRE";
            ASSERT_TRUE(critere.Evaluate());
            EXPECT_EQ(critere.m_dValeur, count);
            // The same through the formula path.
            CCritere byFormula("(TYPE = LIGNE) OU (TYPE = ARC) OU (TYPE = CERCLE)");
            // No layer is named in this formula, so it finds the three entities of each layer, six
            // in all, on both passes.
            std::vector<XEntity*> all;
            byFormula.SelectEntities(all, true);
            EXPECT_EQ(all.size(), 6u);
        }
        // Without this check, empty output from the script would skip the loop and the test would
        // pass with nothing compared.
        EXPECT_EQ(layers, 2) << made.output;
        // Both current-document pointers are cleared while doc still exists, so neither is left
        // pointing at a destroyed object.
        XCritereDocument::SetCurrent(nullptr);
        XEntityDocument::SetCurrent(nullptr);
    }
    XDisplaySettings::Current() = saved;
}

} // namespace
