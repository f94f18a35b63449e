// The exchange of point coordinates with an outside table of points through
// its data set: the field book's selected observations written into it, and
// the observations and stations updated from it. A point name always goes to
// the database as a bound value, never as part of the query text.
#pragma once

#include <vector>

class CDataSet;
class XDocFieldBook;
class CStationVavo;
class CVisee;

// Each observation in order: a point the table lacks is added with its X, Y
// and Z; one it holds is overwritten only after Yes to 54270. The data set
// must be open on its table (DetectPointColumns). The number of records
// written.
int ExportViseesToExternalTable(const std::vector<CVisee*>& visees, CDataSet& set);

// The station list's export: each station in order, as above, the name as
// the number. A name a numeric number column cannot hold is passed over
// with a line in the document's report; the first failed query ends the
// export (its cause shown). false when it ended so; written counts the
// records written.
bool ExportStationsToExternalTable(XDocFieldBook& doc, const std::vector<CStationVavo*>& stations, CDataSet& set,
                                   int& written);

// The observations given (those whose point is no station's) and then every
// station take what the table's record of their name holds: X, Y when
// planimetry is asked, Z when altimetry is and the table has a Z column (Z
// known only when it is not 0). The number of observations and stations
// changed.
int UpdateFromExternalTable(XDocFieldBook& doc, const std::vector<CVisee*>& visees, CDataSet& set, bool planimetry,
                            bool altimetry);
