/*
 * Turns one text message of the companion map into an action on the site or into a position in the
 * caller's observation. DecodeCompanionMessage picks the handler by a word in the text. A
 * selection is passed to the view and a dragged point is moved in the field book, both ending in
 * 0, while a position fills the observation and returns 1 when it is to be recorded. The handlers
 * share the key search helpers, which read numbers without parsing the structure around them.
 */
#include "fielddata/CompanionMessages.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "entities/XEntityView.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/XMath.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Largest gap on each axis, taken separately, for a dragged point to count as the same
// observation.
constexpr double kSameXYZ = 0.0001;
constexpr double kPoleHeight = 0.0001;

// A key's value: the number right after the key (blanks skipped), read
// under the C locale; from, when given, is where the search starts and
// becomes the place after the key.
struct Key {
    bool found = false;
    // Index of the first character after the key, where its value starts.
    std::size_t end = 0;
};

Key FindKey(const std::string& text, const char* key, std::size_t from = 0) {
    Key k;
    if (from > text.size()) return k;
    const auto at = text.find(key, from);
    if (at == std::string::npos) return k;
    k.found = true;
    k.end = at + std::char_traits<char>::length(key);
    return k;
}

// An infinite or NaN value becomes 0, so the key still counts as read.
double NumberAt(const std::string& text, std::size_t at) {
    const double value = platform::text::ToDouble(std::string_view(text).substr(at));
    return std::isfinite(value) ? value : 0.0;
}

// When the key is absent, value and end stay as they were, so a caller's default survives. The
// start is passed by value, so one variable can serve as both from and end to read keys one after
// another.
bool ReadNumber(const std::string& text, const char* key, double& value, std::size_t from = 0,
                std::size_t* end = nullptr) {
    const Key k = FindKey(text, key, from);
    if (!k.found) return false;
    value = NumberAt(text, k.end);
    if (end) *end = k.end;
    return true;
}

bool ReadIdent(const std::string& text, std::uint32_t& ident) {
    const Key k = FindKey(text, "\"ident\":");
    if (!k.found) return false;
    const char* p = text.c_str() + k.end;
    while (*p == ' ' || *p == '\t')
        ++p;
    // A digit is required because strtoull accepts a minus sign and would wrap the number.
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(p, &end, 10);
    // 4294967295 is the largest identifier accepted; 4294967296 is refused rather than cut to 0.
    if (errno != 0 || value > 0xFFFFFFFFull) return false;
    ident = static_cast<std::uint32_t>(value);
    return true;
}

// Expects X and Y to be stored already, in the plane's own axes: PlaneToWorld receives them by
// address together with the distance. Callers therefore set the coordinates first.
void ApplyPlane(CVisee& observation, const CProjectionPlane& plane, double distance) {
    observation.m_dDistPlan = distance;
    plane.PlaneToWorld(&observation.m_dXpt, &observation.m_dYpt, &observation.m_dDistPlan);
    observation.m_strAttrib[9] = platform::text::Format("distance au plan: %.2lf", observation.m_dDistPlan);
}

// A position pointed at on the map has no pole lean, heading, pitch or roll, so values already in
// the observation must not stay with it.
void ClearTilt(CVisee& observation) {
    observation.m_dHp = kPoleHeight;
    observation.m_dAvCanne = observation.m_dGisCanne = observation.m_dCap = 0.0;
    observation.m_dTangage = observation.m_dRoulis = 0.0;
}

int EntitySelected(CKestDoc& doc, const std::string& text, XCompanionView& view) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& docDrawing = *DrawingOf(&doc);
    std::uint32_t ident = 0;
    double p[3] = {0, 0, 0};
    if (!ReadIdent(text, ident) || !ReadNumber(text, "\"xh\":", p[0]) || !ReadNumber(text, "\"yh\":", p[1]) ||
        !ReadNumber(text, "\"zh\":", p[2]))
        return 0;
    const XEntityView* entityView = view.CompanionEntityView();
    const double tolerance = entityView ? entityView->GetPickTolerance() : 0.0;
    auto offer = [&](XEntity* entity) {
        // The message carries 32 bits, so only the low half of the identity is compared:
        // 0x100000005 matches 5. The qualified call reads the base class identity even where a
        // derived class overrides it.
        if (!entity || static_cast<std::uint32_t>(entity->XEntity::GetIdentity() & 0xFFFFFFFFu) != ident)
            return false;
        double hit[3] = {0, 0, 0};
        if (entity->HitTest(p, hit, tolerance, 0, entityView) != 0) view.SelectCompanionEntity(entity);
        // A matching identity ends the search even when the hit test fails and nothing is
        // selected.
        return true;
    };
    // The companion names drawing entities and observations alike.
    for (XEntity* entity : docDrawing.GetEntityList().Items())
        if (offer(entity)) return 0;
    for (CVisee* observation : fieldBook.m_arrVisees.Items())
        if (offer(observation)) return 0;
    return 0;
}

