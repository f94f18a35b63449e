// The station set-up, the resection sights and the station computation,
// without windows: the dialogs are answered through the set-up's seams.
#include "fieldwork/CStationSetup.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CResection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fieldwork/FieldWorkTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using kst::test::Sighting;

constexpr double kGon = std::numbers::pi / 200.0;

class StationSetupTest : public ::testing::Test {
protected:
    CStationVavo* AddStation(const char* name, double x = 1000, double y = 5000, double z = 100,
                             std::uint16_t flags = 0) {
        auto s = std::make_unique<CStationVavo>(&doc);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        s->m_dZst = z;
        s->m_nFlags = flags;
        doc.AddStation(s, -1, false);
        return doc.FindStationByName(name);
    }
    CVisee* AddPoint(const char* station, const char* point, double x, double y, double z,
                     std::uint32_t flags = CVisee::kKnownXY | CVisee::kKnownZ) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        v->m_dZpt = z;
        v->m_nFlags = flags;
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    bool HasStatus(const std::string& text) const {
        const auto all = host.Statuses();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& s) { return s.find(text) != s.npos; });
    }
    // A sight filed as the field book's last, handed to the resection road.
    CVisee& FiledSight(const char* point, double az, double dz, double dsp) {
        auto v = Sighting(point, az, dz, dsp);
        v->m_strStation = work.m_pCurStation ? work.m_pCurStation->m_strNumSt : "";
        v->m_dDh = dsp * std::sin(dz * kGon);
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return *raw;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    CStationSetup setup{doc, work};
};

TEST_F(StationSetupTest, ANewStationOfAnEmptyDocumentIsST1At1000_5000_100) {
    std::string name;
    double at[3] = {0, 0, 0};
    setup.setupDialog = [&](CStationVavo& s, const CVisee*) {
        name = s.m_strNumSt;
        at[0] = s.m_dXst, at[1] = s.m_dYst, at[2] = s.m_dZst;
        return int(CStationSetup::kAnnuler);
    };
    setup.OnMiseEnStation();
    EXPECT_EQ(name, "ST1");
    EXPECT_EQ(at[0], 1000);
    EXPECT_EQ(at[1], 5000);
    EXPECT_EQ(at[2], 100);
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0) << "ANNULER files nothing";
    EXPECT_EQ(work.m_nMode, CFieldWork::kModeSurvey);
}

TEST_F(StationSetupTest, PickingWhereAStationStoodResumesIt) {
    AddStation("S1");
    AddStation("S2", 10, 20, 30, CStationVavo::kKnownXY);
    AddPoint("S1", "S2", 10, 20, 30);
    int opened = 0;
    std::string named, reprise;
    setup.setupDialog = [&](CStationVavo& s, const CVisee*) {
        if (++opened == 1) return int(CStationSetup::kPick);
        named = s.m_strNumSt;
        reprise = s.m_strReprise;
        return int(CStationSetup::kAnnuler);
    };
    setup.pickPoint = [](double p[3]) {
        p[0] = 10, p[1] = 20, p[2] = 30;
        return true;
    };
    setup.OnMiseEnStation();
    EXPECT_EQ(named, "S2R1");
    EXPECT_EQ(reprise, "S2");
    EXPECT_TRUE(HasStatus("Reprise de la station S2"));

    // An empty place: the next station name, X, Y and Z known.
    CStationVavo s(&doc);
    const double empty[3] = {500, 600, 70};
    EXPECT_EQ(ApplyPickedStationPoint(doc, s, empty), "");
    EXPECT_EQ(s.m_nFlags & 7, 3);
    EXPECT_EQ(s.m_dXst, 500);
}

TEST_F(StationSetupTest, AResumedNameWhoseBaseHasNoSightsRevertsToTheBase) {
    AddStation("ST4");
    CStationVavo s(&doc);
    s.m_strNumSt = "ST4R2";
    OnStationNameChanged(doc, s);
    EXPECT_EQ(s.m_strNumSt, "ST4");

    // With sights from the base the resumed name stands, and says so.
    AddPoint("ST4", "P1", 1, 2, 3);
    s.m_strNumSt = "ST4R2";
    OnStationNameChanged(doc, s);
    EXPECT_EQ(s.m_strNumSt, "ST4R2");
    EXPECT_TRUE(IsKnownInPosition(s)) << "a resumed set-up is known in position";
    const XStationGuidance g = RefreshStationGuidance(doc, s);
    EXPECT_NE(g.text.find("Station reprise de la station ST4"), std::string::npos) << g.text;
}

