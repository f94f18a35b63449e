// The properties grid over a document: which selection shows what, the
// general group and its choices, the observation and coded-object tables,
// and what their edits write.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XCircle.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XRaster.h"
#include "entities/XRef.h"
#include "entities/XShape.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "properties/CEntityChoices.h"
#include "properties/CPropertiesGrid.h"
#include "properties/CShapeAttributeChoice.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "ui/grid/XPropertyKinds.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <map>
#include <optional>

namespace {

// A tool with no behaviour of its own. The tests set its entity and its vertex by hand, as if the
// user had clicked a grip.
struct Tool : CDrawTool {
    explicit Tool(int shape) : CDrawTool(shape) {}
};

// User angles in grads, clockwise from north, as the default settings have them.
struct GradsApp : FakeAppServices {
    double AngleToRadian(double a) const override {
        // Turns a clockwise angle from north into a counter-clockwise one from east: 0 grads gives
        // pi/2, 100 gives 0, and 200 gives -pi/2, which the next line lifts to 3*pi/2.
        double x = std::fmod(M_PI / 2 - a * M_PI / 200.0, 2 * M_PI);
        // fmod keeps the sign of its first operand, so angles past 100 grads arrive here negative.
        if (x < 0) x += 2 * M_PI;
        // A tiny negative remainder plus a full turn lands just about on 2*pi; it is returned as
        // 0, so that one direction has one value.
        return std::fabs(x - 2 * M_PI) < 1e-12 ? 0.0 : x;
    }
};

// Collects the messages and answers OK to each, so no box waits for a user. The handler holds this
// object's address, so the guard must stay where it was built.
struct MessageGuard {
    MessageGuard()
        : previous(SetXMessageHandler([this](unsigned style, const std::string& text) {
              texts.push_back(text);
              return kIdOk;
          })) {}
    // Puts back the handler found at the start, so that guards in nested scopes unwind in order.
    ~MessageGuard() { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> texts;
};

class PropertiesGridTest : public ::testing::Test {
protected:
    // The tool registry is shared by the process, so it is emptied before use: a tool left by an
    // earlier test would change what the grid shows. The layer and the line type are made after
    // OnNewDocument, which sets up the document.
    PropertiesGridTest() {
        doc.OnNewDocument();
        CDrawTool::ClearRegistry();
        view = std::make_unique<CCadView>(&doc);
        mur = doc.AddLayer("MUR");
        doc.AddLineType(std::make_unique<XLineType>("TIRETS"));
    }
    // The grid lets go of its entity first, while the document and its entities still exist.
    // Emptying the registry destroys the tools a test has registered.
    ~PropertiesGridTest() override {
        grid.Clear();
        CDrawTool::ClearRegistry();
    }

    template <class T> T* Add(std::unique_ptr<T> entity) {
        // The plain pointer is taken before the move. The document owns the entity from then on,
        // so the pointer holds until the entity is removed.
        T* raw = entity.get();
        doc.AddEntity(std::move(entity));
        return raw;
    }
    XLine* AddLine() { return Add(std::make_unique<XLine>(XEntityExtents{0, 0, 10, 0, 0, 0}, 0)); }
    XPoint* AddPoint() { return Add(std::make_unique<XPoint>(XEntityExtents{5, 5, 5, 5, 0, 0})); }
    // The registry owns the tool. The pointer returned is for setting its fields and is dead after
    // ClearRegistry.
    Tool* Register(int shape) {
        auto tool = std::make_unique<Tool>(shape);
        Tool* raw = tool.get();
        CDrawTool::Register(std::move(tool));
        return raw;
    }
    void Select(std::initializer_list<XEntity*> entities) {
        doc.ClearSelection();
        for (XEntity* e : entities)
            doc.Select(e);
        // The last argument is the force flag, off here: selecting the entity already shown does
        // not rebuild its rows. Tests that change an entity directly call ShowSelection with true,
        // or clear the grid first.
        grid.ShowSelection(view.get(), 0, false, false);
    }
    std::vector<std::string> Names(const XPropertyGridItem& group) const {
        std::vector<std::string> out;
        for (const auto& item : group.GetSubItems())
            out.push_back(item->GetName());
        return out;
    }
    std::vector<std::string> GroupNames() const {
        std::vector<std::string> out;
        for (const auto& item : grid.GetItems())
            out.push_back(item->GetName());
        return out;
    }
    // Types text into a row as a finished in-place edit.
    void Type(int dataId, const std::string& text) {
        // The first row with this id is taken. Where two rows share an id, as an end coordinate
        // and a length do, the one higher in the table receives the text.
        XPropertyGridItem* item = grid.FindItemByData(dataId);
        // An ASSERT leaves this helper only; the test goes on after a missing row, with the
        // failure recorded.
        ASSERT_NE(item, nullptr) << dataId;
        item->OnEndEdit(text);
    }

    // Declared first, so it is in place before the application and the document are built and goes
    // after them.
    kst::test::IsolatedUserFolders folders;
    GradsApp app;
    CKestDoc doc;
    std::unique_ptr<CCadView> view;
    // Declared after the document and the view, so it is destroyed before both.
    CPropertiesGrid grid;
    XLayer* mur = nullptr;
    // Its address alone is used: it stands for the table window from which a selection comes.
    int tableView = 0;
};

// ---- Selection ----

TEST_F(PropertiesGridTest, SelectionRules) {
    XLine* line = AddLine();
    XPoint* point = AddPoint();

    // Two entities selected give no table at all, even where both have a general group.
    Select({line, point});
    EXPECT_EQ(grid.GetPropertyCount(), 0);
    EXPECT_EQ(grid.GetEntity(), nullptr);

    // A kind without a table: "Entité" with the three general rows only.
    Select({point});
    ASSERT_EQ(grid.GetPropertyCount(), 1);
    const XPropertyGridItem& general = *grid.GetItems()[0];
    EXPECT_EQ(general.GetName(), "Entité");
    EXPECT_EQ(Names(general), (std::vector<std::string>{"Calque...", "Type ligne...", "Couleur..."}));
    EXPECT_TRUE(general.IsValueList());
    EXPECT_FALSE(general.IsExpanded());
    // The three rows are changed by their dialogs only.
    for (const auto& row : general.GetSubItems()) {
        EXPECT_FALSE(row->IsAllowEdit());
        EXPECT_TRUE(row->HasButton());
    }
    // A new entity's colour is -1, shown as the plain number.
    EXPECT_EQ(general.GetSubItems()[2]->GetValue(), "-1");

    // The same entity again without force keeps the rows (and their state).
    const XPropertyGridItem* before = grid.GetItems()[0].get();
    grid.GetItems()[0]->Expand(true);
    grid.ShowSelection(view.get(), 0, false, false);
    ASSERT_EQ(grid.GetItems()[0].get(), before);
    EXPECT_TRUE(grid.GetItems()[0]->IsExpanded());
    // The force flag rebuilds the rows even for the same entity, and a new group starts collapsed.
    grid.ShowSelection(view.get(), 0, false, true);
    EXPECT_FALSE(grid.GetItems()[0]->IsExpanded());

    // An entity without a layer shows no general group.
    point->m_pLayer = nullptr;
    grid.ShowSelection(view.get(), 0, false, true);
    EXPECT_EQ(grid.GetPropertyCount(), 0);
    // The grid still holds the point; what is missing is its rows. An empty grid is therefore no
    // proof that nothing is shown.
    EXPECT_EQ(grid.GetEntity(), point);
    point->m_pLayer = mur;

    Select({line});
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Ligne");
    Select({});
    EXPECT_EQ(grid.GetEntity(), nullptr);
}

TEST_F(PropertiesGridTest, DgnModeNeedsTheToolOnTheEntity) {
    // In this mode a selection alone is not enough: the tool for the entity's shape has to hold
    // that very entity.
    app.dwgMode = false;
    XLine* line = AddLine();
    Select({line});
    EXPECT_EQ(grid.GetEntity(), nullptr);
    Tool* tool = Register(0);
    Select({line});
    // The tool is registered but holds nothing yet, so the line is not shown.
    EXPECT_EQ(grid.GetEntity(), nullptr);
    tool->m_pEntity = line;
    Select({line});
    EXPECT_EQ(grid.GetEntity(), line);
    // Another entity without its tool on it changes nothing.
    XLine* other = AddLine();
    Select({other});
    // The refusal leaves the former entity in place, unlike a selection of two, which empties the
    // grid just below.
    EXPECT_EQ(grid.GetEntity(), line);
    Select({line, other});
    EXPECT_EQ(grid.GetEntity(), nullptr);
    tool->m_pEntity = nullptr;
}

TEST_F(PropertiesGridTest, PolylineToolVertexRebuildsAndPieceShowsItsObject) {
    auto polyline = std::make_unique<XPolyline>();
    for (int i = 0; i < 3; ++i)
        XPolyline::AddVertex(*polyline, std::make_unique<XVertex>(i * 10.0, 0.0, 0.0));
    XPolyline* raw = Add(std::move(polyline));
    Tool* tool = Register(4);
    // The vertex shown follows the tool's current grip, not the selection.
    tool->m_nVertex = 1;
    Select({raw});
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Polyligne");
    // The rows' state tells a rebuild (a new group is collapsed).
    grid.GetItems()[0]->Expand(true);
    const int index = grid.GetVertexIndex();
    grid.ShowSelection(view.get(), 0, false, false);
    EXPECT_TRUE(grid.GetItems()[0]->IsExpanded());
    // The entity and the flags are the same as before; the tool's new vertex alone causes the
    // rebuild.
    tool->m_nVertex = 2;
    grid.ShowSelection(view.get(), 0, false, false);
    EXPECT_NE(grid.GetVertexIndex(), index);
    EXPECT_FALSE(grid.GetItems()[0]->IsExpanded());

    // A piece of a coded object selects and shows the object.
    doc.m_arrCodes.Add(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));
    auto object = std::make_unique<XAlignement>();
    object->m_strCodeName = "MUR";
    XAlignement* alignment = Add(std::move(object));
    XLine* piece = AddLine();
    // Linked by hand, as the drawing of an object would do, so that selecting the line leads to
    // its parent.
    piece->m_pParent = alignment;
    Select({piece});
    EXPECT_EQ(grid.GetEntity(), alignment);
    // Freed from the object, so that what follows depends on the cadastral document alone.
    piece->m_pParent = nullptr;

