/*
 * Holds one station's record and carries it between memory, the archive, a text line, a clipboard
 * row and a mirror in a DWG or DGN drawing. The coordinates m_dXst, m_dYst and m_dZst feed the
 * mirrors, the symbol, the extents and the pick point; of the two drawings, only the DGN one is
 * read back into them. Other stations and observations are reached by name through the document,
 * and without one those searches give null or zero. Code that writes the fields directly must ask
 * for the drawing update itself.
 */
#include "compute/CStationVavo.h"

#include "compute/CStationDocument.h"
#include "compute/XDbStation.h"
#include "compute/XDgStation.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ScanLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/text/Text.h"

#include <cmath>

KST_IMPLEMENT_SERIAL(CStationVavo, "CStationVavo", 1)

using platform::Archive;
using platform::text::Format;

namespace {
// ASCII digits only, whatever the locale, and defined for negative char values too.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// A current document that is not a CStationDocument leaves the station with a null document, which
// the methods below test for.
CStationVavo::CStationVavo() : CStationVavo(dynamic_cast<CStationDocument*>(CViseeDocument::GetCurrent())) {}

CStationVavo::CStationVavo(CStationDocument* document) {
    m_nKind = 14;
    SetDocument(document);
    Init();
}

void CStationVavo::SetDocument(CStationDocument* document) {
    m_pDocument = document;
    // The survey document is both; a document of stations alone leaves the entity without one.
    m_pDoc = dynamic_cast<XEntityDocument*>(document);
}

// Defined here, where CVisee is a complete type: the unique_ptr m_pVisee cannot delete it from the
// header's forward declaration.
CStationVavo::~CStationVavo() = default;

// Copies fields without a Refresh, so an existing mirror keeps its place until the caller pushes
// the station. Colour and mirror ids stay the target's own.
CStationVavo& CStationVavo::operator=(const CStationVavo& o) {
    if (this == &o) return *this;
    m_strNumSt = o.m_strNumSt;
    m_strReprise = o.m_strReprise;
    m_strCode = o.m_strCode;
    m_nAux1 = o.m_nAux1;
    m_nAux2 = o.m_nAux2;
    m_nFlags = o.m_nFlags;
    m_dV0 = o.m_dV0;
    m_dHt = o.m_dHt;
    m_dLongitudeSt = o.m_dLongitudeSt;
    m_nLongitudeTag = o.m_nLongitudeTag;
    m_dLatitudeSt = o.m_dLatitudeSt;
    m_nLatitudeTag = o.m_nLatitudeTag;
    m_dHauteurSt = o.m_dHauteurSt;
    m_dXst = o.m_dXst;
    m_dYst = o.m_dYst;
    m_dZst = o.m_dZst;
    m_dX0st = o.m_dX0st;
    m_dY0st = o.m_dY0st;
    m_dZ0st = o.m_dZ0st;
    m_dTilt = o.m_dTilt;
    m_dTiltDirection = o.m_dTiltDirection;
    for (int i = 0; i < 3; ++i)
        m_dExtra[i] = o.m_dExtra[i];
    m_dXPrec = o.m_dXPrec;
    m_dYPrec = o.m_dYPrec;
    m_dZPrec = o.m_dZPrec;
    m_strAppareil = o.m_strAppareil;
    m_strNoSerie = o.m_strNoSerie;
    m_strMarque = o.m_strMarque;
    return *this;
}

// Load relies on this reset: fields that an older file does not hold keep the values given here.
// The document pointer is left alone.
void CStationVavo::Init() {
    m_strNumSt.clear();
    m_strReprise.clear();
    m_strCode.clear();
    m_nAux1 = m_nAux2 = 1;
    m_nColor = kDefaultColor;
    m_nFlags = 0;
    m_dV0 = m_dHt = 0.0;
    m_dLongitudeSt = m_dLatitudeSt = m_dHauteurSt = 0.0;
    m_nLongitudeTag = m_nLatitudeTag = 0;
    m_dXst = m_dYst = m_dZst = 0.0;
    m_dX0st = m_dY0st = m_dZ0st = 0.0;
    m_dTilt = m_dTiltDirection = 0.0;
    for (double& e : m_dExtra)
        e = 0.0;
    m_pVisee.reset();
    m_dXPrec = m_dYPrec = m_dZPrec = 0.0;
    // Files before version 35 hold no date, so a station loaded from one keeps the time of
    // reading.
    m_date = platform::DateTime::Now();
}

void CStationVavo::Refresh() {
    if (m_pDocument) m_pDocument->UpdateDrawing(*this);
}

void CStationVavo::Set(int bit, bool on) {
    // m_nFlags has 16 bits; a bit number outside them is ignored, without a refresh.
    if (bit < 0 || bit >= 16) return;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    m_nFlags =
        on ? static_cast<std::uint16_t>(m_nFlags | mask) : static_cast<std::uint16_t>(m_nFlags & ~mask);
    // Runs even when the bit already had that value, so every accepted call costs a push to the
    // drawing.
    Refresh();
}

// ---- names ----

std::string& CStationVavo::GetBaseName(std::string& out, std::optional<std::string_view> name) const {
    // Copied first, so that out may be the very string that name views.
    const std::string s(name ? *name : std::string_view(m_strNumSt));
    std::size_t end = s.size();
    while (end > 0 && IsDigit(s[end - 1]))
        --end;
    if (s.empty() || end == 0) {
        out = s; // empty, or digits only
        return out;
    }
    // c is the last character that is not a digit. For "S12R3" it is the R, and the cut leaves
    // "S12"; for "S12" it is the S, and the name stays whole. A name that merely ends in R is cut
    // too: "BAR" gives "BA".
    const char c = s[end - 1];
    out = (c == 'R' || c == 'r') ? s.substr(0, end - 1) : s;
    return out;
}

CStationVavo* CStationVavo::GetRepriseStation() const {
    // A name needs at least a base character and an R to resume another. The test comes before
    // REPRISE, so a one-character name resumes nothing even when REPRISE is filled in.
    if (m_strNumSt.size() < 2 || !m_pDocument) return nullptr;
    // A REPRISE that names no station is not final: the search goes on with the name itself.
    if (!m_strReprise.empty())
        if (CStationVavo* s = m_pDocument->FindStationByName(m_strReprise)) return s;
    const std::size_t upper = m_strNumSt.rfind('R'), lower = m_strNumSt.rfind('r');
    std::size_t p = std::string::npos;
    if (upper != std::string::npos) p = upper;
    // The later R of either case counts, so S1r2R3 resumes S1r2, the previous link, and not S1.
    if (lower != std::string::npos && (p == std::string::npos || lower > p)) p = lower;
    if (p == std::string::npos || p < 1) return nullptr;
    // Only digits, or nothing, may follow the R. "TR1A" is therefore an ordinary name, while
    // "S12R" resumes S12.
    for (std::size_t i = p + 1; i < m_strNumSt.size(); ++i)
        if (!IsDigit(m_strNumSt[i])) return nullptr;
    return m_pDocument->FindStationByName(std::string_view(m_strNumSt).substr(0, p));
}

// base must not view this station's own m_strNumSt, which is replaced before base is read for the
// last time.
void CStationVavo::MakeReferenceName(std::string_view base) {
    // Among n stations at most n candidates are taken, so the search ends.
    for (int n = 1;; ++n) {
        std::string candidate = std::string(base) + "R" + std::to_string(n);
        // With S12R1 in the document, base "S12" gives S12R2. Without a document the first
        // candidate is taken.
        if (!m_pDocument || !m_pDocument->FindStationByName(candidate)) {
            m_strNumSt = std::move(candidate);
            break;
        }
    }
    m_strReprise = std::string(base);
}

int CStationVavo::CountVisees() const {
    if (!m_pDocument) return 0;
    int count = 0;
    for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i) {
        const CVisee* v = m_pDocument->GetViseeAt(i);
        // The link is the name alone, compared exactly, so two stations of the same name both
        // count the same observations.
        if (v && v->m_strStation == m_strNumSt) ++count;
    }
    return count;
}

