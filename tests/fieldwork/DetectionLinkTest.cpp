// The detection link's texts in the drawing view: a locator's reading placed
// at its own GNSS position after the filter, at the instrument's last
// position, or at a fictive one, then filed; the sounder's and the gas
// tracker's texts handed on.
#include "fieldwork/CFieldWork.h"
#include "fieldwork/GnssPreferencesDialog.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using platform::text::Format;

// Feeds detector texts to a CFieldWork on an in-memory document and checks what becomes of each: a
// filed sighting, a question, a status text or a callback. Receive() stores the text on the
// detector link, then raises the data message with zero arguments, so the text is read from the
// link. The link's FormatFichier picks the route: detection, sounder or gas tracker. Options,
// coordinate system and last measurement must be set before Receive(), because the text is dealt
// with during that call.
constexpr std::uint32_t kData = 0x410, kOverflow = 0x411, kError = 0x412;

class DetectionLink : public ::testing::Test {
protected:
    // Clock and callbacks are bound to fixture members, so a test moves time by writing `now` and
    // reads the effects from `pane` and `coded`.
    void SetUp() override {
        app.currentDoc = &doc;
        work.ticks = [this] { return now; };
        work.onStatusPane = [this](const std::string& t) { pane = t; };
        work.onDetectionCodeStep = [this](CVisee& v, bool, double) { coded.push_back(v.m_strPoint); };
        doc.m_linkDetecteur.FormatFichier = links::kFamilyDetection;
        doc.m_pThreadDetecteur = std::make_unique<CLinkThread>(idle);
        // Reads `answer` when the question comes, so a test may change the reply between two
        // texts. It is No unless a test sets it.
        host.answer = [this](unsigned, const std::string& text) {
            questions.push_back(text);
            return answer;
        };
        // This hook belongs to the process, not to the fixture. It is cleared here and in TearDown
        // so that a lambda holding one test's locals can't be called in another.
        SetGnssPreferencesDialog({});
    }
    // `idle` is declared after `doc` and so destroyed before it; the detector thread built on it
    // is released here, while it still exists.
    void TearDown() override {
        doc.m_pThreadDetecteur.reset();
        doc.m_pThreadInstrument.reset();
        SetGnssPreferencesDialog({});
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void Lambert93() {
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
    }
    void Receive(const std::string& text) {
        doc.m_linkDetecteur.SetRecepText(text);
        work.OnLinkMessage(kData, 0, 0);
    }
    // A VLOC GNSS record at the plane point, with the fix, HPOS parts,
    // VPOS and HDOP given.
    std::string GnssLine(double x, double y, int fix, double hpos = 0.01, double vpos = 0.01,
                         double hdop = 0.5) {
        // The plane point is turned back into WGS84 at height 50, so the code under test has to
        // project it again. A coordinate system must therefore be loaded before this is called.
        double lon = 0, lat = 0, h = 0;
        EXPECT_TRUE(doc.m_pCoordinateSystem->PlanaireToGeographiqueWGS84(x, y, 50, lon, lat, h));
        const double latDeg = lat * 180 / std::numbers::pi, lonDeg = lon * 180 / std::numbers::pi;
        // Degrees and minutes are joined in one field: 48.5 degrees gives 48 and 0.5 * 60 = 30,
        // printed as 4830.0000000. The zero fill keeps minutes below 10 at the same width. The
        // letters N and E are fixed, so the point must lie north and east.
        const int la = static_cast<int>(latDeg), lo = static_cast<int>(lonDeg);
        return Format("LOG,GPS3,2,3,4,5,%02d%010.7f,N,%03d%010.7f,E,%d,11,1.0,%.3f,1.0,%.4f,0,%.3f,0,%.3f",
                      la, (latDeg - la) * 60, lo, (lonDeg - lo) * 60, fix, hdop, h, hpos, vpos);
    }
    std::vector<std::string> Messages() const { return host.Messages(); }

    // The host and the services are declared first, so they exist before the document and the work
    // object and outlive both.
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    CRecepThreadInfo idle;
    // Well above zero, so that subtracting an age can't wrap the unsigned value.
    std::uint64_t now = 100000;
    std::string pane;
    std::vector<std::string> coded, questions;
    int answer = kIdNo;
};

TEST_F(DetectionLink, OverflowAndErrorOnlySayItOnTheStatusBar) {
    work.OnLinkMessage(kOverflow, 0, 0);
    EXPECT_EQ(pane, "Liaison détecteur overflow");
    work.OnLinkMessage(kError, 0, 0);
    EXPECT_EQ(pane, "Erreur liaison détecteur");
    EXPECT_EQ(doc.GetViseeCount(), 0u);
}

// The limit is strict. At an age of 1999 the reading takes the last measurement's place (10, 20);
// at 2000 that is too old, and the reading goes 5 further in Y than the sighting just filed, to
// (10, 25).
TEST_F(DetectionLink, AReadingTakesTheInstrumentsPositionUnderTwoSeconds) {
    CRecepThreadInfo instrument;
    doc.m_pThreadInstrument = std::make_unique<CLinkThread>(instrument);
    work.m_lastMesure.m_strStation = "S1";
    work.m_lastMesure.m_strPoint = "P7";
    work.m_lastMesure.m_dXpt = 10;
    work.m_lastMesure.m_dYpt = 20;
    struct Case {
        std::uint64_t age;
        double x, y;
    } cases[] = {{1999, 10, 20}, {2000, 10, 25}};
    for (const Case& c : cases) {
        work.m_nLastMesureTicks = now - c.age;
        const std::size_t before = doc.GetViseeCount();
        // The depth field is divided by 1000: 1350 is filed as 1.35.
        Receive("LOG,PCM,2,1350,4");
        ASSERT_EQ(doc.GetViseeCount(), before + 1) << c.age;
        const CVisee* v = doc.GetViseeAt(before);
        EXPECT_DOUBLE_EQ(v->m_dXpt, c.x) << c.age;
        EXPECT_DOUBLE_EQ(v->m_dYpt, c.y) << c.age;
        EXPECT_DOUBLE_EQ(v->GetDetection().m_dProfondeur, 1.35);
    }
    EXPECT_EQ(doc.GetViseeAt(0)->m_strPoint, "P7");
    EXPECT_EQ(doc.GetViseeAt(0)->m_strStation, "S1");
    EXPECT_EQ(coded.size(), 2u);
}

// On an empty document the first fictive place is (1000, 5000) and the next one is 5 further in Y.
// A depth of 0 is filed like another, unless the option has it ignored with a popup.
TEST_F(DetectionLink, AFictivePlaceWithoutInstrumentAndZeroDepthsByTheOption) {
    struct Case {
        bool ignoreZero;
        std::size_t filed;
        bool said;
    } cases[] = {{true, 0, true}, {false, 1, false}};
    for (const Case& c : cases) {
        app.options.m_bIgnorerProfondeurNulle = c.ignoreZero;
        // Each case needs a document of its own, because the fictive place depends on what is
        // already filed.
        CKestDoc empty;
        app.currentDoc = &empty;
        CFieldWork fresh{empty};
        fresh.ticks = [this] { return now; };
        empty.m_linkDetecteur.FormatFichier = links::kFamilyDetection;
        CRecepThreadInfo link;
        empty.m_pThreadDetecteur = std::make_unique<CLinkThread>(link);
        // The host serves both cases, so the popup of the first is still in its list during the
        // second. Comparing counts, not presence, keeps the cases apart.
        const auto told = [this] {
            const auto statuses = host.Statuses();
            return std::count(statuses.begin(), statuses.end(),
                              "popup: Acquisition d'une profondeur nulle, détection ignorée");
        };
        const auto before = told();
        empty.m_linkDetecteur.SetRecepText("LOG,PCM,2,0,4");
        fresh.OnLinkMessage(kData, 0, 0);
        EXPECT_EQ(empty.GetViseeCount(), c.filed);
        EXPECT_EQ(told() - before, c.said ? 1 : 0);
        if (c.filed) {
            EXPECT_DOUBLE_EQ(empty.GetViseeAt(0)->m_dXpt, 1000.0);
            EXPECT_DOUBLE_EQ(empty.GetViseeAt(0)->m_dYpt, 5000.0);
            EXPECT_EQ(empty.GetViseeAt(0)->GetDetection().m_dProfondeur, 0.0);
            // The next one beside it.
            empty.m_linkDetecteur.SetRecepText("LOG,PCM,2,500,4");
            fresh.OnLinkMessage(kData, 0, 0);
            ASSERT_EQ(empty.GetViseeCount(), 2u);
            EXPECT_DOUBLE_EQ(empty.GetViseeAt(1)->m_dYpt, 5005.0);
            EXPECT_NE(empty.GetViseeAt(1)->m_strPoint, empty.GetViseeAt(0)->m_strPoint);
        }
        // `link` is destroyed before `empty`, so the thread built on it has to go first.
        empty.m_pThreadDetecteur.reset();
    }
}

// A stake-out in progress comes before filing: the depth and the detector's name go into the
// observation the hook returns, and that same object, not a copy, reaches the next step.
TEST_F(DetectionLink, APointBeingStakedTakesTheDetection) {
    CVisee staked;
    staked.m_strPoint = "P12";
    work.stakeOutObservation = [&staked] { return &staked; };
    CVisee* stepped = nullptr;
    work.onStakeOutDetection = [&stepped](CVisee& v) { stepped = &v; };
    Receive("LOG,PCM,2,1350,4");
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    EXPECT_EQ(stepped, &staked);
    EXPECT_DOUBLE_EQ(staked.GetDetection().m_dProfondeur, 1.35);
    EXPECT_EQ(staked.GetDetection().m_strDetecteur, "VLOC");
}

TEST_F(DetectionLink, GnssReadingsPassTheFixAndTheFilter) {
    Lambert93();
    app.options.m_wFiltreGPSActif = 1;
    app.options.m_wFiltreGPSFiltres = 1 | 2 | 8 | 16;
    // The default values of GnssLine (0.01, 0.01 and 0.5) pass these limits; the 0.2, 0.3 and 5
    // used below exceed them.
    app.options.m_dFiltreGPSHpos = 0.05;
    app.options.m_dFiltreGPSVpos = 0.05;
    app.options.m_dFiltreGPSHdop = 2;
    app.options.m_dFiltreGPSVdop = 2;
    // Fix 0: local mode, nothing filed.
    Receive(GnssLine(650000, 6860000, 0));
    EXPECT_EQ(Messages().back(), "GPS en mode local");
    // Three failing tests, in the order HPOS, VPOS, HDOP; No keeps it.
    answer = kIdYes;
    Receive(GnssLine(650000, 6860000, 4, 0.2, 0.3, 5));
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back(),
              "Mesure hors tolérances: , voulez-vous ignorer la mesure?\nMotif:  HPOS=0.200 "
              "VPOS=0.300 HDOP=5.000");
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    // A FLOAT fix is asked about, unless the receiver is decimetric.
    answer = kIdYes;
    questions.clear();
    // The accuracy values are the passing defaults here, so the question comes from fix 5 alone.
    // Comparing the whole list makes an extra question fail the test.
    Receive(GnssLine(650000, 6860000, 5));
    EXPECT_EQ(questions, std::vector<std::string>{"Mode de mesures FLOAT, voulez-vous rejeter la mesure?"});
    EXPECT_EQ(doc.GetViseeCount(), 0u);
    app.options.m_bGpsDecimetrique = 1;
    questions.clear();
    // These accuracy values raised a question above; with the decimetric option neither they nor
    // the FLOAT fix do, and the reading is filed.
    Receive(GnssLine(650000, 6860000, 5, 0.2, 0.3, 5));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(doc.GetViseeCount(), 1u);
}

