// The recall onto the localisation antenna: which sightings the fit takes,
// the height check, and the command from its refusals to the turn and the
// prism search.
#include "fieldwork/AntennaRecall.h"
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The geographic position stands for the plane one as it is.
bool Identity(double lon, double lat, double h, double& x, double& y, double& z) {
    // Longitude, latitude and height pass through as x, y and z, so the fit tests can give antenna
    // positions directly in metres.
    x = lon, y = lat, z = h;
    return true;
}

struct Sightings {
    // Owns the sightings, while list holds the plain pointers the fit takes. The objects live on
    // the heap, so those pointers stay valid when the vector grows.
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<const CVisee*> list;
    // A sighting at (x, y, z) whose antenna stood at (ax, ay, az).
    CVisee& Add(double x, double y, double z, double ax, double ay, double az, bool tagged = true) {
        auto v = std::make_unique<CVisee>();
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        // The antenna's position goes into the geographic fields; the conversion given to the fit
        // turns it into plane coordinates.
        v->m_dLongitude = ax, v->m_dLatitude = ay, v->m_dHauteur = az;
        if (tagged) v->m_nFlags |= CVisee::kLocalisee;
        owned.push_back(std::move(v));
        list.push_back(owned.back().get());
        return *owned.back();
    }
};

TEST(AntennaRecallFit, SightingsCloserThanThreeMetresToTheLastTakenCountOnce) {
    Sightings s;
    // The sightings are one metre apart. Once one is taken the others lie at most two metres from
    // it, so a single point is left, and its residual is zero without the fit being usable.
    for (int i = 0; i < 3; ++i) s.Add(i, 0, 0, 100 + i, 0, 0);
    const XAntennaRecallFit fit = FitAntennaRecall(s.list, Identity);
    EXPECT_EQ(fit.count, 1);
    EXPECT_EQ(fit.maxResidual, 0.0);
    EXPECT_FALSE(fit.IsUsable());
    EXPECT_EQ(platform::text::Format("%.3lf", fit.maxResidual), "0.000");
}

TEST(AntennaRecallFit, UntaggedAndUnconvertibleSightingsAreLeftOut) {
    Sightings s;
    s.Add(0, 0, 10, 1000, 2000, 8);
    s.Add(10, 0, 10, 1010, 2000, 8, false);
    s.Add(20, 0, 10, 1020, 2000, 8);
    s.Add(30, 0, 10, -1, 2000, 8); // no plane position
    s.Add(40, 0, 10, 1040, 2000, 8);
    // Fails for a negative longitude, as a projection does for a position it cannot convert.
    const XGeoToPlane toPlane = [](double lon, double lat, double h, double& x, double& y, double& z) {
        return lon >= 0 && Identity(lon, lat, h, x, y, z);
    };
    const XAntennaRecallFit fit = FitAntennaRecall(s.list, toPlane);
    // Of five sightings the untagged one and the one at longitude -1 drop out.
    EXPECT_EQ(fit.count, 3);
    EXPECT_TRUE(fit.IsUsable());
    EXPECT_NEAR(fit.maxResidual, 0.0, 1e-6);
    // Each sighting taken lies 2 m above its antenna, so an antenna height of 8 becomes 10.
    EXPECT_NEAR(fit.Height(8), 10.0, 1e-9);
    double x = 0, y = 0;
    // The fit goes from the antenna's plane to the station frame, here a shift by -1000 and -2000:
    // (1025, 2005) becomes (25, 5).
    ASSERT_TRUE(fit.helmert.Convert(1025, 2005, &x, &y));
    EXPECT_NEAR(x, 25, 1e-6);
    EXPECT_NEAR(y, 5, 1e-6);
}

TEST(AntennaRecallFit, StopsOnceMoreThanFortyPointsAreIn) {
    Sightings s;
    // Steps of 5 m keep every sighting beyond the three-metre rule, so only the limit on the
    // number of points can stop the walk.
    for (int i = 0; i < 45; ++i) s.Add(5.0 * i, 0, 0, 5.0 * i, 0, 0);
    const XAntennaRecallFit fit = FitAntennaRecall(s.list, Identity);
    EXPECT_EQ(fit.count, 41);
    EXPECT_EQ(fit.helmert.GetCount(), 41u);
    // The walk starts from the last sighting.
    XCoord source, target;
    // The first point in the fit is the last one added, at 5 * 44 = 220, so when the limit cuts
    // the walk short the oldest sightings are the ones left out.
    ASSERT_TRUE(fit.helmert.GetPoint(0, source, target));
    EXPECT_EQ(target.x, 5.0 * 44);
}

