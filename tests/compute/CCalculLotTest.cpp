// The least-squares batch and the set-up routines that go with it: the
// network from the field book, the approximate values, the adjustment
// against an independent dense solve, and the averaging of repeated points.
#include "compute/CCalculVavo.h"
#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/LotLeftovers.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/compute/Book.h"
#include "tests/compute/GridNetwork.h"

namespace {

struct Truth {
    const char* name;
    double x, y, v0;
};

// A station or point of the truth table by name.
const Truth& Of(const std::vector<Truth>& truth, const std::string& name) {
    for (const Truth& t : truth)
        if (name == t.name) return t;
    throw std::runtime_error("no " + name);
}

// Sightings between the named vertices of the truth, measured with the given
// small errors (gon on the angle, metres on the distance), their weights
// entered as 1 so that the run uses them as they stand.
void Observe(Book& book, const std::vector<Truth>& truth,
             const std::vector<std::pair<std::string, std::string>>& legs,
             const std::vector<std::pair<double, double>>& errors) {
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const Truth& s = Of(truth, legs[i].first);
        const Truth& t = Of(truth, legs[i].second);
        CVisee& v = book.Sight(s.name, t.name, s.x, s.y, s.v0, t.x, t.y);
        v.m_dAz += errors[i % errors.size()].first;
        v.m_dDh += errors[i % errors.size()].second;
        v.m_dDsp = v.m_dDh;
        v.m_nFlags |= CVisee::kPondDist | CVisee::kPondAngle;
        v.m_dPondDist = v.m_dPondAngle = 1.0;
    }
}

double Wrap(double gon) {
    while (gon > 200)
        gon -= 400;
    while (gon <= -200)
        gon += 400;
    return gon;
}

// The same least squares written out plainly: unknown X, Y of the free
// vertices and V0 of every station, residuals in metres (the angle one is
// the transverse offset at the measured distance), Gauss-Newton with a
// numerical Jacobian and a dense solve of the normal equations.
std::map<std::string, std::array<double, 3>>
DenseNetwork(const Book& book, const std::vector<std::string>& free, const std::vector<std::string>& oriented,
             std::map<std::string, std::array<double, 3>> start) {
    struct Unknown {
        std::string name;
        int slot; // 0 X, 1 Y, 2 V0
    };
    std::vector<Unknown> unknowns;
    for (const auto& n : free)
        unknowns.push_back({n, 0}), unknowns.push_back({n, 1});
    for (const auto& n : oriented)
        unknowns.push_back({n, 2});
    auto residuals = [&](const std::map<std::string, std::array<double, 3>>& at) {
        std::vector<double> r;
        for (const auto& v : book.visees) {
            const auto& s = at.at(v->m_strStation);
            const auto& t = at.at(v->m_strPoint);
            const double d = std::hypot(t[0] - s[0], t[1] - s[1]);
            r.push_back(d - v->m_dDh);
            const double g = ComputeGisement(s[0], s[1], t[0], t[1]);
            r.push_back(Wrap(g - s[2] - v->m_dAz) * kRad * v->m_dDh);
        }
        return r;
    };
    for (int iteration = 0; iteration < 20; ++iteration) {
        const std::vector<double> r0 = residuals(start);
        Eigen::MatrixXd a(r0.size(), unknowns.size());
        for (std::size_t j = 0; j < unknowns.size(); ++j) {
            const double h = unknowns[j].slot == 2 ? 1e-6 : 1e-5;
            auto plus = start, minus = start;
            plus[unknowns[j].name][unknowns[j].slot] += h;
            minus[unknowns[j].name][unknowns[j].slot] -= h;
            const auto rp = residuals(plus), rm = residuals(minus);
            for (std::size_t i = 0; i < r0.size(); ++i)
                a(i, j) = (rp[i] - rm[i]) / (2 * h);
        }
        const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(r0.data(), r0.size());
        const Eigen::VectorXd dx = (a.transpose() * a).ldlt().solve(-a.transpose() * b);
        for (std::size_t j = 0; j < unknowns.size(); ++j)
            start[unknowns[j].name][unknowns[j].slot] += dx(j);
        if (dx.cwiseAbs().maxCoeff() < 1e-9) break;
    }
    return start;
}

// Two known stations A and B, two free stations C and D, and a point E that
// only A and B sight.
const std::vector<Truth> kNetwork = {{"A", 1000, 1000, 12.3},
                                     {"B", 1300, 1050, 250.0},
                                     {"C", 1150, 1250, 70.0},
                                     {"D", 1400, 1300, 330.0},
                                     {"E", 1220, 880, 0.0}};
const std::vector<std::pair<std::string, std::string>> kLegs = {
    {"A", "B"}, {"A", "C"}, {"A", "D"}, {"A", "E"}, {"B", "A"}, {"B", "C"}, {"B", "D"},
    {"B", "E"}, {"C", "A"}, {"C", "B"}, {"C", "D"}, {"D", "B"}, {"D", "C"}, {"D", "A"}};
const std::vector<std::pair<double, double>> kErrors = {
    {0.0011, 0.003}, {-0.0007, -0.002}, {0.0004, 0.0015}, {-0.0012, -0.001}, {0.0009, 0.0025}};

void KnownNetwork(Book& book) {
    book.Station("A", 1000, 1000, CStationVavo::kKnownXY);
    book.Station("B", 1300, 1050, CStationVavo::kKnownXY);
    book.Station("C", 0, 0);
    book.Station("D", 0, 0);
    Observe(book, kNetwork, kLegs, kErrors);
}

} // namespace

TEST(CCalculLot, PerturbedNetworkMatchesADenseSolve) {
    Book book;
    KnownNetwork(book);
    CCalculVavo& c = book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail);
    ASSERT_EQ(c.Execute(), 1) << book.report;

    std::map<std::string, std::array<double, 3>> start;
    for (const Truth& t : kNetwork)
        start[t.name] = {t.x + 0.3, t.y - 0.2, t.v0 + 0.01};
    start["A"] = {1000, 1000, 12.3};
    start["B"] = {1300, 1050, 250.0};
    const auto dense = DenseNetwork(book, {"C", "D", "E"}, {"A", "B", "C", "D"}, start);
    for (const char* name : {"A", "B", "C", "D"}) {
        const CStationVavo* s = book.Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_NEAR(s->m_dXst, dense.at(name)[0], 2e-4) << name;
        EXPECT_NEAR(s->m_dYst, dense.at(name)[1], 2e-4) << name;
        EXPECT_NEAR(Wrap(s->m_dV0 - dense.at(name)[2]), 0.0, 2e-4) << name;
        EXPECT_EQ(s->m_nFlags & 0x48, 0x48) << name; // computed X, Y and V0
    }
    // The known stations keep their coordinates; the errors are small, so
    // the free ones land within millimetres of the truth.
    EXPECT_EQ(book.Find("A")->m_dXst, 1000.0);
    EXPECT_EQ(book.Find("B")->m_dYst, 1050.0);
    EXPECT_NEAR(book.Find("D")->m_dXst, 1400.0, 0.01);
    // The plain point E had a station for the run only.
    EXPECT_EQ(book.Find("E"), nullptr);
    EXPECT_EQ(book.stations.size(), 4u);
    for (const char* line :
         {"\n   Calcul par lot\n", "Résidus\n", "Pondération Angles Distances: 1.000\n",
          "|   ST    |   POINT   | Pondé. | Pondé. | Res. (m)  | Res. (m)  | Res. (gr) |\n"})
        EXPECT_NE(book.report.find(line), std::string::npos) << line;
    EXPECT_NE(book.report.find("Station E:"), std::string::npos);

    // With a tolerance below the errors every row is starred, and one box tells it.
    book.tolerances.coord = 0.0005;
    book.messages.clear();
    book.report.clear();
    ASSERT_EQ(book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1);
    EXPECT_EQ(book.messages.size(), 1u);
    EXPECT_NE(book.messages.front().find("hors tolérances"), std::string::npos);
    EXPECT_NE(book.report.find("|**********\n"), std::string::npos);
    EXPECT_NE(book.report.find("Nombre d'itérations: "), std::string::npos);
}

