/*
 * Passes point lists to a parser registered at run time, and reports an error while none is
 * registered.
 */
#include "compute/CalculPoints.h"

#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"

namespace {
PointListReader g_pointListReader = nullptr;
} // namespace

PointList::PointList() = default;
PointList::~PointList() = default;

void SetPointListReader(PointListReader reader) {
    g_pointListReader = reader;
}

bool ParsePointList(const CStationDocument& document, std::string_view text, PointList& list) {
    // Emptied before the reader is checked, so old points do not remain when none is registered.
    list.points.clear();
    list.temporaries.clear();
    if (!g_pointListReader) {
        document.ShowViseeMessage("Lecture des listes de points indisponible", kMbIconError);
        return false;
    }
    return g_pointListReader(document, text, list);
}
