// The properties pane's window offscreen (its rows, a check box clicked,
// pictures of an observation and an alignment), and a line edited through
// the general group's choices written to DXF for ezdxf to read back.
#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/ui/CDialogSelectCode.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/XDMPC.h"
#include "grids/ui/KestArrayView.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/gui/Controls.h"
#include "properties/CEntityChoices.h"
#include "properties/CPropertiesGrid.h"
#include "properties/ui/CChoixPropDialogs.h"
#include "properties/ui/CPropertiesWnd.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/ui/ProfilDialogs.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/grid/XPropertyGridWidget.h"
#include "view/CDrawTool.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// Gives back what the command wrote to standard output, or an empty string if the pipe can't be
// opened. The exit status is dropped, so callers add "2>&1" and judge by the text: a Python
// traceback then shows up in the string they compare.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        // fgets takes at most 255 characters at a time, so a longer line arrives in pieces that
        // are joined again here.
        while (fgets(buffer.data(), buffer.size(), p))
            out += buffer.data();
        pclose(p);
    }
    return out;
}

// Looks at column 0 at every depth, for the exact name, and gives the first match or nullptr.
// After an edit or a rebuild the tests look their row up again rather than keep the old pointer.
QTreeWidgetItem* FindRow(QTreeWidget& tree, const QString& name) {
    const auto rows = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return rows.isEmpty() ? nullptr : rows.first();
}

// The members are built in the order they are declared and destroyed in reverse, so the pane goes
// before the document whose entities it may show. Locals of a test die before the pane does, which
// is why tests clear the grid while the entity it shows still exists.
class PropertiesPaneTest : public ::testing::Test {
protected:
    PropertiesPaneTest() { doc.OnNewDocument(); }
    // Writes a picture of the pane with every group open. Events are processed once after showing
    // and again after expanding, so that the rows are there to expand and the layout is settled
    // before the grab. A failed save is reported but doesn't stop the test.
    void Save(const char* name) {
        pane.resize(320, 700);
        pane.show();
        QApplication::processEvents();
        pane.GridWindow()->Tree()->expandAll();
        QApplication::processEvents();
        const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / name;
        EXPECT_TRUE(pane.grab().save(QString::fromStdString(file.string()), "PNG")) << file;
    }

    // Declared first so that the application exists before the pane, since Qt allows no widget
    // without one.
    struct Application {
        Application() { kst::test::EnsureApplication(); }
    } application;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CPropertiesWnd pane;
    // The tests pass only its address, as the view argument of ShowTableSelection; none of them
    // reads or sets the value.
    int tableView = 0;
};

TEST_F(PropertiesPaneTest, ToolbarRowsAndCheckBoxClick) {
    ASSERT_EQ(pane.ToolBar()->actions().size(), 4);
    EXPECT_EQ(GetPropertiesPane(), &pane);
    CVisee visee;
    visee.m_strPoint = "12";
    // Only bits 15 and 0 are set. Bit 11 starts clear, so finding it set later can only come from
    // the click.
    visee.m_nFlags = 0x8000 | 0x1;
    pane.ShowTableSelection(&tableView, &visee, false);
    // Rebuilding directly lets the rows be read before any event has been processed.
    pane.GridWindow()->Rebuild();
    QTreeWidget& tree = *pane.GridWindow()->Tree();
    QTreeWidgetItem* point = FindRow(tree, "Point");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->text(1), "12");
    ASSERT_NE(FindRow(tree, "Écarts Implantation"), nullptr);

    // A click in the box of "Exporter dans le RFU" sets bit 11 once.
    pane.resize(320, 700);
    // The item must be visible, in an expanded group and laid out before its rectangle can be
    // asked for; Qt gives an empty one for a row that isn't shown.
    pane.show();
    tree.expandAll();
    QApplication::processEvents();
    QTreeWidgetItem* rfu = FindRow(tree, "Exporter dans le RFU");
    ASSERT_NE(rfu, nullptr);
    // The click is sent in viewport coordinates, so the row has to be scrolled into view before
    // its rectangle is taken.
    tree.scrollToItem(rfu);
    const QRect cell = tree.visualItemRect(rfu);
    // Three pixels in from the left edge of the name column lands in the check box and not on the
    // text beside it.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 3, cell.center().y()));
    EXPECT_TRUE(visee.Is(11));
    QApplication::processEvents();
    // The row is searched again instead of reusing rfu, as the click may have had the tree filled
    // anew.
    ASSERT_NE(FindRow(tree, "Exporter dans le RFU"), nullptr);

    // The alphabetic switch lists the rows without their groups.
    pane.ToolBar()->actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(pane.Grid().IsAlphabeticMode());
    // In the grouped list the first top-level item would be a group with its rows beneath it; here
    // it is a row itself.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    // The grid points at visee, a local that is gone before the pane is destroyed.
    pane.Grid().Clear();
}

