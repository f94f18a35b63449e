// The sighting checks (back sight, collimation, angles only), the record
// command with its GNSS checks and the stake-out report, the measure
// commands and their rules, and the links' other messages.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fieldwork/FieldWorkTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using kst::test::Sighting;

// Drives a CFieldWork on a document without a window. Sightings go in through ProcessMesure, the
// record command through OnEnregistrer, and the links' posts through OnLinkState and
// OnLinkMessage. Callbacks on the work and the host's answer function stand for the user's
// dialogs, so a test decides the replies and can even act while a question is open. Results are
// read from the document's sightings, the report text and the statuses and messages the host has
// recorded. Time is the fixture's clock, which moves only when a test moves it.
class FieldWorkRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        // The lambda reads the clock when it is called, so a later change of the member changes
        // the age the work sees for a position.
        work.ticks = [this] { return clock; };
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    // The station is looked up by name after it was given to the document, and becomes the current
    // one. A test that adds a second station therefore measures from that one without a further
    // call.
    CStationVavo* AddStation(const char* name, double x = 1000, double y = 5000) {
        auto s = std::make_unique<CStationVavo>();
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_dZst = 100;
        s->m_nFlags |= 0x07;
        doc.AddStation(s, -1, false);
        CStationVavo* station = doc.FindStationByName(name);
        work.SetCurStation(station);
        return station;
    }
    bool HasStatus(const std::string& status) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), status) != all.end();
    }
    // Counts whole messages that are equal to the text, over the entire test. A question that is
    // asked again with the same words raises the count.
    int CountMessages(const std::string& text) const {
        const auto all = host.Messages();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    // The last measurement the view would record: a GNSS position that
    // has just arrived.
    void SetGnssPosition(double x, double y, double z) {
        // The epoch is advanced before the fields are filled, so that the position carries the
        // current tick and counts as just arrived.
        NextEpoch();
        doc.m_linkInstrument.FormatFichier = 10;
        doc.m_nGpsMode = 4;
        // The reset drops what an earlier position left, such as its precision or its station; the
        // current station is given to the sighting when it is recorded.
        work.m_lastMesure.InitMesures();
        work.m_lastMesure.m_strPoint = "G1";
        work.m_lastMesure.m_dXpt = x;
        work.m_lastMesure.m_dYpt = y;
        work.m_lastMesure.m_dZpt = z;
        work.m_lastMesure.m_dLatitude = 0.8;
        work.m_lastMesure.m_dLongitude = 0.04;
    }

    // The receiver's next epoch, a second after the last.
    void NextEpoch() {
        clock += 1000;
        work.m_nLastMesureTicks = clock;
    }

    // The work is built on the document and so is declared after it; the folders, the host and the
    // services come before both and outlive them.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    std::uint64_t clock = 1000000;
    // The report as written, its line ends CR LF.
    std::string report;
};

// A is at x 1000 and sights B at 120.050 along 100 gon, which puts B at x 1120.05. B then sights
// back along 300 gon at 120.000, so the two distances differ by 0.050 and A is proposed.
TEST_F(FieldWorkRecordTest, TheFirstSightingOfANewSetUpProposesTheBackSight) {
    AddStation("A");
    ASSERT_TRUE(work.ProcessMesure(Sighting("B", 100, 100, 120.050)));
    AddStation("B", 1120.05, 5000);
    std::vector<CFieldWork::BackSight> asked;
    work.backSightDialog = [&](CFieldWork::BackSight& sight) {
        asked.push_back(sight);
        // The height entered in the dialog is written into the struct passed by reference, and
        // must end up in the filed sighting together with the proposed name.
        sight.hp = 1.2;
        return true;
    };
    ASSERT_TRUE(work.ProcessMesure(Sighting("", 300, 100, 120.000)));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "A");
    EXPECT_NEAR(asked[0].distance, 0.050, 1e-9);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strPoint, "A");
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_dHp, 1.2);

    // 0.080 apart it is no back sight.
    AddStation("C", 2000, 5000);
    ASSERT_TRUE(work.ProcessMesure(Sighting("D", 100, 100, 10)));
    AddStation("D", 2010, 5000);
    asked.clear();
    // C sees D at 10 and D sees back at 10.080. The accepted 0.050 and this refused 0.080 bracket
    // the tolerance.
    ASSERT_TRUE(work.ProcessMesure(Sighting("", 300, 100, 10.080)));
    EXPECT_TRUE(asked.empty());

    // A resumed set-up of B reduces to B when B is a station.
    auto resumed = Sighting("X", 300, 100, 120.01);
    resumed->m_strStation = "BR2";
    auto last = Sighting("Z", 1, 100, 1);
    // The pointer is taken before the sighting is handed to the document, since the local smart
    // pointer is not to be relied on afterwards.
    CVisee* probe = resumed.get();
    doc.AddVisee(resumed, -1);
    doc.AddVisee(last, -1);
    // The probe was taken from BR2, which is read as B. The match is the first sighting, from A to
    // B, with 120.05 against 120.01.
    EXPECT_EQ(work.FindForwardSight(*probe), doc.m_arrVisees.GetAt(0));
}

