/*
 * Checks a station record from its defaults to its stored forms, using documents and archives held
 * in memory. Site supplies the stations and sightings that a record consults through its document
 * pointer, and counts the redraws it asks for. FillAll loads a record with telltale values, which
 * the copy and storage tests then compare on the far side. Records in older layouts come from
 * WriteStationAsVersion and go through ReadAtVersion. The archive carries both the file version
 * and the document, so these have to be set on it before Serialize runs.
 */
#include "compute/CStationVavo.h"
#include "compute/CStationDocument.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "tests/common/FakeEntityDocument.h"
#include "tests/compute/OldStationWriter.h"
#include "tests/fieldbook/MirrorPoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using platform::Archive;
using platform::ArchiveCause;
using platform::ArchiveError;

namespace {

// Minimal document for the look-ups inherited from CStationDocument: it supplies just the two
// lists and the redraw callback. Both lists own their elements through unique_ptr, so a reference
// returned by AddStation or AddVisee stays valid while the vectors grow.
class Site : public CStationDocument {
public:
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::vector<std::unique_ptr<CVisee>> visees;
    // Counts calls of UpdateDrawing, which lets a test see how many changes reached the drawing.
    int refreshed = 0;

    // The new station gets this site as its document, which it needs to find the other stations by
    // name.
    CStationVavo& AddStation(const std::string& name) {
        stations.push_back(std::make_unique<CStationVavo>(this));
        stations.back()->m_strNumSt = name;
        return *stations.back();
    }
    CVisee& AddVisee(const std::string& station, const std::string& point, std::uint32_t flags = 0) {
        visees.push_back(std::make_unique<CVisee>());
        visees.back()->m_strStation = station;
        visees.back()->m_strPoint = point;
        visees.back()->m_nFlags = flags;
        return *visees.back();
    }
    std::size_t GetStationCount() const override { return stations.size(); }
    CStationVavo* GetStationAt(std::size_t i) const override { return stations[i].get(); }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    void UpdateDrawing(CStationVavo&) override { ++refreshed; }
};

// Leaves the document, the sighting and the colour alone; tests that need them set them
// separately.
void FillAll(CStationVavo& s) {
    s.m_strNumSt = "S12";
    s.m_strReprise = "S1";
    s.m_strCode = "Borne à gauche";
    s.m_nAux1 = -3;
    s.m_nAux2 = 9;
    // The top bit is set on purpose: read as a signed 16-bit number this would be -32683, so a
    // sign slip on the way shows.
    s.m_nFlags = 0x8055;
    // Steps of 1/7 give 19 different values, from 10.142857 for m_dV0 to 12.714286 for m_dZPrec.
    // Two swapped fields therefore differ, and as sevenths have no exact binary form, a detour
    // through a shorter number format would show too.
    double x = 10.0;
    for (double* f :
         {&s.m_dV0, &s.m_dHt, &s.m_dLongitudeSt, &s.m_dLatitudeSt, &s.m_dHauteurSt, &s.m_dXst, &s.m_dYst,
          &s.m_dZst, &s.m_dX0st, &s.m_dY0st, &s.m_dZ0st, &s.m_dTilt, &s.m_dTiltDirection, &s.m_dExtra[0],
          &s.m_dExtra[1], &s.m_dExtra[2], &s.m_dXPrec, &s.m_dYPrec, &s.m_dZPrec})
        *f = (x += 1.0 / 7.0);
    s.m_nLongitudeTag = 5;
    s.m_nLatitudeTag = 6;
    s.m_strAppareil = "Tachéomètre";
    s.m_strNoSerie = "N° 42";
    s.m_strMarque = "Ormelle";
    // A fixed past date, so that it cannot equal the current time a new station starts with.
    s.m_date = platform::DateTime::FromParts(2019, 11, 2, 14, 0, 0);
}

// Reads one record as a file of the given version would hold it. The check for leftover bytes
// catches a field that the reader skipped or took with the wrong width, even when the values
// compared later happen to agree.
std::unique_ptr<CStationVavo> ReadAtVersion(const std::string& bytes, int version) {
    Archive ar(bytes);
    ar.SetFileVersion(static_cast<std::uint16_t>(version));
    auto s = std::make_unique<CStationVavo>(nullptr);
    s->Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "version " << version;
    return s;
}

} // namespace

