// The shares table as drawing entities.
#include "building/shares/CTantiemeDrawing.h"

#include "building/shares/CTantieme.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <memory>
#include <vector>

// Write passes the same list: a setting added to one has to be added to the other. The insertion
// text is not in it and so is not kept.
void CTantiemeDrawingSettings::Read() {
    ReadKeyTantieme(lot, description, surface, tantieme, coeff, titre, batiment, etage, colLot, colDescription,
                    colSurfB, colCoeff, colSurfP, colTantieme, colBatiment, colEtage, batimentColumn,
                    etageColumn, hauteur, plan, planTeinte, bTeinte, epContour);
}

void CTantiemeDrawingSettings::Write() const {
    WriteKeyTantieme(lot, description, surface, tantieme, coeff, titre, batiment, etage, colLot, colDescription,
                     colSurfB, colCoeff, colSurfP, colTantieme, colBatiment, colEtage, batimentColumn,
                     etageColumn, hauteur, plan, planTeinte, bTeinte, epContour);
}

namespace {

// Style, format and justification pass unchanged, and a text height of 0 stays 0, so DrawCellText
// still falls back to the style's height.
CColumnTantieme Scaled(const CColumnTantieme& c, double k) {
    CColumnTantieme out = c;
    out.m_dTaille *= k, out.m_dLargeur *= k, out.m_dMarge *= k;
    return out;
}

void Line(XEntityDocument& doc, const std::string& layer, double x1, double y1, double x2, double y2,
          double width) {
    auto p = std::make_unique<XPolyline>();
    p->m_pDoc = &doc;
    p->AddVertex(std::make_unique<XVertex>(x1, y1, 0.0));
    p->AddVertex(std::make_unique<XVertex>(x2, y2, 0.0));
    p->SetWidth(width);
    // The extents are brought up to date before the entity is handed over; after release() this
    // function no longer owns it.
    p->UpdateExtents();
    doc.AddEntityToLayer(doc.FindLayerByName(layer), p.release(), false, true);
}

void Tint(XEntityDocument& doc, const std::string& layer, double x1, double y1, double x2, double y2, int colour) {
    // The corners may come in any order; the table passes the upper edge first.
    auto s = std::make_unique<XSolid>(
        XEntityExtents{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 0, 0},
        XSolid::kSolid);
    s->m_pDoc = &doc;
    s->SetColorIndex(colour);
    s->UpdateExtents();
    doc.AddEntityToLayer(doc.FindLayerByName(layer), s.release(), false, true);
}

} // namespace

void DrawCellText(XEntityDocument& doc, int type, const void* value, double x, double y,
                  const CColumnTantieme& layout, double h, const std::string& layer) {
    XEntityStyle* style = doc.FindStyle(layout.m_strStyle);
    if (!style) return;
    XFormat format;
    const std::string definition = layout.m_strFormat.empty() ? "Standard" : layout.m_strFormat;
    // A column format that cannot be made for this type gives way to Standard; the cell stays
    // blank only if that fails too.
    if (!format.Create(definition, type) && !format.Create("Standard", type)) return;
    std::string text;
    if (!format.FormatValue(type, value, text, true)) return;
    const double th = layout.m_dTaille != 0 ? layout.m_dTaille : style->GetScaledHeight();
    // A third of the spare height goes below the text: a row height of 12 and a text height of 3
    // put it 3 above the row's lower edge.
    const double yl = y + (h - th) / 3;
    const double left = x + layout.m_dMarge;
    auto entity = std::make_unique<XText>(XEntityExtents{left, yl, left + layout.m_dLargeur, yl + h, 0, 0});
    entity->m_pDoc = &doc;
    entity->SetTextStyleAndHeight(text, style, th, 0, 0, 0);
    entity->SetPosition(left, yl, 0);
    // Centring takes the middle of the whole column and ignores the margin, while right alignment
    // counts the margin back from the right edge.
    if (layout.m_nJustification == 1)
        entity->SetCenterAlignment(x + layout.m_dLargeur * 0.5, yl, 0);
    else if (layout.m_nJustification == 2)
        entity->SetRightAlignment(x + layout.m_dLargeur - layout.m_dMarge, yl, 0);
    entity->UpdateExtents();
    doc.AddEntityToLayer(doc.FindLayerByName(layer), entity.release(), false, true);
}

