/*
 * Tests the observation record itself: defaults, flags, copying, deferred drawing, memory rooms
 * and above all its archive format across file versions. FillAll() gives the fields values that
 * can be told apart; WriteViseeAsVersion() then produces the bytes of a chosen version, and
 * ReadAtVersion() or an Archive with its version set reads them back. The version must be set
 * before Serialize, since it decides which fields are expected. Damaged input is tried as well and
 * has to end in a value or an ArchiveError.
 */
#include "fieldbook/CVisee.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CViseeDocument.h"
#include "tests/common/FakeEntityDocument.h"
#include "tests/fieldbook/OldViseeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::Archive;
using platform::ArchiveCause;
using platform::ArchiveError;

namespace {

// Every field given a value of its own, texts beyond ASCII included.
void FillAll(CVisee& o) {
    o.m_strStation = "S1";
    o.m_strPoint = "Relevé 12";
    o.m_strCode = "MUR/Cercle à gauche";
    // Bits 0, 1, 5 to 8, 13, 15 and 17: bit 17 needs more than 16 bits of storage, and bit 14,
    // which reading clears, is left out.
    o.m_nFlags = 0x0002A1E3;
    double x = 1.25;
    // Steps of a third give each field its own value, 1.5833 for the first, and most are not exact
    // in binary. A swap of two fields or a rounding to fewer digits then shows in a comparison.
    for (double* f : {&o.m_dAz,         &o.m_dDz,          &o.m_dDhc,         &o.m_dDh,        &o.m_dDsp,
                      &o.m_dHp,         &o.m_dG,           &o.m_dPondDist,    &o.m_dPondAngle, &o.m_dPondAlt,
                      &o.m_dCstePrisme, &o.m_dCsteAntenne, &o.m_dCsteReserve, &o.m_dXpt,       &o.m_dYpt,
                      &o.m_dZpt,        &o.m_dDistPlan,    &o.m_dCogoRayon,   &o.m_dGpsMode,   &o.m_dGpsAux,
                      &o.m_dPdop,       &o.m_dHdop,        &o.m_dVdop,        &o.m_dGpsHPos,   &o.m_dGpsVPos,
                      &o.m_dAge,        &o.m_dLatitude,    &o.m_dLongitude,   &o.m_dHauteur,   &o.m_dAvCanne,
                      &o.m_dGisCanne,   &o.m_dCap,         &o.m_dTangage,     &o.m_dRoulis,    &o.m_dReserve3,
                      &o.m_dReserve4,   &o.m_dHPos,        &o.m_dVPos,        &o.m_dEcartXY,   &o.m_dEcartZ,
                      &o.m_dEcartV0})
        *f = (x += 1.0 / 3.0);
    o.m_dAge = 17.0; // whole, as old files kept it
    // Both reserves and the precision class below differ from their defaults of 1, 1 and 2, so a
    // field that was not read cannot pass as one that was.
    o.m_nReserve1 = 0;
    o.m_nReserve2 = 2;
    o.m_nNumScu = 3;
    o.m_nNbSat = 14;
    o.m_date = platform::DateTime::FromParts(2021, 6, 15, 8, 30, 0);
    // Ten texts, one per attribute. The sixth is empty, so an empty text among filled ones is
    // covered too.
    const char* attribs[] = {
        "Cercle à gauche",       "12", "1.4", "RGF93 / Lambert 93", "é", "", "g", "!M!S1:P2!", "i",
        "distance au plan: 0.25"};
    for (int i = 0; i < CVisee::kAttributeCount; ++i)
        o.m_strAttrib[i] = attribs[i];
    o.m_nClassePrecision = 9;
    o.m_strAttribRfu = "Borne";
    CDetectionData& d = o.EditDetection();
    d.m_strDetecteur = "MRT";
    d.m_nMode = 4;
    d.m_nDetInt1 = -5;
    d.m_nDetInt2 = 6;
    // The detection values start at 100.625, well above the values of the fields before, so a
    // mix-up between the two groups is visible.
    double y = 100.5;
    for (double* f : {&d.m_dCompassAngle,     &d.m_dFrequence,   &d.m_dProfondeur,     &d.m_dSignal,
                      &d.m_dIntensite,        &d.m_dPhase,       &d.m_dSignalStrength, &d.m_dGain,
                      &d.m_dDetVal1,          &d.m_dCapDetec,    &d.m_dDetVal2,        &d.m_dDetVal3,
                      &d.m_dDetVal4,          &d.m_dDetVal5,     &d.m_dDetVal6,        &d.m_dDetVal7,
                      &d.m_dDetVal8,          &d.m_dDetVal9,     &d.m_dMarkerGain,     &d.m_dMarkerType,
                      &d.m_dMarkerProfondeur, &d.m_dMarkerSignal})
        *f = (y += 0.125);
    o.m_nDetectionBits = ISFREQUENCE | ISGAIN;
    // Needs more than 32 bits; the versions that keep the low 32 give back 0x3456789A.
    o.SetArchiveIndex(0x123456789A);
}

// Reads one record as the given file version. The check that nothing remains matters as much as
// the values: a field taken or left by mistake leaves bytes over or runs past the end.
std::unique_ptr<CVisee> ReadAtVersion(const std::string& bytes, int version) {
    Archive ar(bytes);
    ar.SetFileVersion(static_cast<std::uint16_t>(version));
    auto o = std::make_unique<CVisee>();
    o->Serialize(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << "version " << version;
    return o;
}

// Compares the bytes, because == takes -0.0 for 0.0 and finds a NaN different from itself.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Overrides UpdateDrawing to count the requests, so tests can see when an observation asks for its
// mirror to be refreshed without having a drawing.
class FakeDocument : public CViseeDocument {
public:
    bool exchange = true;
    int updates = 0;
    bool IsJsonExchangeOn() const override { return exchange; }
    Rgb GetJsonColor(const CVisee&) const override { return {255, 0, 0}; }
    int GetProjectionPlaneCount() const override { return 2; }
    bool PlaneToWorld(int plane, double x, double y, double d, double& wx, double& wy,
                      double& wz) const override {
        wx = x + 1000.0 * plane;
        wy = y;
        wz = d;
        return true;
    }
    void UpdateDrawing(CVisee&) override { ++updates; }
};

class Media : public CViseeMultimediaLink {
public:
    int moves = 0;
    bool gone = false;
    void UpdatePositionFromVisee() override { ++moves; }
    void ViseeDestroyed() override { gone = true; }
};

} // namespace

TEST(CVisee, NewObservationHasItsDefaults) {
    CVisee o;
    EXPECT_EQ(o.m_dPondDist, 1.0);
    EXPECT_EQ(o.m_dPondAngle, 1.0);
    EXPECT_EQ(o.m_dPondAlt, 1.0);
    EXPECT_EQ(o.m_nReserve1, 1);
    EXPECT_EQ(o.m_nReserve2, 1);
    EXPECT_EQ(o.m_nClassePrecision, 2);
    EXPECT_EQ(o.m_nNumScu, -1);
    EXPECT_EQ(o.GetArchiveIndex(), -1);
    EXPECT_EQ(o.m_nKind, 13);
    // The tolerance is one hour, as dates are counted in days: the date is the moment of
    // construction.
    EXPECT_NEAR(o.m_date.m_dt, platform::DateTime::Now().m_dt, 1.0 / 24);
    EXPECT_EQ(o.m_date.m_status, platform::DateTime::Valid);
    EXPECT_EQ(o.GetDocument(), nullptr);

    FakeDocument doc;
    // An observation takes the current document when it is constructed and keeps it after the
    // current one is cleared. Clearing comes before the check, so no later observation picks up a
    // pointer to this local document.
    CViseeDocument::SetCurrent(&doc);
    CVisee filed;
    CViseeDocument::SetCurrent(nullptr);
    EXPECT_EQ(filed.GetDocument(), &doc);
}

namespace {

// An observation that counts the pushes to its mirror.
class CountedVisee : public CVisee {
public:
    // One counter serves both kinds of drawing, so a push to either of them is noticed.
    int pushes = 0;
    void UpdateDwgEntity() override { ++pushes; }
    void UpdateDgnElement() override { ++pushes; }
};

// Lets the end of a deferral walk the observations of the document, which is how it finds those
// that asked.
class FieldBookDocument : public CViseeDocument {
public:
    std::vector<CVisee*> visees;
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i]; }
};

} // namespace