TEST_F(StationSetupTest, GuidanceRefusesAnExistingNameAndTellsTheKnownStates) {
    AddStation("S1");
    AddPoint("S1", "P1", 1, 2, 3);
    CStationVavo s(&doc);
    s.m_strNumSt = "S1";
    XStationGuidance g = RefreshStationGuidance(doc, s);
    EXPECT_EQ(g.text.rfind("STATION EXISTANTE", 0), 0u);
    EXPECT_FALSE(g.validate);
    EXPECT_FALSE(g.resection);
    EXPECT_TRUE(g.cancel);

    s.m_strNumSt = "NEW";
    g = RefreshStationGuidance(doc, s);
    EXPECT_EQ(g.text.rfind("STATION INDÉPENDANTE", 0), 0u);
    EXPECT_EQ(g.resectionCaption.rfind("RELÈVEMENT", 0), 0u);

    // Sighted from S1: a traverse station, whose back sight VALIDER finds.
    AddPoint("S1", "T2", 50, 60, 70, 0);
    s.m_strNumSt = "T2";
    g = RefreshStationGuidance(doc, s);
    EXPECT_NE(g.text.find("visée depuis  S1"), std::string::npos) << g.text;
    EXPECT_FALSE(g.resection);
    EXPECT_EQ(s.m_dXst, 50);

    CStationVavo known(&doc);
    known.m_strNumSt = "K";
    known.m_nFlags = CStationVavo::kKnownXY;
    known.m_dV0 = 12.5;
    g = RefreshStationGuidance(doc, known);
    EXPECT_NE(g.text.find("V0=12.5000"), std::string::npos) << g.text;
    EXPECT_EQ(g.picture, 908);
    known.m_nFlags |= CStationVavo::kKnownV0;
    g = RefreshStationGuidance(doc, known);
    EXPECT_EQ(g.text.rfind("Station connue et orientée", 0), 0u);
    EXPECT_FALSE(g.resection);
}

TEST_F(StationSetupTest, ValidatingAsksForASightOnTheStationThatSightedTheNewOne) {
    AddStation("S1");
    AddPoint("S1", "S2", 1100, 5000, 100, 0);
    setup.setupDialog = [](CStationVavo& s, const CVisee*) {
        s.m_strNumSt = "S2";
        s.SetHT(1.5);
        return int(CStationSetup::kValider);
    };
    setup.OnMiseEnStation();
    ASSERT_EQ(doc.m_arrStations.GetCount(), 2);
    ASSERT_NE(work.m_pCurStation, nullptr);
    EXPECT_EQ(work.m_pCurStation->m_strNumSt, "S2");
    EXPECT_TRUE(HasStatus("Prendre une visée sur la station S1 pour calculer le V0 de la station courante"));

    AddStation("S3");
    AddPoint("S3", "S4", 1, 1, 1, 0);
    AddPoint("S1", "S4", 1, 1, 1, 0);
    CStationVavo s4(&doc);
    s4.m_strNumSt = "S4";
    EXPECT_NE(ValidatedStationGuidance(doc, s4).find("une des stations S3, S1"), std::string::npos);
}

TEST_F(StationSetupTest, RelevementWaitsAndTheCommandThenOffersToCancel) {
    AddStation("S1");
    setup.setupDialog = [](CStationVavo& s, const CVisee*) {
        s.m_strNumSt = "R1";
        return int(CStationSetup::kReleve);
    };
    setup.OnMiseEnStation();
    EXPECT_EQ(work.m_nMode, CFieldWork::kModeResection);
    ASSERT_NE(work.m_pCurStation, nullptr);
    EXPECT_TRUE(HasStatus("Attente des visées d'orientation de la station"));
    setup.m_resection.push_back(Sighting("A", 1, 100, 10));

    std::vector<std::string> asked;
    host.answer = [&](unsigned, const std::string& text) {
        asked.push_back(text);
        return asked.size() == 1 ? kIdNo : kIdYes;
    };
    setup.OnMiseEnStation();
    EXPECT_EQ(doc.m_arrStations.GetCount(), 2) << "No changes nothing";
    bool restored = false;
    setup.restoreRibbon = [&] { restored = true; };
    setup.OnMiseEnStation();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Voulez-vous annuler la mise en station?");
    EXPECT_EQ(doc.m_arrStations.GetCount(), 1);
    EXPECT_EQ(work.m_pCurStation, doc.FindStationByName("S1"));
    EXPECT_TRUE(setup.m_resection.empty());
    EXPECT_EQ(work.m_nMode, CFieldWork::kModeSurvey);
    EXPECT_TRUE(restored);
}

