// The replies a GEOTRONICS instrument sends unasked: status numbers, radio
// codes and register values, several a line, cut at each LF. The link's own
// reply filter and the drawing view's walk them the same way and act on the
// numbers through one table; what each adds is given as callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CRecepThreadInfo;

// One status number of the instrument: the text shown, its beep, and what it
// says of the target (-1 nothing, 0 lost, 1 locked).
struct XGeotronicsCode {
    int code;
    std::uint32_t text;
    unsigned int sound;
    int target;
    bool box;
};
// The row of a status number; null for a number that shows nothing.
const XGeotronicsCode* FindGeotronicsCode(int code);

struct XGeotronicsWalk {
    // The battery register "13=", the status register "32=".
    std::function<void(int level)> battery;
    std::function<void(const std::string& piece)> register32;
    // A piece holding "." (a radio code).
    std::function<void(const std::string& piece)> radio;
    // Any other piece, as its number; true consumes the whole line at once.
    std::function<bool(int code)> status;
};

// Walks the line piece by piece and leaves in it the piece the walk stopped
// at (a record of labels with the rest of the text), line ends made blanks.
// True passes the line on to the decoders; false consumes it.
bool WalkGeotronicsReply(std::string& line, const XGeotronicsWalk& walk);

// What a status number does on the link: its text and beep, the target
// flags, and on a target lock the re-arm of a failed measurement (send) and
// the continuous measuring taken up again (resume).
void ApplyGeotronicsCode(CRecepThreadInfo& link, int code, const std::function<void(const char*)>& send,
                         const std::function<void()>& resume);
// A radio code: the questions and texts of the radio.
void ApplyGeotronicsRadio(CRecepThreadInfo& link, const std::string& piece,
                          const std::function<void(const char*)>& send);
// The battery register: the link's level and its text.
void ApplyGeotronicsBattery(CRecepThreadInfo& link, int level);
