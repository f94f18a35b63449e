// The street of a clicked point looked up on the address service and
// written into the drawing as a coded observation, and the street-view page
// of a point opened in the browser.
#include "tools/CCodeTool.h"

#include "codification/CCode.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/XMath.h"
#include "gis/streets/XStreetDirectory.h"
#include "gis/ui/CAdoFantoirDialog.h"
#include "platform/system/HttpGet.h"
#include "platform/system/Processes.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "tools/XStreetLookup.h"
#include "view/XCadView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
constexpr unsigned kMessageError = 16, kMessageInformation = 64;
constexpr int kRequestTimeoutMs = 10000;
// Angles leave ToWgs84 in radians, while the service queries and the messages take degrees; pi / 2
// becomes 90.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// The message with each "%s" or "%.7lf" of its text filled in turn.
std::string Fill(std::uint32_t id, std::initializer_list<std::string> values) {
    // The values are used up in order, one for each placeholder, whatever the placeholder's own
    // format says.
    std::string text = ::GetString(id), out;
    auto value = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && value != values.end()) {
            // In "%.7lf" the search passes over ".7l" and stops at the "f", so the whole
            // placeholder is replaced. Its precision is not applied here, which is why callers
            // pass numbers already formatted.
            const std::size_t end = text.find_first_of("sf", i);
            if (end != std::string::npos) {
                out += *value++;
                i = end;
                continue;
            }
        }
        // A "%" also lands here, and stays as it stands, once the values have run out or when no
        // "s" or "f" follows it.
        out += text[i];
    }
    return out;
}

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}
} // namespace

// Writes the street only when the dialog is accepted; on false it is left as the caller gave it.
// LookupStreet reads false as a refusal.
std::function<bool(const CFantoirAdresse&, std::string&)> CCodeTool::s_confirmStreet =
    [](const CFantoirAdresse& address, std::string& street) {
        // The opening shows its own failure, before any window.
        if (!streets::EnsureOpen()) return false;
        CAdoFantoirDialog dialog(address);
        if (dialog.DoModal() != 1) return false;
        street = dialog.m_strResult;
        return true;
    };

std::function<bool(const std::string&)> CCodeTool::s_openUrl = [](const std::string& url) {
    return platform::OpenWithAssociatedProgram(url);
};

// Turns a plane point into WGS84 with the system and grids of the settings, read again at each
// call. Callers must stop on false, as the coordinates are then not usable.
bool CCodeTool::ToWgs84(CKestDoc& doc, const double p[3], double& latitude, double& longitude,
                        double& height) {
    std::string name, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(name, shiftGrid, geoidGrid);
    CAssociationEllipseProjection system;
    // This message does not end the method: the conversion is still tried, and its result alone
    // decides what is returned.
    if (!system.Load(name)) DrawingOf(&doc)->ShowMessage(Fill(53001, {name}), kMessageInformation);
    if (!shiftGrid.empty()) system.LoadGrilleTransformation(shiftGrid);
    if (!geoidGrid.empty()) system.LoadGrilleGeoide(geoidGrid);
    // The conversion gives longitude before latitude, the reverse of this method's own parameters.
    // All are doubles, so a swap would compile unnoticed.
    if (!system.PlanaireToGeographiqueWGS84(p[0], p[1], p[2], longitude, latitude, height)) {
        Beep();
        return false;
    }
    return true;
}

