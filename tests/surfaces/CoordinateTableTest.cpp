// The coordinate table: its cells, rules and titles, the decimals and the
// text sizes, the checks of its dialog, the rows as references of the block
// "COORDONNEES" (made once when missing, refused when lacking a tag), the
// points received from the CAD program beside it and the insertion point
// picked in the drawing, and what ezdxf reads of the companion drawing.
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/Database.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CPolyligneCoteeDialog.h"
#include "surfaces/ui/CTableauDeCoordonneesDialog.h"
#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/PolyligneCoteeCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/surfaces/FakeAutocadPeer.h"
#include "tests/ui/UiTestApp.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;
using T = CTableauDeCoordonneesDialog;

// Most tests arm a callback for the next modal dialog, run the table command and read the result
// back as the entities on layer TABLE. Messages go to a list instead of the screen, so a refusal
// shows up as text and an accepted run as an empty list.
class CoordinateTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nCodificationState = 1;
        // Two scales are at work: the cells follow the reference scale, so 2.5 cm at 1/200 is 5
        // units, and the style heights follow both, so 0.4 becomes 0.4 * 500 / 200 = 1.
        doc.m_nEchelle = 500;
        doc.m_nEchelleReference = 200;
        // The styles' heights are scaled by the current document's scales.
        services.currentDoc = &doc;
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override {
        // The handler captures this fixture and a picker captures locals of its test, so either
        // would point to dead objects if left in place for the next test.
        SetXMessageHandler(previous);
        SetTablePointPicker({});
    }
    // Layers, styles and points of the tests (after the drawing, when there is one).
    void Populate() {
        // Only what is missing is added, as the document may already have layers and styles of its
        // own after OnNewDocument. The height 0.4 is set just on the styles made here.
        for (const char* name : {"0", "TABLE"})
            if (!doc.FindLayer(name)) doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        for (const char* name : {"NUM", "COORD", "TIT"})
            if (!doc.FindStyle(name)) doc.m_arrStyles.Add(std::make_unique<XStyle>(name))->m_dHauteur = 0.4;
        AddPoint("1", 100, 200, 10, "a1");
        AddPoint("2", 1234.5, 210, 11, "");
        AddPoint("3", 120, 220, 12, "c3");
    }
    void AddPoint(const std::string& name, double x, double y, double z, const std::string& a) {
        CVisee* v = doc.AddViseeFromCoord(x, y, z, "", name, "", false, true);
        ASSERT_NE(v, nullptr);
        if (!a.empty()) v->m_strAttrib[0] = a;
    }
    // The fields every dialog of the tests needs.
    static void Choose(platform::Dialog& d, const char* points = "1-3") {
        Set(d, T::kPoints, points);
        Set(d, T::kStNumero, "NUM");
        Set(d, T::kStCoordonnees, "COORD");
        Set(d, T::kStTitres, "TIT");
        Set(d, T::kPlan, "TABLE");
        Set(d, T::kInsertion, "(0,0)");
        SetBox(d, T::kSaisieDessin, false);
    }
    static void SetBox(platform::Dialog& d, int id, bool on) {
        qobject_cast<QCheckBox*>(d.GetDlgItem(id))->setChecked(on);
    }
    // Keeps the order of the document's list, on which the tests that index the rows rely.
    // Entities of the same type on other layers are left out.
    template <class E> std::vector<E*> OnTable() const {
        std::vector<E*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* t = dynamic_cast<E*>(e); t && e->m_pLayer == doc.FindLayer("TABLE")) found.push_back(t);
        return found;
    }
    const XText* TextOf(const std::string& value) const {
        for (const XText* t : OnTable<XText>())
            if (t->m_text == value) return t;
        return nullptr;
    }
    void Run(const std::function<void(platform::Dialog&)>& action, const std::string& points = "",
             const std::string* title = nullptr) {
        // The callback has to be armed first, because the command stays inside its dialog until
        // the callback closes it.
        OnNextModal(action);
        GenerateTableauCoordonnees(doc, points, title);
    }

    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    // Declared before the document, so that it outlives it when the members are destroyed in
    // reverse order.
    FakeAppServices services;
    CKestDoc doc;
    std::vector<std::string> shown;
    XMessageHandler previous;
};

