#include "surfaces/profiles/XProfil.h"

#include "entities/XEntityArchiveIdentities.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityStyle.h"
#include "entities/XLine.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>

KST_IMPLEMENT_SERIAL(XProfil, "XProfil", 0)
KST_IMPLEMENT_SERIAL(CGeneratriceProfil, "CGeneratriceProfil", 0)
KST_IMPLEMENT_SERIAL(CLigneProfil, "CLigneProfil", 0)
KST_IMPLEMENT_SERIAL(CCellProfil, "CCellProfil", 0)

using platform::Archive;

namespace {

int HeaderVersion(const Archive& ar) {
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    return doc ? doc->GetHeaderVersion() : ar.FileVersion();
}

int EntityFormatVersion(const Archive& ar) {
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    return doc ? doc->GetEntityFormatVersion() : 11;
}

// Tokens are 8 bytes from version 57, 4 bytes (widened) before.
void WriteToken(Archive& ar, std::uint64_t token) {
    ar.WriteU64(token);
}

std::uint64_t ReadToken(Archive& ar, int header) {
    return header >= 57 ? ar.ReadU64() : ar.ReadU32();
}

// A style found by name; a name that matches none gives the document's
// first style, and a document without styles gives none.
XEntityStyle* StyleByName(const XEntityDocument* doc, const std::string& name) {
    if (!doc) return nullptr;
    if (XEntityStyle* style = doc->FindStyle(name)) return style;
    return doc->GetStyleCount() > 0 ? doc->GetStyleAt(0) : nullptr;
}

std::string StyleName(const XEntityStyle* style) {
    return style ? style->GetStyleName() : std::string();
}

// A polyline read inline, without class information.
std::unique_ptr<XPolyline> ReadInlinePolyline(Archive& ar) {
    auto polyline = std::make_unique<XPolyline>();
    polyline->Serialize(ar);
    polyline->m_pParent = nullptr;
    polyline->SetParentIdentity(0);
    return polyline;
}

// What a row or a cell measures along a polyline: the regeneration's table,
// else one made for the call.
const CProfilChainages& TableFor(const XPolyline& polyline, const CProfilChainages* given,
                                 std::unique_ptr<CProfilChainages>& keep) {
    if (given) return *given;
    keep = std::make_unique<CProfilChainages>(polyline);
    return *keep;
}

} // namespace

// ---- Chainages -----------------------------------------------------------------

CProfilChainages::CProfilChainages(const XPolyline& polyline)
    : lengths(polyline.GetCumulativeLengths(false)), closed(polyline.IsClosed()) {
    const auto& list = polyline.GetVertexList();
    order.reserve(list.size());
    index.reserve(list.size());
    for (const auto& v : list) {
        index.emplace(v.get(), order.size());
        order.push_back(v.get());
    }
}

double CProfilChainages::At(const XVertex* v, bool asEnd) const {
    const auto it = index.find(v);
    if (it == index.end()) return 0;
    if (asEnd && closed && it->second == 0 && order.size() > 1) return Total();
    return lengths[it->second];
}

// ---- Cell ------------------------------------------------------------------

CCellProfil::CCellProfil(CLigneProfil* row, XVertex* start, XVertex* end)
    : m_pPremier(start), m_pFin(end), m_pLigne(row) {
    if (row) std::copy(row->m_nTypes, row->m_nTypes + 3, m_nTypes);
}

void CCellProfil::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        WriteToken(ar, XEntityArchiveIdentities::Written(m_pPremier));
        WriteToken(ar, XEntityArchiveIdentities::Written(m_pFin));
        for (double d : m_dReserved)
            ar.WriteF64(d);
        for (std::uint32_t t : m_nTypes)
            ar.WriteU32(t);
        for (const std::string& text : m_strTextes)
            ar.WriteString(text);
        return;
    }
    const int header = HeaderVersion(ar);
    m_pPremier = m_pFin = nullptr;
    m_nTokens[0] = ReadToken(ar, header);
    m_nTokens[1] = ReadToken(ar, header);
    for (double& d : m_dReserved)
        d = ar.ReadF64();
    for (std::uint32_t& t : m_nTypes)
        t = ar.ReadU32();
    for (std::string& text : m_strTextes)
        ar.ReadString(text);
}

bool CCellProfil::IsLinked() const {
    const XPolyline* polyline = m_pLigne ? m_pLigne->GetPolyline() : nullptr;
    return polyline && m_pPremier && m_pFin && m_pPremier->m_pOwner == polyline &&
           m_pFin->m_pOwner == polyline;
}

