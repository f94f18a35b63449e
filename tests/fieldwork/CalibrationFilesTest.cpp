// The GNSS calibration's points: which observations take part, their
// deviations after the fit, the ".cal" and ".clb" files and how what they
// hold is merged into the field book.
#include "fieldwork/CCalibrationFiles.h"

#include "compute/CStationVavo.h"
#include "document/CCalibrationGNSS.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "platform/archive/Archive.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace {

// Observations hold latitude and longitude in radians, while the tests and the text files give
// degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

// Makes an observation with a GNSS position only. No flag is set and the local coordinates are
// left alone, so it is no calibration observation until the caller marks it as known.
std::unique_ptr<CVisee> GnssPoint(const char* name, double latDeg, double lonDeg, double h) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = name;
    v->m_dLatitude = latDeg * kDeg;
    v->m_dLongitude = lonDeg * kDeg;
    v->m_dHauteur = h;
    return v;
}

class CalibrationFilesTest : public ::testing::Test {
protected:
    // The projection has to be loaded first, because FileFourPoints converts with it.
    void SetUp() override {
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
    }
    // Four points known locally as a turned and shifted copy of their GNSS
    // plane positions, with small departures so that the deviations differ.
    void FileFourPoints() {
        // Latitude and longitude in degrees, then the ellipsoidal height.
        const double geo[4][3] = {
            {48.80, 2.30, 100.0}, {48.801, 2.30, 101.0}, {48.80, 2.302, 102.0}, {48.802, 2.303, 99.0}};
        // Departures in X, Y and Z of a few centimetres at most. Those in Z add up to zero, so the
        // mean height shift stays at -45.
        const double noise[4][3] = {
            {0.01, -0.02, 0.03}, {-0.015, 0.01, -0.01}, {0.02, 0.0, 0.02}, {0, 0.012, -0.04}};
        for (int i = 0; i < 4; ++i) {
            auto v = GnssPoint(("P" + std::to_string(i + 1)).c_str(), geo[i][0], geo[i][1], geo[i][2]);
            double x = 0, y = 0, z = 0;
            // A failed assertion leaves only this helper, not the test that called it.
            ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude,
                                                                             v->m_dHauteur, x, y, z));
            // A turn of 0.01 radian. Taking off 650000 and 6860000 first keeps the local
            // coordinates small, around the shift of 1000 and 2000.
            const double a = 0.01;
            v->m_dXpt = 1000 + std::cos(a) * (x - 650000) - std::sin(a) * (y - 6860000) + noise[i][0];
            v->m_dYpt = 2000 + std::sin(a) * (x - 650000) + std::cos(a) * (y - 6860000) + noise[i][1];
            v->m_dHp = 2.0;
            v->m_dCsteAntenne = 0.1;
            // The known point lies below the antenna by the prism height and the antenna constant,
            // 2.0 + 0.1, and the local heights are 45 m lower again.
            v->m_dZpt = z - 2.1 - 45.0 + noise[i][2];
            v->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
            doc.AddVisee(v, -1);
        }
    }
    // The document keeps ownership. A change made through these pointers changes the field book
    // itself.
    std::vector<CVisee*> All() {
        std::vector<CVisee*> out;
        for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
            out.push_back(doc.m_arrVisees.GetAt(i));
        return out;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

// Known X,Y or known Z is enough, but a point to stake out is refused even when known. An angle of
// exactly zero counts as no GNSS position.
TEST(CalibrationObservationTest, NeedsLocalKnowledgeAndBothGeographicAngles) {
    struct Case {
        std::uint32_t flags;
        double lat, lon;
        bool calibration;
    } cases[] = {
        {CVisee::kKnownXY, 0.8, 0.04, true},
        {CVisee::kKnownZ, 0.8, 0.04, true},
        {CVisee::kKnownXY | CVisee::kStakeOut, 0.8, 0.04, false},
        {CVisee::kKnownXY, 0.0, 0.04, false},
        {CVisee::kKnownXY, 0.8, 0.0, false},
        {0, 0.8, 0.04, false},
    };
    for (const Case& c : cases) {
        CVisee v;
        v.m_nFlags = c.flags;
        v.m_dLatitude = c.lat;
        v.m_dLongitude = c.lon;
        EXPECT_EQ(IsCalibrationObservation(v), c.calibration) << c.flags << " " << c.lat << " " << c.lon;
    }
}

TEST_F(CalibrationFilesTest, DeviationsFollowTheFitAndTheHeightTerms) {
    FileFourPoints();
    CCalibrationGNSS calibration;
    calibration.m_pFit = std::make_unique<CHelmert>();
    for (CVisee* v : All())
        calibration.m_arrPoints.Add(v);
    // Has to come before the deviations, which use the fit and the height shift computed here.
    ASSERT_TRUE(calibration.Compute(doc.GetCoordinateSystem(), doc, false));
    ComputeCalibrationDeviations(calibration, *doc.GetCoordinateSystem());
    EXPECT_NEAR(calibration.m_dShiftZ, -45.0, 0.05);
    // Works the deviations out again from the converted position, independently of the function
    // under test.
    for (CVisee* v : All()) {
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(doc.GetCoordinateSystem()->GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude,
                                                                           v->m_dHauteur, x, y, z));
        double tx = 0, ty = 0;
        calibration.m_pFit->Convert(x, y, &tx, &ty);
        // The plane deviation is a distance and so has no sign; the one in Z is signed, known
        // height minus computed height.
        EXPECT_NEAR(v->m_dEcartXY, std::hypot(v->m_dXpt - tx, v->m_dYpt - ty), 1e-6) << v->m_strPoint;
        EXPECT_NEAR(v->m_dEcartZ, v->m_dZpt - (z - (0.1 + 2.0) + calibration.m_dShiftZ), 1e-6)
            << v->m_strPoint;
        // The departures put into the points keep the fit from being exact, so a deviation left at
        // zero would mean that it was never computed.
        EXPECT_GT(v->m_dEcartXY, 0.0);
        EXPECT_LT(v->m_dEcartXY, 0.05);
    }
    // A point known in Z only has no plane deviation.
    CVisee* first = All()[0];
    first->m_nFlags = CVisee::kKnownZ;
    // The point still holds its plane deviation from the first pass, so the second one has to set
    // it back to zero and not merely skip it.
    ComputeCalibrationDeviations(calibration, *doc.GetCoordinateSystem());
    EXPECT_EQ(first->m_dEcartXY, 0.0);
    EXPECT_NE(first->m_dEcartZ, 0.0);
}