// While a read holds the deferral, changes push nothing; when the outermost
// deferral ends, each observation that asked is pushed once, and one that
// did not ask is left alone.
TEST(CVisee, DeferredDrawingPushesEachObservationOnceAtTheEnd) {
    FieldBookDocument doc;
    CountedVisee asked, quiet;
    asked.SetDocument(&doc);
    quiet.SetDocument(&doc);
    // Both observations are listed, so the one left alone is skipped because it did not ask and
    // not because it could not be found.
    doc.visees = {&asked, &quiet};
    asked.Set(3, true);
    EXPECT_EQ(asked.pushes, 1); // no deferral: at once
    {
        CViseeDocument::DrawingDeferral outer(doc);
        {
            // Deferrals nest: the end of this inner one pushes nothing, since the outer one still
            // holds.
            CViseeDocument::DrawingDeferral inner(doc);
            asked.Set(3, false);
            asked.Set(4, true);
            doc.UpdateDrawing(asked);
            EXPECT_TRUE(doc.IsDrawingDeferred());
        }
        asked.Set(5, true);
        EXPECT_EQ(asked.pushes, 1);
    }
    EXPECT_FALSE(doc.IsDrawingDeferred());
    // Four requests were made under the deferral, three in the inner block and one after it. They
    // end in a single push, which raises the count from 1 to 2.
    EXPECT_EQ(asked.pushes, 2);
    EXPECT_EQ(quiet.pushes, 0);
    // The mark went with the push: a later deferral pushes nothing for it.
    { CViseeDocument::DrawingDeferral again(doc); }
    EXPECT_EQ(asked.pushes, 2);
}

TEST(CVisee, PredicatesFollowTheFlagsAndValues) {
    struct Case {
        std::uint32_t flags;
        double lat, lon, az, dz, dsp, x, z, hp;
        bool knownXY, gps, georef, zgeoref, angleOnly, measures, height;
    };
    // Bit 0 makes the plan position known, unless bit 15 is set as well, as 0x8001 shows. Latitude
    // and longitude alone do not georeference: 0x100 has both and fails, while 0x2 with the same
    // values passes. An azimuth of 12 without distance is angle only; a distance of 15 with a
    // zenith angle of 99 is a measure but not angle only. Either Z 42 or a pole height of 1.5
    // suffices for HasHeight.
    const Case cases[] = {
        {0x1, 0, 0, 0, 0, 0, 5, 0, 0, true, false, true, false, false, false, false},
        {0x8001, 0, 0, 0, 0, 0, 5, 0, 0, false, false, false, false, false, false, false},
        {0x100, 0.8, 0.04, 0, 0, 0, 0, 0, 0, false, false, false, false, false, false, false},
        {0x101, 0.8, 0.04, 0, 0, 0, 0, 0, 0, true, false, true, false, false, false, false},
        {0x2, 0.8, 0.04, 0, 0, 0, 0, 0, 0, false, true, true, true, false, false, false},
        {0x0, 0.8, 0.0, 12, 0, 0, 0, 0, 1.5, false, false, false, false, true, true, true},
        {0x0, 0, 0, 0, 99, 15, 0, 0, 0, false, false, false, false, false, true, false},
        {0x0, 0, 0, 0, 0, 0, 0, 42, 0, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        CVisee o;
        o.m_nFlags = c.flags;
        o.m_dLatitude = c.lat;
        o.m_dLongitude = c.lon;
        o.m_dAz = c.az;
        o.m_dDz = c.dz;
        o.m_dDsp = c.dsp;
        o.m_dXpt = c.x;
        o.m_dZpt = c.z;
        o.m_dHp = c.hp;
        // Prints the flags in hexadecimal with a failure, since the loop gives no other hint of
        // the row.
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " lat " << c.lat << " az " << c.az);
        EXPECT_EQ(o.IsKnownXY(), c.knownXY);
        EXPECT_EQ(o.IsGPS(), c.gps);
        EXPECT_EQ(o.IsGeoreferenced(), c.georef);
        EXPECT_EQ(o.IsZGeoreferenced(), c.zgeoref);
        EXPECT_EQ(o.IsAngleOnly(), c.angleOnly);
        EXPECT_EQ(o.HasMeasures(), c.measures);
        EXPECT_EQ(o.HasHeight(), c.height);
    }
}