TEST(CStationVavo, NewStationHasItsDefaults) {
    CStationVavo s(nullptr);
    EXPECT_EQ(s.m_nAux1, 1);
    EXPECT_EQ(s.m_nAux2, 1);
    EXPECT_EQ(s.GetColorIndex(), 14);
    EXPECT_EQ(s.m_nFlags, 0);
    EXPECT_EQ(s.m_pVisee, nullptr);
    EXPECT_NEAR(s.m_date.m_dt, platform::DateTime::Now().m_dt, 1.0 / 24);

    FillAll(s);
    // Init has to drop an owned sighting, so one is put there first.
    s.m_pVisee = std::make_unique<CVisee>();
    s.Init();
    EXPECT_EQ(s.m_strNumSt, "");
    EXPECT_EQ(s.m_strCode, "");
    EXPECT_EQ(s.m_dZ0st, 0.0);
    EXPECT_EQ(s.m_nLatitudeTag, 0u);
    EXPECT_EQ(s.m_dExtra[2], 0.0);
    EXPECT_EQ(s.m_pVisee, nullptr);
    EXPECT_EQ(s.m_strAppareil, "Tachéomètre"); // the instrument stays
    EXPECT_EQ(s.m_strMarque, "Ormelle");
}

namespace {
// The survey document answers for the stations and for the entities alike.
class SurveySite : public Site, public kst::test::DroppingEntityDocument {};
} // namespace

// SurveySite is both kinds of document, Site is a station document alone. The entity's m_pDoc must
// point to the XEntityDocument part of the same object, or be null where there is none.
TEST(CStationVavo, AStationIsADrawingEntityOfKind14) {
    SurveySite survey;
    Site stationsOnly;
    CStationVavo s(&survey);
    XEntity& e = s;
    EXPECT_EQ(e.m_nKind, 14);
    EXPECT_EQ(e.m_pDoc, static_cast<XEntityDocument*>(&survey));
    e.m_nColor = 3;
    s.Init();
    EXPECT_EQ(e.m_nColor, 14);
    EXPECT_EQ(s.GetColorIndex(), 14);

    // The entity side follows the station's document, also when it is read.
    s.SetDocument(&stationsOnly);
    // Site has no entity side, so the pointer must become null and not keep the previous survey.
    EXPECT_EQ(e.m_pDoc, nullptr);
    Archive stored;
    s.Serialize(stored);
    Archive in(stored.Bytes());
    // SurveySite has two document bases; the cast picks the one that the station takes back as its
    // document.
    in.SetDocument(static_cast<CStationDocument*>(&survey));
    CStationVavo r(nullptr);
    r.Serialize(in);
    EXPECT_EQ(r.GetDocument(), &survey);
    EXPECT_EQ(r.m_pDoc, static_cast<XEntityDocument*>(&survey));
    EXPECT_EQ(r.m_nKind, 14);
}

TEST(CStationVavo, AFlagChangeReachesTheMirrorAndNothingComesBack) {
    platform::drawing::Database db;
    const platform::drawing::ObjectId id = AddMirrorPoint(db);
    CStationDocument plain; // its own refresh is the entity's
    CStationVavo s(&plain);
    // The link must exist before Set, because the refresh that Set triggers finds the mirror point
    // through it.
    s.m_idDwg = id;
    s.Set(0, true);
    EXPECT_EQ(id.Open<platform::drawing::DbPoint>()->ColorIndex(), 14);

    // An edit of the mirror in the drawing does not change the record.
    id.Open<platform::drawing::DbPoint>(platform::drawing::OpenMode::ForWrite)->SetColorIndex(2);
    // The mirror now has colour 2, yet reading it back leaves the record at 14: the record is the
    // master.
    static_cast<XEntity&>(s).ReadDwg(id);
    EXPECT_EQ(s.m_nColor, 14);
}

// The target starts without document or sighting and must stay so after the assignment, although
// the source has both.
TEST(CStationVavo, CopyTakesTheRecordNotTheDocumentObservationOrDate) {
    Site site;
    CStationVavo source(&site);
    FillAll(source);
    source.m_pVisee = std::make_unique<CVisee>();
    CStationVavo copy(nullptr);
    copy = source;
    EXPECT_EQ(copy.m_strReprise, "S1");
    EXPECT_EQ(copy.m_nAux1, -3);
    EXPECT_EQ(copy.m_nFlags, 0x8055);
    EXPECT_EQ(copy.m_nLongitudeTag, 5u);
    EXPECT_EQ(copy.m_dTiltDirection, source.m_dTiltDirection);
    EXPECT_EQ(copy.m_dExtra[1], source.m_dExtra[1]);
    EXPECT_EQ(copy.m_dZPrec, source.m_dZPrec);
    EXPECT_EQ(copy.m_strNoSerie, "N° 42");
    EXPECT_EQ(copy.GetDocument(), nullptr);
    EXPECT_EQ(copy.m_pVisee, nullptr);
    // The copy keeps the time of its own construction, while the source carries the 2019 date from
    // FillAll.
    EXPECT_NE(copy.m_date, source.m_date);
}