std::string CCellProfil::GetInfoText(std::uint32_t type, int place, const CProfilChainages* given) const {
    if (type == 6) return m_strTextes[std::clamp(place, 0, 3)];
    if (type < 1 || type > 7 || !m_pPremier || !m_pFin || !m_pPremier->m_pOwner) return {};
    const XVertex& start = *m_pPremier;
    const XVertex& end = *m_pFin;
    if (type == 1) return platform::text::Format("%.2lf", place == 0 ? start.m_z : end.m_z);

    std::unique_ptr<CProfilChainages> keep;
    const CProfilChainages& table = TableFor(*start.m_pOwner, given, keep);
    const double from = table.At(&start), to = table.At(&end, true);
    switch (type) {
    case 2:
        return platform::text::Format("%.2lf", to - from);
    case 3:
        return platform::text::Format("%.2lf", to);
    case 4:
    case 5: {
        const double length = to - from;
        const double slope = length <= 1e-5 ? 0.0 : (end.m_z - start.m_z) / length;
        return type == 4 ? platform::text::Format("%.3lf", slope)
                         : platform::text::Format("%.1lf%%", slope * 100);
    }
    default:
        break;
    }

    // Alignment: the segments from the start up to the end.
    const auto it = table.index.find(&start);
    if (it == table.index.end() || it->second + 1 >= table.order.size()) return {};
    bool arcSeen = false, straightSeen = false, bearingSeen = false;
    double radius = 0, bearing = 0;
    const std::string& mixed = GetString(33310);
    auto sameBearing = [&](const XVertex& v) {
        const double b = std::atan2(v.m_y - start.m_y, v.m_x - start.m_x);
        const bool same = !bearingSeen || std::fabs(b - bearing) <= 1e-5;
        bearing = b;
        bearingSeen = true;
        return same;
    };
    for (std::size_t i = it->second; i < table.order.size() && table.order[i] != &end; ++i) {
        const XVertex& v = *table.order[i];
        if (v.IsArc()) {
            if (straightSeen) return mixed;
            if (!arcSeen)
                radius = v.m_radius;
            else if (std::fabs(v.m_radius - radius) > 1e-5)
                return mixed;
            arcSeen = true;
            continue;
        }
        if (arcSeen) return mixed;
        straightSeen = true;
        if (&v != &start && !sameBearing(v)) return mixed;
    }
    // The end closes the last segment: its direction counts as well.
    if (straightSeen && !sameBearing(end)) return mixed;
    if (arcSeen) return platform::text::Format("Cb. R=%.2lf", radius);
    return GetString(33312);
}

// ---- Generatrix ------------------------------------------------------------

CGeneratriceProfil::CGeneratriceProfil() = default;

CGeneratriceProfil::CGeneratriceProfil(std::unique_ptr<XPolyline> source, std::string name,
                                       std::string lineType, std::uint32_t color)
    : m_pPolyline(std::move(source)), m_strName(std::move(name)), m_strLineType(std::move(lineType)),
      m_nColor(color) {}

CGeneratriceProfil::~CGeneratriceProfil() = default;

void CGeneratriceProfil::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU32(m_nReserved);
        XPolyline empty;
        XPolyline& source = m_pPolyline ? *m_pPolyline : empty;
        source.Serialize(ar);
        (m_pDessin ? *m_pDessin : empty).Serialize(ar);
        ar.WriteString(m_strName);
        ar.WriteString(m_strLineType);
        ar.WriteU32(m_nColor);
        // The source polyline's identity in this file names the generatrix.
        WriteToken(ar, m_pPolyline ? XEntityArchiveIdentities::Written(m_pPolyline.get()) : 0);
        return;
    }
    const int header = HeaderVersion(ar);
    m_nReserved = ar.ReadU32();
    m_pPolyline = ReadInlinePolyline(ar);
    // The drawn polyline is made again; the archive keeps the one read
    // until it closes, since later links may still name its vertices.
    ar.Keep(ReadInlinePolyline(ar));
    m_pDessin = nullptr;
    ar.ReadString(m_strName);
    if (EntityFormatVersion(ar) >= 6) {
        ar.ReadString(m_strLineType);
        m_nColor = ar.ReadU32();
    } else {
        m_strLineType.clear();
        m_nColor = 7;
    }
    m_nToken = ReadToken(ar, header);
}

void CGeneratriceProfil::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    if (m_pPolyline) m_pPolyline->Draw(dc, view, withPen);
    if (m_pDessin) m_pDessin->Draw(dc, view, withPen);
}

void CGeneratriceProfil::DrawVector(AdaptedDC& device, bool withProperties) {
    if (m_pPolyline) m_pPolyline->DrawVector(device, withProperties);
    if (m_pDessin) m_pDessin->DrawVector(device, withProperties);
}

// ---- Row -------------------------------------------------------------------

CLigneProfil::CLigneProfil(XProfil* profile, CGeneratriceProfil* generatrix)
    : m_pGeneratrice(generatrix), m_pProfil(profile) {}

XPolyline* CLigneProfil::GetPolyline() const {
    return m_pGeneratrice ? m_pGeneratrice->GetPolyline() : nullptr;
}

CCellProfil& CLigneProfil::AddCell(XVertex* start, XVertex* end) {
    m_cells.push_back(std::make_unique<CCellProfil>(this, start, end));
    return *m_cells.back();
}

std::vector<CCellProfil*> CLigneProfil::GetLinkedCells() const {
    std::vector<CCellProfil*> cells;
    if (!GetPolyline()) return cells;
    cells.reserve(m_cells.size());
    for (const auto& cell : m_cells)
        if (cell && cell->IsLinked()) cells.push_back(cell.get());
    return cells;
}

