/*
 * Exercises attribute definitions and attributes together with the block references and groups
 * that carry them. The usual path is a block with definitions, then SetBlock on a reference, which
 * makes the attributes and chooses their values, then doc.Add, which mirrors the result into a DWG
 * or DGN database. Later tests edit the mirrored object and look for the change in the entity,
 * paint into an image, or write a file and let an outside reader list it. Tests that change the
 * shared display settings keep a copy to put back, and groups are emptied before their document
 * goes away.
 */
#include "BlockFixture.h"
#include "entities/XAttDef.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Group.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>

using kst::test::BlockDocument;
using namespace platform::drawing;

namespace {

// The box depends on the tag, the height and the position, so it is computed after they are set.
// The raw pointer passes to the block that receives it, or to the caller.
XAttDef* Definition(const std::string& tag, const std::string& value, double x = 0, double y = 0) {
    auto* definition = new XAttDef;
    definition->m_tag = tag;
    definition->m_text = value;
    definition->m_height = 1;
    definition->m_position[0] = x;
    definition->m_position[1] = y;
    definition->ComputeExtents();
    return definition;
}

// A block "S" of a line (0,0)-(1,0) and definitions T1 at (1,0) and T2 at (2,0).
struct Symbol : ::testing::Test {
    // With database set, the document also holds a DWG database. The order of the members matters
    // to the tests, which reach the line as entity 0, T1 as 1 and T2 as 2.
    explicit Symbol(bool database = false) : doc(database) {
        block = doc.NewBlock("S");
        block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 0, 0, 0}, 0));
        block->AddEntity(Definition("T1", "d1", 1, 0));
        block->AddEntity(Definition("T2", "d2", 2, 0));
        block->UpdateExtents();
    }
    // The reference is not yet in the document, so the caller must own it or hand it to doc.Add.
    // It needs m_pDoc at once, because SetBlock looks the block up by name.
    XInsert* Reference(double x, double y) {
        auto* reference = new XInsert;
        reference->m_pDoc = &doc;
        reference->m_insertion[0] = x;
        reference->m_insertion[1] = y;
        return reference;
    }
    BlockDocument doc;
    XBlock* block;
};

} // namespace

TEST(XAttDef, BoxIsSizedByTheTagAndTheRecordKeepsTagPromptAndFlags) {
    std::unique_ptr<XAttDef> definition(Definition("ABC", "123456"));
    // Three letters of the tag at 0.8 of the height of 1 give 2.4. The six characters of the value
    // would have given 4.8.
    EXPECT_DOUBLE_EQ(definition->GetExtents().xmax, 3 * 0.8);
    definition->m_prompt = "Hauteur ?";
    // 0x30 lies above the four bits shared with the drawing, so it shows whether the higher bits
    // survive.
    definition->m_attributeFlags = XAttDef::kInvisible | 0x30;

    BlockDocument doc;
    platform::Archive out;
    out.SetDocument(&doc);
    definition->Serialize(out);
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    // The record is written from a definition and read into an attribute, so the two classes must
    // keep the same layout. A field added to one alone would leave bytes over or shift the rest.
    XAttrib loaded;
    loaded.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.m_tag, "ABC");
    EXPECT_EQ(loaded.m_text, "123456");
    EXPECT_EQ(loaded.m_prompt, "Hauteur ?");
    EXPECT_EQ(loaded.m_attributeFlags, 0x31u);
    EXPECT_EQ(loaded.m_description.m_reference, "");

    std::unique_ptr<XEntity> clone(definition->Clone());
    EXPECT_TRUE(static_cast<XAttDef*>(clone.get())->IsInvisible());
    // Reading DWG flags changes the four low bits only.
    loaded.SetFlagsFromDwg(DbAttributeDefinition::kConstant | DbAttributeDefinition::kPreset);
    // The invisible bit of 0x31 is cleared, constant and preset put 0xA in the low bits, and 0x30
    // is kept: 0x3A.
    EXPECT_EQ(loaded.m_attributeFlags, 0x3Au);
}

