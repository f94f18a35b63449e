// What the DGN reader opens, the writer writes back: design files of other
// writers at the limits of the V7 form (made by hand from an empty file of
// ours, as other programs or a damaged copy would leave them) either read
// and come back with the same elements, or are refused at reading with a
// message that names the element and the limit.
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnFormat.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace platform::drawing;

namespace {

// An element of a 2D file: its header (the ranges left 0: the reader
// computes its own), then the body.
std::string Element(int type, const std::string& body, bool component = false) {
    std::string e(36, '\0');
    e[0] = static_cast<char>(1 | (component ? 0x80 : 0));
    e[1] = static_cast<char>(type);
    e += body;
    if (e.size() % 2) e.push_back('\0');
    dgn::PutWord(e, 2, static_cast<std::uint16_t>((e.size() - 4) / 2));
    return e;
}

std::string Int32(std::int32_t v) {
    std::string s(4, '\0');
    dgn::PutInt32(s, 0, v);
    return s;
}

std::string Word(std::uint16_t v) {
    std::string s(2, '\0');
    dgn::PutWord(s, 0, v);
    return s;
}

std::string LineString(const std::vector<std::pair<std::int32_t, std::int32_t>>& points,
                       bool component = false) {
    std::string body = Word(static_cast<std::uint16_t>(points.size()));
    for (const auto& [x, y] : points)
        body += Int32(x) + Int32(y);
    return Element(4, body, component);
}

std::vector<std::pair<std::int32_t, std::int32_t>> Zigzag(int count) {
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i * 5000, (i % 7) * 3000);
    return points;
}

std::string Text(std::int32_t height, const std::string& chars) {
    std::string body;
    body += '\0';                // font
    body += '\0';                // justification
    body += Int32(height);       // length multiplier
    body += Int32(height);       // height multiplier
    body += Int32(0);            // rotation
    body += Int32(0) + Int32(0); // origin
    body += static_cast<char>(chars.size());
    body += '\0';
    body += chars;
    return Element(17, body);
}

// A 2D cell around its components, named as given (radix 50).
std::string Cell(const std::string& name, const std::string& components) {
    std::string body(92 - 36, '\0');
    const std::size_t headerWords = 46;
    dgn::PutWord(body, 0, static_cast<std::uint16_t>(headerWords - 19 + components.size() / 2));
    dgn::PutWord(body, 2, dgn::Rad50Word(name.substr(0, 3)));
    dgn::PutWord(body, 4, dgn::Rad50Word(name.size() > 3 ? name.substr(3) : ""));
    for (std::size_t k : {68u, 80u}) // identity
        dgn::PutInt32(body, k - 36, 214748);
    return Element(2, body) + components;
}

// An empty file of ours with the elements put in, at the units and origin given.
std::string File(const std::string& elements, std::int32_t subUnits = 10, std::int32_t unitsPerSub = 1000,
                 double originUnits = 0) {
    DgnDatabase empty;
    std::string bytes = DgnWriter::WriteToString(empty);
    dgn::PutInt32(bytes, 1112, subUnits);
    dgn::PutInt32(bytes, 1116, unitsPerSub);
    dgn::PutVaxDouble(bytes, 1240, originUnits);
    bytes.insert(bytes.size() - 2, elements);
    return bytes;
}

std::vector<const DgGraphicsElement*> Graphics(const DgnDatabase& db) {
    std::vector<const DgGraphicsElement*> out;
    for (DgElementId id : db.ModelElements(db.DefaultModelId()))
        if (const auto* g = dynamic_cast<const DgGraphicsElement*>(db.Lookup(id.GetNumber())))
            out.push_back(g);
    return out;
}

std::size_t Vertices(const DgnDatabase& db, const DgElement& e) {
    if (const auto* m = dynamic_cast<const DgMultiPoint*>(&e)) return m->Vertices().size();
    std::size_t n = 0;
    if (const auto* c = dynamic_cast<const DgComplexElement*>(&e))
        for (std::uint64_t part : c->ComponentNumbers())
            n += Vertices(db, *db.Lookup(part)) - (n ? 1 : 0); // the pieces share their ends
    return n;
}

struct Case {
    const char* name;
    std::function<std::string()> bytes;
    // Empty when the file reads; else what the refusal names.
    std::vector<std::string> refusal;
};