void CLigneProfil::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strTitre);
        ar.WriteU32(m_nColor);
        ar.WriteU32(m_nHauteur);
        for (const XEntityStyle* style : m_pStyles)
            ar.WriteString(StyleName(style));
        for (double h : m_dHauteurs)
            ar.WriteF64(h);
        for (std::uint32_t t : m_nTypes)
            ar.WriteU32(t);
        ar.WriteString(m_strNumero);
        ar.WriteObjectArray(m_cells);
        const XPolyline* polyline = GetPolyline();
        WriteToken(ar, polyline ? XEntityArchiveIdentities::Written(polyline) : 0);
        return;
    }
    const int header = HeaderVersion(ar);
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    ar.ReadString(m_strTitre);
    m_nColor = ar.ReadU32();
    m_nHauteur = ar.ReadU32();
    for (XEntityStyle*& style : m_pStyles)
        style = StyleByName(doc, ar.ReadString());
    for (double& h : m_dHauteurs)
        h = ar.ReadF64();
    for (std::uint32_t& t : m_nTypes)
        t = ar.ReadU32();
    if (header >= 26)
        ar.ReadString(m_strNumero);
    else
        m_strNumero.clear();
    ar.ReadObjectArray(m_cells);
    std::erase_if(m_cells, [](const auto& cell) { return !cell; });
    for (auto& cell : m_cells)
        cell->m_pLigne = this;
    m_nToken = ReadToken(ar, header);
    m_pGeneratrice = nullptr;
}

void CLigneProfil::GenerateDessin(XProfil& profile) {
    double origin[3];
    if (!profile.GetLineOrigin(this, origin)) return;
    const double x0 = origin[0], top = origin[1];
    const double height = profile.m_nEchelleX * static_cast<double>(m_nHauteur) / 1000.0;
    const double bottom = top - height;
    const double width = profile.TitleWidth();
    auto place = [&](XEntity* entity) {
        entity->SetColorIndex(static_cast<int>(m_nColor));
        profile.AddComponent(entity);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        place(new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0));
    };
    auto text = [&](double x1, double y1, double x2, double y2, const std::string& value, int style, bool cx,
                    bool cy, double rotation) {
        if (value.empty()) return;
        auto* t = new XText(XEntityExtents{x1, y1, x2, y2, 0, 0});
        t->m_pDoc = profile.m_pDoc;
        t->SetTextStyleAndHeight(value, m_pStyles[style],
                                 profile.PaperSize(m_dHauteurs[style], m_pStyles[style]), cx ? 1 : 0,
                                 cy ? 1 : 0, rotation);
        place(t);
    };

    text(x0 - width, bottom, x0, top, m_strTitre, kTitre, true, true, 0);
    const XPolyline* polyline = GetPolyline();
    line(x0, bottom, x0, top);
    line(x0 - width, bottom, x0 - width, top);
    std::unique_ptr<CProfilChainages> keep;
    const CProfilChainages* table = polyline ? &profile.GetChainages(*polyline, keep) : nullptr;
    line(x0 - width, bottom, x0 + (table ? table->Total() : 0), bottom);
    if (!table) return;

    const std::vector<CCellProfil*> cells = GetLinkedCells();
    const double hV = profile.PaperSize(m_dHauteurs[kVertical], m_pStyles[kVertical]);
    // No altitude written yet: the first cell's start is always written.
    double previousEnd = std::numeric_limits<double>::quiet_NaN();
    std::string name = m_strNumero;
    XEntityDocument* doc = profile.m_pDoc;
    auto NextName = [doc](std::string& n) {
        if (doc)
            doc->NextFreePointName(n);
        else
            XEntityDocument::CountPointNameUp(n);
    };
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const CCellProfil& cell = *cells[k];
        const XVertex& start = *cell.m_pPremier;
        const XVertex& end = *cell.m_pFin;
        const double xs = x0 + table->At(&start), xe = x0 + table->At(&end, true);
        line(xe, bottom, xe, top);

        if (!m_strNumero.empty()) {
            std::string found;
            if (doc && doc->FindObservationName(start.m_x, start.m_y, 1e-5, found))
                name = found;
            else if (k > 0)
                NextName(name);
            text(xs, bottom, xe, top, name, kTitre, false, true, 0);
            text(start.m_x, start.m_y, start.m_x + 10, start.m_y, name, kTitre, false, false, 0);
            if (k + 1 == cells.size()) {
                NextName(name);
                text(xe, bottom, xe + 4, top, name, kTitre, false, true, 0);
                text(end.m_x, end.m_y, end.m_x + 10, end.m_y, name, kTitre, false, false, 0);
            }
        }

        const double up = M_PI / 2;
        if (cell.m_nTypes[0] == 6)
            text(xs + hV / 4, bottom, xs + 5 * hV / 4, top, cell.GetInfoText(m_nTypes[0], 0, table),
                 kVertical, true, true, up);
        else if (cell.m_nTypes[0] == 1 && !(start.m_z == previousEnd))
            text(xs + 5 * hV / 4, bottom, xs + hV / 4, top, cell.GetInfoText(m_nTypes[0], 0, table),
                 kVertical, true, true, up);
        previousEnd = end.m_z;
        text(xe - hV / 4, bottom, xe - 5 * hV / 4, top, cell.GetInfoText(m_nTypes[0], 1, table), kVertical,
             true, true, up);

        if (cell.m_nTypes[1] != 0) {
            const double n = cell.m_nTypes[2] != 0 ? 2 : 1;
            text(xs, top - height / n, xe, top, cell.GetInfoText(cell.m_nTypes[1], 2, table), kHorizontal1,
                 true, true, 0);
            if (cell.m_nTypes[2] != 0)
                text(xs, bottom, xe, top - height / n, cell.GetInfoText(cell.m_nTypes[2], 3, table),
                     kHorizontal2, true, true, 0);
        }
    }
}