TEST_F(FieldWorkRecordTest, BothFacesOfAPointGiveTheCollimation) {
    // The declared deviation of 0.3 is a thousand times the unit of the angles: twice 0.0003 gives
    // the limit of 0.00060 shown in the warning.
    doc.m_header.m_dEcartTypeApp = 0.3;
    AddStation("ST1");
    ASSERT_TRUE(work.ProcessMesure(Sighting("P", 100, 99.9990, 10)));
    ASSERT_TRUE(work.ProcessMesure(Sighting("P", 300, 300.0030, 10)));
    EXPECT_NE(report.find("Collimation: 0.00100"), std::string::npos) << report;
    EXPECT_TRUE(HasStatus("popup: Collimation supérieure à 2xl'écart type déclaré (0.00100>0.00060)!!!"));

    // An error of the other sign warns as well; within the limit nothing.
    ASSERT_TRUE(work.ProcessMesure(Sighting("Q", 100, 99.9970, 10)));
    ASSERT_TRUE(work.ProcessMesure(Sighting("Q", 300, 299.9990, 10)));
    EXPECT_TRUE(HasStatus("popup: Collimation supérieure à 2xl'écart type déclaré (0.00200>0.00060)!!!"));
    // R sums to 400.0008 and gives 0.00040, below 0.00060. Comparing the number of statuses
    // catches a warning of whatever wording.
    const auto before = host.Statuses().size();
    ASSERT_TRUE(work.ProcessMesure(Sighting("R", 100, 99.9990, 10)));
    ASSERT_TRUE(work.ProcessMesure(Sighting("R", 300, 300.0018, 10)));
    EXPECT_EQ(host.Statuses().size(), before);
}

