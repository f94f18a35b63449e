// The thread procedure of a sensor-library link and its installation as
// the links' sensor runner (at start-up).
#pragma once

#include <cstdint>

class CKestDoc;
class CRecepThreadInfo;

// doc: the document whose link this is (its receiver state is written),
// null for none. Returns 0.
std::uint32_t RecepThreadProcTrimbleSDK(CRecepThreadInfo& link, CKestDoc* doc);
void InstallTrimbleLink();
