// What the drawing view makes of a line of the main instrument before the
// received-line dispatcher decodes it: status words, errors, radio codes and
// the replies to the robotic orders are shown here and consumed, or turned
// into a measurement line the dispatcher reads.
#pragma once

#include <cstdint>
#include <string>

class CFieldWork;

// True passes the (possibly rewritten) line on to the dispatcher; false
// consumes it. Runs on the interface thread.
bool FilterInstrumentReply(CFieldWork& view, std::string& line);

// The meaning of a GSI error reply ("@E159", "@W127"). Without text and code
// it goes to the view's command-line prompt, and an error reply asks the
// link to re-initialise the instrument; with them the meaning and the number
// are returned instead and nothing else changes (any thread).
void LeicaErrorText(CFieldWork& view, const std::string& reply, std::string* text = nullptr,
                    std::uint32_t* code = nullptr);

// The GSI line a GeoCOM angle reply becomes: Hz and V in radians, the slope
// distance in metres (0 for angles alone).
std::string GeoComToGsiLine(double hz, double v, double distance);

// The retry counter of the "distance not measured" code, for the tests.
void ResetDistanceRetries();
