// A traverse computation record recomputed after a new observation joined
// its traverse: the adjustment, its second pass and the record's own
// computation, the drawing's regeneration when the points moved enough, and
// the reciprocal observations' flags brought in line.
//
// The passes come through XTraversePasses: the drawing view's are those of
// the least-squares batch (LotTraversePasses).
#pragma once

#include <functional>
#include <utility>
#include <vector>

class CCalculVavo;
class CVisee;

struct XTraversePasses {
    // Each answers the status of its pass (1: succeeded).
    std::function<int(CCalculVavo&)> adjust;
    std::function<int(CCalculVavo&, std::vector<CVisee*>& work)> secondPass;
    std::function<int(CCalculVavo&)> compute;
    // The record's displacement value, metres.
    std::function<double(const CCalculVavo&)> displacement;
    // The observations of the record's traverse that have a reciprocal, each with it.
    std::function<std::vector<std::pair<CVisee*, CVisee*>>(CCalculVavo&)> reciprocals;
    // Empties the record's traverse.
    std::function<void(CCalculVavo&)> clear;
};

// The status of the last pass run (0 without an adjustment); regenerate is
// set when the displacement before or after the passes is above the
// drawing's regeneration threshold.
int RecomputeTraverse(CCalculVavo& record, bool& regenerate, const XTraversePasses& passes);

// The batch's passes: the approximate values, the plane adjustment, then
// the heights when the record asks for them and the after-run work of a
// batch run. Unless the last pass completes the run, emptying the traverse
// gives every station and observation back as it was before the first pass
// (also when the compensation is off and only the first pass ran).
XTraversePasses LotTraversePasses();