TEST(XAttrib, DescriptionAppliesTheCodeStyleInDrawingUnits) {
    // The result is the same with either back end, except for the font number.
    for (bool dwg : {true, false}) {
        XDisplaySettings saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = dwg;
        BlockDocument doc;
        // The code style's 2 and 1.6 are scaled by 500 / 1000, which gives the height 1.0 and the
        // width 0.8 expected below.
        doc.scale = 500;
        doc.codeStyles["NUM"] = XCodeTextStyle{"ROMAN", 2, 1.6, 3};
        doc.AddStyle("ROMAN", 0.5, 0.4)->font = 7;
        XAttrib attribute;
        attribute.m_pDoc = &doc;
        CAttributDesc description;
        ASSERT_TRUE(description.Parse("NUM:12[NUM;1;2;3;0.5]"));
        attribute.ApplyDescription(description, 1.0, 1.0);
        EXPECT_DOUBLE_EQ(attribute.m_height, 1.0);
        EXPECT_DOUBLE_EQ(attribute.m_dgnWidth, 0.8);
        EXPECT_EQ(attribute.m_nColor, 3);
        EXPECT_EQ(attribute.m_style, doc.styles[0].get());
        // The font number of the style is copied for DGN alone; with DWG the attribute stays at
        // -1.
        EXPECT_EQ(attribute.m_dgnFont, dwg ? -1 : 7);
        EXPECT_EQ(attribute.m_description.m_angle, 0.5);
        XDisplaySettings::Current() = saved;
    }
    CAttributDesc plain;
    // False does not mean a failed parse, since the tag and the value are filled in. It goes with
    // a text that has no bracketed placement, where the call above returned true.
    EXPECT_FALSE(plain.Parse("HAUT:12"));
    EXPECT_EQ(plain.m_tag, "HAUT");
    EXPECT_EQ(plain.m_value, "12");
    std::string placement;
    plain.m_reference = "R";
    // The three middle numbers are written with four decimals and the last with six. Fields that
    // were not parsed come out as zeros.
    EXPECT_EQ(plain.FormatPlacement(placement), "[R;0.0000;0.0000;0.0000;0.000000]");
}

TEST_F(Symbol, SetBlockTakesValuesFromTheListsThenFromTheDefaults) {
    std::unique_ptr<XInsert> reference(Reference(10, 20));
    std::vector<std::string> positional{"A"}, tagged{"T2:B"};
    // T1 takes its value from the positional list and T2 from the tagged one. With both found the
    // result is false; the cases below, which fall back on defaults, return true.
    EXPECT_FALSE(
        reference->SetBlock(nullptr, nullptr, "S", 0, &positional, &tagged, nullptr, false, 1, 1, true));
    ASSERT_EQ(reference->GetAttributes().size(), 2u);
    std::string value;
    ASSERT_TRUE(reference->GetAttributeValue(value, "T1"));
    EXPECT_EQ(value, "A");
    ASSERT_TRUE(reference->GetAttributeValue(value, "T2"));
    EXPECT_EQ(value, "B");
    // The caller's tagged list is changed: the value that came by position is appended under its
    // tag, with an empty placement.
    EXPECT_EQ(tagged, (std::vector<std::string>{"T2:B", "T1:A[;;;;]"}));
    // Tags are compared with their case, so t1 finds nothing.
    EXPECT_FALSE(reference->GetAttributeValue(value, "t1"));
    // Attributes are placed by the reference.
    EXPECT_EQ(reference->FindAttribute("T2")->m_position[0], 12);
    EXPECT_EQ(reference->FindAttribute("T2")->m_position[1], 20);

    // Default texts are reduced before use. A bracketed choice gives its first entry, whether
    // split by | or !, braces give their content, and a leading = is dropped. A leading ? is kept.
    struct Case {
        const char* definition;
        const char* value;
    } cases[] = {{"[a|b]", "a"},
                 {"rue {Haute}", "Haute"},
                 {"[x!y]", "x"},
                 {"?question", "?question"},
                 {"=PT.Z", "PT.Z"}};
    for (const Case& c : cases) {
        // Entity 1 of the block is T1. The definition is changed in place, and calling SetBlock
        // again on the same reference replaces the attributes of the previous round.
        static_cast<XAttDef*>(block->GetEntities()[1])->m_text = c.definition;
        // T2 searches the (absent) lists last and finds nothing there.
        EXPECT_TRUE(
            reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 1, 1, true));
        ASSERT_TRUE(reference->GetAttributeValue(value, "T1"));
        EXPECT_EQ(value, c.value) << c.definition;
    }
    // False also comes back for an unknown block, so the result alone does not tell that case from
    // a full match. The attributes of the former block are dropped.
    EXPECT_FALSE(
        reference->SetBlock(nullptr, nullptr, "MISSING", 0, nullptr, nullptr, nullptr, false, 1, 1, true));
    EXPECT_TRUE(reference->GetAttributes().empty());
}

