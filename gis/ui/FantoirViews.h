// What the street directory's grids share: their own recordset opened on
// the directory's connection and bound to their dictionary category.
#pragma once

#include "gis/streets/XStreetDirectory.h"
#include "grids/ui/KestAdoListeView.h"

namespace streets {

// Opened without a filter when the directory is open; left closed otherwise.
template <class Set> void OpenOwnRecordset(KestAdoListeView& view, Set& set, const char* category) {
    const auto connection = streets::Connection();
    if (!connection || !set.Open(connection, streets::ConnectionText().c_str())) return;
    view.SetRecordset(&set);
    view.Dictionary().SetCategory<XAdoRecordset>(category, &set);
}

} // namespace streets
