/*
 * Checks the byte format and the ownership rules of platform::Archive with GoogleTest, mostly by
 * writing values, comparing the bytes with a hand-made string and reading them back. A
 * default-constructed Archive stores and one built from bytes reads; reads must follow the order
 * of the writes, since the values carry no field names. ArchiveNode and ArchiveBag are the
 * serializable classes that the object tests pass through it. Classes and objects share one table
 * of indexes, numbered from 1 in stream order, to which later tags refer back. Other tests read
 * records apart, damage the input, or go through files and streaming output, where failures must
 * arrive as ArchiveError with a cause.
 */
#include "platform/archive/Archive.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using platform::Archive;
using platform::ArchiveCause;
using platform::ArchiveError;

namespace {

// A name, a number and an optional child: enough to nest objects and refer back.
class ArchiveNode : public platform::Serializable {
    KST_DECLARE_SERIAL(ArchiveNode)
public:
    std::string m_name;
    std::int32_t m_value = 0;
    // Owned by this node and null at the end of a chain; a null child is still written, as a
    // two-byte zero tag.
    std::unique_ptr<ArchiveNode> m_child;

    // Both branches must keep the same order and widths, because nothing in the record tells the
    // fields apart. The smallest record takes 7 bytes: 1 for an empty name, 4 for the value, 2 for
    // a null child. Several tests spell these bytes out by hand, so a new field here means
    // changing them too.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteString(m_name);
            ar.WriteI32(m_value);
            ar.WriteObject(m_child.get());
        } else {
            m_name = ar.ReadString();
            m_value = ar.ReadI32();
            // Takes ownership, so it raises BadIndex if the tag points back to an object that
            // already has an owner.
            m_child = ar.ReadObject<ArchiveNode>();
        }
    }
};

// Another class, of another schema, holding an array of nodes.
class ArchiveBag : public platform::Serializable {
    KST_DECLARE_SERIAL(ArchiveBag)
public:
    // Entries may be null, and a null keeps its place in the array when read back.
    std::vector<std::unique_ptr<ArchiveNode>> m_items;
    double m_weight = 0.0;

    // The weight comes first, so a bag's count starts at byte 8 of its record; the damaged-count
    // case below relies on that.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteF64(m_weight);
            ar.WriteObjectArray(m_items);
        } else {
            m_weight = ar.ReadF64();
            ar.ReadObjectArray(m_items);
        }
    }
};

// The quoted name and the number are what the archive stores for a new class: 0xFFFF, then schema
// 1, then length 7, then KstNode. Changing either one breaks the hand-made headers in the tests
// below.
KST_IMPLEMENT_SERIAL(ArchiveNode, "KstNode", 1)
KST_IMPLEMENT_SERIAL(ArchiveBag, "KstBag", 3)

std::string Bytes(std::initializer_list<int> bytes) {
    // Built byte by byte because the expected strings contain zeros, at which a string made from a
    // plain literal would stop. Taking int lets values above 0x7F stand beside characters such as
    // 'A' without a narrowing error.
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

std::unique_ptr<ArchiveNode> Node(std::string name, int value) {
    auto n = std::make_unique<ArchiveNode>();
    n->m_name = std::move(name);
    n->m_value = value;
    return n;
}

// Gives None when the read succeeds, so a damaged input that is accepted shows up as a wrong
// cause. Only ArchiveError is caught; another exception escapes to GoogleTest and fails the test.
// The plain function pointer accepts lambdas as long as they capture nothing.
ArchiveCause CauseOf(const std::string& bytes, void (*read)(Archive&)) {
    Archive ar(bytes);
    try {
        read(ar);
    } catch (const ArchiveError& e) {
        return e.Cause();
    }
    return ArchiveCause::None;
}

} // namespace

TEST(Archive, NumbersAreLittleEndian) {
    Archive ar;
    ar.WriteU16(0x1234);
    ar.WriteI16(-2);
    ar.WriteU32(0x89ABCDEF);
    ar.WriteI64(-1);
    ar.WriteF64(1.0);
    // The low byte comes first: -2 as 16 bits is 0xFFFE, stored FE FF, and 1.0 is
    // 0x3FF0000000000000, stored as six zeros, then F0 3F.
    EXPECT_EQ(ar.Bytes(), Bytes({0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0xF0, 0x3F}));
    Archive in(ar.Bytes());
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.ReadI16(), -2);
    EXPECT_EQ(in.ReadU32(), 0x89ABCDEFu);
    EXPECT_EQ(in.ReadI64(), -1);
    EXPECT_EQ(in.ReadF64(), 1.0);
    EXPECT_EQ(in.Remaining(), 0u);
}

