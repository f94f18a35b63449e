/*
 * These tests exercise what entities do without a drawing database: defaults, setters, vertex
 * search, clipping, the archive record, the JSON and GML texts, the bound record, insert placement
 * and memory use. Most build an entity on the stack and give it a FakeDocument, whose layers, line
 * types and version numbers the entity consults. Listeners, the message handler, the current
 * document and the insert transform are shared by the process, so a test that changes one puts it
 * back before it ends.
 */
#include "EntityFixture.h"
#include "entities/InsertTransform.h"
#include "entities/XClipWindow.h"
#include "entities/XEntityDestroyObservers.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/DbLine.h"
#include "platform/system/SlotPool.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using kst::test::FakeDocument;

namespace {

// A rectangular window of a given draw order.
struct BoxWindow : XClipWindow {
    // The corners go round from the lower left, and the box repeats the same limits with zero
    // heights. The members are declared in the order they are initialised here.
    BoxWindow(double x0, double y0, double x1, double y1, int order = 10)
        : vertices{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, box{x0, y0, x1, y1, 0, 0}, drawOrder(order) {}
    const std::vector<XClipVertex>& GetWindowVertices() const override { return vertices; }
    int GetWindowDrawOrder() const override { return drawOrder; }
    XEntityExtents GetWindowExtents() const override { return box; }
    // Returns 0 outside, 1 inside and 2 on the border, with a band of 0.0001 on both sides of each
    // edge. For a window from 0 to 10 with y at 5, x 10.00005 gives 2 and x 10.0002 gives 0. The
    // outside test comes first, so the second one only has to look inward.
    int IsPointInside(double x, double y) const override {
        const double e = 0.0001;
        if (x < box.xmin - e || x > box.xmax + e || y < box.ymin - e || y > box.ymax + e) return 0;
        if (x < box.xmin + e || x > box.xmax - e || y < box.ymin + e || y > box.ymax - e) return 2;
        return 1;
    }
    std::vector<XClipVertex> vertices;
    XEntityExtents box;
    int drawOrder;
};

// Despite its name this only writes: an archive built without bytes stores, and the callers build
// a second one from the result to read.
std::string Roundtrip(XEntity& entity) {
    platform::Archive out;
    entity.Serialize(out);
    return out.Bytes();
}

} // namespace

TEST(XEntity, NewEntityHasTheDocumentedDefaults) {
    XEntity e;
    EXPECT_EQ(e.m_nKind, -1);
    EXPECT_EQ(e.m_nColor, -1);
    EXPECT_EQ(e.m_bOwnColor, 0);
    EXPECT_EQ(e.m_bOwnLineType, 0);
    EXPECT_EQ(e.GetLineTypeScale(), 1.0);
    EXPECT_EQ(e.GetNormal()[0], 0);
    EXPECT_EQ(e.GetNormal()[1], 0);
    EXPECT_EQ(e.GetNormal()[2], 1);
    EXPECT_EQ(e.m_bTransparent, 1);
    EXPECT_TRUE(e.IsDrawn());
    EXPECT_EQ(e.m_bActive, 1);
    EXPECT_EQ(e.m_nBackgroundMap, -1);
    // A default entity takes the program's start time, while one built from extents starts at 0.
    EXPECT_EQ(e.GetTimeStamp(), XEntity::ProgramStartTime());
    EXPECT_EQ(XEntity(XEntityExtents{}).GetTimeStamp(), 0);
    EXPECT_NE(XEntity().GetIdentity(), e.GetIdentity());
}

TEST(XEntity, DestructionIsToldToTheListener) {
    // It is static so that the listener, a lambda without captures, can reach it.
    static const XEntity* gone = nullptr;
    auto previous = XEntity::SetDestroyListener([](const XEntity* e) { gone = e; });
    auto* e = new XPoint;
    delete e;
    EXPECT_EQ(gone, e);
    XEntity::SetDestroyListener(previous);
}

// Observers leave in any order; each is told with its own context, and one
// that removes itself while told does not stop the others.
struct SeenDestroyed {
    // Addresses only: the entities are gone when they are compared.
    std::vector<std::uintptr_t> entities;
    // Makes the observer remove itself from within its own notification.
    bool leaveWhenTold = false;
};

// An observer is known by its function and context together, so the same function can be
// registered three times with different contexts. The entity is noted before the observer leaves.
void RecordDestroyed(const XEntity* e, void* context) {
    auto* seen = static_cast<SeenDestroyed*>(context);
    seen->entities.push_back(reinterpret_cast<std::uintptr_t>(e));
    if (seen->leaveWhenTold) RemoveEntityDestroyObserver(&RecordDestroyed, context);
}

// The first observer leaves before anything is destroyed, the second after the first point, and
// the third before the last point. They see nothing, a, and a then b.
TEST(XEntity, DestructionIsToldToEveryObserverStillRegistered) {
    SeenDestroyed first, second, third;
    second.leaveWhenTold = true;
    for (SeenDestroyed* s : {&first, &second, &third})
        AddEntityDestroyObserver(&RecordDestroyed, s);
    RemoveEntityDestroyObserver(&RecordDestroyed, &first); // the first to come leaves first
    auto* point = new XPoint;
    // Observers receive an XEntity pointer, so the address is taken after converting to that base,
    // while the point still exists.
    const auto a = reinterpret_cast<std::uintptr_t>(static_cast<XEntity*>(point));
    delete point;
    point = new XPoint;
    const auto b = reinterpret_cast<std::uintptr_t>(static_cast<XEntity*>(point));
    delete point;
    RemoveEntityDestroyObserver(&RecordDestroyed, &third);
    delete new XPoint;
    EXPECT_TRUE(first.entities.empty());
    EXPECT_EQ(second.entities, (std::vector<std::uintptr_t>{a}));
    EXPECT_EQ(third.entities, (std::vector<std::uintptr_t>{a, b}));
}

// Values from 0 to 255 are stored and set the own-colour flag; -1 and -2 are stored and leave it
// clear. Values outside become -1 with the flag set, so 256 and -1 store the same number but
// differ in the flag.
TEST(XEntity, ColourAndScaleSettersNormalise) {
    struct Case {
        int value;
        int stored;
        int own;
    } cases[] = {{256, -1, 1}, {-2, -2, 0}, {-1, -1, 0}, {0, 0, 1}, {255, 255, 1}, {-3, -1, 1}};
    for (const auto& c : cases) {
        XEntity e;
        e.SetColorIndex(c.value);
        EXPECT_EQ(e.m_nColor, c.stored) << c.value;
        EXPECT_EQ(e.m_bOwnColor, c.own) << c.value;
    }
    // Zero and negative scales leave a new entity at 1.0.
    for (double s : {0.0, -3.0}) {
        XEntity e;
        e.SetScale(s);
        EXPECT_EQ(e.GetLineTypeScale(), 1.0);
    }
    XEntity e;
    e.SetScale(2.5);
    EXPECT_EQ(e.GetLineTypeScale(), 2.5);
}

TEST(XEntity, LineTypeNamesFollowTheKeywords) {
    FakeDocument doc;
    XEntity e;
    e.m_pDoc = &doc;
    // Names are matched without regard to case: this finds the type called TIRETS.
    e.SetLinetypeName("tirets");
    EXPECT_EQ(e.m_pLineType, doc.lineTypes[1].get());
    EXPECT_EQ(e.m_bOwnLineType, 1);
    // By block means no line type of its own to point at, yet the flag stays set. Only the
    // by-layer keyword clears the flag.
    e.SetLinetypeName("DUBLOC");
    EXPECT_EQ(e.m_pLineType, nullptr);
    EXPECT_EQ(e.m_bOwnLineType, 1);
    e.SetLinetypeName("DUCALQUE");
    EXPECT_EQ(e.m_bOwnLineType, 0);
    // The keywords are case-sensitive: in lower case they are ordinary names.
    e.SetLinetypeName("TIRETS");
    // The type found just before gives this unknown name something to clear.
    e.SetLinetypeName("ducalque");
    EXPECT_EQ(e.m_pLineType, nullptr);
    EXPECT_EQ(e.m_bOwnLineType, 1);
    // Without a document nothing is looked up nor changed.
    XEntity lone;
    lone.m_bOwnLineType = 1;
    lone.SetLinetypeName("TIRETS");
    EXPECT_EQ(lone.m_bOwnLineType, 1);
}

TEST(XEntity, NearestVertexAndCursors) {
    XEntity e(XEntityExtents{3, 4, 5, 6, 0, 0});
    // The far point lies twenty million units from (3, 4), beyond the reach of the search, which
    // then answers -1. Vertex numbers start at 1.
    const double near[3] = {100, 100, 0}, far[3] = {3 + 2e7, 4, 0};
    EXPECT_EQ(e.FindNearestVertex(near), 1);
    EXPECT_EQ(e.FindNearestVertex(far), -1);
    // Two vertices at the same distance: the lower number wins.
    XLine line(XEntityExtents{0, 0, 2, 0, 0, 0}, 0);
    // Both ends are at the square root of 26 from here.
    const double middle[3] = {1, 5, 0};
    EXPECT_EQ(line.FindNearestVertex(middle), 1);
    EXPECT_EQ(e.GetHandleCursor(5), XEntity::HandleCursor::kSizeNwse);
    EXPECT_EQ(e.GetHandleCursor(6), XEntity::HandleCursor::kSizeNs);
    EXPECT_EQ(e.GetHandleCursor(3), XEntity::HandleCursor::kSizeNesw);
    EXPECT_EQ(e.GetHandleCursor(8), XEntity::HandleCursor::kSizeWe);
    EXPECT_EQ(line.GetHandleCursor(2), XEntity::HandleCursor::kSizeNwse);
}

// The entity's order must be strictly below the window's: 10 against 10 is refused and 9 against
// 10 is accepted. An inactive entity is never clipped, even when both other conditions hold.
TEST(XEntity, ClipToWindowNeedsALowerDrawOrderAndAnOverlap) {
    XEntity e(XEntityExtents{0, 0, 10, 10, 0, 0});
    e.m_nDrawOrder = 10;
    EXPECT_FALSE(e.ClipToWindow(BoxWindow(5, 5, 20, 20, 10), false));
    e.m_nDrawOrder = 9;
    EXPECT_TRUE(e.ClipToWindow(BoxWindow(5, 5, 20, 20, 10), false));
    EXPECT_FALSE(e.ClipToWindow(BoxWindow(11, 11, 20, 20, 10), false));
    e.m_bActive = 0;
    EXPECT_FALSE(e.ClipToWindow(BoxWindow(5, 5, 20, 20, 10), false));
}

TEST(XEntity, ClipToWindowTakesATextByItsInsertionPoint) {
    FakeDocument doc;
    // The box reaches under the window either way; only the insertion point counts.
    auto* outside = doc.Add(new XText(XEntityExtents{-2, 5, 8, 6, 0, 0}));
    auto* inside = doc.Add(new XText(XEntityExtents{5, 5, 15, 6, 0, 0}));
    // The checks below only make sense if the text is inserted at the lower left of its box, so
    // this one stops the test otherwise.
    ASSERT_EQ(outside->m_position[0], -2);
    // True does not mean the text was removed: this one stays in the list and the next one leaves
    // it, and both calls return true.
    EXPECT_TRUE(outside->ClipToWindow(BoxWindow(0, 0, 10, 10), true));
    EXPECT_TRUE(doc.IsInEntityList(outside));
    EXPECT_TRUE(inside->ClipToWindow(BoxWindow(0, 0, 10, 10), true));
    EXPECT_FALSE(doc.IsInEntityList(inside));
}

// ---- Archive record ----

TEST(XEntityArchive, CommonRecordRoundTrips) {
    FakeDocument doc;
    // The heights 9 and 8 are not part of the record. They are set so that the zeros read back
    // below prove it.
    XEntity e(XEntityExtents{1, 2, 3, 4, 9, 8});
    e.m_nKind = 5;
    {
        const double tilted[3] = {0.5, 0, 1};
        e.SetNormal(tilted);
    }
    e.m_bOwnLineType = 1;
    e.SetColorIndex(42);
    e.m_pLayer = doc.layers[1].get();
    e.m_pLineType = doc.lineTypes[1].get();
    e.SetScale(2.5);
    e.m_bTransparent = 0;
    e.m_bHighlighted = 1;
    e.m_nDrawOrder = 7;
    // The map number is not archived either, and the entity read back has the default -1.
    e.m_nBackgroundMap = 3;
    XEntity parent;
    e.m_pParent = &parent;
    const std::string bytes = Roundtrip(e);
    // 19 fields: 4 words, 8 doubles, 2 counts of 32 bits, 4 more words, 2 identities of 64 bits.
    EXPECT_EQ(bytes.size(), 2u + 4 * 8 + 3 * 8 + 3 * 2 + 2 * 4 + 8 + 2 * 2 + 2 * 8 + 2);

    platform::Archive in(bytes);
    // The record holds layer and line type as indices, so the document must be set before reading
    // to turn them back into pointers.
    in.SetDocument(&doc);
    XEntity r;
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.m_pDoc, &doc);
    EXPECT_EQ(r.m_nKind, 5);
    EXPECT_EQ(r.m_extents.xmin, 1);
    EXPECT_EQ(r.m_extents.ymax, 4);
    EXPECT_EQ(r.m_extents.zmax, 0);
    EXPECT_EQ(r.m_extents.zmin, 0);
    EXPECT_EQ(r.GetNormal()[0], 0.5);
    EXPECT_EQ(r.m_bOwnLineType, 1);
    EXPECT_EQ(r.m_bOwnColor, 1);
    EXPECT_EQ(r.m_nColor, 42);
    EXPECT_EQ(r.m_pLayer, doc.layers[1].get());
    EXPECT_EQ(r.m_pLineType, doc.lineTypes[1].get());
    EXPECT_EQ(r.GetLineTypeScale(), 2.5);
    EXPECT_EQ(r.m_bTransparent, 0);
    EXPECT_EQ(r.m_bHighlighted, 1);
    // The written identity is kept apart from the identity of the new entity. The parent likewise
    // comes back as a number, not as a pointer.
    EXPECT_EQ(r.m_nSavedIdentity, e.GetIdentity());
    EXPECT_EQ(r.GetParentIdentity(), parent.GetIdentity());
    EXPECT_EQ(r.m_nDrawOrder, 7);
    EXPECT_EQ(r.m_nBackgroundMap, -1);
}

