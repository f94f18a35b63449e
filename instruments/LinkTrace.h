// The instrument-link trace switch: while on, the links echo their traffic
// into the site's report. One program-wide switch, never saved.
#pragma once

void SetLinkTrace(bool on);
bool IsLinkTrace();