TEST_F(StationSetupTest, AGnssPivotWithoutARecentPositionAsksFirst) {
    doc.m_linkInstrument.FormatFichier = links::kFamilyGps;
    std::vector<std::string> asked;
    int answer = kIdNo;
    host.answer = [&](unsigned, const std::string& text) {
        asked.push_back(text);
        return answer;
    };
    setup.ticks = [] { return std::uint64_t(100000); };
    setup.OnMiseEnStation();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Pas de réception de mesures de l'antenne GPS, voulez-vous continuer?");
    EXPECT_EQ(doc.m_arrStations.GetCount(), 0);

    // A recent position: the pivot at it, its pole height changed in 8589.
    work.m_nLastMesureTicks = 99500;
    work.m_lastMesure.m_dXpt = 10, work.m_lastMesure.m_dYpt = 20, work.m_lastMesure.m_dZpt = 30;
    work.m_lastMesure.m_dHp = 2.0;
    std::string info;
    setup.pivotDialog = [&](double& pole, const std::string& text) {
        info = text;
        pole = 1.5;
        return true;
    };
    setup.OnMiseEnStation();
    EXPECT_EQ(asked.size(), 1u) << "no question with a recent position";
    ASSERT_EQ(doc.m_arrStations.GetCount(), 1);
    const CStationVavo& pivot = *doc.m_arrStations.GetAt(0);
    EXPECT_EQ(pivot.m_strNumSt, "GPS1");
    EXPECT_DOUBLE_EQ(pivot.m_dZst, 30.5);
    EXPECT_DOUBLE_EQ(pivot.m_dHt, 1.5);
    EXPECT_TRUE(pivot.m_nFlags & CStationVavo::kKnownV0);
    EXPECT_EQ(work.m_dHauteurPrisme, 1.5);
    EXPECT_NE(info.find("Nb sat="), std::string::npos);

    // The pivot's last sight has neither angles nor distance.
    AddPoint("GPS1", "P", 1, 1, 1);
    EXPECT_TRUE(IsGnssPivot(doc, &pivot));
    doc.m_arrVisees.GetAt(0)->m_dAz = 12;
    EXPECT_FALSE(IsGnssPivot(doc, &pivot));
}

TEST_F(StationSetupTest, TheClosingChecksAndTheCoordinatesTaken) {
    CStationVavo s(&doc);
    EXPECT_EQ(CheckStationBeforeClosing(s), 53129);
    s.m_strNumSt = "S";
    EXPECT_EQ(CheckStationBeforeClosing(s), 58786);
    s.SetHT(1.6);
    EXPECT_EQ(CheckStationBeforeClosing(s), 0);

    // A GNSS sight's coordinates leave the known bits as they were.
    CVisee gnss;
    gnss.m_dXpt = 1, gnss.m_dYpt = 2, gnss.m_dZpt = 3;
    gnss.m_dLatitude = 0.8, gnss.m_dLongitude = 0.04;
    TakeStationCoordinates(s, gnss);
    EXPECT_EQ(s.m_nFlags & 3, 0);
    EXPECT_EQ(s.m_dYst, 2);
    CVisee plain;
    TakeStationCoordinates(s, plain);
    EXPECT_EQ(s.m_nFlags & 3, 3);
}

// ---- resection ------------------------------------------------------------------