TEST_F(CoordinateTableTest, ThreePointsGiveThreeColumnsFourRowsAndTheirRules) {
    Populate();
    Run([](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Tableaux de coordonnées"));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(T::kColX))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(d.GetDlgItem(T::kColZ))->isChecked());
        EXPECT_FALSE(d.GetDlgItem(T::kSaisieDessin)->isEnabled()) << "no drawing input here";
        Choose(d);
        SetBox(d, T::kUseBlock, false);
        Click(d, 1);
    });
    EXPECT_TRUE(shown.empty());
    // Cells 5 x 1: 2.5 cm and 0.5 cm at the reference scale 1/200.
    int horizontal = 0, vertical = 0;
    // A rule is horizontal when both ends have the same y. Three points and the title row make 4
    // rows, hence 5 horizontal rules of length 3 * 5 = 15; three columns make 4 vertical ones of
    // height 4.
    for (const XLine* line : OnTable<XLine>()) {
        const auto a = line->GetVertex(1), b = line->GetVertex(2);
        if (std::fabs(a[1] - b[1]) < 1e-9) {
            ++horizontal;
            EXPECT_NEAR(b[0] - a[0], 15, 1e-9);
        } else {
            ++vertical;
            EXPECT_NEAR(b[1] - a[1], 4, 1e-9);
        }
    }
    EXPECT_EQ(horizontal, 5);
    EXPECT_EQ(vertical, 4);
    // The first point in the bottom row, the titles on top, each centred in its cell.
    const double d = 0.5 - 1.0 / 2; // the names style: 0.4 paper mm at 500/200
    // The text height of 1 fills the row of 1, so d is 0 and the texts fall on y = 0, 2 and 3.
    // Across, the centres of the 5 wide columns are 2.5, 7.5 and 12.5.
    struct Cell {
        const char* text;
        double x, y;
    } cells[] = {{"1", 2.5, d},          {"100.00", 7.5, d}, {"200.00", 12.5, d}, {"3", 2.5, 2 + d},
                 {"Numéro", 2.5, 3 + d}, {"X", 7.5, 3 + d},  {"Y", 12.5, 3 + d}};
    for (const Cell& c : cells) {
        const XText* t = TextOf(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_NEAR(t->m_alignmentPoint[0], c.x, 1e-9) << c.text;
        EXPECT_NEAR(t->m_alignmentPoint[1], c.y, 1e-9) << c.text;
        EXPECT_EQ(t->m_horizontalMode, 1) << c.text;
    }
    EXPECT_EQ(OnTable<XText>().size(), 12u);
    EXPECT_TRUE(OnTable<XInsert>().empty());
}

TEST_F(CoordinateTableTest, TheDialogChecksItsFieldsInOrderAndTheDecimalsLieFromZeroToTen) {
    Populate();
    // One dialog stays open through all the refusals and closes at the last click. After a refusal
    // the field is put right before another is spoiled, so a refused click meets a single bad
    // field.
    Run([](platform::Dialog& d) {
        Choose(d, "1 (");
        Click(d, 1); // the parser's own message
        Choose(d, "2");
        Set(d, T::kInsertion, "(abc");
        Click(d, 1);
        Set(d, T::kInsertion, "(0,0)");
        for (const char* refused : {"11", "-1", "2a"}) {
            Set(d, T::kNbChiffre, refused);
            Click(d, 1);
        }
        Set(d, T::kNbChiffre, "3");
        Set(d, T::kPlan, "AUCUN");
        Click(d, 1);
        Set(d, T::kPlan, "TABLE");
        for (int id : {T::kStNumero, T::kStCoordonnees, T::kStTitres}) {
            Set(d, id, "AUCUN");
            Click(d, 1);
            Choose(d, "2");
            Set(d, T::kNbChiffre, "3");
        }
        SetBox(d, T::kUseBlock, false);
        Click(d, 1);
    });
    // One for the insertion point, three for the decimals, one for the layer and three for the
    // styles. The first click, on the unreadable list of points, adds nothing here.
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "Point d'insertion invalide");
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(shown[k], "Le nombre de chiffre significatif doit être positif inférieur à 10") << k;
    EXPECT_EQ(shown[4], "Le plan AUCUN n'existe pas");
    for (int k = 5; k <= 7; ++k)
        EXPECT_EQ(shown[k], "Le style AUCUN n'existe pas") << k;
    EXPECT_NE(TextOf("1234.500"), nullptr) << "three decimals";
    for (const char* accepted : {"0", "10"}) {
        shown.clear();
        Run([&](platform::Dialog& d) {
            Choose(d, "2");
            Set(d, T::kNbChiffre, accepted);
            SetBox(d, T::kUseBlock, false);
            Click(d, 1);
        });
        EXPECT_TRUE(shown.empty()) << accepted;
    }
    EXPECT_NE(TextOf("210.0000000000"), nullptr);
}

