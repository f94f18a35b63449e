// The station toolbox's pages: for the main link's driver, which command
// each of the panel's sixteen large buttons runs. Only what the driver
// defines gets a button; the rest are hidden.
#pragma once

#include <cstdint>

#include <array>
#include <string>

class CRecepThreadInfo;

struct XToolboxSlot {
    int command = 0;
    int picture = 0;
    std::string text;
    bool visible = false;
};

inline constexpr int kToolboxSlotCount = 16;
using XToolboxPage = std::array<XToolboxSlot, kToolboxSlotCount>;

// The panel's commands of its own: close, next page, first page.
inline constexpr int kToolboxClose = 20;
inline constexpr int kToolboxPage2 = 104;
inline constexpr int kToolboxPage1 = 105;

// What the pages depend on beside the link's driver.
struct XToolboxContext {
    bool stakeOut = false;         // the view is in stake-out mode
    bool localisationLink = false; // a GNSS antenna link exists
    bool modemMethodZero = false;  // the GNSS correction method is 0
    bool tiltRecent = false;       // tilt data at most 2000 ms old
    bool tiltWord = false;         // the document's tilt-sensor word is set
    bool averaging = false;        // the averaging option
};

// Whether the document's last tilt-sensor data (its bubble's tick) is at
// most 2000 ms old at now; a tick taken just after now, on the link's
// thread, is fresh.
bool IsTiltDataRecent(std::uint64_t tick, std::uint64_t now);

// Page 1 or 2 for the link's device family.
XToolboxPage BuildToolboxPage(int page, const CRecepThreadInfo& link, const XToolboxContext& context);