TEST(CStationVavo, PositionAndFlags) {
    Site site;
    CStationVavo& s = site.AddStation("S1");
    EXPECT_FALSE(s.IsPositioned());
    s.m_dLatitudeSt = 0.8;
    s.m_dLongitudeSt = 0.04;
    EXPECT_TRUE(s.IsPositioned());
    // Set takes a flag's index, not its mask: index 5 yields kDecimetricGps.
    s.Set(5, true); // decimetric GNSS: the position does not count
    EXPECT_EQ(s.m_nFlags, CStationVavo::kDecimetricGps);
    EXPECT_FALSE(s.IsPositioned());
    // The flag at index 3 outweighs the decimetric one, which is still set, so the same
    // coordinates count again.
    s.Set(3, true);
    EXPECT_TRUE(s.IsPositioned());
    // One refresh for each of the two Set calls; writing latitude and longitude directly causes
    // none.
    EXPECT_EQ(site.refreshed, 2);
}

TEST(CStationVavo, ClearingTheComputedSetUpKeepsWhatIsKnown) {
    Site site;
    CStationVavo& s = site.AddStation("S1");
    // Writes the flags directly, without Set, so both rounds start from exactly the flags passed
    // in.
    auto prepare = [&](std::uint16_t flags) {
        s.m_nFlags = flags;
        s.m_dXst = s.m_dYst = s.m_dZst = s.m_dZ0st = 5.0;
        s.m_dV0 = 12.0;
    };
    // XY is both known and computed, and known wins: X stays 5. Z and V0 are merely computed, so
    // they go back to zero, Z0 along with Z, and the three computed flags disappear.
    prepare(CStationVavo::kKnownXY | CStationVavo::kComputedZ | CStationVavo::kComputedV0 |
            CStationVavo::kComputedXY);
    s.ClearComputedState();
    EXPECT_EQ(s.m_nFlags, CStationVavo::kKnownXY);
    EXPECT_EQ(s.m_dXst, 5.0);
    EXPECT_EQ(s.m_dZst, 0.0);
    EXPECT_EQ(s.m_dZ0st, 0.0);
    EXPECT_EQ(s.m_dV0, 0.0);

    // No flag protects XY here; Z and V0 are kept by their own known flags.
    prepare(CStationVavo::kKnownZ | CStationVavo::kKnownV0);
    s.m_dLatitudeSt = 0.8;
    s.m_dLongitudeSt = 0.04; // a precise GNSS position keeps the coordinates
    s.ClearComputedState();
    EXPECT_EQ(s.m_dXst, 5.0);
    EXPECT_EQ(s.m_dZst, 5.0);
    EXPECT_EQ(s.m_dV0, 12.0);
}

// The cut is made at the last R of either case, with or without digits after it: "RR1" leaves "R",
// "S1r2" leaves "S1" and "R5" leaves nothing.
TEST(CStationVavo, BaseNameDropsTheResumedSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"S12R3", "S12"}, {"S12R", "S12"}, {"12", "12"}, {"S12", "S12"}, {"R5", ""},
        {"", ""},         {"S1r2", "S1"},  {"AR", "A"},  {"RR1", "R"},
    };
    CStationVavo s(nullptr);
    for (auto [name, base] : cases) {
        // Starts non-empty so that an empty result proves the buffer was overwritten.
        std::string out = "x";
        EXPECT_EQ(s.GetBaseName(out, std::string_view(name)), base) << name;
        s.m_strNumSt = name;
        EXPECT_EQ(s.GetBaseName(out), base) << name;
    }
}

