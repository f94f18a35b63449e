/*
 * Checks how an observation turns angles and distances into coordinates, how coordinates typed in
 * are turned back into a sighting, and how known values, tolerances and corrections change the
 * result. Sighting angles are in gons, 400 to the turn, with bearings clockwise from north and a
 * zenith angle of 100 on the horizontal. Each fixture document supplies the station, options,
 * scale and tolerances, and records messages and reports. Observations made by Add are bound to it
 * and look their station up by name.
 */
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "settings/XGeneralOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Station : CViseeStation {
    std::string name = "S1";
    double x = 1000, y = 2000, z = 100, hi = 1.5, v0 = 0;
    const std::string& GetStationName() const override { return name; }
    double GetStationX() const override { return x; }
    double GetStationY() const override { return y; }
    double GetStationZ() const override { return z; }
    double GetInstrumentHeight() const override { return hi; }
    double GetOrientation() const override { return v0; }
    bool IsKnownInPlan() const override { return knownPlan; }
    bool IsKnownInHeight() const override { return knownHeight; }
    bool knownPlan = true, knownHeight = false;
};

// A document of observations that records what it is told.
struct Doc : CViseeDocument {
    Station station;
    bool curvature = false;
    double k = 0.13;
    Tolerances tolerances{0.03, 0.05, 0.01, 0.0};
    XGeneralOptions options;
    std::unique_ptr<CAssociationEllipseProjection> system;
    std::vector<std::string> reports;
    std::vector<std::string> messages;
    // Reply given to a report sent to destination 1; a 2 here stands for Cancel. Other
    // destinations get 1 whatever this holds.
    int answer = 1;
    int computed = 0;
    std::vector<std::unique_ptr<CVisee>> visees;
    double scale = 1.0;

    double GetDistanceScaleFactor() const override { return scale; }
    // A name other than the station's gives null, which is how a test takes the station away from
    // an observation.
    CViseeStation* FindViseeStation(std::string_view name) const override {
        return name == station.name ? const_cast<Station*>(&station) : nullptr;
    }
    bool GetCurvatureCorrection(double& coefficient) const override {
        coefficient = k;
        return curvature;
    }
    Tolerances GetTolerances() const override { return tolerances; }
    const XGeneralOptions& GetViseeOptions() const override { return options; }
    CAssociationEllipseProjection* GetCoordinateSystem() const override { return system.get(); }
    void MarkCoordinatesComputed() override { ++computed; }
    int ShowViseeMessage(const std::string& text, unsigned int) const override {
        const_cast<Doc*>(this)->messages.push_back(text);
        return 1;
    }
    int VPrintReport(int destination, const char* format, va_list args) override {
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        reports.push_back(buffer);
        return destination == 1 ? answer : 1;
    }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }

    // The default target height equals the default instrument height, so the two cancel and a
    // level sighting gives the station's own Z.
    CVisee& Add(const std::string& point, double az, double dz, double dsp, double hp = 1.5) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strStation = station.name;
        v.m_strPoint = point;
        v.m_dAz = az;
        v.m_dDz = dz;
        v.m_dDsp = dsp;
        v.m_dHp = hp;
        return v;
    }
};

class CViseeComputeTest : public ::testing::Test {
protected:
    Doc doc;
};

TEST_F(CViseeComputeTest, CurvatureLowersTheZenithAngleAndGivesAHeightOnTheHorizontal) {
    CVisee& v = doc.Add("P", 0, 100, 1000);
    EXPECT_DOUBLE_EQ(v.GetDzCorrige(), 100.0);
    v.ComputeCoord(doc.station, doc, true);
    EXPECT_NEAR(v.m_dZpt - (doc.station.z + doc.station.hi - v.m_dHp), 0.0, 1e-12) << "DZ 100 is level";

    doc.curvature = true;
    // 0.87 is 1 - k with k = 0.13. Over 1000 m the angle drops by 0.87 * 1000 * 0.5 / 6367250 =
    // 0.0000683 radians, or 0.00435 gon. Times the distance, that is the 0.068 m of height
    // expected below.
    const double expected = 100.0 - 0.87 * 1000 * 0.5 / 6367250.0 * 200 / std::numbers::pi;
    EXPECT_NEAR(v.GetDzCorrige(), expected, 1e-12);
    EXPECT_NEAR(100.0 - v.GetDzCorrige(), 0.00435, 0.00001);
    v.ComputeCoord(doc.station, doc, true);
    EXPECT_NEAR(v.m_dZpt - (doc.station.z + doc.station.hi - v.m_dHp), 0.068, 0.001);
}