TEST_F(CoordinateTableTest, AnEmptyListIsToldAndDrawsNothing) {
    Populate();
    Run([](platform::Dialog& d) {
        Choose(d, "");
        Click(d, 1);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Aucune coordonnées à générer en tableau"}));
    EXPECT_TRUE(OnTable<XLine>().empty());
    // The empty list is noticed before the block would be made, so the document does not gain one
    // for nothing.
    EXPECT_EQ(doc.FindBlock("COORDONNEES"), nullptr);
}

TEST_F(CoordinateTableTest, TheMissingBlockIsMadeOnceAndEveryRowReferencesIt) {
    Populate();
    // The use of the block is left at its default, which is on. The second run finds the block of
    // the first and must not add to its attributes.
    for (int run = 0; run < 2; ++run)
        Run([](platform::Dialog& d) {
            Choose(d);
            Click(d, 1);
        });
    XBlock* block = doc.FindBlock("COORDONNEES");
    ASSERT_NE(block, nullptr);
    std::vector<std::string> tags;
    for (XEntity* member : block->GetEntities())
        if (const auto* definition = dynamic_cast<const XAttDef*>(member)) {
            tags.push_back(definition->m_tag);
            EXPECT_EQ(definition->m_prompt, definition->m_tag);
            EXPECT_DOUBLE_EQ(definition->m_height, 0.2);
        }
    EXPECT_EQ(tags, (std::vector<std::string>{"NUMERO", "X", "Y", "Z"}));
    const std::vector<XInsert*> rows = OnTable<XInsert>();
    // Two runs of three points. The first three references belong to the first run, with point 1
    // at the bottom and one unit of height per row.
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[r]->m_blockName, "COORDONNEES");
        EXPECT_NEAR(rows[r]->m_insertion[1], static_cast<double>(r), 1e-9);
    }
    std::string value;
    ASSERT_TRUE(rows[1]->GetAttributeValue(value, "NUMERO"));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(rows[1]->GetAttributeValue(value, "X"));
    EXPECT_EQ(value, "1234.50");
    // The attribute lies at the centre of the second column, 5 + 2.5, and is on the table's layer
    // like its reference.
    const XAttrib* x = rows[1]->FindAttribute("X");
    EXPECT_NEAR(x->m_alignmentPoint[0], 7.5, 1e-9) << "centred in its cell";
    EXPECT_EQ(x->m_pLayer, doc.FindLayer("TABLE"));
    // Only the titles are texts of their own.
    EXPECT_EQ(OnTable<XText>().size(), 6u);
}

TEST_F(CoordinateTableTest, ABlockLackingATagAFilledColumnNeedsIsRefusedBeforeAnythingIsDrawn) {
    Populate();
    // A block already in the drawing is used as it stands and is not completed with the missing
    // tag. This one has no Z.
    auto block = std::make_unique<XBlock>();
    block->m_name = "COORDONNEES";
    for (const char* tag : {"NUMERO", "X", "Y"}) {
        auto* definition = new XAttDef(XEntityExtents{0, 0, 1, 1, 0, 0});
        definition->m_tag = tag;
        block->AddEntity(definition, doc.FindLayer("0"));
    }
    doc.AddBlock(std::move(block));
    Run([](platform::Dialog& d) {
        Choose(d);
        // Only a column that is filled needs its tag, so switching Z on is what makes this block
        // unfit.
        SetBox(d, T::kColZ, true);
        Click(d, 1);
    });
    EXPECT_EQ(shown,
              (std::vector<std::string>{"impossible de trouver l'attribut Z dans le block COORDONNEES"}));
    EXPECT_TRUE(OnTable<XLine>().empty());
    EXPECT_TRUE(OnTable<XText>().empty());
    shown.clear();
    // This run does not clear the Z box itself: the dialog opens with it off again, although the
    // refused one had it on.
    Run([](platform::Dialog& d) {
        Choose(d);
        Click(d, 1);
    });
    EXPECT_TRUE(shown.empty()) << "without the Z column the block serves";
    EXPECT_EQ(OnTable<XInsert>().size(), 3u);
}