// The reference in m_strReprise is tried first, then the base of the station's own name. "S1R2"
// finds S1 by name, B once the reference says so, and S1 again when the reference matches no
// station.
TEST(CStationVavo, ResumedStationByReferenceOrByName) {
    Site site;
    CStationVavo& s1 = site.AddStation("S1");
    CStationVavo& other = site.AddStation("B");
    CStationVavo& r = site.AddStation("S1R2");
    EXPECT_EQ(r.GetRepriseStation(), &s1);
    r.m_strReprise = "B";
    EXPECT_EQ(r.GetRepriseStation(), &other);
    r.m_strReprise = "absent";
    EXPECT_EQ(r.GetRepriseStation(), &s1); // the name decides when the reference finds nothing

    CStationVavo& shortName = site.AddStation("B");
    shortName.m_strReprise = "S1";
    EXPECT_EQ(shortName.GetRepriseStation(), nullptr); // one character: none, whatever REPRISE holds
    // S1 exists, but letters after the R are not a resume number, so the name does not count as a
    // resumed one.
    EXPECT_EQ(site.AddStation("S1RX").GetRepriseStation(), nullptr);
    // Nothing stands before the R, which leaves no base name to look for.
    EXPECT_EQ(site.AddStation("R1").GetRepriseStation(), nullptr);
    EXPECT_EQ(site.AddStation("S1r").GetRepriseStation(), &s1);
    EXPECT_EQ(site.AddStation("S9R1").GetRepriseStation(), nullptr);
}

// With R1 and R3 taken, the gap at 2 is filled instead of going on to 4. The new stations are not
// in the site's list, so they do not take up a number themselves.
TEST(CStationVavo, NextResumedSetUpTakesTheFirstFreeNumber) {
    Site site;
    site.AddStation("S1");
    site.AddStation("S1R1");
    site.AddStation("S1R3");
    CStationVavo fresh(&site);
    fresh.MakeReferenceName("S1");
    EXPECT_EQ(fresh.m_strNumSt, "S1R2");
    EXPECT_EQ(fresh.m_strReprise, "S1");
    CStationVavo alone(&site);
    // The base station need not exist: no T is filed, and numbering simply starts at 1.
    alone.MakeReferenceName("T");
    EXPECT_EQ(alone.m_strNumSt, "TR1");
}

TEST(CStationVavo, DocumentLookUpsCompareExactly) {
    Site site;
    CStationVavo& st1 = site.AddStation("ST1");
    CStationVavo& unnamed = site.AddStation("");
    EXPECT_EQ(site.FindStation("ST1"), &st1);
    EXPECT_EQ(site.FindStation("st1"), nullptr);
    EXPECT_EQ(site.FindStation("ST1 "), nullptr);
    // An unnamed station is on file, yet an empty name finds nothing here; FindStationByName does
    // return it.
    EXPECT_EQ(site.FindStation(""), nullptr);
    EXPECT_EQ(site.FindStationByName(""), &unnamed);

    site.AddVisee("ST1", "P1");
    // Shares its point name with the unflagged sighting before it, so the search must go on past
    // the first match.
    CVisee& flagged = site.AddVisee("ST1", "P1", CVisee::kNextStation);
    site.AddVisee("ST2", "P2");
    EXPECT_EQ(site.FindViseeWithFlag("P1"), &flagged);
    EXPECT_EQ(site.FindViseeWithFlag("P2"), nullptr);
    EXPECT_EQ(site.FindViseeWithFlag(""), nullptr);
    EXPECT_EQ(st1.CountVisees(), 2);
}

TEST(CStationVavo, CurrentRecordHasItsFixedLayoutAndRoundTrips) {
    CStationVavo empty(nullptr);
    Archive layout;
    empty.Serialize(layout);
    // An empty text takes one byte, so this size depends on the fixed fields alone and changes
    // when one is added, dropped or resized.
    EXPECT_EQ(layout.Bytes().size(), 140u); // empty texts: 1 + 1 + 2 + 11 x 8 + 1 + 8 + 3 x 8 + 12 + 3

    Site site;
    CStationVavo s(nullptr);
    FillAll(s);
    Archive ar;
    s.Serialize(ar);
    Archive in(ar.Bytes());
    in.SetDocument(&site);
    CStationVavo r(nullptr);
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.GetDocument(), &site);
    EXPECT_EQ(r.m_strNumSt, "S12");
    EXPECT_EQ(r.m_strReprise, "S1");
    EXPECT_EQ(r.m_strCode, "Borne à gauche");
    EXPECT_EQ(r.m_nAux1, -3);
    EXPECT_EQ(r.m_nAux2, 9);
    EXPECT_EQ(r.m_nFlags, 0x8055);
    // Compares bit patterns, so even a rounding in the last digit fails.
    for (auto [a, b] : {std::pair{r.m_dV0, s.m_dV0},
                        {r.m_dHt, s.m_dHt},
                        {r.m_dLongitudeSt, s.m_dLongitudeSt},
                        {r.m_dLatitudeSt, s.m_dLatitudeSt},
                        {r.m_dHauteurSt, s.m_dHauteurSt},
                        {r.m_dXst, s.m_dXst},
                        {r.m_dYst, s.m_dYst},
                        {r.m_dZst, s.m_dZst},
                        {r.m_dX0st, s.m_dX0st},
                        {r.m_dY0st, s.m_dY0st},
                        {r.m_dZ0st, s.m_dZ0st},
                        {r.m_dXPrec, s.m_dXPrec},
                        {r.m_dYPrec, s.m_dYPrec},
                        {r.m_dZPrec, s.m_dZPrec}})
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " != " << b;
    EXPECT_EQ(r.m_date, s.m_date);
    EXPECT_EQ(r.m_strAppareil, "Tachéomètre");
    EXPECT_EQ(r.m_strNoSerie, "N° 42");
    EXPECT_EQ(r.m_strMarque, "Ormelle");
    // In no stored form:
    EXPECT_EQ(r.m_nLongitudeTag, 0u);
    // The source holds non-zero values in these fields, so the zeros show that they were not
    // stored.
    EXPECT_EQ(r.m_dTilt, 0.0);
    EXPECT_EQ(r.m_dExtra[0], 0.0);
}