// ---- archive ----

void CStationVavo::Serialize(Archive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

// The order of the writes is the file format and must match Load. Nothing is gated by version
// here, so the record is the one Load expects from version 56 on. Tilt, m_dExtra, the two tags and
// the colour are not written.
void CStationVavo::Store(Archive& ar) const {
    ar.WriteString(m_strNumSt);
    ar.WriteString(m_strReprise);
    ar.WriteU16(m_nFlags);
    for (double d : {m_dV0, m_dHt, m_dX0st, m_dY0st, m_dZ0st, m_dXst, m_dYst, m_dZst, m_dLongitudeSt,
                     m_dLatitudeSt, m_dHauteurSt})
        ar.WriteF64(d);
    ar.WriteString(m_strCode);
    ar.WriteI32(m_nAux1);
    ar.WriteI32(m_nAux2);
    for (double d : {m_dXPrec, m_dYPrec, m_dZPrec})
        ar.WriteF64(d);
    ar.WriteDateTime(m_date);
    ar.WriteString(m_strAppareil);
    ar.WriteString(m_strNoSerie);
    ar.WriteString(m_strMarque);
}

void CStationVavo::Load(Archive& ar) {
    const int v = ar.FileVersion();
    // An archive whose document is not a CStationDocument leaves the station with the document it
    // already had.
    if (auto* document = dynamic_cast<CStationDocument*>(ar.GetDocument())) SetDocument(document);
    Init();
    m_strNumSt = v >= 6 ? ar.ReadString() : ar.ReadFixedText(20);
    if (v >= 23) m_strReprise = ar.ReadString();
    m_nFlags = ar.ReadU16();
    m_dV0 = ar.ReadF64();
    // A full turn is 400 gon: a stored 100 becomes 300, and a stored 0 becomes 400 without being
    // reduced.
    if (v < 7) m_dV0 = 400.0 - m_dV0; // the first files counted the orientation the other way
    m_dHt = ar.ReadF64();
    for (double* f : {&m_dX0st, &m_dY0st, &m_dZ0st, &m_dXst, &m_dYst, &m_dZst})
        *f = ar.ReadF64();
    // The tests follow the order of the fields in the stream, not that of the versions: the block
    // of version 30 stands before that of 18, and 36 before 35. Reordering them would misread
    // existing files.
    if (v >= 30) {
        m_dLongitudeSt = ar.ReadF64();
        m_dLatitudeSt = ar.ReadF64();
        m_dHauteurSt = ar.ReadF64();
    }
    if (v >= 18) {
        m_strCode = ar.ReadString();
        m_nAux1 = ar.ReadI32();
        m_nAux2 = ar.ReadI32();
    }
    if (v >= 36)
        for (double* f : {&m_dXPrec, &m_dYPrec, &m_dZPrec})
            *f = ar.ReadF64();
    if (v >= 35) m_date = ar.ReadDateTime();
    if (v >= 38 && v < 50) {
        const std::size_t n = ar.ReadU32(); // an obsolete list; a count past the end raises EndOfFile
        ar.Skip(n * 4);
    }
    // Init does not clear these texts, so an older file leaves them as they were.
    if (v >= 56) {
        m_strAppareil = ar.ReadString();
        m_strNoSerie = ar.ReadString();
        m_strMarque = ar.ReadString();
    }
}

// ---- text forms ----

std::string CStationVavo::WriteText() const {
    // The flags go out as a signed 16-bit number, so 0x8000 is written as -32768; the cast in
    // ReadText brings back the same bits.
    return Format("%s %d %10.5lf %5.3lf %12.3lf %12.3lf %12.3lf %12.3lf %12.3lf %12.3lf\n",
                  m_strNumSt.c_str(), static_cast<int>(static_cast<std::int16_t>(m_nFlags)), m_dV0, m_dHt,
                  m_dX0st, m_dY0st, m_dZ0st, m_dXst, m_dYst, m_dZst);
}

bool CStationVavo::ReadText(std::string_view line) {
    ScanBuffer name(line);
    int flags = 0;
    double d[8];
    const int n = ScanLine(line, "%s %d %lf %lf %lf %lf %lf %lf %lf %lf", name.data(), &flags, &d[0], &d[1],
                           &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
    // Everything was read into locals, so nothing of the station has changed yet. On success, what
    // the line does not carry, such as REPRISE and the code, keeps its value.
    if (n != 10) return false;
    m_strNumSt = name.str();
    m_nFlags = static_cast<std::uint16_t>(flags);
    m_dV0 = d[0];
    m_dHt = d[1];
    m_dX0st = d[2];
    m_dY0st = d[3];
    m_dZ0st = d[4];
    m_dXst = d[5];
    m_dYst = d[6];
    m_dZst = d[7];
    return true;
}

// The row ends with a tab and no line end, which is left to the caller. The free coordinates
// m_dX0st, m_dY0st and m_dZ0st are not in it.
void CStationVavo::AppendClipboardRow(std::string& text) const {
    text += m_strNumSt + "\t";
    text += Format("%.4lf\t%.3lf\t%.3lf\t%.3lf\t%.3lf\t", m_dV0, m_dHt, m_dXst, m_dYst, m_dZst);
}

// ---- drawing mirror ----

bool CStationVavo::WriteDwg(platform::drawing::ObjectId space) {
    using namespace platform::drawing;
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (space.IsNull()) return BaseWriteDwg(space);
    // One mirror per station: a second call makes no other point.
    if (!m_idDwg.IsNull()) return true;
    const ClassInfo* cls = ClassRegistry::Find(XDbStation::kClassName);
    if (!cls) return false; // the run-time classes are not registered: no mirror
    std::unique_ptr<DbObject> made = cls->create();
    auto* mirror = dynamic_cast<XDbStation*>(made.get());
    // made still owns the object here, so one of another class is destroyed on return.
    if (!mirror) return false;
    mirror->SetPosition(Point3d(m_dXst, m_dYst, m_dZst));
    mirror->SetDatabaseDefaults(space.GetDatabase());
    mirror->m_pStation = this;
    // Ownership passes to the block table record, through the unique_ptr built around mirror
    // below.
    made.release();
    {
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idDwg = record->AppendEntity(std::unique_ptr<DbEntity>(mirror));
    }
    return BaseWriteDwg(space);
}

void CStationVavo::UpdateDwgEntity() {
    using namespace platform::drawing;
    // A mirror that is missing or erased is not made again here; that is left to WriteDwg.
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    BaseUpdateDwgEntity(); // layer, line type and colour first
    try {
        {
            auto mirror = m_idDwg.Open<DbPoint>(OpenMode::ForWrite);
            // The reactor is taken off so that the station is not notified of its own move. It
            // goes back on only after the inner block has let go of the mirror.
            mirror->RemoveReactor(DwgReactor());
            mirror->SetPosition(Point3d(m_dXst, m_dYst, m_dZst));
            // The mirror is opened as a plain DbPoint, so a point of another class is still moved;
            // only an XDbStation gets the pointer back.
            if (auto* own = dynamic_cast<XDbStation*>(mirror.get())) own->m_pStation = this;
        }
        ReattachReactor();
    } catch (const std::exception& e) {
        // The failure is reported and goes no further: the station keeps its coordinates and the
        // caller sees no exception.
        ReportMirrorFailure(e);
    }
}

bool CStationVavo::WriteDgn(platform::drawing::DgElementId owner, int flag) {
    using namespace platform::drawing;
    const double at[3] = {m_dXst, m_dYst, m_dZst};
    // The callback ties the element to this station and answers false when the line is not an
    // XDgStation.
    return WriteDgnMirror(owner, flag, XDgStation::kClassName, at, [this](DgLine& line) {
        auto* mirror = dynamic_cast<XDgStation*>(&line);
        if (mirror) mirror->m_pStation = this;
        return mirror != nullptr;
    });
}

void CStationVavo::UpdateDgnElement() {
    if (DgnId().IsNull() || !DgnId().IsValid() || DgnId().IsErased()) return;
    BaseUpdateDgnElement(); // level, line style and colour first
    // The element follows the station, so that the drawing finds and boxes
    // it where the station is drawn.
    const double at[3] = {m_dXst, m_dYst, m_dZst};
    SetDgnLineEnds(at, at);
}

void CStationVavo::ReadDgn(const platform::drawing::DgElementId& id) {
    // The extents follow only when a position was read, since they derive from the coordinates
    // just replaced.
    if (ReadDgnPosition(id, m_dXst, m_dYst, m_dZst)) UpdateExtents();
}

void CStationVavo::DrawSymbol(XDeviceContext& dc, const XEntityView& view) {
    const double p[3] = {m_dXst, m_dYst, m_dZst};
    DrawPlainCross(dc, view, p, true);
}

void CStationVavo::DrawVector(AdaptedDC& device, bool withProperties) {
    const double p[3] = {m_dXst, m_dYst, m_dZst};
    DrawPlainCrossVector(device, p, withProperties);
}

int CStationVavo::HitTest(const double pick[3], double result[3], double tolerance, int, const XEntityView*) {
    // The distance is taken in plan, without the height, and must be strictly below the tolerance:
    // a pick 3 and 4 away lies at 5 and misses with a tolerance of 5. A hit returns -2 and also
    // keeps the point in HitPoint; a miss leaves both outputs untouched.
    if (tolerance > std::hypot(pick[0] - m_dXst, pick[1] - m_dYst)) {
        result[0] = HitPoint()[0] = m_dXst;
        result[1] = HitPoint()[1] = m_dYst;
        result[2] = HitPoint()[2] = m_dZst;
        return -2;
    }
    return 0;
}

void CStationVavo::UpdateExtents() {
    m_extents.xmin = m_dXst;
    m_extents.ymin = m_dYst;
    // The small margin gives the point a box of non-zero width and height.
    m_extents.xmax = m_dXst + 0.0005;
    m_extents.ymax = m_dYst + 0.0005;
}