TEST_F(Symbol, AttributesToAskSkipFormulasQuestionsAndBraceGroups) {
    std::unique_ptr<XInsert> reference(Reference(0, 0));
    // A default made of blanks still counts as a question for the user. T4, T5 and T6 do not,
    // because of the = and # at their start and the braces.
    block->AddEntity(Definition("T3", "  "));
    block->AddEntity(Definition("T4", "=PT.Z"));
    block->AddEntity(Definition("T5", "#1"));
    block->AddEntity(Definition("T6", "rue {x}"));
    reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 1, 1, false);
    EXPECT_EQ(reference->CountAttributesToAsk(), 3); // d1, d2 and the blanks
}

TEST_F(Symbol, AttributesFollowRotationAndScales) {
    std::unique_ptr<XInsert> reference(Reference(0, 0));
    // Starting close to a full turn makes the change to 0.5 negative, -5.5, which tests the wrap.
    reference->m_rotation = 6.0;
    reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 1, 1, false);
    XAttrib* t2 = reference->FindAttribute("T2");
    const double before = t2->m_rotation;
    reference->SetRotation(0.5);
    // Adding 4 pi before fmod keeps the operand positive, because fmod takes the sign of its first
    // argument. The expected turn is -5.5 + 2 pi, about 0.783.
    EXPECT_NEAR(std::fmod(t2->m_rotation - before + 4 * M_PI, 2 * M_PI), 0.5 + 2 * M_PI - 6.0, 1e-9);
    // T2 turns about the insertion point, so its distance of 2 from it must not change.
    EXPECT_NEAR(std::hypot(t2->m_position[0], t2->m_position[1]), 2, 1e-9);

    // The rotation goes back to 0 so that the X scale acts along the x axis alone, and 2 * 3 = 6
    // can be read directly.
    reference->SetRotation(0);
    reference->SetScaleX(3);
    EXPECT_NEAR(t2->m_position[0], 6, 1e-9);
    reference->m_insertion[2] = 1;
    t2->m_position[2] = 3;
    reference->SetScaleZ(2);
    // Scaling is measured from the insertion height: 1 + (3 - 1) * 2 = 5.
    EXPECT_NEAR(t2->m_position[2], 5, 1e-9);
}