// Approximate values worked out through a blunder stand metres off: the
// solve's first steps are then far from small, and it must still come to
// the minimum, not stop short of it or be thrown past it. Blunders in
// lengths only: the batch weighs a direction's residual by the length its
// approximate values give, the plain solve by the measured one, which parts
// them by under a millimetre here; a blunder in a direction parts them by
// centimetres, the batch's residual taking its tangent where the plain
// solve takes the angle.
TEST(CCalculLot, BlundersStillComeToTheLeastSquaresMinimum) {
    struct Case {
        const char* what;
        std::size_t leg;
        double metres;
    };
    for (const Case& blunder : {Case{"A-C 4 m long", 1, 4.0}, Case{"C-D 2.5 m short", 10, -2.5}}) {
        SCOPED_TRACE(blunder.what);
        Book book;
        KnownNetwork(book);
        CVisee& wrong = *book.visees[blunder.leg];
        wrong.m_dDh += blunder.metres;
        wrong.m_dDsp = wrong.m_dDh;
        book.tolerances.coord = 100.0;
        ASSERT_EQ(book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1) << book.report;

        std::map<std::string, std::array<double, 3>> start;
        for (const Truth& t : kNetwork)
            start[t.name] = {t.x, t.y, t.v0};
        const auto dense = DenseNetwork(book, {"C", "D", "E"}, {"A", "B", "C", "D"}, start);
        for (const char* name : {"C", "D"}) {
            const CStationVavo* s = book.Find(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_NEAR(s->m_dXst, dense.at(name)[0], 1e-3) << name;
            EXPECT_NEAR(s->m_dYst, dense.at(name)[1], 1e-3) << name;
            EXPECT_NEAR(Wrap(s->m_dV0 - dense.at(name)[2]), 0.0, 1e-3) << name;
        }
    }
}

TEST(CCalculLot, ErrorFreeNetworkComesBackExact) {
    Book book;
    book.Station("A", 1000, 1000, CStationVavo::kKnownXY);
    book.Station("B", 1300, 1050, CStationVavo::kKnownXY);
    book.Station("C");
    book.Station("D");
    Observe(book, kNetwork, kLegs, {{0.0, 0.0}});
    // A mark the run did not set stays on the sighting of its plain point.
    CVisee& onE = *book.visees[3];
    ASSERT_EQ(onE.m_strPoint, "E");
    onE.m_nFlags |= CVisee::kIsStation;
    ASSERT_EQ(book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1) << book.report;
    EXPECT_TRUE(onE.m_nFlags & CVisee::kIsStation);
    EXPECT_EQ(book.report.find("**********"), std::string::npos);
    for (const char* name : {"A", "B", "C", "D"}) {
        const Truth& t = Of(kNetwork, name);
        EXPECT_NEAR(book.Find(name)->m_dXst, t.x, 1e-6) << name;
        EXPECT_NEAR(book.Find(name)->m_dYst, t.y, 1e-6) << name;
        EXPECT_NEAR(Wrap(book.Find(name)->m_dV0 - t.v0), 0.0, 1e-6) << name;
    }
}

TEST(CCalculLot, NothingToAdjustAndBrokenReoccupations) {
    {
        // Only sightings from an oriented known station onto a known one: a
        // record and its row, but no unknown.
        Book book;
        book.Station("A", 1000, 1000, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 12.3);
        book.Station("B", 1300, 1050, CStationVavo::kKnownXY);
        Observe(book, kNetwork, {{"A", "B"}, {"B", "A"}}, {{0.0, 0.0}});
        book.visees.back()->m_dPondAngle = 0.0; // the back sight's direction weighs nothing
        ASSERT_EQ(book.Calcul(11, "!A!B!").Execute(), 1) << book.report;
        EXPECT_NE(book.report.find("Aucunes inconnues détectées: calcul des visées\n"), std::string::npos);
        EXPECT_EQ(book.report.find("Résidus"), std::string::npos);
    }
    {
        // A re-occupation of a station that does not exist: nothing changes,
        // the approximate values included.
        Book book;
        KnownNetwork(book);
        book.Find("C")->m_strReprise = "ZZ";
        ASSERT_EQ(book.Calcul(11, "!A!B!C!D!").Execute(), 7);
        EXPECT_TRUE(book.Said("La station C est en reprise de la station ZZ qui n'existe pas"));
        EXPECT_EQ(book.Find("C")->m_dXst, 0.0);
        EXPECT_EQ(book.Find("D")->m_dV0, 0.0);
        EXPECT_EQ(book.Find("D")->m_nFlags, 0);
        EXPECT_EQ(book.stations.size(), 4u);
    }
    {
        // A name that is neither a station nor a station point refuses the list.
        Book book;
        KnownNetwork(book);
        EXPECT_EQ(book.Calcul(11, "!A!B!Q!").Execute(), 7);
        EXPECT_TRUE(book.Said("Le sommet Q n'existe pas"));
        EXPECT_EQ(book.Find("C")->m_dXst, 0.0);
    }
}

TEST(CPolygonale, AssemblyKeepsPointsOfTwoStationsAndKnownTargets) {
    Book book;
    book.Station("A", 0, 0, CStationVavo::kKnownXY);
    book.Station("B", 100, 0);
    book.Station("X", 50, 50); // not selected
    book.Sight("A", "P", 0, 0, 0, 50, 50);
    book.Sight("B", "P", 100, 0, 0, 50, 50);
    book.Sight("A", "Q", 0, 0, 0, 10, 50);
    book.Sight("X", "Q", 50, 50, 0, 10, 50);
    CVisee& k = book.Sight("A", "K", 0, 0, 0, -40, 30);
    k.m_nFlags |= CVisee::kKnownXY;
    k.m_dXpt = -40;
    k.m_dYpt = 30;
    CVisee& unused = book.Sight("A", "U", 0, 0, 0, 5, 5);
    unused.m_nReserve1 = unused.m_nReserve2 = 0;
    book.Sight("B", "U", 100, 0, 0, 5, 5).m_nReserve1 = 0;
    book.visees.back()->m_nReserve2 = 0;

    CCalculVavo& c = book.Calcul(11, "!A!B!");
    ASSERT_EQ(c.LoadSommets(false), 1);
    CPolygonale& network = c.GetPolygonale();
    network.SetDocument(&book);
    network.BuildFromFieldBook(&c.GetSommets());
    std::vector<std::string> names;
    for (const auto& v : network.m_sommets)
        names.push_back(v->m_strNumSt);
    EXPECT_NE(network.FindSommet("P"), nullptr); // sighted from two selected stations
    EXPECT_EQ(network.FindSommet("Q"), nullptr); // one selected station only
    EXPECT_EQ(network.FindSommet("U"), nullptr); // used by no network computation
    ASSERT_NE(network.FindSommet("K"), nullptr); // a known target
    const CSommetCalcul& kv = *network.FindSommet("K");
    EXPECT_EQ(kv.m_nFlags & 0x5, 0x5);
    EXPECT_EQ(network.FindSommet("A")->m_pReference, &k);
    EXPECT_EQ(network.FindSommet("A")->m_nFlags & 0x1, 0x1);
    EXPECT_EQ(network.FindSommet("P")->m_nFlags & 0x4, 0x4);
    EXPECT_EQ(network.FindSommet("P")->m_pStation, nullptr);
    c.ClearWork();
    EXPECT_TRUE(network.m_sommets.empty());
}

// The ends noted while the network is built are those its names find: on
// vertices made from their group of sightings or from all the sightings on
// their name (an unused one among them), on known targets, from stations
// left out; an end missing then is found once its vertex comes, and a
// renamed vertex is no longer the end of its old name.
TEST(CPolygonale, EveryNotedEndIsTheVertexItsNameFinds) {
    Book book;
    book.Station("A", 0, 0, CStationVavo::kKnownXY);
    book.Station("B", 100, 0);
    book.Station("C", 100, 100);
    book.Station("X", 50, 50); // not selected
    CVisee& unused = book.Sight("A", "C", 0, 0, 0, 100, 100);
    unused.m_nReserve1 = unused.m_nReserve2 = 0;
    book.Sight("C", "P", 100, 100, 0, 50, 60);
    book.Sight("A", "P", 0, 0, 0, 50, 60);
    CVisee& fromX = book.Sight("X", "P", 50, 50, 0, 50, 60);
    book.Sight("B", "P", 100, 0, 0, 50, 60);
    book.Sight("B", "C", 100, 0, 0, 100, 100);
    book.Sight("A", "B", 0, 0, 0, 100, 0);
    book.Sight("B", "A", 100, 0, 0, 0, 0);
    book.Sight("C", "B", 100, 100, 0, 100, 0); // C's vertex made from B's group
    book.Sight("X", "C", 50, 50, 0, 100, 100);
    CVisee& k = book.Sight("C", "K", 100, 100, 0, 140, 130);
    k.m_nFlags |= CVisee::kKnownXY;
    k.m_dXpt = 140;
    k.m_dYpt = 130;

    CCalculVavo& c = book.Calcul(11, "!A!B!C!");
    ASSERT_EQ(c.LoadSommets(false), 1);
    CPolygonale& network = c.GetPolygonale();
    network.SetDocument(&book);
    network.BuildFromFieldBook(&c.GetSommets());
    const auto expectEveryEndFound = [&](const char* when) {
        for (const auto& v : network.m_sommets) {
            for (std::size_t i = 0; i < v->m_on.size(); ++i)
                EXPECT_EQ(v->StationOfSightingOn(network, i), network.FindSommet(v->m_on[i]->m_strStation))
                    << when << ": " << v->m_strNumSt << " on " << i;
            for (std::size_t i = 0; i < v->m_from.size(); ++i)
                EXPECT_EQ(v->PointOfSightingFrom(network, i), network.FindSommet(v->m_from[i]->m_strPoint))
                    << when << ": " << v->m_strNumSt << " from " << i;
        }
    };
    ASSERT_NE(network.FindSommet("K"), nullptr);
    CSommetCalcul& cv = *network.FindSommet("C");
    ASSERT_EQ(cv.m_on.size(), 3u); // the unused sighting among them
    expectEveryEndFound("built");

    CSommetCalcul& p = *network.FindSommet("P");
    const auto at = std::find(p.m_on.begin(), p.m_on.end(), &fromX) - p.m_on.begin();
    ASSERT_LT(static_cast<std::size_t>(at), p.m_on.size());
    EXPECT_EQ(p.StationOfSightingOn(network, static_cast<std::size_t>(at)), nullptr);
    CSommetCalcul* x = network.AddStationSommet(*book.Find("X"), nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(p.StationOfSightingOn(network, static_cast<std::size_t>(at)), x);
    expectEveryEndFound("X added");

    network.FindSommet("B")->m_strNumSt = "B2";
    expectEveryEndFound("B renamed");
    EXPECT_EQ(network.FindSommet("B"), nullptr);
    c.ClearWork();
}

TEST(CPolygonale, RepeatedSightingsAreComparedAcrossNorth) {
    for (auto [second, flagged] : {std::pair{399.9990, false}, {399.99, true}}) {
        Book book;
        book.Station("A", 0, 0, CStationVavo::kKnownXY);
        book.Station("B", 0, 100);
        CVisee& first = book.Sight("A", "B", 0, 0, 0, 0, 100);
        first.m_dAz = 0.0010;
        book.Sight("A", "B", 0, 0, 0, 0, 100).m_dAz = second;
        CCalculVavo& c = book.Calcul(11, "!A!B!");
        ASSERT_EQ(c.LoadSommets(false), 1);
        CPolygonale& network = c.GetPolygonale();
        network.SetDocument(&book);
        network.BuildFromFieldBook(&c.GetSommets());
        EXPECT_EQ(network.CheckAllSightings(), flagged ? 1 : 0) << second;
        EXPECT_EQ(book.report.find("angles horizontaux hors tolérances") != std::string::npos, flagged);
        // The repeat moved in front of the first sighting.
        EXPECT_EQ(network.FindSommet("A")->m_from.back(), &first);
    }
}

TEST(CPolygonale, ApproximateValuesRadiateAndAverageOrientationsAcrossNorth) {
    Book book;
    // A known station sighting two known stations whose orientations are
    // 399.9 and 0.1: the mean is 0, not 200.
    book.Station("A", 0, 0, CStationVavo::kKnownXY);
    book.Station("B", 0, 100, CStationVavo::kKnownXY);
    book.Station("C", 100, 0, CStationVavo::kKnownXY);
    book.Station("D");
    book.Sight("A", "B", 0, 0, 399.9, 0, 100);
    book.Sight("A", "C", 0, 0, 0.1, 100, 0);
    book.Sight("A", "D", 0, 0, 0.0, -50, -50);
    book.Sight("B", "A", 0, 100, 0.0, 0, 0);
    CCalculVavo& c = book.Calcul(11, "!A!B!C!D!");
    ASSERT_EQ(c.LoadSommets(false), 1);
    CPolygonale& network = c.GetPolygonale();
    network.SetDocument(&book);
    network.BuildFromFieldBook(&c.GetSommets());
    network.ComputeApproximate();
    const CSommetCalcul& a = *network.FindSommet("A");
    EXPECT_NEAR(Wrap(a.m_dV0), 0.0, 1e-9);
    const CSommetCalcul& d = *network.FindSommet("D");
    EXPECT_EQ(d.m_nFlags & 0x8, 0x8);
    EXPECT_NEAR(d.m_dXst, -50, 1e-6);
    EXPECT_NEAR(d.m_dYst, -50, 1e-6);
    // The heights that nothing gives are fixed at 100 m.
    EXPECT_EQ(d.m_dZst, 100.0);
}

TEST(CPolygonale, FloatingNetworkIsFixedAtOneVertexAndAdjusted) {
    // No known point at all: the first vertex is fixed where it stands and
    // the others follow from it with the right shape.
    Book book;
    book.Station("A");
    book.Station("B");
    book.Station("C");
    Observe(book, {{"A", 0, 0, 17.0}, {"B", 120, 30, 233.0}, {"C", 60, 140, 301.0}},
            {{"A", "B"}, {"A", "C"}, {"B", "A"}, {"B", "C"}, {"C", "A"}, {"C", "B"}}, {{0.0, 0.0}});
    ASSERT_EQ(book.Calcul(11, "!A!B!C!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1) << book.report;
    EXPECT_NE(book.report.find("Manque d'observations pour résoudre la polygonale"), std::string::npos);
    auto dist = [&](const char* p, const char* q) {
        return std::hypot(book.Find(p)->m_dXst - book.Find(q)->m_dXst,
                          book.Find(p)->m_dYst - book.Find(q)->m_dYst);
    };
    EXPECT_NEAR(dist("A", "B"), std::hypot(120, 30), 1e-6);
    EXPECT_NEAR(dist("B", "C"), std::hypot(60, 110), 1e-6);
    EXPECT_NEAR(dist("A", "C"), std::hypot(60, 140), 1e-6);
}

// ---- set-up routines ----

TEST(CStationVavoSetUp, GeographicPositionFromAnObservationOrAnotherStation) {
    Book book;
    CStationVavo& s = book.Station("S", 10, 20);
    s.m_dHt = 1.5;
    CVisee gnss;
    gnss.m_dLatitude = 0.8;
    gnss.m_dLongitude = 0.05;
    gnss.m_dHauteur = 150.0;
    gnss.m_dCsteAntenne = 0.1;
    gnss.m_dHp = 2.0;
    s.m_nLatitudeTag = s.m_nLongitudeTag = 7;
    s.ComputeFromVisee(gnss);
    EXPECT_EQ(s.m_dLatitudeSt, 0.8);
    EXPECT_EQ(s.m_dLongitudeSt, 0.05);
    EXPECT_EQ(s.m_nLatitudeTag, 0u);
    EXPECT_NEAR(s.m_dHauteurSt, 150.0 - 0.1 - 2.0 + 1.5, 1e-12);
    EXPECT_EQ(s.m_dXst, 10.0); // the plane coordinates stay

    CStationVavo& t = book.Station("T");
    t.m_dHt = 1.7;
    s.m_nLatitudeTag = 3;
    t.CopyGeoPosition(s);
    EXPECT_EQ(t.m_dLatitudeSt, 0.8);
    EXPECT_EQ(t.m_nLatitudeTag, 3u);
    EXPECT_NEAR(t.m_dHauteurSt, s.m_dHauteurSt - 1.5 + 1.7, 1e-12);
}

TEST(CCalculVavoWork, AverageDoubleViseeGivesTheMeanOfEveryMeasurement) {
    Book book;
    auto point = [&](double x, double y, double z, std::uint32_t flags = 0) -> CVisee& {
        CVisee& v = book.Known("P", x, y);
        v.m_nFlags = flags;
        v.m_dZpt = z;
        return v;
    };
    CVisee& p1 = point(1, 2, 10);
    CVisee& p2 = point(3, 4, 11);
    AverageDoubleVisee(book, p2);
    EXPECT_EQ(p1.m_dXpt, 2.0);
    EXPECT_EQ(p2.m_dYpt, 3.0);
    CVisee& p3 = point(5, 9, 15);
    AverageDoubleVisee(book, p3);
    for (const CVisee* v : {&p1, &p2, &p3}) {
        EXPECT_DOUBLE_EQ(v->m_dXpt, 3.0);
        EXPECT_DOUBLE_EQ(v->m_dYpt, 5.0);
        EXPECT_DOUBLE_EQ(v->m_dZpt, 12.0);
    }

    // A known plan point keeps its X and Y, and is not averaged into others.
    Book other;
    CVisee& known = other.Known("K", 100, 200);
    known.m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
    known.m_dZpt = 50;
    CVisee& measured = other.Known("K", 102, 204);
    measured.m_nFlags = 0;
    measured.m_dZpt = 52;
    AverageDoubleVisee(other, measured);
    EXPECT_EQ(known.m_dXpt, 100.0);
    EXPECT_EQ(measured.m_dXpt, 102.0);
    EXPECT_EQ(measured.m_dZpt, 52.0);
    AverageDoubleVisee(other, known);
    EXPECT_EQ(known.m_dXpt, 100.0);
    EXPECT_EQ(known.m_dZpt, 50.0);
}

TEST(CCalculLot, HeightsOfTheNetworkFromTheHeightDifferences) {
    Book book;
    const std::map<std::string, double> z = {
        {"A", 100.0}, {"B", 105.0}, {"C", 98.0}, {"D", 110.0}, {"E", 101.0}};
    book.Station("A", 1000, 1000, CStationVavo::kKnownXY | CStationVavo::kKnownZ).m_dZst = 100.0;
    book.Station("B", 1300, 1050, CStationVavo::kKnownXY | CStationVavo::kKnownZ).m_dZst = 105.0;
    book.Station("C");
    book.Station("D");
    for (const auto& [from, to] : kLegs) {
        const Truth& s = Of(kNetwork, from);
        const Truth& t = Of(kNetwork, to);
        book.Sight(from, to, s.x, s.y, s.v0, t.x, t.y, z.at(from), z.at(to));
    }
    // One leg measured 6 mm high, the other way round correct: the network shares it out.
    CVisee& off = *book.visees[10]; // C to D
    off.m_dDz = std::atan2(off.m_dDh, z.at("D") - z.at("C") + 0.006) / kRad;
    ASSERT_EQ(
        book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie).Execute(),
        1)
        << book.report;
    EXPECT_EQ(book.Find("A")->m_dZst, 100.0);
    EXPECT_EQ(book.Find("B")->m_dZst, 105.0);
    EXPECT_NEAR(book.Find("C")->m_dZst, 98.0, 0.003);
    EXPECT_NEAR(book.Find("D")->m_dZst, 110.0, 0.003);
    EXPECT_EQ(book.Find("C")->m_nFlags & 0x10, 0x10);
    EXPECT_EQ(book.Find("A")->m_nFlags & 0x10, 0);
    EXPECT_NE(book.report.find("\nRésidus altimétriques\n"), std::string::npos);
    EXPECT_NE(book.report.find("Sommet          D: Z="), std::string::npos);
    EXPECT_EQ(book.Find("E"), nullptr);

    // Without the error the heights come back exact.
    off.m_dDz = std::atan2(off.m_dDh, z.at("D") - z.at("C")) / kRad;
    ASSERT_EQ(
        book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie).Execute(),
        1);
    EXPECT_NEAR(book.Find("C")->m_dZst, 98.0, 1e-6);
    EXPECT_NEAR(book.Find("D")->m_dZst, 110.0, 1e-6);
}

TEST(CCalculLot, HeightsUnderAScaleFactorComeFromTheMeasuredDistances) {
    // The network on Lambert-93 coordinates, its plane distances shrunk by
    // the projection's factor, heights 14 to 16 m apart along most legs:
    // the height differences are those of the ground distances.
    const double f = 0.9996, x0 = 650000, y0 = 6860000;
    const std::map<std::string, double> z = {
        {"A", 100.0}, {"B", 115.2}, {"C", 85.4}, {"D", 114.6}, {"E", 99.9}};
    Book book;
    book.factor = f;
    auto at = [&](const Truth& t) { return std::pair{x0 + t.x, y0 + t.y}; };
    for (const char* name : {"A", "B"}) {
        const auto [x, y] = at(Of(kNetwork, name));
        book.Station(name, x, y, CStationVavo::kKnownXY | CStationVavo::kKnownZ).m_dZst = z.at(name);
    }
    book.Station("C");
    book.Station("D");
    for (const auto& [from, to] : kLegs) {
        const Truth& s = Of(kNetwork, from);
        const Truth& t = Of(kNetwork, to);
        const auto [sx, sy] = at(s);
        const auto [tx, ty] = at(t);
        CVisee& v = book.Sight(from, to, sx, sy, s.v0, tx, ty, z.at(from), z.at(to));
        const double ground = v.m_dDh / f, dz = z.at(to) - z.at(from);
        v.m_dDz = std::atan2(ground, dz) / kRad;
        v.m_dDsp = std::hypot(ground, dz);
    }
    ASSERT_EQ(
        book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie).Execute(),
        1)
        << book.report;
    EXPECT_NEAR(book.Find("C")->m_dXst, x0 + Of(kNetwork, "C").x, 1e-4);
    EXPECT_NEAR(book.Find("C")->m_dZst, 85.4, 1e-4);
    EXPECT_NEAR(book.Find("D")->m_dZst, 114.6, 1e-4);
}

TEST(CCalculLot, APlanOnlyBatchFilesNoHeight) {
    // No height known anywhere, and the run without its heights: the
    // stations and the points they radiate keep the heights they had
    // (none), though the sightings climb and the instrument stands high.
    Book book;
    KnownNetwork(book);
    for (auto& v : book.visees) {
        v->m_dDz = 96.5;
        v->m_dHp = 1.3;
    }
    for (auto& s : book.stations)
        s->m_dHt = 1.55;
    CVisee& detail = book.Sight("C", "F", 1150, 1250, 70.0, 1180, 1290);
    detail.m_dDz = 97.2;
    detail.m_dDsp = detail.m_dDh / std::sin(97.2 * kRad);
    detail.m_dHp = 1.3;
    ASSERT_EQ(book.Calcul(11, "!A!B!C!D!").Execute(), 1) << book.report;
    EXPECT_NEAR(detail.m_dXpt, 1180, 0.01) << "the points are radiated";
    for (const auto& s : book.stations)
        EXPECT_EQ(s->m_dZst, 0.0) << s->m_strNumSt;
    for (const auto& v : book.visees)
        EXPECT_EQ(v->m_dZpt, 0.0) << v->m_strStation << " " << v->m_strPoint;
}

// A station whose coordinates only a known-point record gives, sighted from
// a known station with a distance 73 m too long, the record before or after
// that sighting: the record holds the station, nothing reports it fixed
// elsewhere, and the point it sights past its backsight is computed from
// where it stays.
TEST(CCalculLot, AKnownRecordHoldsAStationWhateverReachesItFirst) {
    const double ax = 1000, ay = 1000, av0 = 12.5;
    const double bx = 1060, by = 1080, bv0 = 310.25;
    const double px = 1100, py = 1030;
    for (const bool recordFirst : {false, true}) {
        SCOPED_TRACE(recordFirst ? "record first" : "sighting first");
        Book book;
        book.options.m_bErreurCalculApproche = 1;
        book.Station("A", ax, ay, CStationVavo::kKnownXY | CStationVavo::kKnownV0, av0);
        book.Station("B");
        if (recordFirst) book.Known("B", bx, by);
        CVisee& far = book.Sight("A", "B", ax, ay, av0, bx, by);
        far.m_dDsp = far.m_dDh = far.m_dDhc = far.m_dDh + 73.0;
        if (!recordFirst) book.Known("B", bx, by);
        book.Sight("B", "A", bx, by, bv0, ax, ay); // the backsight
        CVisee& p = book.Sight("B", "P", bx, by, bv0, px, py);
        ASSERT_EQ(book.Calcul(11, "!A!B!").Execute(), 1) << book.report;
        const CStationVavo& b = *book.Find("B");
        EXPECT_NEAR(b.m_dXst, bx, 0.001) << book.report;
        EXPECT_NEAR(b.m_dYst, by, 0.001);
        EXPECT_TRUE(b.m_nFlags & CStationVavo::kKnownXY);
        EXPECT_NEAR(Wrap(b.m_dV0 - bv0), 0.0, 1e-4);
        for (std::size_t at = book.report.find("B("); at != std::string::npos;
             at = book.report.find("B(", at + 1)) {
            const std::string line = book.report.substr(at, book.report.find('\n', at) - at);
            if (line.find("fixé") != std::string::npos) {
                EXPECT_EQ(line.rfind("B(1060.000, 1080.000", 0), 0u) << line;
            }
        }
        const std::size_t last = book.report.rfind("Station B:");
        ASSERT_NE(last, std::string::npos) << book.report;
        EXPECT_NE(book.report.find("X=    1060.000   Y=    1080.000", last), std::string::npos)
            << book.report;
        EXPECT_NEAR(p.m_dXpt, px, 0.001);
        EXPECT_NEAR(p.m_dYpt, py, 0.001);
    }
}

// ---- limits of the batch: iterations, Escape, size ----

namespace {

struct StationState {
    std::uint16_t flags;
    double x, y, z, v0;
    bool operator==(const StationState&) const = default;
};
std::vector<StationState> States(const Book& book) {
    std::vector<StationState> out;
    for (const auto& s : book.stations)
        out.push_back({s->m_nFlags, s->m_dXst, s->m_dYst, s->m_dZst, s->m_dV0});
    return out;
}

} // namespace

TEST(CCalculLot, AnUnsettledOrStoppedSolveLeavesEveryStationAsBefore) {
    // One iteration: the cost is already small, but the step still moves
    // the free stations by millimetres.
    Book capped;
    KnownNetwork(capped);
    const auto before = States(capped);
    CCalculVavo& c = capped.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail);
    c.GetPolygonale().m_nMaxIterations = 1;
    EXPECT_EQ(c.Execute(), 7) << capped.report;
    EXPECT_TRUE(
        capped.Said("Il manque des paramètres pour pouvoir résoudre le système par les moindres carrés"));
    EXPECT_TRUE(States(capped) == before);

    // Escape confirmed during the solve: 2, "ESC" in the report, nothing written.
    Book stopped;
    KnownNetwork(stopped);
    const auto kept = States(stopped);
    SetUserAbortProbe([] { return true; });
    const int result = stopped.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute();
    SetUserAbortProbe(nullptr);
    EXPECT_EQ(result, 2);
    EXPECT_NE(stopped.report.find("ESC\n"), std::string::npos);
    EXPECT_TRUE(States(stopped) == kept);
}

