// The print of a quote through a report model: the masked flags worked out,
// then one section per line by its kind.
#pragma once

#include <functional>

class CHeader;
class CPiece;
class XReportJob;

// The report section of a line of that kind: Article "2" (":" when masked),
// Texte "3", Glossaire "5", sub-totals "8", Total "9"; 0 for a line without kind.
class CArticle;
int DevisSectionCode(const CArticle& line);

// Binds DOSSIER (when given), PIECE and a scratch LIGNE in the job's
// dictionary and prints every line's section in order.
void PrintDevisLines(CPiece& quote, const CHeader* dossier, XReportJob& job);