TEST_F(CViseeComputeTest, BearingDistanceAndCoordinatesFromTheStation) {
    doc.station.v0 = 50;
    CVisee& v = doc.Add("P", 50, 100, 100); // bearing 100: due east
    EXPECT_EQ(v.ComputeCoord(doc.station, doc, true), 1);
    EXPECT_NEAR(v.m_dXpt, 1100, 1e-9);
    EXPECT_NEAR(v.m_dYpt, 2000, 1e-9);
    EXPECT_DOUBLE_EQ(v.m_dG, 100);
    EXPECT_NEAR(v.m_dDh, 100, 1e-12);
    EXPECT_GT(doc.computed, 0);

    CVisee& up = doc.Add("Q", 390, 50, 100, 0); // bearing 440 -> 40, 45 degrees up
    up.ComputeCoord(doc.station, doc, false);
    EXPECT_NEAR(up.m_dG, 40, 1e-12);
    // The target height is 0 here, so nothing is subtracted: 100 + 1.5 + 70.71.
    EXPECT_NEAR(up.m_dZpt, doc.station.z + doc.station.hi + 100 * std::sqrt(0.5), 1e-9);
}

TEST_F(CViseeComputeTest, NoDistanceOrNoZenithLeavesTheCoordinates) {
    // A zero zenith angle or distance counts as not measured. The bearing needs neither, so 450 is
    // still brought back to 50 while X keeps its 7.
    for (auto [dz, dsp] : {std::pair{0.0, 50.0}, std::pair{100.0, 0.0}}) {
        CVisee& v = doc.Add("P", 450, dz, dsp);
        v.m_dXpt = 7;
        v.ComputeCoord(doc.station, doc, true);
        EXPECT_EQ(v.m_dXpt, 7);
        EXPECT_DOUBLE_EQ(v.m_dG, 50);
    }
}

TEST_F(CViseeComputeTest, InvalidTargetHeightZeroGivesNoHeight) {
    // With this option a target height of exactly 0 means that none was entered, and Z stays at 0.
    // One millimetre is already a real height and gives a Z of about 117.
    doc.options.m_bInvalideHP0 = 1;
    CVisee& zero = doc.Add("P", 0, 90, 100, 0);
    zero.ComputeCoord(doc.station, doc, true);
    EXPECT_EQ(zero.m_dZpt, 0);
    CVisee& small = doc.Add("Q", 0, 90, 100, 0.001);
    small.ComputeCoord(doc.station, doc, true);
    EXPECT_GT(small.m_dZpt, 100);
}

TEST_F(CViseeComputeTest, KnownPointsStayAndAreReportedBeyondTolerance) {
    CVisee& v = doc.Add("K", 100, 100, 100);
    v.m_nFlags = CVisee::kKnownXY;
    // The sighting computes X = 1100, so the stored value is 0.05 off. That is enough for a
    // report, but the known coordinate is kept and not replaced by the computed one.
    v.m_dXpt = 1100.05;
    v.m_dYpt = 2000.0;
    EXPECT_EQ(v.ComputeCoord(doc.station, doc, true), 1);
    EXPECT_DOUBLE_EQ(v.m_dXpt, 1100.05);
    ASSERT_EQ(doc.reports.size(), 1u);
    EXPECT_EQ(doc.reports[0],
              "Coordonnées connues hors tolérances:S1 -> K: X 1100.0500 <> 1100.0000: Écart 0.0500\n");

    doc.answer = 2;
    // The reply to the report comes back as ComputeCoord's result, so a caller looping over
    // observations can stop on 2.
    EXPECT_EQ(v.ComputeCoord(doc.station, doc, true), 2) << "Cancel ends a batch";

    v.m_nFlags = 0x8001; // a stake-out record is not a known point
    v.ComputeCoord(doc.station, doc, false);
    EXPECT_NEAR(v.m_dXpt, 1100, 1e-9);
}