TEST_F(Symbol, ExplodeGivesOneCopyPerMemberAndOneTextPerAttribute) {
    XInsert* reference = doc.Add(Reference(10, 20));
    // The rotation is set before SetBlock, and the exploded line shows it: (0, 0)-(1, 0) turns to
    // (0, 0)-(0, 1) and moves to (10, 20)-(10, 21).
    reference->m_rotation = M_PI / 2;
    reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 1, 1, false);
    // Counted after the reference itself was added, so this is also the index of the first
    // exploded entity.
    const std::size_t before = doc.entities.size();
    // The 1 reports success and is not a count, as three entities appear: the line and a text for
    // each of the two attributes.
    EXPECT_EQ(reference->Explode(nullptr, false, nullptr, -5, 1, 1, 1, true), 1);
    ASSERT_EQ(doc.entities.size(), before + 3);
    auto* line = dynamic_cast<XLine*>(doc.entities[before].get());
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->m_x2, 10, 1e-9);
    EXPECT_NEAR(line->m_y2, 21, 1e-9);
    // The copy must not keep the block as owner, or it would still be placed by a block transform.
    EXPECT_EQ(line->GetOwnerBlock(), nullptr);
    for (std::size_t i = before + 1; i < doc.entities.size(); ++i) {
        auto* text = dynamic_cast<XText*>(doc.entities[i].get());
        ASSERT_NE(text, nullptr);
        // The cast would also accept a class derived from XText, so the kind is compared to make
        // sure that a plain text was made.
        EXPECT_EQ(text->m_nKind, XText::kKind);
        EXPECT_EQ(text->m_keepUpright, 1);
    }
    EXPECT_TRUE(reference->GetAttributes().empty());
    // The block's own members are untouched.
    EXPECT_EQ(static_cast<XLine*>(block->GetEntities()[0])->m_x2, 1);
    // This reference was never given a block, so there is nothing to explode and the result is 0.
    EXPECT_EQ(doc.Add(Reference(0, 0))->Explode(nullptr, false, nullptr, -5, 1, 1, 1, false), 0);
}

namespace {

// The same block written to a DWG database. T2 is made invisible before WriteDwg so that the block
// record already carries the flag.
struct MirroredSymbol : Symbol {
    MirroredSymbol() : Symbol(true) {
        static_cast<XAttDef*>(block->GetEntities()[2])->m_attributeFlags = XAttDef::kInvisible;
        block->WriteDwg();
    }
};

} // namespace

TEST_F(MirroredSymbol, AttributesGoIntoTheDwgReferenceAndComeBack) {
    XInsert* reference = Reference(10, 20);
    reference->m_insertion[2] = 12.5;
    // The attributes have to exist before doc.Add, which writes the reference and its attributes
    // to the drawing together.
    reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 1, 1, false);
    doc.Add(reference);
    ASSERT_FALSE(reference->m_idDwg.IsNull());
    std::vector<ObjectId> attributes = reference->m_idDwg.Open<DbBlockReference>()->Attributes();
    ASSERT_EQ(attributes.size(), 2u);
    {
        auto t2 = attributes[1].Open<DbAttribute>();
        EXPECT_EQ(t2->Tag(), "T2");
        EXPECT_EQ(t2->TextString(), "d2");
        // The flag set on the definition has passed to the attribute of the reference, and from
        // there to the drawing.
        EXPECT_TRUE(t2->IsInvisible());
        // 10 + 2 gives x = 12. The height is written as 0 although the insertion is at 12.5, as
        // the document is 2D.
        EXPECT_EQ(t2->Position(), Point3d(12, 20, 0));
    }
    {
        // The value edited in the drawing comes back, with the height kept.
        auto t1 = attributes[0].Open<DbAttribute>(OpenMode::ForWrite);
        // The new text reaches the entity when the object closes at the end of this scope. The 0
        // height in the drawing does not replace the 12.5.
        t1->SetTextString("NEW");
    }
    EXPECT_EQ(reference->FindAttribute("T1")->m_text, "NEW");
    EXPECT_EQ(reference->FindAttribute("T1")->m_position[2], 12.5);

    // The block record reads back as a line and two definitions.
    XBlock copy;
    // This block is not one of the document's own, so its document is set by hand before it reads
    // the record.
    copy.m_document = &doc;
    ASSERT_TRUE(copy.ReadDwgBlockRecord(block->m_blockRecordId));
    ASSERT_EQ(copy.GetEntities().size(), 3u);
    auto* definition = dynamic_cast<XAttDef*>(copy.GetEntities()[2]);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_tag, "T2");
    EXPECT_TRUE(definition->IsInvisible());
    // The line ends at x = 1 and T2 starts at x = 2, so the box reaches this far only if
    // definitions count in it.
    EXPECT_GE(copy.GetExtents().xmax, definition->GetExtents().xmax);
}

