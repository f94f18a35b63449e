/*
 * Runs a set of point constructions, one per assistant page, and files the resulting points in the
 * field book. Page 0 offers the choice; Choose records it and shows the page, and OnOK sends page
 * 10 to RunTraverse and the others to Run. Both read their points by name or typed coordinates,
 * call the calculation, show the result and then file it point by point. Controls are found by
 * page and offset, so the offsets used for filling, binding and reading must agree. Refusing to
 * update an existing point ends the run and takes out the points that run had added.
 */
#include "compute/ui/CCalculPointsAssistant.h"

#include "compute/CStationVavo.h"
#include "document/CalculatorHooks.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "view/XCadView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using platform::text::Format;

namespace {

// The views' hint after the assistant filed its points.
constexpr int kHintCalculPoints = 13;

// The pages whose line is a base point and a direction (first control).
bool HasDirection(int page) {
    return page == 1 || page == 3 || page == 4 || page == 8 || page == 11;
}

// The point fields of each page, by offset.
std::vector<int> PointOffsets(int page) {
    // FillCombos puts the point names in these controls, and Run and RunTraverse read the same
    // offsets, so a change here must be matched there. Page 5 has no offset 3: it works from two
    // centres, at 1 and 11, and a nearby point at 10.
    switch (page) {
    case 1:
    case 8:
        return {1, 3};
    case 2:
    case 10:
        return {1, 3};
    case 3:
        return {1, 3, 8, 10};
    case 4:
        return {1, 3, 11, 13};
    case 5:
        return {1, 11, 10};
    case 6:
    case 7:
    case 9:
        return {1, 3, 8};
    case 11:
        return {1, 3, 8};
    default:
        return {};
    }
}

// Without the application services the angle is returned unchanged, that is, taken as radians.
double AngleToRadian(double angle) {
    const XAppServices* app = GetAppServices();
    return app ? app->AngleToRadian(angle) : angle;
}

double AngleOrigin() {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions().m_dOrigineAngles : 0.0;
}

void Tell(const std::string& text) {
    XShowMessage(kMbIconInformation, text);
}

} // namespace

CCalculPointsAssistant::CCalculPointsAssistant(CKestDoc& doc, const double* point, QWidget* parent)
    : GAssistant(GetString(kTitle), kFirstPage, kPageCount, kTemplateId, parent), m_doc(doc),
      m_fieldBook(*FieldBookOf(&doc)), m_codification(*CodificationOf(&doc)), m_drawing(*DrawingOf(&doc)) {
    // The three coordinates are copied, so the caller's array is not needed after construction. A
    // null pointer leaves the assistant without a given point.
    if (point) {
        m_bHasPoint = true;
        m_given = {point[0], point[1], point[2]};
    }
}