TEST(CalibrationTextTest, ReadsGnssPointsAndTheirLaterLocalPositions) {
    // Kind 66TP with the prefix GPS_ gives a GNSS point, and 69KI gives local coordinates to a
    // GNSS point read before it. P2 has no prefix, P3 lacks its height and 77XX is another kind,
    // so three points remain.
    const std::string text = "69KI EARLY 2000.5 1000.25 50\r\n"
                             "66TP GPS_EARLY 48.8 2.3 100\r\n"
                             "66TP GPS_P1 48.81 2.31 101.5\r\n"
                             "66TP P2 48.82 2.32 102\r\n"
                             "69KI P1 2001.5 1001.25 0\r\n"
                             "66TP GPS_P3 48.83 2.33\r\n"
                             "77XX GPS_P4 1 2 3 4\r\n"
                             "66TP GPS_\xC9T\xC9 48.84 2.34 103\n";
    auto read = ReadCalibrationText(text);
    ASSERT_EQ(read.size(), 3u);
    // The known point came before its GNSS point: it is no calibration point.
    EXPECT_EQ(read[0]->m_strPoint, "EARLY");
    // The GNSS position is read, but nothing marks the point as known.
    EXPECT_EQ(read[0]->m_nFlags, 0u);
    EXPECT_FALSE(IsCalibrationObservation(*read[0]));
    EXPECT_NEAR(read[0]->m_dLatitude, 48.8 * kDeg, 1e-12);
    EXPECT_NEAR(read[0]->m_dLongitude, 2.3 * kDeg, 1e-12);
    EXPECT_DOUBLE_EQ(read[0]->m_dHauteur, 100.0);
    // Z 0: known X,Y only; Y is the third item, X the fourth.
    EXPECT_EQ(read[1]->m_strPoint, "P1");
    EXPECT_EQ(read[1]->m_nFlags, static_cast<std::uint32_t>(CVisee::kKnownXY));
    // The order is easy to mix up: in the local line Y comes before X.
    EXPECT_DOUBLE_EQ(read[1]->m_dYpt, 2001.5);
    EXPECT_DOUBLE_EQ(read[1]->m_dXpt, 1001.25);
    EXPECT_TRUE(IsCalibrationObservation(*read[1]));
    // Windows-1252 names come out in UTF-8.
    EXPECT_EQ(read[2]->m_strPoint, "\xC3\x89T\xC3\x89");
}

