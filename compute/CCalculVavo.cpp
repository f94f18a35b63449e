/*
 * Gives a computation record its archive and text forms, reads the fields of its
 * separator-delimited formula, and turns the station names found there into working vertices. Free
 * functions beside it handle angles, height differences, measure checks and averaging. The field
 * readers share one cursor: GetFirstParam sets it, GetNextParam advances it, and ClearWork resets
 * it along with the vertices. LoadSommets drives those readers and looks each name up among the
 * stations first, then in the field book. Separator, messages and report output come from the
 * record's document, with a fallback for a null pointer.
 */
#include "compute/CCalculVavo.h"

#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/StationIndex.h"
#include "compute/ViseeIndex.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <unordered_set>

KST_IMPLEMENT_SERIAL(CCalculVavo, "CCalculVavo", 1)

namespace {
// One table shared by every record; CalculTypeName hands out references into it, so a later load
// or set changes the text behind them.
XCalculTypeNames g_calculTypeNames;
} // namespace

const XCalculTypeNames& CalculTypeNames() {
    return g_calculTypeNames;
}

void LoadCalculTypeNames() {
    // Type code i takes string 57469 + i, so code 3 reads 57472. The array has 18 entries and the
    // loop stops at 17, leaving the last one as it was.
    for (std::uint32_t i = 0; i < 17; ++i)
        XLoadStringMessage(57469 + i, g_calculTypeNames[i]);
}

void SetCalculTypeNames(const XCalculTypeNames& names) {
    g_calculTypeNames = names;
}

const std::string& CalculTypeName(int type) {
    // Static because the function returns a reference, which must outlive the call for an unknown
    // code too.
    static const std::string none;
    return type >= 0 && type < static_cast<int>(g_calculTypeNames.size()) ? g_calculTypeNames[type] : none;
}

namespace {

// An integer at pos (an optional sign, then digits), as the record reads a
// 16-bit field; false when there is none.
bool ReadShort(std::string_view line, size_t& pos, int& value) {
    // Kept so that a lone sign, with no digit after it, puts pos back where it was.
    size_t start = pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) negative = line[pos++] == '-';
    size_t digits = pos;
    long v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        v = v * 10 + (line[pos++] - '0');
        if (v > 100000) v = 100000; // far beyond 16 bits: the cast below wraps it as the record does
    }
    if (pos == digits) {
        pos = start;
        return false;
    }
    // Values above 32767 wrap: "65535" gives -1. ReadText relies on this, as WriteText prints the
    // flags signed and the cast back to unsigned restores the same bits.
    value = static_cast<std::int16_t>(negative ? -v : v);
    return true;
}

// At least one blank is required, and a whole run of them is consumed; tabs do not count.
bool SkipBlanks(std::string_view line, size_t& pos) {
    if (pos >= line.size() || line[pos] != ' ') return false;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return true;
}

// Width of the fixed formula field that Serialize reads in archives before version 6. It describes
// stored data, so another value would shift whatever is read after it.
constexpr std::size_t kOldFormulaBytes = 304;

} // namespace

// The cast gives null when the current document is of another kind; the record then works without
// a document until SetDocument or Serialize supplies one.
CCalculVavo::CCalculVavo() : CCalculVavo(dynamic_cast<CStationDocument*>(CViseeDocument::GetCurrent())) {}

CCalculVavo::CCalculVavo(CStationDocument* document)
    : m_pDocument(document), m_pPolygonale(std::make_unique<CPolygonale>()) {}

// Defined here, where CPolygonale is a complete type, because the header only forward-declares it
// and unique_ptr needs the full type to delete it.
CCalculVavo::~CCalculVavo() {
    ClearWork();
}

// Takes a bit index, not one of the mask constants: bit 1 is kAltimetrie (0x2), bit 2 is
// kCompensationAngulaire (0x4). An index outside 0 to 15 is ignored.
void CCalculVavo::SetFlag(int bit, bool on) {
    if (bit < 0 || bit >= 16) return;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    m_wFlags =
        on ? static_cast<std::uint16_t>(m_wFlags | mask) : static_cast<std::uint16_t>(m_wFlags & ~mask);
}

// ---- stored forms ----