// ---- Profile ---------------------------------------------------------------

XProfil::XProfil() {
    InitDefaults();
}

XProfil::XProfil(XPolyline* polyline, const std::string& name, std::int32_t echelleX, std::int32_t echelleZ,
                 double reference, const double insertion[3]) {
    InitDefaults();
    if (!polyline) return;
    if (polyline->m_pParent) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(33314));
        return;
    }
    if (polyline->m_pDoc && polyline->m_pDoc != m_pDoc) {
        m_pDoc = polyline->m_pDoc;
        m_pLayer = m_pDoc->FindLayerByName("0");
    }
    XEntityLayer* layer = polyline->m_pLayer;
    polyline->RemoveFromDatabase();
    const std::string lineType =
        polyline->m_pLineType ? polyline->m_pLineType->GetLineTypeName() : std::string();
    const auto color = static_cast<std::uint32_t>(static_cast<std::int32_t>(polyline->m_nColor));
    polyline->m_pParent = this;
    if (polyline->m_pDoc)
        polyline->m_pDoc->AddEntityToLayer(layer, polyline, false, false);
    else
        polyline->m_pLayer = layer;
    polyline->AddToDatabase();
    m_generatrices.push_back(
        std::make_unique<CGeneratriceProfil>(std::unique_ptr<XPolyline>(polyline), name, lineType, color));
    m_nEchelleX = echelleX;
    m_nEchelleZ = echelleZ;
    m_dPlanComp = reference;
    m_dX = insertion[0];
    m_dY = insertion[1];
    m_dZ = insertion[2];
    GenerateDessin();
}

XProfil::~XProfil() {
    ClearComponents();
    m_lignes.clear();
    m_generatrices.clear();
}

void XProfil::InitDefaults() {
    m_nKind = kKind;
    m_strName = GetString(33187);
    m_nEchelleX = 200;
    m_nEchelleZ = 100;
    m_dLargeur = 60;
    m_dPlanComp = 0;
    m_dX = 1000, m_dY = 5000, m_dZ = 0;
    m_dHauteurCartouche = m_dHauteurEchelle = m_dHauteurPlanComp = 0;
    m_pStyleCartouche = nullptr;
    if (!m_pDoc) m_pDoc = XEntityDocument::GetCurrent();
    m_pLayer = m_pDoc ? m_pDoc->FindLayerByName("0") : nullptr;
}

CGeneratriceProfil& XProfil::AddGeneratrice(std::unique_ptr<XPolyline> source, const std::string& name) {
    XPolyline* raw = source.get();
    const std::string lineType =
        raw && raw->m_pLineType ? raw->m_pLineType->GetLineTypeName() : std::string();
    const auto color = raw ? static_cast<std::uint32_t>(static_cast<std::int32_t>(raw->m_nColor)) : 7u;
    if (raw) raw->m_pParent = this;
    m_generatrices.push_back(std::make_unique<CGeneratriceProfil>(std::move(source), name, lineType, color));
    return *m_generatrices.back();
}

CLigneProfil& XProfil::AddLigne(CGeneratriceProfil* generatrix) {
    m_lignes.push_back(std::make_unique<CLigneProfil>(this, generatrix));
    return *m_lignes.back();
}

const CLigneProfil* XProfil::FindRowOfIndex(int index, int& within) const {
    if (index < 1) return nullptr;
    int base = 0;
    for (const auto& row : m_lignes) {
        const int count = static_cast<int>(row->GetLinkedCells().size()) + 1;
        if (index <= base + count) {
            within = index - base;
            return row.get();
        }
        base += count;
    }
    return nullptr;
}

CCellProfil* XProfil::GetLigneAtIndex(int index) const {
    int within = 0;
    const CLigneProfil* row = FindRowOfIndex(index, within);
    if (!row || within < 2) return nullptr;
    return row->GetLinkedCells()[static_cast<std::size_t>(within - 2)];
}