// A table view whose rows the pane shows (as the station list does), and
// one whose rows it does not.
struct RowsView : KestArrayView {
    RowsView(int kind, bool shown) : KestArrayView(kind, "ROWS", nullptr), shown(shown) {}
    // The row is handed over in both cases; the return value alone tells whether this view's rows
    // belong in the pane.
    bool GetPropertiesRow(XEntity*& row) const override {
        row = selected;
        return shown;
    }
    bool shown;
    // Not owned. Null stands for both "nothing selected" and "several selected".
    XEntity* selected = nullptr;
};

TEST_F(PropertiesPaneTest, TableViewsShowTheirOneSelectedRow) {
    CStationVavo station;
    // The station is never added to the document, so it gets its layer by hand.
    station.m_pLayer = doc.GetCurrentLayer();
    // Held by pointer so that the test can close this view before its end.
    auto stations = std::make_unique<RowsView>(548, true);
    RowsView codes(520, false);
    CPropertiesGrid& grid = pane.Grid();

    stations->selected = &station;
    stations->NotifyParent();
    EXPECT_EQ(grid.GetEntity(), &station);
    ASSERT_GT(grid.GetPropertyCount(), 0);
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Station");

    // A view that does not show its rows leaves the pane as it is.
    codes.selected = &station;
    codes.NotifyParent();
    EXPECT_EQ(grid.GetEntity(), &station);

    // None or several selected empties it; so does the view closing.
    stations->selected = nullptr;
    stations->NotifyParent();
    EXPECT_EQ(grid.GetEntity(), nullptr);
    // The grid is filled again first, otherwise the check after the view is destroyed would pass
    // on a grid that was already empty.
    stations->selected = &station;
    stations->NotifyParent();
    stations.reset();
    EXPECT_EQ(grid.GetEntity(), nullptr);
    EXPECT_EQ(grid.GetPropertyCount(), 0);
}

TEST_F(PropertiesPaneTest, PicturesOfAnObservationAndAnAlignment) {
    CVisee visee;
    visee.m_strStation = "S1";
    visee.m_strPoint = "105";
    visee.m_strCode = "MUR";
    visee.m_dAz = 123.45678, visee.m_dDz = 99.8765, visee.m_dDh = 25.123, visee.m_dDsp = 25.127;
    visee.m_dHp = 1.6, visee.m_dXpt = 1000.125, visee.m_dYpt = 2000.5, visee.m_dZpt = 101.25;
    visee.m_nFlags = 0x1 | 0x2 | 0x800;
    pane.ShowTableSelection(&tableView, &visee, false);
    Save("properties-observation.png");

    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    auto object = std::make_unique<XAlignement>();
    object->m_strCodeName = "BORD";
    // AddEntity takes ownership, so a plain pointer is kept for filling the grid afterwards.
    XAlignement* alignment = object.get();
    doc.AddEntity(std::move(object));
    // The nodes keep plain pointers to these observations. Holding each one by unique_ptr keeps
    // its address fixed while the vector grows.
    std::vector<std::unique_ptr<CVisee>> sights;
    // Three nodes, 200 to 202, at x = 0, 10 and 20, all with y = 5 and z = 1.
    for (int i = 0; i < 3; ++i) {
        sights.push_back(std::make_unique<CVisee>());
        sights.back()->m_strPoint = std::to_string(200 + i);
        auto node =
            std::make_unique<CCodeVertex>(sights.back().get(), nullptr, i * 10.0, 5.0, 1.0, 1, 0,
                                          std::array<std::int32_t, 6>{}, CCodeVertex::Distances{}, 0.0, "");
        alignment->AddVertex(node, 1);
    }
    // The grid still shows the observation from the first picture, so it is emptied before the
    // alignment is filled in.
    pane.Grid().Clear();
    pane.Grid().FillForEntity(alignment, 2);
    Save("properties-alignment.png");
    EXPECT_NE(FindRow(*pane.GridWindow()->Tree(), "Liaison/paramètres"), nullptr);
    pane.Grid().Clear();
}