TEST(CVisee, SetChangesOneBitAndRefreshesTheMirror) {
    FakeDocument doc;
    CVisee o;
    o.SetDocument(&doc);
    o.Set(16, true);
    o.Set(0, true);
    o.Set(0, false);
    // Bit 16 alone is left, which is 0x10000: setting and clearing bit 0 did not touch it. The
    // three calls gave three refreshes, the clearing one included.
    EXPECT_EQ(o.m_nFlags, 0x10000u);
    EXPECT_TRUE(o.Is(16));
    EXPECT_FALSE(o.Is(0));
    EXPECT_EQ(doc.updates, 3);
}

TEST(CVisee, InitKeepsDetectionNatureAndLinks) {
    CVisee o;
    FillAll(o);
    Media m;
    o.AddMultimedia(&m);
    o.SetArchiveIndex(45);
    // Makes sure that the latitude was filled; otherwise finding 0 after the reset would prove
    // nothing.
    ASSERT_NE(o.m_dLatitude, 0.0);
    o.InitMesures();
    // The reset empties the names and measurements and puts weights and plane back to their
    // defaults, 1 and -1, not to 0. Detection, its bits, the nature text, the archive index and
    // the links stay.
    EXPECT_EQ(o.m_strPoint, "");
    EXPECT_EQ(o.m_dPondDist, 1.0);
    EXPECT_EQ(o.m_nNumScu, -1);
    // A GNSS position is gone, the observation's identity stays.
    for (double value : {o.m_dLatitude, o.m_dLongitude, o.m_dHauteur, o.m_dPdop, o.m_dHdop, o.m_dVdop})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(o.m_nNbSat, 0);
    EXPECT_EQ(o.GetArchiveIndex(), 45);
    EXPECT_EQ(o.m_nKind, 13);
    EXPECT_EQ(o.m_strAttrib[0], "");
    EXPECT_EQ(o.GetDetection().m_strDetecteur, "MRT");
    EXPECT_EQ(o.m_nDetectionBits, ISFREQUENCE | ISGAIN);
    EXPECT_EQ(o.m_strAttribRfu, "Borne");
    EXPECT_EQ(o.GetMultimedia().size(), 1u);
    // The link is declared after the observation and so destroyed before it. Still listed, it
    // would be told of the observation's end when it no longer exists.
    o.RemoveMultimedia(&m);
}

TEST(CVisee, DuplicateCopiesTheRecordButNotPlaneAgePoleOrDetection) {
    CVisee o;
    FillAll(o);
    // The copy is a new observation owned by the caller. It takes over names, code, flags,
    // coordinates, attributes and date, but has no archive index yet.
    auto c = o.Duplicate();
    EXPECT_EQ(c->m_strStation, o.m_strStation);
    EXPECT_EQ(c->m_strCode, o.m_strCode);
    EXPECT_EQ(c->m_nFlags, o.m_nFlags);
    EXPECT_EQ(c->m_dPondAlt, o.m_dPondAlt);
    EXPECT_EQ(c->m_dCsteReserve, o.m_dCsteReserve);
    EXPECT_EQ(c->m_dZpt, o.m_dZpt);
    EXPECT_EQ(c->m_nReserve2, 2);
    EXPECT_EQ(c->m_dLatitude, o.m_dLatitude);
    EXPECT_EQ(c->m_dGpsAux, o.m_dGpsAux);
    EXPECT_EQ(c->m_nNbSat, 14);
    EXPECT_EQ(c->m_strAttrib, o.m_strAttrib);
    EXPECT_EQ(c->m_date, o.m_date);
    EXPECT_EQ(c->m_strAttribRfu, "Borne");
    EXPECT_EQ(c->m_dEcartV0, o.m_dEcartV0);
    // Left at their defaults:
    EXPECT_EQ(c->m_nNumScu, -1);
    EXPECT_EQ(c->m_dDistPlan, 0.0);
    EXPECT_EQ(c->m_dCogoRayon, 0.0);
    EXPECT_EQ(c->m_dAge, 0.0);
    EXPECT_EQ(c->m_dAvCanne, 0.0);
    EXPECT_EQ(c->m_dRoulis, 0.0);
    // FillAll() gave the source a filled detection record, so the equality with a default one
    // shows that it was left behind.
    EXPECT_EQ(c->GetDetection(), CDetectionData());
    EXPECT_EQ(c->m_nDetectionBits, 0);
    EXPECT_EQ(c->GetArchiveIndex(), -1);
}

TEST(CVisee, CopyMeasurementKeepsNamesCodeAndNetworkUse) {
    CVisee source;
    FillAll(source);
    CVisee target;
    // The target gets values unlike the source's in the fields that have to survive, so a field
    // overwritten by mistake is seen.
    target.m_strStation = "S9";
    target.m_strPoint = "P9";
    target.m_strCode = "ARB";
    target.m_nReserve1 = 7;
    target.m_nDetectionBits = 1;
    target.SetArchiveIndex(4);
    target.CopyMeasurement(source);
    EXPECT_EQ(target.m_strStation, "S9");
    EXPECT_EQ(target.m_strPoint, "P9");
    EXPECT_EQ(target.m_strCode, "ARB");
    EXPECT_EQ(target.m_nReserve1, 7);
    // The source holds 2 here; the target's default of 1 stays, like the 7 set in the first
    // reserve.
    EXPECT_EQ(target.m_nReserve2, 1);
    EXPECT_EQ(target.m_nDetectionBits, 1);
    EXPECT_EQ(target.GetArchiveIndex(), 4);
    EXPECT_EQ(target.m_nFlags, source.m_nFlags);
    EXPECT_EQ(target.m_dPondAlt, source.m_dPondAlt);
    EXPECT_EQ(target.m_dAge, source.m_dAge);
    // In contrast to Duplicate, the detection record, age, pole values and projection plane come
    // along. The detection bits do not: the target keeps its own 1.
    EXPECT_EQ(target.GetDetection(), source.GetDetection());
    EXPECT_EQ(target.m_dCap, source.m_dCap);
    EXPECT_EQ(target.m_dCogoRayon, source.m_dCogoRayon);
    EXPECT_EQ(target.m_nNumScu, 3);
    EXPECT_EQ(target.m_dDistPlan, source.m_dDistPlan);
    EXPECT_EQ(target.m_strAttrib, source.m_strAttrib);
}

