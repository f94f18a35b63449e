/*
 * Verifies the limit checks on lengths, heights, coordinates and angles, the loading of the limits
 * by precision class, and the filling of message templates. A check gives 1 within the limit and 0
 * beyond it, and a failing one writes to the fake application services if its last argument is
 * true. The limits come from a document whose precision is set before it loads them, or are set by
 * hand where an exact value matters.
 */
#include "document/ToleranceChecks.h"

#include "FakeAppServices.h"
#include "document/CKestDoc.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

class ToleranceChecksTest : public ::testing::Test {
protected:
    // The set is returned by value, so it outlives the local document. The precision goes into the
    // header first because LoadTolerances picks the set by it.
    XTolerance Normale() {
        CKestDoc doc;
        doc.m_header.m_nPrecision = CHeader::kNormale;
        doc.LoadTolerances();
        return doc.m_tolerance;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
};

TEST_F(ToleranceChecksTest, LengthLimitGrowsWithTheRootOfTheDistance) {
    XTolerance t = Normale();
    EXPECT_EQ(CheckLongueur(t, 0.07, 100, true), 1);
    EXPECT_EQ(CheckLongueur(t, -0.07, 100, true), 1);
    EXPECT_TRUE(app.messages.empty());
    // With the last argument false the result is still 0, but no message is recorded, so the next
    // failure is the first one in the list.
    EXPECT_EQ(CheckLongueur(t, 0.13, 100, false), 0);
    EXPECT_TRUE(app.messages.empty());
    EXPECT_EQ(CheckLongueur(t, -0.13, 100, true), 0);
    ASSERT_EQ(app.messages.size(), 1u);
    // Here the limit comes first and the size of the difference second, without its sign. The
    // other three checks print the difference first and use ">".
    EXPECT_EQ(app.messages[0], "Longueur hors tolérances: 0.120000 < 0.130000");
    EXPECT_EQ(app.types[0], 64u);
}

TEST_F(ToleranceChecksTest, LimitItselfIsWithin) {
    XTolerance t;
    t.L1 = 0.5;
    t.L2 = 0.25;
    t.Hauteur = 0.5;
    t.Coord = 0.25;
    t.Angle = 0.125; // values exact in binary, so the limit is met exactly
    // The limit is L1 + L2 * sqrt(distance) = 0.5 + 0.25 * 2 = 1.0, equal to the difference.
    EXPECT_EQ(CheckLongueur(t, 1.0, 4, true), 1);
    EXPECT_EQ(CheckHauteur(t, -0.5, true), 1);
    EXPECT_EQ(CheckCoord(t, 0.25, true), 1);
    // 399.875 folds to -0.125, whose size equals the angle limit.
    EXPECT_EQ(CheckAngle(t, 399.875, true), 1);
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(ToleranceChecksTest, HeightCoordinateAndAngleMessages) {
    XTolerance t = Normale();
    EXPECT_EQ(CheckHauteur(t, 0.2, true), 0);
    EXPECT_EQ(CheckCoord(t, -0.15, true), 0);
    EXPECT_EQ(CheckAngle(t, 399.9, true), 0);
    ASSERT_EQ(app.messages.size(), 3u);
    EXPECT_EQ(app.messages[0], "Hauteur hors tolérances: 0.200000 > 0.100000");
    EXPECT_EQ(app.messages[1], "Coordonnées hors tolérances: 0.150000 > 0.100000");
    EXPECT_EQ(app.messages[2], "Angle hors tolérances: 0.100000 > 0.050000");
}

TEST_F(ToleranceChecksTest, AngleDifferencesFoldIntoHalfATurn) {
    // A full turn is 400, and results lie above -200 and up to 200: 200 stays positive while
    // 200.01 becomes -199.99. 800.02 loses two turns.
    const std::pair<double, double> folds[] = {
        {399.99, -0.01}, {200.01, -199.99}, {200, 200}, {-0.01, -0.01},
        {800.02, 0.02},  {-399.98, 0.02},   {400, 0},
    };
    for (auto [in, out] : folds)
        EXPECT_NEAR(FoldAngleDifference(in), out, 1e-9) << in;
    // 399.99 is 0.01 grad off: within every class but the tightest (0.005).
    CKestDoc doc;
    for (std::uint16_t c : {CHeader::kHaute, CHeader::kNormale, CHeader::kSommaire, CHeader::kTresHaute}) {
        doc.m_header.m_nPrecision = c;
        doc.LoadTolerances();
        EXPECT_EQ(CheckAngle(doc.m_tolerance, 399.99, false), c == CHeader::kTresHaute ? 0 : 1) << c;
    }
}

TEST_F(ToleranceChecksTest, DocumentLoadsTheSetOfItsClass) {
    CKestDoc doc;
    for (std::uint16_t unknown : {0, 3, 16}) {
        doc.m_header.m_nPrecision = unknown;
        doc.LoadTolerances();
        EXPECT_DOUBLE_EQ(doc.m_tolerance.Coord, 0.03) << unknown; // the "Haute" class
    }
    // The stored key must be written before LoadTolerances reads it. It replaces L1 alone; Angle
    // keeps the class default of 0.5.
    WriteKeyString(".\\Tolerance\\PrecisionSommaire\\L1", "0.7");
    doc.m_header.m_nPrecision = CHeader::kSommaire;
    doc.LoadTolerances();
    EXPECT_DOUBLE_EQ(doc.m_tolerance.L1, 0.7);
    EXPECT_DOUBLE_EQ(doc.m_tolerance.Angle, 0.5);
}

} // namespace

#include "document/DocumentMessages.h"

namespace {

TEST(DocumentMessagesTest, TableTextsAreFilledNotFormatted) {
    using kst::document::FillText;
    // Values are texts put in marker order, so "%d" accepts "12" without any number conversion.
    EXPECT_EQ(FillText("Ligne %d: %s", {"12", "P1"}), "Ligne 12: P1");
    EXPECT_EQ(FillText("%lf < %lf", {"0.120000", "0.130000"}), "0.120000 < 0.130000");
    // More markers than values: the rest stays; other markers are text.
    EXPECT_EQ(FillText("%s %s %n %x 100%", {"a"}), "a %s %n %x 100%");
    EXPECT_EQ(FillText("", {"a"}), "");
}

} // namespace