TEST_F(PropertiesPaneTest, LineWithLayerLineTypeAndColourReadBackByEzdxf) {
    const char* python = "/usr/bin/python3";
    // The interpreter is checked first, so the import is tried only where there is one to run. A
    // failed import prints a traceback ending in an error name such as ModuleNotFoundError, and
    // finding "Error" in it skips the test.
    if (access(python, X_OK) != 0 ||
        RunCommand(std::string(python) + " -c 'import ezdxf' 2>&1").find("Error") != std::string::npos)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // The database has to be in place before entities are added, as it is what the DXF is written
    // from.
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    doc.AddLayer("MUR");
    auto dashes = std::make_unique<XLineType>("TIRETS");
    // A positive length is a dash and a negative one a gap: 0.5 drawn, 0.25 left blank, repeating
    // every 0.75.
    dashes->m_arrDashes = {0.5, -0.25};
    // The line type is put in the drawing database before the line refers to it; without it the
    // rest of the test would prove nothing.
    ASSERT_TRUE(doc.AddLineType(std::move(dashes))->WriteToDwg(*doc.GetDwgDatabase()));
    auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 5, 0, 0}, 0);
    XLine* raw = line.get();
    doc.AddEntity(std::move(line));
    // The three choices below take no entity: they work on the document's selection, which must
    // therefore hold this line and nothing else.
    doc.ClearSelection();
    doc.Select(raw);
    // Zero means that the choice was applied.
    ASSERT_EQ(ApplyLayerChoice(doc, "MUR"), 0u);
    ASSERT_EQ(ApplyLineTypeChoice(doc, "TIRETS"), 0u);
    ASSERT_EQ(ApplyColourChoice(doc, 3), 0u);

    kst::test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "line.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    const std::filesystem::path py = dir.Path() / "read.py";
    {
        FILE* f = std::fopen(py.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("import ezdxf,sys\n"
                   "doc=ezdxf.readfile(sys.argv[1])\n"
                   "for e in doc.modelspace().query('LINE'):\n"
                   "  print(e.dxf.layer, e.dxf.linetype, e.dxf.color)\n",
                   f);
        // Closing flushes the script to disk, which has to happen before Python is started on it.
        std::fclose(f);
    }
    // One line of output is expected for the single LINE entity: layer, line type, colour. Since
    // errors are captured too, a failing script shows its traceback in the comparison.
    EXPECT_EQ(RunCommand(std::string(python) + " " + py.string() + " " + file.string() + " 2>&1"),
              "MUR TIRETS 3\n");
}

