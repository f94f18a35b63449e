// What dialog 8571 "Références externes" does with the selected external
// references, without its window: deleting them (their block with the
// last one), writing their transformed copies (an untransformed one may
// take the first transformed one's placement for the copy), and merging
// them into the drawing. The questions go through ask (6 Yes, 7 No); the
// frame's refresh (command 32851) through refreshFrame.
#pragma once

#include <functional>
#include <string>
#include <vector>

class XDocDrawing;
class XRef;

class CReferenceManager {
public:
    enum Column { kColOn = 0, kColPoints = 1, kColFile = 2 };

    explicit CReferenceManager(XDocDrawing& doc) : m_doc(doc) {}

    // The document's references, in the list's order.
    std::vector<XRef*> Rows() const;
    // A header click: ascending, the same column again turns it over.
    void SortBy(int column);
    int SortColumn() const { return m_nSortColumn; }
    bool Ascending() const { return m_bAscending; }
    // The picture of column 0 (4 loaded, 5 not); -1 elsewhere.
    static int Image(const XRef& ref, int column);
    // Column 0: the reference shown or hidden, the frame refreshed.
    bool Click(XRef& ref, int column);
    // "&Voir": each reference shown or hidden, then the frame refreshed.
    void Toggle(const std::vector<XRef*>& selected);
    // The exports of the pairs (points true) or of the deviations
    // without transformation; anything but No writes. False when one
    // could not be written.
    bool ExportReports(const std::vector<XRef*>& selected, bool points);
    // "Parcourir...": the first selected reference asks for another file
    // and is bound to it, then the frame is refreshed. Nothing without a
    // selection.
    void Browse(const std::vector<XRef*>& selected);
    // "Transformation de coordonnées": each reference carried from the
    // origin system (projection, grid, geoid) to the destination one; the
    // loop stops at the first that fails (false).
    static bool ChangeSystem(const std::vector<XRef*>& selected, const std::string origin[3],
                             const std::string destination[3]);

    // No translation, no rotation and scales of 1; a scale below 1e-5 in
    // absolute value counts as 1 (the reference keeps it).
    static bool IsUntransformed(const XRef& ref);
    // A scale as the placement uses it.
    static double EffectiveScale(double scale);

    // "&Détacher": on Yes each reference leaves the drawing and is
    // destroyed, its block too when no other reference uses it.
    void Delete(const std::vector<XRef*>& selected);
    // "Enregistrer dans les coordonnées transformées"; false when a copy
    // failed (the next ones are not written).
    bool WriteTransformedCopies(const std::vector<XRef*>& selected);
    // "Fusionner au dessin courant": each plan (its transformed copy when
    // it has pairs) imported as a background map, the reference removed.
    void Merge(const std::vector<XRef*>& selected);

    std::function<int(const std::string&)> ask;
    std::function<void()> refreshFrame;

private:
    void Destroy(XRef* ref);
    XDocDrawing& m_doc;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};