bool XProfil::GetLineOrigin(const CLigneProfil* row, double point[3]) const {
    double y = m_dY;
    for (const auto& own : m_lignes) {
        if (own.get() == row) {
            point[0] = m_dX;
            point[1] = y;
            point[2] = m_dZ;
            return true;
        }
        // The product is taken in integers, as the table has always drawn it.
        y -= static_cast<double>(static_cast<std::int64_t>(m_nEchelleX) * own->m_nHauteur) / 1000.0;
    }
    return false;
}

double XProfil::PaperSize(double millimetres, const XEntityStyle* style) const {
    if (millimetres == 0) return style ? style->GetScaledHeight() : 0;
    return m_nEchelleX * millimetres / 1000.0;
}

// ---- Archive ---------------------------------------------------------------

void XProfil::Serialize(Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteI32(m_nEchelleX);
        ar.WriteI32(m_nEchelleZ);
        for (double d : {m_dLargeur, m_dPlanComp, m_dX, m_dY, m_dHauteurCartouche, m_dHauteurEchelle,
                         m_dHauteurPlanComp})
            ar.WriteF64(d);
        ar.WriteString(StyleName(m_pStyleCartouche));
        ar.WriteObjectArray(m_generatrices);
        ar.WriteObjectArray(m_lignes);
        ar.WriteCount(0);
        return;
    }
    ClearComponents();
    ar.ReadString(m_strName);
    m_nEchelleX = ar.ReadI32();
    m_nEchelleZ = ar.ReadI32();
    for (double* d : {&m_dLargeur, &m_dPlanComp, &m_dX, &m_dY, &m_dHauteurCartouche, &m_dHauteurEchelle,
                      &m_dHauteurPlanComp})
        *d = ar.ReadF64();
    m_dZ = 0;
    const std::string style = ar.ReadString();
    m_pStyleCartouche = StyleByName(m_pDoc, style);
    ar.ReadObjectArray(m_generatrices);
    std::erase_if(m_generatrices, [](const auto& g) { return !g; });
    ar.ReadObjectArray(m_lignes);
    std::erase_if(m_lignes, [](const auto& row) { return !row; });
    // The components are drawn again: the archive keeps what it read.
    ar.SkipObjectArray<XEntity>();
    Relink();
    // What was just read changes nothing of the document.
    Regenerate(false);
}

void XProfil::Relink() {
    std::unordered_map<std::uint64_t, CGeneratriceProfil*> byToken;
    for (auto& g : m_generatrices) {
        if (XPolyline* source = g->GetPolyline()) {
            source->m_pParent = this;
            source->m_pDoc = m_pDoc;
            source->UpdateExtents();
        }
        if (g->m_nToken != 0) byToken.emplace(g->m_nToken, g.get());
    }
    std::unordered_map<const XPolyline*, std::unordered_map<std::uint64_t, XVertex*>> vertices;
    for (auto& row : m_lignes) {
        row->m_pProfil = this;
        const auto found = byToken.find(row->m_nToken);
        row->m_pGeneratrice = found != byToken.end() ? found->second : nullptr;
        const XPolyline* polyline = row->GetPolyline();
        if (!polyline) continue;
        const auto emplaced = vertices.try_emplace(polyline);
        auto& ofPolyline = emplaced.first->second;
        if (emplaced.second)
            for (const auto& v : polyline->GetVertexList())
                ofPolyline.emplace(v->m_nSavedIdentity, v.get());
        const auto find = [&ofPolyline](std::uint64_t token) -> XVertex* {
            const auto at = ofPolyline.find(token);
            return token != 0 && at != ofPolyline.end() ? at->second : nullptr;
        };
        for (auto& cell : row->m_cells) {
            cell->m_pPremier = find(cell->m_nTokens[0]);
            cell->m_pFin = find(cell->m_nTokens[1]);
        }
    }
}

// ---- Regeneration ----------------------------------------------------------

const CProfilChainages& XProfil::GetChainages(const XPolyline& polyline,
                                              std::unique_ptr<CProfilChainages>& keep) const {
    if (!m_bGenerating) {
        keep = std::make_unique<CProfilChainages>(polyline);
        return *keep;
    }
    auto& table = m_chainages[&polyline];
    if (!table) table = std::make_unique<CProfilChainages>(polyline);
    return *table;
}

void XProfil::AddComponent(XEntity* entity) {
    if (!entity) return;
    m_components.push_back(entity);
    entity->m_pParent = this;
    if (m_pDoc)
        m_pDoc->AddEntityToLayer(m_pLayer, entity, false, false);
    else
        entity->m_pLayer = m_pLayer;
    if (m_pDoc && !m_bMarked) {
        m_pDoc->MarkEntitiesModified();
        m_bMarked = m_bGenerating;
    }
    if (entity->m_idDwg.IsNull() && entity->DgnId().IsNull() && entity->m_pDoc) entity->AddToDatabase();
}

void XProfil::ClearComponents() {
    std::vector<XEntity*> components;
    components.swap(m_components);
    // Every mirror goes before any component does.
    for (XEntity* c : components)
        XEntity::EraseDrawingObject(c);
    for (XEntity* c : components) {
        for (auto& g : m_generatrices)
            if (g->m_pDessin == c) g->m_pDessin = nullptr;
        c->m_pParent = nullptr;
        c->RemoveFromDatabase();
        delete c;
    }
}

