// The recall of the instrument onto the localisation antenna on the pole.
#include "fieldwork/AntennaRecall.h"
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {
constexpr unsigned int kMbIconWarning = 0x30;

double AngularThreshold() {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions().m_dFiltreEcartTypeAngulaire : XGeneralOptions{}.m_dFiltreEcartTypeAngulaire;
}
} // namespace

void CFieldWork::OnRappelAntenne() {
    CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
    CVisee antenna;
    if (!system || !RecentAntennaFix(antenna)) {
        if (m_links.m_linkGpsAntenne.m_bRunning)
            LinkMessage(kMbIconWarning, "Pas de mesures de localisation");
        return;
    }
    std::vector<const CVisee*> sightings;
    sightings.reserve(static_cast<std::size_t>(m_fieldBook.m_arrVisees.GetCount()));
    for (std::ptrdiff_t i = 0; i < m_fieldBook.m_arrVisees.GetCount(); ++i)
        sightings.push_back(m_fieldBook.m_arrVisees.GetAt(i));
    const XGeoToPlane toPlane = [system](double lon, double lat, double h, double& x, double& y, double& z) {
        return system->GeographiqueWGS84ToPlanaire(lon, lat, h, x, y, z);
    };
    const XAntennaRecallFit fit = FitAntennaRecall(sightings, toPlane);
    if (!fit.IsUsable()) {
        LinkMessage(kMbIconWarning,
                    platform::text::Format("Calcul impossible, nombre de sommets renseignés %d écart max après "
                                           "calcul %.3lf",
                                           fit.count, fit.maxResidual));
        return;
    }
    double ax = 0, ay = 0, az = 0;
    if (!toPlane(antenna.m_dLongitude, antenna.m_dLatitude, antenna.m_dHauteur, ax, ay, az)) {
        LinkMessage(kMbIconWarning, "Pas de mesures de localisation");
        return;
    }
    double x = 0, y = 0;
    fit.helmert.Convert(ax, ay, &x, &y);
    double z = fit.Height(az);
    if (const CStationVavo* station = m_pCurStation) {
        const double a = RecallAngularDeviation(fit.SigmaD(), std::hypot(x - station->m_dXst, y - station->m_dYst));
        const double threshold = AngularThreshold();
        if (a > threshold) {
            const bool ignore =
                threshold == 0.0 ||
                LinkMessage(kMbYesNo | kMbIconQuestion,
                            platform::text::Format(
                                "EcartType angulaire %.3lf GON, voulez-vous ignorer le rappel en altimétrie?",
                                a)) == kIdYes;
            // The instrument then aims horizontally at the prism.
            if (ignore) z = station->m_dZst + station->m_dHt - m_dHauteurPrisme;
        }
    }
    TournerVers(x, y, z);
    if (onViewCommand) onViewCommand(kCmdRecherchePrisme);
}
