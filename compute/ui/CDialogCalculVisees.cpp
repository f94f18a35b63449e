/*
 * Turns selections in lists into the formula of a calculation and back. Each dialog fills its
 * lists from the field book when it opens, uses an existing formula to set the selection, and on
 * OK joins the chosen names with MakeListFormula. For sights and V0 the names are all stations;
 * for the intersection and the free station the first name is the point or station to compute and
 * the rest are what it is computed from. In these two a change in the first list refills the
 * second, and m_bFilling holds that back while the first is being filled.
 */
#include "compute/ui/CDialogCalculVisees.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <QListWidget>

namespace {
// kStations and kPoints can share a number because they are used by different dialogs, each
// looking up its own controls.
constexpr int kStations = 1173, kSelectAll = 4543, kPoints = 1173, kSightStations = 11263, kSights = 3485;

bool IsSelChange(std::uint32_t wParam, int id) {
    return platform::CommandId(wParam) == static_cast<std::uint32_t>(id) &&
           platform::CommandCode(wParam) == platform::kNotifySelChange;
}
bool IsClick(std::uint32_t wParam, int id) {
    return platform::CommandId(wParam) == static_cast<std::uint32_t>(id) &&
           platform::CommandCode(wParam) == platform::kNotifyClicked;
}
} // namespace

// ---- sights by radiation, V0 ----

CDialogCalculVisees::CDialogCalculVisees(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent,
                                         unsigned templateId)
    : CCalculDialog(templateId, doc, &calcul, parent) {
    // Bound in the constructor, so that the flag is in place when OnInitDialog calls ShowFlags and
    // OnOK calls ReadFlags.
    BindFlag(1074, 1);
}

bool CDialogCalculVisees::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    ShowFlags();
    QListWidget* list = List(kStations);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const CStationVavo* s : m_fieldBook.m_arrStations.Items())
        list->addItem(QString::fromStdString(s->m_strNumSt));
    // The formula is loaded only to learn which stations it names. If loading fails, no station is
    // preselected.
    if (m_pCalcul->LoadSommets(true))
        for (const auto& sommet : m_pCalcul->GetSommets())
            if (sommet->m_pStation) SelectText(list, sommet->m_pStation->m_strNumSt);
    // Has to follow the loop above, which reads the station names through the loaded sommets.
    m_pCalcul->ClearWork();
    return result;
}

bool CDialogCalculVisees::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam, kSelectAll)) {
        List(kStations)->selectAll();
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

// The selection is checked before anything is written, so a refused OK leaves both the flags and
// the formula as they were.
void CDialogCalculVisees::OnOK() {
    const std::vector<std::string> names = Lines(List(kStations), true);
    if (names.empty()) {
        Tell("Vous devez sélectionner au moins une station", kMbIconInformation);
        return;
    }
    ReadFlags();
    m_pCalcul->m_strFormule = MakeListFormula(Sep(), names);
    EndDialog(platform::kIdOk);
}

// ---- intersection ----

CDialogCalculIntersection::CDialogCalculIntersection(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent) {
    BindFlag(1074, 1);
}

bool CDialogCalculIntersection::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    ShowFlags();
    const auto& visees = m_fieldBook.m_arrVisees.Items();
    // A point is listed once, at its first angle-only sight, and only if a later angle-only sight
    // has the same point. With sights to A, B, A, A the first A is taken, B has no second sight,
    // the next A is already listed and the last has none after it.
    for (std::size_t i = 0; i < visees.size(); ++i) {
        CVisee* v = visees[i];
        if (!v->IsAngleOnly()) continue;
        const bool again =
            std::any_of(visees.begin() + static_cast<std::ptrdiff_t>(i) + 1, visees.end(),
                        [v](const CVisee* w) { return w->IsAngleOnly() && w->m_strPoint == v->m_strPoint; });
        const bool listed = std::any_of(m_candidates.begin(), m_candidates.end(),
                                        [v](const CVisee* w) { return w->m_strPoint == v->m_strPoint; });
        if (again && !listed) m_candidates.push_back(v);
    }
    // With no candidate there is nothing to choose, so the dialog ends as cancelled before either
    // list is set up.
    if (m_candidates.empty()) {
        Tell("Aucun point visé en angles par différentes stations, calcul non applicable",
             kMbIconInformation);
        EndDialog(platform::kIdCancel);
        return result;
    }
    QListWidget* points = List(kPoints);
    List(kSightStations)->setSelectionMode(QAbstractItemView::MultiSelection);
    // Setting the current row raises a selection change. While this flag is up OnCommand takes the
    // message without acting on it, and FillStations then runs once, explicitly, when the list is
    // complete.
    m_bFilling = true;
    for (const CVisee* v : m_candidates)
        points->addItem(QString::fromStdString(v->m_strPoint));
    int current = 0;
    // The first field of the formula is the point. If it is no longer among the candidates, row 0
    // stays the current one.
    if (const auto fields = SplitFormulaFields(m_pCalcul->m_strFormule, Sep()); !fields.empty()) {
        const std::string wanted(platform::text::Trim(fields[0]));
        for (int i = 0; i < points->count(); ++i)
            if (Text(points, i) == wanted) current = i;
    }
    points->setCurrentRow(current);
    m_bFilling = false;
    FillStations();
    return result;
}

