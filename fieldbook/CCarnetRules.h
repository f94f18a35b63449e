// What the field book decides of its rows without a window: the colour and
// marker of a row, the computed V0 and plane cells, which observations the
// category filter keeps, the search, the text of a copied selection and the
// private clipboard form of a list of observations.
#pragma once

#include "fieldbook/CViseeDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVisee;
struct XGeneralOptions;

// A row's background as a colour value 0x00BBGGRR: known in X, Y and Z (or
// manually weighted), in X and Y, in Z, exported to the RFU, else white.
std::uint32_t GetCarnetRowColour(const CVisee& visee, const XGeneralOptions& options);
// The one-character marker of a row: "#" for a GNSS point, "!" for one out
// of the coordinate or height tolerance when that check is on; empty for a
// selected row and for other observations.
std::string GetCarnetRowMarker(const CVisee& visee, bool selected, bool showOutOfTolerance,
                               const CViseeDocument::Tolerances& tolerances);
// The orientation (gon, 0 to 400 both included) of the station given by the
// sighting towards its target, or none when the station is unknown or stands
// on the sighting's point.
std::optional<double> ComputeCarnetV0(const CVisee& visee, const CViseeDocument& document);
// The name of the sighting's projection plane, "Aucune" for none.
std::string GetCarnetScuName(const CVisee& visee, const CViseeDocument& document);

// The search modes, one bit each.
enum : int { kCarnetSearchStation = 1, kCarnetSearchPoint = 2, kCarnetSearchCode = 4 };
// The longest search text.
inline constexpr std::size_t kCarnetSearchMax = 30;
// Station or point: a case-sensitive prefix; code: a non-empty text found
// anywhere in it.
bool CarnetMatches(const CVisee& visee, int mode, std::string_view text);
// The first of rows from start on that matches, or none.
std::optional<std::size_t> FindCarnetMatch(const std::vector<const CVisee*>& rows, std::size_t start,
                                           int mode, std::string_view text);

// The category filter: what each hide flag leaves out.
struct XCarnetHideFlags {
    bool sights = false;   // plain sightings
    bool stations = false; // sightings on a station
    bool known = false;    // known points
    bool Any() const { return sights || stations || known; }
};
// The document's observations that the flags keep, in document order.
std::vector<CVisee*> FilterCarnet(const CViseeDocument& document, const XCarnetHideFlags& hide);

// The selection text: each observation's selection line, one line feed
// between lines, stopping once the text passes the limit. Returns how many
// lines were taken; truncated is set when it stopped that way.
inline constexpr std::size_t kCarnetTextLimit = 32500;
int AppendCarnetSelectionText(const std::vector<const CVisee*>& rows, std::string& text, bool& truncated);

// The private clipboard form, as the clipboard carrier (CKestSrvrItem of
// kind Visee) writes it: an archive holding the list of observations. Reads
// the whole list before handing any of it over; a damaged or foreign
// archive raises its archive error and yields nothing.
std::vector<std::unique_ptr<CVisee>> ReadCarnetClipboard(const std::string& bytes);