// The refusal names the line, the value and what it stands for.
TEST(CalibrationTextTest, ANumberThatIsNotFiniteOrPastItsLimitsRefusesTheFileByItsLine) {
    // A valid first line, so the faulty one is always the second and the message must count lines
    // from 1.
    const std::string first = "66TP GPS_P1 48.81 2.31 101.5\r\n";
    const struct {
        std::string line;
        const char* said;
    } cases[] = {
        {"66TP GPS_P2 nan 2.32 102", "Ligne 2 : la latitude « nan » n'est pas un nombre fini."},
        {"66TP GPS_P2 48.82 -INF 102", "Ligne 2 : la longitude « -INF » n'est pas un nombre fini."},
        {"66TP GPS_P2 48.82 2.32 102,5",
         "Ligne 2 : la hauteur ellipsoïdale « 102,5 » n'est pas un nombre fini."},
        {"66TP GPS_P2 48.82 2.32 0x10",
         "Ligne 2 : la hauteur ellipsoïdale « 0x10 » n'est pas un nombre fini."},
        {"66TP GPS_P2 90.5 2.32 102", "Ligne 2 : la latitude 90.5 est hors des limites (de -90 à 90)."},
        {"66TP GPS_P2 48.82 -180.01 102",
         "Ligne 2 : la longitude -180.01 est hors des limites (de -180 à 180)."},
        {"66TP GPS_P2 48.82 2.32 2e5",
         "Ligne 2 : la hauteur ellipsoïdale 2e5 est hors des limites (de -100000 à 100000)."},
        {"69KI P1 infinity 1001.25 51.2", "Ligne 2 : Y « infinity » n'est pas un nombre fini."},
        {"69KI P1 2001.5 1e400 51.2", "Ligne 2 : X « 1e400 » n'est pas un nombre fini."},
        {"69KI P1 2001.5 -3e8 51.2", "Ligne 2 : X -3e8 est hors des limites (de -100000000 à 100000000)."},
        {"69KI P1 2001.5 1001.25 +-5", "Ligne 2 : Z « +-5 » n'est pas un nombre fini."},
    };
    // Every message repeats the value as it stands in the file. A comma or a hexadecimal prefix is
    // refused rather than read up to the odd character, and 1e400, too large for a double, counts
    // as not finite.
    for (const auto& c : cases) {
        try {
            ReadCalibrationText(first + c.line + "\r\n66TP GPS_P3 48.83 2.33 103\r\n");
            // Reached only when nothing was thrown, since no exception would otherwise let the
            // case pass unnoticed.
            ADD_FAILURE() << c.line;
        } catch (const CalibrationFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.said);
        }
    }
    // What is not read is not judged: a known point of no earlier GNSS
    // point, a line of another kind, a line too short to be read.
    auto read = ReadCalibrationText(first + "69KI P9 nan nan nan\n77XX GPS_P4 nan 1 2\n66TP GPS_P5 nan\n"
                                            "69KI P1 +2001.5 1001.25 -0.5e1\n");
    // Only P1 remains. A leading plus and an exponent are accepted: -0.5e1 is -5.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_DOUBLE_EQ(read[0]->m_dYpt, 2001.5);
    EXPECT_DOUBLE_EQ(read[0]->m_dZpt, -5.0);
}

TEST(CalibrationTextTest, AFileWithoutAGnssPointSaysSo) {
    // Nothing at all, blank lines only, a local point and a GNSS line without the prefix, and a
    // line lacking its height. All end with the same message, not with an empty list.
    for (const std::string text : {"", "\r\n\r\n", "69KI P1 2001.5 1001.25 51.2\r\n66TP P2 48.8 2.3 100\r\n",
                                   "66TP GPS_P1 48.8 2.3\n"}) {
        try {
            ReadCalibrationText(text);
            ADD_FAILURE() << text;
        } catch (const CalibrationFileError& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "Le fichier ne contient aucune ligne utilisable : aucun point « 66TP GPS_… » n'y est lu.");
        }
    }
}