TEST(CCalculLot, AHeightFixedForWantOfObservationsIsToldWithoutTheOption) {
    Book book;
    KnownNetwork(book);
    book.options.m_bErreurCalculApproche = false;
    ASSERT_EQ(book.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1);
    EXPECT_NE(
        book.report.find("Manque d'observations pour résoudre la polygonale, le Z du sommet A est fixé\n"),
        std::string::npos)
        << book.report;
    EXPECT_EQ(book.report.find("CALCUL APPROCHE"), std::string::npos) << "the table stays with the option";
}

TEST(CCalculLot, SparseAndDenseSolvesAgree) {
    // 64 stations and 128 points, in plan and in height.
    std::array<Book, 2> books;
    std::string formula;
    std::vector<GridTruth> truth;
    for (Book& b : books)
        truth = BuildGridNetwork(b, 8, 150.0, 2, 0.002, 0.0005, 7u, &formula);
    for (int sparse : {0, 1}) {
        Book& b = books[static_cast<std::size_t>(sparse)];
        CCalculVavo& c = b.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie);
        c.GetPolygonale().m_nSparse = sparse;
        b.tolerances.coord = b.tolerances.height = 1.0;
        ASSERT_EQ(c.Execute(), 1) << b.report.substr(0, 2000);
    }
    for (std::size_t i = 0; i < books[0].stations.size(); ++i) {
        const CStationVavo& d = *books[0].stations[i];
        const CStationVavo& s = *books[1].stations[i];
        EXPECT_NEAR(s.m_dXst, d.m_dXst, 1e-4) << d.m_strNumSt;
        EXPECT_NEAR(s.m_dYst, d.m_dYst, 1e-4) << d.m_strNumSt;
        EXPECT_NEAR(Wrap(s.m_dV0 - d.m_dV0), 0.0, 1e-4) << d.m_strNumSt;
        EXPECT_NEAR(s.m_dZst, d.m_dZst, 1e-4) << d.m_strNumSt;
        // Noise of 2 mm and 0.5 mgon over 150 m legs: within centimetres of the truth.
        EXPECT_NEAR(s.m_dXst, truth[i].x, 0.03) << d.m_strNumSt;
        EXPECT_NEAR(s.m_dYst, truth[i].y, 0.03) << d.m_strNumSt;
        EXPECT_NEAR(s.m_dZst, truth[i].z, 0.03) << d.m_strNumSt;
    }
}