TEST_F(CoordinateTableTest, AttributeColumnsCountWithoutTitleAndSizesAboveZeroSetTheHeights) {
    Populate();
    // Y is switched off and the attributes A and C on, which leaves four columns and so five
    // vertical rules. Column A has no title but keeps its place: its text is centred at 12.5 and
    // the title of C at 17.5.
    Run([](platform::Dialog& d) {
        Choose(d);
        SetBox(d, T::kUseBlock, false);
        SetBox(d, T::kColY, false);
        SetBox(d, T::kAttributes[0], true);
        SetBox(d, T::kAttributes[2], true);
        Set(d, T::kAttributeTitles[2], "Nature");
        Set(d, T::kTailleNumpt, "4");
        Set(d, T::kTailleCoord, "0");
        Set(d, T::kTailleCol, "6");
        Click(d, 1);
    });
    int vertical = 0;
    for (const XLine* line : OnTable<XLine>())
        vertical += std::fabs(line->GetVertex(1)[0] - line->GetVertex(2)[0]) < 1e-9;
    EXPECT_EQ(vertical, 5) << "name, X, A and C";
    ASSERT_NE(TextOf("a1"), nullptr);
    EXPECT_NEAR(TextOf("a1")->m_alignmentPoint[0], 12.5, 1e-9);
    ASSERT_NE(TextOf("Nature"), nullptr);
    EXPECT_NEAR(TextOf("Nature")->m_alignmentPoint[0], 17.5, 1e-9) << "after the untitled column A";
    // 4 and 6 paper mm at 1/500; 0 keeps the style's height.
    EXPECT_DOUBLE_EQ(TextOf("1")->m_height, 2.0);
    EXPECT_DOUBLE_EQ(TextOf("Numéro")->m_height, 3.0);
    EXPECT_DOUBLE_EQ(TextOf("100.00")->m_height, doc.FindStyle("COORD")->GetScaledHeight());
}

TEST_F(CoordinateTableTest, TheTitlesGoAboveAndBelowAndTheCallersTitleOnTop) {
    Populate();
    const std::string title = "Parcelle A";
    Run(
        [](platform::Dialog& d) {
            EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kPoints)), QString(" 1 2"));
            Choose(d, " 1 2");
            SetBox(d, T::kUseBlock, false);
            Set(d, T::kTitreEntete, "Entête");
            Set(d, T::kTailleTEntete, "3");
            Set(d, T::kTitrePied, "Pied");
            Click(d, 1);
        },
        " 1 2", &title);
    // The heading is 3 mm at 1/500, so 1.5 units. The foot is given no size and takes its style's
    // height of 1. Two points and the title row end at y = 3, so the heading lies at 3.5, the
    // caller's title at 4.5 and the foot at -4/3, a third of its height clear of the table.
    const double e = 1.5, f = doc.FindStyle("TIT")->GetScaledHeight();
    ASSERT_NE(TextOf("Pied"), nullptr);
    EXPECT_NEAR(TextOf("Pied")->m_alignmentPoint[1], -4 * f / 3, 1e-9);
    ASSERT_NE(TextOf("Entête"), nullptr);
    EXPECT_NEAR(TextOf("Entête")->m_alignmentPoint[1], 3 + e / 3, 1e-9);
    ASSERT_NE(TextOf(title), nullptr);
    EXPECT_NEAR(TextOf(title)->m_alignmentPoint[1], 4 + e / 3, 1e-9);
    EXPECT_NEAR(TextOf(title)->m_alignmentPoint[0], 7.5, 1e-9);
}