TEST(CStationVavo, OlderVersionsGiveTheDocumentedValuesForAbsentFields) {
    CStationVavo s(nullptr);
    FillAll(s);
    struct Case {
        int version;
        bool reprise, geo, code, precisions, date, instrument;
    };
    // Columns follow the order of the struct. Neighbouring versions sit on both sides of most
    // changes: the code arrives at 18, the reference at 23, the geographic position at 30, the
    // precisions at 36 and the instrument at 56.
    const Case cases[] = {
        {5, 0, 0, 0, 0, 0, 0},  {6, 0, 0, 0, 0, 0, 0},  {7, 0, 0, 0, 0, 0, 0},  {17, 0, 0, 0, 0, 0, 0},
        {18, 0, 0, 1, 0, 0, 0}, {22, 0, 0, 1, 0, 0, 0}, {23, 1, 0, 1, 0, 0, 0}, {29, 1, 0, 1, 0, 0, 0},
        {30, 1, 1, 1, 0, 0, 0}, {35, 1, 1, 1, 0, 1, 0}, {36, 1, 1, 1, 1, 1, 0}, {40, 1, 1, 1, 1, 1, 0},
        {50, 1, 1, 1, 1, 1, 0}, {55, 1, 1, 1, 1, 1, 0}, {56, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        auto r = ReadAtVersion(kst::test::WriteStationAsVersion(s, c.version), c.version);
        EXPECT_EQ(r->m_strNumSt, "S12");
        EXPECT_EQ(r->m_nFlags, 0x8055);
        // Below version 7 an orientation of 10.142857 is stored as 389.857143; subtracting twice
        // can lose the last bits, hence the tolerance.
        EXPECT_NEAR(r->m_dV0, s.m_dV0, 1e-9); // below version 7 through 400 - V0 and back
        EXPECT_EQ(r->m_dZst, s.m_dZst);
        EXPECT_EQ(r->m_strReprise, c.reprise ? "S1" : "");
        EXPECT_EQ(r->m_dHauteurSt, c.geo ? s.m_dHauteurSt : 0.0);
        EXPECT_EQ(r->m_strCode, c.code ? "Borne à gauche" : "");
        // The 1 is the constructor's default, which reading must leave alone when the fields are
        // absent.
        EXPECT_EQ(r->m_nAux1, c.code ? -3 : 1);
        EXPECT_EQ(r->m_nAux2, c.code ? 9 : 1);
        EXPECT_EQ(r->m_dYPrec, c.precisions ? s.m_dYPrec : 0.0);
        if (c.date)
            EXPECT_EQ(r->m_date, s.m_date);
        else
            EXPECT_NE(r->m_date, s.m_date);
        EXPECT_EQ(r->m_strMarque, c.instrument ? "Ormelle" : "");
    }
}

TEST(CStationVavo, FirstFilesCountedTheOrientationTheOtherWay) {
    CStationVavo s(nullptr);
    s.m_strNumSt = std::string(20, 'N'); // a fixed field without zero: all 20 bytes are the name
    s.m_dV0 = 30.0;
    for (int version : {5, 6}) {
        Archive ar;
        ar.WriteBytes(std::string(20, 'N'));
        // Version 6 drops the 20 raw bytes just written and starts over with a length-prefixed
        // string.
        if (version >= 6) ar = Archive(), ar.WriteString(s.m_strNumSt);
        ar.WriteU16(0);
        // Read as 400 - 30 = 370 in versions 5 and 6.
        ar.WriteF64(30.0); // as stored
        // The number of zeros must match the layout exactly, because ReadAtVersion rejects
        // leftover bytes.
        for (int i = 0; i < 7; ++i)
            ar.WriteF64(0.0);
        auto r = ReadAtVersion(ar.Bytes(), version);
        EXPECT_EQ(r->m_strNumSt, std::string(20, 'N'));
        EXPECT_DOUBLE_EQ(r->m_dV0, 370.0) << version;
    }
    auto r7 = ReadAtVersion(kst::test::WriteStationAsVersion(s, 7), 7);
    EXPECT_DOUBLE_EQ(r7->m_dV0, 30.0);
}

TEST(CStationVavo, DamagedRecordsRaiseArchiveErrors) {
    CStationVavo s(nullptr);
    FillAll(s);
    const std::string bytes = kst::test::WriteStationAsVersion(s, 40);
    // Cuts the record at every length short of the whole, so the end falls inside each field as
    // well as between fields.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Archive ar(bytes.substr(0, n));
        ar.SetFileVersion(40);
        CStationVavo r(nullptr);
        EXPECT_THROW(r.Serialize(ar), ArchiveError) << n;
    }
    kst::test::OldStationOptions huge;
    huge.obsoleteWords = 0;
    // Announces over four billion words while none follow; the reader has to run into the end of
    // the data.
    huge.storedCount = 0xFFFFFFFFu;
    Archive ar(kst::test::WriteStationAsVersion(s, 40, huge));
    ar.SetFileVersion(40);
    CStationVavo r(nullptr);
    try {
        r.Serialize(ar);
        ADD_FAILURE() << "a count past the end was believed";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::EndOfFile);
    }
}