void XProfil::GenerateGraph(double& maxLength) {
    const double ratio = static_cast<double>(m_nEchelleX) / static_cast<double>(m_nEchelleZ);
    for (auto& g : m_generatrices) {
        const XPolyline* source = g->GetPolyline();
        if (!source) continue;
        // The vertices that end a cell of a row on this generatrix, gathered once.
        std::unordered_set<const XVertex*> ends;
        for (const auto& row : m_lignes)
            if (row->m_pGeneratrice == g.get())
                for (const CCellProfil* cell : row->GetLinkedCells()) {
                    ends.insert(cell->m_pPremier);
                    ends.insert(cell->m_pFin);
                }
        std::unique_ptr<CProfilChainages> keep;
        const CProfilChainages& table = GetChainages(*source, keep);
        auto drawn = std::make_unique<XPolyline>();
        drawn->m_pDoc = m_pDoc;
        std::vector<XEntity*> verticals;
        for (const auto& v : source->GetVertexList()) {
            const double x = m_dX + table.At(v.get());
            const double y = m_dY + (v->m_z - m_dPlanComp) * ratio;
            drawn->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
            if (ends.count(v.get())) verticals.push_back(new XLine(XEntityExtents{x, y, x, m_dY, 0, 0}, 0));
        }
        drawn->SetColorIndex(static_cast<int>(static_cast<std::int32_t>(g->m_nColor)));
        drawn->SetLinetypeName(g->m_strLineType);
        drawn->UpdateExtents();
        g->m_pDessin = drawn.get();
        AddComponent(drawn.release());
        for (XEntity* vertical : verticals)
            AddComponent(vertical);
        maxLength = std::max(maxLength, table.Total());
    }
}

void XProfil::GenerateCartouche() {
    XEntityStyle* style = m_pStyleCartouche;
    if (!style) return;
    const double hPC = PaperSize(m_dHauteurPlanComp, style);
    const double hC = PaperSize(m_dHauteurCartouche, style);
    const double hE = PaperSize(m_dHauteurEchelle, style);
    const double w = TitleWidth();
    auto text = [&](double x1, double y1, double x2, double y2, const std::string& value, double h, bool cx) {
        if (value.empty()) return;
        auto* t = new XText(XEntityExtents{x1, y1, x2, y2, 0, 0});
        t->m_pDoc = m_pDoc;
        t->SetTextStyleAndHeight(value, style, h, cx ? 1 : 0, 1, 0);
        AddComponent(t);
    };
    auto line = [&](double x1, double y1, double x2, double y2) {
        AddComponent(new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0));
    };

    const std::string reference = platform::text::Format("%.2lf", m_dPlanComp);
    const double n = static_cast<double>(reference.size());
    text(m_dX - n * hPC, m_dY + hPC / 4, m_dX, m_dY + 5 * hPC / 4, reference, hPC, true);
    double y = 1.5 * hPC;
    // The name's lines bottom-up: the last line is the lowest.
    std::string s = m_strName;
    do {
        const std::size_t p = s.rfind('\n');
        text(m_dX - w, m_dY + y, m_dX, m_dY + y + hC, p == std::string::npos ? s : s.substr(p + 1), hC, true);
        y += 1.25 * hC;
        if (p == std::string::npos || p == 0) break;
        s.resize(p);
        if (!s.empty() && s.back() == '\r') s.pop_back();
    } while (!s.empty());
    y += 0.75 * hE;
    const double ys = m_dY + y + hE / 2;
    line(m_dX - 2 * w / 3, ys, m_dX - w / 3, ys);
    line(m_dX - 2 * w / 3, ys, m_dX - 2 * w / 3, ys + w / 3);
    text(m_dX - w / 3 + hE / 3, m_dY + y, m_dX, m_dY + y + hE, platform::text::Format("%d", m_nEchelleX), hE,
         false);
    text(m_dX - 2 * w / 3, m_dY + y + w / 3 + hE / 3, m_dX, m_dY + y + w / 3 + 4 * hE / 3,
         platform::text::Format("%d", m_nEchelleZ), hE, false);
}

void XProfil::GenerateDessin() {
    Regenerate(true);
}

void XProfil::Regenerate(bool markModified) {
    ClearComponents();
    m_bGenerating = true;
    m_bMarked = !markModified;
    m_chainages.clear();
    try {
        double maxLength = 0;
        GenerateGraph(maxLength);
        AddComponent(new XLine(XEntityExtents{m_dX - TitleWidth(), m_dY, m_dX + maxLength, m_dY, 0, 0}, 0));
        GenerateCartouche();
        for (auto& row : m_lignes)
            row->GenerateDessin(*this);
    } catch (...) {
        // Nothing stays half drawn.
        m_bGenerating = m_bMarked = false;
        m_chainages.clear();
        ClearComponents();
        throw;
    }
    m_bGenerating = m_bMarked = false;
    m_chainages.clear();
    UpdateExtents();
}