// The dialog's return value chooses the outcome: 2 folds the angles onto the previous point, 3
// makes a new point above or below it, 1 files the angles alone and 0 gives up. DistanceMode is
// cleared before each case because handling the sighting sets it again.
TEST_F(FieldWorkRecordTest, AnAnglesOnlySightingIsFoldedOntoThePreviousPointOrGivesItsHeight) {
    AddStation("ST1");
    ASSERT_TRUE(work.ProcessMesure(Sighting("P1", 50, 100, 25)));
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.DistanceMode = false;
    work.anglesOnlyDialog = [] { return 2; };
    EXPECT_TRUE(work.ProcessMesure(Sighting("P2", 120, 95, 0)));
    // Still one sighting: P1 has taken the angles of P2, and no sighting named P2 is added.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& p1 = *doc.m_arrVisees.GetAt(0);
    EXPECT_EQ(p1.m_dAz, 120);
    EXPECT_EQ(p1.m_dDz, 95);
    EXPECT_TRUE(link.DistanceMode); // asked again for the next sighting

    link.DistanceMode = false;
    work.anglesOnlyDialog = [] { return 3; };
    EXPECT_TRUE(work.ProcessMesure(Sighting("P3", 10, 95, 0)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    const CVisee& p3 = *doc.m_arrVisees.GetAt(1);
    // The new point lies on the vertical of P1, so it takes P1's direction of 120 and not the 10
    // that was read.
    EXPECT_EQ(p3.m_dAz, 120);
    // The horizontal distance of P1 is kept and the slope distance is derived from it by the sine
    // of the corrected zenith angle, turned from gon to radians.
    EXPECT_NEAR(p3.m_dDsp, p1.m_dDh / std::sin(p3.GetDzCorrige() * std::numbers::pi / 200), 1e-9);
    EXPECT_EQ(p3.m_dHp, 0.001);

    link.DistanceMode = false;
    work.anglesOnlyDialog = [] { return 1; };
    EXPECT_TRUE(work.ProcessMesure(Sighting("", 10, 95, 0)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);

    // Escape gives the sighting up: nothing is filed, the next one measures
    // with its distance again.
    link.DistanceMode = false;
    work.anglesOnlyDialog = [] { return 0; };
    work.ProcessMesure(Sighting("P5", 10, 95, 0));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_TRUE(link.DistanceMode);
}

TEST_F(FieldWorkRecordTest, ARecordIsRefusedWhileAnotherRunsOrWithoutItsDistance) {
    AddStation("ST1");
    work.m_lastMesure.CopyMeasurement(*Sighting("1", 100, 100, 0));
    EXPECT_FALSE(work.OnUpdateEnregistrer());
    // The command is called although its update handler has just refused it: OnEnregistrer checks
    // the distance itself and says why it stops.
    work.OnEnregistrer();
    EXPECT_TRUE(HasStatus("bar: Dist needed"));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    // A second record from the first one's stake-out dialog.
    work.m_lastMesure.CopyMeasurement(*Sighting("1", 100, 100, 10));
    work.m_lastMesure.m_nFlags = CVisee::kWithDistance;
    work.m_lastMesure.m_strStation = "ST1";
    work.m_nMode = CFieldWork::kModeStakeOut;
    // The dialog callback runs inside the first record, so the nested call meets the busy state
    // and only leaves a status. Returning false cancels the outer record, which must release the
    // busy state too, or later records would be refused.
    work.stakeOutDialog = [&](const CVisee&, const CVisee&) {
        EXPECT_TRUE(work.IsProcessingMeasure());
        work.OnEnregistrer();
        return false;
    };
    work.OnEnregistrer();
    EXPECT_TRUE(HasStatus("bar: In progress"));
    EXPECT_FALSE(work.IsProcessingMeasure());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0); // cancelled
}

TEST_F(FieldWorkRecordTest, AGnssPositionPassesItsFiltersAndItsFix) {
    AddStation("ST1");
    // This is a reference to the live options, so changes made between two records take effect at
    // the next one.
    XGeneralOptions& options = app.options;
    options.m_wFiltreGPSActif = 1;
    options.m_wFiltreGPSFiltres = 1 | 8;
    options.m_dFiltreGPSHpos = 0.03;
    options.m_dFiltreGPSHdop = 2;
    options.m_wFiltreGPSType = 2;
    SetGnssPosition(10, 20, 30);
    // 0.05 exceeds the limit of 0.03 while the dilution of 1.5 stays under 2, so the reason names
    // HPOS alone.
    work.m_lastMesure.m_dGpsHPos = 0.05;
    work.m_lastMesure.m_dHdop = 1.5;
    work.OnEnregistrer();
    EXPECT_TRUE(HasStatus("popup: Mesure rejetée: Motif:  HPOS=0.050"));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // Without the reject bit the user is asked.
    options.m_wFiltreGPSType = 0;
    // The question is whether to ignore the measurement, so Yes drops it and No files it. The same
    // holds for the questions about the fix further down.
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    work.OnEnregistrer();
    EXPECT_EQ(CountMessages("Mesure hors tolérances: , voulez-vous ignorer la mesure?\nMotif:  HPOS=0.050"),
              1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    // With the filters off, the record gets as far as the check of the fix, which has its own
    // questions.
    options.m_wFiltreGPSActif = 0;
    doc.m_nGpsMode = 0;
    work.OnEnregistrer();
    EXPECT_EQ(CountMessages("GPS en mode local"), 1);
    for (const auto& [fix, name] :
         std::vector<std::pair<int, const char*>>{{1, "AUTO"}, {2, "DGPS"}, {5, "FLOAT"}}) {
        doc.m_nGpsMode = fix;
        // The same position is tried again without a new epoch. A refused record does not use it
        // up, which is why the answer No can still file it below.
        work.OnEnregistrer();
        EXPECT_EQ(CountMessages(std::string("Mode de mesures ") + name + ", voulez-vous rejeter la mesure?"),
                  1);
    }
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    host.answer = [](unsigned, const std::string&) { return kIdNo; };
    work.OnEnregistrer();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    // Mode 9 is accepted without a question, like mode 4 elsewhere in these tests; the message
    // count proves it.
    doc.m_nGpsMode = 9;
    NextEpoch();
    work.m_lastMesure.m_dXpt = 11; // not a double point
    const auto asked = host.Messages().size();
    work.OnEnregistrer();
    EXPECT_EQ(host.Messages().size(), asked);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_strStation, "ST1");
}

TEST_F(FieldWorkRecordTest, PositionsThatArriveWhileARecordAsksAreKeptForTheNextRecord) {
    AddStation("ST1");
    SetGnssPosition(10, 20, 30);
    // With the link in continuous mode an arriving position replaces the last measurement and is
    // not filed by itself.
    doc.m_linkInstrument.ContinuActive = 1;
    doc.m_nGpsMode = 5;
    // A position the receiver sends, known by its latitude.
    auto position = [](double latitude) {
        auto v = std::make_unique<CVisee>();
        v->m_dLatitude = latitude;
        v->m_dLongitude = 0.04;
        return v;
    };
    // The float question stays open for two epochs.
    std::vector<bool> taken;
    // The answer function runs while OnEnregistrer waits for the reply, which reproduces positions
    // arriving during an open question. Both are accepted, but 0.82 replaces 0.81 before a record
    // can take it.
    host.answer = [&](unsigned, const std::string&) {
        for (double latitude : {0.81, 0.82}) {
            NextEpoch();
            taken.push_back(work.ProcessMesure(position(latitude)));
        }
        return kIdNo;
    };
    work.OnEnregistrer();
    EXPECT_EQ(taken, (std::vector<bool>{true, true}));
    // The record files the position it asked about; the newest stands shown.
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& first = *doc.m_arrVisees.GetAt(0);
    // The record must work on its own copy. If it read the last measurement after the answer, it
    // would file 0.82, a position the user was not asked about.
    EXPECT_EQ(first.m_dLatitude, 0.8);
    EXPECT_EQ(work.m_lastMesure.m_dLatitude, 0.82);
    // The position on show already carries another point name, so that the next record does not
    // reuse the name just filed.
    EXPECT_NE(work.m_lastMesure.m_strPoint, first.m_strPoint);
    // The next record takes the newest position, which nobody filed yet.
    doc.m_nGpsMode = 4;
    host.answer = {};
    // No new epoch is made here: the position that came in during the question is still fresh and
    // unfiled, so it can be recorded as it stands.
    work.OnEnregistrer();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_dLatitude, 0.82);
    EXPECT_NE(doc.m_arrVisees.GetAt(1)->m_strPoint, first.m_strPoint);
    EXPECT_FALSE(work.IsProcessingMeasure());
}

// One doubt keeps its own question, whereas two are joined into a single list. With a tolerance of
// 0.03, a precision of 0.01 passes and 0.2 is a doubt; fix 4 is none, while 5 and 2 are.
TEST_F(FieldWorkRecordTest, ARecordsDoubtsAreAskedInOneQuestion) {
    AddStation("ST1");
    doc.m_tolerance.Coord = 0.03;
    struct Case {
        int fix;
        float hpos;
        int answer;
        std::string question; // none: nothing asked
        int filed;
    };
    const std::vector<Case> cases = {
        {4, 0.01f, kIdYes, "", 1},
        {5, 0.01f, kIdYes, "Mode de mesures FLOAT, voulez-vous rejeter la mesure?", 0},
        {4, 0.2f, kIdNo, "Précision de la mesure hors tolérances 0.200 m, voulez-vous ignorer la mesure?", 1},
        {2, 0.2f, kIdYes,
         "La mesure est douteuse :\n- mode de mesures DGPS\n- précision de la mesure hors tolérances "
         "0.200 m\nVoulez-vous ignorer la mesure ?",
         0},
        {2, 0.2f, kIdNo, "La mesure est douteuse", 1},
    };
    double x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // A new x for each case keeps a position from being taken for a double of one filed by an
        // earlier case.
        SetGnssPosition(x++, 20, 30);
        doc.m_nGpsMode = c.fix;
        doc.m_fHPos = c.hpos;
        std::vector<std::string> asked;
        host.answer = [&](unsigned, const std::string& text) {
            asked.push_back(text);
            return c.answer;
        };
        // Earlier cases leave their sightings in the field book, so the check is on the difference
        // and not on the total.
        const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
        work.OnEnregistrer();
        EXPECT_EQ(doc.m_arrVisees.GetCount() - before, c.filed);
        // The case without a question has Yes as its answer, so a question asked by accident would
        // also lose the sighting.
        if (c.question.empty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_TRUE(asked[0].starts_with(c.question)) << asked[0];
        }
    }
}