    // A member of a cadastral document shows itself, with its own title.
    XDMPC cadastral;
    cadastral.AddMember(piece);
    Select({piece});
    EXPECT_EQ(grid.GetEntity(), piece);
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Ligne");
    // Taken out before the local document ends, since the line belongs to doc and lives on.
    cadastral.RemoveMember(piece);
}

TEST_F(PropertiesGridTest, BusyButtonDialogAndDestroyedEntity) {
    XLine* line = AddLine();
    XPoint* point = AddPoint();
    Select({line});
    // A selection change while a choice dialog is open rebuilds nothing.
    int runs = 0;
    // Replaces the dialog. While it runs the grid is busy, so even a forced ShowSelection from
    // within leaves the line and its rows alone. It returns false, as a cancelled dialog does.
    auto previous = CPropertiesGrid::SetChoiceRunner([&](int id, CKestDoc&, std::int16_t&) {
        ++runs;
        doc.ClearSelection();
        doc.Select(point);
        grid.ShowSelection(view.get(), 0, false, true);
        EXPECT_EQ(grid.GetEntity(), line);
        return false;
    });
    grid.FindItemByData(2771)->OnClickButton();
    EXPECT_EQ(runs, 1);
    // The runner is static and its lambda refers to locals of this test, so the former one is put
    // back before they go.
    CPropertiesGrid::SetChoiceRunner(previous);

    // The shown entity destroyed empties the grid.
    Select({line});
    ASSERT_EQ(grid.GetEntity(), line);
    doc.ClearSelection();
    // Ownership comes back here and the entity is destroyed on the next line, so the grid must
    // drop its pointer by itself: no ShowSelection follows.
    std::unique_ptr<XEntity> gone = doc.RemoveEntity(line);
    gone.reset();
    EXPECT_EQ(grid.GetEntity(), nullptr);
    EXPECT_EQ(grid.GetPropertyCount(), 0);

    // So does the view closing.
    Select({point});
    // Told that its view is closing, the grid lets go of the entity although the point itself
    // still exists.
    grid.ForgetView(view.get());
    EXPECT_EQ(grid.GetEntity(), nullptr);
}

// ---- Choice dialogs ----

TEST_F(PropertiesGridTest, ChoicesCheckThenChangeTheSelection) {
    MessageGuard messages;
    XLine* line = AddLine();
    auto visee = std::make_unique<CVisee>();
    CVisee* observation = visee.get();
    doc.AddEntity(std::move(visee));
    auto station = std::make_unique<CStationVavo>();
    CStationVavo* st = station.get();
    doc.AddEntity(std::move(station));
    // Remembered so that the observation can be shown to keep its layer when the selection is
    // given another.
    XEntityLayer* before = observation->m_pLayer;
    doc.ClearSelection();
    for (XEntity* e : std::initializer_list<XEntity*>{line, observation, st})
        doc.Select(e);

    // A result of 0 means the choice was applied. Other values are text numbers for the refusal,
    // and nothing in the selection changes: the check comes before the first entity is touched.
    EXPECT_EQ(ApplyLayerChoice(doc, ""), 53413u);
    EXPECT_EQ(ApplyLayerChoice(doc, "ABSENT"), 53240u);
    EXPECT_EQ(messages.texts.back(), "Le plan ABSENT n'existe pas");
    EXPECT_NE(line->m_pLayer, mur);

    // One selection, three rules: the layer change passes over the observation, the line type
    // change passes over the station, and the colour reaches the line, the observation and the
    // station.
    EXPECT_EQ(ApplyLayerChoice(doc, "MUR"), 0u);
    EXPECT_EQ(ApplyLineTypeChoice(doc, "TIRETS"), 0u);
    EXPECT_EQ(ApplyColourChoice(doc, 3), 0u);
    EXPECT_EQ(line->m_pLayer, mur);
    EXPECT_EQ(line->m_pLineType, doc.FindLineType("TIRETS"));
    EXPECT_EQ(before, observation->m_pLayer);
    EXPECT_NE(st->m_pLineType, doc.FindLineType("TIRETS"));
    for (XEntity* e : std::initializer_list<XEntity*>{line, observation, st})
        EXPECT_EQ(e->m_nColor, 3);

    EXPECT_EQ(ApplyLineTypeChoice(doc, ""), 53414u);
    EXPECT_EQ(ApplyLineTypeChoice(doc, "POINTILLES"), 53241u);
    // DUBLOC is accepted as a name and stored as no line type at all, hence the null pointer
    // below.
    EXPECT_EQ(ApplyLineTypeChoice(doc, "DUBLOC"), 0u);
    EXPECT_EQ(line->m_pLineType, nullptr);

    struct Colour {
        std::int16_t value;
        std::uint32_t result;
    };
    // The accepted range is -1 to 255, both ends included; 256 and -2 lie one step outside it.
    for (Colour c : {Colour{-1, 0}, Colour{0, 0}, Colour{255, 0}, Colour{256, 53417}, Colour{-2, 53417}}) {
        EXPECT_EQ(ApplyColourChoice(doc, c.value), c.result) << c.value;
        if (!c.result) {
            EXPECT_EQ(line->m_nColor, c.value);
        }
    }
    // 255 was the last value accepted. The two refused after it left the line as it was.
    EXPECT_EQ(line->m_nColor, 255);

    // The row shows what the first selected entity has after the dialog's OK.
    Select({line});
    // The runner receives the entity's current colour by reference and overwrites it. Returning
    // true stands for OK and makes the row read the entity again, which gives "7".
    auto previous = CPropertiesGrid::SetChoiceRunner([&](int id, CKestDoc& d, std::int16_t& colour) {
        EXPECT_EQ(colour, 255);
        colour = 7;
        return ApplyColourChoice(d, colour) == 0;
    });
    grid.FindItemByData(2814)->OnClickButton();
    EXPECT_EQ(grid.FindItemByData(2814)->GetValue(), "7");
    CPropertiesGrid::SetChoiceRunner(previous);
}

TEST(ListChoice, LabelsAndNoSelection) {
    const std::vector<std::string> items = {"x!étiquette", "a!b!c", "plain"};
    EXPECT_EQ(ListChoiceResult(items, 0, "old"), "x");
    // The label is cut at the last "!", so a value may contain one itself: "a!b!c" gives "a!b".
    EXPECT_EQ(ListChoiceResult(items, 1, "old"), "a!b");
    EXPECT_EQ(ListChoiceResult(items, 2, "old"), "plain");
    // An index of -1 means no row is chosen, and the old text is kept.
    EXPECT_EQ(ListChoiceResult(items, -1, "old"), "old");
    // The starting row is found without regard to case; an empty text selects no row.
    EXPECT_EQ(ListChoiceInitial(items, "PLAIN"), 2);
    EXPECT_EQ(ListChoiceInitial(items, ""), -1);
}

// ---- Edits of lines, texts, symbols, polylines ----

TEST_F(PropertiesGridTest, TextStyleSymbolRotationAndPolylineVertex) {
    // The new document may have this style already, so it is looked up before one is added.
    XStyle* standard = doc.FindStyle("STANDARD") ? doc.FindStyle("STANDARD") : doc.AddStyle("STANDARD");
    auto text = std::make_unique<XText>();
    text->m_style = standard;
    text->m_height = 2.5;
    XText* t = Add(std::move(text));
    Select({t});
    // The item stands on its own, outside the grid: ApplyPropertyChange needs the id and the
    // item's value, and acts on the entity shown.
    XPropertyGridItem style("Style", "ABSENT", "", 1427);
    grid.ApplyPropertyChange(1427, &style);
    // No style has this name, so both the style and the height stay as they were.
    EXPECT_EQ(t->m_style, standard);
    EXPECT_DOUBLE_EQ(t->m_height, 2.5);

    auto insert = std::make_unique<XInsert>();
    XInsert* symbol = Add(std::move(insert));
    symbol->m_nKind = 6;
    Select({symbol});
    // The angle is typed in the user's unit: 100 grads is east, which is stored as 0 radians.
    XPropertyGridItem rotation("Rotation", "100", "", 2650);
    grid.ApplyPropertyChange(2650, &rotation);
    EXPECT_NEAR(symbol->m_rotation, 0.0, 1e-9);

    // A block chosen in the list or through the picker is applied alike.
    XPropertyGridItem block("Nom", "ARBRE", "", 1167);
    grid.ApplyPropertyChange(1167, &block);
    EXPECT_EQ(symbol->m_blockName, "ARBRE");
    // The picker receives the name now in use, ARBRE, and its answer is applied as if it had been
    // typed.
    auto picker = CPropertiesGrid::SetBlockChooser([](CKestDoc&, const std::string& current) {
        EXPECT_EQ(current, "ARBRE");
        return std::string("POTEAU");
    });
    grid.OnPropertyButton(1167, &block);
    EXPECT_EQ(symbol->m_blockName, "POTEAU");
    // The button path also updates the row passed in, which an edit of the entity alone would not
    // do.
    EXPECT_EQ(block.GetValue(), "POTEAU");
    CPropertiesGrid::SetBlockChooser(picker);

    // An external reference of X scale 0 gets scales 1 after any edit, its
    // contents fitted again; the symbol's list does not apply to it.
    XRef* ref = Add(std::make_unique<XRef>());
    ref->m_scaleX = 0.0;
    ref->m_scaleY = 3.0;
    ref->m_blockName = "PLAN";
    Select({ref});
    XPropertyGridItem any("Nom", "AUTRE", "", 1167);
    grid.ApplyPropertyChange(1167, &any);
    EXPECT_DOUBLE_EQ(ref->m_scaleX, 1.0);
    // The Y scale of 3 is lost too: once X is found to be 0, both are set to 1.
    EXPECT_DOUBLE_EQ(ref->m_scaleY, 1.0);
    EXPECT_EQ(ref->m_blockName, "PLAN");
    // One edit asks for one new fitting.
    EXPECT_EQ(ref->m_nTransformRequests, 1);

    auto polyline = std::make_unique<XPolyline>();
    for (int i = 0; i < 3; ++i)
        XPolyline::AddVertex(*polyline, std::make_unique<XVertex>(i * 10.0, 0.0, 0.0));
    XPolyline* p = Add(std::move(polyline));
    Tool* tool = Register(4);
    Select({p});
    for (const char* value : {"0", "-3", "9"}) {
        // Set to 3 before each value, so that the 1 expected below is seen to come from the edit.
        // The polyline has vertices 1 to 3, and 0, -3 and 9 all fall outside.
        tool->m_nVertex = 3;
        XPropertyGridItem vertex("Sommet", value, "", 1104);
        grid.ApplyPropertyChange(1104, &vertex);
        EXPECT_EQ(tool->m_nVertex, 1) << value;
        EXPECT_EQ(vertex.GetValue(), "1") << value;
    }
    XPropertyGridItem vertex("Sommet", "2", "", 1104);
    grid.ApplyPropertyChange(1104, &vertex);
    EXPECT_EQ(tool->m_nVertex, 2);
}

// ---- Tables of drawing entities ----

TEST_F(PropertiesGridTest, LineAndCircleStatisticsAtFilling) {
    XLine* line = Add(std::make_unique<XLine>(XEntityExtents{0, 0, 3, 4, 0, 12}, 0));
    line->m_x1 = line->m_y1 = line->m_z1 = 0;
    // The line runs from (0, 0, 0) to (3, 4, 12): direction atan(4/3) = 0.927, length in plan 5,
    // and length along the slope sqrt(25 + 144) = 13.
    line->m_x2 = 3, line->m_y2 = 4, line->m_z2 = 12;
    Select({line});
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Ligne", "Coordonnées", "Statistiques"}));
    EXPECT_EQ(Names(*grid.GetItems()[1]), (std::vector<std::string>{"X1", "Y1", "Z1", "X2", "Y2", "Z2"}));
    const XPropertyGridItem& stats = *grid.GetItems()[2];
    ASSERT_EQ(stats.GetSubItems().size(), 3u);
    const std::vector<std::string> expected{"0.927", "5.000", "13.000"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stats.GetSubItems()[i]->GetValue(), expected[i]) << i;
        EXPECT_FALSE(stats.GetSubItems()[i]->IsAllowEdit()) << i;
    }
    // X2 and the slope length share data id 2293: the coordinate is the one typed into.
    Type(2293, "6");
    EXPECT_DOUBLE_EQ(line->m_x2, 6);

    // A line of length 0 has direction 0.
    line->m_x2 = 0, line->m_y2 = 0, line->m_z2 = 0;
    // Forced, because the line was changed behind the grid's back. With both ends in one place
    // there is no direction to compute, and the three rows show 0.000.
    grid.ShowSelection(view.get(), 0, false, true);
    for (const auto& row : grid.GetItems()[2]->GetSubItems())
        EXPECT_EQ(row->GetValue(), "0.000") << row->GetName();

