// The volume commands over the survey document: two sets of surfaces, a set
// against a level, and stockpiles against the base spanned by their own
// boundary. Each asks its dialog, computes cut and fill face by face, writes
// the totals to the report output, shows them in a box and, when asked,
// prints or previews the "cubes.cub" report with one section 50 per face.
#pragma once

class CKestDoc;
class QWidget;
class XPolyline;
struct XCubatureTotals;

// Each returns false when nothing was computed: Cancel, a layer or set of
// surfaces that gives nothing (said so), or a report model that cannot be
// loaded (said so). totals, when given, receives what was shown.
//
// Without two surfaces with faces, the project and reference surfaces of
// the two layers of dialog 419; otherwise those two (dialog 8516).
bool ComputeCubature2MNT(CKestDoc& doc, XPolyline* project, XPolyline* reference, QWidget* parent,
                         XCubatureTotals* totals = nullptr);
// Without a surface, those of the layer of dialog 420; otherwise that one (8515).
bool ComputeCubatureSeuil(CKestDoc& doc, XPolyline* surface, QWidget* parent,
                          XCubatureTotals* totals = nullptr);
// Without a surface, those of the layer of dialog 8517; otherwise that one (11314).
bool ComputeCubatureTas(CKestDoc& doc, XPolyline* surface, QWidget* parent,
                        XCubatureTotals* totals = nullptr);