// ---- networks whose least-squares answer is worked by hand ----
//
// Each is laid out so that the normal equations split into a few small
// systems solved on paper: the first-order answer below, whose neglected
// terms are of the order (5 mm)² / 200 m, under 0.001 mm. The weights are
// entered by hand, 1/σd² on distances and 1/(σθ²·d²) on directions, so the
// run's own weighting is checked with the minimum.

namespace {

// Hand weights of standard deviations sigmaD (m) and sigmaA (gon).
void Weigh(CVisee& v, double sigmaD, double sigmaA) {
    v.m_nFlags |= CVisee::kPondDist | CVisee::kPondAngle;
    v.m_dPondDist = sigmaD > 0 ? 1.0 / (sigmaD * sigmaD) : 0.0;
    const double s = sigmaA * kRad * v.m_dDh;
    v.m_dPondAngle = sigmaA > 0 ? 1.0 / (s * s) : 0.0;
}

} // namespace

// Two free points P (500, 500) and Q (900, 500), each 200 m from three known
// stations, and the 400 m between them; distances only (the directions,
// exact, place the points roughly and weigh nothing). Along X the legs to W
// and E2 and the leg PQ tie xP and xQ:
//   (pW + pPQ) xP − pPQ xQ = pW eW − pPQ ePQ
//   −pPQ xP + (pE + pPQ) xQ = −pE eE + pPQ ePQ
// with p = 1/σ², e the error of each distance: xP = +1.852 mm, xQ = −2.410 mm.
// Along Y each point only has its north and south legs:
//   y = (pS eS − pN eN) / (pN + pS): yP = −3.800 mm, yQ = +3.829 mm.
TEST(CCalculLot, TrilaterationComesBackToItsHandSolution) {
    Book book;
    struct Leg {
        const char* from;
        const char* to;
        double sigma, error; // metres
    };
    const std::vector<Truth> truth = {{"P", 500, 500, 37.5}, {"Q", 900, 500, 212.25}, {"N", 500, 700, 0},
                                      {"S", 500, 300, 0},    {"W", 300, 500, 0},      {"N2", 900, 700, 0},
                                      {"S2", 900, 300, 0},   {"E2", 1100, 500, 0}};
    const Leg legs[] = {{"P", "N", 0.002, 0.004},  {"P", "S", 0.004, -0.003},   {"P", "W", 0.0015, 0.002},
                        {"P", "Q", 0.002, -0.004}, {"Q", "N2", 0.0025, -0.002}, {"Q", "S2", 0.002, 0.005},
                        {"Q", "E2", 0.003, 0.003}};
    for (const Truth& t : truth)
        if (t.name[0] == 'P' || t.name[0] == 'Q')
            book.Station(t.name);
        else
            book.Station(t.name, t.x, t.y, CStationVavo::kKnownXY);
    for (const Leg& l : legs) {
        const Truth& s = Of(truth, l.from);
        const Truth& t = Of(truth, l.to);
        CVisee& v = book.Sight(l.from, l.to, s.x, s.y, s.v0, t.x, t.y);
        v.m_dDsp = v.m_dDh = v.m_dDhc = v.m_dDh + l.error;
        Weigh(v, l.sigma, 0.0);
    }
    ASSERT_EQ(book.Calcul(11, "!P!Q!N!S!W!N2!S2!E2!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
        << book.report;
    const struct {
        const char* name;
        double x, y;
    } expected[] = {{"P", 500.00185, 499.99620}, {"Q", 899.99759, 500.00383}};
    for (const auto& e : expected) {
        EXPECT_NEAR(book.Find(e.name)->m_dXst, e.x, 1e-5) << e.name;
        EXPECT_NEAR(book.Find(e.name)->m_dYst, e.y, 1e-5) << e.name;
    }
    for (const char* known : {"N", "S", "W", "N2", "S2", "E2"}) {
        EXPECT_EQ(book.Find(known)->m_dXst, Of(truth, known).x) << known;
        EXPECT_EQ(book.Find(known)->m_dYst, Of(truth, known).y) << known;
    }
    // The residual of the leg PQ: 400 − 4.262 mm computed against 400 − 4 mm measured.
    const std::size_t row = book.report.find("|        P|          Q|");
    ASSERT_NE(row, std::string::npos) << book.report;
    const std::string line = book.report.substr(row, book.report.find('\n', row) - row);
    EXPECT_NE(line.find("|    0.0003 |"), std::string::npos) << line;
}

// A free station P (2000, 3000) oriented 123.4567 gon sighting four known
// stations 200 m away due north, east, south and west, directions to 1 mgon,
// distances to 2, 2, 4 and 1 mm. With targets on the four axes the
// orientation parts of the directions cancel in the X and Y equations, so
// with q = 1/(σθ² d²) the transverse weight and a the direction errors (rad):
//   x  = (pW eW − pE eE − q d (aN − aS)) / (pE + pW + 2q)   = +1.252 mm
//   y  = (pS eS − pN eN + q d (aE − aW)) / (pN + pS + 2q)   = −1.467 mm
//   V0 = V0 − (aN + aE + aS + aW) / 4                       = 123.45595 gon
TEST(CCalculLot, DirectionsAndDistancesComeBackToTheirHandSolution) {
    Book book;
    const Truth p{"P", 2000, 3000, 123.4567};
    const struct {
        Truth target;
        double sigmaD, errorD, errorA; // m, m, gon
    } legs[] = {{{"K1", 2000, 3200, 0}, 0.002, 0.003, 0.0010},
                {{"K2", 2200, 3000, 0}, 0.002, -0.002, -0.0005},
                {{"K3", 2000, 2800, 0}, 0.004, 0.005, 0.0020},
                {{"K4", 1800, 3000, 0}, 0.001, 0.001, 0.0005}};
    book.Station("P");
    std::string formula = "!P!";
    for (const auto& l : legs) {
        book.Station(l.target.name, l.target.x, l.target.y, CStationVavo::kKnownXY);
        formula += std::string(l.target.name) + "!";
    }
    for (const auto& l : legs) {
        CVisee& v = book.Sight("P", l.target.name, p.x, p.y, p.v0, l.target.x, l.target.y);
        v.m_dDsp = v.m_dDh = v.m_dDhc = v.m_dDh + l.errorD;
        v.m_dAz += l.errorA;
        Weigh(v, l.sigmaD, 0.001);
    }
    // The record's angle-to-distance weight leaves hand weights as they stand.
    book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail).m_dPonderation = 2.0;
    ASSERT_EQ(book.calculs.back()->Execute(), 1) << book.report;
    const CStationVavo& s = *book.Find("P");
    EXPECT_NEAR(s.m_dXst, 2000.00125, 1e-5);
    EXPECT_NEAR(s.m_dYst, 2999.99853, 1e-5);
    EXPECT_NEAR(Wrap(s.m_dV0 - 123.45595), 0.0, 1e-5);
    EXPECT_EQ(s.m_nFlags & 0x48, 0x48);
}

// C set up twice: its first set-up's only sighting weighs nothing, so every
// record of C's ground point is taken at the re-occupation CR and C itself
// ends none. The corrections of the ground point are C's all the same, and
// CR copies them: both land where a single set-up named C lands.
TEST(CCalculLot, AReoccupiedStationThatEndsNoRecordIsCorrectedBeforeItsCopy) {
    std::vector<std::pair<std::string, std::string>> legs;
    for (const auto& leg : kLegs)
        if (leg.second != "C") legs.push_back(leg);
    Book single;
    single.Station("A", 1000, 1000, CStationVavo::kKnownXY);
    single.Station("B", 1300, 1050, CStationVavo::kKnownXY);
    single.Station("C");
    single.Station("D");
    Observe(single, kNetwork, legs, kErrors);
    ASSERT_EQ(single.Calcul(11, "!A!B!C!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
        << single.report;

    Book twice;
    twice.Station("A", 1000, 1000, CStationVavo::kKnownXY);
    twice.Station("B", 1300, 1050, CStationVavo::kKnownXY);
    twice.Station("C");
    twice.Station("CR");
    twice.Station("D");
    Observe(twice, kNetwork, legs, kErrors);
    for (const auto& v : twice.visees)
        if (v->m_strStation == "C") v->m_strStation = "CR";
    const Truth& c = Of(kNetwork, "C");
    const Truth& a = Of(kNetwork, "A");
    CVisee& first = twice.Sight("C", "A", c.x, c.y, c.v0, a.x, a.y);
    first.m_nFlags |= CVisee::kPondDist | CVisee::kPondAngle;
    first.m_dPondDist = first.m_dPondAngle = 0.0;
    ASSERT_EQ(twice.Calcul(11, "!A!B!C!CR!D!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
        << twice.report;

    const CStationVavo& reference = *single.Find("C");
    // The errors move the adjusted point well off the truth, so that the
    // comparisons below tell a corrected ground point from one that is not.
    ASSERT_GT(std::hypot(reference.m_dXst - c.x, reference.m_dYst - c.y), 5e-4);
    for (const char* name : {"C", "CR"}) {
        const CStationVavo& s = *twice.Find(name);
        EXPECT_NEAR(s.m_dXst, reference.m_dXst, 1e-5) << name;
        EXPECT_NEAR(s.m_dYst, reference.m_dYst, 1e-5) << name;
    }
    EXPECT_NEAR(Wrap(twice.Find("CR")->m_dV0 - reference.m_dV0), 0.0, 1e-5);
    EXPECT_NEAR(twice.Find("D")->m_dXst, single.Find("D")->m_dXst, 1e-5);
    EXPECT_NEAR(twice.Find("D")->m_dYst, single.Find("D")->m_dYst, 1e-5);
}

// Each vertex's result line holds the digits printf gives with the line's
// own format, for every station the run wrote.
TEST(CCalculLot, EveryVertexLineReadsAsItsFormatPrintsIt) {
    Book book;
    std::string formula;
    BuildGridNetwork(book, 4, 150.0, 2, 0.002, 0.0005, 5u, &formula);
    book.tolerances.coord = book.tolerances.height = 1.0;
    ASSERT_EQ(book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail).Execute(), 1) << book.report;
    const std::string format = GetFormatString(33618);
    for (const auto& s : book.stations) {
        char line[512];
        std::snprintf(line, sizeof line, format.c_str(), s->m_strNumSt.c_str(), s->m_dV0, s->m_dXst,
                      s->m_dYst);
        EXPECT_NE(book.report.find(std::string("\n") + line), std::string::npos) << line;
    }
    // One line a vertex: 16 stations and their 32 points.
    std::size_t lines = 0;
    for (std::size_t at = book.report.find("\nStation "); at != std::string::npos;
         at = book.report.find("\nStation ", at + 1))
        if (book.report.find("V0=", at) < book.report.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, 48u);
}

TEST(CCalculLot, ItsPhasesShowInAProgressOfItsOwn) {
    Book book;
    std::string formula;
    BuildGridNetwork(book, 3, 150.0, 1, 0.002, 0.0005, 11u, &formula);
    book.tolerances.coord = book.tolerances.height = 1.0;
    ASSERT_EQ(
        book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie).Execute(), 1)
        << book.report;
    EXPECT_EQ(book.openProgress, 0);
    ASSERT_GE(book.progress.size(), 6u);
    std::vector<std::string> phases;
    for (std::size_t i = 0; i < book.progress.size(); ++i) {
        const auto& [percent, text] = book.progress[i];
        if (i > 0) {
            EXPECT_GE(percent, book.progress[i - 1].first) << text;
        }
        EXPECT_LE(percent, 100) << text;
        const std::string phase = text.substr(0, text.find(", itération"));
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"Calcul par lot: assemblage du réseau",
                                                "Calcul par lot: valeurs approchées",
                                                "Calcul par lot: moindres carrés", "Calcul par lot: résidus",
                                                "Calcul par lot: altimétrie"}));
    EXPECT_EQ(book.progress[2].second, "Calcul par lot: moindres carrés, itération 0");
    EXPECT_EQ(book.progress.back().second.rfind("Calcul par lot: altimétrie, itération ", 0), 0u);

    // Stopped or refused, the progress closes all the same.
    SetUserAbortProbe([] { return true; });
    const int stopped = book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail).Execute();
    SetUserAbortProbe(nullptr);
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(book.openProgress, 0);
    EXPECT_EQ(book.Calcul(11, "!S0_0!Q!").Execute(), 7);
    EXPECT_EQ(book.openProgress, 0);

    // A pass run outside a record's run (the drawing view's compensation)
    // leaves the progress of whoever runs it alone.
    book.progress.clear();
    CCalculVavo& pass = book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail);
    ASSERT_EQ(pass.PrepareLot(), 1);
    std::vector<CStationVavo*> stations;
    ASSERT_EQ(pass.CalculLot(stations, 0), 1);
    pass.ClearWork();
    EXPECT_TRUE(book.progress.empty());
}

