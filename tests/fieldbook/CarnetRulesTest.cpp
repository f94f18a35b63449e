/*
 * Checks the rules that turn observations into field book rows: column tables, row colours and
 * markers, computed cells, search, filter and clipboard. A small in-memory document owns the
 * stations, observations and projection planes, and answers the lookups that the computed cells
 * and the filter make. Tests add observations to it, adjust their fields through the returned
 * references, then pass the observation, the document or a list of row pointers to the function
 * under test. Those pointers belong to the document, so it has to outlive them. The clipboard
 * tests also write rows in the private form and read them back as new objects.
 */
#include "document/CKestSrvrItem.h"
#include "fieldbook/CCarnetColumns.h"
#include "fieldbook/CCarnetRules.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/CProjectionPlane.h"
#include "platform/archive/ArchiveError.h"
#include "settings/XGeneralOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the name and plan position vary. The station reports itself known in plan but not in
// height, with zero height and orientation, so a result that depends on a station here comes from
// x and y.
struct Station : CViseeStation {
    std::string name;
    double x = 0, y = 0;
    const std::string& GetStationName() const override { return name; }
    double GetStationX() const override { return x; }
    double GetStationY() const override { return y; }
    double GetStationZ() const override { return 0; }
    double GetInstrumentHeight() const override { return 0; }
    double GetOrientation() const override { return 0; }
    bool IsKnownInPlan() const override { return true; }
    bool IsKnownInHeight() const override { return false; }
};

// Stations sit in a map and the rest behind unique_ptr, so pointers and references handed out stay
// valid as more are added. The observations keep the address of the document, which must therefore
// stay in place once Add has been called.
struct Doc : CViseeDocument {
    std::map<std::string, Station, std::less<>> stations;
    std::vector<std::unique_ptr<CVisee>> visees;
    std::vector<std::unique_ptr<CProjectionPlane>> planes;

    // The transparent comparator std::less<> lets the map be searched with a string_view without
    // building a string. The const_cast is needed because a const method has to return a
    // modifiable station.
    CViseeStation* FindViseeStation(std::string_view name) const override {
        auto it = stations.find(name);
        return it == stations.end() ? nullptr : const_cast<Station*>(&it->second);
    }
    // A negative index or one past the end gives null, which is how an observation without a plane
    // is answered.
    const CProjectionPlane* GetProjectionPlane(int index) const override {
        return index >= 0 && index < static_cast<int>(planes.size())
                   ? planes[static_cast<std::size_t>(index)].get()
                   : nullptr;
    }
    std::size_t GetViseeCount() const override { return visees.size(); }
    // The index is not checked: callers must stay below GetViseeCount.
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    // Adding a name that already exists moves that station instead of creating a second one.
    void AddStation(const std::string& name, double x, double y) {
        Station& s = stations[name];
        s.name = name;
        s.x = x;
        s.y = y;
    }
    // Returns a reference to the heap object, not to the vector slot, so a test can hold several
    // observations while adding others.
    CVisee& Add(const std::string& station, const std::string& point, std::uint32_t flags = 0) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strStation = station;
        v.m_strPoint = point;
        v.m_nFlags = flags;
        return v;
    }
};

TEST(CarnetColumns, TheFieldBookTableAndTheDialogKinds) {
    const auto& visee = GetCarnetColumns("VISEE");
    // The size is asserted rather than expected because the checks below index as far as 57, which
    // would read outside a shorter table.
    ASSERT_EQ(visee.size(), 58u);
    EXPECT_STREQ(visee[0].variable, "STATION");
    EXPECT_STREQ(visee[4].title, "Az");
    EXPECT_STREQ(visee[4].format, "0.0000");
    EXPECT_STREQ(visee[4].picture, "*12.4");
    EXPECT_EQ(visee[4].width, 63);
    EXPECT_EQ(visee[4].flags, 0x01u);
    EXPECT_STREQ(visee[8].variable, "XPT");
    EXPECT_STREQ(visee[8].format, "# ##0.000;[Rouge]-# ##0.000;[Bleu]# ##0.000");
    EXPECT_EQ(visee[8].width, 88);
    EXPECT_EQ(visee[8].flags, 0x21u);
    for (int i = 23; i <= 28; ++i)
        EXPECT_EQ(visee[static_cast<std::size_t>(i)].flags, 0x00u)
            << visee[static_cast<std::size_t>(i)].title;
    EXPECT_STREQ(visee[23].title, "Attribut E");
    EXPECT_STREQ(visee[57].variable, "ROULIS");

    EXPECT_EQ(GetCarnetColumns("VISEEV0").size(), 12u);
    EXPECT_STREQ(GetCarnetColumns("VISEEV0")[1].title, "Point");
    EXPECT_EQ(GetCarnetColumns("COORDONNEES").size(), 10u);
    EXPECT_EQ(GetCarnetColumns("MISEENSTATION").size(), 8u);
    EXPECT_EQ(GetCarnetColumns("CALIBRATION").size(), 7u);
    // An unknown kind gives an empty table, not an error.
    EXPECT_TRUE(GetCarnetColumns("INCONNU").empty());
    EXPECT_TRUE(GetCarnetColumns("visee").empty()) << "kind names are exact";
}

