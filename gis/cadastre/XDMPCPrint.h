// The table of areas of a cadastral modification document, line by line:
// the document's print fields are set for each line, then the line is
// emitted as one report section, so that the report reads them as they
// stand at that moment.
#pragma once

#include <functional>

class XDMPC;

// Every line of the table goes out as this section.
inline constexpr int kDMPCPrintSection = 50;

// Walks the mothers and their daughters; emit prints one line (false stops
// the walk). The print fields keep the values of the last line.
bool FeedDMPCPrint(XDMPC& dmpc, const std::function<bool(int section)>& emit);
