// What filing an observation does while a detector is connected: a new
// position may update the last detection point in place of a new point,
// and a gas detector's selected measure goes with the observation. The
// windows above the document answer the two questions it cannot: whether
// the code tool is placing nodes, and which gas measure is selected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKestDoc;
class CVisee;

// The selected measure of the gas detector's pane and its noise mode.
struct XGasReading {
    int gain = 0, value = 0, quality = 0, saturation = 0, mode = 0;
    // Every measure of the pane, one line each.
    std::string history;
};
using GasReadingSource = std::function<std::optional<XGasReading>()>;
GasReadingSource SetGasReadingSource(GasReadingSource source);

// True while the current drawing tool is the code tool placing nodes
// (options 1 and 26).
using CodeToolPlacingSource = std::function<bool()>;
CodeToolPlacingSource SetCodeToolPlacingSource(CodeToolPlacingSource source);

// The last detection point the incoming observation updates, none for a new
// point (asked unless the view's one-shot flag says so).
CVisee* TakeDetectionCandidate(CKestDoc& doc, const CVisee& incoming);
// The gas detector's selected measure written into the incoming observation.
void ApplyGasReading(CKestDoc& doc, CVisee& incoming);
// The candidate takes the incoming measurement, keeping its detection, name
// and index; the incoming observation is deleted.
void MergeIntoDetection(CKestDoc& doc, CVisee& candidate, std::unique_ptr<CVisee>& incoming);