bool CCalculPointsAssistant::OnInitDialog() {
    // The three numbers start at the first free name after the last point;
    // a free name ending in a number stays as it is, so all three are equal.
    m_strNumero[0].clear();
    m_fieldBook.GetNextFreePointName(m_strNumero[0], false);
    m_strNumero[1] = m_strNumero[0];
    m_fieldBook.GetNextFreePointName(m_strNumero[1], false);
    m_strNumero[2] = m_strNumero[1];
    m_fieldBook.GetNextFreePointName(m_strNumero[2], false);
    AddField(kNumero1, m_strNumero[0], 0);
    AddField(kNumero2, m_strNumero[1], 0);
    AddField(kNumero3, m_strNumero[2], 0);

    // Binds a control to the stored number of the same page and offset. A direction's angle must
    // sit four places after its group, where ReadDirection looks for it: 1 + 4 = 5, and for the
    // second line of page 4, 11 + 4 = 15.
    const auto number = [this](int page, int offset, int decimals) {
        AddField(static_cast<unsigned>(PageControl(page, offset)), &Value(page, offset))
            ->SetDigits(12, decimals);
    };
    number(1, 5, 3);
    number(1, 6, 4);
    number(1, 7, 3);
    number(2, 7, 3);
    number(3, 5, 4);
    number(3, 9, 3);
    number(4, 5, 4);
    number(4, 15, 4);
    number(5, 9, 3);
    number(5, 19, 3);
    number(6, 9, 3);
    number(7, 7, 3);
    number(8, 5, 4);
    number(8, 7, 3);
    number(8, 8, 3);
    number(8, 9, 3);
    number(11, 5, 4);

    GAssistant::OnInitDialog();

    // Page 0's buttons and each page's two ways of giving a direction are
    // groups of their own: the dialog's radio buttons share one parent.
    auto* choices = new QButtonGroup(this);
    for (int i = 1; i < kPageCount; ++i)
        if (auto* b = qobject_cast<QRadioButton*>(GetDlgItem(kChoice + i))) choices->addButton(b);
    for (int page = 1; page < kPageCount; ++page) {
        if (!HasDirection(page)) continue;
        // Page 4 crosses two lines and so has a second direction group at offset 11, with its
        // buttons at 12 and 14. The other direction pages have just the one at offset 1.
        for (int offset : page == 4 ? std::vector<int>{1, 11} : std::vector<int>{1}) {
            auto* second = qobject_cast<QRadioButton*>(GetDlgItem(PageControl(page, offset + 1)));
            auto* angle = qobject_cast<QRadioButton*>(GetDlgItem(PageControl(page, offset + 3)));
            if (!second || !angle) continue;
            auto* group = new QButtonGroup(this);
            group->addButton(second);
            group->addButton(angle);
            // The second point is the way selected at opening, so the angle counts only once the
            // user switches to it.
            second->setChecked(true);
        }
    }
    // The page titles in the dialog's font, bold.
    QFont bold = font();
    bold.setBold(true);
    for (int page = 0; page < kPageCount; ++page)
        if (QWidget* title = GetDlgItem(PageControl(page, 0))) title->setFont(bold);

    FillCombos();
    // Must come after FillCombos, which clears the selection of every point list and would wipe
    // the names written here.
    if (m_bHasPoint) TakeGivenPoint();
    // Both branches end in ShowPage, which also sets which of the shared controls are visible.
    if (m_nInitialChoice > 0)
        Choose(m_nInitialChoice);
    else
        ShowPage(GetCurrentPage());
    return false;
}

void CCalculPointsAssistant::FillCombos() {
    for (int page = 1; page < kPageCount; ++page)
        for (int offset : PointOffsets(page)) {
            const int id = PageControl(page, offset);
            if (!GetDlgItem(id)) continue;
            XDialogNameList names(this, id);
            m_fieldBook.FillNameCombo(names, true, true);
            // No point is proposed: the user must choose or type one unless a given point fills it
            // in.
            if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id))) combo->setCurrentIndex(-1);
        }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kStation))) {
        combo->clear();
        combo->addItem(kAucune);
        for (std::size_t i = 0; i < m_fieldBook.GetStationCount(); ++i)
            if (const CStationVavo* s = m_fieldBook.GetStationAt(i))
                combo->addItem(QString::fromStdString(s->GetStationName()));
        // Proposes the last station. With three stations the rows run from 0 to 3 and row 3 is
        // selected; with none, the last row is the "no station" entry itself.
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// Looks first for a sight at the given position and uses its name as the first point. Failing
// that, it looks for a line or polyline in the drawing there and proposes both ends of the
// segment.
void CCalculPointsAssistant::TakeGivenPoint() {
    // Writes the same text at this offset on every page that has a list there. Pages with another
    // kind of control, or none, are passed over by the cast.
    const auto fill = [this](int offset, const std::string& text) {
        for (int page = 1; page < kPageCount; ++page)
            if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(PageControl(page, offset))))
                combo->setEditText(QString::fromStdString(text));
    };
    if (const CVisee* v = m_codification.FindViseeXYZ(m_given[0], m_given[1], m_given[2])) {
        fill(1, v->m_strPoint);
        return;
    }
    // The drawing at that point, as the first DWG or DGN view picks it.
    const void* dwg = static_cast<const void*>(m_drawing.GetDwgViewer());
    const void* dgn = static_cast<const void*>(m_drawing.GetDgnViewer());
    const XCadView* view = nullptr;
    for (XDocumentView* candidate : m_drawing.GetViews()) {
        // A dynamic_cast to void gives the address of the complete object, so views reached
        // through different base classes can be compared by identity.
        const void* object = dynamic_cast<const void*>(candidate);
        if (object && (object == dwg || object == dgn)) {
            view = dynamic_cast<const XCadView*>(candidate);
            if (view) break;
        }
    }
    // The pick tolerance comes from the view, so without one nothing is picked and the point
    // fields stay empty.
    if (!view) return;
    XEntity* entity =
        m_drawing.PickEntity(m_given.data(), const_cast<XCadView*>(view)->Transform().GetPickTolerance(), 0);
    XPlanPoint first, second;
    if (!entity || !SegmentAt(*entity, m_given.data(), first, second)) return;
    // The nearer end becomes the first point, which is the base point on the pages that take a
    // direction.
    fill(1, NameOf(first));
    fill(3, NameOf(second));
}