// The pane moves the end of a half circle; the drawing file keeps the moved
// vertex and the bulge of the arc it ends, as another reader sees them.
TEST_F(PropertiesPaneTest, MovedArcEndReadBackByEzdxf) {
    const char* python = "/usr/bin/python3";
    if (access(python, X_OK) != 0 ||
        RunCommand(std::string(python) + " -c 'import ezdxf' 2>&1").find("Error") != std::string::npos)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    auto made = std::make_unique<XPolyline>();
    auto arc = std::make_unique<XVertex>(0.0, 0.0, 0.0);
    // A bulge is the tangent of a quarter of the arc's angle: for a half circle, tan(180° / 4) =
    // 1. It is held by the vertex where the arc starts, here (0, 0), and the arc ends at the next
    // one, (10, 0).
    arc->m_bulge = 1;
    XPolyline::AddVertex(*made, std::move(arc));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 0.0, 0.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, -5.0, 0.0));
    made->UpdateExtents();
    XPolyline* polyline = made.get();
    doc.AddEntity(std::move(made));
    pane.Grid().Clear();
    // Vertices are numbered from 1, so 2 is the end of the arc at (10, 0).
    pane.Grid().FillForEntity(polyline, 2);
    XPropertyGridItem* x = pane.Grid().FindItemByData(1401);
    ASSERT_NE(x, nullptr);
    // Gives the row the text as if typed. The row sets the x of the current vertex, which goes
    // from 10 to 11.
    x->OnEndEdit("11");
    pane.Grid().Clear();

    // Written to the output directory, not to the temporary one, so the drawing can be opened
    // after the run.
    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "moved-arc.dxf";
    platform::drawing::DxfWriter::Write(*doc.GetDwgDatabase(), file);
    kst::test::TempDir dir;
    const std::filesystem::path py = dir.Path() / "read.py";
    {
        FILE* f = std::fopen(py.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The format "xyseb" asks ezdxf for x, y, start width, end width and bulge. All five must
        // be unpacked, though the two widths are not printed.
        std::fputs("import ezdxf,sys\n"
                   "doc=ezdxf.readfile(sys.argv[1])\n"
                   "for e in doc.modelspace().query('LWPOLYLINE'):\n"
                   "  for x,y,s,e2,b in e.get_points('xyseb'):\n"
                   "    print('%.3f %.3f %.3f' % (x, y, b))\n",
                   f);
        std::fclose(f);
    }
    // Only the second vertex has moved; the first keeps its bulge of 1 and the third its place.
    EXPECT_EQ(RunCommand(std::string(python) + " " + py.string() + " " + file.string() + " 2>&1"),
              "0.000 0.000 1.000\n11.000 0.000 0.000\n10.000 -5.000 0.000\n");
}

// "Détail >>" over a profile with its real dialog: OK draws the profile
// again at the new scale, Annuler changes nothing; the two other buttons
// open their own dialogs.
TEST_F(PropertiesPaneTest, ProfileButtonsOpenTheProfileDialogs) {
    InstallProfilDialogs(nullptr);
    std::vector<std::string> said;
    // The handler writes into the local vector said, so the previous one must be put back before
    // the test returns.
    XMessageHandler previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        said.push_back(text);
        return kIdOk;
    });
    auto made = std::make_unique<XProfil>();
    auto ground = std::make_unique<XPolyline>();
    // Each pair is a distance along the profile and a height, stored as x and z with y left at 0:
    // the ground rises from 100 to 101 over 20.
    for (const auto& p : {std::array<double, 2>{0, 100}, std::array<double, 2>{20, 101}})
        XPolyline::AddVertex(*ground, std::make_unique<XVertex>(p[0], 0.0, p[1]));
    ground->UpdateExtents();
    ground->m_pDoc = &doc;
    made->m_pDoc = &doc;
    made->m_pLayer = doc.FindLayerByName("0");
    made->m_dHauteurCartouche = made->m_dHauteurEchelle = made->m_dHauteurPlanComp = 2.5;
    made->m_pStyleCartouche = doc.AddStyle("CARTOUCHE", -1);
    made->AddGeneratrice(std::move(ground), "TN");
    XProfil* profile = made.get();
    doc.AddEntity(std::move(made));
    // The drawing is made once here so that there are texts at the initial scale to compare with
    // after the dialogs.
    profile->GenerateDessin();
    pane.Grid().Clear();
    pane.Grid().FillForEntity(profile, -2);
    const int scale = profile->m_nEchelleX;
    // The title block shows the scale the drawing was made at.
    auto drawnAt = [&](int value) {
        const std::string wanted = std::to_string(value);
        for (XEntity* part : profile->m_components)
            if (auto* text = dynamic_cast<XText*>(part); text && text->m_text == wanted) return true;
        return false;
    };
    // Without this starting point, the later check that the old scale has gone could pass on a
    // profile that never showed it.
    ASSERT_TRUE(drawnAt(scale));

    std::vector<unsigned> opened;
    // Opens the dialog behind a row and answers it. The answer is set up before the click because
    // OnClickName runs a modal dialog and returns only once that is closed. An ASSERT in here
    // leaves the lambda, not the test.
    auto press = [&](int dataId, const char* echelle, int button) {
        kst::test::OnNextModal([&, echelle, button](platform::Dialog& d) {
            opened.push_back(d.TemplateId());
            if (echelle) kst::test::Set(d, CProfilDialog::kEchelleX, echelle);
            kst::test::Click(d, button);
            // If the button was refused and the dialog stayed open, cancelling it keeps the test
            // from waiting forever.
            if (d.isVisible()) kst::test::Click(d, platform::kIdCancel);
        });
        XPropertyGridItem* row = pane.Grid().FindItemByData(dataId);
        ASSERT_NE(row, nullptr) << dataId;
        row->OnClickName(false);
    };
    // A different scale is typed before cancelling, to show that the entry is dropped.
    press(3231, "1", platform::kIdCancel);
    EXPECT_EQ(profile->m_nEchelleX, scale);
    EXPECT_TRUE(drawnAt(scale));
    // The temporary string lives until the end of this full statement, so the pointer stays valid
    // while the dialog runs inside press.
    press(3231, std::to_string(scale * 2).c_str(), platform::kIdOk);
    EXPECT_EQ(profile->m_nEchelleX, scale * 2);
    EXPECT_TRUE(drawnAt(scale * 2));
    // The redraw replaces the old drawing and doesn't add a second one beside it.
    EXPECT_FALSE(drawnAt(scale));
    press(3540, nullptr, platform::kIdCancel);
    press(3583, nullptr, platform::kIdCancel);
    // In order of pressing: the profile dialog twice, cancelled and then accepted, followed by one
    // dialog for each of the two other buttons.
    EXPECT_EQ(opened, (std::vector<unsigned>{719, 719, 727, 725}));
    // The streamed part is evaluated only when the check fails, that is when said has a first
    // element.
    EXPECT_TRUE(said.empty()) << said.front();
    pane.Grid().Clear();
    SetProfilDialogs({});
    SetXMessageHandler(previous);
}

} // namespace

