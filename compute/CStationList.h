// What the station list decides without a window: the colour and marker of
// a station's row, and the names of a series rename.
//
// A series rename gives the first station the name typed and each next one
// the following free name: the trailing number of the name plus one, past
// every name a station or an observation point bears. The names borne are
// gathered once for the whole series and kept up to date as the stations
// are renamed, so a long series does not walk the field book at each step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CStationDocument;
class CStationVavo;
struct XGeneralOptions;

inline constexpr std::uint32_t kStationRowWhite = 0xFFFFFF;

// The background of a station's row (a colour reference): known in plan and
// height, or of known V0, "Connaissance"; known in plan only
// "ConnaissanceXY"; in height only "ConnaissanceZ"; positioned
// "StationCalculee"; else white.
std::uint32_t GetStationRowColour(const CStationVavo& station, const XGeneralOptions& options);
// "#" for a station placed by a precise GNSS position, unless its row is selected.
std::string GetStationRowMarker(const CStationVavo& station, bool selected);

// The name after this one in a series: the prefix and its trailing number
// plus one, in plain decimal ("B007" gives "B8", "A" gives "A1", "41" gives "42").
std::string NextSeriesName(const std::string& name);

// The names the stations and the observation points of a document bear.
class XStationNameSet {
public:
    explicit XStationNameSet(const CStationDocument& document);
    bool IsTaken(const std::string& name) const;
    // A station's rename: its old name leaves the stations (and the points,
    // which the rename carries along), the new one joins them.
    void Renamed(const std::string& from, const std::string& to);

private:
    std::unordered_map<std::string, int> m_stations; // name -> how many stations bear it
    std::unordered_set<std::string> m_points;
};

// What CStationVavo::Rename does for each pair in turn (observations,
// formula fields and resumed set-ups follow), in one walk of the field book.
// The new names are free of one another and of the old names still to come,
// as a series gives them.
void RenameStations(CStationDocument& document,
                    const std::vector<std::pair<CStationVavo*, std::string>>& renames);

enum class XSeriesRenameResult { kRenamed, kNothing, kFirstNameTaken };

// Renames the stations in the order given: the first takes first, each next
// one the next free name of the series. A first name that another station
// bears renames nothing (the caller says so). progress, when given, hears
// (done, total) after each station.
XSeriesRenameResult RenameStationSeries(CStationDocument& document,
                                        const std::vector<CStationVavo*>& stations, const std::string& first,
                                        const std::function<void(std::size_t, std::size_t)>& progress = {});
