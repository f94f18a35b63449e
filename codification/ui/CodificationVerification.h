// The check of a loaded codification against what the rest of the program
// relies on: the point code "0" and the station code with their kinds, each
// code's own library check, one geometry kind per GIS table, an icon for
// every code. Findings are lines of the document's report.
#pragma once

#include <functional>
#include <string>

class CCode;
class XDocCodification;

// True when nothing was found. The label codes lose the block name of their
// main offset on the way (a label draws no block), which marks the
// document and its codification modified without a report line.
bool VerifyCodification(XDocCodification& doc, const std::string& stationCode,
                        const std::function<bool(CCode&)>& checkDefinition);

// The icon folder of a codification: its path up to the last '.', then
// "icon48"; empty for a path without '.'.
std::string CodificationIconFolder(const std::string& codificationPath);