// A run of fields is the very bytes of the same numbers written one by one,
// through a streaming archive's block edges too; a run longer than the
// bytes left raises EndOfFile and leaves every field as it was.
TEST(Archive, FieldRunsAreTheNumbersOneByOne) {
    const std::uint16_t u16 = 0xBEEF;
    const std::int16_t i16 = -3;
    const std::uint32_t u32 = 0x89ABCDEF;
    const std::int32_t i32 = -70000;
    const std::int64_t i64 = -5;
    const double f64 = -1234.5;
    Archive single;
    single.WriteU16(u16);
    single.WriteF64(f64);
    single.WriteI16(i16);
    single.WriteU32(u32);
    single.WriteI32(i32);
    single.WriteI64(i64);
    single.WriteU8(7);
    Archive run;
    run.WriteFields(u16, f64, i16, u32, i32, i64, std::uint8_t{7});
    ASSERT_EQ(run.Bytes(), single.Bytes());
    std::string streamed;
    {
        // A block of 5 bytes is shorter than one double and a run takes 29 bytes, so the runs are
        // bound to cross block edges.
        Archive ar([&](std::string_view b) { streamed.append(b); }, 5);
        for (int i = 0; i < 3; ++i)
            ar.WriteFields(u16, f64, i16, u32, i32, i64, std::uint8_t{7});
        // Hands on what is still waiting in the last block; the comparison below needs those
        // bytes.
        ar.Finish();
    }
    EXPECT_EQ(streamed, single.Bytes() + single.Bytes() + single.Bytes());

    Archive in(single.Bytes());
    std::uint16_t ru16 = 0;
    std::int16_t ri16 = 0;
    std::uint32_t ru32 = 0;
    std::int32_t ri32 = 0;
    std::int64_t ri64 = 0;
    double rf64 = 0;
    std::uint8_t ru8 = 0;
    in.ReadFields(ru16, rf64, ri16, ru32, ri32, ri64, ru8);
    EXPECT_EQ(ru16, u16);
    EXPECT_EQ(rf64, f64);
    EXPECT_EQ(ri16, i16);
    EXPECT_EQ(ru32, u32);
    EXPECT_EQ(ri32, i32);
    EXPECT_EQ(ri64, i64);
    EXPECT_EQ(ru8, 7);
    EXPECT_EQ(in.Remaining(), 0u);

    std::string shortBytes = single.Bytes();
    shortBytes.pop_back();
    Archive cut(shortBytes);
    // The cut input has 28 bytes. The first run takes 16 and leaves 12, so the second, which needs
    // 24, must fail before it touches c, although 8 bytes for c alone are there.
    double a = 9, b = 9;
    std::int64_t c = 9;
    EXPECT_THROW(
        {
            cut.ReadFields(a, b);
            cut.ReadFields(c, a, b);
        },
        ArchiveError);
    EXPECT_EQ(c, 9);
    // Proves that the first run succeeded and that the failed one consumed nothing.
    EXPECT_EQ(cut.Remaining(), shortBytes.size() - 16);
    try {
        cut.ReadFields(c, a, b);
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::EndOfFile);
    }
}

