// A long profile (entity kind 16): the ground drawn along an axis, with its
// table below it. The table is made of lines, each built on a polyline of
// the profile drawing and cut into cells between two of that polyline's
// vertices; a cell carries four free texts, and the heights of its two
// vertices are the heights the table writes.
//
// The table rows are counted over the whole profile: each line takes one
// row for itself, then one row per cell, the first line's own row being 1.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLigneProfil;
class XPolyline;
class XVertex;

class CCellProfil {
public:
    // The ends of the cell on the line's polyline.
    XVertex* m_pPremier = nullptr;
    XVertex* m_pFin = nullptr;
    // Vertical text 1, vertical text 2, horizontal text 1, horizontal text 2.
    std::string m_strTextes[4];
    CLigneProfil* m_pLigne = nullptr;
};

class CLigneProfil {
public:
    CCellProfil& AddCell(XVertex* first, XVertex* end);

    std::vector<std::unique_ptr<CCellProfil>> m_cells;
    XPolyline* m_pPolyline = nullptr;
    // The height of the line's band in the table, at a scale of one per thousand.
    double m_dHauteur = 10.0;
};

class XProfil : public XEntity {
public:
    static constexpr std::int16_t kKind = 16;

    XProfil();
    ~XProfil() override;

    CLigneProfil& AddLigne(XPolyline* polyline, double height);
    // The cell at an overall table row; null for a line's own row, a row of
    // 0 or less, or one beyond the table.
    CCellProfil* GetLigneAtIndex(int index) const;
    // The drawing position of the line's left end: the profile's position
    // lowered by the bands of the lines above it at the profile's scale;
    // false when the line is not one of the profile's.
    bool GetLignePosition(const CLigneProfil* line, double point[3]) const;

    // The profile's dialogs (settings 719, lines 727, generatrices 725) and
    // the rebuild of its drawing after a change. The profile's own windows
    // and drawing are not part of this form: the dialogs change nothing.
    virtual bool EditSettings();
    virtual bool EditLignes();
    virtual bool EditGeneratrices();
    virtual void GenerateDessin();

    // The insertion point of the profile drawing.
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    // The vertical scale, per thousand.
    double m_dEchelle = 1000.0;
    std::vector<std::unique_ptr<CLigneProfil>> m_lignes;
};

// The vertex after this one on its polyline (the first after the last when
// the polyline is closed); null when none.
XVertex* GetNextVertex(const XVertex& vertex);
// Gives the vertices after from, up to and with to, the heights of a
// constant slope (a ratio) from from's height, along the polyline in plan;
// nothing when to does not follow from on the same polyline.
void SetSlopeTo(XVertex& from, double slope, XVertex& to);
