#include "document/LatLonTransformation.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "settings/InstrumentSections.h"

#include <memory>
#include <string>

namespace {

// Attribute D of a GNSS point: the name of the system it was converted in.
constexpr std::size_t kAttribSystem = 3;

} // namespace

bool SetupLatLonTransformation(CKestDoc& doc) {
    std::string name, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(name, shiftGrid, geoidGrid);
    if (!doc.m_pCoordinateSystem) {
        // No system chosen: the positions are told unconverted rather than
        // projected in whatever system the table lists first.
        if (name.empty()) return false;
        auto system = std::make_unique<CAssociationEllipseProjection>();
        system->Load(name);
        // A table that could not be read gives no system at all.
        if (system->m_strNom != name) return false;
        doc.m_pCoordinateSystem = std::move(system);
    }
    doc.m_pCoordinateSystem->LoadGrilleTransformation(shiftGrid);
    doc.m_pCoordinateSystem->LoadGrilleGeoide(geoidGrid);
    return true;
}

bool IsGpsTransformationChanged(CKestDoc& doc) {
    for (std::size_t i = doc.GetViseeCount(); i-- > 0;) {
        const CVisee* v = doc.GetViseeAt(i);
        if (!v) continue;
        const std::string& system = v->m_strAttrib[kAttribSystem];
        std::string shiftGrid, geoidGrid;
        if (system.empty() || !FindSystemeCoordonnees(system, &shiftGrid, &geoidGrid)) continue;
        std::string current, currentShift, currentGeoid;
        ReadKeyGPSGrilles(current, currentShift, currentGeoid);
        if (current == system) {
            shiftGrid = currentShift;
            geoidGrid = currentGeoid;
        }
        WriteKeyGPSGrilles(system, shiftGrid, geoidGrid);
        return true;
    }
    return false;
}
