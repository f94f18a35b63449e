/*
 * Checks the change of coordinates between the world and a plane given by two or three points.
 * WorldToPlane turns x, y, z in place into two positions within the plane and the distance from
 * it, and PlaneToWorld undoes that, so most tests go there and back. An offset is added to the two
 * positions and never to the distance.
 */
#include "geodesy/CProjectionPlane.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

TEST(ProjectionPlane, VerticalPlaneFoldsAndComesBack) {
    const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0};
    CProjectionPlane plane(p1, p2, nullptr, 0, 0);
    // Without a third point the plane is vertical: the first point raised by 1 stands in for it,
    // so the normal has no z part. Its sign along y is left open.
    EXPECT_EQ(plane.m_P3[2], 1.0);
    EXPECT_NEAR(std::fabs(plane.m_nY), 1.0, 1e-15);
    EXPECT_EQ(plane.m_nZ, 0.0);
    double x = 5, y = 3, z = 2;
    plane.WorldToPlane(&x, &y, &z);
    EXPECT_NEAR(std::fabs(z), 3.0, 1e-12); // distance from the plane
    plane.PlaneToWorld(&x, &y, &z);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    EXPECT_NEAR(z, 2, 1e-12);
}

TEST(ProjectionPlane, OffsetsMoveFoldedPositionsOnly) {
    const double p1[3] = {100, 200, 10}, p2[3] = {130, 240, 12}, p3[3] = {100, 200, 20};
    CProjectionPlane plane(p1, p2, p3, 0, 0);
    double x = 120, y = 230, z = 15;
    plane.WorldToPlane(&x, &y, &z);
    plane.SetOffset(50, -20);
    double x2 = 120, y2 = 230, z2 = 15;
    plane.WorldToPlane(&x2, &y2, &z2);
    EXPECT_NEAR(x2 - x, 50, 1e-9);
    EXPECT_NEAR(y2 - y, -20, 1e-9);
    EXPECT_NEAR(z2, z, 1e-12);
    plane.PlaneToWorld(&x2, &y2, &z2);
    EXPECT_NEAR(x2, 120, 1e-9);
    EXPECT_NEAR(y2, 230, 1e-9);
    EXPECT_NEAR(z2, 15, 1e-9);
}

TEST(ProjectionPlane, DegenerateDefinitionOnlyShifts) {
    const double p1[3] = {7, 8, 9};
    // Twice the same point gives no direction. The definition is dropped, which is why P1 reads 0
    // and not 7, and only the offset remains: 1 + 3 = 4 and 2 + 4 = 6.
    CProjectionPlane plane(p1, p1, nullptr, 3, 4);
    EXPECT_EQ(plane.m_P1[0], 0.0);
    double x = 1, y = 2, z = 3;
    plane.WorldToPlane(&x, &y, &z);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(z, 3);
    plane.PlaneToWorld(&x, &y, &z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST(ProjectionPlane, ArchiveRoundTripConvertsTheSame) {
    const double p1[3] = {100, 200, 10}, p2[3] = {90, 260, 12}, p3[3] = {101, 201, 30};
    CProjectionPlane plane(p1, p2, p3, 12, 34);
    plane.SetName("Façade nord");
    platform::Archive record;
    plane.Serialize(record);
    // Nine doubles, one length byte and the name: 72 + 1 + 11 = 84.
    EXPECT_EQ(record.Bytes().size(), 9 * 8 + 1 + 11u); // "Façade nord" is 11 bytes in Windows-1252
    platform::Archive out;
    out.WriteObject(&plane);
    platform::Archive in(out.Bytes());
    std::unique_ptr<CProjectionPlane> stored = in.ReadObject<CProjectionPlane>();
    ASSERT_TRUE(stored);
    const CProjectionPlane& read = *stored;
    EXPECT_EQ(read.GetName(), "Façade nord");
    // The conversions below must therefore agree without the second point being known.
    EXPECT_EQ(read.m_P2[0], 0.0); // not stored
    for (const auto& q : {std::array<double, 3>{110, 230, 14}, std::array<double, 3>{-5, 7, 100}}) {
        double a[3] = {q[0], q[1], q[2]}, b[3] = {q[0], q[1], q[2]};
        plane.WorldToPlane(&a[0], &a[1], &a[2]);
        read.WorldToPlane(&b[0], &b[1], &b[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(a[i], b[i]);
    }
    CProjectionPlane copy;
    copy = plane;
    double x = 1, y = 2, z = 3, x2 = 1, y2 = 2, z2 = 3;
    copy.WorldToPlane(&x, &y, &z);
    plane.WorldToPlane(&x2, &y2, &z2);
    EXPECT_EQ(x, x2);
    EXPECT_EQ(copy.GetName(), "Façade nord");
}
