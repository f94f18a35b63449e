#include "entities/XMLeader.h"
#include "entities/XPolylineMaker.h"
#include "surfaces/entities/XPolyline.h"

#include <gtest/gtest.h>

// A label is picked along the segment from its text to its point, not
// anywhere in the box of the two.
TEST(LabelPickTest, TheSegmentFromLabelToPointIsPickedNotTheFarCornerOfTheirBox) {
    XPolylineMaker* previous = XPolylineMaker::Get();
    InstallPolylineMaker();
    XMLeader label(XEntityExtents{10, 20, 10, 20, 0, 0});
    const double point[3] = {10, 20, 0}, at[3] = {14, 24, 0};
    label.BuildFromCode(nullptr, nullptr, at, point);
    double result[3];
    const double onSegment[3] = {12, 22, 0}, farCorner[3] = {14, 20, 0}, outside[3] = {30, 30, 0};
    EXPECT_NE(label.HitTest(onSegment, result, 0.2, 0, nullptr), 0);
    EXPECT_EQ(label.HitTest(farCorner, result, 0.2, 0, nullptr), 0);
    EXPECT_EQ(label.HitTest(outside, result, 0.2, 0, nullptr), 0);
    const double acrossSegment[4] = {11.5, 21.5, 12.5, 22.5}, cornerOnly[4] = {13.5, 20, 14, 20.5};
    EXPECT_TRUE(label.IntersectsRect(acrossSegment));
    EXPECT_FALSE(label.IntersectsRect(cornerOnly));
    XPolylineMaker::Set(previous);
}