// The plain normal is not kept with the entity: a record that holds one
// that only compares equal to it (a signed zero) must still be written back
// as it was read, and a NaN must survive.
TEST(XEntityArchive, TheNormalIsWrittenBackBitForBit) {
    FakeDocument doc;
    const double nan = std::nan("");
    // The fourth row is the next double above 1, so any tolerance in recognising the plain normal
    // would lose it.
    const double normals[][3] = {
        {0, 0, 1}, {-0.0, 0, 1}, {0, -0.0, 1}, {0, 0, 1.0000000000000002}, {nan, 0, 1}};
    // The normal follows the kind word and the four box doubles, at byte 34, and takes 24 bytes.
    constexpr std::size_t kNormalAt = 2 + 4 * 8;
    for (const auto& n : normals) {
        XEntity e(XEntityExtents{1, 2, 3, 4, 0, 0});
        e.m_pLayer = doc.layers[0].get();
        e.m_pLineType = doc.lineTypes[0].get();
        e.SetNormal(n);
        const std::string bytes = Roundtrip(e);
        platform::Archive in(bytes);
        in.SetDocument(&doc);
        XEntity r;
        r.Serialize(in);
        const std::string again = Roundtrip(r);
        ASSERT_EQ(again.size(), bytes.size());
        EXPECT_EQ(again.substr(kNormalAt, 24), bytes.substr(kNormalAt, 24))
            << n[0] << " " << n[1] << " " << n[2];
        // Bytes are compared because -0.0 equals 0.0 and a NaN does not equal itself.
        EXPECT_EQ(std::memcmp(r.GetNormal(), n, sizeof n), 0);
    }
}