TEST(CCalculLot, EscapeAmidALargeSparseSolveLeavesTheSiteAsBefore) {
    // 100 stations and 200 points: the sparse path; Escape answered at the
    // second iteration.
    Book book;
    std::string formula;
    BuildGridNetwork(book, 10, 150.0, 2, 0.002, 0.0005, 5u, &formula);
    book.tolerances.coord = book.tolerances.height = 1.0;
    const auto before = States(book);
    std::vector<std::array<double, 3>> sightings;
    for (const auto& v : book.visees)
        sightings.push_back({v->m_dXpt, v->m_dYpt, v->m_dZpt});
    int polls = 0;
    SetUserAbortProbe([&polls] { return ++polls == 2; });
    CCalculVavo& c = book.Calcul(11, formula, CCalculVavo::kAltimetrie);
    const int result = c.Execute();
    SetUserAbortProbe(nullptr);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(polls, 2);
    EXPECT_NE(book.report.find("ESC\n"), std::string::npos);
    EXPECT_TRUE(States(book) == before);
    for (std::size_t i = 0; i < book.visees.size(); ++i) {
        const CVisee& v = *book.visees[i];
        EXPECT_EQ((std::array<double, 3>{v.m_dXpt, v.m_dYpt, v.m_dZpt}), sightings[i]) << i;
    }
}

