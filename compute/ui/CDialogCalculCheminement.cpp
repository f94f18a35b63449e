/*
 * Lets the user build the station list of a traverse or a batch adjustment and writes it back into
 * the computation. In the two main dialogs the current station decides which sights are listed, so
 * an edit of the list takes one path: change it while m_bFilling mutes the selection notices, call
 * WriteStationList, then FillSights for the new current station. A traverse is a chain, where
 * changing a link drops what followed it; a batch is a set, where stations come and go without
 * touching the others. The two helper dialogs hand names back only from their OnOK, through
 * references to the caller's variables, so a cancel leaves those as they were.
 */
#include "compute/ui/CDialogCalculCheminement.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"

#include "compute/CCalculFormule.h"
#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CStationConnaissances.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/controls/VexaBitmap.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {
constexpr int kStations = 1173, kSights = 3485, kAdd = 3883, kRemove = 4872, kKnown = 3718,
              kReferences = 4635;
constexpr int kWeight = 2839;
// The batch's account of what it holds fixed, and its own button to make the
// current station known.
constexpr int kFixedText = 4719, kHowToFix = 4720, kStationKnown = 4721;
constexpr unsigned kFixedStations = 60160, kNoFixedStation = 60161, kFixedPoints = 60162,
                   kHowToFixText = 60163;

bool Is(std::uint32_t wParam, int id, std::uint32_t code) {
    return platform::CommandId(wParam) == static_cast<std::uint32_t>(id) &&
           platform::CommandCode(wParam) == code;
}

// The list shows the names, the last one current.
void Refill(QListWidget* list, const std::vector<std::string>& names) {
    // Clearing and refilling moves the current row, so callers set m_bFilling around this call;
    // otherwise FillSights could run on a half-filled list.
    list->clear();
    for (const std::string& n : names)
        list->addItem(QString::fromStdString(n));
    // With no names this is row -1, which leaves the list without a current station.
    list->setCurrentRow(list->count() - 1);
}

} // namespace

// ---- traverse ----

CDialogCalculCheminement::CDialogCalculCheminement(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent) {
    BindFlag(1074, 1);
    BindFlag(2313, 2);
    BindFlag(3250, 4);
    BindFlag(2921, 3);
}

bool CDialogCalculCheminement::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    ShowFlags();
    // Types 1 and 4 lose two of the flag controls and the references button, so References() is
    // only offered to the remaining type.
    if (m_pCalcul->m_nType == 1 || m_pCalcul->m_nType == 4) {
        if (auto* picture = dynamic_cast<VexaBitmap*>(GetDlgItem(35255)))
            picture->SetPicture(m_pCalcul->m_nType == 1 ? 1020 : 35253);
        for (int id : {2313, 3250, kReferences})
            GetDlgItem(id)->hide();
    }
    List(kSights)->setSortingEnabled(true);
    QObject::connect(List(kSights), &QListWidget::itemDoubleClicked, this, [this] { Press(kAdd); });
    // The rows and the current row are set under m_bFilling, then FillSights runs once on the
    // finished list. If the formula held no station, that call opens the station picker straight
    // away.
    m_bFilling = true;
    ListFormulaStations(kStations);
    if (List(kStations)->count() > 0) List(kStations)->setCurrentRow(0);
    m_bFilling = false;
    FillSights();
    return result;
}

// Offers the stations that can follow the current one: points sighted from it that are stations
// themselves, without the station just before it in the list. With A, B listed and B current, a
// sight from B back to A is left out. m_sights receives the same sights for OnConnaissances.
void CDialogCalculCheminement::FillSights() {
    QListWidget* stations = List(kStations);
    QListWidget* sights = List(kSights);
    sights->clear();
    m_sights.clear();
    const int row = stations->currentRow();
    if (row >= 0) {
        const std::string current = Text(stations, row), previous = row > 0 ? Text(stations, row - 1) : "";
        for (CVisee* v : m_fieldBook.m_arrVisees.Items())
            if (v->m_strStation == current && m_fieldBook.FindStation(v->m_strPoint) &&
                v->m_strPoint != previous) {
                m_sights.push_back(v);
                sights->addItem(QString::fromStdString(v->m_strPoint));
            }
    }
    if (sights->count() > 0) {
        // An empty traverse has no station to take sights from, so the user is asked for the first
        // one. AddStation calls back here, but by then the list has a station, so the two do not
        // loop; on cancel the list just stays empty.
        sights->setCurrentRow(0);
    } else if (stations->count() == 0) {
        AddStation();
    }
}