// Gives the name of the sight at that place or, if there is none, coordinates in a form the point
// fields accept, such as "(1000.0000,2000.5000)". Having one comma, that text gives a height of
// zero when read back.
std::string CCalculPointsAssistant::NameOf(const XPlanPoint& point) const {
    if (const CVisee* v = m_fieldBook.FindViseeXY(point.x, point.y, false, 0.00001)) return v->m_strPoint;
    return Format("(%.4lf,%.4lf)", point.x, point.y);
}

// Works for lines and polylines and returns false for any other entity, leaving both output points
// unset.
bool CCalculPointsAssistant::SegmentAt(const XEntity& entity, const double point[3], XPlanPoint& first,
                                       XPlanPoint& second) {
    // Distances are measured in plan, without heights. At equal distances the ends keep their
    // order.
    const auto nearerFirst = [point, &first, &second](XPlanPoint a, XPlanPoint b) {
        const bool swap =
            std::hypot(b.x - point[0], b.y - point[1]) < std::hypot(a.x - point[0], a.y - point[1]);
        first = swap ? b : a;
        second = swap ? a : b;
    };
    if (const auto* line = dynamic_cast<const XLine*>(&entity)) {
        nearerFirst({line->m_x1, line->m_y1, line->m_z1}, {line->m_x2, line->m_y2, line->m_z2});
        return true;
    }
    const auto* polyline = dynamic_cast<const XPolyline*>(&entity);
    if (!polyline) return false;
    // The segment passing nearest to the point, its nearer end first.
    const auto gap = [point](const XVertex& p, const XVertex& q) {
        const double dx = q.m_x - p.m_x, dy = q.m_y - p.m_y, length2 = dx * dx + dy * dy;
        // Position of the closest place along the segment, held between its ends. From (0,0) to
        // (10,0) with the point at (12,3), t is 1.2 and becomes 1, so the distance is taken from
        // (10,0), about 3.61. Two vertices at the same place have no direction, so t is 0, which
        // avoids a division by zero.
        const double t =
            length2 > 0.0
                ? std::clamp(((point[0] - p.m_x) * dx + (point[1] - p.m_y) * dy) / length2, 0.0, 1.0)
                : 0.0;
        return std::hypot(p.m_x + t * dx - point[0], p.m_y + t * dy - point[1]);
    };
    std::vector<const XVertex*> vertices;
    for (const auto& v : polyline->GetVertexList())
        vertices.push_back(v.get());
    // The first vertex is repeated so that the closing side is tested too: four vertices give four
    // segments instead of three. With two vertices it would only repeat the same segment.
    if (polyline->IsClosed() && vertices.size() > 2) vertices.push_back(vertices.front());
    const XVertex *start = nullptr, *end = nullptr;
    double best = HUGE_VAL;
    // The strict comparison keeps the earlier of two equally near segments, as when the point lies
    // on a shared vertex. Writing the bound as i + 1 also keeps an empty list from wrapping below
    // zero.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        if (const double d = gap(*vertices[i], *vertices[i + 1]); d < best) {
            best = d;
            start = vertices[i];
            end = vertices[i + 1];
        }
    // Fewer than two vertices make no segment.
    if (!start) return false;
    nearerFirst({start->m_x, start->m_y, start->m_z}, {end->m_x, end->m_y, end->m_z});
    return true;
}

bool CCalculPointsAssistant::ShowPage(int page) {
    if (!GAssistant::ShowPage(page)) return false;
    // Page 0 only offers the choice, so OK, the point number and the station are hidden there.
    const bool calculation = page >= 1;
    for (int id : {platform::kIdOk, kNumeroLabel, kNumero1, kStationLabel, kStation})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(calculation);
    // These pages can file more than one point and so need a second number.
    const bool second = page == 2 || page == 6 || page == 7;
    for (int id : {kNumero2Label, kNumero2})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(second);
    return true;
}