int PointMove(CKestDoc& doc, const std::string& text) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    double from[3], to[3];
    // All six coordinates must be present; otherwise nothing is moved.
    if (!ReadNumber(text, "\"xfrom\":", from[0]) || !ReadNumber(text, "\"yfrom\":", from[1]) ||
        !ReadNumber(text, "\"zfrom\":", from[2]) || !ReadNumber(text, "\"xto\":", to[0]) ||
        !ReadNumber(text, "\"yto\":", to[1]) || !ReadNumber(text, "\"zto\":", to[2]))
        return 0;
    CVisee* moved = nullptr;
    std::uint32_t ident = 0;
    if (ReadIdent(text, ident)) {
        for (CVisee* v : fieldBook.m_arrVisees.Items())
            if (v && v->GetJsonHandle() == ident) {
                moved = v;
                break;
            }
    }
    // Without a usable identifier the point is found by its starting position, the first in the
    // list winning. With a start X of 100, an observation at 100.00005 matches and one at 100.0002
    // does not.
    if (!moved) {
        for (CVisee* v : fieldBook.m_arrVisees.Items())
            if (v && std::fabs(v->m_dXpt - from[0]) <= kSameXYZ &&
                std::fabs(v->m_dYpt - from[1]) <= kSameXYZ && std::fabs(v->m_dZpt - from[2]) <= kSameXYZ) {
                moved = v;
                break;
            }
    }
    if (!moved) return 0;
    moved->SetCoord(to[0], to[1], to[2]);
    moved->m_dXpt = to[0];
    moved->m_dYpt = to[1];
    moved->m_dZpt = to[2];
    // For an observation attached to a plane, the new X and Y are positions in that plane and the
    // new Z is the distance from it.
    if (const CProjectionPlane* plane = fieldBook.GetProjectionPlane(moved->m_nNumScu))
        ApplyPlane(*moved, *plane, to[2]);
    // The extents and codes are refreshed last, once the coordinates are final.
    moved->UpdateExtents();
    moved->UpdateCodes();
    return 0;
}