// The cases fix the precedence when flags combine. Plan and height known together give the same
// colour as either weighting flag, and weighting wins over kRfu. Height alone also wins over kRfu,
// since 32255 comes back with or without it. The stake-out flag cancels known plan coordinates and
// the row falls back to white, as with no flag at all.
TEST(CarnetRows, ColoursByKnowledgeWeightingAndExport) {
    XGeneralOptions options;
    CVisee v;
    const struct {
        std::uint32_t flags;
        std::uint32_t colour;
    } cases[] = {
        {CVisee::kKnownXY | CVisee::kKnownZ, 65280},
        {CVisee::kPondAngle, 65280},
        {CVisee::kPondAlt | CVisee::kRfu, 65280},
        {CVisee::kKnownXY, 16743680},
        {CVisee::kKnownXY | CVisee::kStakeOut, 0xFFFFFF}, // a stake-out record is not known
        {CVisee::kKnownZ, 32255},
        {CVisee::kRfu, 10658559},
        {CVisee::kKnownZ | CVisee::kRfu, 32255},
        {0, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        v.m_nFlags = c.flags;
        EXPECT_EQ(GetCarnetRowColour(v, options), c.colour) << std::hex << c.flags;
    }
}

// One observation is changed step by step, so the order of the checks matters: each marker depends
// on the fields left by the steps before. The two booleans say whether the row is selected and
// whether tolerances are checked.
TEST(CarnetRows, GnssRowsAreMarkedAndOutOfToleranceOnesToo) {
    CViseeDocument::Tolerances tolerances;
    tolerances.coord = 0.03;
    tolerances.height = 0.05;
    CVisee v;
    EXPECT_EQ(GetCarnetRowMarker(v, false, true, tolerances), "");
    v.m_dLatitude = 0.8;
    v.m_dLongitude = 0.04;
    EXPECT_EQ(GetCarnetRowMarker(v, false, false, tolerances), "#");
    v.m_dGpsHPos = 0.031;
    EXPECT_EQ(GetCarnetRowMarker(v, false, false, tolerances), "#") << "the check is off";
    EXPECT_EQ(GetCarnetRowMarker(v, false, true, tolerances), "!");
    EXPECT_EQ(GetCarnetRowMarker(v, true, true, tolerances), "") << "a selected row shows its mark";
    v.m_dGpsHPos = 0.03;
    EXPECT_EQ(GetCarnetRowMarker(v, false, true, tolerances), "#") << "the limit itself is within";
    // The plan value is back at its limit, so this "!" comes from the height alone, 0.06 against
    // 0.05: one value out of tolerance is enough.
    v.m_dGpsVPos = 0.06;
    EXPECT_EQ(GetCarnetRowMarker(v, false, true, tolerances), "!");
    // The position and the excessive height are still set, yet the flag takes the row out of GNSS
    // marking altogether.
    v.m_nFlags = CVisee::kLocalisee;
    EXPECT_EQ(GetCarnetRowMarker(v, false, true, tolerances), "") << "a located point is no GNSS point";
}

// V0 is the bearing from the station to the target less the reading m_dAz, in gons clockwise from
// north. P lies due east, at bearing 100, so a reading of 30 gives 70. A result is optional: it is
// empty when the station is unknown or the target has no direction from it.
TEST(CarnetCells, V0TowardsTheTargetOrTheStationItSights) {
    Doc doc;
    doc.AddStation("S1", 1000, 2000);
    doc.AddStation("S2", 1000, 2100); // due north of S1
    CVisee& east = doc.Add("S1", "P");
    east.m_dXpt = 1100;
    east.m_dYpt = 2000;
    east.m_dAz = 30;
    ASSERT_TRUE(ComputeCarnetV0(east, doc));
    EXPECT_NEAR(*ComputeCarnetV0(east, doc), 70, 1e-9);

    CVisee& onStation = doc.Add("S1", "S2");
    onStation.m_dXpt = 1100; // its own coordinates are not where the station stands
    onStation.m_dYpt = 2000;
    onStation.m_dAz = 10;
    // The difference 0 - 10 is negative, so 400 is added. Using the row's own coordinates would
    // give bearing 100 and a V0 of 90 instead.
    EXPECT_NEAR(*ComputeCarnetV0(onStation, doc), 390, 1e-9) << "towards S2 (bearing 0), brought into 0..400";

    CVisee& same = doc.Add("S1", "Q");
    same.m_dXpt = 1000;
    same.m_dYpt = 2000;
    EXPECT_FALSE(ComputeCarnetV0(same, doc)) << "a sighting at its station's own position";
    EXPECT_FALSE(ComputeCarnetV0(doc.Add("S9", "R"), doc)) << "an unknown station";

    CVisee& full = doc.Add("S1", "N");
    full.m_dXpt = 1000;
    full.m_dYpt = 2050;
    full.m_dAz = 0;
    EXPECT_DOUBLE_EQ(*ComputeCarnetV0(full, doc), 0.0);
    // N lies due north, bearing 0. A reading of -400 gives 0 + 400, which is kept as 400 and not
    // folded to 0; a reading of 400 gives -400, which one added turn brings to 0.
    full.m_dAz = -400;
    EXPECT_DOUBLE_EQ(*ComputeCarnetV0(full, doc), 400.0) << "both ends of 0..400 stay";
    full.m_dAz = 400;
    EXPECT_DOUBLE_EQ(*ComputeCarnetV0(full, doc), 0.0);
}

// Plane numbers are zero-based indices into the document. Both -1 and 3 get null from
// GetProjectionPlane and so show the same word.
TEST(CarnetCells, PlaneNameOrAucune) {
    Doc doc;
    doc.planes.push_back(std::make_unique<CProjectionPlane>());
    doc.planes.back()->SetName("Façade nord");
    CVisee& v = doc.Add("S1", "P");
    v.m_nNumScu = 0;
    EXPECT_EQ(GetCarnetScuName(v, doc), "Façade nord");
    v.m_nNumScu = -1;
    EXPECT_EQ(GetCarnetScuName(v, doc), "Aucune");
    v.m_nNumScu = 3;
    EXPECT_EQ(GetCarnetScuName(v, doc), "Aucune");
}

// The search begins at the given row, that row included, and returns an index into the whole list
// rather than an offset from the start. It does not wrap round: starting at 3, the size of the
// list, finds nothing although P10 would match.
TEST(CarnetSearch, PrefixOfPointOrStationAndTextInTheCode) {
    Doc doc;
    CVisee& a = doc.Add("S1", "P10");
    a.m_strCode = "BOR.1 ARB";
    doc.Add("S2", "p11");
    doc.Add("S1", "P12");
    std::vector<const CVisee*> rows;
    for (const auto& v : doc.visees)
        rows.push_back(v.get());
    EXPECT_EQ(FindCarnetMatch(rows, 0, kCarnetSearchPoint, "P1"), 0u);
    EXPECT_EQ(FindCarnetMatch(rows, 1, kCarnetSearchPoint, "P1"), 2u) << "case counts: p11 is passed over";
    EXPECT_FALSE(FindCarnetMatch(rows, 3, kCarnetSearchPoint, "P1"));
    EXPECT_EQ(FindCarnetMatch(rows, 0, kCarnetSearchStation, "S2"), 1u);
    // Codes are searched anywhere in the text, not just at the start: ARB is the second word of
    // "BOR.1 ARB".
    EXPECT_EQ(FindCarnetMatch(rows, 0, kCarnetSearchCode, "ARB"), 0u);
    EXPECT_FALSE(FindCarnetMatch(rows, 0, kCarnetSearchCode, "")) << "an empty text finds no code";
    EXPECT_EQ(FindCarnetMatch(rows, 0, kCarnetSearchPoint, ""), 0u) << "an empty prefix starts every point";
}

// Each true flag hides one class: plain sights, sights on a station, known points. A row in two
// classes, such as both, survives while either one is hidden alone and goes when all three are. A
// GNSS position without a measurement is hidden with the plain sights. The result keeps the book's
// order.
TEST(CarnetFilter, ClassesAndHideFlags) {
    Doc doc;
    doc.AddStation("S1", 0, 0);
    doc.AddStation("S2", 10, 0);
    CVisee& sight = doc.Add("S1", "P1");
    CVisee& onStation = doc.Add("S1", "S2");
    CVisee& known = doc.Add("", "K1", CVisee::kKnownXY);
    CVisee& both = doc.Add("S2", "S1", CVisee::kKnownZ); // a station sight that is also known
    CVisee& gnss = doc.Add("", "G1");
    gnss.m_dLatitude = gnss.m_dLongitude = 0.5;
    gnss.m_dDsp = 12; // a GNSS position with a measurement is a known point
    CVisee& gnssOnly = doc.Add("", "G2");
    gnssOnly.m_dLatitude = gnssOnly.m_dLongitude = 0.5;

    auto run = [&](bool sights, bool stations, bool knownPoints) {
        return FilterCarnet(doc, {sights, stations, knownPoints});
    };
    EXPECT_EQ(run(true, false, false), (std::vector<CVisee*>{&onStation, &known, &both, &gnss}));
    EXPECT_EQ(run(false, true, false), (std::vector<CVisee*>{&sight, &known, &both, &gnss, &gnssOnly}));
    EXPECT_EQ(run(false, false, true), (std::vector<CVisee*>{&sight, &onStation, &both, &gnssOnly}));
    EXPECT_EQ(run(true, true, false), (std::vector<CVisee*>{&known, &both, &gnss}));
    EXPECT_TRUE(run(true, true, true).empty());
    EXPECT_EQ(run(false, false, false).size(), doc.visees.size());
}

// The text form stops once it has passed the limit, so the line that crosses it is kept whole and
// the size ends above the limit. The private form has no such cut and must bring back all 1000
// rows.
TEST(CarnetClipboard, TextStopsPastTheLimitWithAllRowsInThePrivateForm) {
    Doc doc;
    std::vector<const CVisee*> rows;
    for (int i = 0; i < 1000; ++i) {
        CVisee& v = doc.Add("S1", "P" + std::to_string(i));
        v.m_strCode = std::string(40, 'C');
        v.m_dXpt = 1000 + i;
        rows.push_back(&v);
    }
    std::string text;
    bool truncated = false;
    const int lines = AppendCarnetSelectionText(rows, text, truncated);
    EXPECT_TRUE(truncated);
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 1000);
    EXPECT_GT(text.size(), kCarnetTextLimit);
    // Newlines separate the lines and none follows the last, hence one fewer than the line count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines - 1);
    std::string shorter;
    doc.visees[0]->GetSelectionLine(shorter);
    EXPECT_EQ(text.substr(0, shorter.size() + 1), shorter + "\n");

    const std::string bytes = CKestSrvrItem(nullptr, CKestSrvrItem::Visee, {rows.begin(), rows.end()}).GetClipboardData();
    const std::vector<std::unique_ptr<CVisee>> back = ReadCarnetClipboard(bytes);
    ASSERT_EQ(back.size(), 1000u);
    EXPECT_EQ(back[999]->m_strPoint, "P999");
    // The last row was given 1000 + 999.
    EXPECT_EQ(back[999]->m_dXpt, 1999);

    std::string few;
    // The variable still holds true from the first call, so this also shows that the function
    // clears it when everything fits.
    EXPECT_EQ(AppendCarnetSelectionText({rows[0], rows[1]}, few, truncated), 2);
    EXPECT_FALSE(truncated);
}

