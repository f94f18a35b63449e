// "Code" of the field ribbons: the one selected line, block reference or
// polyline without faces becomes a coded object of the code the chooser
// gives, and the plain entity goes; anything else is left as it is.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/XSaisieCode.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Assigned whole to m_nGenererFlags by the fixture, so every test here runs with the same seven
// bits set, 0x12B18 together.
constexpr std::uint32_t kFlags = 0x8 | 0x10 | 0x100 | 0x200 | 0x800 | 0x2000 | 0x10000;

// The fixture prepares a document with one alignment code, one symbol code and the block that
// symbol draws, and puts a scripted chooser in place of the dialog. A test adds entities, selects
// some, sets the chooser's answer, runs the command and then reads the entity list and the
// observations.
class CodeCommandTest : public ::testing::Test {
protected:
    CodeCommandTest() {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = kFlags;
        Add("BORD", CCode::kAlignment);
        auto tree = std::make_unique<XBlock>();
        tree->m_name = "ARBRE";
        tree->AddEntity(new XLine(XEntityExtents{0, 0, 2, 1, 0, 0}, 0), doc.FindLayerByName("0"));
        // AdoptBlock takes over the pointer, so tree is empty afterwards and the block can only be
        // reached through what the call returns.
        if (XBlock* kept = doc.AdoptBlock(std::move(tree))) kept->UpdateExtents();
        // The symbol's first offset names the block adopted just above. Insert() refers to the
        // same name.
        Add("ARB", CCode::kSymbol).GetDeport(0)->m_strBlock = "ARBRE";
        // Starts from the dialogs now installed, so only the chooser is replaced and the other
        // entries stay as they were.
        XCodeEntryDialogs dialogs = GetCodeEntryDialogs();
        // The kind is logged before the answer is looked at, so a cancelled choice still counts as
        // asked. An empty chosen plays the cancel: false is returned and name stays untouched.
        dialogs.chooseCode = [this](CKestDoc&, int kind, std::string& name) {
            asked.push_back(kind);
            if (chosen.empty()) return false;
            name = chosen;
            return true;
        };
        saved = SetCodeEntryDialogs(std::move(dialogs));
    }
    // The installed chooser captures this fixture, so the former dialogs have to be back before
    // its members go. Otherwise a later call would reach a destroyed object.
    ~CodeCommandTest() override { SetCodeEntryDialogs(std::move(saved)); }

    // The array owns the new code, and the reference returned is to its last element. The first
    // offset is used without a check, so the code has to come out of its constructor with one.
    CCode& Add(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        code.GetDeport(0)->m_strPlan = "0";
        return code;
    }
    // The address is read before the move, since the smart pointer is empty after it. After a
    // conversion the tests use that address only to ask whether it is still listed.
    template <class T> T* Listed(std::unique_ptr<T> entity) {
        T* raw = entity.get();
        doc.AddEntity(std::move(entity));
        return raw;
    }
    // The two ends have different heights, 1 and 2, so the node comparison also catches a lost
    // height or swapped ends.
    XLine* Line() {
        auto line = std::make_unique<XLine>();
        line->m_x1 = 0, line->m_y1 = 0, line->m_z1 = 1;
        line->m_x2 = 10, line->m_y2 = 0, line->m_z2 = 2;
        return Listed(std::move(line));
    }
    XPolyline* Polyline(bool faces) {
        auto polyline = std::make_unique<XPolyline>();
        for (const auto& p : std::vector<std::array<double, 3>>{{20, 0, 0}, {30, 0, 0}, {30, 10, 0}})
            polyline->AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
        if (faces) {
            // The fourth corner repeats the first, which makes the face a triangle over the three
            // vertices added above.
            const double corners[4][3] = {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 0, 0}};
            polyline->AddFace(corners);
        }
        return Listed(std::move(polyline));
    }
    XInsert* Insert() {
        auto insert = std::make_unique<XInsert>();
        insert->m_blockName = "ARBRE";
        insert->m_insertion[0] = 50, insert->m_insertion[1] = 60, insert->m_insertion[2] = 3;
        return Listed(std::move(insert));
    }
    // The cast accepts derived types too, so asking for XCode finds alignments and symbols alike.
    // The result keeps the order of the entity list.
    template <class T> std::vector<T*> Objects() const {
        std::vector<T*> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* object = dynamic_cast<T*>(e)) out.push_back(object);
        return out;
    }
    // Reads the positions through the observation each node refers to. A node without one yields
    // -1, -1, -1, a position no entity here uses, so the comparison fails instead of dereferencing
    // null.
    static std::vector<std::array<double, 3>> Nodes(const XCode& object) {
        std::vector<std::array<double, 3>> out;
        for (const auto& node : object.m_vertices) {
            const CVisee* v = node->GetVisee();
            out.push_back(v ? std::array<double, 3>{v->m_dXpt, v->m_dYpt, v->m_dZpt}
                            : std::array<double, 3>{-1, -1, -1});
        }
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    // Built from doc, so it must stay declared after it.
    CFieldWork work{doc};
    XCodeEntryDialogs saved;
    std::string chosen;
    std::vector<int> asked;
};