void CCalculVavo::Serialize(platform::Archive& ar) {
    // The order of the writes is the file format: the loading branch must read the same fields in
    // the same order. The label is not stored.
    if (ar.IsStoring()) {
        ar.WriteI16(m_nType);
        ar.WriteU16(m_wFlags);
        ar.WriteF64(m_dPonderation);
        ar.WriteString(m_strFormule);
        return;
    }
    // An archive without a station document leaves the pointer the record already had.
    if (auto* document = dynamic_cast<CStationDocument*>(ar.GetDocument())) m_pDocument = document;
    const int v = ar.FileVersion();
    m_nType = ar.ReadI16();
    if (v >= 12) {
        m_wFlags = ar.ReadU16();
        m_dPonderation = ar.ReadF64();
    } else {
        // The altimetry option was once the sign of the type.
        m_wFlags = m_nType < 0 ? kAltimetrie : 0;
        if (m_nType < 0) m_nType = static_cast<std::int16_t>(-m_nType);
        m_dPonderation = 1.0;
    }
    m_strFormule = v >= 6 ? ar.ReadString() : ar.ReadFixedText(kOldFormulaBytes);
}

// The weighting is not part of the line, so ReadText leaves m_dPonderation untouched.
std::string CCalculVavo::WriteText() const {
    return platform::text::Format("%d %d %s\n", m_nType, static_cast<std::int16_t>(m_wFlags),
                                  m_strFormule.c_str());
}

bool CCalculVavo::ReadText(std::string_view line) {
    size_t pos = 0;
    int type = 0, flags = 0;
    // Parsing goes into locals and the members are assigned only after the whole prefix has
    // matched, which is what keeps the record unchanged on failure. The blank after the flags is
    // required even for an empty formula; WriteText always emits it.
    if (!ReadShort(line, pos, type) || !SkipBlanks(line, pos) || !ReadShort(line, pos, flags) ||
        !SkipBlanks(line, pos))
        return false;
    std::string_view rest = line.substr(pos);
    if (std::size_t lf = rest.find('\n'); lf != std::string_view::npos) rest = rest.substr(0, lf);
    // Tested after the line feed is cut, so a line ending in CR LF loses both characters.
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    m_nType = static_cast<std::int16_t>(std::abs(type));
    m_wFlags = static_cast<std::uint16_t>(flags);
    m_strFormule = std::string(rest);
    return true;
}

// ---- field readers ----

namespace {

char Separator(const CStationDocument* document) {
    // The conditional yields a temporary string in either case, and binding it to the reference
    // keeps it alive to the end of the function.
    const std::string& s = document ? document->GetViseeOptions().m_szSeparateurFormule : std::string("!");
    return s.empty() ? '!' : s[0];
}

} // namespace

char CCalculVavo::GetSeparator() const {
    return Separator(m_pDocument);
}

int CCalculVavo::Message(const std::string& text, unsigned style) const {
    // The two calls take text and style in opposite order.
    return m_pDocument ? m_pDocument->ShowViseeMessage(text, style) : XShowMessage(style, text);
}

// Printf-style output to the document's report, or to stderr without a document, in which case the
// level is unused and the result is 1. Both paths fall through to va_end, so an early return must
// not be added between.
int CCalculVavo::Report(int level, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    int result = 1;
    if (m_pDocument)
        result = m_pDocument->VPrintReport(level, format, args);
    else
        std::vfprintf(stderr, format, args);
    va_end(args);
    return result;
}

void CCalculVavo::ReportPlanimetricHeader() const {
    Report(-1, "\nCompensation planimétrique parallèle proportionnelle aux distances ou manuelle\n");
    Report(
        -1,
        "+--------------------------------------------------------------------------------------------+\n");
    Report(
        -1,
        "|   ST     | Gisement| comp. X | comp. Y | Delta X    | Delta Y    |      X     |      Y     |\n");
    Report(
        -1,
        "|----------+---------+---------+---------+------------+------------+------------+------------|\n");
}