// Lists the stations that sighted the current point in angles only. A station with several such
// sights appears once, and all lines start selected, so the user only has to remove the unwanted
// ones.
void CDialogCalculIntersection::FillStations() {
    QListWidget* stations = List(kSightStations);
    stations->clear();
    const std::string point = Text(List(kPoints), List(kPoints)->currentRow());
    if (!point.empty())
        for (const CVisee* v : m_fieldBook.m_arrVisees.Items())
            if (v->IsAngleOnly() && v->m_strPoint == point &&
                stations->findItems(QString::fromStdString(v->m_strStation), Qt::MatchExactly).isEmpty())
                stations->addItem(QString::fromStdString(v->m_strStation));
    stations->selectAll();
}

bool CDialogCalculIntersection::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsSelChange(wParam, kPoints)) {
        if (!m_bFilling) FillStations();
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculIntersection::OnOK() {
    ReadFlags();
    const std::string point = Text(List(kPoints), List(kPoints)->currentRow());
    if (point.empty()) {
        platform::Beep();
        return;
    }
    std::vector<std::string> names = Lines(List(kSightStations), true);
    // One direction only places the point somewhere on a line; it takes a second one to fix it.
    if (names.size() < 2) {
        Tell("Vous devez au moins sélectionner deux stations dans la liste des stations", kMbIconInformation);
        return;
    }
    // The point goes in front of its stations: P sighted from S1 and S2 gives P, S1, S2, and
    // OnInitDialog takes the first field back as the point.
    names.insert(names.begin(), point);
    m_pCalcul->m_strFormule = MakeListFormula(Sep(), names);
    EndDialog(platform::kIdOk);
}

// ---- free station ----

CDialogCalculStationLibre::CDialogCalculStationLibre(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent) {
    BindFlag(1074, 1);
    BindFlag(2921, 3);
}

bool CDialogCalculStationLibre::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    m_bFirstFill = true;
    ShowFlags();
    QListWidget* stations = List(kStations);
    List(kSights)->setSelectionMode(QAbstractItemView::MultiSelection);
    if (m_fieldBook.m_arrStations.IsEmpty()) {
        EndDialog(platform::kIdCancel);
        return result;
    }
    m_bFilling = true;
    for (const CStationVavo* s : m_fieldBook.m_arrStations.Items())
        stations->addItem(QString::fromStdString(s->m_strNumSt));
    int current = 0;
    // The sommets prepared here are deliberately still loaded when the method ends, because
    // FillSights reads them now and at each later change of station. Sommet 0 gives the station to
    // make current.
    if (!m_pCalcul->m_strFormule.empty()) m_pCalcul->PrepareStationLibre();
    const auto& items = m_pCalcul->GetSommets();
    if (!items.empty() && items[0]->m_pStation)
        for (int i = 0; i < stations->count(); ++i)
            if (Text(stations, i) == items[0]->m_pStation->m_strNumSt) current = i;
    stations->setCurrentRow(current);
    m_bFilling = false;
    FillSights();
    return result;
}

// Offers the sights of the current station whose point is known, which carry measures and a
// measured GNSS position, or whose point is a station named by the loaded sommets. The first fill
// selects what the formula names; without a usable formula, and after a change of station,
// everything is selected.
void CDialogCalculStationLibre::FillSights() {
    QListWidget* list = List(kSights);
    list->clear();
    m_sights.clear();
    const std::string name = Text(List(kStations), List(kStations)->currentRow());
    const CStationVavo* station = m_fieldBook.FindStation(name);
    if (!station) return;
    const auto& items = m_pCalcul->GetSommets();
    auto named = [&](const std::string& point) {
        return std::any_of(items.begin(), items.end(), [&](const auto& s) {
            return s->m_pStation && s->m_pStation->m_strNumSt == point;
        });
    };
    for (CVisee* v : m_fieldBook.m_arrVisees.Items()) {
        if (v->m_strStation != station->m_strNumSt) continue;
        if (IsViseeKnownPoint(*v) || (v->HasMeasures() && HasMeasuredGnss(*v)) || named(v->m_strPoint)) {
            // Both are extended together, so row n of the unsorted list shows m_sights[n].
            m_sights.push_back(v);
            list->addItem(QString::fromStdString(v->m_strPoint));
        }
    }
    if (m_bFirstFill && items.size() > 1) {
        // Starts at 1 because sommet 0 is the station itself.
        for (std::size_t i = 1; i < items.size(); ++i) {
            // The name comes from the point of the first forward sight, or from the sommet's
            // station when there is no such sight.
            const CVisee* sight = items[i]->m_pFirstForward;
            const std::string point =
                sight ? sight->m_strPoint : (items[i]->m_pStation ? items[i]->m_pStation->m_strNumSt : "");
            SelectText(list, point);
        }
    } else {
        list->selectAll();
    }
    // From now on the selection of the formula no longer applies, since it was made for the
    // station shown first.
    m_bFirstFill = false;
}

bool CDialogCalculStationLibre::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsSelChange(wParam, kStations)) {
        if (!m_bFilling) FillSights();
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculStationLibre::OnOK() {
    ReadFlags();
    // Emptied before the station is read, so without a current station the dialog closes with an
    // empty formula and not with the old one.
    m_pCalcul->m_strFormule.clear();
    const std::string station = Text(List(kStations), List(kStations)->currentRow());
    if (!station.empty()) {
        std::vector<std::string> names = Lines(List(kSights), true);
        names.insert(names.begin(), station);
        m_pCalcul->m_strFormule = MakeListFormula(Sep(), names);
        // Works on the formula just assigned, so it cannot move above that line; the work data is
        // cleared again before the dialog closes.
        m_pCalcul->PrepareStationLibre();
        m_pCalcul->ClearWork();
    }
    EndDialog(platform::kIdOk);
}