TEST(XAttDefDgn, TagElementsReadBackTagPromptAndValue) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    BlockDocument doc;
    doc.MakeDgnDatabase();
    DgnDatabase& db = *doc.dgnDb;
    const DgElementId set = db.AddTagSet("KST");
    {
        auto tags = db.Open<DgTagSet>(set, DgOpenMode::ForWrite);
        // The tag element below refers to this definition by set and name. The prompt is stored
        // here and not in the element, so reading the definition back needs both.
        tags->AddDefinition({"ALT", "Altitude ?", DgTagSet::kCharacter, ""});
    }
    auto tag = std::make_unique<DgTagElement>();
    // Setters need the element to count as open for writing, and the database takes it closed,
    // hence the 1 here and the 0 before AddElement.
    tag->m_writeOpens = 1;
    tag->SetTagDefinition("KST", "ALT");
    tag->SetString("12.50");
    tag->SetOrigin(Point3d(1, 2, 0));
    tag->SetOffset(Vector3d(0.5, 0, 0));
    tag->SetHeightMultiplier(2);
    tag->SetJustification(7);
    tag->m_writeOpens = 0;
    const DgElementId id = db.AddElement(db.DefaultModelId(), std::move(tag));

    XAttDef definition;
    definition.m_pDoc = &doc;
    definition.ReadDgn(id);
    EXPECT_EQ(definition.m_tag, "ALT");
    EXPECT_EQ(definition.m_prompt, "Altitude ?");
    EXPECT_EQ(definition.m_text, "12.50");
    // The position is the origin plus the offset: 1 + 0.5 = 1.5.
    EXPECT_EQ(definition.m_position[0], 1.5);
    EXPECT_EQ(definition.m_height, 2);
    EXPECT_EQ(definition.m_horizontalMode, 4);

    // An attribute bound to the tag writes its value there and reads an edit back.
    XAttrib attribute;
    attribute.m_pDoc = &doc;
    attribute.m_text = "13";
    // A height of 0 must not be written: after the update the tag still has its multiplier of 2,
    // while its text has changed.
    attribute.m_height = 0;
    // The attribute is tied to an element that already exists, so the update changes that tag in
    // place.
    attribute.SetDgnId(id);
    attribute.UpdateDwgEntity();
    EXPECT_EQ(db.Open<DgTagElement>(id)->String(), "13");
    EXPECT_EQ(db.Open<DgTagElement>(id)->HeightMultiplier(), 2);
    {
        auto element = db.Open<DgTagElement>(id, DgOpenMode::ForWrite);
        element->SetString("14");
    }
    attribute.ReadDgn(id);
    EXPECT_EQ(attribute.m_text, "14");
    // The attribute leaves the tag (its reactor too) before the definition erases it.
    attribute.DetachOdaObject();
    XDisplaySettings::Current() = saved;
}

TEST_F(Symbol, TextsAndAnAttributedSymbolPaintIntoAnImage) {
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    QImage image(300, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    XPlanView view(0, 0, 0.1, 300, 150);
    auto title = std::make_unique<XText>();
    title->m_pDoc = &doc;
    // Nothing here goes through doc.Add, so the layers are assigned by hand, to the attributes
    // further down as well.
    title->m_pLayer = doc.layers[1].get();
    title->SetColorIndex(5);
    title->SetTextAndHeight(2, "P12 102.50");
    title->SetPosition(1, 11, 0);
    std::unique_ptr<XInsert> reference(Reference(15, 3));
    reference->m_pLayer = doc.layers[0].get();
    reference->SetBlock(nullptr, nullptr, "S", 0, nullptr, nullptr, nullptr, false, 2, 2, false);
    for (const auto& attribute : reference->GetAttributes())
        attribute->m_pLayer = doc.layers[1].get();
    reference->UpdateExtents();
    {
        // The painter is destroyed at the end of this scope, before the image is saved and
        // examined. Painting must be over by then.
        QPainter painter(&image);
        XPainterDevice dc(painter);
        title->Draw(dc, view, true);
        reference->Draw(dc, view, true);
    }
    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "texts-render.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::printf("texts and symbol: %s\n", file.c_str());
    // Counts the pixels that are not white in a rectangle that leaves out its right and lower
    // edges. Image rows run downwards, so the calls pass 150 minus ten times the height in the
    // drawing.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (image.pixelColor(x, y) != QColor(255, 255, 255)) ++count;
        return count;
    };
    // The title under its top at y = 13, the value d1 of the symbol near (16, 3);
    // the invisible-free definitions show their values, the line its stroke.
    EXPECT_GT(inked(10, 150 - 130, 200, 150 - 110), 20);
    EXPECT_GT(inked(155, 150 - 45, 200, 150 - 30), 5);
    // The band between y = 6 and y = 10 lies between the symbol and the title. Ink there would
    // mean a wrong text size or position.
    EXPECT_EQ(inked(10, 150 - 100, 290, 150 - 60), 0);
    XDisplaySettings::Current() = saved;
}

