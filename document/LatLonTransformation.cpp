#include "document/LatLonTransformation.h"

#include "document/DocumentMessages.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"

#include <memory>
#include <string>

namespace {

// Attribute D of a GNSS point: the name of the system it was converted in.
constexpr std::size_t kAttribSystem = 3;
// "Mise en oeuvre de la transformation latitude longitude: %s"
constexpr std::uint32_t kLoadedOtherSystem = 53001;

} // namespace

bool SetupLatLonTransformation(XDocFieldBook& doc) {
    std::string name, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(name, shiftGrid, geoidGrid);
    if (!doc.m_pCoordinateSystem) {
        // No system chosen: the positions are told unconverted rather than
        // projected in whatever system the table lists first.
        if (name.empty()) return false;
        auto system = std::make_unique<CAssociationEllipseProjection>();
        // A table that could not be read gives no system at all (Load
        // answers false for an unknown name too, the first system loaded).
        system->Load(name);
        if (system->m_strNom != name) return false;
        // A name the table does not hold loads the table's first system:
        // the site works in that one, under its own name, and says so.
        CTableParametresProjection table;
        if (LoadCurrentTable(table) && !table.m_Systemes.empty() && table.FindSysteme(name) < 0) {
            system->m_strNom = table.m_Systemes.front().m_strNom;
            kst::document::TellUser(
                platform::text::Format(GetString(kLoadedOtherSystem).c_str(), system->m_strNom.c_str()),
                kst::document::kIconInformation);
        }
        doc.m_pCoordinateSystem = std::move(system);
    }
    doc.m_pCoordinateSystem->LoadGrilleTransformation(shiftGrid);
    doc.m_pCoordinateSystem->LoadGrilleGeoide(geoidGrid);
    return true;
}

bool IsGpsTransformationChanged(XDocFieldBook& doc) {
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