TEST(CVisee, CurrentRecordHasItsFixedLayout) {
    CVisee o;
    o.m_nFlags = 0x10203;
    o.m_dAz = 1.0;
    o.SetArchiveIndex(5);
    Archive ar;
    o.Serialize(ar);
    const std::string& b = ar.Bytes();
    ASSERT_EQ(b.size(), 537u); // empty texts: every other field at its fixed width
    // Two zero bytes are the lengths of the empty station and point, followed by the flags
    // 0x00010203 in four bytes, lowest first. The explicit lengths are needed because these
    // literals contain zero bytes, at which a plain string would end.
    EXPECT_EQ(b.substr(0, 6), std::string("\0\0\x03\x02\x01\0", 6));
    // 1.0 as a little-endian double, 0x3FF0000000000000, directly after the flags.
    EXPECT_EQ(b.substr(6, 8), std::string("\0\0\0\0\0\0\xF0\x3F", 8));
    // The archive index closes the record in eight bytes: 529 + 8 = 537.
    EXPECT_EQ(b.substr(529), std::string("\x05\0\0\0\0\0\0\0", 8));
}

// Every field of a value of its own written in the current version is the
// record that the field-by-field writer makes: no two fields trade places.
TEST(CVisee, CurrentRecordIsTheFieldByFieldRecord) {
    CVisee o;
    FillAll(o);
    Archive ar;
    o.Serialize(ar);
    // The strings are compared inside EXPECT_TRUE, so a difference is reported without printing
    // the raw bytes of both records.
    EXPECT_TRUE(ar.Bytes() == kst::test::WriteViseeAsVersion(o, Archive::kCurrentVersion));
}

// The step over a record, which lets a large site's records be read apart,
// ends where the read of the same record ends, in every version it knows
// (texts empty, long, beyond ASCII, in the 16-bit form); older versions are
// left to the read, with nothing read.
TEST(CVisee, TheStepOverARecordEndsWhereItsReadEnds) {
    CVisee full, empty;
    FillAll(full);
    // 400 characters do not fit a one-byte length, so the step also has to handle the longer
    // prefix.
    full.m_strAttrib[3] = std::string(400, 'L');
    for (int version = 1; version <= Archive::kCurrentVersion; ++version)
        for (const CVisee* o : {&full, &empty}) {
            SCOPED_TRACE("version " + std::to_string(version));
            const std::string bytes = kst::test::WriteViseeAsVersion(*o, version);
            Archive ar(bytes);
            ar.SetFileVersion(static_cast<std::uint16_t>(version));
            // Below version 50 the step declines and must leave the position at 0, so that the
            // caller can still read the record normally from its start.
            if (version < 50) {
                EXPECT_FALSE(CVisee::SkipRecord(ar));
                EXPECT_EQ(ar.Position(), 0u);
                continue;
            }
            EXPECT_TRUE(CVisee::SkipRecord(ar));
            EXPECT_EQ(ar.Remaining(), 0u);
        }
    // A text in the 16-bit form, and a record cut short.
    Archive wide;
    wide.WriteWideString("Sé");
    // The empty station takes one byte, its length. Dropping it and putting the 16-bit text in its
    // place gives a valid record whose first text has the other form.
    const std::string rest = kst::test::WriteViseeAsVersion(empty, Archive::kCurrentVersion).substr(1);
    Archive in(wide.Bytes() + rest);
    EXPECT_TRUE(CVisee::SkipRecord(in));
    EXPECT_EQ(in.Remaining(), 0u);
    // A full record is longer than the 537 bytes of an empty one, so 300 cut it in the middle. The
    // step must throw there and not report a success that ends beyond the data.
    Archive cut(kst::test::WriteViseeAsVersion(full, Archive::kCurrentVersion).substr(0, 300));
    EXPECT_THROW(CVisee::SkipRecord(cut), ArchiveError);
}

