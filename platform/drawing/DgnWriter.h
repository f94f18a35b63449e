// Writes a DGN-style database as a DGN V7 design file.
//
// The writer makes its own header elements (no seed file): the control block
// with 10,000 units a metre about an origin at the drawing's centre (fewer
// when 32-bit words cannot hold the drawing's coordinates, text sizes or
// spacings at that, which is logged), the
// colour table and an application element of ours that other programs skip,
// holding what V7 has no room for (level names and properties, line styles
// above 7, the active level). Ranges come from the geometry; line strings
// and shapes beyond 101 vertices become complex chains and shapes (more than
// one complex element holds go on in further chains, marked as going on from
// the one before, which our reader joins again); colours
// by level, custom style numbers, long cell names travel in a linkage of
// ours. The file is written beside the target and renamed over it; any
// fault (a coordinate that is not finite, a level above 63) leaves the old
// file as it was.
#pragma once

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::drawing {

class DgnDatabase;

// What a DGN file cannot hold: the element, by its number in the database,
// and the limit it passes.
class DgnWriteError : public DrawingError {
public:
    DgnWriteError(std::uint64_t element, const std::string& reason)
        : DrawingError(ErrorCode::InvalidInput, "l'élément " + std::to_string(element) +
                                                    " ne tient pas dans un fichier DGN V7 : " + reason),
          m_element(element), m_reason(reason) {}
    std::uint64_t Element() const { return m_element; }
    const std::string& Reason() const { return m_reason; }

private:
    std::uint64_t m_element;
    std::string m_reason;
};

class DgnWriter {
public:
    // Throws DrawingError: InvalidInput for what the file cannot hold,
    // FileError when the file cannot be written.
    static void Write(const DgnDatabase& db, const std::filesystem::path& path);
    // unitsPerMetre, when given, receives the units the file uses (10,000
    // unless the drawing was too large for them).
    static std::string WriteToString(const DgnDatabase& db, double* unitsPerMetre = nullptr);
    // Writes to nothing, saying nothing: throws as a write would, a
    // DgnWriteError naming the element when one element cannot be held.
    static void Check(const DgnDatabase& db);
    // The same check where the caller knows that most elements fit and
    // took their ranges as it made them (others: a reader, element by
    // element): the frame is that of others and of the top elements
    // numbered in doubtful (in the model's order), which alone are written
    // to nothing. An element left out must be one that writes no length as
    // units, holds no components and cannot fail once the frame holds the
    // drawing.
    static void Check(const DgnDatabase& db, const std::vector<std::uint64_t>& doubtful,
                      const Extents3d& others);
};

} // namespace platform::drawing