// Values outside 1 to kPageCount - 1 are ignored. m_nChoice is what OnOK later runs, so it must
// change together with the page shown.
void CCalculPointsAssistant::Choose(int calculation) {
    if (calculation < 1 || calculation >= kPageCount) return;
    m_nChoice = calculation;
    if (auto* b = qobject_cast<QRadioButton*>(GetDlgItem(kChoice + calculation))) b->setChecked(true);
    ShowPage(calculation);
}

bool CCalculPointsAssistant::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        // The choice buttons have consecutive identifiers after kChoice, so the difference is the
        // page number: kChoice + 4 opens page 4.
        if (id > kChoice && id < kChoice + kPageCount) {
            Choose(id - kChoice);
            return true;
        }
    }
    return GAssistant::OnCommand(wParam, sender);
}

// A page without the button counts as using the second point.
bool CCalculPointsAssistant::BySecondPoint(int page, int offset) const {
    const auto* b = qobject_cast<const QRadioButton*>(GetDlgItem(PageControl(page, offset + 1)));
    return !b || b->isChecked();
}

std::string CCalculPointsAssistant::PointText(int id) const {
    const std::string text = platform::ControlText(GetDlgItem(id)).toStdString();
    return std::string(platform::text::Trim(text));
}

// Resolves a point name or typed coordinates through the field book. On failure it returns false
// and leaves the output point untouched; without withZ the height is zero.
bool CCalculPointsAssistant::ReadPoint(int id, XPlanPoint& point, bool withZ) const {
    const std::string text = PointText(id);
    double x = 0, y = 0, z = 0;
    if (!(withZ ? m_fieldBook.GetPointCoord(x, y, z, text) : m_fieldBook.GetPointCoordXY(x, y, text)))
        return false;
    // Coordinates typed without a height give none, not the reader's -1.
    if (!withZ || (!text.empty() && text.front() == '(' && std::count(text.begin(), text.end(), ',') < 2))
        z = 0.0;
    // With heights wanted, "(100,200)" has one comma and gets z = 0, while "(100,200,35)" has two
    // and keeps 35.
    point = {x, y, z};
    return true;
}

// The base must already be read, because the direction is computed from it to the second point.
// When an angle is used instead, second is left as it was, and bySecond tells the caller not to
// rely on it.
bool CCalculPointsAssistant::ReadDirection(int page, int offset, const XPlanPoint& base, double& direction,
                                           XPlanPoint& second, bool& bySecond, bool withZ) const {
    bySecond = BySecondPoint(page, offset);
    if (bySecond) {
        if (!ReadPoint(PageControl(page, offset + 2), second, withZ)) return false;
        direction = DirectionOf(base, second);
    } else {
        direction =
            AngleToRadian(m_values[static_cast<std::size_t>(page)][static_cast<std::size_t>(offset + 4)]);
    }
    return true;
}

void CCalculPointsAssistant::OnOK() {
    // Checked before anything is calculated, because the calculations read the numbers bound to
    // the fields.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    m_strStation = platform::ControlText(GetDlgItem(kStation)).toStdString();
    // An empty station is what FileOne tests for, so the list's "no station" text must not get
    // through as a name.
    if (m_strStation == kAucune) m_strStation.clear();
    if (m_nChoice == 0) {
        platform::Beep();
        return;
    }
    // Page 10 produces a series of points, each shown and filed in turn, so it does not fit Run's
    // single result.
    if (m_nChoice == 10)
        RunTraverse();
    else
        Run();
}

