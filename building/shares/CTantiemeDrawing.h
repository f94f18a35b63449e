// The shares table drawn into the drawing as a ruled table: lines, cell
// texts and, on request, a tint over each unit's number row and share cell.
//
// Lengths in the settings are paper millimetres at the reference scale of
// the loaded codification; the drawing converts them with S / 1000.
#pragma once

#include "settings/SharesTableSection.h"

#include <functional>
#include <string>

class CTantieme;
class XEntityDocument;

// How the texts of one column are written: style, height (0: the style's),
// display format (empty: "Standard"), width, margin, justification (0 left,
// 1 centre, 2 right).
struct CColumnTantieme : XTantiemeColumnFormat {};

// Everything dialog 744 edits and the settings keep.
struct CTantiemeDrawingSettings {
    CColumnTantieme lot, description, surface, tantieme, coeff, titre, batiment, etage;
    std::string colLot, colDescription, colSurfB, colCoeff, colSurfP, colTantieme, colBatiment, colEtage;
    std::int32_t batimentColumn = 1, etageColumn = 1;
    double hauteur = 12.0;
    std::string plan = "0", planTeinte = "0";
    std::int32_t bTeinte = 1;
    double epContour = 0.7;
    std::string insertion; // the insertion point as typed

    void Read();
    void Write() const;
};

// Writes one cell text whose column's left edge is x and whose row's lower
// edge is y; the value type is 5 text (std::string), 4 double, 2 long
// (std::int32_t). Nothing when the style is missing or no format can be made.
void DrawCellText(XEntityDocument& doc, int type, const void* value, double x, double y,
                  const CColumnTantieme& layout, double rowHeight, const std::string& layer);

// The table at (x0, y0), the lower left corner of its title row, growing
// downwards, from the stored subtotals and shares; the settings are in
// paper millimetres and k converts them to drawing units.
void DrawTantiemeTable(const CTantieme& table, XEntityDocument& doc, const CTantiemeDrawingSettings& settings,
                       double x0, double y0, double k);

// The command: the settings read, dialog 744 (the seam; false on Cancel)
// with the insertion point, the settings written, then the table drawn at
// the codification's reference scale. 0 when drawn or cancelled, else the
// id of the message that refused it.
struct XTantiemeDrawingSeams {
    std::function<bool(XEntityDocument& doc)> ensureCodification;
    std::function<bool(CTantiemeDrawingSettings& settings, double point[2])> dialog;
    std::function<void(const std::string& layer)> moveLayerToHead;
};
int GenerateTantiemeDrawing(CTantieme& table, XEntityDocument& doc, const XTantiemeDrawingSeams& seams);