bool CCalculVavo::GetFirstParam(std::string& field, std::size_t bufferSize) {
    // Cleared first, so that after any refusal below GetNextParam and HasNextParam return false.
    m_nCursor = std::string::npos;
    if (m_strFormule.empty()) return false;
    const char sep = Separator(m_pDocument);
    // The search starts at 1 to skip the opening separator. The size test covers a one-character
    // formula, which can hold no closed field.
    const std::size_t second = m_strFormule.size() > 1 ? m_strFormule.find(sep, 1) : std::string::npos;
    if (m_strFormule[0] != sep || second == std::string::npos) {
        Message("Format de formule invalide", kMbIconError);
        return false;
    }
    // The field has second - 1 characters and one more is counted for the terminating zero: a size
    // of 20 admits 19 characters at most.
    if (second - 1 + 1 > bufferSize) {
        Message("Erreur interne nom de station trop grand", kMbIconError);
        return false;
    }
    field = m_strFormule.substr(1, second - 1);
    // Index 0 is the character before position 1, where the next search starts; that search finds
    // this field's closing separator again, which also opens the following field.
    m_nCursor = 0;
    return true;
}

// Makes the same format test as GetFirstParam, but shows no message, leaves the cursor alone and
// does not check the length.
bool CCalculVavo::HasFirstField() const {
    const char sep = Separator(m_pDocument);
    return m_strFormule.size() > 1 && m_strFormule[0] == sep &&
           m_strFormule.find(sep, 1) != std::string::npos;
}

// Adjacent fields share a separator. With "!A!B!" the first read leaves the cursor at 0; this one
// finds p = 2 and q = 4, returns "B" and sets the cursor to 3. The next call finds p = 4 and no q,
// and returns false.
bool CCalculVavo::GetNextParam(std::string& field, std::size_t bufferSize) {
    if (m_strFormule.empty() || m_nCursor == std::string::npos) return false;
    const char sep = Separator(m_pDocument);
    const std::size_t p = m_strFormule.find(sep, m_nCursor + 1);
    if (p == std::string::npos) return false;
    const std::size_t q = m_strFormule.find(sep, p + 1);
    if (q == std::string::npos) return false;
    // The cursor does not move on this refusal, so calling again meets the same field and shows
    // the message again; loops must stop on false.
    if (q - p - 1 > bufferSize - 1) {
        Message("Erreur interne nom de station trop grand", kMbIconError);
        return false;
    }
    field = m_strFormule.substr(p + 1, q - p - 1);
    m_nCursor = q - 1;
    return true;
}

bool CCalculVavo::HasNextParam() const {
    if (m_strFormule.empty() || m_nCursor == std::string::npos) return false;
    const char sep = Separator(m_pDocument);
    const std::size_t p = m_strFormule.find(sep, m_nCursor + 1);
    return p != std::string::npos && m_strFormule.find(sep, p + 1) != std::string::npos;
}

// ---- working objects ----