TEST(CVisee, EveryArchivedFieldSurvivesTheCurrentVersion) {
    CVisee o;
    FillAll(o);
    // This bit is set on purpose: it must not come back from an archive, which the comparison of
    // the flags below checks by masking it out.
    o.m_nFlags |= CVisee::kStakeOutMember;
    Archive ar;
    o.Serialize(ar);
    // The accented texts must all have a place in the archive's character set, or the comparisons
    // of the texts below could not hold.
    EXPECT_EQ(ar.UnmappedCharacters(), 0);
    FakeDocument doc;
    Archive in(ar.Bytes());
    // Set before Serialize, since the read hands the archive's document to the observation and
    // then asks that document for the refresh counted below.
    in.SetDocument(&doc);
    CVisee r;
    r.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(r.GetDocument(), &doc);
    EXPECT_EQ(doc.updates, 1); // pushed to its mirror once read

    EXPECT_EQ(r.m_strStation, o.m_strStation);
    EXPECT_EQ(r.m_strPoint, "Relevé 12");
    EXPECT_EQ(r.m_strCode, "MUR/Cercle à gauche");
    EXPECT_EQ(r.m_nFlags, o.m_nFlags & ~CVisee::kStakeOutMember);
    // Compares the archived doubles bit by bit, so even a change in the last digit fails.
    for (auto [a, b] : {std::pair{r.m_dAz, o.m_dAz},
                        {r.m_dDz, o.m_dDz},
                        {r.m_dDhc, o.m_dDhc},
                        {r.m_dDh, o.m_dDh},
                        {r.m_dDsp, o.m_dDsp},
                        {r.m_dHp, o.m_dHp},
                        {r.m_dG, o.m_dG},
                        {r.m_dPondDist, o.m_dPondDist},
                        {r.m_dPondAngle, o.m_dPondAngle},
                        {r.m_dPondAlt, o.m_dPondAlt},
                        {r.m_dCstePrisme, o.m_dCstePrisme},
                        {r.m_dCsteAntenne, o.m_dCsteAntenne},
                        {r.m_dCsteReserve, o.m_dCsteReserve},
                        {r.m_dXpt, o.m_dXpt},
                        {r.m_dYpt, o.m_dYpt},
                        {r.m_dZpt, o.m_dZpt},
                        {r.m_dDistPlan, o.m_dDistPlan},
                        {r.m_dHdop, o.m_dHdop},
                        {r.m_dVdop, o.m_dVdop},
                        {r.m_dGpsHPos, o.m_dGpsHPos},
                        {r.m_dGpsVPos, o.m_dGpsVPos},
                        {r.m_dAge, o.m_dAge},
                        {r.m_dLatitude, o.m_dLatitude},
                        {r.m_dLongitude, o.m_dLongitude},
                        {r.m_dHauteur, o.m_dHauteur},
                        {r.m_dAvCanne, o.m_dAvCanne},
                        {r.m_dGisCanne, o.m_dGisCanne},
                        {r.m_dCap, o.m_dCap},
                        {r.m_dTangage, o.m_dTangage},
                        {r.m_dRoulis, o.m_dRoulis},
                        {r.m_dReserve3, o.m_dReserve3},
                        {r.m_dReserve4, o.m_dReserve4},
                        {r.m_dHPos, o.m_dHPos},
                        {r.m_dVPos, o.m_dVPos},
                        {r.m_dEcartXY, o.m_dEcartXY},
                        {r.m_dEcartZ, o.m_dEcartZ}})
        EXPECT_TRUE(SameBits(a, b)) << a << " != " << b;
    EXPECT_EQ(r.m_nReserve1, 0);
    EXPECT_EQ(r.m_nReserve2, 2);
    EXPECT_EQ(r.m_nNumScu, 3);
    EXPECT_EQ(r.m_nNbSat, 14);
    EXPECT_EQ(r.m_date, o.m_date);
    EXPECT_EQ(r.m_strAttrib, o.m_strAttrib);
    EXPECT_EQ(r.m_nClassePrecision, 9);
    EXPECT_EQ(r.m_strAttribRfu, "Borne");
    EXPECT_EQ(r.GetDetection(), o.GetDetection());
    EXPECT_EQ(r.m_nDetectionBits, o.m_nDetectionBits);
    EXPECT_EQ(r.GetArchiveIndex(), 0x123456789A);
    // Not archived:
    EXPECT_EQ(r.m_dGpsMode, 0.0);
    EXPECT_EQ(r.m_dGpsAux, 0.0);
    EXPECT_EQ(r.m_dPdop, 0.0);
    EXPECT_EQ(r.m_dCogoRayon, 0.0);
    EXPECT_EQ(r.m_dEcartV0, 0.0);
}

// Each older version read through a record written as that version stored it.
// Attributes and the detector's record are held apart only when they hold
// something: a record with a few of them, or none, or values that compare
// equal to the defaults without being them, reads back to the same bytes,
// and reading into a used observation leaves nothing of its former values.
TEST(CVisee, SparseAttributesAndDetectionReadBackToTheByte) {
    struct Case {
        const char* name;
        int attribute; // -1: none
        double gain;
        const char* detector;
    };
    // The rows for negative zero and NaN hold values that an ordinary test against 0.0 gets wrong:
    // -0.0 compares equal and would be dropped, and NaN compares unequal even to itself.
    const Case cases[] = {
        {"nothing", -1, 0.0, ""},
        {"last attribute only", 9, 0.0, ""},
        {"negative zero", -1, -0.0, ""},
        {"not a number", 2, std::nan(""), ""},
        {"detector only", -1, 0.0, "RD8000"},
    };
    // An observation full of values is used again for each row, so anything that a read does not
    // overwrite would appear in the second writing.
    CVisee used;
    FillAll(used);
    for (const Case& c : cases) {
        CVisee o;
        if (c.attribute >= 0) o.m_strAttrib[static_cast<std::size_t>(c.attribute)] = "texte";
        // The bitwise test lets -0.0 through as a value but leaves the detection record unasked
        // for when the gain is a plain 0.0. The rows without detection therefore really start
        // without one.
        if (!SameBits(c.gain, 0.0)) o.EditDetection().m_dGain = c.gain;
        if (*c.detector) o.EditDetection().m_strDetecteur = c.detector;
        Archive ar;
        o.Serialize(ar);
        // A null pointer stands for a fresh observation, which the loop creates and keeps alive in
        // fresh for one round.
        for (CVisee* into : {static_cast<CVisee*>(nullptr), &used}) {
            std::unique_ptr<CVisee> fresh;
            if (!into) into = (fresh = std::make_unique<CVisee>()).get();
            Archive in(ar.Bytes());
            into->Serialize(in);
            Archive again;
            into->Serialize(again);
            // Reading and writing again must give the same bytes, whether the observation was new
            // or already filled.
            EXPECT_EQ(again.Bytes(), ar.Bytes()) << c.name;
            EXPECT_EQ(into->m_strAttrib, o.m_strAttrib) << c.name;
            EXPECT_TRUE(SameBits(into->GetDetection().m_dGain, c.gain)) << c.name;
            EXPECT_EQ(into->GetDetection().m_dFrequence, 0.0) << c.name;
        }
    }
}

// A document that is both an entity document and a document of
// observations, so that the archive may name it through either base.
class BothDocument : public kst::test::DroppingEntityDocument, public FakeDocument {};

TEST(CVisee, ReadObservationsTakeTheArchivesDocumentWhicheverBaseNamesIt) {
    CVisee o;
    FillAll(o);
    Archive ar;
    o.Serialize(ar);
    FakeDocument alone;
    BothDocument both, other;
    struct Case {
        platform::ArchiveDocument* named;
        CViseeDocument* document;
        XEntityDocument* entities;
    };
    // The same document is named through either of its bases and both pointers must be found from
    // there. Documents with and without an entity side alternate, so an answer kept from the
    // archive before would give a wrong pointer in the next row.
    const Case cases[] = {
        {&alone, &alone, nullptr},
        {static_cast<XEntityDocument*>(&both), &both, &both},
        {static_cast<FakeDocument*>(&both), &both, &both},
        {static_cast<FakeDocument*>(&other), &other, &other},
        {&alone, &alone, nullptr},
        {static_cast<XEntityDocument*>(&other), &other, &other},
    };
    for (const Case& c : cases) {
        Archive in(ar.Bytes());
        in.SetDocument(c.named);
        CVisee r;
        r.Serialize(in);
        EXPECT_EQ(r.GetDocument(), c.document);
        EXPECT_EQ(r.m_pDoc, c.entities);
    }
}