TEST(Archive, TextsAreWindows1252WithTheirLengthPrefix) {
    struct Case {
        std::string text;
        std::string prefix; // the bytes before the characters
    };
    // The lengths sit on both sides of each change of prefix. Up to 254 fits one byte; 0xFF
    // announces a 16-bit length, and 0xFF 0xFFFF a 32-bit one. 0xFFFE already needs the 32-bit
    // form, because as a 16-bit length it would be the mark of UTF-16 text. For 70000, or 0x11170,
    // the last four bytes are 70 11 01 00.
    const Case cases[] = {
        {"", Bytes({0})},
        {"Relevé", Bytes({6})},
        {"Cercle à gauche", Bytes({15})},
        {std::string(254, 'a'), Bytes({254})},
        {std::string(255, 'a'), Bytes({0xFF, 0xFF, 0x00})},
        {std::string(300, 'b'), Bytes({0xFF, 0x2C, 0x01})},
        {std::string(0xFFFD, 'c'), Bytes({0xFF, 0xFD, 0xFF})},
        {std::string(0xFFFE, 'd'), Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {std::string(70000, 'e'), Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        Archive ar;
        ar.WriteString(c.text);
        const std::string& out = ar.Bytes();
        ASSERT_GE(out.size(), c.prefix.size());
        // The length counts stored characters, not the UTF-8 bytes of the source: Relevé has 7
        // bytes in memory but a prefix of 6.
        EXPECT_EQ(out.substr(0, c.prefix.size()), c.prefix) << c.text.size();
        Archive in(out);
        EXPECT_EQ(in.ReadString(), c.text) << c.text.size();
        EXPECT_EQ(in.Remaining(), 0u);
    }
    Archive ar;
    ar.WriteString("Relevé");
    EXPECT_EQ(ar.Bytes(), Bytes({6, 'R', 'e', 'l', 'e', 'v', 0xE9}));
    ar.WriteString("日本");
    // Neither character exists in Windows-1252. The write goes through all the same, and the
    // archive counts the losses, one for each character.
    EXPECT_EQ(ar.UnmappedCharacters(), 2);
}

TEST(Archive, SixteenBitMarkedTextsRead) {
    // 0xFF 0xFFFE marks UTF-16; "é€A" then a 300-unit text with a 3-byte length.
    const std::string marked = Bytes({0xFF, 0xFE, 0xFF, 3, 0xE9, 0x00, 0xAC, 0x20, 'A', 0x00});
    Archive in(marked);
    EXPECT_EQ(in.ReadString(), "é€A");

    Archive ar;
    // 299 letters and one à make 300 units, 0x012C, which is past the one-byte length and so
    // checks the wider prefix after the UTF-16 mark.
    const std::string longText = std::string(299, 'x') + "à";
    ar.WriteWideString(longText);
    // This character lies outside the 16-bit range and takes a surrogate pair, which the reader
    // has to join again.
    ar.WriteWideString("😀");
    EXPECT_EQ(ar.Bytes().substr(0, 6), Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));
    Archive back(ar.Bytes());
    EXPECT_EQ(back.ReadString(), longText);
    EXPECT_EQ(back.ReadString(), "😀");
}

TEST(Archive, FixedTextsStopAtTheirFirstZero) {
    Archive ar;
    ar.WriteFixedText("ST1", 20);
    // A field filled to its last byte has no closing zero, so the reader must stop at the width,
    // and must not run on into what follows.
    ar.WriteBytes(std::string(20, 'N'));
    EXPECT_EQ(ar.Bytes().size(), 40u);
    Archive in(ar.Bytes());
    EXPECT_EQ(in.ReadFixedText(20), "ST1");
    EXPECT_EQ(in.ReadFixedText(20), std::string(20, 'N'));
}

TEST(Archive, CountsWidenPastTheirMarks) {
    struct Case {
        std::uint64_t count;
        std::string bytes;
    };
    // Each width keeps its highest value as the mark of the next one. 0xFFFE still fits two bytes,
    // 0xFFFF becomes the mark plus four bytes, and 0x100000000 needs both marks plus eight bytes,
    // 14 in all.
    const Case cases[] = {
        {0, Bytes({0, 0})},
        {0xFFFE, Bytes({0xFE, 0xFF})},
        {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
        {0x100000000ull, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        Archive ar;
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Bytes(), c.bytes) << c.count;
        Archive in(ar.Bytes());
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(Archive, DateTimeIsStatusThenValue) {
    Archive ar;
    const auto date = platform::DateTime::FromParts(2024, 3, 1, 12, 0, 0);
    // The value counts days, with the time of day as a fraction: noon adds 0.5 to day 45352.
    EXPECT_DOUBLE_EQ(date.m_dt, 45352.5);
    ar.WriteDateTime(date);
    // The status comes first, in four bytes that are zero for this valid date.
    EXPECT_EQ(ar.Bytes().substr(0, 4), Bytes({0, 0, 0, 0}));
    Archive in(ar.Bytes());
    EXPECT_EQ(in.ReadDateTime(), date);
}

// A new class and its object take two indexes. KstNode gets 1, A gets 2, and B gets 3 with only
// the class tag 0x8000 | 1, stored 01 80. Writing A again gives its bare index 2, and null is
// index 0.
TEST(Archive, ObjectsCarryClassTagsAndBackReferences) {
    auto a = Node("A", 7);
    auto b = Node("B", 8);
    Archive ar;
    ar.WriteObject(a.get());
    ar.WriteObject(b.get());
    ar.WriteObject(a.get());
    ar.WriteObject(nullptr);
    const std::string record = Bytes({1, 'A', 7, 0, 0, 0, 0, 0}); // name, value, null child
    const std::string expected = Bytes({0xFF, 0xFF, 1, 0, 7, 0}) + "KstNode" + record + // new class, index 1
                                 Bytes({0x01, 0x80}) +
                                 Bytes({1, 'B', 8, 0, 0, 0, 0, 0}) + // class 1; object 3
                                 Bytes({0x02, 0x00}) +               // object 2 again
                                 Bytes({0x00, 0x00});
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in(ar.Bytes());
    auto ra = in.ReadObject<ArchiveNode>();
    auto rb = in.ReadObject<ArchiveNode>();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->m_name, "A");
    EXPECT_EQ(rb->m_value, 8);
    // Read as a reference because ra already owns A; ReadObject would refuse the same tag.
    EXPECT_EQ(in.ReadObjectReference<ArchiveNode>(), ra.get());
    EXPECT_EQ(in.ReadObject<ArchiveNode>(), nullptr);
}

TEST(Archive, AnObjectMetFirstAsALinkGoesToItsOwnerLater) {
    auto a = Node("A", 1);
    auto b = Node("B", 2);
    Archive ar;
    ar.WriteObject(a.get());
    ar.WriteObject(a.get());
    ar.WriteObject(b.get());
    Archive in(ar.Bytes());
    // The first tag brings the whole object, yet a reference gives the caller no ownership, so the
    // archive keeps A until an owner asks for it.
    ArchiveNode* link = in.ReadObjectReference<ArchiveNode>();
    ASSERT_NE(link, nullptr);
    auto owned = in.ReadObject<ArchiveNode>(); // the back-reference hands the kept object over
    EXPECT_EQ(owned.get(), link);
    EXPECT_TRUE(in.TakeAdopted().empty());
    ArchiveNode* kept = in.ReadObjectReference<ArchiveNode>();
    // No owner ever asks for B. TakeAdopted passes such objects to the caller, who has to hold the
    // result for as long as the raw pointer is used.
    auto adopted = in.TakeAdopted();
    ASSERT_EQ(adopted.size(), 1u);
    EXPECT_EQ(adopted[0].get(), kept);
    EXPECT_EQ(kept->m_name, "B");
}

TEST(Archive, AnObjectItsOwnerDroppedIsNeverLookedAtAgain) {
    auto a = Node("A", 1);
    auto b = Node("B", 2);
    Archive ar;
    for (const ArchiveNode* n : {a.get(), b.get(), a.get(), b.get()})
        ar.WriteObject(n);
    Archive in(ar.Bytes());
    // A is freed at once; B is dropped too, but handed to the archive.
    EXPECT_EQ(in.ReadObject<ArchiveNode>()->m_name, "A");
    in.Keep(in.ReadObject<ArchiveNode>());
    try {
        // The tag names A, which has already gone to an owner. The archive must refuse from its
        // own records, since following the stored pointer would touch freed memory.
        in.ReadObject<ArchiveNode>();
        ADD_FAILURE() << "a second owner for A";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::BadIndex);
    }
    // Works only because the refused read had consumed its two-byte tag, which leaves the
    // reference to B next. B is still alive because Keep gave it to the archive.
    ArchiveNode* kept = in.ReadObjectReference<ArchiveNode>();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_name, "B");
}

TEST(Archive, NestedObjectsAndArraysRoundTrip) {
    ArchiveBag bag;
    bag.m_weight = 2.5;
    bag.m_items.push_back(Node("un", 1));
    bag.m_items.push_back(nullptr);
    bag.m_items.push_back(Node("deux", 2));
    bag.m_items.back()->m_child = Node("enfant", 3);
    Archive ar;
    ar.WriteObject(&bag);
    Archive in(ar.Bytes());
    auto back = in.ReadObject<ArchiveBag>();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->m_items.size(), 3u);
    EXPECT_EQ(back->m_items[0]->m_name, "un");
    EXPECT_EQ(back->m_items[1], nullptr);
    ASSERT_TRUE(back->m_items[2]->m_child);
    EXPECT_EQ(back->m_items[2]->m_child->m_name, "enfant");
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, IndexesPastTheSixteenBitTagUseTheLongForm) {
    ArchiveBag bag;
    // The short object tag has 15 bits for the index. These 0x8000 nodes alone go past 0x7FFF,
    // even before the classes and the bag are counted.
    for (int i = 0; i < 0x8000; ++i)
        bag.m_items.push_back(Node("", i));
    Archive ar;
    ar.WriteObject(&bag);
    ar.WriteObject(bag.m_items.back().get()); // index above 0x7FFF
    auto late = Node("tard", -1);
    ar.WriteObject(late.get()); // its class tag stays short (class index 2)
    Archive in(ar.Bytes());
    auto back = in.ReadObject<ArchiveBag>();
    ASSERT_EQ(back->m_items.size(), 0x8000u);
    EXPECT_EQ(in.ReadObjectReference<ArchiveNode>(), back->m_items.back().get());
    EXPECT_EQ(in.ReadObject<ArchiveNode>()->m_name, "tard");
}

