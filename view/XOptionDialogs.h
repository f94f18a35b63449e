// What the drawing view's option dialogs edit, and the calls that run them.
// The view links no widgets: its window sets these calls (view/ui) and the
// commands ask them; an unset call answers Cancel.
#pragma once

#include "platform/archive/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The polyline clean-up choices of dialog 461, with their defaults.
struct XPolylineEditOptions {
    std::int32_t arcsToSegments = 1;
    double chordDistance = 0.05;
    std::int32_t cutLong = 1;
    std::int32_t maxVertices = 48;
    std::int32_t twoVertexToLines = 1;
};

// The theme and date filter of the coded objects (dialog 6007). The themes
// come back chosen; a date is used only when it is valid.
struct XObjectFilterChoice {
    std::vector<std::string> themes;
    platform::DateTime from{0.0, platform::DateTime::Invalid};
    platform::DateTime to{0.0, platform::DateTime::Invalid};
    std::int16_t limited = 0;
};

// The four layers the lot extraction reads (dialog 430).
struct XLotLayers {
    std::string lots, lotNames, rooms, roomNames;
};

struct XOptionDialogs {
    // 484: the switch and count of the last observations regenerated.
    std::function<bool(std::int16_t& limited, std::int16_t& count)> regeneration;
    // 461
    std::function<bool(XPolylineEditOptions&)> polylineEdits;
    // 459: the layer of the altitude texts and the shift added to them.
    std::function<bool(std::string& layer, double& shift)> altitudeShift;
    // 8573: the code and its new priority.
    std::function<bool(std::string& code, std::int32_t& priority)> priority;
    // 9249: the "OLD > NEW" pairs, in list order.
    std::function<bool(std::vector<std::string>& pairs)> codeReplacement;
    // 398: the search layers found in the drawing, then the exclusion layer
    // last; the overlap percentage.
    std::function<bool(std::vector<std::string>& layers, std::int32_t& percent)> textOverlap;
    // 380: the placement bits; the exclusion layer and threshold go to the
    // settings.
    std::function<bool(std::int32_t& mode)> altitudes;
    // 403: the document's sketch presentation options.
    std::function<bool()> sketchOptions;
    // 8564: the view's label switches of observations, points and stations.
    std::function<bool()> observationFilter;
    // 6007
    std::function<bool(XObjectFilterChoice&)> objectFilter;
    // 451: runs the direction sliders, which turn the view as they move.
    std::function<void()> viewDirection;
    // 448: the export version setting.
    std::function<bool()> exportVersion;
    // 485: a sketch set's name, for a new set or the current one.
    std::function<bool(bool creating, std::string& name)> setName;
    // 430
    std::function<bool(XLotLayers&)> lotLayers;
};