TEST(CVisee, CopiedAttributesAreTheCopysOwn) {
    CVisee o;
    o.m_strAttrib[4] = "avant";
    auto c = o.Duplicate();
    c->m_strAttrib[4] = "après";
    c->m_strAttrib[0] = "neuf";
    // The source still has its own text and an empty first attribute, so writing to the copy did
    // not reach it. std::as_const picks the const access, which cannot change what is being
    // checked.
    EXPECT_EQ(std::as_const(o.m_strAttrib)[4], "avant");
    EXPECT_EQ(std::as_const(o.m_strAttrib)[0], "");
    CVisee target;
    target.m_strAttrib[1] = "ancien";
    // Replaces the whole set: "ancien" at index 1 must disappear, because the source has nothing
    // there.
    target.CopyMeasurement(*c);
    EXPECT_EQ(target.m_strAttrib, c->m_strAttrib);
    target.m_strAttrib[4] = "ensuite";
    EXPECT_EQ(std::as_const(c->m_strAttrib)[4], "après");
    target.CopyMeasurement(CVisee()); // from an observation without any: all empty
    // After copying from an observation without attributes the target holds none, which is more
    // than ten texts that happen to be empty.
    EXPECT_FALSE(target.m_strAttrib.HasAny());
    EXPECT_EQ(std::as_const(target.m_strAttrib)[1], "");
}