// Adds the current sight as the next station, or asks with the picker, offering every station of
// the field book, when no sight is listed.
void CDialogCalculCheminement::AddStation() {
    QListWidget* stations = List(kStations);
    QListWidget* sights = List(kSights);
    std::string name;
    if (sights->count() > 0) {
        name = Text(sights, sights->currentRow());
    } else {
        if (CDialogCalculAjouterStation(m_doc, m_fieldBook.m_arrStations.Items(), name, this).Run() !=
            platform::kIdOk)
            return;
    }
    if (name.empty()) return;
    std::vector<std::string> names = Lines(stations, false);
    const int row = stations->currentRow();
    // Stations after the current one are dropped, since the chain now goes another way from there.
    // With A, B, C, D listed, B current and E chosen, row is 1, the names are cut to A, B and the
    // result is A, B, E.
    names.resize(row < 0 ? 0 : static_cast<std::size_t>(row) + 1);
    names.push_back(name);
    m_bFilling = true;
    Refill(stations, names);
    m_bFilling = false;
    WriteStationList(kStations);
    FillSights();
}

// Removes the current station and everything after it, because the later stations were reached
// through it: removing B from A, B, C leaves A. Removing the first one empties the list, and
// FillSights then opens the picker.
void CDialogCalculCheminement::RemoveStation() {
    QListWidget* stations = List(kStations);
    const int row = stations->currentRow();
    if (row < 0) return;
    const std::string question = FillText(GetFormatString(25384), {Text(stations, row)});
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return;
    m_bFilling = true;
    // Rows are taken from the end, so the index in row stays valid until its own item goes.
    // takeItem hands over ownership, hence the delete.
    while (stations->count() > row)
        delete stations->takeItem(stations->count() - 1);
    stations->setCurrentRow(stations->count() - 1);
    m_bFilling = false;
    WriteStationList(kStations);
    FillSights();
}

void CDialogCalculCheminement::References() {
    QListWidget* stations = List(kStations);
    // The reference sights belong to the first and the last station, so the traverse needs two
    // stations before they can be chosen.
    if (stations->count() < 2) {
        platform::Beep();
        return;
    }
    // The dialog extends this copy of the names; the list widget and the formula change only after
    // OK.
    std::vector<std::string> names = Lines(stations, false);
    if (CDialogCalculViseesEnReferences(m_doc, names, this).Run() != platform::kIdOk) return;
    m_bFilling = true;
    Refill(stations, names);
    m_bFilling = false;
    WriteStationList(kStations);
    FillSights();
}

bool CDialogCalculCheminement::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        if (Is(wParam, kStations, platform::kNotifySelChange)) {
            // Notices raised while the code itself refills the list are swallowed here; the code
            // that raised them calls FillSights when it is done.
            if (!m_bFilling) FillSights();
            return true;
        }
        if (Is(wParam, kAdd, platform::kNotifyClicked)) {
            AddStation();
            return true;
        }
        if (Is(wParam, kRemove, platform::kNotifyClicked)) {
            RemoveStation();
            return true;
        }
        if (Is(wParam, kReferences, platform::kNotifyClicked)) {
            References();
            return true;
        }
        if (Is(wParam, kKnown, platform::kNotifyClicked)) {
            OnConnaissances(kSights, m_sights);
            return true;
        }
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

void CDialogCalculCheminement::OnOK() {
    ReadFlags();
    WriteStationList(kStations);
    EndDialog(platform::kIdOk);
}

// ---- batch ----

CDialogCalculLot::CDialogCalculLot(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, &calcul, parent) {
    BindFlag(1074, 1);
    BindFlag(2921, 3);
}