TEST(XBlockGroup, GroupBlocksBecomeDwgGroupsAndDgnGraphicGroups) {
    BlockDocument doc(true);
    // The anonymous name takes the next number after the counter, here 12. The DGN part below uses
    // the same number as its graphic group.
    doc.counter = 11;
    XBlock* group = doc.NewBlock("");
    group->SetAnonymousName();
    ASSERT_EQ(group->m_name, "*X12");
    for (double y : {0.0, 1.0}) {
        auto* line = new XLine(XEntityExtents{0, y, 1, y, 0, 0}, 0);
        // The line joins the group before it is added, so that its drawing object enters the DWG
        // group as soon as it is made.
        group->TakeEntity(line);
        doc.Add(line);
    }
    ASSERT_FALSE(group->m_groupId.IsNull());
    {
        auto dwgGroup = group->m_groupId.Open<Group>();
        EXPECT_TRUE(dwgGroup->IsAnonymous());
        EXPECT_EQ(dwgGroup->Entities().size(), 2u);
    }
    const ObjectId first = group->m_groupId;
    group->RebuildDwgGroup();
    // A rebuild makes a new group object, so an id kept from before is out of date. The single
    // dictionary entry shows that the former one was removed.
    EXPECT_NE(group->m_groupId, first);
    EXPECT_EQ(group->m_groupId.Open<Group>()->Entities().size(), 2u);
    EXPECT_EQ(doc.db->GroupDictionaryId().Open<Dictionary>()->Entries().size(), 1u);
    group->SetEntitiesColorIndex(3);
    EXPECT_EQ(static_cast<XLine*>(doc.entities[0].get())->m_nColor, 3);

    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    {
        // The inner scope destroys this document while the DGN back end is still selected, before
        // the settings are restored.
        BlockDocument dgn;
        dgn.MakeDgnDatabase();
        XBlock* cells = dgn.NewBlock("");
        dgn.counter = 11;
        cells->SetAnonymousName();
        auto* line = new XLine(XEntityExtents{0, 0, 1, 0, 0, 0}, 0);
        cells->TakeEntity(line);
        dgn.Add(line);
        EXPECT_EQ(line->DgnId().Open<DgGraphicsElement>()->GraphicGroup(), 12);
        { line->DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite)->SetGraphicGroup(0); }
        // The group number was cleared in the drawing just above; syncing writes 12 back from the
        // block.
        cells->SyncGroup();
        EXPECT_EQ(line->DgnId().Open<DgGraphicsElement>()->GraphicGroup(), 12);
        cells->ClearEntities();
    }
    XDisplaySettings::Current() = saved;
    // The document's entity list holds these lines too, so the group lets go of them before the
    // two are destroyed.
    group->ClearEntities();
}