    auto made = std::make_unique<XCircle>();
    made->m_radius = 1.0;
    XCircle* circle = Add(std::move(made));
    Select({circle});
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Cercle", "Coordonnées", "Statistiques"}));
    EXPECT_EQ(Names(*grid.GetItems()[1]),
              (std::vector<std::string>{"Xcentre", "Ycentre", "Zcentre", "Rayon"}));
    // With radius 1 the circumference is 2*pi = 6.283 and the area pi = 3.142.
    EXPECT_EQ(grid.GetItems()[2]->GetSubItems()[0]->GetValue(), "6.283");
    EXPECT_EQ(grid.GetItems()[2]->GetSubItems()[1]->GetValue(), "3.142");
}

TEST_F(PropertiesGridTest, TextStyleRowOnlyWithAStyle) {
    XStyle* standard = doc.FindStyle("STANDARD") ? doc.FindStyle("STANDARD") : doc.AddStyle("STANDARD");
    doc.AddStyle("COTES");
    auto made = std::make_unique<XText>();
    made->m_text = "Mur";
    XText* text = Add(std::move(made));
    Select({text});
    // The text has no style yet, so the Style row is left out; it appears in front of Texte once a
    // style is set.
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Texte", "Coordonnées"}));
    EXPECT_EQ(Names(*grid.GetItems()[1]), (std::vector<std::string>{"X", "Y", "Z", "Taille", "Texte"}));
    EXPECT_EQ(grid.FindItemByData(503)->GetValue(), "Mur");

    text->m_style = standard;
    // The entity is the same one as before, so the new row needs a forced filling.
    grid.ShowSelection(view.get(), 0, false, true);
    EXPECT_EQ(Names(*grid.GetItems()[1]),
              (std::vector<std::string>{"X", "Y", "Z", "Taille", "Style", "Texte"}));
    XPropertyGridItem* style = grid.FindItemByData(1427);
    EXPECT_TRUE(style->IsDropDownList());
    EXPECT_EQ(style->GetValue(), "STANDARD");
    std::vector<std::string> names;
    for (int i = 0; i < doc.GetStyleCount(); ++i)
        names.push_back(doc.GetStyleAt(i)->GetStyleName());
    // The list follows the order of the document's styles, here STANDARD and COTES.
    EXPECT_EQ(style->GetOptions(), names);
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(PropertiesGridTest, SymbolAndReferenceTables) {
    for (const char* name : {"ARBRE", "POTEAU"}) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        doc.AddBlock(std::move(block));
    }
    XInsert* symbol = Add(std::make_unique<XInsert>());
    symbol->m_nKind = 6;
    symbol->m_blockName = "POTEAU";
    symbol->m_rotation = 0.25;
    Select({symbol});
    EXPECT_EQ(GroupNames(),
              (std::vector<std::string>{"Symbole", "Coordonnées", "Échelles/rotation", "Symbole"}));
    EXPECT_EQ(Names(*grid.GetItems()[2]),
              (std::vector<std::string>{"Échelle X", "Échelle Y", "Échelle Z", "Rotation"}));
    // The text of the row is read back and compared through the application's own conversion, so
    // the check does not depend on the angle unit.
    EXPECT_DOUBLE_EQ(std::atof(grid.FindItemByData(2650)->GetValue().c_str()), app.RadianToAngle(0.25));
    const auto& rows = grid.GetItems()[3]->GetSubItems();
    // Both rows of the last group stand for the block: the first opens the picker, the second is a
    // drop-down list.
    ASSERT_EQ(rows.size(), 2u);
    // The picker's row takes no typing; the list offers the document's blocks.
    EXPECT_FALSE(rows[0]->IsAllowEdit());
    EXPECT_TRUE(rows[0]->HasButton());
    EXPECT_TRUE(rows[1]->IsDropDownList());
    EXPECT_EQ(rows[1]->GetOptions(), (std::vector<std::string>{"ARBRE", "POTEAU"}));

    auto attribute = std::make_unique<XAttrib>();
    attribute->m_tag = "ESSENCE";
    attribute->m_prompt = "Essence de l'arbre";
    attribute->m_text = "Chêne";
    // Taken before the symbol becomes the owner, so the edited text can be read at the end.
    XAttrib* essence = attribute.get();
    symbol->AddAttribute(std::move(attribute));
    // The attributes group exists only when the symbol has attributes, so the table is filled
    // again after adding one.
    grid.ShowSelection(view.get(), 0, false, true);
    ASSERT_EQ(GroupNames().back(), "Attributs");
    // The tag becomes the row's name, the prompt its description and the text its value.
    XPropertyGridItem* row = grid.GetItems().back()->GetSubItems()[0].get();
    EXPECT_EQ(row->GetName(), "ESSENCE");
    EXPECT_EQ(row->GetDescription(), "Essence de l'arbre");
    EXPECT_EQ(row->GetValue(), "Chêne");
    row->OnEndEdit("Hêtre");
    EXPECT_EQ(essence->m_text, "Hêtre");

    XRef* ref = Add(std::make_unique<XRef>());
    ref->m_blockName = "PLAN";
    Select({ref});
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Référence externe", "Coordonnées", "Échelles/rotation",
                                                      "Référence externe"}));
    // A reference has a single scale row, where a symbol has three.
    EXPECT_EQ(Names(*grid.GetItems()[2]), (std::vector<std::string>{"Échelle X", "Rotation"}));
    EXPECT_EQ(grid.FindItemByData(1167)->GetValue(), "PLAN");
}

TEST_F(PropertiesGridTest, ImageCornersAndFileThroughItsDialog) {
    // Installs itself on construction and restores the former dialogs on destruction, so the image
    // code meets it for the length of this test.
    struct Dialogs : XRasterDialogs {
        Dialogs() : previous(XRasterDialogs::Set(this)) {}
        ~Dialogs() override { XRasterDialogs::Set(previous); }
        // Counts the question, then returns the file; an empty name stands for Cancel.
        std::string ChooseImageFile(void*) override { return ++asked, file; }
        bool AskGroundPoint(XEntityDocument*, double[3]) override { return false; }
        void EditCalibration(XRaster&) override {}
        void ShowInformation(const std::string&) override {}
        XRasterDialogs* previous;
        std::string file;
        int asked = 0;
    } dialogs;
    XRaster* raster = Add(std::make_unique<XRaster>(XEntityExtents{10, 20, 110, 70, 0, 0}, "plan.bmp"));
    Select({raster});
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Image", "Coordonnées", "Image"}));
    const std::vector<std::string> corners{"10.000", "20.000", "110.000", "70.000"};
    const auto& rows = grid.GetItems()[1]->GetSubItems();
    ASSERT_EQ(rows.size(), 4u);
    // The corners come from the extents: the lower left is (10, 20) and the upper right (110, 70).
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]->GetValue(), corners[i]) << i;
        EXPECT_FALSE(rows[i]->IsAllowEdit()) << i;
    }
    XPropertyGridItem* file = grid.FindItemByData(3510);
    EXPECT_EQ(file->GetValue(), "plan.bmp");
    EXPECT_FALSE(file->IsAllowEdit());
    EXPECT_TRUE(file->HasButton());

    // Cancelled: the image keeps its file; chosen: it is loaded from the new one.
    grid.OnPropertyButton(3510, file);
    EXPECT_EQ(raster->GetFileName(), "plan.bmp");
    dialogs.file = "absent.bmp";
    grid.OnPropertyButton(3510, file);
    // Both clicks asked, the cancelled one too.
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(raster->GetFileName(), "absent.bmp");
    // The row takes the name the image now has.
    EXPECT_EQ(file->GetValue(), "absent.bmp");
}

TEST_F(PropertiesGridTest, PolylineShowsTheToolVertexArcsCountingTwice) {
    // Vertex 1 is an arc (grips 1 and 2), vertex 2 at (10, 0), vertex 3 at (10, 5).
    auto made = std::make_unique<XPolyline>();
    auto arc = std::make_unique<XVertex>(0.0, 0.0, 0.0);
    // Any bulge other than 0 makes the edge an arc, and its vertex then counts as two grips.
    arc->m_bulge = 0.5;
    arc->m_arcCentre[0] = 5, arc->m_arcCentre[1] = -2;
    // The distance from the centre (5, -2) to the vertex (0, 0): sqrt(25 + 4) = 5.385.
    arc->m_radius = 5.385;
    XPolyline::AddVertex(*made, std::move(arc));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 0.0, 1.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 5.0, 2.0));
    XPolyline* polyline = Add(std::move(made));
    Tool* tool = Register(4);
    tool->m_pEntity = polyline;

    // Maps the tool's grip to the vertex shown. The arc owns grips 1 and 2, so grip 3 is vertex 2
    // and grip 4 is vertex 3. Grip 5 is past the end and leaves the general group and the
    // statistics.
    struct Case {
        int grip;
        std::vector<std::string> groups;
        const char* sommet;
        const char* x;
    };
    const std::vector<std::string> straight{"Polyligne", "Fermée", "Sommet", "Coordonnées", "Statistiques"};
    const Case cases[] = {
        {1, {"Polyligne", "Fermée", "Sommet", "Coordonnées", "Centre", "Statistiques"}, "1", "0.000"},
        {3, straight, "2", "10.000"},
        {4, straight, "3", "10.000"},
        {5, {"Polyligne", "Statistiques"}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        tool->m_nVertex = c.grip;
        // Emptied first, so that each case is filled from scratch although the entity is the same.
        grid.Clear();
        Select({polyline});
        EXPECT_EQ(GroupNames(), c.groups) << c.grip;
        // Needed for the last case: its null pointers must not reach the string comparisons below.
        if (!c.sommet) continue;
        EXPECT_EQ(grid.FindItemByData(1104)->GetValue(), c.sommet) << c.grip;
        EXPECT_EQ(grid.FindItemByData(1401)->GetValue(), c.x) << c.grip;
    }
    tool->m_nVertex = 1;
    grid.Clear();
    Select({polyline});
    XPropertyGridItem* radius = grid.FindItemByData(2518);
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->GetValue(), "5.385");
    EXPECT_TRUE(radius->IsAllowEdit());
    EXPECT_EQ(grid.FindItemByData(1407)->GetValue(), "3.00");

    // Ticking "Fermée" closes the polyline.
    auto* closed = dynamic_cast<CCheckBoxProp*>(grid.FindItemByData(7239));
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->IsChecked());
    closed->Toggle();
    EXPECT_TRUE(polyline->IsClosed());

    // Two vertices: no box. A contour shows its own data first.
    auto contour = std::make_unique<CContour>();
    contour->m_strName = "P12";
    contour->m_strPointsDescription = "1-2";
    XPolyline::AddVertex(*contour, std::make_unique<XVertex>(0.0, 0.0, 0.0));
    XPolyline::AddVertex(*contour, std::make_unique<XVertex>(4.0, 0.0, 0.0));
    CContour* parcel = Add(std::move(contour));
    // The same tool now holds the contour, which is edited as a polyline is.
    tool->m_pEntity = parcel;
    Select({parcel});
    // The title and the contour's own group have the same name, so the second is reached by its
    // position. With two vertices there is no "Fermée" group.
    EXPECT_EQ(GroupNames(),
              (std::vector<std::string>{"Contour", "Contour", "Sommet", "Coordonnées", "Statistiques"}));
    EXPECT_EQ(Names(*grid.GetItems()[1]),
              (std::vector<std::string>{"Nom", "Propriétaire", "Liste des sommets", "Couleur"}));
    EXPECT_EQ(grid.FindItemByData(2635)->GetValue(), "1-2");
}