// Reads either a geographic position (x, y, z in degrees and height) or, when x is 0 or absent, a
// planar one (xp, yp, zp). Returns 1 only when the observation has been filled.
int Position(CKestDoc& doc, const std::string& text, CVisee& observation, CRecepThreadInfo& link,
             XCompanionView* view, bool cursor) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& links = *LinksOf(&doc);
    double epsg = 0;
    ReadNumber(text, "\"epsg\":", epsg);
    // Either spelling of the key is accepted; the capital one wins when both are present. With
    // neither, the code stays 0.
    ReadNumber(text, "\"EPSG\":", epsg);
    double x = 0, y = 0, z = 0, xp = 0, yp = 0, zp = 0;
    std::size_t at = 0;
    ReadNumber(text, "\"x\":", x);
    // The search for z starts after y, so an earlier z in the text is not taken for it; without y,
    // z stays 0.
    if (ReadNumber(text, "\"y\":", y, 0, &at)) ReadNumber(text, "\"z\":", z, at);
    std::size_t after = 0;
    bool up = false;
    double u[3] = {0, 0, 0};
    // Each search starts where the previous key ended, so these keys are read only in this order.
    // The up vector counts only when all six are found.
    if (ReadNumber(text, "\"xp\":", xp, 0, &after) && ReadNumber(text, "\"yp\":", yp, after, &after) &&
        ReadNumber(text, "\"zp\":", zp, after, &after))
        up = ReadNumber(text, "\"xUp\":", u[0], after, &after) &&
             ReadNumber(text, "\"yUp\":", u[1], after, &after) &&
             ReadNumber(text, "\"zUp\":", u[2], after, &after);
    if (up && view) {
        XCoord v{u[0], u[1], u[2]};
        // An up vector within about 26 degrees of the vertical gives no dependable heading and is
        // ignored. Up along Y gives pi/2 - pi/2 = 0, no turn; up along X gives -pi/2.
        if (NormalizeVector3d(v) && std::fabs(v.z) < 0.9)
            view->RotateCompanionView(std::atan2(u[1], u[0]) - std::numbers::pi / 2);
    }
    (void)cursor; // the observation keeps no cursor flag: the position is recorded the same way
    if (x == 0) {
        if (xp == 0) return 0;
        observation.m_dXpt = xp;
        observation.m_dYpt = yp;
        observation.m_dZpt = zp;
        ClearTilt(observation);
        const bool gnss = link.m_bRunning && link.IsGPS();
        // Only a running link to an instrument other than GPS places the point in the current
        // plane.
        if (link.m_bRunning && !gnss && fieldBook.m_pCurPlane) {
            ApplyPlane(observation, *fieldBook.m_pCurPlane, zp);
            // Keeps the plane's index, by which PointMove later finds the plane again; -1 stands
            // when the current plane is not in the list.
            observation.m_nNumScu = -1;
            for (std::size_t i = 0; i < fieldBook.m_arrPlanes.size(); ++i)
                if (fieldBook.m_arrPlanes[i].get() == fieldBook.m_pCurPlane)
                    observation.m_nNumScu = static_cast<std::int32_t>(i);
        }
        return 1;
    }
    // EPSG 4326 is WGS84 in degrees, which the conversion below relies on. A message without a
    // code is refused here too.
    if (static_cast<long>(epsg) != 4326) {
        SlatevMsg("%s", "L'EPSG sélectionné doit être 4326");
        return 0;
    }
    CAssociationEllipseProjection* system = fieldBook.m_pCoordinateSystem.get();
    // y is the latitude and x the longitude, turned from degrees to radians: 45 becomes about
    // 0.785.
    observation.m_dLatitude = y * std::numbers::pi / 180.0;
    observation.m_dLongitude = x * std::numbers::pi / 180.0;
    if (observation.m_dLatitude == 0 && observation.m_dLongitude == 0) return 0;
    observation.m_dHauteur = observation.m_dZpt = z;
    double px = 0, py = 0, pz = 0;
    // Without a coordinate system, or when the projection fails, the operator hears a beep and 0
    // is returned.
    if (!system || !system->GeographiqueWGS84ToPlanaire(observation.m_dLongitude, observation.m_dLatitude, z,
                                                        px, py, pz)) {
        LinkBeep(0);
        return 0;
    }
    observation.m_dXpt = px;
    observation.m_dYpt = py;
    observation.m_dZpt = pz;
    // Mode 0 and zero satellites go with the position, as no receiver measured it.
    observation.m_dGpsMode = 0;
    observation.m_strAttrib[0] = platform::text::Format("Mode %d", 0);
    observation.m_strAttrib[1] = platform::text::Format("Nb Sat %d", 0);
    observation.m_strAttrib[3] = system->m_strNom;
    observation.m_dCsteAntenne = links.m_dCsteAntenne;
    ClearTilt(observation);
    return 1;
}

} // namespace

int DecodeCompanionMessage(CKestDoc& doc, const std::string& message, CVisee& observation,
                           CRecepThreadInfo& link, XCompanionView* view) {
    // Without a view a selection cannot be shown, so the text falls through to the tests below
    // and, if none matches, is reported as unhandled.
    if (view && message.find("entitySelected") != std::string::npos)
        return EntitySelected(doc, message, *view);
    if (message.find("pointMove") != std::string::npos) return PointMove(doc, message);
    if (message.find("mouseCursor") != std::string::npos)
        return Position(doc, message, observation, link, view, true);
    if (message.find("coordonnees") != std::string::npos)
        return Position(doc, message, observation, link, view, false);
    // A text of no kind known here is named, so that it is not lost unseen;
    // a long one by its start.
    constexpr std::size_t kShown = 120;
    SlatevMsgText("Texte du compagnon non traité : %s%s", message.substr(0, kShown).c_str(),
                  message.size() > kShown ? "…" : "");
    return 0;
}