TEST_F(StationSetupTest, AKnownStationComputesAfterOneSightWithDistance) {
    CStationVavo* station = AddStation("S", 1000, 5000, 100, CStationVavo::kKnownXY);
    work.SetCurStation(station);
    work.m_nMode = CFieldWork::kModeResection;
    AddPoint("S0", "K", 1000, 5100, 100);
    int computations = 0;
    setup.sightDialog = [](CVisee& sight, CStationVavo*) {
        sight.m_strPoint = "K";
        sight.m_dXpt = 1000, sight.m_dYpt = 5100;
        sight.m_nFlags |= CVisee::kKnownXY;
        return kIdOk;
    };
    setup.computationDialog = [&](CStationComputation& c) {
        ++computations;
        return int(CStationSetup::kNouvelleVisee);
    };
    const auto before = doc.m_arrVisees.GetCount();
    setup.OnResectionSight(FiledSight("X", 10, 100, 100));
    EXPECT_EQ(computations, 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), before) << "the sight left the field book for the list";
    EXPECT_EQ(setup.m_resection.size(), 1u);
    EXPECT_EQ(work.m_nMode, CFieldWork::kModeResection) << "one more sight wanted";
}

TEST_F(StationSetupTest, AnUnknownStationWaitsForEnoughMeasures) {
    CStationVavo* station = AddStation("S");
    work.SetCurStation(station);
    int computations = 0;
    const char* names[] = {"A", "A", "B"};
    int next = 0;
    setup.sightDialog = [&](CVisee& sight, CStationVavo*) {
        sight.m_strPoint = names[next++];
        sight.m_dXpt = 2000, sight.m_dYpt = 3000, sight.m_dZpt = 50;
        return kIdOk;
    };
    setup.computationDialog = [&](CStationComputation&) {
        ++computations;
        return kIdOk;
    };
    setup.OnResectionSight(FiledSight("1", 10, 100, 100));
    EXPECT_EQ(computations, 0);
    EXPECT_TRUE(HasStatus("Attente d'une nouvelle visée pour calculer le relèvement"));
    EXPECT_EQ(station->m_dXst, 2001.0) << "moved beside the point provisionally";
    EXPECT_EQ(station->m_dYst, 3000.0);
    // The same point again counts once.
    setup.OnResectionSight(FiledSight("2", 20, 100, 100));
    EXPECT_EQ(computations, 0);
    EXPECT_EQ(CountResectionMeasures(setup.m_resection), 2);
    setup.OnResectionSight(FiledSight("3", 30, 100, 100));
    EXPECT_EQ(computations, 1);
    EXPECT_EQ(work.m_nMode, CFieldWork::kModeSurvey);

    // Three angles-only sights are enough too.
    XResectionList angles;
    for (const char* p : {"a", "b", "c"})
        angles.push_back(Sighting(p, 1, 100, 0));
    EXPECT_EQ(CountResectionMeasures(angles), 3);
    EXPECT_EQ(ResectionNeed(*station), 3);
}

TEST_F(StationSetupTest, APickInAnEmptyPlaceAndTheOffsets) {
    AddPoint("S0", "P7", 0, 0, 0);
    XResectionList list;
    list.push_back(Sighting("P8", 1, 100, 10));
    CVisee sight;
    const double p[3] = {100, 100, 10};
    ApplyPickedSightPoint(doc, sight, p, list);
    EXPECT_EQ(sight.m_strPoint, "P9") << "the next free name, past the list's";
    EXPECT_EQ(sight.m_nFlags & 3u, 3u);
    EXPECT_EQ(sight.m_dXpt, 100);

    CVisee along;
    along.m_dDsp = 25.0;
    ApplySightOffsets(along, 0, 0, 10);
    EXPECT_NEAR(along.m_dDsp, 25.100, 1e-12);
    CVisee right;
    right.m_dDsp = 10.0;
    right.m_dAz = 50.0;
    ApplySightOffsets(right, 5, 0, 0);
    EXPECT_NEAR(right.m_dAz - 50.0, -0.3183, 0.00005);
}

// ---- station computation -------------------------------------------------------

class StationComputationTest : public StationSetupTest {
protected:
    // A sight of the known point from the true station.
    std::unique_ptr<CVisee> TrueSight(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "FREE";
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        const double dx = x - kX, dy = y - kY;
        double g = std::atan2(dx, dy) / kGon;
        if (g < 0) g += 400;
        double az = g - kV0;
        if (az < 0) az += 400;
        const double dh = std::hypot(dx, dy);
        const double dzHeight = z + 1.5 - (kZ + 1.6);
        v->m_dAz = az;
        v->m_dDz = std::atan2(dh, dzHeight) / kGon;
        v->m_dDsp = std::hypot(dh, dzHeight);
        v->m_dHp = 1.5;
        v->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ | CVisee::kWithDistance;
        return v;
    }
    static constexpr double kX = 1234.567, kY = 5678.901, kZ = 101.0, kV0 = 37.5;
};