bool CDialogCalculLot::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    ShowFlags();
    // OnOK reads the weight back from this text, so what is stored has three decimals: 0.12345
    // comes back as 0.123.
    Edit(kWeight)->setText(
        QString::fromStdString(platform::text::Format("%.3lf", m_pCalcul->m_dPonderation)));
    m_bFilling = true;
    ListFormulaStations(kStations);
    if (List(kStations)->count() > 0) List(kStations)->setCurrentRow(0);
    m_bFilling = false;
    FillSights();
    ShowFixed();
    return result;
}

// Lists the current station's sights that matter to the adjustment: those to a known point, those
// with measures and a measured GNSS position, and those to another station of the batch. Unlike in
// the traverse, an empty station list opens no picker.
void CDialogCalculLot::FillSights() {
    QListWidget* sights = List(kSights);
    sights->clear();
    m_sights.clear();
    const std::vector<std::string> names = Lines(List(kStations), false);
    const std::string current = Text(List(kStations), List(kStations)->currentRow());
    if (!current.empty())
        for (CVisee* v : m_fieldBook.m_arrVisees.Items()) {
            if (v->m_strStation != current) continue;
            if (IsViseeKnownPoint(*v) || (v->HasMeasures() && HasMeasuredGnss(*v)) ||
                std::find(names.begin(), names.end(), v->m_strPoint) != names.end()) {
                m_sights.push_back(v);
                sights->addItem(QString::fromStdString(v->m_strPoint));
            }
        }
    if (sights->count() > 0) sights->setCurrentRow(0);
}

bool CDialogCalculLot::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated()) return CCalculDialog::OnCommand(wParam, sender);
    QListWidget* stations = List(kStations);
    if (Is(wParam, kStations, platform::kNotifySelChange)) {
        if (!m_bFilling) FillSights();
        return true;
    }
    if (Is(wParam, kAdd, platform::kNotifyClicked)) {
        const std::vector<std::string> names = Lines(stations, false);
        std::vector<CStationVavo*> offered;
        // Only stations not yet in the batch are offered, so a station cannot be added twice this
        // way.
        for (CStationVavo* s : m_fieldBook.m_arrStations.Items())
            if (std::find(names.begin(), names.end(), s->m_strNumSt) == names.end()) offered.push_back(s);
        std::vector<std::string> chosen;
        if (CDialogCalculAjouterStation(m_doc, offered, chosen, this).Run() == platform::kIdOk &&
            !chosen.empty()) {
            m_bFilling = true;
            // The chosen stations go to the top in the order they were picked up: C and D added to
            // A, B give C, D, A, B. The first of them becomes current.
            for (std::size_t i = 0; i < chosen.size(); ++i)
                stations->insertItem(static_cast<int>(i), QString::fromStdString(chosen[i]));
            stations->setCurrentRow(0);
            m_bFilling = false;
            WriteStationList(kStations);
            FillSights();
            ShowFixed();
        }
        return true;
    }
    if (Is(wParam, kRemove, platform::kNotifyClicked)) {
        const int row = stations->currentRow();
        if (row < 0) return true;
        const std::string question = FillText(GetFormatString(54235), {Text(stations, row)});
        if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", question.c_str()) != platform::kIdYes) return true;
        m_bFilling = true;
        delete stations->takeItem(row);
        // The station that moves up into the gap becomes current, or the new last one if the end
        // was removed: row 2 of three stations gives min(2, 1) = 1. An emptied list gives -1 and
        // no current item, hence the test below.
        stations->setCurrentRow(std::min(row, stations->count() - 1));
        if (stations->currentItem()) stations->currentItem()->setSelected(true);
        m_bFilling = false;
        WriteStationList(kStations);
        FillSights();
        ShowFixed();
        return true;
    }
    if (Is(wParam, kKnown, platform::kNotifyClicked)) {
        OnConnaissances(kSights, m_sights);
        // Editing what is known about a sighted point can change what the adjustment holds fixed,
        // so the summary is written again.
        ShowFixed();
        return true;
    }
    if (Is(wParam, kStationKnown, platform::kNotifyClicked)) {
        EditStationKnowledge();
        return true;
    }
    return CCalculDialog::OnCommand(wParam, sender);
}