TEST_F(FieldWorkRecordTest, ARecordWaitsForALevelledPole) {
    app.options.m_bDeclenchementBulle = 1;
    app.options.m_bCorrectionBulle = 0;
    doc.m_tolerance.Coord = 0.02;
    SetGnssPosition(10, 20, 30);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.ContinuActive = 1;
    // This field of the sighting is what the wait for the pole reads. It is not m_dGpsHPos, used
    // by the filters, nor the document's m_fHPos, used by the precision question.
    work.m_lastMesure.m_dHPos = 0.05;
    work.OnEnregistrer();
    // 0.05 is above the tolerance of 0.02, so the command files nothing and leaves a pending
    // record for ProcessMesure to complete.
    EXPECT_TRUE(work.m_bBubbleRecord);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    auto position = [](double hpos) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = 11;
        v->m_dYpt = 21;
        v->m_dLatitude = 0.8;
        v->m_dLongitude = 0.04;
        v->m_dHPos = hpos;
        return v;
    };
    EXPECT_TRUE(work.ProcessMesure(position(0.04))); // still tilted: only shown
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // 0.01 is within 0.02, so this position triggers the pending record. The filed x is its own 11
    // and not the 10 that stood when the command was given.
    EXPECT_TRUE(work.ProcessMesure(position(0.01)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    EXPECT_EQ(doc.m_arrVisees.GetAt(0)->m_dXpt, 11);
    // The pending flag must fall with the record, otherwise the next level position would be filed
    // as well.
    EXPECT_FALSE(work.m_bBubbleRecord);
    EXPECT_FALSE(work.IsProcessingMeasure());
}

// The first record command starts the series and the second closes it. The values lie on both
// sides of 300, so an average that handled whole and decimal parts separately would go wrong here.
TEST_F(FieldWorkRecordTest, AnAveragedSeriesAcrossARoundCoordinateIsFiledAsItsMean) {
    AddStation("ST1");
    app.options.m_bMoyennage = 1;
    SetGnssPosition(299.99, 50, 10);
    work.OnEnregistrer(); // starts the series
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_TRUE(work.m_status.m_bMoyennageDeclenche);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    for (const double x : {299.99, 300.01, 300.03, 299.97}) {
        CVisee position;
        position.m_dXpt = x;
        position.m_dYpt = 50;
        position.m_dZpt = 10;
        // The positions are given straight to the status object, which does the accumulating. The
        // one set before the series started is not counted, hence exactly 4.
        work.m_status.BuildInstrumentStatus(doc, link, position, {}, 0.0);
    }
    ASSERT_EQ(work.m_status.m_nMoyenne, 4);
    work.OnEnregistrer();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 1);
    const CVisee& mean = *doc.m_arrVisees.GetAt(0);
    // The four values add up to 1200.00, which gives 300.00.
    EXPECT_NEAR(mean.m_dXpt, 300.0, 1e-9);
    EXPECT_NEAR(mean.m_dZpt, 10.0, 1e-9);
    // The deviations are -0.01, 0.01, 0.03 and -0.03 and their squares add up to 0.0020. Divided
    // by 4, not by 3, the root is 0.0224, shown as 0.022. Only the start of the text is compared.
    EXPECT_EQ(mean.m_strAttrib[4].rfind("moyennage de 4 mesures: écarts types X 0.022", 0), 0u)
        << mean.m_strAttrib[4];
    // The count returns to zero once the mean is filed, so the next series does not inherit these
    // positions.
    EXPECT_EQ(work.m_status.m_nMoyenne, 0);
}