TEST_F(CodeCommandTest, ALineOrAPolylineBecomesAnAlignmentOnItsVertices) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> nodes;
    } cases[] = {{"line", {{0, 0, 1}, {10, 0, 2}}}, {"polyline", {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}}}};
    chosen = "BORD";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two pointer types have no common type of their own, so one branch is cast to the
        // base for the conditional to compile.
        XEntity* entity = std::string(c.what) == "line" ? static_cast<XEntity*>(Line()) : Polyline(false);
        // Both cases share one document, and an entity still selected from the first would make
        // the second a selection of two.
        doc.ClearSelection();
        doc.Select(entity);
        asked.clear();
        // Goes through the command dispatch, while the other tests call OnCode directly.
        EXPECT_TRUE(work.OnGnssCommand(CFieldWork::kCmdCode));
        EXPECT_EQ(asked, (std::vector<int>{2})) << "a line code is asked for";
        EXPECT_FALSE(doc.IsInEntityList(entity));
        ASSERT_FALSE(Objects<XAlignement>().empty());
        // The alignment of the first case is still in the document during the second, so the last
        // one listed is the one to look at.
        const XAlignement& object = *Objects<XAlignement>().back();
        // Only the first four characters are compared; whatever follows the code's name is left
        // open.
        EXPECT_EQ(object.m_strCodeName.substr(0, 4), "BORD");
        EXPECT_EQ(Nodes(object), c.nodes);
    }
}

TEST_F(CodeCommandTest, ABlockReferenceBecomesASymbolAtItsInsertionPoint) {
    XInsert* insert = Insert();
    doc.Select(insert);
    chosen = "ARB";
    EXPECT_TRUE(work.OnCode());
    EXPECT_EQ(asked, (std::vector<int>{CCode::kSymbol}));
    EXPECT_FALSE(doc.IsInEntityList(insert));
    ASSERT_EQ(Objects<XSymbole>().size(), 1u);
    EXPECT_EQ(Nodes(*Objects<XSymbole>()[0]), (std::vector<std::array<double, 3>>{{50, 60, 3}}));
    // Exactly one observation comes with the symbol. The assertion also stops the test before
    // GetAt(0) could be called on an empty array.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_TRUE(doc.m_arrVisees.GetAt(0)->m_strCode.empty()) << "the code text is interpreted";
}

// Nothing is asked and nothing changes for a mesh, a selection of two, an
// entity of another kind or a line code given to a block; a chooser left
// without a code keeps the entity.
TEST_F(CodeCommandTest, OtherSelectionsAndAnUnansweredChooserLeaveTheDrawingAlone) {
    XPolyline* mesh = Polyline(true);
    XLine* line = Line();
    XInsert* insert = Insert();
    struct Case {
        const char* what;
        std::vector<XEntity*> selected;
        const char* answer;
        // An empty list means the selection was refused before the chooser opened. In the last
        // case the chooser is asked for a symbol but answers with the alignment code BORD, so the
        // refusal comes after the question.
        std::vector<int> asked;
    } cases[] = {
        {"mesh", {mesh}, "BORD", {}},
        {"two", {line, insert}, "BORD", {}},
        {"nothing", {}, "BORD", {}},
        {"cancelled", {line}, "", {2}},
        {"line code for a block", {insert}, "BORD", {CCode::kSymbol}},
    };
    // Taken once, because all cases reuse the same three entities and each must leave the count
    // unchanged.
    const std::size_t entities = doc.GetEntityList().Items().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ClearSelection();
        for (XEntity* e : c.selected)
            doc.Select(e);
        chosen = c.answer;
        asked.clear();
        EXPECT_FALSE(work.OnCode());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(doc.GetEntityList().Items().size(), entities);
        EXPECT_TRUE(Objects<XCode>().empty());
        EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    }
}

} // namespace