namespace {

// Answers the modal dialogs run during its lifetime. The destructor removes the answer even if an
// ASSERT returns early. It leaves none installed rather than the one before, so two of these must
// not be nested.
struct Responder {
    explicit Responder(GModalDialog::Responder r) { GModalDialog::SetResponder(std::move(r)); }
    ~Responder() { GModalDialog::SetResponder(nullptr); }
};

// Collects the messages shown during its lifetime and answers each with OK, then puts the former
// handler back. The handler holds this object's address, so it must not be copied or moved.
struct Messages {
    Messages()
        : previous(SetXMessageHandler([this](unsigned, const std::string& text) {
              texts.push_back(text);
              return kIdOk;
          })) {}
    ~Messages() { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> texts;
};

TEST_F(PropertiesPaneTest, ChoiceDialogsRefuseThenApply) {
    Messages messages;
    doc.AddLayer("MUR");
    auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 5, 0, 0}, 0);
    XLine* raw = line.get();
    doc.AddEntity(std::move(line));
    doc.ClearSelection();
    doc.Select(raw);
    {
        Responder answer([&](GModalDialog& d) {
            platform::SetControlText(d.GetDlgItem(1170), QString());
            d.Press(1);
            // The empty name is refused: the result is still -1, the dialog is still open, and the
            // same run can go on with a valid name.
            EXPECT_EQ(d.Result(), -1);
            auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1169));
            EXPECT_NE(list, nullptr);
            platform::SetControlText(d.GetDlgItem(1170), QStringLiteral("MUR"));
            d.Press(1);
            return d.Result();
        });
        CChoixCalquePropDialog dialog(doc);
        EXPECT_EQ(dialog.Run(), platform::kIdOk);
    }
    ASSERT_FALSE(messages.texts.empty());
    EXPECT_EQ(messages.texts.front(), "Vous devez saisir le nom du plan");
    // The dialog was given only the document, and reached the line through its selection.
    EXPECT_EQ(raw->m_pLayer->GetLayerName(), "MUR");

    std::int16_t colour = 5;
    {
        Responder answer([&](GModalDialog& d) {
            d.Press(2494);
            // This button only fills the colour field; nothing is applied until OK. The next
            // button replaces the -1, and 0 is what comes out.
            EXPECT_EQ(platform::ControlText(d.GetDlgItem(1170)), "-1");
            d.Press(2495);
            d.Press(1);
            return d.Result();
        });
        CChoixCouleurPropDialog dialog(doc, colour);
        EXPECT_EQ(dialog.Run(), platform::kIdOk);
    }
    // The choice goes two ways: back into the variable, which was 5, and onto the selected line.
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(raw->m_nColor, 0);

    // The list dialog: a label after "!" is dropped; "Retour" keeps the text.
    const std::vector<std::string> items = {"a", "x!étiquette"};
    // Matched without regard to case, so "A" opens the list on its row 0, "a".
    std::string text = "A";
    {
        Responder answer([&](GModalDialog& d) {
            auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1173));
            // The -2 stands for a missing list, to tell it from the -1 Qt gives when no row is
            // current.
            EXPECT_EQ(list ? list->currentRow() : -2, 0);
            list->setCurrentRow(1);
            // Choosing a row is enough to accept the dialog; no OK is pressed, yet Run gives
            // kIdOk.
            d.SelChange(1173);
            return d.Result();
        });
        CChoixListeDialog dialog(items, text);
        EXPECT_EQ(dialog.Run(), platform::kIdOk);
    }
    EXPECT_EQ(text, "x");
    {
        Responder answer([&](GModalDialog& d) {
            d.Press(2);
            return d.Result();
        });
        CChoixListeDialog dialog(items, text);
        EXPECT_NE(dialog.Run(), platform::kIdOk);
    }
    EXPECT_EQ(text, "x");
}