// ---- Entity slots ----------------------------------------------------------

void XProfil::ForEachMirrored(const std::function<void(XEntity&)>& write) {
    for (XEntity* c : m_components)
        write(*c);
    for (auto& g : m_generatrices) {
        if (g->GetPolyline()) write(*g->GetPolyline());
        if (g->m_pDessin) write(*g->m_pDessin);
    }
}

bool XProfil::WriteDwg(platform::drawing::ObjectId space) {
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc ? m_pDoc->GetDwgDatabase() : nullptr);
    if (space.IsNull()) return true;
    ForEachMirrored([&](XEntity& e) {
        if (e.m_idDwg.IsNull() || !e.m_idDwg.IsValid() || e.m_idDwg.IsErased()) {
            e.m_idDwg = {};
            e.WriteDwg(space);
        }
    });
    return true;
}

bool XProfil::WriteDgn(platform::drawing::DgElementId owner, int flag) {
    if (owner.IsNull()) return true;
    // Like the DWG write, what has its element already is not written twice.
    ForEachMirrored([&](XEntity& e) {
        if (e.DgnId().IsNull() || !e.DgnId().IsValid() || e.DgnId().IsErased()) {
            e.SetDgnId({});
            e.WriteDgn(owner, flag);
        }
    });
    return true;
}

bool XProfil::IsEntityOf(const platform::drawing::ObjectId& id) const {
    return std::any_of(m_components.begin(), m_components.end(),
                       [&](const XEntity* c) { return c->IsEntityOf(id); });
}

std::vector<std::array<double, 3>> XProfil::CollectGrips() const {
    std::vector<std::array<double, 3>> grips;
    const double width = TitleWidth();
    for (const auto& row : m_lignes) {
        double origin[3];
        GetLineOrigin(row.get(), origin);
        grips.push_back({m_dX - width, origin[1], m_dZ});
        const std::vector<CCellProfil*> cells = row->GetLinkedCells();
        if (cells.empty()) continue;
        std::unique_ptr<CProfilChainages> keep;
        const CProfilChainages& table = GetChainages(*row->GetPolyline(), keep);
        for (const CCellProfil* cell : cells)
            grips.push_back({m_dX + table.At(cell->m_pPremier), origin[1], m_dZ});
    }
    if (!m_generatrices.empty() && m_generatrices.front()->GetPolyline()) {
        const XPolyline& axis = *m_generatrices.front()->GetPolyline();
        for (int i = 1, n = axis.GetVertexCount(); i <= n; ++i)
            grips.push_back(axis.GetVertex(i));
    }
    return grips;
}

int XProfil::GetVertexCount() const {
    int count = 0;
    for (const auto& row : m_lignes)
        count += static_cast<int>(row->GetLinkedCells().size()) + 1;
    if (!m_generatrices.empty() && m_generatrices.front()->GetPolyline())
        count += m_generatrices.front()->GetPolyline()->GetVertexCount();
    return count;
}

std::array<double, 3> XProfil::GetVertex(int index) const {
    int within = 0;
    if (const CLigneProfil* row = FindRowOfIndex(index, within)) {
        double origin[3];
        GetLineOrigin(row, origin);
        if (within == 1) return {m_dX - TitleWidth(), origin[1], m_dZ};
        const CCellProfil* cell = row->GetLinkedCells()[static_cast<std::size_t>(within - 2)];
        std::unique_ptr<CProfilChainages> keep;
        return {m_dX + GetChainages(*row->GetPolyline(), keep).At(cell->m_pPremier), origin[1], m_dZ};
    }
    int rows = 0;
    for (const auto& row : m_lignes)
        rows += static_cast<int>(row->GetLinkedCells().size()) + 1;
    if (index > rows && !m_generatrices.empty() && m_generatrices.front()->GetPolyline())
        return m_generatrices.front()->GetPolyline()->GetVertex(index - rows);
    return {m_dX, m_dY, m_dZ};
}

int XProfil::FindNearestVertex(const double point[3]) const {
    if (point[1] > m_dY) return -2;
    int base = 0;
    for (const auto& row : m_lignes) {
        double origin[3];
        GetLineOrigin(row.get(), origin);
        const double bottom =
            origin[1] -
            static_cast<double>(static_cast<std::int64_t>(m_nEchelleX) * row->m_nHauteur) / 1000.0;
        const std::vector<CCellProfil*> cells = row->GetLinkedCells();
        if (point[1] > bottom) {
            if (point[0] < m_dX) return base + 1;
            if (!cells.empty()) {
                std::unique_ptr<CProfilChainages> keep;
                const CProfilChainages& table = GetChainages(*row->GetPolyline(), keep);
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (m_dX + table.At(cells[i]->m_pFin, true) > point[0])
                        return base + 2 + static_cast<int>(i);
            }
        }
        base += static_cast<int>(cells.size()) + 1;
    }
    return -2;
}