// Each early return leaves the current tool in place; the selection tool comes back only at the
// end, whether or not an observation was written.
void CCodeTool::LookupStreet(CKestDoc& doc, const double p[3]) {
    const std::string host = street::AddressHost();
    if (host.empty()) {
        DrawingOf(&doc)->ShowMessage(::GetString(47002), kMessageInformation);
        return;
    }
    double latitude = 0, longitude = 0, height = 0;
    if (!ToWgs84(doc, p, latitude, longitude, height)) return;
    // Here longitude goes first, unlike the street-view query, which takes latitude first.
    const std::string url =
        platform::ServiceUrl(host, street::ReverseQuery(longitude * kDegrees, latitude * kDegrees));
    std::string error;
    // The reply is needed at once, so the tool waits here; the timeout passed is 10000 ms, or 10
    // seconds.
    const auto body = street::HttpGet(url, kRequestTimeoutMs, &error);
    if (!body) {
        // The user sees nothing, as with no connection at all.
        std::fprintf(stderr, "kestrane: street lookup %s failed: %s\n", url.c_str(), error.c_str());
        return;
    }
    const street::Reply reply = street::ParseReply(*body);
    // Street and city are dereferenced below without a test, so a complete reply has to hold both.
    // The post code may be missing and then becomes an empty text.
    if (!reply.Complete()) {
        if (!body->empty())
            DrawingOf(&doc)->ShowMessage(Fill(58948, {platform::text::Format("%.7lf", latitude * kDegrees),
                                                      platform::text::Format("%.7lf", longitude * kDegrees)}),
                                         kMessageError);
        return;
    }
    std::string confirmed = *reply.street;
    XAppServices* app = GetAppServices();
    // Without a usable directory no question is asked, and the street of the service is written as
    // it came.
    if (app && streets::IsUsable(app->GetOptions().m_nFantoir)) {
        CFantoirAdresse address;
        address.m_strRue = *reply.street;
        address.m_strCodePostal = reply.postCode.value_or("");
        address.m_strCommune = *reply.city;
        address.m_bFound = 1;
        std::string chosen;
        // A refusal gives an empty street rather than the service's answer, so a street the user
        // turned down is not used.
        confirmed = s_confirmStreet && s_confirmStreet(address, chosen) ? chosen : std::string();
    }
    const std::string name = street::CodeText(confirmed);
    const std::string code = app ? app->GetOptions().m_szCodeNomRue : std::string("99");
    if (!name.empty()) {
        // The code must exist in the document's codification; otherwise the user gets a message
        // naming it and no observation is made.
        if (CodificationOf(&doc)->FindCode(code)) {
            auto visee = std::make_unique<CVisee>();
            std::string point;
            FieldBookOf(&doc)->GetNextFreePointName(point, true);
            visee->m_strPoint = point;
            // The observation keeps the angles in radians, as ToWgs84 gave them.
            visee->m_dLatitude = latitude, visee->m_nLatitudeTag = 0;
            visee->m_dLongitude = longitude, visee->m_nLongitudeTag = 0;
            visee->m_dHauteur = height;
            visee->m_dXpt = p[0], visee->m_dYpt = p[1], visee->m_dZpt = p[2];
            // With code "99" and the name "RUE HAUTE" this gives "99.5!RUE HAUTE!".
            visee->m_strCode = code + ".5!" + name + "!";
            CVisee* kept = nullptr;
            FieldBookOf(&doc)->AddVisee(visee, -1, 0, &kept);
            // The codes are applied to the observation handed back through kept, not to the local
            // pointer; if kept stays null, this step is skipped.
            if (kept) CodedEditsOf(&doc)->ApplyObservationCodes(kept, nullptr, false);
            if (XCadView* view = GetCurrentView(); view && view->GetWindow()) view->GetWindow()->PostPaint();
        } else {
            DrawingOf(&doc)->ShowMessage(Fill(58956, {code}), kMessageInformation);
        }
    }
    SelectTool(kSelection, 0, false, true);
}

void CCodeTool::OpenStreetView(CKestDoc& doc, const double p[3]) {
    const std::string host = street::StreetViewHost();
    if (host.empty()) {
        DrawingOf(&doc)->ShowMessage(::GetString(47003), kMessageInformation);
        return;
    }
    double latitude = 0, longitude = 0, height = 0;
    if (!ToWgs84(doc, p, latitude, longitude, height)) return;
    XCadView* view = GetCurrentView();
    // The view's twist is taken with its sign reversed; without a view the heading is 0.
    const double heading = view ? XMath::CadrerRadian(-view->Transform().m_dTwist) * kDegrees : 0;
    const std::string url = street::EncodedUrl(platform::ServiceUrl(
        host, street::StreetViewQuery(latitude * kDegrees, longitude * kDegrees, heading)));
    // A failed opening is reported on stderr only, and the selection tool comes back all the same.
    if (s_openUrl && !s_openUrl(url))
        std::fprintf(stderr, "kestrane: the street view %s did not open\n", url.c_str());
    SelectTool(kSelection, 0, false, true);
}