TEST_F(PropertiesPaneTest, RfuAttributeChosenInTheListOfPointNatures) {
    CVisee visee;
    visee.m_strAttribRfu = "Borne";
    pane.ShowTableSelection(&tableView, &visee, false);
    XPropertyGridItem* row = pane.Grid().FindItemByData(2502);
    ASSERT_NE(row, nullptr);
    std::vector<std::string> offered;
    {
        Responder answer([&](GModalDialog& d) {
            auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1173));
            // No row is current: "Borne" is only the beginning of "Borne à puce", and that doesn't
            // count as a match.
            EXPECT_EQ(list ? list->currentRow() : -2, -1);
            for (int i = 0; list && i < list->count(); ++i)
                offered.push_back(list->item(i)->text().toStdString());
            d.Press(2);
            return d.Result();
        });
        row->OnClickButton();
    }
    ASSERT_EQ(offered.size(), 13u);
    EXPECT_EQ(offered[1], "Borne à puce");
    EXPECT_EQ(offered[12], "Pylône");
    // After a cancel both the observation and the row keep their text, even though it isn't the
    // text of a selected entry.
    EXPECT_EQ(visee.m_strAttribRfu, "Borne");
    EXPECT_EQ(row->GetValue(), "Borne");
    {
        Responder answer([&](GModalDialog& d) {
            qobject_cast<QListWidget*>(d.GetDlgItem(1173))->setCurrentRow(2);
            d.SelChange(1173);
            return d.Result();
        });
        row->OnClickButton();
    }
    EXPECT_EQ(visee.m_strAttribRfu, "Pierre");
    EXPECT_EQ(row->GetValue(), "Pierre");
    pane.Grid().Clear();
}

} // namespace