TEST_F(FieldWorkRecordTest, AStakedPointIsFiledBesideItsTargetWithItsReport) {
    AddStation("ST1");
    auto a = std::make_unique<CVisee>();
    a->m_strPoint = "A";
    a->m_dXpt = 100;
    a->m_dYpt = 200;
    a->m_dZpt = 50;
    // The target has the same coordinates as the stake-out position set below, which is how the
    // record comes to show A as its target.
    a->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ | CVisee::kStakeOutMember;
    doc.AddVisee(a, -1);
    work.m_nMode = CFieldWork::kModeStakeOut;
    work.m_dImplantX = 100;
    work.m_dImplantY = 200;
    work.m_dImplantZ = 50;
    work.m_lastMesure.InitMesures();
    work.m_lastMesure.m_strStation = "ST1";
    work.m_lastMesure.m_nFlags = CVisee::kWithDistance;
    work.m_lastMesure.m_dDsp = 12;
    work.m_lastMesure.m_dXpt = 100.012;
    work.m_lastMesure.m_dYpt = 199.995;
    work.m_lastMesure.m_dZpt = 50.020;
    std::string shownTarget, shownMeasured;
    work.stakeOutDialog = [&](const CVisee& target, const CVisee& measured) {
        shownTarget = target.m_strPoint;
        shownMeasured = measured.m_strPoint;
        return true;
    };
    int ended = 0;
    work.onStakeOutEnd = [&] { ++ended; };
    // Cancel on the question about the next point ends the stake-out, which is counted through
    // onStakeOutEnd.
    host.answer = [](unsigned, const std::string&) { return kIdCancel; };
    EXPECT_TRUE(work.OnUpdateEnregistrer());
    work.OnEnregistrer();
    EXPECT_EQ(shownTarget, "A");
    EXPECT_EQ(shownMeasured, "AI");
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    const CVisee& staked = *doc.m_arrVisees.GetAt(1);
    EXPECT_EQ(staked.m_strPoint, "AI");
    // The differences of 0.012 and -0.005 give a plan deviation of 0.013; the height differs by
    // 0.020.
    EXPECT_NEAR(staked.m_dEcartXY, 0.013, 0.0005);
    EXPECT_NEAR(staked.m_dEcartZ, 0.020, 1e-9);
    EXPECT_TRUE(staked.m_nFlags & CVisee::kStakeOut);
    // Once staked, the target loses its membership flag, while the new point AI carries the
    // stake-out flag.
    EXPECT_FALSE(doc.m_arrVisees.GetAt(0)->m_nFlags & CVisee::kStakeOutMember);
    EXPECT_NE(report.find("Point à implanter\tX\tY\tZ\tPoint implanté\tX\tY\tZ\técart plani\técart alti\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("A\t100.000\t200.000\t50.000\tAI\t100.012\t199.995\t50.020\t0.013\t0.020\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(CountMessages("Implantation du point suivant?"), 1);
    EXPECT_EQ(ended, 1);

    // With a height offset the target is a new point, filed on OK.
    work.m_dImplantHeightOffset = 0.5;
    int next = 0;
    // Adds one only for the command that goes on to the next point, so other commands sent to the
    // view do not disturb the count.
    work.onViewCommand = [&](int command) { next += command == CFieldWork::kCmdImplantationSuivant; };
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    work.OnEnregistrer();
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 4);
    EXPECT_NEAR(doc.m_arrVisees.GetAt(2)->m_dZpt, 50.5, 1e-12);
    EXPECT_EQ(next, 1);
}

TEST_F(FieldWorkRecordTest, TheMeasureCommandsFollowTheLinkAndTheMode) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    work.m_nMode = CFieldWork::kModeResection;
    EXPECT_FALSE(work.OnUpdateEnregistrer());
    EXPECT_TRUE(work.OnUpdateDemandeMesure());
    // While this action is under way a new measurement request is disabled, and Enter is answered
    // with a popup and a beep.
    link.CurrentAction = 53;
    EXPECT_FALSE(work.OnUpdateDemandeMesure());
    // Enter while a distance is measured.
    work.OnCommandLineKey(13, "", CFieldWork::kLayoutMeasureOnEnter, 100);
    EXPECT_TRUE(HasStatus("popup: Traitement en cours"));
    EXPECT_EQ(host.beeps, 1);
    // These three calls each change one condition: text on the command line, another layout, and a
    // last argument of 15 instead of 100. None may reach the measure command, so the beep count
    // stays at 1.
    work.OnCommandLineKey(13, "L", CFieldWork::kLayoutMeasureOnEnter, 100);
    work.OnCommandLineKey(13, "", 2, 100);
    work.OnCommandLineKey(13, "", CFieldWork::kLayoutMeasureOnEnter, 15);
    EXPECT_EQ(host.beeps, 1);
    link.CurrentAction = 0;
    link.ContinuActive = 1;
    EXPECT_TRUE(work.OnUpdateEnregistrer());
    // In stake-out a measurement can be asked for only when the last measurement names its
    // station.
    work.m_nMode = CFieldWork::kModeStakeOut;
    EXPECT_FALSE(work.OnUpdateDemandeMesure());
    work.m_lastMesure.m_strStation = "ST1";
    EXPECT_TRUE(work.OnUpdateDemandeMesure());
    // A pending bubble record keeps the record command enabled in stake-out, but only as long as
    // the link is continuous, as the next check shows.
    work.m_bBubbleRecord = true;
    EXPECT_TRUE(work.OnUpdateEnregistrer());
    link.ContinuActive = 0;
    EXPECT_FALSE(work.OnUpdateEnregistrer());

    // The sensor driver is handed its command number.
    platform::Event event;
    link.FormatFichier = 13;
    link.hCommandEvent = &event;
    link.DistanceMode = false;
    work.OnDemandeMesure();
    EXPECT_EQ(link.RequestedAction, 53);
    EXPECT_TRUE(link.DistanceMode);
    // A wait of zero only polls: the event must already be set when OnDemandeMesure returns.
    EXPECT_TRUE(event.Wait(std::chrono::milliseconds(0)));
    work.OnVision();
    EXPECT_EQ(link.RequestedAction, 126);
    // The event is a local, so the link must drop its address. This also prepares the next call,
    // which then has no event to signal.
    link.hCommandEvent = nullptr;
    // Nothing to send: nothing happens.
    work.OnCoordonneesBase();

    // The pane's entry button switches the entry mode.
    EXPECT_TRUE(work.OnCommand(CFieldWork::kCmdPaneSaisie));
    EXPECT_TRUE(work.m_bSaisie);
    EXPECT_TRUE(work.OnCommand(CFieldWork::kCmdSaisie));
    EXPECT_FALSE(work.m_bSaisie);
    // An unknown command returns false, which tells the caller that it was not handled here.
    EXPECT_FALSE(work.OnCommand(1));
}