// The station is derived from the detection, 0.05 away in X and in Y: (650000, 6860000) gives ST1
// at (650000.05, 6860000.05).
TEST_F(DetectionLink, TheFirstGnssDetectionOfAnEmptySiteMakesItsStation) {
    Lambert93();
    Receive(GnssLine(650000, 6860000, 4));
    ASSERT_EQ(doc.GetViseeCount(), 1u);
    const CVisee* v = doc.GetViseeAt(0);
    // The position passed through text with seven decimals of a minute, about 0.2 mm on the
    // ground, hence the millimetre here. The station is compared with the filed values themselves
    // and can be held to 1e-9.
    EXPECT_NEAR(v->m_dXpt, 650000, 0.001);
    EXPECT_NEAR(v->m_dYpt, 6860000, 0.001);
    EXPECT_EQ(v->m_strStation, "ST1");
    const CStationVavo* st1 = doc.FindStationByName("ST1");
    ASSERT_NE(st1, nullptr);
    EXPECT_NEAR(st1->m_dXst, v->m_dXpt + 0.05, 1e-9);
    EXPECT_NEAR(st1->m_dYst, v->m_dYpt + 0.05, 1e-9);
    // The next detection is filed from the same station.
    Receive(GnssLine(650010, 6860000, 4));
    ASSERT_EQ(doc.GetViseeCount(), 2u);
    EXPECT_EQ(doc.GetViseeAt(1)->m_strStation, "ST1");
    EXPECT_EQ(doc.GetStationCount(), 1u);
    EXPECT_EQ(coded.size(), 2u);
}