TEST_F(StationComputationTest, AFreeStationComesBackFromItsSightsAndLeavesTheFieldBookAsItWas) {
    CStationVavo* station = AddStation("FREE", 1200, 5600, 100);
    station->SetHT(1.6);
    AddPoint("OTHER", "Q", 1, 1, 1);
    XResectionList list;
    list.push_back(TrueSight("A", 1300, 5700, 102));
    list.push_back(TrueSight("B", 1180, 5750, 99));
    list.push_back(TrueSight("C", 1250, 5600, 100.5));
    // The second face of B enters folded onto the first.
    list[1]->m_dDz = 400 - list[1]->m_dDz;
    const double az = list[1]->m_dAz;
    list[1]->m_dAz = az + 200 > 400 ? az - 200 : az + 200;
    CStationComputation c(doc, *station, list);
    EXPECT_FALSE(c.Compute()) << "no row selected";
    EXPECT_EQ(station->m_dXst, 1200);
    c.m_selected = {0, 1, 2};
    const auto visees = doc.m_arrVisees.GetCount(), stations = doc.m_arrStations.GetCount();
    ASSERT_TRUE(c.Compute());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), visees);
    EXPECT_EQ(doc.m_arrStations.GetCount(), stations);
    ASSERT_EQ(list.size(), 3u);
    for (const auto& v : list)
        ASSERT_NE(v, nullptr);
    EXPECT_LT(list[1]->m_dDz, 200);
    EXPECT_NEAR(list[1]->m_dAz, az, 1e-9);
    EXPECT_EQ(list[1]->m_strAttrib[0], "Cercle");
    EXPECT_NEAR(station->m_dXst, kX, 0.001);
    EXPECT_NEAR(station->m_dYst, kY, 0.001);
    EXPECT_NEAR(station->m_dV0, kV0, 0.0001);
    EXPECT_EQ(list[0]->m_nFlags & 3u, 3u) << "known points keep their bits";
    EXPECT_LT(std::fabs(c.m_dMaxV0), 0.001);

    // OK files the sights at the end of the field book.
    c.FileSights();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), visees + 3);
}

TEST_F(StationComputationTest, AFailedComputationLeavesTheFieldBookAndTheSightsAlone) {
    CStationVavo* station = AddStation("FREE", 1200, 5600, 100);
    XResectionList list;
    list.push_back(TrueSight("A", 1300, 5700, 102));
    list[0]->m_nFlags = CVisee::kWithDistance; // a point of no known position
    CStationComputation c(doc, *station, list);
    c.m_selected = {0};
    const auto visees = doc.m_arrVisees.GetCount(), stations = doc.m_arrStations.GetCount();
    c.Compute();
    EXPECT_EQ(doc.m_arrVisees.GetCount(), visees);
    EXPECT_EQ(doc.m_arrStations.GetCount(), stations);
    ASSERT_NE(list[0], nullptr);
    EXPECT_EQ(list[0]->m_nFlags & 3u, 0u) << "the bits lent for the computation are taken back";
}

