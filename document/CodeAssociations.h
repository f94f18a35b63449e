// The walk of a code's associated codes towards a GIS table, which the
// shapefile export asks of every code of the codification.
#pragma once

#include <string>
#include <vector>

class CCode;
class XDocCodification;

// The code, or a code reached through associated codes, exports to the GIS
// table of that exact name. The list (one of its own when none) ends up
// holding every code visited; a code met twice ends that level of the walk,
// so a cycle of associations ends.
bool CollectAssociatedCodes(const XDocCodification& doc, const CCode& code, const std::string& table,
                            std::vector<const CCode*>* visited = nullptr);
