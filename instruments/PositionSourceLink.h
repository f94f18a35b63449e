// The tablet's own position source as a GNSS link (protocol GPSSENSOR):
// gpsd's NMEA stream, or the source Qt Positioning offers on the machine
// (GeoClue, a serial NMEA receiver), read on the link's thread. Each position
// becomes the link's last observation and is pushed to the drawing view as a
// receiver's position would be (information code 28, parameter 1), so the
// view converts and files it through the same road as any GNSS link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CRecepThreadInfo;
class CVisee;

namespace links {

// Where the positions come from, as the setting names it: empty or "gpsd"
// for gpsd on 127.0.0.1:2947, "gpsd:<host>:<port>" for another gpsd, any
// other text the name of a Qt Positioning source ("geoclue2", "serialnmea").
// An empty setting falls back on Qt's default source when gpsd does not
// answer.
inline constexpr const char* kPositionSourceKey = ".\\Initialisation\\localisation\\SourcePosition";

struct PositionSourceChoice {
    bool gpsd = false;
    std::string host;
    std::uint16_t port = 0;
    std::string plugin; // empty with !gpsd: Qt's default source
};

// The source the setting names, tried now; nullopt with the French reason
// when none can give positions.
std::optional<PositionSourceChoice> FindPositionSource(std::string& why);

// The link thread's loop: reads the source until the link's stop event,
// or until the source fails (said in French).
void RunPositionSourceLoop(CRecepThreadInfo& link);

// The fields of a GGA sentence that Qt's reading leaves out: the fix
// quality, the satellites, the horizontal dilution and the geoid
// separation. False when the text is not a GGA sentence.
struct GgaExtras {
    int quality = 0;
    int satellites = 0;
    double hdop = 0;
    double separation = 0;
    bool hasSeparation = false;
};
bool ReadGgaExtras(const char* data, std::size_t size, GgaExtras& out);

// The dilutions of a GSA sentence (fields 15 to 17), which the site shows
// beside the satellites. False when the text is not a GSA sentence with them.
struct GsaDilutions {
    double pdop = 0;
    double hdop = 0;
    double vdop = 0;
};
bool ReadGsaDilutions(const char* data, std::size_t size, GsaDilutions& out);

} // namespace links
