// What dialog 747 proposes and reads when a vertex of a polyline is placed
// by distance and angle: the angle preset nearest to the turn the click
// makes, and the typed angle in radians. The dialog (tools/ui) shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace poly_valeur {

// The preset of the deflection (radians in [0, 2 pi]) in the user's unit:
// an eighth of a turn, each interval closed at its upper end (pi/8 gives 0,
// 3 pi/8 gives 45), as degrees or grads by the angle flags, negated for
// clockwise angles (flag 1 clear).
double NearestAnglePreset(double deflection, std::uint16_t angleFlags);

// The angle text the dialog opens with: the preset of the turn from the
// segment previous-last to the direction last-click ("%.3lf"), or "0" without
// a previous vertex, on a zero-length segment, or for a click on the last
// vertex (within 0.00001 in x and y).
std::string ProposedAngle(const double last[2], const double* previous, const double click[2],
                          std::uint16_t angleFlags);

// The angle typed in the dialog as radians counter-clockwise; none for a
// text that is not a number.
std::optional<double> TypedAngleToRadians(const std::string& text, std::uint16_t angleFlags);

// The eight presets of the combo box, from 0 round to minus an eighth.
const char* const* AnglePresets(std::uint16_t angleFlags);

} // namespace poly_valeur