TEST(CStationVavoText, LineRoundTripsTheTenValues) {
    CStationVavo s(nullptr);
    s.m_strNumSt = "S1";
    // Written as a signed number: 32771 - 65536 = -32765. Reading has to turn it back into 0x8003.
    s.m_nFlags = 0x8003;
    // Has no more decimals than the line prints, as do the other values, so the trip through text
    // loses nothing.
    s.m_dV0 = 123.45678;
    s.m_dHt = 1.55;
    s.m_dX0st = 1000.0;
    s.m_dY0st = 2000.0;
    s.m_dZ0st = 100.0;
    s.m_dXst = 1000.123;
    s.m_dYst = 2000.456;
    s.m_dZst = 100.789;
    const std::string line = s.WriteText();
    EXPECT_EQ(
        line,
        "S1 -32765  123.45678 1.550     1000.000     2000.000      100.000     1000.123     2000.456      "
        "100.789\n");
    CStationVavo r(nullptr);
    ASSERT_TRUE(r.ReadText(line));
    EXPECT_EQ(r.m_strNumSt, "S1");
    EXPECT_EQ(r.m_nFlags, 0x8003);
    EXPECT_DOUBLE_EQ(r.m_dV0, 123.45678);
    EXPECT_DOUBLE_EQ(r.m_dZst, 100.789);
}

TEST(CStationVavoText, AShortLineIsRefusedAndChangesNothing) {
    CStationVavo r(nullptr);
    r.m_strNumSt = "keep";
    r.m_dV0 = 7.0;
    // Nine values where ten are needed. The name and V0 come early in the line and are readable,
    // so they must not be assigned before the whole line has been accepted.
    EXPECT_FALSE(r.ReadText("S2 1 10 1.5 1 2 3 4 5"));
    EXPECT_FALSE(r.ReadText(""));
    EXPECT_EQ(r.m_strNumSt, "keep");
    EXPECT_EQ(r.m_dV0, 7.0);
}

TEST(CStationVavoText, ClipboardRowIsTabSeparated) {
    CStationVavo s(nullptr);
    s.m_strNumSt = "S1";
    s.m_dV0 = 12.5;
    s.m_dHt = 1.6;
    s.m_dXst = 1.0;
    s.m_dYst = 2.0;
    s.m_dZst = 3.0;
    std::string text = ">";
    s.AppendClipboardRow(text);
    // V0 has four decimals here against five in the text line. The row is appended to what the
    // string held and ends in a tab without a line break.
    EXPECT_EQ(text, ">S1\t12.5000\t1.600\t1.000\t2.000\t3.000\t");
}