// A contour with an arc at its first vertex: its owner row, and the vertex
// spin counting vertices while the tool counts grips.
TEST_F(PropertiesGridTest, ContourOwnerAndTheVertexSpin) {
    MessageGuard messages;
    auto made = std::make_unique<CContour>();
    made->m_strName = "P12";
    made->m_strOwner = "DUPONT";
    auto arc = std::make_unique<XVertex>(0.0, 0.0, 0.0);
    // A bulge of 1 is a half circle. It gives the first vertex two grips, so three vertices make
    // four grips.
    arc->m_bulge = 1;
    XPolyline::AddVertex(*made, std::move(arc));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 0.0, 0.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, -5.0, 0.0));
    made->UpdateExtents();
    CContour* contour = Add(std::move(made));
    Tool* tool = Register(4);
    tool->m_pEntity = contour;
    tool->m_nVertex = 1;
    Select({contour});
    EXPECT_EQ(Names(*grid.GetItems()[1]),
              (std::vector<std::string>{"Nom", "Propriétaire", "Liste des sommets", "Couleur"}));
    EXPECT_EQ(grid.FindItemByData(4010)->GetValue(), "DUPONT");
    Type(4010, "MARTIN");
    EXPECT_EQ(contour->m_strOwner, "MARTIN");
    EXPECT_EQ(contour->m_strName, "P12");

    // The row is looked up at each use, since moving to another vertex fills the table again and
    // replaces the old rows.
    auto spin = [&] { return dynamic_cast<CSpinProp*>(grid.FindItemByData(1104)); };
    ASSERT_NE(spin(), nullptr);
    EXPECT_EQ(spin()->GetMinimum(), 1);
    // The upper limit counts vertices: 3, although the tool can go to grip 4.
    EXPECT_EQ(spin()->GetMaximum(), 3);
    // Vertex 2 is grip 3: the arc vertex counts two grips.
    spin()->Step(1);
    EXPECT_EQ(tool->m_nVertex, 3);
    EXPECT_EQ(grid.GetVertexIndex(), 2);
    EXPECT_EQ(grid.FindItemByData(1401)->GetValue(), "10.000");
    spin()->Step(1);
    EXPECT_EQ(tool->m_nVertex, 4);
    // A step past the last vertex stays there quietly. Unlike a refused text it gives no message,
    // as the check for empty messages below confirms.
    spin()->Step(1);
    EXPECT_EQ(tool->m_nVertex, 4);
    EXPECT_EQ(spin()->GetValue(), "3");
    EXPECT_EQ(grid.FindItemByData(1402)->GetValue(), "-5.000");
    EXPECT_TRUE(messages.texts.empty());

    // Refused text keeps the current vertex and says which numbers are taken.
    for (const char* typed : {"0", "4", "-1", "2x", "", "deux", "99999999999"}) {
        messages.texts.clear();
        Type(1104, typed);
        EXPECT_EQ(tool->m_nVertex, 4) << typed;
        EXPECT_EQ(grid.GetVertexIndex(), 3) << typed;
        EXPECT_EQ(spin()->GetValue(), "3") << typed;
        ASSERT_EQ(messages.texts.size(), 1u) << typed;
        EXPECT_EQ(messages.texts[0], "La valeur doit être un nombre entier compris entre 1 et 3");
    }
    // Blanks around the number are accepted.
    Type(1104, " 1 ");
    EXPECT_EQ(tool->m_nVertex, 1);
    EXPECT_EQ(grid.GetVertexIndex(), 1);
    // Back on the arc vertex, the radius row is there again.
    ASSERT_NE(grid.FindItemByData(2518), nullptr);

    // Without a drawing tool the table still follows the number typed, so
    // that the coordinate rows edit the vertex the row names.
    CDrawTool::ClearRegistry();
    Type(1104, "3");
    EXPECT_EQ(grid.GetVertexIndex(), 3);
    Type(1401, "12");
    // Vertex 3 in the table is index 2 in the polyline. Index 1 is checked too, as it would be the
    // one changed if the table had kept an older vertex.
    EXPECT_DOUBLE_EQ(contour->VertexAt(2)->m_x, 12);
    EXPECT_DOUBLE_EQ(contour->VertexAt(1)->m_x, 10);
}

// A half circle from (0, 0) to (10, 0), then a straight edge to (10, -5):
// moving the arc's end keeps the arc, moving the last vertex only its edge.
TEST_F(PropertiesGridTest, MovedVertexKeepsTheArcItEnds) {
    auto made = std::make_unique<XPolyline>();
    auto arc = std::make_unique<XVertex>(0.0, 0.0, 0.0);
    // A half circle over a chord of 10 has radius 5 and length 5*pi = 15.708.
    arc->m_bulge = 1;
    XPolyline::AddVertex(*made, std::move(arc));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 0.0, 0.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, -5.0, 0.0));
    made->UpdateExtents();
    XPolyline* polyline = Add(std::move(made));
    Tool* tool = Register(4);
    tool->m_pEntity = polyline;
    // Cleared before selecting, because a selection of the same polyline would otherwise keep the
    // rows and their old values.
    auto show = [&](int grip) {
        tool->m_nVertex = grip;
        grid.Clear();
        Select({polyline});
    };
    auto value = [&](int id) {
        XPropertyGridItem* row = grid.FindItemByData(id);
        // A missing row gives a readable word instead of a null access, so absence can be compared
        // like a value.
        return row ? row->GetValue() : std::string("(none)");
    };
    show(1);
    EXPECT_EQ(value(2518), "5.000");
    EXPECT_EQ(value(2796), "15.708");
    // This row is the length of the straight part, seen from vertex 1: the edge from (10, 0) to
    // (10, -5).
    EXPECT_EQ(value(1471), "5.000");

    // Grip 3 is vertex 2, the point where the arc ends and the straight edge begins.
    show(3);
    Type(1401, "11");
    const XVertex& start = *polyline->VertexAt(0);
    EXPECT_EQ(start.m_bulge, 1);
    // The chord has grown from 10 to 11 and the bulge is still 1, so the radius is 11 / 2.
    EXPECT_NEAR(start.m_radius, 5.5, 1e-9);
    // The rows shown keep their values until the next filling.
    EXPECT_EQ(value(2796), "15.708");
    show(1);
    EXPECT_EQ(value(2841), "5.500");
    EXPECT_EQ(value(2649), "0.000");
    EXPECT_EQ(value(2518), "5.500");
    // The half circle is now 5.5*pi = 17.279 long, and the straight edge from (11, 0) to (10, -5)
    // is sqrt(1 + 25) = 5.099.
    EXPECT_EQ(value(2796), "17.279");
    EXPECT_EQ(value(1471), "5.099");

    // The straight vertex: the arc stays where it is.
    show(4);
    Type(1402, "-8");
    EXPECT_DOUBLE_EQ(polyline->VertexAt(2)->m_y, -8);
    EXPECT_NEAR(start.m_radius, 5.5, 1e-9);
    EXPECT_NEAR(start.m_arcCentre[0], 5.5, 1e-9);
    show(1);
    EXPECT_EQ(value(2796), "17.279");
    // The edge from (11, 0) to (10, -8): sqrt(1 + 64) = 8.062.
    EXPECT_EQ(value(1471), "8.062");
}

TEST_F(PropertiesGridTest, TheRadiusAndTheSlopeTypedForAnEdgeReshapeItOrSayWhyNot) {
    // A half circle of radius 5 from (0, 0) to (10, 0), then two straight edges.
    auto made = std::make_unique<XPolyline>();
    auto arc = std::make_unique<XVertex>(0.0, 0.0, 0.0);
    arc->m_bulge = 1;
    XPolyline::AddVertex(*made, std::move(arc));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, 0.0, 0.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(10.0, -5.0, 0.0));
    XPolyline::AddVertex(*made, std::make_unique<XVertex>(20.0, -5.0, 1.0));
    made->UpdateExtents();
    XPolyline* polyline = Add(std::move(made));
    Tool* tool = Register(4);
    tool->m_pEntity = polyline;
    auto show = [&](int grip) {
        tool->m_nVertex = grip;
        grid.Clear();
        Select({polyline});
    };
    auto value = [&](int id) {
        XPropertyGridItem* row = grid.FindItemByData(id);
        return row ? row->GetValue() : std::string("(none)");
    };
    constexpr int kSlope = 2519;
    // A reference to the vertex in the polyline, so it shows the effect of the edits without being
    // fetched again.
    const XVertex& start = *polyline->VertexAt(0);
    MessageGuard messages;

    show(1);
    // The chord is 10, so the smallest radius that can span it is 5, and 8 fits.
    Type(2518, "8");
    EXPECT_NEAR(start.m_radius, 8, 1e-9);
    EXPECT_GT(start.m_bulge, 0) << "the arc keeps its side";
    EXPECT_EQ(value(2518), "8.000");
    // Refused: too short for the chord, or no number. The arc stays, the row shows it.
    for (auto [typed, text] : {std::pair{"4", 59897}, {"huit", 59898}}) {
        messages.texts.clear();
        Type(2518, typed);
        ASSERT_EQ(messages.texts.size(), 1u) << typed;
        // The expected message is built from the same text table, with the typed value filled in,
        // so the wording may change without breaking this.
        EXPECT_EQ(messages.texts[0], FillText(GetString(text), {typed}));
        EXPECT_NEAR(start.m_radius, 8, 1e-9) << typed;
        EXPECT_EQ(value(2518), "8.000") << typed;
    }
    // A radius of 0 is not refused: it means a straight edge. The bulge is cleared, and the radius
    // row goes with it.
    Type(2518, "0");
    EXPECT_EQ(start.m_bulge, 0);
    EXPECT_EQ(value(2518), "(none)") << "a straight edge has no centre";

    // Vertex 2 to vertex 3 runs 5 m in plan: 10 % lifts vertex 3 by 0.5 m,
    // and vertex 4 follows.
    show(2);
    EXPECT_EQ(value(kSlope), "0.000");
    Type(kSlope, "10");
    EXPECT_NEAR(polyline->VertexAt(2)->m_z, 0.5, 1e-9);
    // Vertex 4 was at 1.0 and is lifted by the same 0.5, so the edge after the changed one keeps
    // its own height difference.
    EXPECT_NEAR(polyline->VertexAt(3)->m_z, 1.5, 1e-9);
    EXPECT_EQ(value(kSlope), "10.000");
    // The last vertex has no edge after it.
    show(4);
    EXPECT_EQ(value(kSlope), "(none)");
}

// The external reference shows its name and scale; a scale of 0 typed in
// becomes 1 as the reference is fitted again.
TEST_F(PropertiesGridTest, ExternalReferenceShowsItsNameAndScale) {
    XRef* ref = Add(std::make_unique<XRef>());
    ref->m_blockName = "PLAN-CADASTRE";
    ref->m_fileName = "plan-cadastre.dxf";
    // Both scales start at 2.5, so the 1.0 expected at the end cannot be left over from a default.
    ref->m_scaleX = ref->m_scaleY = 2.5;
    Select({ref});
    EXPECT_EQ(grid.GetItems()[0]->GetName(), "Référence externe");
    EXPECT_EQ(grid.FindItemByData(1167)->GetValue(), "PLAN-CADASTRE");
    // The name is shown but takes no typing; the scale below does.
    EXPECT_FALSE(grid.FindItemByData(1167)->IsAllowEdit());
    EXPECT_EQ(grid.FindItemByData(2523)->GetValue(), "2.500");
    Type(2523, "0");
    EXPECT_DOUBLE_EQ(ref->m_scaleX, 1.0);
    EXPECT_DOUBLE_EQ(ref->m_scaleY, 1.0);
}