TEST(AntennaRecallFit, APoorFitIsRefusedFromTenMetres) {
    Sightings s;
    s.Add(0, 0, 0, 0, 0, 0);
    s.Add(100, 0, 0, 100, 0, 0);
    s.Add(0, 100, 0, 0, 100, 0);
    // This antenna stands 30 m off on both axes, about 42 m, so no shift and turn can bring all
    // four points together.
    s.Add(100, 100, 0, 130, 130, 0);
    const XAntennaRecallFit fit = FitAntennaRecall(s.list, Identity);
    EXPECT_EQ(fit.count, 4);
    EXPECT_GE(fit.maxResidual, 10.0);
    EXPECT_FALSE(fit.IsUsable());
}

TEST(AntennaRecallFit, HeightDeviationSeenFromFiftyMetres) {
    Sightings s;
    for (int i = 0; i < 10; ++i) s.Add(10.0 * i, 0, 2.0 + (i % 2 ? 0.05 : -0.05), 10.0 * i, 0, 0);
    const XAntennaRecallFit fit = FitAntennaRecall(s.list, Identity);
    // All ten heights are 0.05 away from their mean of 2, so the deviation is 0.05 only when
    // dividing by the full count; dividing by nine would give 0.0527.
    EXPECT_NEAR(fit.SigmaD(), 0.05, 1e-9);
    // 0.05 m seen from 50 m is an angle of 0.001 radian, or 0.0637 grads.
    EXPECT_EQ(platform::text::Format("%.3lf", RecallAngularDeviation(fit.SigmaD(), 50)), "0.064");
    // A distance of zero gives zero instead of a division by it.
    EXPECT_EQ(RecallAngularDeviation(0.05, 0), 0.0);
}

// The command on a document with Lambert 93: the station frame is the plane
// shifted, so the fit is exact and the target known.
class AntennaRecallCommand : public ::testing::Test {
protected:
    static constexpr double kOx = 650000, kOy = 6860000;
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        ASSERT_TRUE(doc.m_pCoordinateSystem->Load("RGF93 - Lambert 93"));
        // The clock is the test's own variable, so the age of the antenna data is exact and does
        // not depend on how fast the test runs.
        work.ticks = [this] { return now; };
        // Commands sent on to the view are noted and not carried out, so the prism search shows up
        // only as an entry in posted.
        work.onViewCommand = [this](int c) { posted.push_back(c); };
        doc.m_linkGpsAntenne.m_bRunning = true;
        doc.m_linkInstrument.m_bRunning = true;
        // The instrument stands at 100 + 1.5. With a prism height of 2.0 a horizontal aim
        // therefore has its target at 99.5.
        station.m_dXst = 0, station.m_dYst = 0, station.m_dZst = 100, station.m_dHt = 1.5;
        work.SetCurStation(&station);
        work.m_dHauteurPrisme = 2.0;
        // Reads the member at the time of the question, so a test can change the answer between
        // two commands.
        host.answer = [this](unsigned, const std::string&) { return answer; };
    }
    void TearDown() override {
        doc.m_linkGpsAntenne.m_bRunning = false;
        doc.m_linkInstrument.m_bRunning = false;
    }
    // The geographic position of a plane point.
    std::unique_ptr<CVisee> Geo(double x, double y, double h) {
        auto v = std::make_unique<CVisee>();
        EXPECT_TRUE(doc.m_pCoordinateSystem->PlanaireToGeographiqueWGS84(x, y, h, v->m_dLongitude, v->m_dLatitude,
                                                                        v->m_dHauteur));
        return v;
    }
    // A sighting in the station frame with its antenna at the plane point
    // and its height d above the antenna's.
    void AddSighting(double x, double y, double d) {
        // The antenna is always placed at height 50, so d alone is the height difference that the
        // fit has to find.
        auto v = Geo(kOx + x, kOy + y, 50);
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = 50 + d;
        v->m_nFlags |= CVisee::kLocalisee;
        doc.m_arrVisees.Add(std::move(v));
    }
    // Sets the antenna's last position and the time it came in. The default age of 500 counts as
    // fresh, whereas 2000 is already refused.
    void AntennaAt(double x, double y, double h, std::uint64_t age = 500) {
        doc.m_linkGpsAntenne.SetVisee(*Geo(kOx + x, kOy + y, h));
        work.m_nAntennaTicks = now - age;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& m : host.Messages()) n += m == text;
        return n;
    }

    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    // Built on doc, so it has to be declared after it.
    CFieldWork work{doc};
    CStationVavo station;
    std::uint64_t now = 100000;
    std::vector<int> posted;
    int answer = kIdYes;
};

TEST_F(AntennaRecallCommand, StaleOrMissingAntennaDataIsSaid) {
    AddSighting(0, 10, 2);
    AddSighting(10, 10, 2);
    AntennaAt(50, 0, 50, 2000);
    work.OnCommand(CFieldWork::kCmdRappelAntenne);
    EXPECT_EQ(Count("Pas de mesures de localisation"), 1);
    AntennaAt(50, 0, 50, 100);
    // The position is fresh now, but without a coordinate system it cannot be brought into the
    // plane; the user gets the same message.
    doc.m_pCoordinateSystem.reset();
    work.OnCommand(CFieldWork::kCmdRappelAntenne);
    EXPECT_EQ(Count("Pas de mesures de localisation"), 2);
    // Without the antenna link nothing is said.
    doc.m_linkGpsAntenne.m_bRunning = false;
    work.OnCommand(CFieldWork::kCmdRappelAntenne);
    EXPECT_EQ(Count("Pas de mesures de localisation"), 2);
    EXPECT_TRUE(posted.empty());
}