class DgnRoundTripTest : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(DgnRoundTripTest, ReadsAndComesBackOrIsRefusedWithItsLimit) {
    const Case& c = GetParam();
    const std::string bytes = c.bytes();
    if (!c.refusal.empty()) {
        try {
            DgnReader::ReadFromBytes(bytes);
            FAIL() << "read, but cannot be written back";
        } catch (const DgnError& e) {
            for (const std::string& word : c.refusal)
                EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
        }
        return;
    }
    const auto read = DgnReader::ReadFromBytes(bytes);
    std::string written;
    ASSERT_NO_THROW(written = DgnWriter::WriteToString(*read));
    const auto back = DgnReader::ReadFromBytes(written);
    const auto before = Graphics(*read), after = Graphics(*back);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        Extents3d a, b;
        ASSERT_TRUE(before[i]->GetRange(a));
        ASSERT_TRUE(after[i]->GetRange(b));
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(a.MinPoint()[k], b.MinPoint()[k], 1e-3) << "element " << i;
            EXPECT_NEAR(a.MaxPoint()[k], b.MaxPoint()[k], 1e-3) << "element " << i;
        }
        EXPECT_EQ(Vertices(*read, *before[i]), Vertices(*back, *after[i]));
        if (const auto* t = dynamic_cast<const DgText*>(before[i])) {
            const auto* u = dynamic_cast<const DgText*>(after[i]);
            ASSERT_NE(u, nullptr);
            EXPECT_NEAR(u->TextProperties().height, t->TextProperties().height,
                        1e-6 * t->TextProperties().height);
        }
    }
    // Written again, the file is the same: nothing drifts from save to save.
    EXPECT_EQ(DgnWriter::WriteToString(*back), written);
}

INSTANTIATE_TEST_SUITE_P(
    LimitsOfTheV7Form, DgnRoundTripTest,
    ::testing::Values(
        // One unit a metre, coordinates at both ends of the plane.
        Case{"CoarseUnitsAtTheEndsOfThePlane",
             [] {
                 return File(LineString({{-2147483647 - 1, 0}, {2147483647, 10}}), 1, 1);
             },
             {}},
        Case{"CoarseUnitsAndAnOrigin",
             [] {
                 return File(LineString({{-2000000000, 5}, {2100000000, -7}}), 1, 1, -1.0e12);
             },
             {}},
        // Far from the origin, a small drawing: the writer's own origin must
        // fit the file too, so it takes coarser units.
        Case{"SmallDrawingFarFromTheOrigin", [] { return File(LineString(Zigzag(2)), 1, 1, -8.0e15); }, {}},
        // The most vertices one element holds: more than one complex chain can.
        Case{"LineStringOf16379Vertices", [] { return File(LineString(Zigzag(16379))); }, {}},
        Case{"LongLineStringBesideOthers",
             [] { return File(LineString(Zigzag(3)) + LineString(Zigzag(16000)) + LineString(Zigzag(2))); },
             {}},
        Case{"TextAtTheLargestHeight", [] { return File(Text(2147483647, "Grand")); }, {}},
        Case{"TextAtTheLargestHeightInCoarseUnits",
             [] { return File(Text(2147483647, "Grand") + LineString(Zigzag(5)), 1, 1); },
             {}},
        Case{"GlobalOriginOutOfRange",
             [] { return File(LineString(Zigzag(2)), 10, 1000, 1.0e30); },
             {"octet 1240", "origine globale", "9007197107257344"}},
        // A cell's chain must fit the cell: there is no element after it to go on in.
        Case{"CellAroundALineStringTooLongForIt",
             [] { return File(Cell("GRAND", LineString(Zigzag(16000), true))); },
             {"octet 2486", "cellule", "65535"}},
        // The lines before it read without a check of their own: the
        // element that cannot be written back is still found and named.
        Case{"CellTooLongForItsChainAfterLines",
             [] {
                 return File(LineString(Zigzag(2)) + LineString(Zigzag(101)) +
                             Cell("GRAND", LineString(Zigzag(16000), true)));
             },
             {"cellule", "65535"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DgnRoundTripFileTest, GdalSeesTheSplitLineStringAsConsecutiveChains) {
    if (!kst::test::HasOgrinfo()) GTEST_SKIP() << "gdal-bin is not installed";
    kst::test::TempDir dir;
    const auto read = DgnReader::ReadFromBytes(File(LineString(Zigzag(16379))));
    const auto file = dir / "long.dgn";
    DgnWriter::Write(*read, file);
    const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + file.string() + "'");
    std::size_t chains = 0, points = 0;
    for (std::size_t at = listing.output.find("Type (Integer) = 12"); at != std::string::npos;
         at = listing.output.find("Type (Integer) = 12", at + 1))
        ++chains;
    for (std::size_t at = listing.output.find("MULTILINESTRING (("); at != std::string::npos;
         at = listing.output.find("MULTILINESTRING ((", at + 1)) {
        const std::size_t end = listing.output.find("))", at);
        std::string_view shown(listing.output.data() + at, end - at);
        for (char ch : shown)
            points += ch == ',';
        ++points;
    }
    EXPECT_EQ(chains, 2u) << listing.output.substr(0, 2000);
    // Each piece of 101 vertices repeats the last vertex of the one before.
    EXPECT_EQ(points - (16379 - 1 + 100 - 1) / 100 + 1, 16379u);
}