TEST_F(PropertiesGridTest, SketchConstraintKindAndVertexKnowledge) {
    XContrainte* constraint = Add(std::make_unique<XContrainte>());
    constraint->m_nType = 3;
    Select({constraint});
    // The kind is chosen by its text, so the name is fetched from the constraint instead of being
    // written here.
    XPropertyGridItem kind("Type", constraint->GetTypeName(1), "", 2678);
    grid.ApplyPropertyChange(2678, &kind);
    EXPECT_EQ(constraint->m_nType, 1u);
    XPropertyGridItem other("Type", "autre", "", 2678);
    grid.ApplyPropertyChange(2678, &other);
    // A text that matches no kind does not leave the old one: the type falls to 0.
    EXPECT_EQ(constraint->m_nType, 0u);

    XSommetReseau* vertex = Add(std::make_unique<XSommetReseau>());
    Select({vertex});
    XPropertyGridItem known("Connu", "Oui", "", 2679);
    grid.ApplyPropertyChange(2679, &known);
    EXPECT_EQ(vertex->m_bFixed, 1);
    // The same item is used again with another value, since the edit reads the value at the time
    // of the call.
    known.SetValue("Non");
    grid.ApplyPropertyChange(2679, &known);
    EXPECT_EQ(vertex->m_bFixed, 0);
}

TEST_F(PropertiesGridTest, SketchConstraintMovesToTheNetworkNamed) {
    CReseau& first = *doc.m_pCurReseau;
    double a[2] = {0, 0}, b[2] = {4, 0};
    // The network owns its vertices; these are two of them, made at the wall's ends and kept here
    // to follow them through the move.
    std::vector<XSommetReseau*> ends{first.GetOrCreateSommet(a), first.GetOrCreateSommet(b)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, &first);
    // The wall is handed to the network here and is not put in the document by AddEntity as other
    // entities are.
    first.AddContrainte(wall);
    CReseau* second = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Deux"));
    second->m_pDoc = &doc;
    int asked = 0;
    // Stands for the question which network to take. The counter shows that a name in the row
    // settles it without asking.
    doc.m_chooseReseau = [&](CReseau*) {
        ++asked;
        return second;
    };
    Select({wall});
    ASSERT_EQ(grid.GetEntity(), wall);

    // A name no network bears moves nothing and asks nothing.
    XPropertyGridItem network("Ensemble", "Trois", "", 3714);
    grid.ApplyPropertyChange(3714, &network);
    EXPECT_EQ(wall->m_pReseau, &first);
    EXPECT_EQ(asked, 0);

    // The network named takes the wall with its vertices; the wall stays shown.
    network.SetValue("Deux");
    grid.ApplyPropertyChange(3714, &network);
    EXPECT_EQ(wall->m_pReseau, second);
    // The two ends move with the wall, so that wall and vertices stay in one network.
    EXPECT_EQ(second->m_lstSommets.size(), 2u);
    EXPECT_EQ(ends[0]->m_pReseau, second);
    EXPECT_TRUE(first.m_lstContraintes.empty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(grid.GetEntity(), wall);
    // The callback refers to locals of this test, while the document outlives them.
    doc.m_chooseReseau = nullptr;
}

TEST_F(PropertiesGridTest, SketchTablesOfConstraintAndVertex) {
    CReseau& first = *doc.m_pCurReseau;
    double a[2] = {0, 0}, b[2] = {4, 0};
    std::vector<XSommetReseau*> ends{first.GetOrCreateSommet(a), first.GetOrCreateSommet(b)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, &first);
    first.AddContrainte(wall);
    wall->m_dValeur = 4.25;
    // Returns an empty list after a missing row, with the failure recorded. An ASSERT cannot be
    // used, as the lambda returns a value.
    auto options = [&](int id) {
        XPropertyGridItem* row = grid.FindItemByData(id);
        EXPECT_NE(row, nullptr) << id;
        return row ? row->GetOptions() : std::vector<std::string>{};
    };

    // A distance may become a link and back; a single network offers no other.
    Select({wall});
    ASSERT_EQ(GroupNames().back(), "Contrainte");
    EXPECT_EQ(Names(*grid.GetItems().back()),
              (std::vector<std::string>{"Type", "Ensemble", "Valeur", "Poids"}));
    EXPECT_EQ(grid.FindItemByData(2678)->GetValue(), wall->GetTypeName());
    EXPECT_TRUE(grid.FindItemByData(2678)->IsDropDownList());
    // The texts come from the constraint: kind 1 is listed first, then kind 0.
    EXPECT_EQ(options(2678), (std::vector<std::string>{wall->GetTypeName(1), wall->GetTypeName(0)}));
    EXPECT_EQ(grid.FindItemByData(3714)->GetValue(), first.m_strName);
    // With one network there is nothing to choose, so the row has no options and takes no typing.
    EXPECT_TRUE(options(3714).empty());
    EXPECT_FALSE(grid.FindItemByData(3714)->IsAllowEdit());
    EXPECT_EQ(grid.FindItemByData(1106)->GetValue(), "4.250");

    // A second network is offered with the first; other kinds cannot change,
    // and an intermediate point has no weight.
    CReseau* second = doc.m_arrReseaux.Add(std::make_unique<CReseau>("Deux"));
    second->m_pDoc = &doc;
    // The kind is set directly on the entity, which the grid cannot notice; hence the forced
    // filling on the next line.
    wall->m_nType = XContrainte::kDistancePerpendiculaire;
    grid.ShowSelection(view.get(), 0, false, true);
    EXPECT_EQ(options(3714), (std::vector<std::string>{first.m_strName, "Deux"}));
    EXPECT_TRUE(options(2678).empty());
    EXPECT_FALSE(grid.FindItemByData(2678)->IsAllowEdit());
    EXPECT_NE(grid.FindItemByData(3532), nullptr);
    wall->m_nType = XContrainte::kPointIntermediaire;
    grid.ShowSelection(view.get(), 0, false, true);
    // The weight row is gone for this kind, while the value row stays.
    EXPECT_EQ(grid.FindItemByData(3532), nullptr);
    EXPECT_NE(grid.FindItemByData(1106), nullptr);
    wall->m_nType = XContrainte::kDistance;

    // A vertex shows whether it is known, as a choice of the two answers.
    ends[0]->m_bFixed = 1;
    Select({ends[0]});
    ASSERT_EQ(GroupNames().back(), "Sommet");
    XPropertyGridItem* known = grid.FindItemByData(2679);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->GetName(), "Connu");
    EXPECT_EQ(known->GetValue(), "Oui");
    EXPECT_TRUE(known->IsDropDownList());
    // Any nonzero flag would do for "Oui"; the two answers are the whole list.
    EXPECT_EQ(known->GetOptions(), (std::vector<std::string>{"Oui", "Non"}));
    ends[1]->m_bFixed = 0;
    Select({ends[1]});
    EXPECT_EQ(grid.FindItemByData(2679)->GetValue(), "Non");
}

TEST_F(PropertiesGridTest, StationTableKnowledgeAndRename) {
    auto made = std::make_unique<CStationVavo>();
    CStationVavo* station = made.get();
    doc.AddEntity(std::move(made));
    station->m_strNumSt = "S1";
    station->m_dHt = 1.5;
    station->m_dV0 = 123.456789;
    station->m_dXst = 1000;
    auto observed = std::make_unique<CVisee>();
    // Bound to the object itself, so it stays valid when the pointer that owns it is moved into
    // the document.
    CVisee& sight = *observed;
    sight.m_strStation = "S1";
    doc.AddEntity(std::move(observed));

    struct Case {
        std::uint16_t flags;
        bool xy, z;
    };
    // Bit 0 says that X and Y are known, bit 1 that Z is. Only what is known may be typed: 2 opens
    // Z alone, 1 opens X and Y, and 3 opens the three rows.
    for (const Case& c :
         {Case{0, false, false}, Case{2, false, true}, Case{1, true, false}, Case{3, true, true}}) {
        station->m_nFlags = c.flags;
        grid.ShowTableSelection(&tableView, station);
        ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Station", "Station", "Coordonnées"})) << c.flags;
        EXPECT_EQ(grid.FindItemByData(1401)->IsAllowEdit(), c.xy) << c.flags;
        EXPECT_EQ(grid.FindItemByData(1402)->IsAllowEdit(), c.xy) << c.flags;
        EXPECT_EQ(grid.FindItemByData(1403)->IsAllowEdit(), c.z) << c.flags;
    }
    EXPECT_EQ(Names(*grid.GetItems()[1]), (std::vector<std::string>{"Nom", "Ht", "V0", "Code"}));
    EXPECT_EQ(grid.FindItemByData(2637)->GetValue(), "1.500");
    // This angle is shown with five decimals, 123.456789 as 123.45679, while the height has three.
    EXPECT_EQ(grid.FindItemByData(1017)->GetValue(), "123.45679");
    EXPECT_EQ(grid.FindItemByData(1401)->GetValue(), "1000.000");

    // A new name is the station's only: its sights keep the old one.
    Type(1101, "S2");
    EXPECT_EQ(station->m_strNumSt, "S2");
    EXPECT_EQ(sight.m_strStation, "S1");
    Type(2637, "1.62");
    EXPECT_DOUBLE_EQ(station->m_dHt, 1.62);
    // The value still has its six decimals: editing one row does not write the rounded text of
    // another back.
    EXPECT_DOUBLE_EQ(station->m_dV0, 123.456789);
}

// ---- GIS object ----

class ShapeTest : public PropertiesGridTest {
protected:
    // One field for each form of domain: none, a formula after "=", a list in brackets, "?" and
    // "#". The position in the table matters, as the tests reach the fields by index.
    ShapeTest() {
        table.m_strName = "RESEAU";
        field("NOM", kShapeString, 0, 10, "");
        field("NB", kShapeInteger, 0, 4, "");
        field("SURF", kShapeReal, 0, 0, "=SURFACE");
        field("ETAT", kShapeInteger, 0, 2, "[1!bon|2!moyen|3!mauvais]");
        field("POSE", kShapeDate, 0, 8, "");
        field("AUTEUR", kShapeString, 0, 0, "?Auteur");
        field("NUM", kShapeInteger, 0, 0, "#");
        shape = Add(std::make_unique<XShape>(XEntityExtents{0, 0, 1, 1, 0, 0}));
        // Stands for the list dialog. It keeps the items it was offered, checks that no text is
        // preset, and returns false, as Cancel does, when no answer is set.
        previous = SetShapeListChooser([this](const std::vector<std::string>& items, std::string& text) {
            offered.push_back(items);
            EXPECT_TRUE(text.empty());
            if (!answer) return false;
            text = *answer;
            return true;
        });
    }
    ~ShapeTest() override { SetShapeListChooser(previous); }
    void field(const char* name, int type, int subType, int width, const char* domain) {
        auto desc = std::make_unique<CShapeAttributeDesc>(name, type, subType);
        desc->m_nWidth = width;
        // The domain text is stored in the default member; that is where the grid reads the list
        // and the formula from.
        desc->m_strDefault = domain;
        table.m_arrAttributes.push_back(std::move(desc));
    }
    CShapeField& Field(std::size_t i) { return shape->GetRecord()->m_arrFields[i]; }
    // Row ids follow the field order from kShapeFirstFieldId, so field 3 has that id plus 3.
    XPropertyGridItem* Row(std::size_t i) const {
        return grid.FindItemByData(CPropertiesGrid::kShapeFirstFieldId + static_cast<int>(i));
    }

    CShapeRecordDesc table;
    XShape* shape = nullptr;
    ShapeListChooser previous;
    std::vector<std::vector<std::string>> offered;
    std::optional<std::string> answer;
};