TEST(XEntityArchive, MissingLineTypeAndOutOfRangeLayerTakeTheFirst) {
    FakeDocument doc;
    XEntity e;
    e.m_pLayer = nullptr;
    e.m_pLineType = nullptr;
    const std::string bytes = Roundtrip(e);
    {
        // Skipping 64 bytes lands on the layer index. Null pointers are written as -1, and the
        // reader below turns both into the document's first entries.
        platform::Archive peek(bytes.substr(2 + 4 * 8 + 3 * 8 + 3 * 2));
        EXPECT_EQ(peek.ReadI32(), -1); // layer index
        EXPECT_EQ(peek.ReadI32(), -1); // line-type index
    }
    platform::Archive in(bytes);
    in.SetDocument(&doc);
    XEntity r;
    r.Serialize(in);
    EXPECT_EQ(r.m_pLayer, doc.layers[0].get());
    EXPECT_EQ(r.m_pLineType, doc.lineTypes[0].get());
}

TEST(XEntityArchive, OlderVersionsGateTheirFields) {
    FakeDocument doc;
    // Built by hand as an older writer did: header 56 (4-byte identities),
    // header 36 (no draw order), entity format 6 (no line-type scale), format 0.
    auto head = [](platform::Archive& a) {
        // These are the ten fields common to all the versions tried here: the kind, seven doubles
        // for box and normal (1 to 7), and two words.
        a.WriteI16(0);
        for (int i = 0; i < 7; ++i)
            a.WriteF64(i + 1);
        a.WriteI16(1);
        a.WriteI16(1);
    };
    // Each row tells which fields its header and format numbers bring: identities are 4 bytes at
    // header 56 and 8 at 57, and the draw order is absent at 36.
    struct Case {
        std::uint16_t header, format;
        bool scale;
        int idBytes;
        bool order;
    } cases[] = {
        {56, 11, true, 4, true}, {36, 11, true, 4, false}, {56, 6, false, 4, true}, {57, 11, true, 8, true}};
    for (const auto& c : cases) {
        platform::Archive a;
        head(a);
        a.WriteI16(3);
        a.WriteI32(1);
        a.WriteI32(1);
        if (c.scale) a.WriteF64(4.0);
        a.WriteI16(0);
        a.WriteI16(0);
        if (c.idBytes == 8) {
            a.WriteU64(0x1122334455667788ull);
            a.WriteU64(0x99);
        } else {
            // These are the low halves of the 8-byte values above, and the reader widens them into
            // the same 64-bit fields.
            a.WriteU32(0x55667788u);
            a.WriteU32(0x99u);
        }
        if (c.order) a.WriteI16(12);
        // The version numbers belong to the document, not to the record, so they must be set
        // before each read.
        doc.header = c.header;
        doc.format = c.format;
        platform::Archive in(a.Bytes());
        in.SetDocument(&doc);
        XEntity r;
        r.Serialize(in);
        // Nothing left over shows that the reader skipped exactly the fields this version lacks. A
        // gate set wrongly would leave bytes or run past the end.
        EXPECT_EQ(in.Remaining(), 0u) << c.header << "/" << c.format;
        // A field missing from the record reads as its default: scale 1.0 here, draw order 0
        // below.
        EXPECT_EQ(r.GetLineTypeScale(), c.scale ? 4.0 : 1.0);
        EXPECT_EQ(r.m_nSavedIdentity, c.idBytes == 8 ? 0x1122334455667788ull : 0x55667788u);
        EXPECT_EQ(r.GetParentIdentity(), 0x99u);
        EXPECT_EQ(r.m_nDrawOrder, c.order ? 12 : 0);
        EXPECT_EQ(r.m_pLayer, doc.layers[1].get());
    }
    // Entity format 0: only the first ten fields; default layer, first line type.
    platform::Archive a;
    head(a);
    // In format 0 the draw order directly follows the common fields, with no indices between, and
    // header 40 already has it.
    a.WriteI16(5);
    doc.header = 40;
    doc.format = 0;
    platform::Archive in(a.Bytes());
    in.SetDocument(&doc);
    XEntity r;
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.m_nDrawOrder, 5);
    EXPECT_EQ(r.m_pLayer, doc.layers[0].get());
    EXPECT_EQ(r.m_pLineType, doc.lineTypes[0].get());
}