TEST_F(DetectionLink, WithoutCoordinateSystemThePreferencesOpenUntilOneIsChosen) {
    Lambert93();
    // Must be built while the system is loaded, since GnssLine converts with it.
    const std::string line = GnssLine(650000, 6860000, 4);
    doc.m_pCoordinateSystem.reset();
    int opened = 0;
    // Returns 2 for a cancelled dialog and 1 for an accepted one. Openings 1 and 2 are cancelled,
    // the third loads the system, and the reading that was waiting is then filed.
    SetGnssPreferencesDialog([&](int) {
        // Cancelled twice, then a system is there.
        if (++opened == 3) Lambert93();
        return opened == 3 ? 1 : 2;
    });
    Receive(line);
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(doc.GetViseeCount(), 1u);
}

TEST_F(DetectionLink, SounderAndGasTrackerTextsAreHandedOn) {
    std::string sounder, gas;
    work.onSounderText = [&sounder](const std::string& t) { sounder = t; };
    work.onGasTrackerData = [&gas](const std::string& t) { gas = t; };
    doc.m_linkDetecteur.FormatFichier = links::kFamilySondeur;
    // Blanks and the line end around the text are removed before it is handed on. The sounder's
    // depth is also kept in the link's own sighting.
    Receive("  $SDDPT,12.5,0.0*6A\r\n");
    EXPECT_EQ(sounder, "$SDDPT,12.5,0.0*6A");
    CVisee last;
    doc.m_linkDetecteur.CopyVisee(last);
    EXPECT_DOUBLE_EQ(last.GetDetection().m_dProfondeur, 12.5);
    doc.m_linkDetecteur.FormatFichier = links::kFamilyGasTracker;
    Receive(" {020109D3} ");
    EXPECT_EQ(gas, "{020109D3}");
    EXPECT_EQ(doc.GetViseeCount(), 0u);
}

} // namespace