// 2,000 vertices (400 stations, 1,600 points) with heights: Escape in the
// plane solve's second iteration, or in the height solve after the plane is
// done, gives 2 and the site as before either way.
TEST(CCalculLot, EscapeInEitherSolveOfTwoThousandVerticesLeavesTheSiteAsBefore) {
    for (const char* phase : {"Calcul par lot: moindres carrés, itération 1", "Calcul par lot: altimétrie"}) {
        Book book;
        std::string formula;
        const auto truth = BuildGridNetwork(book, 20, 150.0, 4, 0.002, 0.0005, 7u, &formula);
        ASSERT_EQ(truth.size(), 2000u);
        book.tolerances.coord = book.tolerances.height = 1.0;
        const auto before = States(book);
        std::vector<std::array<double, 3>> sightings;
        for (const auto& v : book.visees)
            sightings.push_back({v->m_dXpt, v->m_dYpt, v->m_dZpt});
        bool stopped = false;
        SetUserAbortProbe([&] {
            if (!book.progress.empty() && book.progress.back().second.rfind(phase, 0) == 0) stopped = true;
            return stopped;
        });
        const int result = book.Calcul(11, formula, CCalculVavo::kAltimetrie).Execute();
        SetUserAbortProbe(nullptr);
        EXPECT_TRUE(stopped) << phase;
        EXPECT_EQ(result, 2) << phase;
        EXPECT_TRUE(States(book) == before) << phase;
        for (std::size_t i = 0; i < book.visees.size(); ++i) {
            const CVisee& v = *book.visees[i];
            ASSERT_EQ((std::array<double, 3>{v.m_dXpt, v.m_dYpt, v.m_dZpt}), sightings[i])
                << phase << " " << i;
        }
    }
}