TEST_F(ShapeTest, RowsByDomain) {
    // Without a record only the general group shows.
    Select({shape});
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Shape"}));

    // The record takes its fields from the table description, one for each attribute.
    shape->CreateRecord(table);
    Field(0).m_strText = "Rue";
    grid.ShowSelection(view.get(), 0, false, true);
    ASSERT_EQ(GroupNames(), (std::vector<std::string>{"Shape", "Données"}));
    EXPECT_EQ(Names(*grid.GetItems().back()),
              (std::vector<std::string>{"TABLE", "NOM", "NB", "SURF", "ETAT", "POSE", "AUTEUR", "NUM"}));
    // The table name has an id of its own, outside the numbering of the fields.
    XPropertyGridItem* name = grid.FindItemByData(CPropertiesGrid::kShapeTableId);
    EXPECT_EQ(name->GetValue(), "RESEAU");
    EXPECT_FALSE(name->IsAllowEdit());
    EXPECT_EQ(Row(0)->GetValue(), "Rue");

    struct Case {
        std::size_t field;
        bool editable;
        bool button;
        int width;
    };
    // A field takes as many characters as its width; width 0 has no limit,
    // nor a date, written longer than it is stored.
    const Case cases[] = {{0, true, false, 10}, {1, true, false, 4},  {2, false, false, -1},
                          {3, false, true, 2},  {4, true, false, -1}, {5, false, false, -1},
                          {6, false, false, -1}};
    for (const Case& c : cases) {
        // The cast is needed to reach the entry field, where the width limit is set.
        auto* row = dynamic_cast<XMFCPropertyGridProperty*>(Row(c.field));
        ASSERT_NE(row, nullptr) << c.field;
        EXPECT_EQ(row->IsAllowEdit(), c.editable) << c.field;
        EXPECT_EQ(row->HasButton(), c.button) << c.field;
        EXPECT_EQ(row->GetField()->m_nWidth, c.width) << c.field;
    }
}

TEST_F(ShapeTest, TypedTextAndListChoiceReachTheTypedValue) {
    shape->CreateRecord(table);
    Select({shape});

    // Typed in place: the text and the value the formulas read both change.
    Type(CPropertiesGrid::kShapeFirstFieldId + 1, "12");
    EXPECT_EQ(Field(1).m_strText, "12");
    EXPECT_EQ(Field(1).m_nValue, 12);
    // Copied into a string, because the next setlocale call may overwrite the text this pointer
    // leads to.
    const std::string previousLocale = std::setlocale(LC_ALL, nullptr);
    // In this locale a date is commonly written month first, which would make the text the 4th of
    // March. Where the locale is not installed the call changes nothing and the check still holds.
    std::setlocale(LC_ALL, "en_US.UTF-8");
    Type(CPropertiesGrid::kShapeFirstFieldId + 4, "03/04/2024");
    std::setlocale(LC_ALL, previousLocale.c_str());
    // Day first whatever the locale: the 3rd of April.
    EXPECT_EQ(Field(4).m_nDateStatus, 0);
    CShapeField check(Field(4).m_pDesc);
    // Builds the expected value from the stored form, year, month and day without separators, so
    // no day number has to be written here.
    CShapeRecord::SetValueFromText(check, "20240403");
    EXPECT_DOUBLE_EQ(Field(4).m_dValue, check.m_dValue);

    // The list offers its three items; the choice is read as the field's type.
    const int etat = CPropertiesGrid::kShapeFirstFieldId + 3;
    answer = "2";
    grid.OnPropertyButton(etat, Row(3));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"1!bon", "2!moyen", "3!mauvais"}));
    EXPECT_EQ(Field(3).m_strText, "2");
    // The typed value changes along with the text, so a formula reading the field sees the choice.
    EXPECT_EQ(Field(3).m_nValue, 2);
    EXPECT_EQ(Row(3)->GetValue(), "2");

    // Cancelled: nothing changes.
    answer.reset();
    grid.OnPropertyButton(etat, Row(3));
    EXPECT_EQ(Field(3).m_strText, "2");
    EXPECT_EQ(Row(3)->GetValue(), "2");

    // A field without a list domain, or an id past the record, offers nothing.
    grid.OnPropertyButton(CPropertiesGrid::kShapeFirstFieldId, Row(0));
    // The record has seven fields, numbered 0 to 6, so 7 is one past the end. The id is checked
    // before the row, which is null here.
    grid.OnPropertyButton(CPropertiesGrid::kShapeFirstFieldId + 7, nullptr);
    // Two lists in all: the chosen one and the cancelled one. The last two calls did not reach the
    // chooser.
    EXPECT_EQ(offered.size(), 2u);
    // The busy state is left again on each way out, the cancelled and the refused ones included;
    // otherwise later selections would be ignored.
    EXPECT_FALSE(grid.IsBusy());
}

// ---- Long profile ----

// A profile whose dialogs and drawing tell when they run.
struct Profile : XProfil {
    // Notes the call and reports success, so the code after an accepted dialog runs as well.
    bool EditSettings() override { return calls.push_back("719"), true; }
    bool EditLignes() override { return calls.push_back("727"), true; }
    bool EditGeneratrices() override { return calls.push_back("725"), true; }
    // Replaces the drawing, so a redraw can be counted without building any entities.
    void GenerateDessin() override { calls.push_back("dessin"); }
    std::vector<std::string> calls;
};

// Records where the view is centred.
struct CentringView : CCadView {
    using CCadView::CCadView;
    // Records the point instead of moving the view. The factor must be 1, so the view is centred
    // without zooming.
    void ZoomAtWorldPoint(const double world[3], double factor) override {
        centres.push_back({world[0], world[1]});
        EXPECT_EQ(factor, 1.0);
    }
    std::vector<std::array<double, 2>> centres;
};

class ProfileTest : public PropertiesGridTest {
protected:
    ProfileTest() {
        // Ground line: 0 at 100 m, 20 at 101 m, a vertical step at 20 up to
        // 105 m, 30 at 105 m; a second line of one cell under it.
        auto groundLine = std::make_unique<XPolyline>();
        auto otherLine = std::make_unique<XPolyline>();
        const double points[4][3] = {{0, 0, 100}, {20, 0, 101}, {20, 0, 105}, {30, 0, 105}};
        for (const auto& p : points)
            XPolyline::AddVertex(*groundLine, std::make_unique<XVertex>(p[0], p[1], p[2]));
        XPolyline::AddVertex(*otherLine, std::make_unique<XVertex>(0.0, 0.0, 0.0));
        XPolyline::AddVertex(*otherLine, std::make_unique<XVertex>(5.0, 0.0, 0.0));
        auto made = std::make_unique<Profile>();
        made->m_dX = 1000;
        made->m_dY = 500;
        made->m_nEchelleX = 500;
        // Taken before the lines are handed to the profile, which owns them afterwards.
        ground = groundLine.get();
        other = otherLine.get();
        CGeneratriceProfil& g1 = made->AddGeneratrice(std::move(groundLine), "TN");
        CGeneratriceProfil& g2 = made->AddGeneratrice(std::move(otherLine), "P");
        CLigneProfil& line = made->AddLigne(&g1);
        line.m_nHauteur = 10;
        // Four vertices make three cells, each from one vertex to the next, so neighbouring cells
        // share a vertex.
        for (std::size_t i = 0; i + 1 < 4; ++i)
            line.AddCell(Vertex(*ground, i), Vertex(*ground, i + 1));
        CLigneProfil& second = made->AddLigne(&g2);
        second.m_nHauteur = 20;
        second.AddCell(Vertex(*other, 0), Vertex(*other, 1));
        profile = Add(std::move(made));
        // Replaces the plain view of the base fixture with one that records its centres.
        view = std::make_unique<CentringView>(&doc);
        centring = static_cast<CentringView*>(view.get());
        // For a profile the tool's vertex number is a row of the profile's table.
        tool = Register(XProfil::kKind);
    }
    static XVertex* Vertex(const XPolyline& polyline, std::size_t index) {
        // The vertices are in a list without direct access, so the iterator is walked forward. The
        // index must be below the count.
        auto it = polyline.GetVertexList().begin();
        std::advance(it, index);
        return it->get();
    }
    void Show(int row) {
        tool->m_nVertex = row;
        Select({profile});
        // Emptied after the selection, so that the calls seen later come from the edit alone.
        profile->calls.clear();
    }
    void Change(int dataId, const std::string& value = std::string()) {
        // A free-standing item, so an id can be sent even when the table shows no row for it.
        XPropertyGridItem item("", value, "", dataId);
        grid.ApplyPropertyChange(dataId, &item);
    }
    XPolyline* ground = nullptr;
    XPolyline* other = nullptr;
    Profile* profile = nullptr;
    CentringView* centring = nullptr;
    Tool* tool = nullptr;
};

TEST_F(ProfileTest, TableRowsAndLinePositions) {
    // Line 1 is row 1, its cells rows 2 to 4; line 2 is row 5, its cell row 6.
    const std::map<int, CCellProfil*> rows = {{-2, nullptr},
                                              {0, nullptr},
                                              {1, nullptr},
                                              {2, profile->m_lignes[0]->m_cells[0].get()},
                                              {4, profile->m_lignes[0]->m_cells[2].get()},
                                              {5, nullptr},
                                              {6, profile->m_lignes[1]->m_cells[0].get()},
                                              {7, nullptr}};
    for (const auto& [row, cell] : rows)
        EXPECT_EQ(profile->GetLigneAtIndex(row), cell) << row;

    double point[3];
    ASSERT_TRUE(profile->GetLignePosition(profile->m_lignes[1].get(), point));
    EXPECT_DOUBLE_EQ(point[0], 1000);
    // A line lies below those before it. The first has height 10, and one unit of height is worth
    // 0.5 at the scale of 500, so the second is at 500 - 5 = 495.
    EXPECT_DOUBLE_EQ(point[1], 500 - 10 * 0.5);
    // A line that belongs to no profile has no place in this one.
    CLigneProfil stranger;
    EXPECT_FALSE(profile->GetLignePosition(&stranger, point));
}

TEST_F(ProfileTest, ButtonsRunTheDialogsAndCentreTheView) {
    Show(3); // the cell from 20 m to the step
    Change(3231);
    Change(3540);
    Change(3583);
    // Each button ran its dialog once, and none of them caused a redraw by this path.
    EXPECT_EQ(profile->calls, (std::vector<std::string>{"719", "727", "725"}));

    profile->calls.clear();
    Change(3287);
    Change(3286);
    ASSERT_EQ(centring->centres.size(), 2u);
    // The first button centres on the ground itself, at the first point of the cell.
    EXPECT_EQ(centring->centres[0], (std::array<double, 2>{20, 0}));
    // In the profile: the line's left end moved along the axis to the cell's start.
    EXPECT_EQ(centring->centres[1], (std::array<double, 2>{1000 + 20, 500}));
    EXPECT_TRUE(profile->calls.empty());

    // Without a cell the two centre nothing; other ids only redraw.
    for (int row : {1, -2}) {
        Show(row);
        Change(3287);
        Change(3286);
        Change(2787, "50");
        EXPECT_EQ(centring->centres.size(), 2u) << row;
        EXPECT_EQ(profile->calls, (std::vector<std::string>{"dessin", "dessin", "dessin"})) << row;
    }
    // The height typed without a cell has reached no vertex of the ground line.
    for (const auto& v : ground->GetVertexList())
        EXPECT_NE(v->m_z, 50);
}