TEST_F(CalibrationFilesTest, AClbFileReadsBackTheSameAndWritesTheSameBytes) {
    FileFourPoints();
    std::vector<CVisee*> saved = All();
    // Deviations and a flag are set by hand so that the round trip also covers values the fit
    // would normally fill in.
    saved[0]->m_dEcartXY = 0.012;
    saved[0]->m_dEcartZ = -0.034;
    saved[1]->m_nFlags |= CVisee::kCalibration;
    kst::test::TempDir dir;
    const auto path = dir / "site.clb";
    WriteCalibrationBinary(path, saved);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    // The file opens with its version in two bytes, the low one first.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, 57);
    // The file holds exactly what the function in memory returns, so the other tests can work on
    // bytes without a file.
    EXPECT_EQ(bytes, StoreCalibrationBinary(saved));

    // Differs from the 57 in the file, so a version left behind by the reading would show.
    doc.m_header.m_nVersion = 41;
    auto read = ReadCalibrationBinary(bytes, &doc);
    EXPECT_EQ(doc.m_header.m_nVersion, 41) << "the site's version is restored";
    ASSERT_EQ(read.size(), saved.size());
    std::vector<CVisee*> again;
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->m_strPoint, saved[i]->m_strPoint);
        EXPECT_EQ(read[i]->m_nFlags, saved[i]->m_nFlags);
        // Compared without tolerance, because the numbers are stored as their bits and must come
        // back unchanged.
        EXPECT_EQ(read[i]->m_dEcartXY, saved[i]->m_dEcartXY);
        EXPECT_EQ(read[i]->m_dEcartZ, saved[i]->m_dEcartZ);
        EXPECT_EQ(read[i]->m_dLatitude, saved[i]->m_dLatitude);
        EXPECT_EQ(read[i]->m_dXpt, saved[i]->m_dXpt);
        // Plain pointers only; read still owns the observations while they are stored again.
        again.push_back(read[i].get());
    }
    EXPECT_EQ(StoreCalibrationBinary(again), bytes);
}

TEST_F(CalibrationFilesTest, AnotherVersionATruncatedFileOrAnotherClassLoadsNothing) {
    FileFourPoints();
    const std::string good = StoreCalibrationBinary(All());
    std::string newer = good;
    // The low byte of the version: 57 becomes 58 and everything after it stays valid.
    newer[0] = 58;
    std::string otherClass;
    {
        platform::Archive ar;
        // Version and count are correct here, so only the class of the stored object can be the
        // reason for the refusal.
        ar.WriteU16(57);
        ar.WriteCount(1);
        CStationVavo station(&doc);
        ar.WriteObject(&station);
        otherClass = ar.Bytes();
    }
    // The single byte is too short even for the version number.
    const std::string cases[] = {newer, good.substr(0, good.size() / 2), good.substr(0, 1), otherClass};
    for (const std::string& bytes : cases) {
        doc.m_header.m_nVersion = 57;
        EXPECT_THROW(ReadCalibrationBinary(bytes, &doc), platform::ArchiveError) << bytes.size();
        EXPECT_EQ(doc.m_header.m_nVersion, 57);
    }
    // The oldest version is read too.
    EXPECT_TRUE(ReadCalibrationBinary(std::string("\0\0\0\0", 4), &doc).empty());
}

// The numbers of a ".clb" are stored bits: a NaN or a latitude of another
// planet reads back as such unless refused.
TEST_F(CalibrationFilesTest, AClbObservationOfNoFiniteNumberRefusesTheFileByItsPoint) {
    FileFourPoints();
    // Each case spoils one number of the second observation, and the message names it by its
    // place, counted from 1, and its point name. Angles are stored in radians but judged in
    // degrees: 4.0 becomes 229.18, past 180.
    const struct {
        void (*spoil)(CVisee&);
        const char* said;
    } cases[] = {
        {[](CVisee& v) { v.m_dLatitude = std::nan(""); },
         "Visée 2 (P2) : la latitude « nan » n'est pas un nombre fini."},
        {[](CVisee& v) { v.m_dLongitude = 4.0; },
         "Visée 2 (P2) : la longitude 229.1831181 est hors des limites (de -180 à 180)."},
        {[](CVisee& v) { v.m_dZpt = -HUGE_VAL; }, "Visée 2 (P2) : Z « -inf » n'est pas un nombre fini."},
        {[](CVisee& v) { v.m_dHp = 1e9; },
         "Visée 2 (P2) : la hauteur de canne 1000000000 est hors des limites (de -100000 à 100000)."},
    };
    for (const auto& c : cases) {
        std::vector<CVisee*> saved = All();
        CVisee& second = *saved[1];
        // The pointers lead into the document, so the values are put back after storing; otherwise
        // the next case would carry this fault as well.
        const double kept[] = {second.m_dLatitude, second.m_dLongitude, second.m_dZpt, second.m_dHp};
        c.spoil(second);
        const std::string bytes = StoreCalibrationBinary(saved);
        second.m_dLatitude = kept[0], second.m_dLongitude = kept[1], second.m_dZpt = kept[2],
        second.m_dHp = kept[3];
        doc.m_header.m_nVersion = 41;
        try {
            ReadCalibrationBinary(bytes, &doc);
            ADD_FAILURE() << c.said;
        } catch (const CalibrationFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.said);
        }
        // The refusal leaves by an exception, and the site's version must be restored on that way
        // too.
        EXPECT_EQ(doc.m_header.m_nVersion, 41);
    }
}