TEST_F(CoordinateTableTest, PointsReceivedAreAppendedAndThePointCanBePickedInTheDrawing) {
    Populate();
    kst::test::FakeAutocadPeer peer;
    peer.history = "Commande: ID\r\n";
    XTableauChoice choice;
    choice.points = "1";
    {
        // The dialog is created without a modal loop, so the test can call ReceivePoints itself
        // instead of waiting for the timer. A point printed afterwards is appended to the "1"
        // already in the field.
        CTableauDeCoordonneesDialog dialog(doc, choice, true, nullptr, &peer);
        dialog.Create();
        ASSERT_EQ(dialog.Reception().TimerId(), CPointListReception::kTimerId);
        peer.history += "X = 10.5  Y = 20.25  Z = 3\r\n";
        dialog.ReceivePoints();
        EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(T::kPoints)),
                  QString("1 (10.500, 20.250, 3.000000)"));
        EXPECT_TRUE(dialog.GetDlgItem(T::kSaisieDessin)->isEnabled());
    }
    std::string asked;
    bool open = false;
    // The picker is a pair of functions: one supplies the point, the other says if a drawing is
    // open, which decides whether the box can be ticked. The flag is captured by reference, so
    // changing it below changes the answer for the next dialog.
    SetTablePointPicker({[&](CKestDoc&, const std::string& prompt, double& x, double& y) {
                             asked = prompt;
                             x = 50, y = 60;
                             return true;
                         },
                         [&](const CKestDoc&) { return open; }});
    Run([](platform::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(T::kSaisieDessin)->isEnabled()) << "no drawing window open";
        Click(d, 2);
    });
    open = true;
    Run([](platform::Dialog& d) {
        Choose(d);
        SetBox(d, T::kUseBlock, false);
        // Choose has typed (0,0) and cleared this box, so the box is set after it. The picked
        // point (50, 60) then replaces the typed one, and the name lies at 50 + 2.5.
        SetBox(d, T::kSaisieDessin, true);
        Click(d, 1);
    });
    EXPECT_EQ(asked, "Spécifiez le point d'insertion du tableau:");
    ASSERT_NE(TextOf("1"), nullptr);
    EXPECT_NEAR(TextOf("1")->m_alignmentPoint[0], 52.5, 1e-9);
    EXPECT_NEAR(TextOf("1")->m_alignmentPoint[1], 60, 1e-9) << "the names' height fills the row";
}