TEST(XEntityArchive, DocumentWithoutLayersStopsTheRead) {
    FakeDocument doc;
    XEntity e;
    const std::string bytes = Roundtrip(e);
    // The layers go after writing, so the record itself is complete and only the reading document
    // is at fault.
    doc.layers.clear();
    platform::Archive in(bytes);
    in.SetDocument(&doc);
    XEntity r;
    try {
        r.Serialize(in);
        // Reached only if the read did not throw.
        FAIL() << "a record was read without layers";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("calque"), std::string::npos) << error.what();
    }
    // Truncated records raise the archive's end-of-file error.
    platform::Archive cut(bytes.substr(0, 20));
    // This document has its layers, so the error can only come from the cut, which falls inside
    // the third double.
    FakeDocument full;
    cut.SetDocument(&full);
    EXPECT_THROW(r.Serialize(cut), platform::ArchiveError);
}

// ---- JSON, GML, ENTITE record ----

TEST(XEntityJson, HeaderLinesAndColours) {
    FakeDocument doc;
    XLine line(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    line.m_pDoc = &doc;
    line.m_pLayer = doc.layers[1].get();
    line.SetColorIndex(1);
    std::string out;
    line.WriteJson(out);
    // The text carries only the low 32 bits of the identity, in decimal.
    const std::string ident = "\"ident\": " + std::to_string(line.GetIdentity() & 0xFFFFFFFFu) + ",\n";
    EXPECT_EQ(out, "{\n\"type\":\"XLine\",\n" + ident + "\"Rcolor\": 255,\n\"Gcolor\": 0,\n\"Bcolor\": 0,\n");

    // The same number depends on the kind of document: colour 1 is red in a DWG and blue in a DGN.
    // With -1 the layer decides, so layer 1 gives those same two colours, while -2 gives white
    // outside a reference.
    struct Case {
        bool dgn;
        int color;
        int layer;
        std::uint32_t rgb; // 0x00BBGGRR
    } cases[] = {
        {false, 1, 1, 0x0000FF},  {true, 1, 1, 0xFF0000},  {false, -1, 0, 0xFFFFFF}, {false, -1, 1, 0x0000FF},
        {false, -2, 1, 0xFFFFFF}, {true, -2, 1, 0xFFFFFF}, {true, -1, 1, 0xFF0000},  {false, 7, 1, 0xFFFFFF},
        {false, 20, 1, 0x808080}, {true, 0, 1, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        doc.dgn = c.dgn;
        line.m_pLayer = doc.layers[c.layer].get();
        line.SetColorIndex(c.color);
        EXPECT_EQ(line.GetJsonColor(), c.rgb) << c.dgn << " " << c.color << " " << c.layer;
    }
    line.m_pLayer = nullptr;
    EXPECT_EQ(line.GetJsonColor(), 0xFFFFFFu);
    // A by-layer entity on layer "0" takes the colour of the reference being drawn.
    doc.dgn = false;
    line.m_pLayer = doc.layers[0].get();
    line.SetColorIndex(-1);
    // The scope puts the shared transform back when the test ends, so the block colour 3, green,
    // does not leak into others.
    InsertTransformScope scope;
    InsertTransform::Current().blockColor = 3;
    EXPECT_EQ(line.GetJsonColor(), 0x00FF00u);
}

TEST(XEntityJson, LineGeometryOnlyUnderTheExchangeCondition) {
    FakeDocument doc;
    // The current document is a shared pointer to this local one, which is why it is reset to null
    // at the end.
    XEntityDocument::SetCurrent(&doc);
    XLine line(XEntityExtents{1, 2, 3, 4, 6, 5}, 1);
    line.m_pDoc = &doc;
    line.m_pLayer = doc.layers[1].get();
    // Without the exchange condition the call returns false and the entity's text stays empty.
    EXPECT_FALSE(line.WriteJsonGeometry());
    EXPECT_TRUE(line.GetJson().empty());
    doc.json = true;
    EXPECT_TRUE(line.WriteJsonGeometry());
    const std::string& t = line.GetJson();
    EXPECT_EQ(t.rfind("{\n\"type\":\"XLine\",\n", 0), 0u);
    // The start takes the lower height, 5, and the end 6. Numbers have six decimals.
    EXPECT_NE(t.find("\"vertex\": [\n{\n\"X\":1.000000,\n\"Y\":2.000000,\n\"Z\":5.000000\n},\n"
                     "{\n\"X\":3.000000,\n\"Y\":4.000000,\n\"Z\":6.000000\n}\n]\n}\n"),
              std::string::npos)
        << t;
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XEntityGml, NeedsAnEpsgCode) {
    std::vector<std::pair<unsigned, std::string>> shown;
    // The handler collects messages in place of a dialog. It refers to the local list, so the
    // previous handler must be back before the list goes.
    auto previous = SetXMessageHandler([&](unsigned style, const std::string& text) {
        shown.emplace_back(style, text);
        return kIdOk;
    });
    XPoint point(XEntityExtents{10, 20, 10, 20, 5, 5});
    std::string out;
    CAssociationEllipseProjection system;
    // With no code the user is told, the result is false and nothing is appended to the text.
    EXPECT_FALSE(point.WriteGml(out, "P1", 2, XGmlTarget{nullptr, &system}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, unsigned(kMbIconInformation));
    EXPECT_EQ(shown[0].second, "Vous devez choisr une projection avec un code EPSG valide");
    EXPECT_TRUE(out.empty());

    system.m_strEPSG = "2154";
    EXPECT_TRUE(point.WriteGml(out, "P1", 2, XGmlTarget{nullptr, &system}));
    EXPECT_EQ(out, "<gml:Point gml:id=\"P1\" srsName=\"urn:ogc:def:crs:EPSG:2154\">\r\n"
                   "<gml:pos srsDimension=\"2\"> 10.000 20.000 </gml:pos>\r\n</gml:Point>\r\n");
    out.clear();
    // Only the dimension differs from the call above, and it adds the height to the position.
    EXPECT_TRUE(point.WriteGml(out, "P1", 3, XGmlTarget{nullptr, &system}));
    EXPECT_NE(out.find("<gml:pos srsDimension=\"3\"> 10.000 20.000 5.000</gml:pos>\r\n"), std::string::npos);

    // A reference is the point of its insertion, indented in the feature.
    XInsert reference(XEntityExtents{1, 2, 1, 2, 3, 3});
    out.clear();
    EXPECT_TRUE(reference.WriteGml(out, "S1", 3, XGmlTarget{nullptr, &system}));
    EXPECT_EQ(
        out,
        "        <gml:Point gml:id=\"S1\" srsName=\"urn:ogc:def:crs:EPSG:2154\">\r\n"
        "          <gml:pos srsDimension=\"3\"> 1.000 2.000 3.000</gml:pos>\r\n        </gml:Point>\r\n");
    SetXMessageHandler(previous);
}

TEST(XEntityRecord, EntiteCategoryReadsTheBoundEntity) {
    FakeDocument doc;
    XDico dico;
    XEntityRecord record;
    // Registering puts the record's fields in the dictionary as variables of the category, as the
    // lookup of ENTITE.CALQUE below shows.
    record.Register(dico);
    XLine line(XEntityExtents{0, 0, 1, 1, 0, 0}, 1);
    line.m_pLayer = doc.layers[1].get();
    line.SetColorIndex(4);
    line.BindEntityRecord(&dico, record);
    EXPECT_EQ(record.m_nType, 0);
    EXPECT_EQ(record.m_strType, "LIGNE3D");
    EXPECT_EQ(record.m_strLayer, "BATI");
    EXPECT_EQ(record.m_strLineType, "DU CALQUE");
    EXPECT_EQ(record.m_nColor, 4);
    XDicoVariable v;
    ASSERT_NE(dico.GetVariable("ENTITE.CALQUE", v), nullptr);

    XPoint point;
    point.m_pLayer = doc.layers[0].get();
    // Only the pointer is set, not the own-line-type flag, and the record still gives the type's
    // name. The line above had no type set and read as by layer.
    point.m_pLineType = doc.lineTypes[1].get();
    point.BindEntityRecord(&dico, record);
    EXPECT_EQ(record.m_strType, "POINT");
    EXPECT_EQ(record.m_strLineType, "TIRETS");
    // Without a layer the texts keep what they held.
    XEntity plain;
    plain.BindEntityRecord(&dico, record);
    EXPECT_EQ(record.m_strType, "ENTITE");
    EXPECT_EQ(record.m_strLayer, "0");
}

// ---- Insert transform ----

TEST(InsertTransform, PlacesPointsAndBoxesAndIsRestored) {
    InsertTransformScope scope;
    auto& t = InsertTransform::Current();
    t.scaleX = 2;
    t.scaleY = 3;
    t.translation[0] = 10, t.translation[1] = 20, t.translation[2] = 5;
    // Scale comes before translation: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23. The height is only
    // moved, 1 + 5 = 6.
    double p[3] = {1, 1, 1};
    ApplyInsertTransform(p);
    EXPECT_DOUBLE_EQ(p[0], 12);
    EXPECT_DOUBLE_EQ(p[1], 23);
    EXPECT_DOUBLE_EQ(p[2], 6);

    // Assigning a default transform clears the scale and translation, so the rotation is tested
    // alone.
    t = InsertTransform{};
    t.rotation = M_PI / 2;
    double q[3] = {1, 0, 4};
    ApplyInsertTransform(q);
    EXPECT_NEAR(q[0], 0, 1e-12);
    EXPECT_NEAR(q[1], 1, 1e-12);
    EXPECT_EQ(q[2], 4);
    // A quarter turn sends the corners to (0, 0), (0, 2), (-1, 2) and (-1, 0). The result is the
    // upright box around them, from (-1, 0) to (0, 2).
    double box[4] = {0, 0, 2, 1};
    ApplyInsertTransformToBox(box);
    EXPECT_NEAR(box[0], -1, 1e-12);
    EXPECT_NEAR(box[1], 0, 1e-12);
    EXPECT_NEAR(box[2], 0, 1e-12);
    EXPECT_NEAR(box[3], 2, 1e-12);
    double angle = 1;
    AddInsertRotation(angle);
    EXPECT_DOUBLE_EQ(angle, 1 + M_PI / 2);

    // An error while a reference processes its block puts the record back.
    try {
        // The inner scope is left by the exception, and its destructor brings scaleX from 9 back
        // to 1 before the handler runs.
        InsertTransformScope inner;
        InsertTransform::Current().scaleX = 9;
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(InsertTransform::Current().scaleX, 1.0);
}

// A site's drawing holds a line and its mirror for each of a million lines:
// both come from the pools of their sizes, nothing of the allocator's beside
// them, and neither may grow (each 8 bytes more is 8 MB at the opening's peak).
TEST(XEntitySizes, ALineAndItsMirrorComeFromTheirPools) {
    // A field added to either class can break these limits, so rare values belong in the
    // separately held part tested below.
    EXPECT_LE(sizeof(XLine), 224u);
    EXPECT_LE(sizeof(platform::drawing::DbLine), 120u);
    if (platform::kSanitizedBuild) return; // the allocator's own under a sanitizer
    using Pool = platform::SlotPool<sizeof(XLine), alignof(XLine)>;
    // Other lines may already hold slots, so the test compares against this count and not against
    // zero.
    const std::size_t before = Pool::SlotsInUse();
    std::vector<std::unique_ptr<XEntity>> lines;
    // The counts are the pool's once the thread that made them has ended.
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            lines.push_back(std::make_unique<XLine>());
    }).join();
    EXPECT_EQ(Pool::SlotsInUse(), before + 3);
}

// What few entities carry lives in their rare part: an owner block or a
// line-type scale set on an entity that has other rare values keeps them,
// and setting them back leaves the entity as a plain one reads.
TEST(XEntitySizes, TheOwnerBlockAndScaleShareTheRarePart) {
    XLine line(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    EXPECT_EQ(line.GetOwnerBlock(), nullptr);
    EXPECT_EQ(line.GetLineTypeScale(), 1.0);
    const double hit[3] = {1, 2, 3};
    // The hit point comes first so that the rare part already exists when the block and scale are
    // stored in it.
    line.SetHitPoint(hit);
    // The address merely has to be distinct and is never dereferenced as a block.
    auto* block = reinterpret_cast<XBlock*>(&line);
    line.SetOwnerBlock(block);
    line.StoreLineTypeScale(2.5);
    EXPECT_EQ(line.GetOwnerBlock(), block);
    EXPECT_EQ(line.GetLineTypeScale(), 2.5);
    EXPECT_EQ(line.GetHitPoint()[2], 3);
    line.SetOwnerBlock(nullptr);
    line.StoreLineTypeScale(1.0);
    EXPECT_EQ(line.GetOwnerBlock(), nullptr);
    EXPECT_EQ(line.GetLineTypeScale(), 1.0);
    // Resetting the other two must not discard the rare part while the hit point still needs it.
    EXPECT_EQ(line.GetHitPoint()[1], 2);
}