void XProfil::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    for (XEntity* c : m_components)
        c->Draw(dc, view, withPen);
    for (auto& g : m_generatrices)
        g->Draw(dc, view, withPen);
}

void XProfil::DrawVector(AdaptedDC& device, bool withProperties) {
    for (XEntity* c : m_components)
        c->DrawVector(device, withProperties);
    for (auto& g : m_generatrices)
        g->DrawVector(device, withProperties);
}

bool XProfil::IntersectsRect(const double rect[4]) const {
    if (std::any_of(m_components.begin(), m_components.end(),
                    [&](const XEntity* c) { return c->IntersectsRect(rect); }))
        return true;
    for (const auto& g : m_generatrices)
        if ((g->GetPolyline() && g->GetPolyline()->IntersectsRect(rect)) ||
            (g->m_pDessin && g->m_pDessin->IntersectsRect(rect)))
            return true;
    return false;
}

void XProfil::UpdateExtents() {
    bool first = true;
    auto merge = [&](const XEntityExtents& b) {
        XEntityExtents box = b;
        NormalizeExtents(box);
        if (first) {
            m_extents = box;
            first = false;
            return;
        }
        m_extents.xmin = std::min(m_extents.xmin, box.xmin),
        m_extents.xmax = std::max(m_extents.xmax, box.xmax);
        m_extents.ymin = std::min(m_extents.ymin, box.ymin),
        m_extents.ymax = std::max(m_extents.ymax, box.ymax);
        m_extents.zmin = std::min(m_extents.zmin, box.zmin),
        m_extents.zmax = std::max(m_extents.zmax, box.zmax);
    };
    if (m_components.empty()) return;
    for (const XEntity* c : m_components)
        merge(c->GetExtents());
    for (const auto& g : m_generatrices)
        if (g->GetPolyline()) merge(g->GetPolyline()->GetExtents());
}

int XProfil::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    if (m_pLayer && (m_pLayer->IsLayerFrozen() || !m_pLayer->IsLayerOn())) return 0;
    // The profile's own grips first: a component's vertex numbers mean
    // nothing to the profile, so a component hit only selects it.
    if (vertexTest) {
        const double h = tolerance / 2;
        const std::vector<std::array<double, 3>> grips = CollectGrips();
        for (std::size_t i = 0; i < grips.size(); ++i)
            if (std::fabs(pick[0] - grips[i][0]) < h && std::fabs(pick[1] - grips[i][1]) < h) {
                std::copy(grips[i].begin(), grips[i].end(), result);
                return static_cast<int>(i) + 1;
            }
    }
    auto ask = [&](XEntity* e) {
        double hit[3] = {result[0], result[1], result[2]};
        if (!e || e->HitTest(pick, hit, tolerance, 0, view) == 0) return false;
        std::copy(hit, hit + 3, result);
        std::copy(hit, hit + 3, HitPoint());
        return true;
    };
    for (XEntity* c : m_components)
        if (c->m_nKind != XText::kKind && ask(c)) return -2;
    for (auto& g : m_generatrices)
        if (ask(g->GetPolyline()) || ask(g->m_pDessin)) return -2;
    if (m_components.empty()) return 0;
    XEntityExtents box{};
    bool first = true;
    for (const XEntity* c : m_components) {
        XEntityExtents b = c->GetExtents();
        NormalizeExtents(b);
        if (first) box = b, first = false;
        box.xmin = std::min(box.xmin, b.xmin), box.xmax = std::max(box.xmax, b.xmax);
        box.ymin = std::min(box.ymin, b.ymin), box.ymax = std::max(box.ymax, b.ymax);
    }
    if (box.xmin <= pick[0] && pick[0] <= box.xmax && box.ymin <= pick[1] && pick[1] <= m_dY) {
        std::copy(pick, pick + 3, result);
        std::copy(pick, pick + 3, HitPoint());
        return -2;
    }
    return 0;
}

// ---- Helpers of the pane -----------------------------------------------------

XVertex* GetNextVertex(const XVertex& vertex) {
    const XPolyline* polyline = vertex.m_pOwner;
    if (!polyline) return nullptr;
    const auto& list = polyline->GetVertexList();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == &vertex; });
    if (it == list.end()) return nullptr;
    auto next = std::next(it);
    if (next != list.end()) return next->get();
    return polyline->IsClosed() && list.size() > 1 ? list.front().get() : nullptr;
}

void SetSlopeTo(XVertex& from, double slope, XVertex& to) {
    const XPolyline* polyline = from.m_pOwner;
    if (!polyline || to.m_pOwner != polyline || &from == &to) return;
    const auto& list = polyline->GetVertexList();
    const auto start =
        std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == &from; });
    const auto end = std::find_if(start, list.end(), [&](const auto& v) { return v.get() == &to; });
    if (start == list.end() || end == list.end()) return;
    const double base = polyline->GetLengthToVertex(&from, false);
    for (auto it = std::next(start);; ++it) {
        XVertex& vertex = **it;
        vertex.m_z = from.m_z + slope * (polyline->GetLengthToVertex(&vertex, false) - base);
        if (it == end) break;
    }
}