TEST_F(FieldWorkRecordTest, TheLinksOtherMessagesAreSaid) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    EXPECT_TRUE(work.OnLinkMessage(0x406, 0, 0));
    EXPECT_TRUE(HasStatus("bar: Overflow en réception"));
    // A flood comes with what it cost.
    link.Port.PortName = "COM4";
    // The same message has two texts: a first argument of 0 gives the plain overflow, another
    // value is the number of lost messages and is named with the port.
    EXPECT_TRUE(work.OnLinkMessage(0x406, 4096, 0));
    EXPECT_TRUE(HasStatus("bar: Réception saturée sur COM4 : 4096 message(s) reçu(s) en entier n'ont pas pu "
                          "être décodés et sont perdus."));
    EXPECT_TRUE(work.OnLinkMessage(0x409, 0, 0));
    EXPECT_TRUE(HasStatus("popup: Erreur en émission"));
    link.Port.LastError = 5;
    // The 7 in front comes from the message argument, the 5 at the end from the port's last error.
    EXPECT_TRUE(work.OnLinkMessage(0x408, 7, 0));
    EXPECT_TRUE(HasStatus("popup: 7: Erreur de communication 5"));
    // The instrument's error text is a text, never a format.
    work.m_strLastInstrumentError = "E%s%n 100%";
    EXPECT_TRUE(work.OnLinkMessage(0x40D, 0, 3));
    EXPECT_EQ(CountMessages("E%s%n 100%"), 1);
    EXPECT_TRUE(work.OnLinkMessage(0x418, 3, 0));
    EXPECT_TRUE(HasStatus("popup: Déconnecté"));
    // A message number the field work does not know is reported as unhandled and not swallowed.
    EXPECT_FALSE(work.OnLinkMessage(0x500, 0, 0));
}

TEST_F(FieldWorkRecordTest, AReadingNoDialogAskedForGoesToTheDocumentsRecordAndItsKeyToTheTool) {
    std::vector<int> keys;
    CDistoNotify::SetKeyReceiver([&](int key, double) { keys.push_back(key); });
    // The first word's 4321 is read as thousandths and stored as 4.321; the second word carries
    // the key 7.
    doc.m_linkDisto.SetRecepText("31..00+00004321 5000..00+00000007\r\n");
    EXPECT_TRUE(work.OnLinkMessage(0x40A, 0, 0));
    // The receiver captures the local vector and is set on the class, so it must be removed before
    // the vector goes out of scope.
    CDistoNotify::SetKeyReceiver({});
    EXPECT_DOUBLE_EQ(doc.m_distoReading.Distance, 4.321);
    EXPECT_EQ(keys, std::vector<int>{7});
}