// Bad input must raise ArchiveError and never return a partial list. The cuts cover a single lost
// byte, half the data, one byte and nothing at all: empty data is an error too, not an empty
// selection.
TEST(CarnetClipboard, DamagedOrForeignDataGivesNothing) {
    Doc doc;
    CVisee& a = doc.Add("S1", "A");
    CVisee& b = doc.Add("S1", "B");
    const std::string bytes = CKestSrvrItem(nullptr, CKestSrvrItem::Visee, {&a, &b}).GetClipboardData();
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t{1}, std::size_t{0}})
        EXPECT_THROW(ReadCarnetClipboard(bytes.substr(0, cut)), platform::ArchiveError) << cut;
    std::string count = bytes;
    count[0] = '\xFE'; // a count far beyond the bytes
    count[1] = '\xFF';
    EXPECT_THROW(ReadCarnetClipboard(count), platform::ArchiveError);
    // The explicit length of 13, eight leading bytes and five letters, is needed because the
    // literal contains zero bytes; without it the string would end after its first byte.
    EXPECT_THROW(ReadCarnetClipboard(std::string("\x01\x00\xFF\xFF\x01\x00\x05\x00XVisu", 13)),
                 platform::ArchiveError)
        << "an object of a class nobody registered";
}

} // namespace
