// The GNSS receiver section, ".\Initialisation\GPS\".
//
// The PIN and the two passwords are stored sealed for the current user
// (platform/secret); a value found in clear, stored by an older program or by
// hand, reads as it stands and is sealed at the next write. Values missing
// from the store take the section's defaults, except the account texts, the
// format, the method and eBubble, which keep what the parameter set holds.
// Safe on an instrument link's worker thread: no state of its own.
#pragma once

class CGPSParam;

void ReadKeyGPS(CGPSParam& param);
void WriteKeyGPS(const CGPSParam& param);
