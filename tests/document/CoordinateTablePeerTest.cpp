// The coordinate-table check on a drawing another program wrote: tables,
// vertex labels, a polyline and dimension texts made with ezdxf, checked,
// repaired, saved, and read back by ezdxf.
#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "document/CoordinateTableCheck.h"
#include "entities/XDisplaySettings.h"
#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The survey holds two planted errors and one omission: label 2 stands at x = 110.02 while its
// table row says 110.00, the diagonal is dimensioned 14.20 although it measures 14.142, and vertex
// 4 has a label but no table row. The rest agrees, so each question and report line expected below
// comes from one of these three.
const char* const kSurvey = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
table = doc.blocks.new("COORDONNEES")
table.add_line((0, 0), (40, 0))
for i, tag in enumerate(("NUMERO", "X", "Y", "Z")):
    table.add_attdef(tag, (i * 10, 1), dxfattribs={"height": 1})
label = doc.blocks.new("SOMMET")
label.add_circle((0, 0), 0.2)
label.add_attdef("NUMERO", (0.5, 0.5), dxfattribs={"height": 0.5})
label.add_attdef("ALTITUDE", (0.5, -0.5), dxfattribs={"height": 0.5})
msp = doc.modelspace()
rows = [("1", "100.00", "200.00", "10.00"), ("2", "110.00", "200.00", "10.50"), ("3", "110.00", "210.00", "11.00")]
for i, (n, x, y, z) in enumerate(rows):
    ref = msp.add_blockref("COORDONNEES", (500, 500 - 2 * i))
    ref.add_auto_attribs({"NUMERO": n, "X": x, "Y": y, "Z": z})
labels = [("1", 100.0, 200.0), ("2", 110.02, 200.0), ("3", 110.0, 210.0), ("4", 100.0, 210.0)]
for n, x, y in labels:
    ref = msp.add_blockref("SOMMET", (x, y))
    ref.add_auto_attribs({"NUMERO": n, "ALTITUDE": "10.25"})
msp.add_lwpolyline([(100, 200), (110, 200), (110, 210), (100, 210)], close=True)
msp.add_lwpolyline([(100, 200), (110, 210)])
msp.add_text("10.00", dxfattribs={"insert": (105, 199), "height": 0.5, "rotation": 0})
msp.add_text("10.00", dxfattribs={"insert": (111, 205), "height": 0.5, "rotation": 90})
msp.add_text("14.20", dxfattribs={"insert": (104, 206), "height": 0.5, "rotation": 45})
doc.saveas(sys.argv[1])
)PY";

// Prints the number text as an offset from its label's insertion point. A label moved without its
// attribute would then show an offset other than the 0.500 it was drawn with.
const char* const kReadBack = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for ref in msp.query('INSERT[name=="COORDONNEES"]'):
    values = {a.dxf.tag: a.dxf.text for a in ref.attribs}
    print("row", values["NUMERO"], values["X"], values["Y"], values["Z"])
for ref in msp.query('INSERT[name=="SOMMET"]'):
    number = [a for a in ref.attribs if a.dxf.tag == "NUMERO"][0]
    print("label %s %.3f %.3f text at %.3f" % (number.dxf.text, ref.dxf.insert.x, ref.dxf.insert.y,
                                                number.dxf.insert.x - ref.dxf.insert.x))
)PY";

class CoordinateTablePeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display settings are shared by the whole process, so a copy is kept for TearDown to
        // put back; otherwise the DWG setting made here would reach later tests.
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
    }
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        // The current document is a local of the test body and is already destroyed when TearDown
        // runs, so the pointer must not stay set.
        XEntityDocument::SetCurrent(nullptr);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