// Records read apart: this archive reads the tags and steps over the
// records, parts of it read the records in any order, and the objects join
// its table in the file's order, so that a later link reaches them.
TEST(Archive, RecordsReadApartJoinTheTableInTheFileOrder) {
    std::vector<std::unique_ptr<ArchiveNode>> nodes;
    // Texts of 1, 151, 301 and 451 characters give both one-byte and three-byte length prefixes,
    // so SkipString meets both forms.
    for (int i = 0; i < 4; ++i)
        nodes.push_back(Node(std::string(static_cast<std::size_t>(i) * 150, 'x') + "é", i)); // to 451 bytes
    ArchiveBag other;
    Archive ar;
    // A count followed by that many objects is the layout ReadObjectArray expects, which lets the
    // same bytes be read as an array further down. The extra one is for the null.
    ar.WriteCount(nodes.size() + 1);
    for (const auto& n : nodes)
        ar.WriteObject(n.get());
    ar.WriteObject(nullptr);
    ar.WriteObject(nodes[2].get());
    ar.WriteObject(&other);

    Archive in(ar.Bytes());
    ASSERT_TRUE(in.HoldsAllBytes());
    // Holds the position and the number of table entries, so going back to it also forgets the
    // objects entered since.
    const Archive::ReadMark start = in.Mark();
    const std::size_t count = in.ReadCount(2);
    struct Span {
        std::int64_t entry;
        std::size_t from, to;
    };
    std::vector<Span> spans;
    for (std::size_t i = 0; i < count; ++i) {
        // Braces evaluate from left to right, so the tag is consumed before the position is taken
        // and the span starts at the first field. The entry is the index given to a new object, 0
        // for null, and -1 when the tag is something else.
        Span s{in.ReadNewObjectTag(ArchiveNode::classInfo), in.Position(), 0};
        ASSERT_GE(s.entry, 0) << i;
        if (s.entry > 0) {
            // Steps over the fields in the order Serialize wrote them: the name, four bytes of
            // value, then the tag of the child. This must change together with
            // ArchiveNode::Serialize.
            in.SkipString();
            in.Skip(4);
            ASSERT_EQ(in.ReadNewObjectTag(ArchiveNode::classInfo), 0); // the null child
        }
        s.to = in.Position();
        spans.push_back(s);
    }
    EXPECT_EQ(spans.back().entry, 0);
    // A link, or an object of another class, is no new object of the class: nothing is read.
    for (int k = 0; k < 2; ++k) {
        const Archive::ReadMark before = in.Mark();
        EXPECT_EQ(in.ReadNewObjectTag(ArchiveNode::classInfo), -1);
        EXPECT_EQ(in.Position(), before.position);
        // Passes the two-byte link by hand, so that the second turn meets the new class header of
        // the bag.
        if (k == 0) in.Skip(2);
    }
    std::vector<std::unique_ptr<ArchiveNode>> read(count);
    // Goes from last to first to show that the order of reading does not matter, since each index
    // was fixed when its tag was read. The test before the decrement ends the unsigned countdown
    // at zero.
    for (std::size_t i = count; i-- > 0;) {
        if (spans[i].entry == 0) continue;
        Archive part = in.Part(spans[i].from, spans[i].to);
        read[i] = std::make_unique<ArchiveNode>();
        read[i]->Serialize(part);
        EXPECT_EQ(part.Remaining(), 0u);
        // The table receives a raw pointer while read owns the node, so read has to outlive the
        // links resolved below.
        in.SetObjectRead(static_cast<std::size_t>(spans[i].entry), read[i].get());
        EXPECT_EQ(read[i]->m_name, nodes[i]->m_name);
        EXPECT_EQ(read[i]->m_value, nodes[i]->m_value);
    }
    // The link after the records reaches the third; the other class reads as ever.
    in.Rewind({spans.back().to, in.Mark().entries});
    EXPECT_EQ(in.ReadObjectReference<ArchiveNode>(), read[2].get());
    EXPECT_NE(in.ReadObject<ArchiveBag>(), nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
    // Back to the start, the records read one by one as they always did.
    in.Rewind(start);
    std::vector<std::unique_ptr<ArchiveNode>> again;
    in.ReadObjectArray(again);
    ASSERT_EQ(again.size(), count);
    EXPECT_EQ(again[3]->m_name, nodes[3]->m_name);
    // The same link now reaches the new node rather than read[2], because going back to the start
    // emptied the table of the first pass.
    EXPECT_EQ(in.ReadObjectReference<ArchiveNode>(), again[2].get());
    // Bytes handed over whole read the same, and are the archive's bytes.
    platform::ArchiveBytes held(ar.Bytes().size());
    std::copy(ar.Bytes().begin(), ar.Bytes().end(), held.data());
    Archive fromHeld(std::move(held));
    EXPECT_EQ(fromHeld.Bytes(), ar.Bytes());
    std::vector<std::unique_ptr<ArchiveNode>> third;
    fromHeld.ReadObjectArray(third);
    ASSERT_EQ(third.size(), count);
    EXPECT_EQ(third[1]->m_name, nodes[1]->m_name);
    // An archive that does not hold its bytes (a storing one, a file read through a window) has no parts.
    EXPECT_THROW(Archive().Part(0, 0), ArchiveError);
}

// Records found apart by the tag of their class, once the class was read:
// entered together in the file's order, they are reached by a later link
// as those entered one by one.
TEST(Archive, RecordsFoundByTheirTagJoinTheTableTogether) {
    std::vector<std::unique_ptr<ArchiveNode>> nodes;
    for (int i = 0; i < 3; ++i)
        nodes.push_back(Node("n" + std::to_string(i), i));
    Archive ar;
    for (const auto& n : nodes)
        ar.WriteObject(n.get());
    ar.WriteObject(nodes[2].get());

    Archive in(ar.Bytes());
    // The short tag is built from the index of the class, which does not exist until the first
    // record has been read.
    EXPECT_FALSE(in.NewObjectTag(ArchiveNode::classInfo)); // no class read yet
    const std::int64_t first = in.ReadNewObjectTag(ArchiveNode::classInfo);
    ASSERT_GT(first, 0);
    auto read0 = std::make_unique<ArchiveNode>();
    read0->Serialize(in);
    // The index was reserved by the tag alone; the object has to be attached to it before a link
    // can resolve.
    in.SetObjectRead(static_cast<std::size_t>(first), read0.get());
    EXPECT_FALSE(in.NewObjectTag(ArchiveBag::classInfo));
    const std::optional<std::uint16_t> tag = in.NewObjectTag(ArchiveNode::classInfo);
    ASSERT_TRUE(tag);
    // The tag opens each record that follows, and ReadNewObjectTag takes it.
    std::vector<std::unique_ptr<ArchiveNode>> read;
    const Archive::ReadMark records = in.Mark();
    for (int i = 1; i < 3; ++i) {
        ASSERT_EQ(in.ReadU16(), *tag) << i;
        read.push_back(std::make_unique<ArchiveNode>());
        // The end of this record is not known yet, so the part runs to the end of the input and
        // Serialize stops where the record does.
        Archive part = in.Part(in.Position(), in.Position() + in.Remaining());
        read.back()->Serialize(part);
        // A part counts its positions from the start of the whole archive, so the difference is
        // the length of the record just read.
        in.Skip(part.Position() - in.Position());
    }
    const std::size_t end = in.Position();
    in.Rewind(records);
    EXPECT_EQ(in.ReadNewObjectTag(ArchiveNode::classInfo), first + 1);
    // The check above took index 3 for itself. Going back once more frees it, so that
    // AddNewObjects can give out 3 and 4.
    in.Rewind(records);
    // Returns the first of two consecutive indexes; the objects are attached in file order, n1 and
    // then n2, as the final link counts on index 4 being n2.
    const std::size_t entry = in.AddNewObjects(ArchiveNode::classInfo, 2);
    EXPECT_EQ(entry, static_cast<std::size_t>(first) + 1);
    in.SetObjectRead(entry, read[0].get());
    in.SetObjectRead(entry + 1, read[1].get());
    // The records were already read apart, so this only brings the archive to the link that
    // follows them.
    in.Skip(end - in.Position());
    EXPECT_EQ(in.ReadObjectReference<ArchiveNode>(), read[1].get());
    EXPECT_EQ(read[1]->m_name, "n2");
    EXPECT_EQ(in.Remaining(), 0u);
    // The bag class was never met in this input, so there is no class entry that new objects could
    // belong to.
    EXPECT_THROW(in.AddNewObjects(ArchiveBag::classInfo, 1), ArchiveError);
}

TEST(Archive, DamagedInputGivesTypedErrors) {
    Archive good;
    auto a = Node("A", 1);
    good.WriteObject(a.get());
    const std::string valid = good.Bytes();
    const std::string header = Bytes({0xFF, 0xFF, 1, 0, 7, 0}) + "KstNode";
    using R = void (*)(Archive&);
    R readNode = [](Archive& ar) { ar.ReadObject<ArchiveNode>(); };
    struct Case {
        const char* what;
        std::string bytes;
        R read;
        ArchiveCause cause;
    };
    // Each input is spoilt in one place, and the expected cause tells which check must catch it. A
    // class name of length 40 with 3 bytes left counts as BadClass, not EndOfFile. FF 7F opens the
    // long form, where 0x80000009 means class index 9. The inputs with huge lengths or counts must
    // fail against the bytes left.
    const Case cases[] = {
        {"truncated record", valid.substr(0, valid.size() - 2), readNode, ArchiveCause::EndOfFile},
        {"truncated tag", Bytes({0xFF}), readNode, ArchiveCause::EndOfFile},
        {"unknown class", Bytes({0xFF, 0xFF, 1, 0, 6, 0}) + "CRien!", readNode, ArchiveCause::BadClass},
        {"class name past the end", Bytes({0xFF, 0xFF, 1, 0, 40, 0}) + "Kst", readNode,
         ArchiveCause::BadClass},
        {"other schema", Bytes({0xFF, 0xFF, 2, 0, 7, 0}) + "KstNode", readNode, ArchiveCause::BadSchema},
        {"class reference to nothing", Bytes({0x05, 0x80}), readNode, ArchiveCause::BadIndex},
        {"long class reference to nothing", Bytes({0xFF, 0x7F, 9, 0, 0, 0x80}), readNode,
         ArchiveCause::BadIndex},
        {"object reference beyond what was read", Bytes({0x03, 0x00}), readNode, ArchiveCause::BadIndex},
        {"object reference to a class entry", header + Bytes({0, 0, 0, 0, 0, 0x01, 0x00}), readNode,
         ArchiveCause::BadIndex},
        {"object of another class", valid, [](Archive& ar) { ar.ReadObject<ArchiveBag>(); },
         ArchiveCause::BadClass},
        {"object read twice as owned", valid + Bytes({0x02, 0x00}),
         [](Archive& ar) {
             // The first owner is held in a variable, so the second read is refused even while the
             // object is alive.
             auto keep = ar.ReadObject<ArchiveNode>();
             ar.ReadObject<ArchiveNode>();
         },
         ArchiveCause::BadIndex},
        {"text longer than the file", Bytes({0xFF, 0x2C, 0x01, 'a'}), [](Archive& ar) { ar.ReadString(); },
         ArchiveCause::EndOfFile},
        {"wide text longer than the file",
         Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         [](Archive& ar) { ar.ReadString(); }, ArchiveCause::EndOfFile},
        {"count larger than the bytes left",
         Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         [](Archive& ar) {
             ArchiveBag bag;
             bag.Serialize(ar);
         },
         ArchiveCause::EndOfFile},
        {"write to a reading archive", "", [](Archive& ar) { ar.WriteU16(1); }, ArchiveCause::ReadOnly},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CauseOf(c.bytes, c.read), c.cause) << c.what;

    Archive writing;
    EXPECT_THROW(writing.ReadU8(), ArchiveError);
}

TEST(Archive, DeepNestingIsRefusedNotOverflowed) {
    // A chain of nodes, each the child of the one before: new class once, then short class tags.
    std::string bytes = Bytes({0xFF, 0xFF, 1, 0, 7, 0}) + "KstNode" + Bytes({0, 0, 0, 0, 0});
    // Each link is the tag 0x8001 plus an empty name and a zero value, 7 bytes. The input ends
    // without a last child, so EndOfFile here would mean that the whole chain had been followed;
    // Generic shows that the depth limit acted first.
    for (int i = 0; i < 5000; ++i)
        bytes += Bytes({0x01, 0x80, 0, 0, 0, 0, 0});
    EXPECT_EQ(CauseOf(bytes, [](Archive& ar) { ar.ReadObject<ArchiveNode>(); }), ArchiveCause::Generic);
}

TEST(Archive, SavesAtomicallyAndLoadsBack) {
    kst::test::TempDir dir;
    Archive ar;
    ar.WriteString("Relevé");
    ar.SaveTo(dir / "site.kst");
    Archive in = Archive::Load(dir / "site.kst");
    EXPECT_EQ(in.ReadString(), "Relevé");
    // One entry in the folder means that saving left no temporary file beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    try {
        ar.SaveTo(dir / "absent" / "site.kst");
        ADD_FAILURE() << "saving into a missing folder succeeded";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::Generic);
    }
    EXPECT_THROW(Archive::Load(dir / "none.kst"), ArchiveError);

    // Files larger than a read block, and an empty one, come back whole.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
        std::string bytes(size, '\0');
        // The product alone repeats every 256 bytes; mixing in i >> 8 makes each stretch of 256
        // differ from the one before it.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131) ^ (i >> 8));
        Archive big;
        big.WriteBytes(bytes);
        big.SaveTo(dir / "big.kst");
        EXPECT_EQ(Archive::Load(dir / "big.kst").Bytes(), bytes) << size;
    }
}