TEST_F(FieldWorkRecordTest, AReceiverPositionIsConvertedAndItsDomainCheckedOncePerConnection) {
    AddStation("ST1");
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 10;
    CVisee position;
    // Latitude and longitude are held in radians, like the domain limits below: 48.8 degrees is
    // about 0.852 and 2.3 degrees about 0.040.
    position.m_dLatitude = 48.8 * std::numbers::pi / 180;
    position.m_dLongitude = 2.3 * std::numbers::pi / 180;
    position.m_dHauteur = 100;
    position.m_dGpsMode = 4;
    link.SetVisee(position);
    // No coordinate system: the position is not filed.
    work.OnLinkState(28, 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
    CAssociationEllipseProjection& system = *doc.m_pCoordinateSystem;
    // A domain that leaves the position out.
    system.m_LatMin = 0.1;
    system.m_LatMax = 0.2;
    system.m_LonMin = 0.1;
    system.m_LonMax = 0.2;
    // State 1 marks a new connection, from which the domain warning may be given once.
    work.OnLinkState(1, 0);
    const std::string warning =
        "Vous êtes en dehors du domaine de définition de la projection RGF93 - Lambert 93";
    auto warnings = [&] {
        int n = 0;
        for (const std::string& m : host.Messages())
            n += m.rfind(warning, 0) == 0;
        return n;
    };
    work.OnLinkState(28, 1);
    link.SetVisee(position);
    work.OnLinkState(28, 1);
    // Two positions were received on the same connection, but only the first one warns.
    EXPECT_EQ(warnings(), 1);
    // A receiver's positions are shown as they stream, not filed.
    EXPECT_TRUE(link.ContinuActive);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // The warning does not stop the conversion. The position is 0.7 degrees west of the
    // projection's 3 degree meridian, where x is 700000, which is about 51 km at this latitude.
    EXPECT_NEAR(work.m_lastMesure.m_dXpt, 650000, 10000);
    EXPECT_TRUE(IsInDomain(system, 0.15, 0.15));
    // Longitudes are compared modulo a full turn: 0.15 plus 2 pi is inside, while 2 pi minus 0.15
    // stands for -0.15 and is outside.
    EXPECT_TRUE(IsInDomain(system, 0.15, 0.15 + 2 * std::numbers::pi));
    EXPECT_FALSE(IsInDomain(system, 0.15, 2 * std::numbers::pi - 0.15));
}

TEST_F(FieldWorkRecordTest, GnssTracingFilesPositionsFarEnoughFromTheLast) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = 10;
    link.ContinuActive = 1;
    work.m_bTracage = true;
    app.options.m_bTracageTemps = 0;
    app.options.m_dTracageEcartMetres = 5;
    auto position = [](double x) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = x;
        v->m_dYpt = 200;
        v->m_dLatitude = 0.8;
        v->m_dLongitude = 0.04;
        v->m_dGpsMode = 1;
        return v;
    };
    // The distance runs from the last filed position, not from the last received one. 100.0 is
    // filed, 104.9 is too near, 105.1 is filed, 110.0 is only 4.9 further and dropped, and 110.5
    // is 5.4 further and filed.
    for (const double x : {100.0, 104.9, 105.1, 110.0, 110.5})
        EXPECT_TRUE(work.ProcessMesure(position(x)));
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(doc.m_arrVisees.GetAt(1)->m_dXpt, 105.1);
    EXPECT_FALSE(doc.m_arrVisees.GetAt(2)->m_strPoint.empty());
    // By time: a position within the interval is dropped.
    app.options.m_bTracageTemps = 1;
    app.options.m_nTracageEcartSecondes = 10;
    EXPECT_TRUE(work.ProcessMesure(position(200)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);
    // The interval is measured from the date of the last filed sighting, not from the fixture's
    // clock. Dates count in days, so 11 / 86400 sets it back 11 seconds, past the interval of 10.
    doc.m_arrVisees.GetAt(2)->m_date.m_dt -= 11.0 / 86400.0;
    EXPECT_TRUE(work.ProcessMesure(position(200)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 4);
}

TEST_F(FieldWorkRecordTest, ATargetUpdateIsKeptInTheLinksTableAndLocksThePrism) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    for (const int id : {1, 2, 3}) {
        link.Targets.push_back(std::make_unique<CTarget>());
        link.Targets.back()->id = id;
        // The offsets become 0.5, 1.0 and 1.5, so the 1.0 of target 2 can be told from the 9 in
        // the update.
        link.Targets.back()->laserOffset = 0.5 * id;
    }
    CTarget update;
    update.id = 2;
    update.nom = "P2";
    update.laserOffset = 9;
    work.OnLinkState(9, reinterpret_cast<std::intptr_t>(new CTarget(update))); // the post owns its copy
    ASSERT_EQ(link.Targets.size(), 3u);
    EXPECT_EQ(link.Targets[1]->nom, "P2");
    EXPECT_EQ(link.Targets[1]->laserOffset, 1.0); // its first value stays
    // The index is the zero-based place in the table, not the target's id.
    EXPECT_EQ(link.CurTargetIndex, 1);
    EXPECT_TRUE(link.ATRFlag);
    EXPECT_TRUE(link.LOCKFlag);
    // An unknown one (the last record is not searched) is appended.
    update.id = 3;
    update.p360CheckIdMode = 1;
    work.OnLinkState(9, reinterpret_cast<std::intptr_t>(new CTarget(update))); // the post owns its copy
    // Id 3 is already in the last record, which the search leaves out, so the update becomes a
    // fourth entry at index 3.
    ASSERT_EQ(link.Targets.size(), 4u);
    EXPECT_EQ(link.CurTargetIndex, 3);
    // The identity check mode set on this update turns off the lock that the previous update had
    // switched on.
    EXPECT_FALSE(link.LOCKFlag);
    // A chosen target gives the view the link's prism height.
    link.CMDLastHp = "1.725";
    work.OnLinkState(10, 0);
    EXPECT_EQ(work.m_dHauteurPrisme, 1.725);
}

