/*
 * Covers the life of an XInsert: construction, archiving, extents, editing, copying, definition
 * checks, JSON output and its data dictionary record. Most tests start from Placed, a document
 * holding one block and one reference that names it. UpdateExtents turns the name into a bound
 * block, and GetOwnerBlock and the base point correction depend on that step. Problems with a
 * block are reported through the message handler, which Messages replaces for the length of a
 * test. Tests that set the current document clear it again before they return.
 */
#include "entities/XInsert.h"

#include "BlockFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XEntityMesures.h"
#include "entities/XLine.h"
#include "platform/archive/Archive.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

#include <cmath>

using kst::test::BlockDocument;

namespace {

// Returns a raw pointer that the caller must hand to an owner, such as a block or a unique_ptr.
// Both ends lie at height 0.
XLine* Line(double x1, double y1, double x2, double y2) {
    return new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 1);
}

// Collects the messages shown while it lives.
struct Messages {
    Messages() {
        // The handler captures this, so it must be removed before the object dies. The destructor
        // does so by putting the previous handler back.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            shown.push_back(text);
            return 1;
        });
    }
    ~Messages() { SetXMessageHandler(previous); }
    std::vector<std::string> shown;
    XMessageHandler previous;
};

// A document with the block "B": one line from (0, 0) to (4, 2), base point (1, 0).
struct Placed {
    Placed() {
        block = doc.NewBlock("B");
        block->m_basePoint[0] = 1;
        block->AddEntity(Line(0, 0, 4, 2));
        block->UpdateExtents();
        reference = doc.Add(new XInsert);
        // The name is given only after Add, so adding the reference could not bind the block. A
        // test that needs the binding calls UpdateExtents itself.
        reference->m_blockName = "B";
    }
    BlockDocument doc;
    XBlock* block;
    XInsert* reference;
};

TEST(XInsert, ConstructionAndRecord) {
    XInsert fresh;
    EXPECT_EQ(fresh.m_nKind, 6);
    EXPECT_EQ(fresh.m_scaleX, 1.0);
    EXPECT_EQ(fresh.m_scaleZ, 1.0);
    // The box lists its upper height before its lower one, so the insertion point is the lower
    // corner (3, 4) at height 5, not 8.
    XInsert fromBox(XEntityExtents{3, 4, 9, 9, 8, 5});
    EXPECT_EQ(fromBox.m_insertion[0], 3);
    EXPECT_EQ(fromBox.m_insertion[1], 4);
    EXPECT_EQ(fromBox.m_insertion[2], 5);
    EXPECT_EQ(fromBox.GetOwnerBlock(), nullptr);

    BlockDocument doc;
    XInsert* stored = doc.Add(new XInsert);
    stored->m_blockName = "BORNE";
    stored->m_insertWord = 9;
    stored->m_insertion[2] = 12.5;
    stored->m_scaleY = 2;
    stored->m_rotation = 0.25;
    stored->m_forceLayer = true;
    stored->AddAttribute(std::unique_ptr<XEntity>(Line(0, 0, 1, 1)));
    platform::Archive out;
    stored->Serialize(out);
    platform::Archive in(out.Bytes());
    // The document is attached to the archive before the record is read.
    in.SetDocument(&doc);
    XInsert loaded;
    // Set to true beforehand so that the check below shows reading clears the flag, where a fresh
    // object could hide an untouched one.
    loaded.m_forceLayer = true;
    loaded.Serialize(in);
    // Nothing left over means the reading side consumed exactly what the writing side produced.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.m_blockName, "BORNE");
    EXPECT_EQ(loaded.m_insertWord, 9);
    EXPECT_EQ(loaded.m_insertion[2], 12.5);
    EXPECT_EQ(loaded.m_scaleY, 2);
    EXPECT_EQ(loaded.m_rotation, 0.25);
    EXPECT_FALSE(loaded.m_forceLayer); // not archived
    ASSERT_EQ(loaded.GetAttributes().size(), 1u);
    EXPECT_EQ(static_cast<XLine*>(loaded.GetAttributes()[0].get())->m_x2, 1);
}

