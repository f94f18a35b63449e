// The volume commands' computations without their dialogs: two sets of
// surfaces against each other, surfaces against a level, and stockpiles
// against the base spanned by their own boundary; and the texts of the
// totals. Each face's MAILLE record goes to the report callback when given.
#pragma once

#include "surfaces/terrain/XMailleRecord.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class XPolyline;

struct XCubatureTotals {
    double cut = 0, fill = 0, terrainCut = 0, terrainFill = 0, planCut = 0, planFill = 0;
};

using XMailleReport = std::function<void(const XMailleRecord&)>;

// Every project surface against every reference surface whose plan box
// meets its own (with some common width or height).
XCubatureTotals ComputeCubatureBetween(const std::vector<XPolyline*>& project,
                                       const std::vector<XPolyline*>& reference,
                                       const XMailleReport& report = {});
// Each surface against the level plane over its own plan box.
XCubatureTotals ComputeCubatureAgainstLevel(const std::vector<XPolyline*>& surfaces, double level,
                                            const XMailleReport& report = {});
// Each surface against the surface meshed inside its boundary ring; a
// boundary point at height 0 stays in the base.
XCubatureTotals ComputeCubatureOfStockpiles(const std::vector<XPolyline*>& surfaces,
                                            const XMailleReport& report = {});

// Whether the surface has faces spanning some width or height in plan: the
// commands measure no other.
bool HasPlanExtent(const XPolyline& surface);
// Adds a's cut and fill against b to the totals.
void AddCubature(XCubatureTotals& totals, const XPolyline& a, const XPolyline& b,
                 const XMailleReport& report = {});
// The level plane over the surface's plan box; null without extent.
std::unique_ptr<XPolyline> MakeLevelPlane(const XPolyline& surface, double level);
// The base of a stockpile: the surface meshed inside its boundary ring
// (copied, consecutive points within 0.0001 merged); null with fewer than
// three ring points or when they make no surface.
std::unique_ptr<XPolyline> MakeStockpileBase(const XPolyline& surface);

// The four texts of the report output (strings 53356, 53353, 53354, 53355).
std::vector<std::string> CubatureReportTexts(const XCubatureTotals& totals);
// The one-line summary of the information box (string 53352).
std::string CubatureSummary(const XCubatureTotals& totals);