TEST_F(CalibrationFilesTest, MergingAsksForEachNameAndANoLoadsNothing) {
    FileFourPoints();
    // Makes a new list for every call, since merging takes over the observations handed to it.
    auto read = [] {
        std::vector<std::unique_ptr<CVisee>> list;
        for (const char* name : {"P2", "P12", "NOLOCAL"}) {
            auto v = GnssPoint(name, 48.9, 2.4, 120);
            // NOLOCAL stays without a flag and so is no calibration observation: it is neither
            // asked about nor filed.
            if (std::string(name) != "NOLOCAL") v->m_nFlags = CVisee::kKnownXY;
            v->m_dXpt = 5;
            v->m_dYpt = 6;
            list.push_back(std::move(v));
        }
        return list;
    };
    // P2 is already in the book from the four points. P12 joins it with a latitude of its own,
    // 48.0, to tell later whether it was overwritten.
    auto p12 = GnssPoint("P12", 48.0, 2.0, 1);
    doc.AddVisee(p12, -1);
    const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
    std::vector<std::string> asked;
    // Yes for P2, then No for P12: the whole merge is called off and returns false.
    EXPECT_FALSE(MergeCalibrationObservations(doc, read(), [&](const std::string& n) {
        asked.push_back(n);
        return n != "P12";
    }));
    EXPECT_EQ(asked, (std::vector<std::string>{"P2", "P12"}));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
    // The number of observations would stay the same after an overwrite too, so the latitude is
    // what shows that P12 was left alone.
    EXPECT_NEAR(doc.FindVisees({}, "P12", false)->m_dLatitude, 48.0 * kDeg, 1e-12);

    std::vector<CVisee*> loaded;
    EXPECT_TRUE(MergeCalibrationObservations(
        doc, read(), [](const std::string&) { return true; }, &loaded));
    // Both names were in the book, so their observations take the new measurement and none is
    // added.
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
    ASSERT_EQ(loaded.size(), 2u);
    // The loaded list points at the book's own observation, not at the one that was read.
    EXPECT_EQ(loaded[1], doc.FindVisees({}, "P12", false));
    EXPECT_NEAR(loaded[1]->m_dLatitude, 48.9 * kDeg, 1e-12);
    EXPECT_EQ(loaded[1]->m_nFlags & CVisee::kKnownXY, static_cast<std::uint32_t>(CVisee::kKnownXY));
    EXPECT_EQ(doc.FindVisees({}, "NOLOCAL", false), nullptr);

    std::vector<std::unique_ptr<CVisee>> fresh;
    fresh.push_back(GnssPoint("NEW", 48.7, 2.2, 90));
    fresh.back()->m_nFlags = CVisee::kKnownZ;
    // The book does not hold NEW, so nothing has to be asked and an empty callback will do.
    EXPECT_TRUE(MergeCalibrationObservations(doc, std::move(fresh), {}));
    EXPECT_NE(doc.FindVisees({}, "NEW", false), nullptr);

    // A name read twice: the first is filed, the second gives it its
    // measurement, asked nothing since the book did not hold it.
    std::vector<std::unique_ptr<CVisee>> twice;
    for (double lat : {48.6, 48.65}) {
        twice.push_back(GnssPoint("TWICE", lat, 2.1, 80));
        twice.back()->m_nFlags = CVisee::kKnownXY;
    }
    const std::ptrdiff_t count = doc.m_arrVisees.GetCount();
    loaded.clear();
    // The callback throws, so a question about TWICE would make the test fail.
    EXPECT_TRUE(MergeCalibrationObservations(
        doc, std::move(twice), [](const std::string&) -> bool { throw std::logic_error("asked"); }, &loaded));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), count + 1);
    ASSERT_EQ(loaded.size(), 2u);
    // Both readings ended in one observation, which is listed once for each and keeps the latitude
    // of the second.
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_NEAR(loaded[0]->m_dLatitude, 48.65 * kDeg, 1e-12);
}

} // namespace