// Rebuilds the summary from the station list and the field book, so it has to run after each
// change to either. A station known in plan with no orientation reads "S1 (X, Y)", one with only
// an orientation "S1 (V0)", and one with neither is not named.
void CDialogCalculLot::ShowFixed() {
    const std::vector<std::string> names = Lines(List(kStations), false);
    std::string stations, points;
    const auto add = [](std::string& to, const std::string& item) {
        if (!to.empty()) to += ", ";
        to += item;
    };
    for (const std::string& name : names) {
        const CStationVavo* s = m_fieldBook.FindStation(name);
        if (!s) continue;
        const bool plan = s->IsKnownInPlan();
        // An orientation counts as fixed whether it was given or came from an earlier computation.
        const bool v0 = s->m_nFlags & (CStationVavo::kKnownV0 | CStationVavo::kComputedV0);
        if (plan || v0) add(stations, name + " (" + (plan && v0 ? "X, Y, V0" : plan ? "X, Y" : "V0") + ")");
    }
    // Known points that the stations sight are fixed too; a point sighted
    // from several stations is named once.
    std::vector<std::string> seen;
    for (const CVisee* v : m_fieldBook.m_arrVisees.Items()) {
        if (std::find(names.begin(), names.end(), v->m_strStation) == names.end()) continue;
        // A sighted point that is also a station is left out here; it is reported with the
        // stations if it is in the batch.
        if (!IsViseeKnownPoint(*v) || m_fieldBook.FindStation(v->m_strPoint)) continue;
        if (std::find(seen.begin(), seen.end(), v->m_strPoint) != seen.end()) continue;
        seen.push_back(v->m_strPoint);
        add(points, v->m_strPoint);
    }
    std::string text =
        stations.empty() ? GetString(kNoFixedStation) : FillText(GetString(kFixedStations), {stations});
    if (!points.empty()) text += "\n" + FillText(GetString(kFixedPoints), {points});
    platform::SetControlText(GetDlgItem(kFixedText), QString::fromStdString(text));
    platform::SetControlText(GetDlgItem(kHowToFix), QString::fromStdString(GetString(kHowToFixText)));
}

void CDialogCalculLot::EditStationKnowledge() {
    QListWidget* stations = List(kStations);
    // Without a current station, or with a name the field book does not hold, there is nothing to
    // edit.
    CStationVavo* s = m_fieldBook.FindStation(Text(stations, stations->currentRow()));
    if (!s) {
        platform::Beep();
        return;
    }
    // As the station list does it: the known values become the station's.
    if (CStationConnaissances(*s, m_doc, this).Run() == platform::kIdOk) {
        // Only the values flagged as known are copied, so a station known in height alone keeps
        // its computed X and Y. The copy comes before UpdateDrawing so that the drawing gets the
        // new position.
        if (s->m_nFlags & CStationVavo::kKnownXY) s->m_dXst = s->m_dX0st, s->m_dYst = s->m_dY0st;
        if (s->m_nFlags & CStationVavo::kKnownZ) s->m_dZst = s->m_dZ0st;
        m_fieldBook.UpdateDrawing(*s);
        m_fieldBook.SetModifiedFlag(true);
        FillSights();
    }
    ShowFixed();
}

void CDialogCalculLot::OnOK() {
    ReadFlags();
    m_pCalcul->m_dPonderation = platform::text::ToDouble(Edit(kWeight)->text().toStdString());
    WriteStationList(kStations);
    EndDialog(platform::kIdOk);
}

// ---- station picker ----

CDialogCalculAjouterStation::CDialogCalculAjouterStation(CKestDoc& doc, std::vector<CStationVavo*> offered,
                                                         std::string& choice, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, nullptr, parent), m_offered(std::move(offered)), m_pChoice(&choice) {}

// Exactly one of m_pChoice and m_pChoices is set, depending on the constructor, and m_pChoices
// being non-null is what switches the dialog to multiple selection. The caller's variable must
// outlive the dialog.
CDialogCalculAjouterStation::CDialogCalculAjouterStation(CKestDoc& doc, std::vector<CStationVavo*> offered,
                                                         std::vector<std::string>& choices, QWidget* parent)
    : CCalculDialog(kTemplateId, doc, nullptr, parent), m_offered(std::move(offered)), m_pChoices(&choices) {}