// A file is read through a window that moves along it, on a thread of its
// own for a large one: values astride the blocks, a text longer than a block
// and the positions come back as written, whether the file is read to its end
// or left half read.
TEST(Archive, FilesReadInBlocksGiveBackWhatWasWritten) {
    kst::test::TempDir dir;
    struct Case {
        std::size_t texts; // of about 1 kB each, beside the numbers
        bool readToEnd;
    };
    // With the 5 MB text the files come to about 11 and 18 MB. In the last case the archive is
    // destroyed with half the file unread, so it also has to shut down cleanly while blocks are
    // still to come.
    for (const Case c : {Case{6000, true}, Case{13000, true}, Case{13000, false}}) {
        // A fixed seed gives the same lengths on each run, so a failure can be repeated.
        std::mt19937 random(7);
        std::vector<std::string> texts;
        std::vector<std::size_t> positions;
        Archive out;
        for (std::size_t i = 0; i < c.texts; ++i) {
            positions.push_back(out.Position());
            texts.push_back(std::string(random() % 2000, static_cast<char>('a' + i % 26)));
            // One third of the way in, so the case that stops halfway reads the long text too.
            if (i == c.texts / 3) texts.back() = std::string(5 * 1024 * 1024, 'L'); // longer than a block
            out.WriteString(texts.back());
            out.WriteF64(static_cast<double>(i) / 3);
            out.WriteU8(static_cast<std::uint8_t>(i));
        }
        out.SaveTo(dir / "blocs.kst");

        Archive in = Archive::Load(dir / "blocs.kst");
        const std::size_t until = c.readToEnd ? c.texts : c.texts / 2;
        for (std::size_t i = 0; i < until; ++i) {
            // Checked before each text, so a drift is reported at the first value it affects.
            ASSERT_EQ(in.Position(), positions[i]) << i;
            ASSERT_EQ(in.ReadString(), texts[i]) << i;
            ASSERT_EQ(in.ReadF64(), static_cast<double>(i) / 3) << i;
            ASSERT_EQ(in.ReadU8(), static_cast<std::uint8_t>(i)) << i;
        }
        if (c.readToEnd) {
            EXPECT_EQ(in.Remaining(), 0u);
            EXPECT_THROW(in.ReadU8(), ArchiveError);
        }
    }
}