// Goes over the rows twice, first for rules and tints, then for texts. Both passes step down
// alike: a number row before a unit's first row, one row for each element, a subtotal row after
// the last, so n elements take n + 2 row heights. A change to the steps of one pass must be made
// in the other, or the texts leave their cells. Totals and shares are printed as stored, so
// ComputeShares has to have run before.
void DrawTantiemeTable(const CTantieme& table, XEntityDocument& doc, const CTantiemeDrawingSettings& s, double x0,
                       double y0, double k) {
    const double h = s.hauteur * k, e = s.epContour * k;
    const CColumnTantieme lot = Scaled(s.lot, k), desc = Scaled(s.description, k), bat = Scaled(s.batiment, k),
                          eta = Scaled(s.etage, k), surf = Scaled(s.surface, k), coeff = Scaled(s.coeff, k),
                          share = Scaled(s.tantieme, k), titre = Scaled(s.titre, k);
    const bool withB = s.batimentColumn != 0, withE = s.etageColumn != 0;
    // A column switched off gets width 0, so the columns after it close up without further tests.
    const double wD = desc.m_dLargeur, wB = withB ? bat.m_dLargeur : 0, wE = withE ? eta.m_dLargeur : 0,
                 wS = surf.m_dLargeur, wC = coeff.m_dLargeur, wT = share.m_dLargeur;
    // W0 stops at the share column and W takes it in. The rules between rows end at W0, which
    // leaves one undivided share cell for each unit.
    const double W0 = wD + wB + wE + 2 * wS + wC, W = W0 + wT;
    const std::string& layer = s.plan;
    const auto& rows = table.m_arrElements;

    // The column edges between the description and the share column.
    std::vector<double> edges{x0 + wD};
    if (withB) edges.push_back(edges.back() + wB);
    if (withE) edges.push_back(edges.back() + wE);
    // Gross area, coefficient and weighted area, both areas with the same width. The last edge
    // falls on x0 + W0, the left side of the share column.
    for (double w : {wS, wC, wS})
        edges.push_back(edges.back() + w);

    Line(doc, layer, x0, y0 + h, x0 + W, y0 + h, e);
    Line(doc, layer, x0, y0, x0 + W, y0, e);
    for (double x : edges)
        Line(doc, layer, x, y0 + h, x, y0, 0);
    double y = y0, yTop = y0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool first = i == 0 || rows[i]->m_strLot != rows[i - 1]->m_strLot;
        const bool last = i + 1 == rows.size() || rows[i + 1]->m_strLot != rows[i]->m_strLot;
        if (first) {
            y -= h;
            Line(doc, layer, x0, y, x0 + W0, y, 0);
        }
        y -= h;
        Line(doc, layer, x0, y, x0 + W0, y, 0);
        if (last) {
            // With h = 12 and y0 = 0, a first unit of two rows has its number row down to -12, its
            // rows down to -24 and -36, and yb at -48. The verticals stop at yTop - h, so the
            // number row stays open across its width.
            const double yb = y - h;
            for (double x : edges)
                Line(doc, layer, x, yb, x, yTop - h, 0);
            Line(doc, layer, x0, yb, x0 + W, yb, e);
            if (s.bTeinte) {
                Tint(doc, s.planTeinte, x0, yTop, x0 + W, yTop - h, rows[i]->m_nCouleur);
                Tint(doc, s.planTeinte, x0 + W - wT, yTop - h, x0 + W, yb, rows[i]->m_nCouleur);
            }
            y = yTop = yb;
        }
    }
    // One more row for the grand total; in an empty table it comes directly below the title row.
    y -= h;
    Line(doc, layer, x0, y, x0 + W, y, e);
    Line(doc, layer, x0, y0 + h, x0, y, e);
    Line(doc, layer, x0 + W, y0 + h, x0 + W, y, e);

    // Titles: each takes the width of the column it heads.
    auto title = [&](const std::string& text, double x, double width) {
        CColumnTantieme layout = titre;
        layout.m_dLargeur = width;
        DrawCellText(doc, 5, &text, x, y0, layout, h, layer);
        return x + width;
    };
    double x = title(s.colDescription, x0, wD);
    if (withB) x = title(s.colBatiment, x, wB);
    if (withE) x = title(s.colEtage, x, wE);
    x = title(s.colSurfB, x, wS);
    x = title(s.colCoeff, x, wC);
    x = title(s.colSurfP, x, wS);
    title(s.colTantieme, x, wT);

    const double xSurfB = x0 + wD + wB + wE, xCoeff = xSurfB + wS, xSurfP = xCoeff + wC, xShare = xSurfP + wS;
    y = y0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CElement& r = *rows[i];
        const bool first = i == 0 || r.m_strLot != rows[i - 1]->m_strLot;
        const bool last = i + 1 == rows.size() || rows[i + 1]->m_strLot != r.m_strLot;
        if (first) {
            y -= h;
            DrawCellText(doc, 5, &r.m_strLot, x0, y, lot, h, layer);
        }
        y -= h;
        DrawCellText(doc, 5, &r.m_strDesignation, x0, y, desc, h, layer);
        if (withB) DrawCellText(doc, 5, &r.m_strBatiment, x0 + wD, y, bat, h, layer);
        if (withE) DrawCellText(doc, 5, &r.m_strEtage, x0 + wD + wB, y, eta, h, layer);
        DrawCellText(doc, 4, &r.m_dSurfBrute, xSurfB, y, surf, h, layer);
        DrawCellText(doc, 4, &r.m_dCoeff, xCoeff, y, coeff, h, layer);
        DrawCellText(doc, 4, &r.m_dSurfPond, xSurfP, y, surf, h, layer);
        if (last) {
            y -= h;
            const std::string total = GetString(33900);
            DrawCellText(doc, 5, &total, x0, y, desc, h, layer);
            // ComputeShares leaves the subtotals and the share on this last row. The coefficient
            // has no subtotal, so its cell stays blank.
            DrawCellText(doc, 4, &r.m_dSTotalSurfB, xSurfB, y, surf, h, layer);
            DrawCellText(doc, 4, &r.m_dSTotalSurfP, xSurfP, y, surf, h, layer);
            DrawCellText(doc, 2, &r.m_nTantieme, xShare, y, share, h, layer);
        }
    }
    y -= h;
    const std::string grand = GetString(33901);
    DrawCellText(doc, 5, &grand, x0, y, desc, h, layer);
    DrawCellText(doc, 4, &table.m_dTotalSurfBrute, xSurfB, y, surf, h, layer);
    DrawCellText(doc, 4, &table.m_dTotalSurfPond, xSurfP, y, surf, h, layer);
    // The base itself is printed here, not the sum of the shares.
    DrawCellText(doc, 2, &table.m_nBase, xShare, y, share, h, layer);
}

int GenerateTantiemeDrawing(CTantieme& table, XEntityDocument& doc, const XTantiemeDrawingSeams& seams) {
    CTantiemeDrawingSettings settings;
    settings.Read();
    // Without this seam the step is skipped; a refusal ends the command with 0, just as Cancel
    // does.
    if (seams.ensureCodification && !seams.ensureCodification(doc)) return 0;
    // Lengths would all vanish at a scale of 0: refused before the dialog.
    const double scale = doc.GetReferenceScaleDenominator();
    // Written as a negation so that NaN is refused along with 0 and negative scales.
    if (!(scale > 0)) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(33902));
        return 33902;
    }
    double point[2] = {0, 0};
    // A missing dialog counts as Cancel. Writing comes after acceptance, so Cancel leaves the
    // stored settings as they were.
    if (!seams.dialog || !seams.dialog(settings, point)) return 0;
    settings.Write();
    // At a scale of 1:100 k is 0.1, and a row height of 12 mm becomes 1.2 drawing units. The
    // insertion point is passed on unscaled.
    DrawTantiemeTable(table, doc, settings, point[0], point[1], scale / 1000);
    if (settings.bTeinte && seams.moveLayerToHead) seams.moveLayerToHead(settings.planTeinte);
    return 0;
}