TEST(CVisee, OlderVersionsGiveTheDocumentedValuesForAbsentFields) {
    CVisee o;
    FillAll(o);
    o.m_nFlags = 0x000100C3; // bits 0, 1, 6, 7 and 16
    // Both weights differ from the default 1.0, so a version that does not supply them can be told
    // from one that does.
    o.m_dPondDist = 0.5;
    o.m_dPondAngle = 0.25;
    const CVisee defaults;

    // Each bool says whether a group of fields can be expected from that version; where it is
    // false, the field must have its default.
    struct Case {
        int version;
        bool latlon, age, attribs, reserve, date, precision, constants, gnss, detection, detVals, detVal6,
            pole, cap, plane, identity;
        std::uint32_t flags;
    };
    // Several rows sit on either side of a change: 11 and 12 for flag bits 6 and 7, 18 and 19 for
    // the reserves and the identity, 51 and 52 for bit 16. The flags thus go from 0x3 to 0xC3 and
    // then to 0x100C3.
    const Case cases[] = {
        {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0003},
        {11, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0003},
        {12, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00C3},
        {18, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00C3},
        {19, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00C3},
        {29, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00C3},
        {35, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00C3},
        {37, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00C3},
        {38, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0x00C3},
        {39, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0x00C3},
        {40, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0x00C3},
        {45, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0x00C3},
        {46, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0x00C3},
        {51, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0x00C3},
        {52, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0x100C3},
        {56, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0x100C3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        // Versions below 52 stored FLAGS in 16 bits: bit 16 was not there to store.
        auto r = ReadAtVersion(kst::test::WriteViseeAsVersion(o, c.version), c.version);
        EXPECT_EQ(r->m_strStation, "S1");
        EXPECT_EQ(r->m_strPoint, "Relevé 12");
        EXPECT_EQ(r->m_strCode, "MUR/Cercle à gauche");
        EXPECT_EQ(r->m_nFlags, c.flags);
        EXPECT_EQ(r->m_dXpt, o.m_dXpt);
        // Before version 12 the weights 0.5 and 0.25 are not taken over and both read as 1.0.
        EXPECT_EQ(r->m_dPondDist, c.version < 12 ? 1.0 : 0.5);
        EXPECT_EQ(r->m_dPondAngle, c.version < 12 ? 1.0 : 0.25);
        EXPECT_EQ(r->m_dLatitude, c.latlon ? o.m_dLatitude : 0.0);
        EXPECT_EQ(r->m_dAge, c.age ? 17.0 : 0.0);
        EXPECT_EQ(r->m_strAttrib[0], c.attribs ? "Cercle à gauche" : "");
        EXPECT_EQ(r->m_nReserve1, c.reserve ? 0 : 1);
        EXPECT_EQ(r->m_nReserve2, c.reserve ? 2 : 1);
        // A version without a date leaves the one given at construction, which is the present and
        // so differs from the date in 2021.
        if (c.date)
            EXPECT_EQ(r->m_date, o.m_date);
        else
            EXPECT_NE(r->m_date, o.m_date);
        EXPECT_EQ(r->m_nClassePrecision, c.precision ? 9 : 2);
        EXPECT_EQ(r->m_dEcartZ, c.precision ? o.m_dEcartZ : 0.0);
        EXPECT_EQ(r->m_dPondAlt, c.precision ? o.m_dPondAlt : 1.0);
        EXPECT_EQ(r->m_dCsteAntenne, c.constants ? o.m_dCsteAntenne : 0.0);
        EXPECT_EQ(r->m_nNbSat, c.gnss ? 14 : 0);
        EXPECT_EQ(r->GetDetection().m_dGain, c.detection ? o.GetDetection().m_dGain : 0.0);
        EXPECT_EQ(r->m_nDetectionBits, c.detection ? o.m_nDetectionBits : 0);
        EXPECT_EQ(r->GetDetection().m_dMarkerSignal, c.detVals ? o.GetDetection().m_dMarkerSignal : 0.0);
        EXPECT_EQ(r->GetDetection().m_dDetVal7, c.detVal6 ? o.GetDetection().m_dDetVal7 : 0.0);
        EXPECT_EQ(r->m_dRoulis, c.pole ? o.m_dRoulis : 0.0);
        EXPECT_EQ(r->m_dCap, c.cap ? o.m_dCap : 0.0);
        EXPECT_EQ(r->m_nNumScu, c.plane ? 3 : -1);
        // Versions from 19 on give back the low 32 bits of 0x123456789A; before that the index
        // stays at -1.
        EXPECT_EQ(r->GetArchiveIndex(), c.identity ? 0x3456789A : -1);
    }
}

TEST(CVisee, OldFlagWordsAndObsoleteListsReadAsStored) {
    CVisee o;
    FillAll(o);
    kst::test::OldViseeOptions minusOne;
    minusOne.rawFlags16 = true;
    // As a signed 16-bit word -1 has all its bits set. Widening with the sign gives 0xFFFFFFFF,
    // and without bit 14 the result is 0xFFFFBFFF.
    minusOne.flags16 = -1;
    auto r = ReadAtVersion(kst::test::WriteViseeAsVersion(o, 51, minusOne), 51);
    EXPECT_EQ(r->m_nFlags, 0xFFFFFFFFu & ~CVisee::kStakeOutMember); // widened with its sign, bit 14 cleared

    kst::test::OldViseeOptions twelve;
    // With 12 words in the obsolete list the satellite values are not taken and stay 0; with 11,
    // below, they are. The detector's name comes out right in the first case too, so the read
    // keeps its place in the record.
    twelve.obsoleteWords = 12;
    r = ReadAtVersion(kst::test::WriteViseeAsVersion(o, 40, twelve), 40);
    EXPECT_EQ(r->m_dHdop, 0.0);
    EXPECT_EQ(r->m_dGpsVPos, 0.0);
    EXPECT_EQ(r->m_nNbSat, 0);
    EXPECT_EQ(r->GetDetection().m_strDetecteur, "MRT");

    kst::test::OldViseeOptions eleven;
    eleven.obsoleteWords = 11;
    r = ReadAtVersion(kst::test::WriteViseeAsVersion(o, 40, eleven), 40);
    EXPECT_EQ(r->m_dHdop, o.m_dHdop);
    EXPECT_EQ(r->m_nNbSat, 14);
}

TEST(CVisee, OldPrecisionDataComesOutOfAttributeJ) {
    struct Case {
        const char* attribJ;
        int classe;
        const char* nature;
    };
    // The text is split at the bars: a leading 1 switches it on, then come the class and the
    // nature. A class of 4 is refused and leaves the default 2 but does not stop the nature from
    // being read. With a leading 0, or without bars, neither is taken.
    const Case cases[] = {
        {"1|9|Borne", 9, "Borne"},
        {"1|4|Borne", 2, "Borne"},
        {"0|9|Borne", 2, ""},
        {"1|1|Piquet", 1, "Piquet"},
        {"1|9", 9, ""},
        {"Borne", 2, ""},
    };
    for (const auto& c : cases) {
        CVisee o;
        o.m_strAttrib[9] = c.attribJ;
        // Version 35 has no field for this text, so it must not turn up in the result; the nature
        // can come from the attribute alone.
        o.m_strAttribRfu = "ignored";
        auto r = ReadAtVersion(kst::test::WriteViseeAsVersion(o, 35), 35);
        EXPECT_EQ(r->m_nClassePrecision, c.classe) << c.attribJ;
        EXPECT_EQ(r->m_strAttribRfu, c.nature) << c.attribJ;
        // Taking the values out does not alter the attribute, which keeps its full text.
        EXPECT_EQ(r->m_strAttrib[9], c.attribJ);
    }
}

TEST(CVisee, FirstVersionsUseFixedTexts) {
    CVisee o;
    o.m_strStation = "ST12";
    o.m_strPoint = "1001";
    o.m_strCode = "BORDURE";
    const std::string v1 = kst::test::WriteViseeAsVersion(o, 1);
    // Texts of fixed size make the length independent of their content: 166 bytes in version 1.
    // Version 5 widens the code from 20 to 60 bytes, which gives 206.
    EXPECT_EQ(v1.size(), 20u + 20 + 2 + 48 + 20 + 56);
    EXPECT_EQ(ReadAtVersion(v1, 1)->m_strCode, "BORDURE");
    const std::string v5 = kst::test::WriteViseeAsVersion(o, 5);
    EXPECT_EQ(v5.size(), 20u + 20 + 2 + 48 + 60 + 56);
    auto r = ReadAtVersion(v5, 5);
    EXPECT_EQ(r->m_strStation, "ST12");
    EXPECT_EQ(r->m_strCode, "BORDURE");
}

TEST(CVisee, DamagedRecordsRaiseArchiveErrors) {
    CVisee o;
    FillAll(o);
    // One current record and one in an older layout, which take different paths through the
    // reader.
    for (int version : {57, 45}) {
        const std::string bytes = kst::test::WriteViseeAsVersion(o, version);
        // Tries every length from 0 to one byte short of the whole, so the end falls inside each
        // field once and also between fields.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            Archive ar(bytes.substr(0, n));
            ar.SetFileVersion(static_cast<std::uint16_t>(version));
            CVisee r;
            try {
                r.Serialize(ar);
                // Reached only when Serialize returned normally; a short record must not pass as a
                // whole one.
                ADD_FAILURE() << "a record cut at " << n << " was read whole";
            } catch (const ArchiveError& e) {
                EXPECT_EQ(e.Cause(), ArchiveCause::EndOfFile);
            }
        }
    }
    // An obsolete list whose count runs past the end: no skip beyond the bytes, no allocation.
    kst::test::OldViseeOptions huge;
    huge.obsoleteWords = 0;
    // The list claims 2147483647 words and holds none. The reader has to find the end of the data
    // by comparing the count with what is left.
    huge.storedCount = 0x7FFFFFFF;
    Archive ar(kst::test::WriteViseeAsVersion(o, 45, huge));
    ar.SetFileVersion(45);
    CVisee r;
    try {
        r.Serialize(ar);
        ADD_FAILURE() << "a count past the end was believed";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.Cause(), ArchiveCause::EndOfFile);
    }
}