// A file cut short after it was opened gives the values it still held and
// then the end of file, never other bytes.
TEST(Archive, AFileCutWhileReadEndsWhereItWasCut) {
    kst::test::TempDir dir;
    Archive out;
    const std::size_t count = 5'000'000; // 40 MB: read by a thread, blocks ahead
    // Each number equals its own index, so a lost, repeated or misplaced block shows at once.
    for (std::size_t i = 0; i < count; ++i)
        out.WriteU64(i);
    out.SaveTo(dir / "coupe.kst");
    Archive in = Archive::Load(dir / "coupe.kst");
    // Keeps 800,000 bytes, which is 100,000 whole numbers, so the cut never splits a value.
    std::filesystem::resize_file(dir / "coupe.kst", 8 * 100'000);
    std::size_t read = 0;
    try {
        for (; read < count; ++read)
            ASSERT_EQ(in.ReadU64(), read);
        ADD_FAILURE() << "the whole file was read";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::EndOfFile);
    }
    // A lower bound and not an exact count: blocks fetched before the cut may still give numbers
    // from beyond it.
    EXPECT_GE(read, 100'000u);
    EXPECT_LT(read, count);
}

// A streaming archive hands on, in order, the very bytes a memory one holds,
// whatever its block size, texts longer than the block and objects included.
TEST(Archive, StreamedBytesAreTheBytesHeldInMemory) {
    auto fill = [](Archive& ar) {
        ArchiveNode node;
        for (int i = 0; i < 300; ++i) {
            ar.WriteU8(static_cast<std::uint8_t>(i));
            ar.WriteF64(i * 0.5);
            ar.WriteString(i % 7 == 0 ? "Relevé côté pair" : "P" + std::to_string(i));
            // The counts grow past the 16-bit form on the way: 67 * 977 is 65459 and fits, 68 *
            // 977 is 66436 and needs the wide one.
            ar.WriteCount(static_cast<std::uint64_t>(i) * 977);
        }
        ar.WriteString(std::string(5000, 'x'));
        ar.WriteObject(&node);
        // The second write is a back reference, so the object table must work even though earlier
        // bytes have already been handed on.
        ar.WriteObject(&node);
        ar.WriteBytes(std::string(70000, 'y'));
        ar.WriteI64(-1);
    };
    Archive memory;
    fill(memory);
    const std::string expected = memory.Bytes();
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
        std::string streamed;
        std::vector<std::size_t> oversized; // pieces past the block: only texts longer than it
        Archive ar(
            [&](std::string_view piece) {
                streamed.append(piece);
                if (piece.size() > block) oversized.push_back(piece.size());
            },
            block);
        fill(ar);
        ar.Finish();
        EXPECT_TRUE(streamed == expected) << "block " << block;
        // At 4096 the two long texts must each arrive in one piece, without their length prefix,
        // and nothing else may exceed the block. At 1 MB everything fits. With blocks of 1 and 7
        // even ordinary texts are longer than the block, so only the bytes are compared.
        if (block == 4096) {
            EXPECT_EQ(oversized, (std::vector<std::size_t>{5000, 70000}));
        } else if (block == std::size_t{1} << 20) {
            EXPECT_TRUE(oversized.empty());
        }
    }
}