TEST(XInsert, ExtentsPlaceTheBlockBoxByBasePointScaleAndRotation) {
    Placed p;
    Messages messages;
    p.reference->m_insertion[0] = 10;
    p.reference->m_insertion[1] = 20;
    p.reference->m_scaleX = 2;
    // The far corner follows the same rule: (4 - 1) * 2 + 10 = 16. Y has scale 1 and base 0, so
    // [0, 2] becomes [20, 22].
    p.reference->UpdateExtents();
    EXPECT_EQ(p.reference->GetOwnerBlock(), p.block);
    XEntityExtents e = p.reference->GetExtents();
    EXPECT_EQ(e.xmin, 8); // (0 - 1) * 2 + 10
    EXPECT_EQ(e.xmax, 16);
    EXPECT_EQ(e.ymin, 20);
    EXPECT_EQ(e.ymax, 22);

    p.reference->m_rotation = M_PI / 2;
    // Before the turn the box spans x [-2, 6] and y [0, 2] around the insertion point. A quarter
    // turn maps x onto y, giving y [18, 26], and y onto -x, giving x [8, 10].
    p.reference->UpdateExtents();
    e = p.reference->GetExtents();
    EXPECT_NEAR(e.xmin, 8, 1e-9); // y in [0, 2] turned onto -x
    EXPECT_NEAR(e.xmax, 10, 1e-9);
    EXPECT_NEAR(e.ymin, 18, 1e-9);
    EXPECT_NEAR(e.ymax, 26, 1e-9);

    p.reference->m_rotation = 0;
    p.reference->AddAttribute(std::unique_ptr<XEntity>(Line(100, 0, 101, 1)));
    p.reference->UpdateExtents();
    EXPECT_EQ(p.reference->GetExtents().xmax, 101); // widened by the attributes
    EXPECT_TRUE(messages.shown.empty());

    p.block->m_extents.xmin = -1e29; // never computed
    p.reference->UpdateExtents();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "Symbole B mal défini dans la bibliothèque");

    p.reference->m_blockName = "AUTRE";
    // An unknown name drops the earlier binding and zeroes the extents, even though the attribute
    // reaching 101 is still attached.
    p.reference->UpdateExtents();
    EXPECT_EQ(messages.shown.back(), "Impossible de trouver le block AUTRE");
    EXPECT_EQ(p.reference->GetOwnerBlock(), nullptr);
    EXPECT_EQ(p.reference->GetExtents().xmax, 0);
}

TEST(XInsert, EditsMoveTheAttributesOnlyWhenTheyMove) {
    Placed p;
    XLine* attribute = Line(0, 0, 1, 0);
    // The reference takes ownership. The raw pointer is kept only to watch what the edits do to
    // the attribute.
    p.reference->AddAttribute(std::unique_ptr<XEntity>(attribute));
    const double from[3] = {0, 0, 0}, to[3] = {5, 1, 2};
    p.reference->Move(from, to);
    EXPECT_EQ(p.reference->m_insertion[0], 5);
    EXPECT_EQ(p.reference->m_insertion[2], 2);
    EXPECT_EQ(attribute->m_x1, 5);

    const double centre[3] = {5, 1, 0};
    // The centre coincides with the insertion point, so the two turns change nothing but the
    // angle.
    p.reference->Rotate2(centre, 0.5);
    p.reference->Rotate2(centre, 7.0);
    EXPECT_EQ(p.reference->m_rotation, 7.5); // added, not normalised
    p.reference->m_insertion[0] = 7;
    // Distances from the centre grow: 5 + (7 - 5) * 2 = 9. Scale also multiplies the three scale
    // factors.
    p.reference->Scale(centre, 2);
    EXPECT_EQ(p.reference->m_insertion[0], 9);
    EXPECT_EQ(p.reference->m_scaleX, 2);
    EXPECT_EQ(p.reference->m_scaleZ, 2);
    // The same rule gives 5 + (9 - 5) * 3 = 17, but the block would still be drawn at its former
    // size.
    p.reference->ScaleAbout(5, 1, 0, 3);
    EXPECT_EQ(p.reference->m_insertion[0], 17);
    EXPECT_EQ(p.reference->m_scaleX, 2); // the scales stay
    p.reference->Flatten();
    EXPECT_EQ(p.reference->m_insertion[2], 0);
    EXPECT_EQ(attribute->m_x1, 5); // no edit but Move reached the attribute
    EXPECT_EQ(attribute->m_z1, 2);

    XEntityMesures measures;
    p.reference->AccumulateMeasures(measures);
    EXPECT_EQ(measures.m_sums[XEntityMesures::kNombre], 1.0);
}