TEST_F(CoordinateTablePeerTest, ADrawingOfAnotherProgramIsCheckedRepairedAndReadBack) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const auto drawing = dir / "plan.dxf";
    const auto made = kst::test::RunPython(dir.Path(), kSurvey, "'" + drawing.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;

    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    ASSERT_TRUE(doc.ImportDwgDxf(drawing.string()));
    // The field book gets vertices 1, 2 and 3 at their exact places and not 4, which is what leads
    // to the question about a missing sighting. Name "2" gives x = 110 and y = 200.
    for (const char* name : {"1", "2", "3"}) {
        const double x = name[0] == '1' ? 100 : 110, y = name[0] == '3' ? 210 : 200;
        doc.AddViseeFromCoord(x, y, 10, "", name, "", false, true);
    }
    std::string report;
    // Carriage returns are dropped so that the expected report can be written with plain newlines.
    doc.m_appendToPad = [&report](const std::string& text) {
        for (char c : text)
            if (c != '\r') report += c;
        return true;
    };
    std::vector<std::string> asked;
    // One answer per expected question, in order: Yes writes the label's 110.020 into the table,
    // No moves the label back to the field book's 110.000, Yes files vertex 4.
    std::deque<int> answers = {kIdYes, kIdNo, kIdYes};
    VerifyCoordinateTables(doc, [&](unsigned int, const std::string& text) {
        asked.push_back(text);
        // An unforeseen question is cancelled, since front() on an empty deque is undefined; it
        // still shows up in the comparison of the questions.
        if (answers.empty()) return kIdCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    // The sign turns between the first two questions: label minus table gives 110.02 - 110.00 =
    // 0.020, then field book minus label gives 110.00 - 110.02 = -0.020. Vertices 1 and 3 agree
    // everywhere and raise no question.
    EXPECT_EQ(asked,
              (std::vector<std::string>{
                  "Coordonnées du sommet 2 différentes: deltaX=0.020, DeltaY=0.000\nVoulez-vous mettre à "
                  "jour?\nOui mise à jour du tableau\nNon mise à jour du sommet",
                  "Coordonnées du sommet 2 différentes Delta X = -0.020, Delta Y = 0.000\n Oui met à jour la "
                  "visée dans le carnet\nNon met à jour le sommet dans le dessin",
                  "La visée 4 n'existe pas, voulez-vous l'ajouter au carnet?",
              }));
    // The two 10.00 texts match sides 1-2 and 2-3 and leave no line. The diagonal from 1 to 3
    // measures the square root of 10² + 10², or 14.142, hence 14.200 - 14.142 = 0.058.
    EXPECT_EQ(report,
              "VÉRIFICATION DU DESSIN\n"
              "VÉRIFICATION DES TABLEAUX: Oui\n"
              "   Sommet 2(110.020, 200.000) mis à jour dans le tableau\n"
              "VÉRIFICATION DES SOMMETS: Oui\n"
              "   Sommet 2(110.000, 200.000) mis à jour dans le dessin\n"
              "   Sommet 4(100.000, 210.000) ajouté au carnet\n"
              "VÉRIFICATION DES COTATIONS: Oui\n"
              "Distance entre les sommets 1 et 3 différente Dessin 14.200, mesurée 14.142, Delta = 0.058\n");
    const CVisee* filed = doc.FindVisees({}, "4", false);
    ASSERT_NE(filed, nullptr);
    // The altitude can only come from the label's ALTITUDE attribute, as the table has no row 4
    // and the other sightings were filed at 10.
    EXPECT_DOUBLE_EQ(filed->m_dZpt, 10.25);

    const auto saved = dir / "repare.dxf";
    ASSERT_TRUE(doc.WriteDrawingFile(saved.string()));
    const auto peer = kst::test::RunPython(dir.Path(), kReadBack, "'" + saved.string() + "'");
    ASSERT_EQ(peer.status, 0) << peer.output;
    // Row 2 keeps 110.02 while label 2 is back at 110.000, because the two answers were applied
    // one after the other to different objects. Its text, drawn at x = 110.52, must have followed
    // the label to 110.50 to print 0.500.
    EXPECT_EQ(peer.output, "row 1 100.00 200.00 10.00\n"
                           "row 2 110.02 200.00 10.50\n"
                           "row 3 110.00 210.00 11.00\n"
                           "label 1 100.000 200.000 text at 0.500\n"
                           "label 2 110.000 200.000 text at 0.500\n"
                           "label 3 110.000 210.000 text at 0.500\n"
                           "label 4 100.000 210.000 text at 0.500\n");
}

} // namespace