TEST_F(StationComputationTest, DeviationsOfAKnownStationAndTheFoldOfTheLargestV0) {
    CStationVavo* station = AddStation("FREE", kX, kY, kZ, CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    station->SetHT(1.6);
    XResectionList list;
    list.push_back(TrueSight("A", 1300, 5700, 102));
    list.push_back(TrueSight("B", 1180, 5750, 99));
    CStationComputation c(doc, *station, list);
    c.m_selected = {0};
    ASSERT_TRUE(c.Compute());
    EXPECT_NEAR(station->m_dV0, kV0, 1e-6) << "oriented from its sights";
    EXPECT_NEAR(list[0]->m_dEcartZ, 0.0, 1e-6);
    EXPECT_NEAR(list[1]->m_dEcartV0, 0.0, 1e-6) << "every sight gets its deviations";

    struct Case {
        double in, out;
    } cases[] = {{399.9, -0.1}, {200.0, 200.0}, {-200.0, 200.0}, {-0.5, -0.5}, {600.25, 200.25 - 400.0}};
    for (const Case& k : cases)
        EXPECT_NEAR(FoldV0Deviation(k.in), k.out, 1e-9) << k.in;
}

// ---- the landed look-ups -------------------------------------------------------

TEST_F(StationSetupTest, TheBackSightLookUpsResolveResumedNamesAndHeightsInElevation) {
    AddStation("S1");
    AddStation("S1R1");
    CVisee* forward = AddPoint("S0", "S1", 0, 0, 0);
    forward->m_dDh = 50.00;
    CVisee probe;
    probe.m_strStation = "S1R1";
    probe.m_dDh = 50.06;
    AddPoint("X", "last", 9, 9, 9);
    EXPECT_EQ(work.FindForwardSight(probe), forward);
    probe.m_dDh = 50.08;
    EXPECT_EQ(work.FindForwardSight(probe), nullptr);

    doc.m_arrVisees.DeleteAll();
    CVisee* at = AddPoint("S1", "P", 10, 20, 30);
    AddPoint("X", "last", 9, 9, 9);
    CVisee same;
    same.m_dXpt = 10, same.m_dYpt = 20, same.m_dZpt = 35;
    EXPECT_EQ(work.FindSightAtSamePosition(same), at) << "a plan view does not compare heights";
    work.m_bElevationView = true;
    EXPECT_EQ(work.FindSightAtSamePosition(same), nullptr);
}

} // namespace

namespace {

// The measurement road in the resection mode hands the new sight over and
// touches it no more once the set-up took it out of the field book.
TEST_F(StationSetupTest, AMeasuredSightInTheResectionModeGoesToTheList) {
    work.ticks = [] { return std::uint64_t(1000); };
    CStationVavo* station = AddStation("S", 1000, 5000, 100, CStationVavo::kKnownXY);
    work.SetCurStation(station);
    work.m_nMode = CFieldWork::kModeResection;
    work.onResectionSight = [this](CVisee& sight) { setup.OnResectionSight(sight); };
    int newObservations = 0;
    work.onNewObservation = [&](CVisee&) { ++newObservations; };
    setup.sightDialog = [](CVisee& sight, CStationVavo*) {
        sight.m_nFlags |= CVisee::kKnownXY;
        return kIdOk;
    };
    int computations = 0;
    setup.computationDialog = [&](CStationComputation&) {
        ++computations;
        return int(CStationSetup::kNouvelleVisee);
    };
    // The point's own position is far from the measured one: kept on Yes.
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    ASSERT_TRUE(work.ProcessMesure(Sighting("K", 10, 100, 50)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    ASSERT_EQ(setup.m_resection.size(), 1u);
    EXPECT_EQ(setup.m_resection[0]->m_strStation, "S");
    EXPECT_EQ(newObservations, 0);
    EXPECT_EQ(computations, 1);

    // A cancelled sight is destroyed, the list stays as it was.
    setup.sightDialog = [](CVisee&, CStationVavo*) { return kIdCancel; };
    ASSERT_TRUE(work.ProcessMesure(Sighting("L", 20, 100, 50)));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    EXPECT_EQ(setup.m_resection.size(), 1u);
}

} // namespace

namespace {

// The localisation antenna's fix the set-up and the sight dialog take: only
// while its link is open and for 2 s after it came.
TEST_F(StationSetupTest, TheLocalisationFixIsRecentForTwoSecondsWhileItsLinkIsOpen) {
    CVisee fix;
    fix.m_dXpt = 12.5;
    doc.m_linkGpsAntenne.SetVisee(fix);
    std::uint64_t now = 10000;
    work.ticks = [&now] { return now; };
    work.m_nAntennaTicks = 9000;
    CVisee out;
    EXPECT_FALSE(work.RecentAntennaFix(out)) << "link closed";
    doc.m_linkGpsAntenne.m_bRunning = true;
    EXPECT_TRUE(work.RecentAntennaFix(out));
    EXPECT_EQ(out.m_dXpt, 12.5);
    now = 11000;
    EXPECT_FALSE(work.RecentAntennaFix(out)) << "2 s old";
    work.m_nAntennaTicks = 0;
    now = 100;
    EXPECT_FALSE(work.RecentAntennaFix(out)) << "no fix yet";
    doc.m_linkGpsAntenne.m_bRunning = false;
}

} // namespace
