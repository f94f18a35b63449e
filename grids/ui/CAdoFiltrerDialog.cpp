/*
 * Runs a modal dialog over a caller's filter text: opening fills the controls from the field, its
 * type and the current filter, an operator change swaps the date inputs, and OK gathers the
 * controls into a choice that AddAdoFilterCriterion turns into new text. Type 9 selects the date
 * behaviour throughout, from the template to the checks on OK. The caller's string is held by
 * reference, so it must outlive the dialog, and it changes only when a criterion is accepted.
 */
#include "grids/ui/CAdoFiltrerDialog.h"

#include "platform/gui/Beep.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace std::chrono;

namespace {

// Gives null for a control of another class as well as for a null one, so the result is tested
// before use.
template <class T> T* Item(const platform::Dialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}

// Shared by all dialogs of the process; while empty, Today reads the clock.
std::optional<year_month_day> g_today;

const char* const kMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                               "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
const char* const kQuarters[] = {"Premier", "Deuxième", "Troisième", "Quatrième"};

QString DateText(const year_month_day& d) {
    return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                 static_cast<int>(static_cast<unsigned>(d.day())))
        .toString(QStringLiteral("dd/MM/yyyy"));
}

// Gives nothing for text that is no real day: "31/02/2024" is refused, not rolled over into March.
std::optional<year_month_day> ReadDate(const QLineEdit* edit) {
    if (!edit) return std::nullopt;
    const QDate d = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return year{d.year()} / month{static_cast<unsigned>(d.month())} / day{static_cast<unsigned>(d.day())};
}

} // namespace

CAdoFiltrerDialog::CAdoFiltrerDialog(std::string& filterText, std::string field, int type, QWidget* parent)
    : XModalDialog(type == 9 ? 223 : 56413, parent), m_filter(filterText), m_field(std::move(field)),
      m_type(type) {}

void CAdoFiltrerDialog::SetToday(std::optional<year_month_day> d) {
    g_today = d;
}

year_month_day CAdoFiltrerDialog::Today() {
    if (g_today) return *g_today;
    return year_month_day{floor<days>(system_clock::now())};
}

bool CAdoFiltrerDialog::OnInitDialog() {
    if (auto* edit = Item<QLineEdit>(*this, 2979)) edit->setText(QString::fromStdString(m_field));
    const bool filtered = !m_filter.empty();
    // Without a filter there is nothing to join to, so the three radios are disabled with 2879
    // (new) checked; otherwise 2876 (and) is preselected.
    for (int id : {2879, 2876, 2877})
        if (auto* radio = Item<QRadioButton>(*this, id)) {
            radio->setEnabled(filtered);
            radio->setChecked(id == (filtered ? 2876 : 2879));
        }
    if (auto* current = Item<QLabel>(*this, 4045)) current->setText(QString::fromStdString(m_filter));
    if (auto* ops = Item<QComboBox>(*this, 2878)) {
        ops->clear();
        for (const std::string& op : AdoFilterOperators(m_type == 9))
            ops->addItem(QString::fromStdString(op));
        ops->setCurrentIndex(0);
        // Connected after the list is filled, so filling it does not run the handler; the call at
        // the end sets the initial state.
        connect(ops, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowOperatorFields(); });
    }
    if (m_type == 9) {
        const QString today = DateText(Today());
        if (auto* value = Item<QLineEdit>(*this, 1106)) value->setText(today);
        if (auto* second = Item<QLineEdit>(*this, 3498)) second->setText(today);
    }
    if (QWidget* ok = GetDlgItem(1)) ok->setVisible(m_type != 0);
    ShowOperatorFields();
    return true;
}

// For dates, operators 0 and 1 take a month or a quarter from list 4975; the others take the date
// in 1106, and operator 4 a second one in 3498.
void CAdoFiltrerDialog::ShowOperatorFields() {
    if (m_type != 9) return;
    auto* ops = Item<QComboBox>(*this, 2878);
    const int op = ops ? ops->currentIndex() : -1;
    const bool period = op == 0 || op == 1;
    if (QWidget* value = GetDlgItem(1106)) value->setVisible(!period);
    for (int id : {3498, 4974})
        if (QWidget* w = GetDlgItem(id)) w->setVisible(op == 4);
    auto* list = Item<QComboBox>(*this, 4975);
    if (!list) return;
    list->setVisible(period);
    if (!period) return;
    const QSignalBlocker block(list);
    list->clear();
    const unsigned m = static_cast<unsigned>(Today().month());
    if (op == 0) {
        for (const char* name : kMonths)
            list->addItem(QString::fromUtf8(name));
        // Months count from 1 and rows from 0: in May m is 5, which selects row 4, "mai".
        list->setCurrentIndex(static_cast<int>(m) - 1);
    } else {
        for (const char* name : kQuarters)
            list->addItem(QString::fromUtf8(name));
        list->setCurrentIndex(QuarterOfMonth(m) - 1);
    }
}

void CAdoFiltrerDialog::OnOK() {
    XAdoFilterChoice choice;
    choice.field = m_field;
    choice.type = m_type;
    choice.today = Today();
    const auto* andRadio = Item<QRadioButton>(*this, 2876);
    const auto* orRadio = Item<QRadioButton>(*this, 2877);
    // An empty filter forces kNew whatever the radios say.
    choice.join = m_filter.empty()                    ? XAdoFilterChoice::kNew
                  : andRadio && andRadio->isChecked() ? XAdoFilterChoice::kAnd
                  : orRadio && orRadio->isChecked()   ? XAdoFilterChoice::kOr
                                                      : XAdoFilterChoice::kNew;
    const auto* ops = Item<QComboBox>(*this, 2878);
    choice.op = ops ? ops->currentIndex() : -1;
    if (const auto* value = Item<QLineEdit>(*this, 1106)) choice.value = value->text().toStdString();
    if (m_type == 9) {
        // Row 0 becomes period 1, and a list without a selection gives 0.
        if (const auto* list = Item<QComboBox>(*this, 4975)) choice.period = list->currentIndex() + 1;
        const bool period = choice.op == 0 || choice.op == 1;
        const auto first = ReadDate(Item<QLineEdit>(*this, 1106));
        const auto second = ReadDate(Item<QLineEdit>(*this, 3498));
        // Period operators skip this check because their date field is hidden. Returning without
        // EndDialog keeps the dialog open for a correction.
        if (!period && (!first || (choice.op == 4 && !second))) {
            platform::Beep();
            return;
        }
        if (first) choice.date = *first;
        if (second) choice.date2 = *second;
    }
    // Working on a copy leaves the caller's text as it was when the criterion is refused.
    std::string filter = m_filter;
    if (!AddAdoFilterCriterion(filter, choice)) {
        platform::Beep();
        return;
    }
    m_filter = filter;
    EndDialog(platform::kIdOk);
}