// Goes through four stages: read the points common to most pages, read the rest and calculate by
// page, report the outcome, then file the points. A point that cannot be read ends the run before
// anything is filed.
void CCalculPointsAssistant::Run() {
    const int page = m_nChoice;
    const auto id = [page](int offset) { return PageControl(page, offset); };
    // Only these pages take heights from their points; on the others the points are read in plan
    // with z = 0.
    const bool withZ = page == 1 || page == 8 || page == 11;
    XPlanPoint a, b, c, near;
    double direction = 0.0;
    bool bySecond = true;
    if (!ReadPoint(id(1), a, withZ)) return;
    if (HasDirection(page)) {
        if (!ReadDirection(page, 1, a, direction, b, bySecond, withZ)) return;
    } else if (page != 5) {
        if (!ReadPoint(id(3), b, withZ)) return;
    }
    XPointsResult r;
    switch (page) {
    case 1: {
        // Zero is tested on the number as entered, before conversion. Once the angle origin is
        // subtracted, an opening of zero may no longer be zero, so the calculation gets that fact
        // as a separate argument.
        const double opening = Value(1, 6);
        // When the direction was typed as an angle, b was never read, so a null pointer is passed
        // in its place.
        r = CalculPointRayonne(a, bySecond ? &b : nullptr, direction, AngleToRadian(opening) - AngleOrigin(),
                               opening == 0.0, Value(1, 7));
        break;
    }
    case 2:
        r = CalculPointsParalleles(a, b, Value(2, 7));
        break;
    case 3:
        if (!ReadPoint(id(8), c, false) || !ReadPoint(id(10), near, false)) return;
        r = CalculIntersectionDroiteCercle(a, direction, c, Value(3, 9), near);
        break;
    case 4: {
        XPlanPoint a2, b2;
        // The second line has its own base, direction and choice of method. Its base is read
        // first, as the direction may be computed from it.
        double direction2 = 0.0;
        bool bySecond2 = true;
        if (!ReadPoint(id(11), a2, false) || !ReadDirection(4, 11, a2, direction2, b2, bySecond2, false))
            return;
        r = CalculIntersection2Droites(a, direction, a2, direction2);
        break;
    }
    case 5:
        if (!ReadPoint(id(11), c, false) || !ReadPoint(id(10), near, false)) return;
        r = CalculIntersection2Cercles(a, Value(5, 9), c, Value(5, 19), near);
        break;
    case 6:
        if (!ReadPoint(id(8), c, false)) return;
        r = CalculRaccordCirculaire(a, b, c, Value(6, 9));
        break;
    case 7:
        if (!ReadPoint(id(8), c, false)) return;
        r = CalculPanCoupe(a, b, c, Value(7, 7));
        break;
    case 8: {
        // A missing check box counts as unchecked.
        const auto* check = qobject_cast<const QCheckBox*>(GetDlgItem(id(6)));
        r = CalculAbscisseOrdonnee(a, bySecond ? &b : nullptr, direction, check && check->isChecked(),
                                   Value(8, 7), Value(8, 8), Value(8, 9));
        break;
    }
    case 9:
        if (!ReadPoint(id(8), c, false)) return;
        r = CalculCentreCercle(a, b, c);
        break;
    case 11:
        if (!ReadPoint(id(8), c, false)) return;
        r = CalculPointProjete(a, bySecond ? &b : nullptr, direction, c);
        break;
    default:
        return;
    }
    // An error text takes precedence over the beep, and either one ends the run without filing.
    // The result text is shown before filing, so the user sees the coordinates before any question
    // about an existing number.
    if (!r.error.empty()) {
        Tell(r.error);
        return;
    }
    if (r.beep) {
        platform::Beep();
        return;
    }
    Tell(r.text);
    // The count of names limits how many points are filed: one by default, two for pages 2 and 7,
    // three for page 6.
    std::vector<std::string> names = {m_strNumero[0]};
    if (page == 2 || page == 7) names.push_back(m_strNumero[1]);
    if (page == 6) names = {m_strNumero[0], m_strNumero[1], m_strNumero[2]};
    std::vector<CVisee*> filed;
    // The views are refreshed once, after all the points have been accepted.
    if (File(r.points, names, filed)) m_fieldBook.UpdateAllViews(nullptr, kHintCalculPoints);
}

// Calculates and files one point at a time along the traverse. The offsets are passed as the text
// of the control and checked before the first point, so a refused text files nothing.
void CCalculPointsAssistant::RunTraverse() {
    XPlanPoint a, b;
    if (!ReadPoint(PageControl(10, 1), a, false) || !ReadPoint(PageControl(10, 3), b, false)) return;
    XCheminementPerpendiculaire traverse(a, b,
                                         platform::ControlText(GetDlgItem(PageControl(10, 7))).toStdString());
    if (const std::string refused = traverse.Check(); !refused.empty()) {
        Tell(refused);
        return;
    }
    std::vector<CVisee*> filed;
    XPlanPoint p;
    // k counts the points from 0 and goes with the first number into PointName, which gives each
    // point its own name.
    for (int k = 0; traverse.Next(p); ++k) {
        Tell(Format("Coordonnées du point calculé:\nx = %.3lf  y = %.3lf", p.x, p.y));
        const std::string name = XCheminementPerpendiculaire::PointName(m_strNumero[0], k);
        if (!FileOne(p, name, filed)) {
            // Refusing one point undoes the whole traverse: if the third is refused, the sights
            // added for the first two are taken out too.
            Remove(filed);
            return;
        }
    }
    if (traverse.SyntaxError()) {
        Tell(kMsgSyntaxeDeports);
        return;
    }
    m_fieldBook.UpdateAllViews(nullptr, kHintCalculPoints);
}