namespace {

// A bare tool for a given shape number. The test sets its m_pEntity by hand to say what the tool
// is editing.
struct SelTool : CDrawTool {
    explicit SelTool(int shape) : CDrawTool(shape) {}
};

TEST_F(PropertiesPaneTest, WorkingSelectionSetOfTheDrawingView) {
    doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&doc);
    CDwgViewer viewer(&doc);
    // The registry is shared by the whole program, so tools left by other code are removed first
    // and these ones at the end.
    CDrawTool::ClearRegistry();
    auto made = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 5, 0, 0}, 0);
    XLine* line = made.get();
    doc.AddEntity(std::move(made));
    // The selection set names entities by their database id, so the line must have been given one
    // when it was added.
    ASSERT_FALSE(line->m_idDwg.IsNull());
    doc.ClearSelection();
    platform::drawing::SelectionSet set;
    set.Append({line->m_idDwg, {line->m_idDwg}});
    viewer.editorObject().SetWorkingSet(set);

    // Without the line's tool the grid stays empty; with it, the line shows.
    CPropertiesGrid& grid = pane.Grid();
    grid.ShowSelection(&viewer, 0, false, false);
    EXPECT_EQ(grid.GetEntity(), nullptr);
    auto tool = std::make_unique<SelTool>(0);
    // The registry takes ownership of the tool; this pointer is used to change its entity and is
    // valid until the registry is cleared.
    SelTool* raw = tool.get();
    CDrawTool::Register(std::move(tool));
    grid.ShowSelection(&viewer, 0, false, false);
    EXPECT_EQ(grid.GetEntity(), nullptr); // the tool edits nothing yet
    raw->m_pEntity = line;
    grid.ShowSelection(&viewer, 0, false, false);
    EXPECT_EQ(grid.GetEntity(), line);

    // A piece of a coded object picked in the drawing shows the object; a
    // member of a cadastral document shows itself.
    XAlignement owner;
    owner.m_pLayer = line->m_pLayer;
    owner.AddMember(line);
    auto codeTool = std::make_unique<SelTool>(15);
    codeTool->m_pEntity = &owner;
    CDrawTool::Register(std::move(codeTool));
    grid.ShowSelection(&viewer, 0, false, false);
    EXPECT_EQ(grid.GetEntity(), &owner);
    ASSERT_GT(grid.GetPropertyCount(), 0);
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Alignement");
    // The line is released before it joins the other object; while it is a member of the
    // alignment, picking it shows the alignment.
    owner.RemoveMember(line);
    XDMPC cadastral;
    cadastral.AddMember(line);
    grid.ShowSelection(&viewer, 0, false, false);
    EXPECT_EQ(grid.GetEntity(), line);
    ASSERT_GT(grid.GetPropertyCount(), 0);
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Ligne");
    // Both owners are locals while the line belongs to the document, so it is taken out before
    // they are destroyed.
    cadastral.RemoveMember(line);

    // The view closing empties the grid.
    grid.ForgetView(&viewer);
    EXPECT_EQ(grid.GetEntity(), nullptr);
    raw->m_pEntity = nullptr;
    // The second tool still points at owner, so the tools go while owner still exists.
    CDrawTool::ClearRegistry();
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace

namespace {

TEST_F(PropertiesPaneTest, InPlaceEditAndDropDownWriteTheObservation) {
    CVisee visee;
    visee.m_dHp = 1.5;
    pane.resize(320, 700);
    pane.show();
    pane.ShowTableSelection(&tableView, &visee, false);
    QTreeWidget& tree = *pane.GridWindow()->Tree();
    pane.GridWindow()->Rebuild();
    tree.expandAll();
    QApplication::processEvents();

    QTreeWidgetItem* hp = FindRow(tree, "Hp");
    ASSERT_NE(hp, nullptr);
    tree.setCurrentItem(hp, 1);
    tree.editItem(hp, 1);
    // The editor exists only while a cell is being edited, as a child somewhere below the tree,
    // which is why it is looked up after editItem.
    auto* edit = tree.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText("1.75");
    QTest::keyClick(edit, Qt::Key_Return);
    // The value is written once the queued events have run, so the observation is checked only
    // after this.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(visee.m_dHp, 1.75);
    hp = FindRow(tree, "Hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->text(1), "1.750");
    EXPECT_TRUE(hp->font(1).bold());

    QTreeWidgetItem* precision = FindRow(tree, "Précision");
    ASSERT_NE(precision, nullptr);
    tree.setCurrentItem(precision, 1);
    tree.editItem(precision, 1);
    auto* combo = tree.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    // The list position is not the stored value: the third entry, index 2, writes 9.
    EXPECT_EQ(visee.m_nClassePrecision, 9);
    pane.Grid().Clear();
}

// The vertex row is edited in a spin box over the polyline's vertices.
TEST_F(PropertiesPaneTest, VertexRowEditsInASpinBox) {
    auto made = std::make_unique<XPolyline>();
    for (int i = 0; i < 3; ++i)
        XPolyline::AddVertex(*made, std::make_unique<XVertex>(i * 10.0, 0.0, 0.0));
    made->UpdateExtents();
    XPolyline* polyline = made.get();
    doc.AddEntity(std::move(made));
    pane.resize(320, 700);
    pane.show();
    pane.Grid().Clear();
    // The second argument is the current vertex, counted from 1, so the spin box starts on the
    // last of the three.
    pane.Grid().FillForEntity(polyline, 3);
    QTreeWidget& tree = *pane.GridWindow()->Tree();
    pane.GridWindow()->Rebuild();
    tree.expandAll();
    QApplication::processEvents();

    QTreeWidgetItem* row = FindRow(tree, "Sommet");
    ASSERT_NE(row, nullptr);
    tree.setCurrentItem(row, 1);
    tree.editItem(row, 1);
    auto* spin = tree.findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 3);
    EXPECT_EQ(spin->value(), 3);
    // At the maximum a step up stays on 3 and doesn't wrap to 1.
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 3);
    spin->stepBy(-1);
    QTest::keyClick(spin, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(pane.Grid().GetVertexIndex(), 2);
    pane.GridWindow()->Rebuild();
    row = FindRow(tree, "X");
    ASSERT_NE(row, nullptr);
    // The step down led to vertex 2, built with i = 1, hence x = 10.
    EXPECT_EQ(row->text(1), "10.000");
    pane.Grid().Clear();
}

} // namespace