TEST_F(CViseeComputeTest, SetCoordComputesTheSightingOrRefusesAPointAtTheStation) {
    CVisee& v = doc.Add("P", 0, 0, 0, 1.5);
    // Half a tenth of a millimetre from the station gives no usable direction. SetCoord returns
    // false before storing anything, so X is still 0.
    EXPECT_FALSE(v.SetCoord(1000.00005, 2000, 100));
    EXPECT_EQ(v.m_dXpt, 0);

    // The target at 100 + 1.5 is as high as the instrument at 100 + 1.5, which gives a zenith
    // angle of 100 and a slope distance equal to the horizontal 100.
    EXPECT_TRUE(v.SetCoord(1000, 2100, 100)); // level with the instrument line
    EXPECT_DOUBLE_EQ(v.m_dDz, 100);
    EXPECT_NEAR(v.m_dAz, 0, 1e-12);
    EXPECT_NEAR(v.m_dDsp, 100, 1e-9);

    EXPECT_TRUE(v.SetCoord(900, 2000, 50)); // west and below
    EXPECT_NEAR(v.m_dAz, 300, 1e-9);
    EXPECT_GT(v.m_dDz, 100);
    EXPECT_LT(v.m_dDz, 200);
    v.ComputeCoord(doc.station, doc, false);
    EXPECT_NEAR(v.m_dXpt, 900, 1e-9);
    EXPECT_NEAR(v.m_dZpt, 50, 1e-9);
}

TEST_F(CViseeComputeTest, TheScaleFactorShrinksThePlaneNotTheHeights) {
    doc.scale = 0.9996;
    // 14.8 m up over 100 m measured on the slope's horizontal, due north.
    const double dz = std::atan2(100.0, 14.8) * 200 / std::numbers::pi;
    const double dsp = std::hypot(100.0, 14.8);
    CVisee& v = doc.Add("P", 0, dz, dsp, 1.5);
    v.ComputeCoord(doc.station, doc, false);
    // Just the horizontal part is scaled, 100 * 0.9996 = 99.96, while the full 14.8 goes into Z.
    // Scaling the slope distance instead would shorten both.
    EXPECT_NEAR(v.m_dYpt, doc.station.y + 100.0 * 0.9996, 1e-9);
    EXPECT_NEAR(v.m_dXpt, doc.station.x, 1e-9);
    EXPECT_NEAR(v.m_dZpt, doc.station.z + doc.station.hi - 1.5 + 14.8, 1e-9);

    // Coordinates typed back give the sighting that computes them again.
    CVisee& w = doc.Add("Q", 0, 0, 0, 1.5);
    const double x = 1071.3, y = 1932.6, z = 88.25;
    // SetCoord has to undo the scale factor when it derives the distance. The point is about 98 m
    // away in plan, so leaving the factor in would put it some 4 cm short after ComputeCoord.
    ASSERT_TRUE(w.SetCoord(x, y, z));
    w.ComputeCoord(doc.station, doc, false);
    EXPECT_NEAR(w.m_dXpt, x, 1e-9);
    EXPECT_NEAR(w.m_dYpt, y, 1e-9);
    EXPECT_NEAR(w.m_dZpt, z, 1e-9);
}

TEST_F(CViseeComputeTest, GnssBackConversionNeedsASystem) {
    CVisee& v = doc.Add("G", 0, 0, 0);
    // A latitude and longitude send SetCoord through the geographic conversion and not through the
    // station. No system is set, so it fails with a message and leaves the coordinates alone.
    v.m_dLatitude = 0.8;
    v.m_dLongitude = 0.04;
    EXPECT_FALSE(v.SetCoord(650000, 6860000, 50));
    ASSERT_EQ(doc.messages.size(), 1u);
    EXPECT_EQ(doc.messages[0], "Vous devez choisir un système de coordonnées dans les préférences");
    EXPECT_EQ(v.m_dXpt, 0);
}

// cs2cs from PROJ, the peer for the national systems.
std::string Cs2cs(const std::string& args, const std::string& input) {
    const std::string command = "echo '" + input + "' | /usr/bin/cs2cs " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[256] = {};
    std::string out = std::fgets(line, sizeof line, pipe) ? line : "";
    pclose(pipe);
    return out;
}

