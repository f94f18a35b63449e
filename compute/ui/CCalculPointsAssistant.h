// The point-calculation assistant: new points by plane geometry from the
// site's points (radiation, offsets, intersections, fillet, chamfer,
// abscissa and ordinate, circle centre, perpendicular traverse,
// projection), each filed in the field book as a known point or as a
// sighting from the chosen station. Page 0 chooses the calculation, pages 1
// to 11 hold its inputs; "OK" computes and files, and the assistant stays
// open for the next one.
#pragma once

#include "compute/PointConstructions.h"
#include "grids/ui/GAssistant.h"

#include <array>
#include <string>
#include <vector>

class CKestDoc;
class XDocFieldBook;
class XDocCodification;
class XDocDrawing;
class CVisee;
class XEntity;

class CCalculPointsAssistant : public GAssistant {
public:
    static constexpr unsigned kTemplateId = 262, kFirstPage = 263, kTitle = 33333;
    static constexpr int kPageCount = 12;
    static constexpr int kNumero1 = 2002, kNumero2Label = 2003, kNumero2 = 2004, kStationLabel = 2005,
                         kStation = 2006, kNumeroLabel = 2001;
    // Page 0's buttons are kChoice + calculation; page i's controls are
    // PageControl(i, offset): 1 the first point, 2 and 3 "Deuxième point"
    // and its point, 4 and 5 "Ou direction" and its angle.
    static constexpr int kChoice = 3000;
    static constexpr int PageControl(int page, int offset) { return 3000 + 100 * page + offset; }
    static constexpr int kNumero3 = 3621; // page 6, offset 21: the centre
    static constexpr const char* kAucune = "AUCUNE";

    // point: the given point (x, y, z) or null.
    CCalculPointsAssistant(CKestDoc& doc, const double* point, QWidget* parent = nullptr);

    bool ShowPage(int page) override;
    int GetNextPage(int page) override { return page == 0 ? (m_nChoice > 0 ? m_nChoice : 1) : -1; }
    int GetPreviousPage(int page) override { return page >= 1 ? 0 : -1; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The two ends of the drawn segment at the point: a line's ends, or a
    // polyline's segment there, the end nearer to the point first; false
    // for any other entity.
    static bool SegmentAt(const XEntity& entity, const double point[3], XPlanPoint& first,
                          XPlanPoint& second);

    int Choice() const { return m_nChoice; }
    void Choose(int calculation);
    // The calculation whose page the assistant opens on (0: the choice).
    static constexpr int kAbscisseOrdonnee = 8;
    int m_nInitialChoice = 0;
    // What the assistant filed since it opened (or since its last removal).
    const std::vector<CVisee*>& Created() const { return m_created; }
    std::array<std::string, 3> m_strNumero;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillCombos();
    void TakeGivenPoint();
    std::string NameOf(const XPlanPoint& point) const;
    bool BySecondPoint(int page, int offset = 1) const;
    std::string PointText(int id) const;
    bool ReadPoint(int id, XPlanPoint& point, bool withZ) const;
    // The direction of a line: from its base to its second point, or its
    // typed angle (AngleToRadian); second set when the second point is used.
    bool ReadDirection(int page, int offset, const XPlanPoint& base, double& direction, XPlanPoint& second,
                       bool& bySecond, bool withZ) const;
    double& Value(int page, int offset) {
        return m_values[static_cast<std::size_t>(page)][static_cast<std::size_t>(offset)];
    }
    void Run();
    void RunTraverse();
    // Asks before an existing number and files; false when the user said No
    // (what this calculation filed is then taken out again).
    bool File(const std::vector<XPlanPoint>& points, const std::vector<std::string>& names,
              std::vector<CVisee*>& filed);
    bool FileOne(const XPlanPoint& point, const std::string& name, std::vector<CVisee*>& filed);
    void Remove(std::vector<CVisee*>& filed);

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocCodification& m_codification;
    XDocDrawing& m_drawing;
    bool m_bHasPoint = false;
    std::array<double, 3> m_given{};
    int m_nChoice = 0;
    std::string m_strStation;
    std::array<std::array<double, 24>, kPageCount> m_values{};
    std::vector<CVisee*> m_created;
};

// Runs the assistant modally over the document; point: the given point
// (x, y, z), or null.
int ShowCalculPointsAssistant(CKestDoc& doc, const double* point = nullptr, QWidget* parent = nullptr);
// The computation by abscissa and ordinate: the assistant on its page.
int ShowAbscisseOrdonneeDialog(CKestDoc& doc, QWidget* parent = nullptr);
// Makes it what the field book's command reaches (RunCalculPointsAssistant).
void InstallCalculPointsAssistant(QWidget* parent);