TEST(XInsert, CloneAndCopy) {
    Placed p;
    p.reference->m_forceLayer = true;
    p.reference->m_scaleY = 3;
    p.reference->AddAttribute(std::unique_ptr<XEntity>(Line(0, 0, 1, 0)));
    // A clone belongs to the caller, hence the unique_ptr. It keeps the document link but has no
    // layer and drops m_forceLayer, and its attributes are copies of their own.
    std::unique_ptr<XInsert> clone(static_cast<XInsert*>(p.reference->Clone()));
    EXPECT_EQ(clone->m_blockName, "B");
    EXPECT_EQ(clone->m_scaleY, 3);
    EXPECT_EQ(clone->m_pLayer, nullptr);
    EXPECT_EQ(clone->m_pDoc, &p.doc);
    EXPECT_FALSE(clone->m_forceLayer);
    ASSERT_EQ(clone->GetAttributes().size(), 1u);
    EXPECT_NE(clone->GetAttributes()[0].get(), p.reference->GetAttributes()[0].get());

    const double from[3] = {0, 0, 0}, to[3] = {10, 0, 0};
    // Unlike Clone, Copy puts the new reference on the layer and into the entity list, so the
    // document owns it and the test must not delete it. It is shifted by to - from.
    auto* copy = static_cast<XInsert*>(p.reference->Copy(from, to));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pLayer, p.reference->m_pLayer);
    EXPECT_TRUE(p.doc.IsInEntityList(copy));
    EXPECT_EQ(copy->m_insertion[0], 10);
    EXPECT_EQ(p.reference->m_insertion[0], 0);
}

TEST(XInsert, CheckDefinitionCountsNestedUsesAndReportsMissingBlocks) {
    Placed p;
    Messages messages;
    auto* nested = new XInsert;
    nested->m_blockName = "INNER";
    // The name is set before the block INNER exists. This works because the lookup takes place
    // when CheckDefinition runs.
    p.block->AddEntity(nested);
    auto* missing = new XInsert;
    missing->m_blockName = "ABSENT";
    p.block->AddEntity(missing);
    XBlock* inner = p.doc.NewBlock("INNER");
    auto* back = new XInsert; // INNER places B again: counted, not followed
    back->m_blockName = "B";
    inner->AddEntity(back);

    EXPECT_TRUE(p.reference->CheckDefinition());
    // B is counted once for the outer reference and once for the one inside INNER. Counting
    // without descending into B again is what ends the recursion.
    EXPECT_EQ(p.block->m_useCount, 2u);
    EXPECT_EQ(inner->m_useCount, 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    // A missing block deeper down is reported but does not fail the check. The result is false
    // when the block named by the reference itself is missing, as below.
    EXPECT_EQ(messages.shown[0], "Fichier corrompu: impossible de trouver la description du bloc ABSENT");

    p.reference->m_blockName = "ABSENT";
    EXPECT_FALSE(p.reference->CheckDefinition());
}

TEST(XInsert, JsonFormHoldsTheMembersInWorldCoordinates) {
    Placed p;
    p.reference->m_insertion[0] = 10;
    p.reference->UpdateExtents();                   // binds the block: its base point (1, 0) is taken off
    EXPECT_FALSE(p.reference->WriteJsonGeometry()); // no exchange link
    EXPECT_TRUE(p.reference->GetJson().empty());

    // Two things must be in place before writing: the document's exchange switch and the current
    // document.
    p.doc.json = true;
    XEntityDocument::SetCurrent(&p.doc);
    ASSERT_TRUE(p.reference->WriteJsonGeometry());
    const std::string& text = p.reference->GetJson();
    EXPECT_NE(text.find("\"entities\": [\n"), std::string::npos);
    // The line's ends are placed with the base point removed: 0 - 1 + 10 = 9 and 4 - 1 + 10 = 13.
    EXPECT_NE(text.find("\"X\":9.000000"), std::string::npos) << text; // (0, 0) placed
    EXPECT_NE(text.find("\"X\":13.000000"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 4), "]\n}\n");
    EXPECT_EQ(InsertTransform::Current().translation[0], 0); // restored

    p.reference->m_blockName = "AUTRE";
    EXPECT_FALSE(p.reference->WriteJsonGeometry());
    // A failed write empties the text, so the result of the earlier success cannot be mistaken for
    // the current one.
    EXPECT_TRUE(p.reference->GetJson().empty());
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XInsert, SymbolRecordOfTheDataDictionary) {
    XInsert prototype;
    XDico builder;
    // The record is bound through one XDico and a prototype but read through another XDico. The
    // values therefore come from the object passed to SetCategory, not from the prototype.
    XInsert::BindSymboleRecord(builder, &prototype);
    XInsert reference;
    reference.m_insertion[1] = 4.5;
    reference.m_blockName = "BORNE";
    reference.m_scaleZ = 2;
    XDico dico;
    ASSERT_EQ(dico.SetCategory("SYMBOLE", &reference), 1);
    XDicoVariable record;
    XDicoValue value;
    ASSERT_NE(dico.GetVariable("SYMBOLE.SYY", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 4.5);
    ASSERT_NE(dico.GetVariable("SYMBOLE.SYNOM", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_strText, "BORNE");
    ASSERT_NE(dico.GetVariable("SYMBOLE.SYECHELLEZ", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_dDouble, 2);
}

} // namespace