TEST_F(FieldWorkRecordTest, TheViewFollowsTheNewPoint) {
    AddStation("ST1");
    std::vector<std::array<double, 2>> centres;
    work.onCentreOn = [&](const double world[3], double factor) {
        EXPECT_EQ(factor, 1.0);
        centres.push_back({world[0], world[1]});
    };
    ASSERT_TRUE(work.ProcessMesure(Sighting("1", 100, 100, 10)));
    ASSERT_EQ(centres.size(), 1u);
    // From the station at x 1000, a sighting of 10 along 100 gon lands at x 1010.
    EXPECT_NEAR(centres[0][0], 1010, 1e-9);
    // Angles only in distance mode: nothing to follow.
    ASSERT_TRUE(work.ProcessMesure(Sighting("2", 100, 100, 0)));
    EXPECT_EQ(centres.size(), 1u);

    // Tracking in stake-out: the target once the point nears an edge.
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.ContinuActive = 1;
    link.m_bRunning = true;
    work.m_nMode = CFieldWork::kModeStakeOut;
    work.m_dImplantX = 1012;
    work.m_dImplantY = 5001;
    // The visible box is given as minimum x and y, then maximum x and y: 40 wide and 20 high
    // around the station and the target.
    work.onVisibleBox = [](double box[4]) {
        box[0] = 990;
        box[1] = 4990;
        box[2] = 1030;
        box[3] = 5010;
        return true;
    };
    ASSERT_TRUE(work.ProcessMesure(Sighting("3", 100, 100, 10))); // at 1010, 5000: well inside
    EXPECT_EQ(centres.size(), 1u);
    ASSERT_TRUE(work.ProcessMesure(Sighting("4", 100, 100, 28))); // at 1028: near the edge
    ASSERT_EQ(centres.size(), 2u);
    // At x 1028 the point is 2 from the right edge at 1030. The view is centred on the target at
    // 1012, not on the measured point.
    EXPECT_EQ(centres[1][0], 1012);
    link.m_bRunning = false;
}

TEST_F(FieldWorkRecordTest, TheLocalisationAntennaLendsOnlyAFreshPosition) {
    AddStation("ST1");
    CRecepThreadInfo& antenna = doc.m_linkGpsAntenne;
    antenna.m_bRunning = true;
    app.options.m_dFiltreHDOP = 2;
    app.options.m_wFiltreSat = 4;
    CVisee fix;
    fix.m_dLatitude = 0.8;
    fix.m_dLongitude = 0.04;
    fix.m_dHdop = 1.5;
    fix.m_nNbSat = 9;
    antenna.SetVisee(fix);
    // A position 2500 ticks old is too old to lend, whereas 1500 below is accepted. The dilution
    // and the satellite count pass in both cases, so the age alone decides.
    work.m_nAntennaTicks = clock - 2500;
    ASSERT_TRUE(work.ProcessMesure(Sighting("1", 100, 100, 10)));
    EXPECT_FALSE(doc.m_arrVisees.GetAt(0)->m_nFlags & CVisee::kLocalisee);
    work.m_nAntennaTicks = clock - 1500;
    ASSERT_TRUE(work.ProcessMesure(Sighting("2", 100, 100, 10)));
    const CVisee& lent = *doc.m_arrVisees.GetAt(1);
    EXPECT_TRUE(lent.m_nFlags & CVisee::kLocalisee);
    EXPECT_EQ(lent.m_nNbSat, 9);
    // The lent position also leaves a readable trace in this attribute, with the dilution written
    // to three decimals.
    EXPECT_EQ(lent.m_strAttrib[5], "Nb Sat 9, HDOP 1.500");
    // The dilution must be strictly below the filter.
    fix.m_dHdop = 2;
    antenna.SetVisee(fix);
    // The age is set to zero so that the dilution, 2 against a filter of 2, is the only reason
    // left to refuse.
    work.m_nAntennaTicks = clock;
    ASSERT_TRUE(work.ProcessMesure(Sighting("3", 100, 100, 10)));
    EXPECT_FALSE(doc.m_arrVisees.GetAt(2)->m_nFlags & CVisee::kLocalisee);
    antenna.m_bRunning = false;
}

} // namespace

// The host's statuses are compared with the exact French texts, then searched for English words,
// so that an untranslated status sent beside the right one also fails.
TEST_F(FieldWorkRecordTest, LinkStatesAreSaidInFrench) {
    struct Case {
        std::uint32_t code;
        const char* status;
    };
    for (const Case& c : {Case{0, "bar: Connexion en cours..."}, Case{2, "popup: Déconnexion en cours..."},
                          Case{3, "popup: Déconnecté"}, Case{4, "popup: Liaison interrompue"}}) {
        work.OnLinkState(c.code, 0);
        EXPECT_TRUE(HasStatus(c.status)) << c.status;
    }
    for (const std::string& said : host.Statuses())
        for (const char* english : {"Connecting", "Disconnect", "LinkDown"})
            EXPECT_EQ(said.find(english), std::string::npos) << said;
}