TEST_F(AntennaRecallCommand, OnePointIsRefused) {
    // One metre apart, these count as a single point, and the refusal quotes that count with the
    // residual.
    for (int i = 0; i < 3; ++i) AddSighting(i, 10, 2);
    AntennaAt(50, 0, 50);
    work.OnCommand(CFieldWork::kCmdRappelAntenne);
    EXPECT_EQ(Count("Calcul impossible, nombre de sommets renseignés 1 écart max après calcul 0.000"), 1);
    EXPECT_TRUE(posted.empty());
}

TEST_F(AntennaRecallCommand, AGoodFitTurnsTheInstrumentAndSearchesThePrism) {
    // A threshold far above the deviation of these equal heights, so no question about the height
    // comes up.
    app.options.m_dFiltreEcartTypeAngulaire = 10;
    for (int i = 0; i < 6; ++i) AddSighting(10.0 * i, 20, 2);
    AntennaAt(50, 0, 51);
    work.OnCommand(CFieldWork::kCmdRappelAntenne);
    const CRecepThreadInfo& link = doc.m_linkInstrument;
    EXPECT_NEAR(link.LastPosition[0], 50, 0.001);
    EXPECT_NEAR(link.LastPosition[1], 0, 0.001);
    // The antenna's height of 51 plus the 2 m found by the fit.
    EXPECT_NEAR(link.LastPosition[2], 53, 0.001);
    // From the station at the origin the target lies straight along X. Angles are in grads and
    // count from the Y axis, which makes this 100.
    EXPECT_NEAR(link.LastAngles[0], 100, 0.0001);
    EXPECT_EQ(posted, std::vector<int>{CFieldWork::kCmdRecherchePrisme});
    EXPECT_TRUE(host.Messages().empty());
}

// sigma 0.05 m at 50 m: 0.064 grads. Above the threshold the question is
// asked (0: not asked); ignoring the height aims horizontally.
TEST_F(AntennaRecallCommand, AnUncertainHeightMayBeIgnored) {
    for (int i = 0; i < 6; ++i) AddSighting(10.0 * i, 20, 2 + (i % 2 ? 0.05 : -0.05));
    AntennaAt(50, 0, 51);
    const std::string question =
        "EcartType angulaire 0.064 GON, voulez-vous ignorer le rappel en altimétrie?";
    struct Case {
        double threshold;
        int answer;
        int asked;
        double z;
    } cases[] = {
        {0.05, kIdYes, 1, 100 + 1.5 - 2.0},
        {0.05, kIdNo, 1, 53},
        {0.0, kIdNo, 0, 100 + 1.5 - 2.0},
        {0.07, kIdYes, 0, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        // Messages pile up over the cases, so only the difference shows whether this run asked.
        const int before = Count(question);
        app.options.m_dFiltreEcartTypeAngulaire = c.threshold;
        answer = c.answer;
        work.OnCommand(CFieldWork::kCmdRappelAntenne);
        EXPECT_EQ(Count(question) - before, c.asked);
        EXPECT_NEAR(doc.m_linkInstrument.LastPosition[2], c.z, 0.001);
    }
    // Whatever becomes of the height, each of the four runs goes on to the prism search.
    EXPECT_EQ(posted.size(), 4u);
}

} // namespace

// While the antenna link runs, the localisation button recalls the
// instrument onto it instead of connecting it again.
TEST_F(AntennaRecallCommand, TheLocalisationButtonRecallsWhileTheAntennaLinkIsOpen) {
    app.options.m_dFiltreEcartTypeAngulaire = 10;
    for (int i = 0; i < 6; ++i) AddSighting(10.0 * i, 20, 2);
    AntennaAt(50, 0, 51);
    // Local to this test, which is why the thread built on it is dropped again before the test
    // ends.
    CRecepThreadInfo idle;
    doc.m_pThreadGpsAntenne = std::make_unique<CLinkThread>(idle);
    // Goes through the GNSS command entry with the button's own command; the position and the
    // posted search must match those of the direct recall.
    work.OnGnssCommand(CFieldWork::kCmdLocalisation);
    doc.m_pThreadGpsAntenne.reset();
    EXPECT_NEAR(doc.m_linkInstrument.LastPosition[0], 50, 0.001);
    EXPECT_NEAR(doc.m_linkInstrument.LastPosition[1], 0, 0.001);
    EXPECT_EQ(posted, std::vector<int>{CFieldWork::kCmdRecherchePrisme});
    EXPECT_TRUE(host.Messages().empty());
}