TEST_F(MirroredSymbol, TheDrawingPassesTheDxfPeerWithAttributesAlignmentsAndGroups) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "ezdxf (python3-ezdxf) is not installed";
    // Ties the document's style to the text style that the database already has, so the centred
    // text can refer to it.
    doc.AddStyle("STANDARD", 1)->dwgId = doc.db->StandardTextStyleId();
    for (int i = 0; i < 3; ++i) {
        XInsert* reference = Reference(10.0 * i, 5);
        // Values are matched by position, in the order of the definitions: V0 goes to T1 and W0 to
        // T2.
        std::vector<std::string> values{"V" + std::to_string(i), "W" + std::to_string(i)};
        reference->SetBlock(nullptr, nullptr, "S", 0, &values, nullptr, nullptr, false, 1, 1, true);
        doc.Add(reference);
    }
    auto* centred = new XText;
    centred->m_text = "CENTRE";
    centred->m_height = 1;
    centred->m_style = doc.styles[0].get();
    centred->SetCenterAlignment(5, 0, 0);
    centred->ComputeExtents();
    doc.Add(centred);
    auto* right = new XText;
    right->m_text = "DROITE";
    right->m_height = 1;
    // The reader is expected to report this justification as 2 1 and the centred text as 1 0, its
    // horizontal and vertical alignment codes.
    right->SetJustification(11);
    right->m_alignmentPoint[0] = 20;
    right->ComputeExtents();
    doc.Add(right);
    XBlock* group = doc.NewBlock("");
    group->SetAnonymousName();
    for (double y : {30.0, 31.0}) {
        auto* line = new XLine(XEntityExtents{0, y, 1, y, 0, 0}, 0);
        group->TakeEntity(line);
        doc.Add(line);
    }
    const std::filesystem::path folder = std::filesystem::path(KST_TEST_OUTPUT) / "symbol-peer";
    std::filesystem::create_directories(folder);
    platform::drawing::DxfWriter::Write(*doc.db, folder / "symboles.dxf");
    // The script receives the path as its first argument, in single quotes so that a space in the
    // folder name does not split it. It prints one line per finding, and the checks below search
    // for those lines.
    const auto result = kst::test::RunPython(folder, R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors))
msp = doc.modelspace()
for ins in msp.query("INSERT"):
    print("insert", ins.dxf.name, ";".join(a.dxf.tag + "=" + a.dxf.text for a in ins.attribs))
for t in msp.query("TEXT"):
    print("text", t.dxf.text, t.dxf.halign, t.dxf.valign)
for name, g in doc.groups:
    print("group", len(g))
)",
                                             "'" + (folder / "symboles.dxf").string() + "'");
    // Without a clean exit the output would be a Python error, so the test stops here and shows
    // it.
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("errors 0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("insert S T1=V0;T2=W0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("insert S T1=V2;T2=W2"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("text CENTRE 1 0"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("text DROITE 2 1"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("group 2"), std::string::npos) << result.output;
    group->ClearEntities();
}

TEST(XTextDgnPeer, OgrinfoListsTheTextsAndGraphicGroup12) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    {
        BlockDocument doc;
        doc.MakeDgnDatabase();
        for (const char* value : {"P101", "102.35"}) {
            auto* text = new XText;
            text->m_text = value;
            text->m_height = 1.5;
            // The leading P picks the place, so the two texts do not lie on top of each other.
            text->m_position[0] = value[0] == 'P' ? 10 : 20;
            text->SetJustification(7);
            text->ComputeExtents();
            doc.Add(text);
        }
        // The group takes the number after 11, which is the 12 looked for in the listing.
        doc.counter = 11;
        XBlock* group = doc.NewBlock("");
        group->SetAnonymousName();
        auto* line = new XLine(XEntityExtents{0, 0, 5, 5, 0, 0}, 0);
        group->TakeEntity(line);
        doc.Add(line);
        const std::filesystem::path folder = std::filesystem::path(KST_TEST_OUTPUT) / "text-dgn-peer";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "textes.dgn";
        platform::drawing::DgnWriter::Write(*doc.dgnDb, file);
        // The file is opened read-only, and -al lists the features of all layers, so the texts and
        // the group number can be found by plain search.
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
        ASSERT_EQ(listing.status, 0) << listing.output;
        EXPECT_NE(listing.output.find("Text (String) = P101"), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find("Text (String) = 102.35"), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find("GraphicGroup (Integer) = 12"), std::string::npos) << listing.output;
        group->ClearEntities();
    }
    XDisplaySettings::Current() = saved;
}