int CCalculVavo::LoadSommets(bool tolerateMissing) {
    if (m_strFormule.empty() || !m_pDocument) return 0;
    // Must come before the first field is read, since it also resets the cursor.
    ClearWork();
    const char sep = Separator(m_pDocument);
    const std::size_t second = m_strFormule.size() > 1 ? m_strFormule.find(sep, 1) : std::string::npos;
    if (m_strFormule[0] != sep || second == std::string::npos) {
        Message("Format de formule invalide", kMbIconError);
        return 0;
    }
    std::string name;
    // An empty vertex waits here and is replaced only once it has been moved into the list, so
    // duplicate or missing names allocate nothing.
    auto pending = std::make_unique<CSommetVavo>();
    // A long list names thousands of stations: neither the document's
    // stations nor the list so far are walked for each name.
    std::unordered_set<std::string> heldNames;
    for (const auto& s : m_arrSommets)
        if (s->m_pStation) heldNames.insert(s->m_pStation->m_strNumSt);
    // Not a pure test: the first call for a name records it and returns false, later calls return
    // true. "!A!B!A!" therefore gives two vertices, A and B.
    auto held = [&](const std::string& n) { return !heldNames.insert(n).second; };
    const StationIndex stations(*m_pDocument);
    // A field as long as the list buffer stops the list with its message, keeping what was read.
    for (bool more = GetFirstParam(name, kListBuffer); more; more = GetNextParam(name, kListBuffer)) {
        if (CStationVavo* station = stations.FindByName(name)) {
            if (!held(name)) {
                pending->m_pStation = station;
                m_arrSommets.push_back(std::move(pending));
                pending = std::make_unique<CSommetVavo>();
            }
            continue;
        }
        CVisee* point = m_pDocument->FindVisees({}, name, false);
        // A name with no station is accepted when the field book has a sighted point marked as a
        // next station whose plan position is not known. A station is then made for this run only
        // and handed to the vertex, not added to the document here.
        if (point && (point->m_nFlags & CVisee::kNextStation) && !(point->m_nFlags & CVisee::kKnownXY)) {
            if (!held(name)) {
                auto made = std::make_unique<CStationVavo>(m_pDocument);
                made->m_strNumSt = name;
                made->m_nFlags = CStationVavo::kKnownV0;
                m_pDocument->UpdateDrawing(*made);
                pending->AdoptCreatedStation(std::move(made));
                m_arrSommets.push_back(std::move(pending));
                pending = std::make_unique<CSommetVavo>();
            }
            continue;
        }
        Message(platform::text::Format("Le sommet %s n'existe pas", name.c_str()), kMbIconError);
        // When tolerated, the missing name is reported and left out while the rest of the list is
        // still read. Otherwise the vertices built so far are dropped, so that a refusal never
        // leaves a partial list.
        if (!tolerateMissing) {
            ClearWork();
            return 0;
        }
    }
    return 1;
}

void CCalculVavo::ClearWork() {
    m_pPolygonale->RemoveAll();
    while (!m_arrSommets.empty())
        m_arrSommets.pop_back();
    // With no current field, GetNextParam returns nothing until GetFirstParam succeeds again.
    m_nCursor = std::string::npos;
}

// Needs a document. Fills list with the sightings between the two stations and returns the first,
// or null when there is none; mean is reset in both cases, so no earlier values remain in it.
CVisee* CCalculVavo::GatherSightings(const CStationVavo& from, const CStationVavo& to,
                                     std::vector<CVisee*>& list, CVisee& mean) const {
    CVisee* first = m_pDocument->FindVisees(from.m_strNumSt, to.m_strNumSt, true, &list);
    mean.InitMesures();
    if (first) {
        mean.AverageOf(list);
        // Names the averaged sighting, so that a message built from it, as in RefuseNonFinite, can
        // tell which pair it concerns.
        mean.m_strStation = from.m_strNumSt;
        mean.m_strPoint = to.m_strNumSt;
    }
    return first;
}

void CCalculVavo::PrintViseesMultiples(const CVisee& mean, const std::vector<CVisee*>& list) {
    // A single sighting has no spread to show; the test also protects the list[0] accesses below.
    if (list.size() < 2) return;
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    Report(-1, "Visées de %s vers %s\n", list[0]->m_strStation.c_str(), list[0]->m_strPoint.c_str());
    Report(-1, "+-----------+---------------+---------------+\n");
    Report(-1, "|ecart Az   | écart Radial  |écart Transvers|\n");
    Report(-1, "|-----------+---------------+---------------|\n");
    for (const CVisee* v : list) {
        const double dA = mean.m_dAz - v->m_dAz, dR = mean.m_dDh - v->m_dDh;
        // Turns the angular gap into an arc length at the mean distance, 200 gon being pi radians:
        // 0.01 gon at 100 m gives about 0.016 m. It can then be held to the same coordinate
        // tolerance as the radial gap.
        const double dT = dA * M_PI / 200.0 * mean.m_dDh;
        const bool bad = std::fabs(dR) > tol.coord || std::fabs(dT) > tol.coord;
        Report(-1, "|%11.4lf|%15.3lf|%15.3lf|%s\n", dA, dR, dT, bad ? "****" : "");
    }
    Report(-1, "|-----------+---------------+---------------|\n");
}

// ---- shared routines ----

void NormalizeGrades(double& angle) {
    XMath::Cadrer(angle);
}

// 399.98 becomes -0.02, and -200 becomes 200, since fmod keeps the sign of its operand and only
// values strictly above 200 are moved down.
double FoldHalfTurn(double d) {
    d = std::fmod(d, 400.0);
    if (d < 0) d += 400.0;
    if (d > 200.0) d -= 400.0;
    return d;
}