TEST_F(CViseeComputeTest, GnssBackConversionAgreesWithCs2cs) {
    if (access("/usr/bin/cs2cs", X_OK) != 0) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    doc.system = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    CVisee& v = doc.Add("G", 0, 0, 0);
    v.m_dLatitude = 0.8;
    v.m_dLongitude = 0.04;
    ASSERT_TRUE(v.SetCoord(652000.0, 6862000.0, 0.0));
    // EPSG:4326 puts latitude before longitude, which is the order sscanf reads them in.
    const std::string out = Cs2cs("-f %.10f EPSG:2154 EPSG:4326", "652000 6862000");
    double lat = 0, lon = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &lat, &lon), 2) << out;
    const double r = 6378137.0;
    // Turns the angular difference into metres on the ground so that one millimetre can be the
    // limit. For longitude the radius is reduced by the cosine of the latitude.
    EXPECT_NEAR((v.m_dLatitude * 180 / std::numbers::pi - lat) * std::numbers::pi / 180 * r, 0, 0.001);
    EXPECT_NEAR((v.m_dLongitude * 180 / std::numbers::pi - lon) * std::numbers::pi / 180 * r *
                    std::cos(v.m_dLatitude),
                0, 0.001);
    EXPECT_EQ(v.m_dXpt, 652000.0);
}

TEST_F(CViseeComputeTest, AveragingBringsAnglesTogetherAcrossNorth) {
    CVisee a, b;
    a.m_dAz = 399.9;
    b.m_dAz = 0.1;
    a.m_dDz = b.m_dDz = 100;
    a.m_dDsp = 10;
    b.m_dDsp = 20;
    CVisee mean;
    mean.AverageOf({&a, &b});
    // A plain mean of 399.9 and 0.1 would point south, at 200. The second angle is taken as 400.1,
    // and the result is left at 400 and not folded back to 0.
    EXPECT_NEAR(mean.m_dAz, 400.0, 1e-9);
    EXPECT_DOUBLE_EQ(mean.m_dDsp, 15);
    EXPECT_DOUBLE_EQ(mean.m_dDz, 100);
}

TEST_F(CViseeComputeTest, TargetHeightAndConstants) {
    CVisee& v = doc.Add("P", 0, 100, 100, 1.5);
    v.ComputeCoord(doc.station, doc, false);
    const double z = v.m_dZpt;
    v.SetHauteurPrisme(2.0);
    EXPECT_NEAR(v.m_dZpt, z - 0.5, 1e-12);
    EXPECT_EQ(v.m_dHp, 2.0);

    v.m_strStation = "absent";
    v.SetConstantePrisme(0.03);
    // The station is needed to recompute the point, so without one the constant itself is refused
    // too. Once it is found, the distance becomes 100 + 0.03 and Y follows, the sighting being due
    // north.
    EXPECT_EQ(v.m_dCstePrisme, 0.0) << "no station: nothing changes";
    v.m_strStation = "S1";
    v.SetConstantePrisme(0.03);
    EXPECT_NEAR(v.m_dDsp, 100.03, 1e-12);
    EXPECT_NEAR(v.m_dXpt - doc.station.x, 0, 1e-9);
    EXPECT_NEAR(v.m_dYpt - doc.station.y, 100.03, 1e-9);
}

TEST_F(CViseeComputeTest, ClearingKeepsKnownValues) {
    CVisee& v = doc.Add("P", 10, 100, 50);
    v.m_nFlags = CVisee::kKnownZ;
    v.m_dXpt = v.m_dYpt = v.m_dZpt = 5;
    v.ClearComputedCoords();
    EXPECT_EQ(v.m_dXpt, 0);
    EXPECT_EQ(v.m_dZpt, 5);
}

TEST_F(CViseeComputeTest, PoleTiltShiftsTheUnknownCoordinates) {
    CVisee& v = doc.Add("P", 0, 0, 0, 2.0);
    // The pole angles are in radians, unlike the sighting angles. A tilt of 0.1 on a 2 m pole
    // shifts the point by sin(0.1) * 2, about 0.20 m, all of it in X because the tilt points east.
    v.m_dAvCanne = 0.1;
    v.m_dGisCanne = std::numbers::pi / 2; // east
    v.m_nFlags = CVisee::kKnownZ;
    v.ApplyCanneCorrection();
    EXPECT_NEAR(v.m_dXpt, std::sin(0.1) * 2, 1e-12);
    EXPECT_NEAR(v.m_dYpt, 0, 1e-12);
    EXPECT_EQ(v.m_dZpt, 0) << "known height stays";
    double z = 0;
    // Given a pointer, the call puts the height shift in z, about 0.01 m, even though the Z flag
    // is still set. The null pointers leave out the plane shifts.
    v.ApplyCanneCorrection(nullptr, nullptr, &z);
    EXPECT_NEAR(z, (1 - std::cos(0.1)) * 2, 1e-12);
}

} // namespace