// Random damage to a valid archive: every read ends in a value or a typed
// error, never a crash, a foreign exception or a runaway allocation.
TEST(ArchiveFuzz, DamagedArchivesFailCleanly) {
    ArchiveBag bag;
    bag.m_weight = 1.5;
    for (int i = 0; i < 6; ++i) {
        bag.m_items.push_back(Node("point " + std::to_string(i) + " à relever", i));
        if (i % 2) bag.m_items.back()->m_child = Node(std::string(300, 'z'), -i);
    }
    Archive ar;
    ar.WriteObject(&bag);
    ar.WriteObject(bag.m_items[2].get());
    const std::string valid = ar.Bytes();

    // Follows the order of the writes, then asks for a text that the valid archive does not have,
    // so bytes left over after damage are read as well. Only ArchiveError is swallowed; another
    // type would escape and fail the test.
    auto readAll = [](const std::string& bytes) {
        Archive in(bytes);
        try {
            auto b = in.ReadObject<ArchiveBag>();
            in.ReadObjectReference<ArchiveNode>();
            in.ReadString();
        } catch (const ArchiveError&) {
        }
    };
    // Cuts the input at each length from empty to one byte short, which covers an end inside each
    // tag, prefix and value.
    for (std::size_t n = 0; n < valid.size(); ++n)
        readAll(valid.substr(0, n));

    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = valid;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 3) {
            case 0:
                bytes[at] = static_cast<char>(rng());
                break;
            case 1:
                // 0xFF gets a case of its own because it opens the wide forms of lengths, counts
                // and tags, which a random byte would seldom hit.
                bytes[at] = static_cast<char>(0xFF);
                break;
            default:
                // Erasing shifts all that follows, so later fields are read from the wrong bytes;
                // near the end, erase removes only what is there.
                bytes.erase(at, 1 + rng() % 8);
                break;
            }
            // Another edit may follow, and taking the remainder by a size of zero would be
            // undefined.
            if (bytes.empty()) bytes = "x";
        }
        readAll(bytes);
    }
    // Reaching this line is the result: the values read do not matter, only that each read came
    // back.
    SUCCEED();
}