TEST_F(ProfileTest, FirstHeightAsksForADropWhereTheGroundGoesOn) {
    std::vector<std::string> texts;
    int answer = kIdNo;
    // The answer is read when the question comes, so changing the variable later changes the
    // reply.
    auto previous = SetXMessageHandler([&](unsigned style, const std::string& text) {
        texts.push_back(text);
        EXPECT_EQ(style, kMbYesNo | kMbIconQuestion);
        return answer;
    });
    XVertex* start = Vertex(*ground, 0);

    // No: the first point only takes the new height.
    Show(2);
    Change(2787, "99.5");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Voulez-vous créer une chutte sur le premier point de la cellule?");
    // After No the ground line still has its four vertices.
    EXPECT_EQ(ground->GetVertexCount(), 4);
    EXPECT_DOUBLE_EQ(start->m_z, 99.5);
    EXPECT_EQ(profile->calls, (std::vector<std::string>{"dessin"}));

    // Yes: the point keeps its height and a copy above it starts the cell.
    answer = kIdYes;
    // No new selection is made: the edit works on the cell that the tool's row still names.
    Change(2787, "98");
    CCellProfil& cell = *profile->m_lignes[0]->m_cells[0];
    ASSERT_EQ(ground->GetVertexList().size(), 5u);
    EXPECT_DOUBLE_EQ(start->m_z, 99.5);
    // The cell now begins at the inserted vertex, index 1, while index 0 remains the end of what
    // lies before it.
    ASSERT_EQ(cell.m_pPremier, Vertex(*ground, 1));
    EXPECT_DOUBLE_EQ(cell.m_pPremier->m_x, 0);
    EXPECT_DOUBLE_EQ(cell.m_pPremier->m_z, 98);

    // A first point with the next vertex straight above it asks nothing.
    Show(3); // the step's cell starts at 20 m, 101 m with 105 m right above
    Change(2787, "102");
    // Still the two questions from above: the height was taken without asking.
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(ground->GetVertexList().size(), 5u);
    EXPECT_DOUBLE_EQ(profile->m_lignes[0]->m_cells[1]->m_pPremier->m_z, 102);
    SetXMessageHandler(previous);
}

TEST_F(ProfileTest, SlopeFromTheFirstPointToTheEnd) {
    Show(2);
    // The slope is set as though it had been measured. The cell is 20 m long, so its end becomes
    // 100 + 20 * 0.05 = 101, the height it had already.
    grid.m_measures.m_sums[XEntityMesures::kPente] = 0.05;
    Change(1504);
    EXPECT_DOUBLE_EQ(Vertex(*ground, 0)->m_z, 100);
    EXPECT_DOUBLE_EQ(Vertex(*ground, 1)->m_z, 101);
    grid.m_measures.m_sums[XEntityMesures::kPente] = -0.1;
    Change(1504);
    // 100 - 20 * 0.1 = 98. The first point is the fixed one, and the end is moved.
    EXPECT_DOUBLE_EQ(Vertex(*ground, 1)->m_z, 98);
    // The next vertex lies at the same plan position but is another point, so it keeps its height.
    EXPECT_DOUBLE_EQ(Vertex(*ground, 2)->m_z, 105);
    EXPECT_EQ(profile->calls, (std::vector<std::string>{"dessin", "dessin"}));
}

TEST_F(ProfileTest, TableOfACell) {
    auto value = [&](int id) {
        XPropertyGridItem* row = grid.FindItemByData(id);
        return row ? row->GetValue() : std::string("(none)");
    };
    // Without a cell: the three dialogs and the position only.
    for (int row : {1, -2, 7}) {
        Show(row);
        EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Profil", "Détail >>", "Lignes >>",
                                                          "Génératrices >>", "Position"}))
            << row;
    }
    EXPECT_EQ(value(1401), "1000.000");

    // 20 m rising 1 m.
    Show(2);
    EXPECT_EQ(GroupNames(),
              (std::vector<std::string>{"Profil", "Détail >>", "Lignes >>", "Génératrices >>", "Position",
                                        "Cellule", "Texte libre", "Positionnement"}));
    EXPECT_EQ(value(2787), "100.000");
    EXPECT_EQ(value(2796), "101.000");
    EXPECT_EQ(value(3476), "20.000");
    // 1 m of rise over 20 m, shown as a ratio and not in percent.
    EXPECT_EQ(value(1504), "0.050");
    EXPECT_FALSE(grid.FindItemByData(3476)->IsAllowEdit());
    EXPECT_FALSE(grid.FindItemByData(1504)->IsAllowEdit());

    // The step: both points at one plan position give a slope of 0.
    Show(3);
    EXPECT_EQ(value(3476), "0.000");
    // The length in plan is 0 here, so the slope cannot come from a division.
    EXPECT_EQ(value(1504), "0.000");

    // The free texts are the cell's; the buttons report through the edit application.
    Type(3227, "PT12");
    // The row writes the third of the cell's texts, index 2, and the edit redraws the profile
    // once.
    EXPECT_EQ(profile->m_lignes[0]->m_cells[1]->m_strTextes[2], "PT12");
    EXPECT_EQ(profile->calls, (std::vector<std::string>{"dessin"}));
    grid.FindItemByData(3287)->OnClickValue();
    ASSERT_EQ(centring->centres.size(), 1u);
    EXPECT_EQ(centring->centres[0], (std::array<double, 2>{20, 0}));
}

// ---- Observation ----

class ViseeTest : public PropertiesGridTest {
protected:
    // The flags are written straight into the observation. The test relies on a table selection
    // filling the rows again even when the same observation is already shown.
    void Show(std::uint32_t flags) {
        visee.m_nFlags = flags;
        grid.ShowTableSelection(&tableView, &visee);
    }
    XPropertyGridItem* Row(int id) const { return grid.FindItemByData(id); }
    // Not part of the document. It is destroyed before the grid of the base class, which lets go
    // of an entity destroyed while shown.
    CVisee visee;
};

TEST_F(ViseeTest, StakeOutKnowledgeAndGroups) {
    // Bit 15 marks a stake-out and bit 0 known X and Y. With both set the box is unticked and the
    // coordinates are closed to typing, although bit 0 is on.
    Show(0x8000 | 0x1);
    EXPECT_EQ(GroupNames(),
              (std::vector<std::string>{"Visée", "Angles", "Distances", "Coordonnées", "Écarts Implantation",
                                        "RFU", "Attributs", "Détection"}));
    auto* box = dynamic_cast<CCheckBoxProp*>(Row(1399));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(Row(1401)->IsAllowEdit());
    EXPECT_FALSE(Row(1402)->IsAllowEdit());
    EXPECT_FALSE(Row(1403)->IsAllowEdit());
    // A space typed on the row works the tick box as a click does. Bit 0 ends up set and the
    // stake-out bit is not lost.
    box->PushChar(' ');
    EXPECT_TRUE(visee.Is(0));
    EXPECT_TRUE(visee.Is(15));

    // Known X and Y without stake-out: ticked, X and Y editable; a click clears bit 0.
    Show(0x1 | 0x2);
    // One group less than above: without bit 15 there are no stake-out differences to show.
    EXPECT_EQ(GroupNames().size(), 7u);
    box = dynamic_cast<CCheckBoxProp*>(Row(1399));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(Row(1401)->IsAllowEdit());
    EXPECT_TRUE(Row(1403)->IsAllowEdit());
    box->OnClickName(true);
    EXPECT_FALSE(visee.Is(0));
    // The second box belongs to bit 1, the height, and is independent of bit 0.
    Row(1400)->OnClickName(true);
    EXPECT_FALSE(visee.Is(1));

    // The RFU export box inverts bit 11.
    Row(4843)->PushChar(' ');
    EXPECT_TRUE(visee.Is(11));
    Row(4843)->PushChar(' ');
    EXPECT_FALSE(visee.Is(11));
}

TEST_F(ViseeTest, PrecisionClassDetectionAndBearing) {
    struct Case {
        std::uint16_t stored;
        const char* shown;
    };
    // Values without a text of their own, such as 0 and 5, are shown as the middle class. Showing
    // them does not change what is stored.
    for (Case c : {Case{0, "> 5 cm et <= 10 cm"}, Case{5, "> 5 cm et <= 10 cm"}, Case{1, "<= 5 cm"},
                   Case{9, "> 10 cm (sur justification)"}}) {
        visee.m_nClassePrecision = c.stored;
        Show(0);
        EXPECT_EQ(Row(4845)->GetValue(), c.shown) << c.stored;
        EXPECT_TRUE(Row(4845)->IsDropDownList());
    }
    struct Choice {
        const char* option;
        std::uint16_t stored;
    };
    // The stored numbers are not the positions in the list: the last class is 9 and the middle one
    // 2.
    for (Choice c :
         {Choice{"<= 5 cm", 1}, Choice{"> 10 cm (sur justification)", 9}, Choice{"> 5 cm et <= 10 cm", 2}}) {
        Row(4845)->OnEndEdit(c.option);
        EXPECT_EQ(visee.m_nClassePrecision, c.stored) << c.option;
    }

    // Without detection values: zeros, an empty detector, and none recorded by showing them.
    XPropertyGridItem* detection = nullptr;
    for (const auto& g : grid.GetItems())
        if (g->GetName() == "Détection") detection = g.get();
    // Without the group the pointer is null, and the lines below would use it.
    ASSERT_NE(detection, nullptr);
    EXPECT_EQ(detection->GetSubItems()[0]->GetValue(), "");
    EXPECT_EQ(detection->GetSubItems()[1]->GetValue(), "0.00");
    // The record still equals an empty one, so filling the table has not created detection values.
    EXPECT_EQ(visee.GetDetection(), CDetectionData());
    // The first value typed is what creates them.
    Type(34227, "1.25");
    EXPECT_DOUBLE_EQ(visee.GetDetection().m_dProfondeur, 1.25);

    // The bearing takes neither typing nor the keypad.
    int opened = 0;
    auto previous = XMFCPropertyGridCtrl::SetKeypadRunner([&](const std::string&, GEntryField&) {
        ++opened;
        return true;
    });
    EXPECT_FALSE(Row(4832)->IsAllowEdit());
    Row(4832)->OnDblClk(false);
    EXPECT_EQ(opened, 0);
    // The same double click on an editable row does open the keypad, so the 0 above is due to the
    // bearing row and not to the runner.
    Row(2630)->OnDblClk(false);
    EXPECT_EQ(opened, 1);
    XMFCPropertyGridCtrl::SetKeypadRunner(previous);
}

TEST_F(ViseeTest, EditingAMemberChangesThatMemberOnly) {
    visee.m_dAz = 10, visee.m_dDz = 100, visee.m_dDh = 20, visee.m_dDsp = 20, visee.m_dHp = 1.5;
    visee.m_dXpt = 1, visee.m_dYpt = 2, visee.m_dZpt = 3;
    visee.m_strPoint = "12";
    Show(0x3);
    struct Case {
        int id;
        const char* text;
        // A pointer to the member, so one loop can both edit through the row and read each value
        // directly.
        double CVisee::*member;
        double value;
    };
    const Case cases[] = {{2627, "12.5", &CVisee::m_dAz, 12.5}, {2252, "98", &CVisee::m_dDz, 98},
                          {2832, "25", &CVisee::m_dDh, 25},     {2626, "26", &CVisee::m_dDsp, 26},
                          {2630, "1.8", &CVisee::m_dHp, 1.8},   {1401, "7", &CVisee::m_dXpt, 7},
                          {1402, "8", &CVisee::m_dYpt, 8},      {1403, "9", &CVisee::m_dZpt, 9}};
    for (const Case& c : cases) {
        // Taken again before each edit, since the earlier edits of the loop have already changed
        // their members.
        std::map<int, double> before;
        for (const Case& o : cases)
            before[o.id] = visee.*(o.member);
        Type(c.id, c.text);
        // The edited member has the new value and the other seven keep theirs: a typed distance
        // does not recompute the coordinates, nor a coordinate the distances.
        for (const Case& o : cases)
            EXPECT_DOUBLE_EQ(visee.*(o.member), o.id == c.id ? c.value : before[o.id]) << c.id << " " << o.id;
    }
    // A renamed point is not checked.
    Type(1142, "ABSENT");
    EXPECT_EQ(visee.m_strPoint, "ABSENT");
}