bool CDialogCalculAjouterStation::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    QListWidget* list = List(kStations);
    if (m_pChoices) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const CStationVavo* s : m_offered)
        list->addItem(QString::fromStdString(s->m_strNumSt));
    if (list->count() > 0) list->setCurrentRow(0);
    // The line double-clicked is the one taken, whatever else is selected.
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
        if (m_pChoices) {
            list->clearSelection();
            item->setSelected(true);
        }
        Press(platform::kIdOk);
    });
    return result;
}

void CDialogCalculAjouterStation::OnOK() {
    QListWidget* list = List(kStations);
    const std::vector<std::string> selected = Lines(list, true);
    // Multiple mode needs a selected line, single mode a current row. Without one the user is told
    // and the dialog stays open.
    if (m_pChoices ? selected.empty() : list->currentRow() < 0) {
        Tell(GetString(54234), kMbIconInformation);
        return;
    }
    if (m_pChoices)
        *m_pChoices = selected;
    else
        *m_pChoice = Text(list, list->currentRow());
    EndDialog(platform::kIdOk);
}

// ---- reference sights ----

CDialogCalculViseesEnReferences::CDialogCalculViseesEnReferences(CKestDoc& doc,
                                                                 std::vector<std::string>& list,
                                                                 QWidget* parent)
    : CCalculDialog(kTemplateId, doc, nullptr, parent), m_list(list) {
    // The end stations are copied now because OnOK puts new names at both ends of m_list. An empty
    // list leaves both names empty.
    if (!list.empty()) {
        m_first = list.front();
        m_last = list.back();
    }
}

bool CDialogCalculViseesEnReferences::OnInitDialog() {
    const bool result = CCalculDialog::OnInitDialog();
    QComboBox* first = Combo(4636);
    QComboBox* last = Combo(4637);
    const QString none = QString::fromStdString(GetString(52085));
    first->addItem(none);
    last->addItem(none);
    for (CVisee* v : m_fieldBook.m_arrVisees.Items()) {
        const bool known = (v->IsKnownXY()) || HasMeasuredGnss(*v);
        // A reference must have been measured and have a position, known or from GNSS. Points that
        // are already stations are skipped, since OnOK makes a station of the chosen one.
        if (!v->HasMeasures() || !known || m_fieldBook.FindStation(v->m_strPoint)) continue;
        if (v->m_strStation == m_first) {
            m_firstCandidates.push_back(v);
            first->addItem(QString::fromStdString(v->m_strPoint));
        } else if (v->m_strStation == m_last) {
            m_lastCandidates.push_back(v);
            last->addItem(QString::fromStdString(v->m_strPoint));
        }
    }
    // The last candidate is preselected; with none, the count is 1 and the "none" entry at index 0
    // is taken.
    first->setCurrentIndex(first->count() - 1);
    last->setCurrentIndex(last->count() - 1);
    return result;
}

void CDialogCalculViseesEnReferences::OnOK() {
    // Entry 0 is "none", so entry n stands for candidate n - 1: index 2 takes
    // m_firstCandidates[1]. This holds as long as combo and vector are filled together.
    const int a = Combo(4636)->currentIndex(), b = Combo(4637)->currentIndex();
    if (a > 0) {
        const CVisee& v = *m_firstCandidates[static_cast<std::size_t>(a - 1)];
        // The list holds station names, so the sighted point is made a station of the field book
        // before its name goes in. References R1 and R2 around S1, S2 give R1, S1, S2, R2.
        m_fieldBook.AddStationFromVisee(v);
        m_list.insert(m_list.begin(), v.m_strPoint);
    }
    if (b > 0) {
        const CVisee& v = *m_lastCandidates[static_cast<std::size_t>(b - 1)];
        m_fieldBook.AddStationFromVisee(v);
        m_list.push_back(v.m_strPoint);
    }
    EndDialog(platform::kIdOk);
}