// A network of thousands of sightings, whose table rows and vertex lines are
// made in pieces at once: every row comes in the field book's order, starred
// exactly where a printed residual is out of tolerance, with one box, at the
// first starred row; every vertex has its line as printf gives it.
TEST(CCalculLot, ALargeNetworksTableKeepsItsOrderItsStarsAndItsOneBox) {
    Book book;
    std::string formula;
    BuildGridNetwork(book, 20, 150.0, 4, 0.002, 0.0005, 2026u, &formula);
    const double tolerance = 0.001;
    book.tolerances.coord = tolerance;
    book.tolerances.height = 1.0;
    ASSERT_EQ(book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail).Execute(), 1);

    struct Row {
        std::string station, point;
        double rd, rt;
        bool starred;
    };
    std::vector<Row> rows;
    const auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    std::size_t at = 0;
    while (at < book.report.size()) {
        const std::size_t end = std::min(book.report.find('\n', at), book.report.size());
        const std::string line = book.report.substr(at, end - at);
        at = end + 1;
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> fields;
        for (std::size_t from = 0, bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
            fields.push_back(line.substr(from, bar - from));
        fields.push_back(line.substr(line.rfind('|') + 1));
        if (fields.size() != 9) continue;
        char* rest = nullptr;
        const double rd = std::strtod(fields[5].c_str(), &rest);
        if (rest == fields[5].c_str()) continue; // a heading
        rows.push_back({trim(fields[1]), trim(fields[2]), rd, std::strtod(fields[6].c_str(), nullptr),
                        fields[8] == "**********"});
    }
    ASSERT_GE(rows.size(), 4096u);

    // The field book's order.
    std::size_t next = 0;
    for (const auto& v : book.visees)
        if (next < rows.size() && v->m_strStation == rows[next].station && v->m_strPoint == rows[next].point)
            ++next;
    EXPECT_EQ(next, rows.size());

    // Stars where the printed residuals are out (to their last printed digit).
    const Row* first = nullptr;
    std::size_t starred = 0;
    for (const Row& r : rows) {
        const double largest = std::max(std::fabs(r.rd), std::fabs(r.rt));
        if (r.starred) {
            EXPECT_GE(largest, tolerance - 5e-5) << r.station << " " << r.point;
            if (!first) first = &r;
            ++starred;
        } else {
            EXPECT_LE(largest, tolerance + 5e-5) << r.station << " " << r.point;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_LT(starred, rows.size());
    std::vector<std::string> boxes;
    for (const std::string& m : book.messages)
        if (m.find("hors tolérances") != std::string::npos) boxes.push_back(m);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Visée de " + first->station + " vers " + first->point + ": ", 0), 0u)
        << boxes[0];

    const std::string format = GetFormatString(33618);
    for (const auto& s : book.stations) {
        char line[512];
        std::snprintf(line, sizeof line, format.c_str(), s->m_strNumSt.c_str(), s->m_dV0, s->m_dXst,
                      s->m_dYst);
        EXPECT_NE(book.report.find(std::string("\n") + line), std::string::npos) << line;
    }
    std::size_t lines = 0;
    for (std::size_t from = book.report.find("\nStation "); from != std::string::npos;
         from = book.report.find("\nStation ", from + 1))
        if (book.report.find("V0=", from) < book.report.find('\n', from + 1)) ++lines;
    EXPECT_EQ(lines, 2000u);
}

// Past four thousand vertices a run's sighting lists and its solver are freed
// on another thread, each after the one before: runs back to back, plane then
// heights, give every station and every report line as the first run did,
// and the network solves close to the truth.
TEST(CCalculLot, RunsBackToBackOfFourThousandVerticesGiveTheSameResults) {
    Book book;
    std::string formula;
    const auto truth = BuildGridNetwork(book, 29, 150.0, 4, 0.002, 0.0005, 29u, &formula);
    ASSERT_GT(truth.size(), 4096u);
    book.tolerances.coord = book.tolerances.height = 1.0;
    const auto start = States(book);
    std::vector<std::vector<StationState>> results;
    std::vector<std::string> reports;
    for (int run = 0; run < 3; ++run) {
        for (std::size_t i = 0; i < book.stations.size(); ++i) {
            CStationVavo& s = *book.stations[i];
            s.m_dXst = start[i].x;
            s.m_dYst = start[i].y;
            s.m_dZst = start[i].z;
            s.m_dV0 = start[i].v0;
            s.m_nFlags = start[i].flags;
        }
        ASSERT_TRUE(States(book) == start);
        book.report.clear();
        book.calculs.clear();
        ASSERT_EQ(book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie).Execute(),
                  1)
            << run;
        results.push_back(States(book));
        reports.push_back(book.report);
    }
    WaitForLotLeftovers();
    for (int run = 1; run < 3; ++run) {
        EXPECT_TRUE(results[run] == results[0]) << run;
        EXPECT_EQ(reports[run], reports[0]) << run;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < book.stations.size(); ++i) {
        const CStationVavo& s = *book.stations[i];
        largest = std::max({largest, std::fabs(s.m_dXst - truth[i].x), std::fabs(s.m_dYst - truth[i].y),
                            std::fabs(s.m_dZst - truth[i].z)});
    }
    EXPECT_LT(largest, 0.05);
}

// The residual rows go to the report several to a call: rows of long names
// come whole however few of them a call can hold, and the one box shows
// when every row before the first starred one is written, and none after.
TEST(CCalculLot, RowsOfLongNamesComeWholeAndTheBoxBeforeItsRow) {
    struct BoxedBook : Book {
        mutable std::vector<std::size_t> boxAt; // the report's length when a box shows
        int ShowViseeMessage(const std::string& text, unsigned style) const override {
            if (text.find("hors tolérances") != std::string::npos) boxAt.push_back(report.size());
            return Book::ShowViseeMessage(text, style);
        }
    };
    std::vector<std::string> names;
    for (const Truth& t : kNetwork)
        names.push_back(std::string(t.name) + std::string(70, 'x')); // within a list's 80
    std::vector<Truth> truth = kNetwork;
    for (std::size_t i = 0; i < truth.size(); ++i)
        truth[i].name = names[i].c_str();
    const auto named = [&](const std::string& short_) { return names[short_[0] - 'A']; };
    std::vector<std::pair<std::string, std::string>> legs;
    for (const auto& [s, t] : kLegs)
        legs.emplace_back(named(s), named(t));
    for (const double tolerance : {1.0, 0.0041}) { // 0.0041: the seventh row alone is out
        SCOPED_TRACE(tolerance);
        BoxedBook book;
        book.tolerances.coord = tolerance;
        book.Station(named("A"), 1000, 1000, CStationVavo::kKnownXY);
        book.Station(named("B"), 1300, 1050, CStationVavo::kKnownXY);
        book.Station(named("C"), 0, 0);
        book.Station(named("D"), 0, 0);
        Observe(book, truth, legs, kErrors);
        const std::string formula =
            "!" + named("A") + "!" + named("B") + "!" + named("C") + "!" + named("D") + "!";
        ASSERT_EQ(book.Calcul(11, formula, CCalculVavo::kPasDePointsDeDetail).Execute(), 1) << book.report;

        std::size_t rows = 0, firstStarred = std::string::npos, firstStarredRow = 0;
        for (std::size_t at = 0; at < book.report.size();) {
            const std::size_t end = std::min(book.report.find('\n', at), book.report.size());
            const std::string line = book.report.substr(at, end - at);
            if (std::any_of(names.begin(), names.end(),
                            [&](const std::string& n) { return line.rfind("| " + n + "| ", 0) == 0; })) {
                const std::size_t bars = static_cast<std::size_t>(std::count(line.begin(), line.end(), '|'));
                EXPECT_EQ(bars, 8u) << line;
                EXPECT_TRUE(line.size() >= 2 && (line.back() == '|' || line.ends_with("|**********")))
                    << line;
                if (line.ends_with("**********") && firstStarred == std::string::npos) {
                    firstStarred = at;
                    firstStarredRow = rows;
                }
                ++rows;
            }
            at = end + 1;
        }
        EXPECT_EQ(rows, legs.size()) << book.report;
        if (tolerance < 0.01) {
            ASSERT_NE(firstStarred, std::string::npos) << book.report;
            EXPECT_GT(firstStarredRow, 0u) << "rows come before the box" << book.report;
            ASSERT_EQ(book.boxAt.size(), 1u);
            EXPECT_EQ(book.boxAt[0], firstStarred);
        } else {
            EXPECT_TRUE(book.boxAt.empty());
        }
    }
}