double ComputeGisement(double x1, double y1, double x2, double y2) {
    return CalculGisement(x1, y1, x2, y2);
}

// The result is a French fragment meant for NonFiniteMessage, and a string literal, so the caller
// frees nothing. Infinities are caught as well as NaN.
const char* NonFiniteMeasure(const CVisee& v) {
    if (!std::isfinite(v.m_dAz)) return "la direction";
    if (!std::isfinite(v.m_dDz)) return "l'angle zénithal";
    if (!std::isfinite(v.m_dDsp)) return "la distance inclinée";
    if (!std::isfinite(v.m_dDh)) return "la distance horizontale";
    if (!std::isfinite(v.m_dHp)) return "la hauteur de prisme";
    return nullptr;
}

std::string NonFiniteMessage(const std::string& where, const char* what) {
    return platform::text::Format("%s: %s n'est pas un nombre, rien n'est enregistré", where.c_str(), what);
}

bool CCalculVavo::RefuseNonFinite(const CVisee& v) const {
    const char* what = NonFiniteMeasure(v);
    if (!what) return false;
    const std::string text = NonFiniteMessage(
        platform::text::Format("Visée de %s vers %s", v.m_strStation.c_str(), v.m_strPoint.c_str()), what);
    Report(-1, "%s\n", text.c_str());
    Message(text, kMbIconError);
    return true;
}

double ComputeDenivelee(double zenith, double distance) {
    // 100 gon is the horizontal. Its tangent in floating point is a huge finite number rather than
    // infinity, so the division would leave a tiny residue instead of zero. Below 100 the result
    // is positive, above it negative: 50 gon gives the distance itself, 150 its opposite.
    if (zenith == 100.0) return 0.0;
    return distance / std::tan(zenith * M_PI / 200.0);
}

int UpdateStationVisees(CStationDocument& document, CStationVavo* station) {
    if (!station) return 0;
    // Sightings are matched by the station's number, so the coordinates of this object apply to
    // every sighting bearing that number.
    ForEachViseeFrom(document, station->m_strNumSt,
                     [&](CVisee& v) { v.ComputeCoord(*station, document, true); });
    return 1;
}

// Plan and height are averaged apart, so a point known in height can still be averaged in X and Y.
void AverageDoubleVisee(CStationDocument& document, CVisee& visee) {
    // Each earlier sighting already holds the mean of those before it, so
    // taking them with equal weight gives the mean of every measurement.
    std::vector<CVisee*> plan, height;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i) {
        CVisee* v = document.GetViseeAt(i);
        // Only sightings before this one count, so the equal weighting depends on handling them in
        // document order. With 10.00 and 10.02 both now holding 10.01, a third of 10.04 gives
        // (10.01 + 10.01 + 10.04) / 3 = 10.02, the mean of all three measurements.
        if (v == &visee) break;
        if (!v || v->m_strPoint != visee.m_strPoint) continue;
        if (!v->IsKnownXY()) plan.push_back(v);
        if (!(v->m_nFlags & CVisee::kKnownZ)) height.push_back(v);
    }
    if (!plan.empty() && !visee.IsKnownXY()) {
        double x = visee.m_dXpt, y = visee.m_dYpt;
        for (const CVisee* v : plan) {
            x += v->m_dXpt;
            y += v->m_dYpt;
        }
        const double count = static_cast<double>(plan.size() + 1);
        x /= count;
        y /= count;
        visee.m_dXpt = x;
        visee.m_dYpt = y;
        // Writing the mean back into the earlier sightings maintains the equal values that the
        // next call for this point relies on.
        for (CVisee* v : plan) {
            v->m_dXpt = x;
            v->m_dYpt = y;
        }
    }
    if (!height.empty() && !(visee.m_nFlags & CVisee::kKnownZ)) {
        double z = visee.m_dZpt;
        for (const CVisee* v : height)
            z += v->m_dZpt;
        z /= static_cast<double>(height.size() + 1);
        visee.m_dZpt = z;
        for (CVisee* v : height)
            v->m_dZpt = z;
    }
}