namespace {

// The pane's "..." of a coded object's code opens the picker of the code's
// kind and gives back the name of the button clicked.
TEST_F(PropertiesPaneTest, TheCodeOfACodedObjectIsChosenInThePickerOfItsKind) {
    for (const char* name : {"BOR", "MUR"})
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kAlignment, &doc));
    // The setter gives back the chooser it replaces, which is how the installed one is obtained.
    // It is put back at once so that the pane keeps it.
    const CPropertiesGrid::CodeChooser chooser = CPropertiesGrid::SetCodeChooser(nullptr);
    CPropertiesGrid::SetCodeChooser(chooser);
    ASSERT_TRUE(chooser);
    // Queued before the call because the chooser blocks in the picker's own event loop. The timer
    // fires inside that loop, when the picker is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<CDialogSelectCode*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->ClickButton(2, false);
    });
    // The picker was opened for "BOR", so "MUR" must come from the button clicked.
    EXPECT_EQ(chooser(doc, 2, "BOR"), "MUR");
}

} // namespace

namespace {

// The pane's "..." of a block reference's name runs "Symboles" on the
// reference's block: OK gives the row chosen, Cancel nothing.
TEST_F(PropertiesPaneTest, TheBlockOfAReferenceIsChosenInTheBlockPicker) {
    for (const char* name : {"ARBRE", "POTEAU"}) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        doc.AddBlock(std::move(block));
    }
    const CPropertiesGrid::BlockChooser chooser = CPropertiesGrid::SetBlockChooser(nullptr);
    CPropertiesGrid::SetBlockChooser(chooser);
    ASSERT_TRUE(chooser);
    int answer = platform::kIdOk;
    std::string selected;
    // The lambda refers to answer, so this one responder serves both runs: the first with OK, the
    // second with Cancel.
    Responder responder([&](GModalDialog& d) {
        EXPECT_EQ(d.TemplateId(), 390);
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1169));
        // Without a list or a current row the run is cancelled, and the checks below then fail
        // instead of a null pointer being used.
        if (!list || !list->currentItem()) return platform::kIdCancel;
        selected = list->currentItem()->text().toStdString();
        // Another row is chosen in both runs, so the empty result of the second one is due to
        // Cancel and not to a missing choice.
        list->setCurrentRow(1);
        d.Press(answer);
        return d.Result();
    });
    EXPECT_EQ(chooser(doc, "ARBRE"), "POTEAU");
    // The row that was current when the dialog opened is the reference's own block.
    EXPECT_EQ(selected, "ARBRE");
    answer = platform::kIdCancel;
    EXPECT_EQ(chooser(doc, "ARBRE"), "");
}

} // namespace
