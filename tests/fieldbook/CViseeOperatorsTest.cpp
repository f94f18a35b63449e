// The code operators on an observation's target point, from its station and
// from a reference observation, and the previous point taking this one's Z.
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeStation.h"

#include <gtest/gtest.h>

namespace {

// A station known in plan and height at the given position. Its heights and orientation are 0, so
// its position alone can influence a result.
class Station : public CViseeStation {
public:
    Station(double x, double y) : m_x(x), m_y(y) {}
    const std::string& GetStationName() const override { return m_name; }
    double GetStationX() const override { return m_x; }
    double GetStationY() const override { return m_y; }
    double GetStationZ() const override { return 0; }
    double GetInstrumentHeight() const override { return 0; }
    double GetOrientation() const override { return 0; }
    bool IsKnownInPlan() const override { return true; }
    bool IsKnownInHeight() const override { return true; }

private:
    std::string m_name = "S1";
    double m_x, m_y;
};

// The point starts at (10, 0) with station or reference at the origin, so the line to it runs
// along X and its left side is positive Y. The expected coordinates can then be read straight off
// the distances.
TEST(CViseeOperators, MoveThePointFromTheStationAndTheReference) {
    const Station station(0, 0);
    CVisee reference;
    reference.m_dXpt = 0, reference.m_dYpt = 0;
    struct Case {
        double a, lateral, p, x, s, perpendicular, dz;
        bool withStation, withReference;
        double ex, ey, ez;
    };
    // A row has one operator, or two in the case that also raises Z by 0.15. In the row expecting
    // -2 the point is set at distance 2 from the reference on the side away from where it was, not
    // shifted by 2 from 10.
    const Case cases[] = {
        {0.08, 0, 0, 0, 0, 0, 0, true, false, 10.08, 0, 5},
        {0, 0.07, 0, 0, 0, 0, 0, true, false, 10, 0.07, 5},   // left of the line
        {0, -0.07, 0, 0, 0, 0, 0, true, false, 10, -0.07, 5}, // D
        {0, 0, 2, 0, 0, 0, 0, false, true, 12, 0, 5},
        {0, 0, 0, 0, 0, 2, 0, false, true, 10, 2, 5},
        {0, 0, 0, 0, 0, -2, 0, false, true, 10, -2, 5},
        {0, 0, 0, 0, 2, 0, 0, false, true, -2, 0, 5},
        {0, 0, 0, 0.5, 0, 0, 0.15, false, true, 10, 0.5, 5.15},
        // Without their station or reference the operators do nothing.
        {0.08, 0.07, 2, 0, 0, 0, 0, false, false, 10, 0, 5},
    };
    for (const Case& c : cases) {
        CVisee v; // measured: its coordinates follow the operators
        v.m_dXpt = 10, v.m_dYpt = 0, v.m_dZpt = 5;
        const bool moved =
            v.ApplyOperators(c.a, c.lateral, c.p, c.x, c.s, c.perpendicular, c.dz,
                             c.withStation ? &station : nullptr, c.withReference ? &reference : nullptr);
        // The return value must say whether anything changed, so it is derived from the row: it is
        // false just where the expected point is still (10, 0, 5).
        EXPECT_EQ(moved, c.ex != 10 || c.ey != 0 || c.ez != 5);
        EXPECT_NEAR(v.m_dXpt, c.ex, 1e-9);
        EXPECT_NEAR(v.m_dYpt, c.ey, 1e-9);
        EXPECT_NEAR(v.m_dZpt, c.ez, 1e-9);
    }
    // A station on the point gives no direction.
    CVisee onStation;
    // The new observation lies at (0, 0), the station's own place: the line has no length, and the
    // call reports no move.
    EXPECT_FALSE(onStation.ApplyOperators(1, 1, 0, 0, 0, 0, 0, &station, nullptr));
}

TEST(CViseeOperators, ThePreviousPointTakesThisZ) {
    CVisee previous, current;
    previous.m_dZpt = 30.3, previous.m_dHp = 1.5;
    current.m_dZpt = 30.0;
    EXPECT_TRUE(CVisee::ReplaceZ(previous, current));
    EXPECT_DOUBLE_EQ(previous.m_dZpt, 30.0);
    // The pole height takes up the change of Z: 30.3 drops by 0.3 to 30.0, so 1.5 grows to 1.8 and
    // their sum stays 31.8.
    EXPECT_NEAR(previous.m_dHp, 1.8, 1e-12);
    // A Z of 0 counts as no height, so nothing is replaced.
    current.m_dZpt = 0;
    EXPECT_FALSE(CVisee::ReplaceZ(previous, current));
    EXPECT_DOUBLE_EQ(previous.m_dZpt, 30.0);
}

} // namespace
