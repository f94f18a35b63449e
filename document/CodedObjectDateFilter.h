// The theme filter of coded objects behind the per-theme deliverables and
// the date filter of the drawing view: only the coded objects of some
// themes, optionally surveyed within a date range, keep their drawing.
// A free function beside the document rather than a member, so that the
// filter costs no change to the document's header.
#pragma once

#include "platform/archive/DateTime.h"

#include <string>
#include <vector>

class XDocDrawing;
class XCode;

// The latest valid date among the observations of the object's nodes; its
// status is Invalid when none has one.
platform::DateTime LatestObservationDate(const XCode& object);
// Whether a date lies before (-1), after (1) or at (0) another, as the
// framework compares its date-time values: a negative value is mirrored
// around its whole day, and half a second apart still counts as equal.
int CompareDateTimes(const platform::DateTime& a, const platform::DateTime& b);

// Shows the coded objects (code points, symbols, alignments) whose code's
// theme text names one of themes, and hides the others; with dateFilter,
// an object whose latest date lies before a valid from or after a valid to
// is hidden whatever its theme. An object without code is left as it is.
// Hidden objects stay in the document; only their drawing goes. Returns the
// number of objects shown.
int ApplyDateFilter(XDocDrawing& doc, const std::vector<std::string>& themes, bool dateFilter,
                    const platform::DateTime& from, const platform::DateTime& to);
