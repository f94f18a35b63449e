// The snap candidates of the drawing view and the snap marker of each tool:
// a world point with the kind of marker it is shown with (12: a free
// point), and the list a collecting search fills (owned by the caller of
// the search).
#pragma once

#include <cstdint>
#include <vector>

struct XSnapPoint {
    // Kinds of the survey objects the view snaps to.
    static constexpr int kSurveyPoint = 4; // stations and observations
    static constexpr int kNetworkVertex = 9;
    static constexpr int kNoPoint = 12; // a tool's empty marker
    static constexpr int kCodeNode = 14;
    static constexpr double kNowhere = 1e100;

    double x = kNowhere, y = kNowhere, z = kNowhere;
    int kind = kNoPoint;
    bool IsShown() const { return x < kNowhere; }
    void Hide() { *this = XSnapPoint(); }
};

using XSnapPointList = std::vector<XSnapPoint>;

// Appends the point unless the list holds one within 1e-5 of it in X, Y and Z.
void AddSnapPoint(XSnapPointList& list, double x, double y, double z, int kind);

// The candidate nearest in the plane to the point: a later one wins only
// when strictly nearer. False for an empty list.
bool NearestSnapCandidate(const double world[2], const XSnapPointList& list, XSnapPoint& out);