// ---- Coded objects ----

class CodeObjectTest : public PropertiesGridTest {
protected:
    // Builds an object with its nodes 10 apart on y = 5, observed from S1 as points 100, 101 and
    // so on. The code is added once, so several objects can share one name.
    template <class T> T* MakeObject(const char* code, std::int16_t kind, int nodes) {
        if (!doc.FindCode(code)) doc.m_arrCodes.Add(std::make_unique<CCode>(code, kind, &doc));
        auto object = std::make_unique<T>();
        object->m_strCodeName = code;
        T* raw = Add(std::move(object));
        for (int i = 0; i < nodes; ++i) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strPoint = std::to_string(100 + i);
            visee->m_strStation = "S1";
            auto node = std::make_unique<CCodeVertex>(visee.get(), nullptr, i * 10.0, 5.0, 1.0, 1, 0,
                                                      std::array<std::int32_t, 6>{}, CCodeVertex::Distances{},
                                                      0.0, "");
            // The vector keeps the observations alive. A node has the plain pointer, which stays
            // valid when the vector grows, because the observation itself does not move.
            visees.push_back(std::move(visee));
            raw->AddVertex(node, 1);
        }
        return raw;
    }
    std::vector<int> LinkOptions() const {
        std::vector<int> out;
        for (const std::string& o : grid.FindItemByData(2174)->GetOptions())
            out.push_back(std::atoi(o.c_str()));
        return out;
    }
    // The table selection makes the object the current one; the grid is then emptied and filled
    // for the node asked for, counted from 1.
    void ShowNode(XEntity* object, int node) {
        grid.Clear();
        grid.ShowTableSelection(&tableView, object);
        grid.Clear();
        grid.FillForEntity(object, node);
    }
    void AddStation(const char* name) {
        auto station = std::make_unique<CStationVavo>();
        station->m_strNumSt = name;
        doc.AppendStation(station);
    }
    std::vector<std::unique_ptr<CVisee>> visees;
};

TEST_F(CodeObjectTest, LinkOptionsByPlace) {
    struct Case {
        bool symbol;
        int nodes, node;
        std::vector<int> options;
    };
    // The choices depend on the kind of object, on the number of nodes and on the place of the
    // node. An alignment's last node of three has nine links, its middle node five.
    const Case cases[] = {
        {true, 1, 1, {0, 5, -5, 7, -7}}, {true, 2, 2, {1, 2, 4, 6, 5, -5, 7, -7}},
        {true, 3, 3, {3, 5, -5, 7, -7}}, {true, 3, 2, {2}},
        {false, 3, 1, {1, 2, 5, 6}},     {false, 3, 3, {0, 1, 2, 3, 4, 8, 5, 6, 7}},
        {false, 3, 2, {1, 2, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        // The two branches have different pointer types, so one is cast to the common base and the
        // other follows.
        XEntity* object = c.symbol
                              ? static_cast<XEntity*>(MakeObject<XSymbole>("SYM", CCode::kSymbol, c.nodes))
                              : MakeObject<XAlignement>("BORD", CCode::kAlignment, c.nodes);
        ShowNode(object, c.node);
        ASSERT_NE(grid.FindItemByData(2174), nullptr);
        EXPECT_EQ(LinkOptions(), c.options) << c.symbol << " " << c.nodes << " " << c.node;
    }
    // The symbol's -5 has a text of its own.
    ShowNode(MakeObject<XSymbole>("SYM", CCode::kSymbol, 1), 1);
    EXPECT_EQ(grid.FindItemByData(2174)->GetOptions()[2], "-5 parallèle inverse");
}

TEST_F(CodeObjectTest, OperatorsInCentimetres) {
    // Without the station the rows that depend on it would be missing, as another test below
    // shows.
    AddStation("S1");
    XAlignement* object = MakeObject<XAlignement>("BORD", CCode::kAlignment, 2);
    CCodeVertex* node = object->GetVertexAt(1);
    // One signed value feeds two rows, one for each side: -0.25 m shows 25 in the row of the
    // negative side and 0 in the other.
    node->m_distances.excVisee = -0.25;
    // 0.4 cm is less than one whole centimetre, so both rows of this value show 0.
    node->m_distances.perpendiculaire = 0.004;
    ShowNode(object, 1);
    EXPECT_EQ(grid.FindItemByData(2564)->GetValue(), "0");
    EXPECT_EQ(grid.FindItemByData(4832)->GetValue(), "25");
    EXPECT_EQ(grid.FindItemByData(3574)->GetValue(), "0");
    EXPECT_EQ(grid.FindItemByData(2972)->GetValue(), "0");
    node->m_distances.excVisee = 0.015;
    ShowNode(object, 1);
    // 1.5 cm is shown as 1: the value is cut to whole centimetres, not rounded.
    EXPECT_EQ(grid.FindItemByData(2564)->GetValue(), "1");

    Type(2564, "150");
    EXPECT_DOUBLE_EQ(node->m_distances.excVisee, 1.5);
    EXPECT_EQ(grid.FindItemByData(2564)->GetValue(), "150");
    // Typed without a sign in the negative side's row, 125 is stored as -1.25 m and replaces the
    // 1.5 entered through the other row.
    Type(4832, "125");
    EXPECT_DOUBLE_EQ(node->m_distances.excVisee, -1.25);
    Type(3574, "40");
    EXPECT_DOUBLE_EQ(node->m_distances.perpendiculaire, -0.4);
    Type(2663, "-30");
    // This value has a single row, so here the sign is typed.
    EXPECT_DOUBLE_EQ(node->m_distances.ajoutDist, -0.3);
}

TEST_F(CodeObjectTest, ParametersCountAndCodeCopy) {
    XAlignement* object = MakeObject<XAlignement>("BORD", CCode::kAlignment, 2);
    ShowNode(object, 2);
    CCodeVertex* node = object->GetVertexAt(2);
    Type(3502, "3");
    Type(3207, "7");
    EXPECT_EQ(node->m_nNbParam, 3);
    CCode* code = object->GetCCode();
    EXPECT_EQ(code->m_nNbParam, 3);
    // What is typed at the node reaches the object's code: the count of 3 is also its first
    // parameter, and 7 lands in the third place.
    EXPECT_EQ(code->m_nParam, (std::array<std::int32_t, 6>{3, 0, 7, 0, 0, 0}));
    Type(3502, "0");
    Type(3207, "0");
    EXPECT_EQ(node->m_nNbParam, 0);

    // A link below node 1 changes nothing; a chosen option sets the node's link.
    grid.FindItemByData(2174)->OnEndEdit("3 x");
    EXPECT_EQ(node->m_nLiaison, 3);
}

TEST_F(CodeObjectTest, PointObjectAndMissingStation) {
    XCodePoint* point = MakeObject<XCodePoint>("PT", CCode::kPoint, 1);
    // A point object has one node and nothing to link, so the link and parameter rows are absent.
    ShowNode(point, 1);
    EXPECT_EQ(grid.FindItemByData(2174), nullptr);
    EXPECT_EQ(grid.FindItemByData(3502), nullptr);
    // No station: no A, D, G, and a point object has no other operator.
    XPropertyGridItem* ops = grid.FindItemByName("Opérateurs en mètres");
    ASSERT_NE(ops, nullptr);
    // The group itself stays, with no rows in it.
    EXPECT_TRUE(ops->GetSubItems().empty());
    AddStation("S1");
    // The new station is noticed at the next filling, not by the rows already shown.
    ShowNode(point, 1);
    EXPECT_EQ(Names(*grid.FindItemByName("Opérateurs en mètres")), (std::vector<std::string>{"A", "D", "G"}));

    XAlignement* alignment = MakeObject<XAlignement>("BORD", CCode::kAlignment, 2);
    ShowNode(alignment, 1);
    EXPECT_EQ(Names(*grid.FindItemByName("Opérateurs en mètres")),
              (std::vector<std::string>{"A", "D", "G", "Z", "P", "S", "R", "L", "X"}));
    // "Nom" and "Description" take no typing; a node without observation shows "%d-".
    EXPECT_FALSE(grid.FindItemByData(1432)->IsAllowEdit());
    EXPECT_FALSE(grid.FindItemByData(1467)->IsAllowEdit());
    alignment->GetVertexAt(2)->SetVisee(nullptr);
    ShowNode(alignment, 1);
    // The option is made of the node number, a dash and the name of the observed point; without an
    // observation it ends at the dash.
    EXPECT_EQ(grid.FindItemByData(1104)->GetOptions()[1], "2-");
}

TEST_F(CodeObjectTest, SommetMovesTheToolAndNomOpensTheChooser) {
    XAlignement* object = MakeObject<XAlignement>("BORD", CCode::kAlignment, 3);
    Tool* tool = Register(15);
    tool->m_nVertex = 1;
    view = std::make_unique<CentringView>(&doc);
    Select({object});
    EXPECT_EQ(grid.FindItemByData(1104)->GetValue(), "1-100");
    // The number before the dash names the node. Node 3 lies at (20, 5): the view is centred
    // there, then the tool and the table follow.
    grid.FindItemByData(1104)->OnEndEdit("3-102");
    EXPECT_EQ(static_cast<CentringView*>(view.get())->centres, (std::vector<std::array<double, 2>>{{20, 5}}));
    EXPECT_EQ(tool->m_nVertex, 3);
    EXPECT_EQ(grid.GetVertexIndex(), 3);
    EXPECT_EQ(grid.FindItemByData(1104)->GetValue(), "3-102");
    // Passes when the coordinate row exists: the expression is 0 with the row and 1 without.
    EXPECT_DOUBLE_EQ(grid.FindItemByData(1401) ? 0 : 1, 0);

    std::vector<int> filters;
    std::vector<std::string> changed;
    // Stands for the code dialog and notes the filter it was opened with; the changer below notes
    // the code that came out.
    auto chooser = CPropertiesGrid::SetCodeChooser([&](CKestDoc&, int filter, const std::string&) {
        filters.push_back(filter);
        return std::string("MUR2");
    });
    auto changer = CPropertiesGrid::SetCodeChanger([&](XCode&, const std::string& code) {
        changed.push_back(code);
        return true;
    });
    grid.FindItemByData(1432)->OnClickButton();
    XSymbole* symbol = MakeObject<XSymbole>("SYM", CCode::kSymbol, 1);
    doc.FindCode("SYM")->SetOption(0, true);
    Select({symbol});
    grid.FindItemByData(1432)->OnClickButton();
    XCodePoint* point = MakeObject<XCodePoint>("PT", CCode::kPoint, 1);
    Select({point});
    grid.FindItemByData(1432)->OnClickButton();
    // Three clicks give two filters, so one of the three objects opens no chooser, and no change
    // is asked for it either.
    EXPECT_EQ(filters, (std::vector<int>{2, -1}));
    EXPECT_EQ(changed, (std::vector<std::string>{"MUR2", "MUR2"}));
    // Both are static and refer to locals of this test, so the former ones are put back before it
    // ends.
    CPropertiesGrid::SetCodeChooser(chooser);
    CPropertiesGrid::SetCodeChanger(changer);
}

} // namespace
