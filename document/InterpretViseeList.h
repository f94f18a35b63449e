// The codes of a list of observations interpreted as the generation does
// once its list is known, the open codes kept: the review bar hands over
// the part of its list it has not stepped yet, so that what it already drew
// is not drawn a second time. A free function beside the document, so that
// it costs no change to the document's header.
#pragma once

#include <vector>

class CKestDoc;
class CVisee;

// With progress and Escape, then the stations' pass and the clipping. 0
// when refused (a measured sighting without coordinates), 1 otherwise.
int InterpretViseeList(CKestDoc& doc, const std::vector<CVisee*>& list);
