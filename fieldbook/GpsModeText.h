// The name of a GNSS solution mode (the GPSMODE of an observation).
#pragma once

// 0 "INV", 1 "AUTO", 2 "DGPS", 3 and 5 "FLOAT", 4 "FIXED", 9 "XFILL",
// any other "UNK".
const char* GpsModeText(int mode);