// Stops at the shorter of the two lists, so a point without a matching name is not filed. On a
// refusal it removes what it had added and returns false, which tells Run not to refresh the
// views.
bool CCalculPointsAssistant::File(const std::vector<XPlanPoint>& points,
                                  const std::vector<std::string>& names, std::vector<CVisee*>& filed) {
    for (std::size_t k = 0; k < points.size() && k < names.size(); ++k)
        if (!FileOne(points[k], names[k], filed)) {
            Remove(filed);
            return false;
        }
    return true;
}

bool CCalculPointsAssistant::FileOne(const XPlanPoint& point, const std::string& name,
                                     std::vector<CVisee*>& filed) {
    // A point without a number is not filed.
    if (name.empty()) return true;
    // The question is asked only if the number is already in use. Any answer but yes returns
    // false, which the callers take as the end of the whole calculation.
    if (m_fieldBook.FindViseeIndex(name) >= 0 &&
        XShowMessage(kMbYesNo | kMbIconQuestion,
                     Format("Le point %s existe déjà dans le carnet, voulez-vous le mettre à jour?",
                            name.c_str())) != kIdYes)
        return false;
    // Without a station the field book's filing always adds a known point:
    // the one the user agreed to update takes the new position instead of
    // being doubled.
    if (m_strStation.empty())
        for (std::size_t i = 0; i < m_fieldBook.GetViseeCount(); ++i) {
            CVisee* v = m_fieldBook.GetViseeAt(i);
            // Only a sight that has this name and no station of its own is moved; one observed
            // from a station is passed over. The search ends at the first match.
            if (!v || v->m_strPoint != name || !v->m_strStation.empty()) continue;
            v->m_dXpt = point.x;
            v->m_dYpt = point.y;
            v->m_dZpt = point.z;
            v->Set(0, true);
            v->Set(1, true);
            return true;
        }
    if (CVisee* v =
            m_fieldBook.AddViseeFromCoord(point.x, point.y, point.z, m_strStation, name, "", true, true)) {
        // Recorded twice for different purposes: filed covers this run and is used to undo it,
        // while m_created gathers the additions of all runs of the assistant.
        filed.push_back(v);
        m_created.push_back(v);
    }
    return true;
}

void CCalculPointsAssistant::Remove(std::vector<CVisee*>& filed) {
    // Only what this calculation filed: the points of the calculations
    // before it were accepted and stay.
    for (CVisee* v : filed) {
        // The index is looked up again for each sight because a removal shifts those after it:
        // once index 7 is gone, the former 8 is 7. After the removal v serves only for comparison
        // in m_created and is not dereferenced.
        const std::ptrdiff_t index = m_fieldBook.GetViseeIndex(v);
        if (index >= 0) m_fieldBook.RemoveViseeAt(index);
        m_created.erase(std::remove(m_created.begin(), m_created.end(), v), m_created.end());
    }
    // Emptied so that the caller does not keep pointers to sights that have been removed.
    filed.clear();
}

int ShowCalculPointsAssistant(CKestDoc& doc, const double* point, QWidget* parent) {
    CCalculPointsAssistant assistant(doc, point, parent);
    return assistant.DoModal();
}

int ShowAbscisseOrdonneeDialog(CKestDoc& doc, QWidget* parent) {
    CCalculPointsAssistant assistant(doc, nullptr, parent);
    // Set before DoModal because OnInitDialog reads it to open directly on that page.
    assistant.m_nInitialChoice = CCalculPointsAssistant::kAbscisseOrdonnee;
    return assistant.DoModal();
}

void InstallCalculPointsAssistant(QWidget* parent) {
    // The hook keeps the parent pointer as it is, so that widget must live as long as the hook can
    // be called. The dialog's result is dropped.
    SetCalculPointsAssistantHook(
        [parent](CKestDoc& doc, const double* point) { ShowCalculPointsAssistant(doc, point, parent); });
}