// Random damage to observation records of several versions: a value or an
// archive error, never a crash, a foreign exception or a runaway allocation.
TEST(CViseeFuzz, DamagedRecordsFailCleanly) {
    CVisee o;
    FillAll(o);
    // A fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    std::mt19937 rng(57);
    for (int version : {57, 51, 45, 40, 35, 18, 5}) {
        const std::string valid = kst::test::WriteViseeAsVersion(o, version);
        for (int round = 0; round < 500; ++round) {
            std::string bytes = valid;
            // Between one and four changes are made to a record, each at a place drawn from the
            // length it has at that moment.
            for (int e = 0, n = 1 + static_cast<int>(rng() % 4); e < n; ++e) {
                const std::size_t at = rng() % bytes.size();
                // One change in four removes up to six bytes, which shifts what follows. The
                // others overwrite a byte, about half of them with 0xFF, a value above the
                // one-byte text lengths.
                if (rng() % 4 == 0)
                    bytes.erase(at, 1 + rng() % 6);
                else
                    bytes[at] = static_cast<char>(rng() % 2 ? rng() : 0xFF);
                // The next change takes a remainder by the length, so the string must not become
                // empty.
                if (bytes.empty()) bytes = "x";
            }
            Archive ar(bytes);
            ar.SetFileVersion(static_cast<std::uint16_t>(version));
            CVisee r;
            try {
                // The values read are not checked. An ArchiveError is an accepted outcome, while
                // an exception of another type leaves the loop and fails the test.
                r.Serialize(ar);
            } catch (const ArchiveError&) {
            }
        }
    }
}

// Rooms made many at once hand out each observation's room once, and as
// many as asked for; observations made in them go in any order, on any
// thread, each block of rooms with its last observation.
TEST(CVisee, RoomsMadeAtOnceHandOutEachPlaceOnce) {
    const std::size_t page = CVisee::Room::PerLargePage();
    // The sizes below include page / 8, which has to be at least 1 because it is used as a
    // divisor.
    ASSERT_GE(page, 8u);
    EXPECT_TRUE(CVisee::Room::MakeMany(0, 10).empty());
    // Rooms of a whole large page, of an eighth of one, and for a single observation.
    for (const std::size_t per : {page, page / 8, std::size_t{1}}) {
        SCOPED_TRACE(per);
        // Two pages and 3 more make the last whole-page room only partly needed. The limit of 40
        // rooms keeps the smallest size short: 40 observations of one place each.
        const std::size_t count = std::min<std::size_t>(2 * page + 3, per * 40);
        auto rooms = CVisee::Room::MakeMany(count, per);
        // The number of rooms is rounded up: 2 * page + 3 observations in rooms of a page need 3
        // of them.
        ASSERT_EQ(rooms.size(), (count + per - 1) / per);
        std::vector<std::unique_ptr<CVisee>> made;
        std::vector<const void*> places;
        for (auto& room : rooms) {
            // Next() hands out places until the room is used up, then gives null, and must go on
            // giving null when asked again.
            for (void* where = room->Next(); where; where = room->Next()) {
                places.push_back(where);
                // Constructed in the given place, with identities counting from 1. The unique_ptr
                // later deletes it in the ordinary way, so the deletion has to find its way back
                // to the block of rooms.
                made.emplace_back(new (where) CVisee(nullptr, XEntity::ReservedIdentity{made.size() + 1}));
                made.back()->m_strPoint = std::string(40, 'P'); // a text of its own on the heap
            }
            EXPECT_EQ(room->Next(), nullptr);
        }
        // The last room is as large as the others, so the places made can exceed the count asked
        // for.
        ASSERT_EQ(made.size(), rooms.size() * per);
        // Sorting brings equal addresses together, so one search for equal neighbours finds a
        // place handed out twice.
        std::sort(places.begin(), places.end());
        EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
        // The rooms go first, then every other observation here, the rest on another thread.
        rooms.clear();
        for (std::size_t i = 0; i < made.size(); i += 2)
            made[i].reset();
        std::thread([&] { made.clear(); }).join();
    }
}

// The large blocks of rooms whose observations are all gone are taken again
// by the rooms made next, and an observation made there starts from its
// defaults, whatever the one before it held.
TEST(CVisee, RoomsMadeAfterOthersWentReuseTheirBlocksAsNew) {
    const std::size_t page = CVisee::Room::PerLargePage();
    const std::size_t per = page / 8, count = 4 * page;
    // Clears the low 21 bits of an address, which gives the start of the 2 MiB block it lies in
    // and so one key for the places of one block.
    const auto blockOf = [](const void* where) {
        return reinterpret_cast<std::uintptr_t>(where) & ~((std::uintptr_t{2} << 20) - 1);
    };
    // The blocks used in the first round. They are kept as numbers, since the memory itself is
    // given back before they are compared.
    std::set<std::uintptr_t> before;
    {
        auto rooms = CVisee::Room::MakeMany(count, per);
        std::vector<std::unique_ptr<CVisee>> made;
        for (auto& room : rooms)
            for (void* where = room->Next(); where; where = room->Next()) {
                before.insert(blockOf(where));
                made.emplace_back(new (where) CVisee(nullptr, XEntity::ReservedIdentity{made.size() + 1}));
                // Texts and numbers are set so that leftovers in the memory would differ from the
                // defaults checked in the second round.
                made.back()->m_strPoint = std::string(40, 'P');
                made.back()->m_dAz = 123.0;
                made.back()->m_dHp = 1.5;
            }
        ASSERT_EQ(made.size(), rooms.size() * per);
    }
    // The observations and rooms of the first round ended with the block above, so their memory is
    // free to be taken again for the same count and size.
    auto rooms = CVisee::Room::MakeMany(count, per);
    std::vector<std::unique_ptr<CVisee>> made;
    std::vector<const void*> places;
    std::size_t reused = 0;
    for (auto& room : rooms)
        for (void* where = room->Next(); where; where = room->Next()) {
            places.push_back(where);
            // Adds 1 when the place lies in a block seen in the first round and 0 otherwise.
            reused += before.count(blockOf(where));
            made.emplace_back(new (where) CVisee(nullptr, XEntity::ReservedIdentity{made.size() + 1}));
            // Checked straight after construction, while the memory may still hold the text of 40
            // letters and the numbers from before.
            EXPECT_TRUE(made.back()->m_strPoint.empty());
            EXPECT_EQ(made.back()->m_dAz, 0.0);
            EXPECT_EQ(made.back()->m_dHp, 0.0);
        }
    ASSERT_EQ(made.size(), rooms.size() * per);
    // Eight rooms make up about one page, so this asks for three pages of the four. With 1000
    // places a page, rooms would have 125 and at least 3000 of the 4000 places must lie in known
    // blocks.
    EXPECT_GE(reused, 3 * 8 * per) << "the blocks given back were not taken again";
    std::sort(places.begin(), places.end());
    // Blocks taken again must not hand out a place twice either.
    EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
}