TEST_F(CoordinateTableTest, TheCompanionDrawingHoldsTheRowsAndArrowsAsDrawnAndPassesTheAudit) {
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = true;
    services.dwgMode = true;
    XEntityDocument::SetCurrent(&doc);
    // Puts the shared settings and the current document back from a destructor, because a fatal
    // assertion or the skip below leaves the test early.
    struct Restore {
        XDisplaySettings settings;
        ~Restore() {
            XDisplaySettings::Current() = settings;
            XEntityDocument::SetCurrent(nullptr);
        }
    } restore{saved};
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    // Given again after OnNewDocument, so that the sizes expected below do not depend on what a
    // new document starts with.
    doc.m_nCodificationState = 1;
    doc.m_nEchelle = 500;
    doc.m_nEchelleReference = 200;
    // A plane document's mirrors carry a Z scale of 1 whatever the
    // reference holds; a 3D one shows the arrows' own.
    doc.m_nGenererFlags |= XEntityDocument::kFlag3D;
    Populate();
    for (const char* name : {"COTES", "FLECHES"})
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    for (const char* name : {"0", "TABLE", "COTES", "FLECHES"})
        ASSERT_TRUE(doc.FindLayer(name)->WriteToDwg());
    {
        auto arrow = std::make_unique<XBlock>();
        arrow->m_name = "FLECHE";
        auto* line = new XLine(XEntityExtents{0, 0, 1, 0.2, 0, 0}, 0);
        arrow->AddEntity(line, doc.FindLayer("0"));
        doc.AddBlock(std::move(arrow));
        // The local pointer is empty after the move, so the block is fetched from the document by
        // its name.
        doc.FindBlock("FLECHE")->WriteDwg();
    }
    Run([](platform::Dialog& d) {
        Choose(d);
        SetBox(d, T::kColZ, true);
        Click(d, 1);
    });
    OnNextModal([](platform::Dialog& d) {
        // Coming back to point 1 gives three sides, and an arrow on the right and one on the left
        // of each make the six counted below.
        Set(d, CPolyligneCoteeDialog::kPoints, "1 2 3 1");
        Set(d, XPolyCoteDialogBase::kPlanPolyligne, "0");
        Set(d, XPolyCoteDialogBase::kPlanFleches, "FLECHES");
        Set(d, XPolyCoteDialogBase::kPlanDistance, "COTES");
        Set(d, XPolyCoteDialogBase::kFlecheDroite, "FLECHE");
        Set(d, XPolyCoteDialogBase::kFlecheGauche, "FLECHE");
        Set(d, XPolyCoteDialogBase::kStyle, "COORD");
        Click(d, 1);
    });
    GeneratePolyligneCotee(doc, nullptr, nullptr);
    // front() is evaluated only when the assertion fails, so it is not called on an empty list.
    ASSERT_TRUE(shown.empty()) << shown.front();

    const std::filesystem::path site = std::filesystem::path(KST_TEST_OUTPUT) / "coordinate-table.kst";
    const std::filesystem::path companion =
        std::filesystem::path(KST_TEST_OUTPUT) / "coordinate-table-fdp.dxf";
    // A file left by an earlier run would otherwise satisfy the check that this save writes one.
    std::filesystem::remove(companion);
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    ASSERT_TRUE(std::filesystem::exists(companion));
    // Only the reading by ezdxf is skipped; the drawing and the save have been checked by then.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const char* check = R"(import ezdxf, sys
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
for ref in msp.query('INSERT[name=="COORDONNEES"]'):
    v = {a.dxf.tag: a.dxf.text for a in ref.attribs}
    print("row %s %s %s %s at %.3f" % (v.get("NUMERO"), v.get("X"), v.get("Y"), v.get("Z"), ref.dxf.insert.y))
arrows = msp.query('INSERT[name=="FLECHE"]')
print("arrows", len(arrows), sorted(set((a.dxf.xscale, a.dxf.yscale, a.dxf.zscale) for a in arrows)))
print("lengths", sorted(t.dxf.text for t in msp.query('TEXT[layer=="COTES"]')))
auditor = doc.audit()
print("audit", len(auditor.errors))
)";
    const auto peer = kst::test::RunPython(dir.Path(), check, "'" + companion.string() + "'");
    ASSERT_EQ(peer.status, 0) << peer.output;
    // The lengths are measured in plan and sorted as texts: points 1 and 3 are 20 apart in x and
    // in y, so sqrt(800) = 28.28, where the difference of 2 in height would make it 28.35. The
    // arrow scale 2.5 equals 500 / 200.
    EXPECT_EQ(peer.output, "row 1 100.00 200.00 10.00 at 0.000\n"
                           "row 2 1234.50 210.00 11.00 at 1.000\n"
                           "row 3 120.00 220.00 12.00 at 2.000\n"
                           "arrows 6 [(2.5, 2.5, 2.5)]\n"
                           "lengths ['1114.54', '1134.54', '28.28']\n"
                           "audit 0\n");
}

} // namespace

namespace {

TEST_F(CoordinateTableTest, TheChoicesAreKeptForTheNextTable) {
    Populate();
    Run([](platform::Dialog& d) {
        Choose(d);
        Set(d, T::kNbChiffre, "3");
        Set(d, T::kNumero, "Point");
        Set(d, T::kLargeur, "3");
        Set(d, T::kTailleNumpt, "4");
        SetBox(d, T::kUseBlock, false);
        Click(d, 1);
    });
    // A second dialog opens on the choices of the accepted one. The width and the text size come
    // back with two decimals, 3 as 3.00, and the block box is on again although the first run
    // switched it off. Cancelling keeps this run from drawing.
    Run([](platform::Dialog& d) {
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kNbChiffre)), QString("3"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kNumero)), QString("Point"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kLargeur)), QString("3.00"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kTailleNumpt)), QString("4.00"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kPlan)), QString("TABLE"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(T::kStTitres)), QString("TIT"));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(T::kUseBlock))->isChecked()) << "not stored";
        Click(d, 2);
    });
}

} // namespace
