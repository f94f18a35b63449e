/*
 * Lets the user choose themes and an optional date range, and hands them to the caller's
 * XObjectFilterChoice only once ValidateData accepts them. The theme list is built from the
 * codification when the dialog opens. Dates pass between the document's day count and the Qt
 * pickers through ToQt and FromQt, which share kDayZero as their origin. The choice is held by
 * reference and must outlive the dialog.
 */
#include "view/ui/CDialogFiltreObjets.h"

#include "codification/CCode.h"
#include "document/CodedObjectDateFilter.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "platform/gui/Controls.h"
#include "ui/XMessageBox.h"
#include "view/ui/ViewOptionDialogSupport.h"

#include <QDateTimeEdit>
#include <QListWidget>

#include <algorithm>
#include <cmath>

using namespace kst::view;

namespace {
// Day 0 of the document's day count: ToQt adds whole days to it, so 1.5 is 31/12/1899 12:00.
const QDate kDayZero(1899, 12, 30);

void RegisterDateTimePicker() {
    platform::RegisterControlClass("KstDateTimePick", [](const platform::ControlTemplate&, QWidget* parent) {
        auto* picker = new QDateTimeEdit(parent);
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        picker->setCalendarPopup(true);
        return static_cast<QWidget*>(picker);
    });
}
} // namespace

CDialogFiltreObjets::CDialogFiltreObjets(const CKestDoc* doc, XObjectFilterChoice& choice, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_choice(choice), m_nLimited(choice.limited) {
    // The control class is registered here, ahead of OnInitDialog, which looks the pickers up as
    // QDateTimeEdit.
    RegisterDateTimePicker();
}

std::vector<std::string> CDialogFiltreObjets::CodificationThemes(const CKestDoc& doc) {
    std::vector<std::string> themes;
    for (std::size_t i = 0; i < CodificationOf(&doc)->GetCodeCount(); ++i) {
        const CCode* code = CodificationOf(&doc)->GetCodeAt(i);
        if (!code) continue;
        const std::string& text = code->m_strTheme;
        std::size_t start = 0;
        // With "A|BC" the passes give "A" (start 0, bar 1) and "BC" (start 2, bar 4), then start
        // becomes 5 and ends the loop. An empty text gets one pass whose empty piece is dropped,
        // as are the gaps in "A||B".
        while (start <= text.size()) {
            std::size_t bar = text.find('|', start);
            if (bar == std::string::npos) bar = text.size();
            const std::string theme = text.substr(start, bar - start);
            if (!theme.empty() && std::find(themes.begin(), themes.end(), theme) == themes.end())
                themes.push_back(theme);
            start = bar + 1;
        }
    }
    return themes;
}

platform::DateTime CDialogFiltreObjets::FromQt(const QDateTime& shown) {
    if (!shown.isValid()) return {0.0, platform::DateTime::Invalid};
    const QDate d = shown.date();
    const QTime t = shown.time();
    platform::DateTime value =
        platform::DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    // The value is converted back and compared field by field down to the second. Milliseconds are
    // left out of the comparison because FromParts never receives them.
    const QDateTime back = ToQt(value);
    if (!back.isValid() || back.date() != d || back.time().hour() != t.hour() ||
        back.time().minute() != t.minute() || back.time().second() != t.second())
        value.m_status = platform::DateTime::Invalid;
    return value;
}

QDateTime CDialogFiltreObjets::ToQt(const platform::DateTime& value) {
    if (value.m_status != platform::DateTime::Valid || !std::isfinite(value.m_dt)) return {};
    // Taking the floor keeps the remaining fraction between 0 and 1 for negative values too.
    const double days = std::floor(value.m_dt);
    // Rounded to the second: the fraction of a day seldom falls on one exactly.
    const auto seconds = static_cast<int>(std::lround((value.m_dt - days) * 86400.0));
    const QDate date = kDayZero.addDays(static_cast<qint64>(days));
    if (!date.isValid()) return {};
    // Seconds are added to midnight rather than turned into a QTime, because rounding can give
    // 86400, which must roll over to the next day.
    return QDateTime(date, QTime(0, 0)).addSecs(seconds);
}

bool CDialogFiltreObjets::OnInitDialog() {
    AddField(kLimit, &m_nLimited, 0, 0);
    const bool result = GModalDialog::OnInitDialog();
    AllowManyRows(this, kThemes);
    // Filled after the base initialisation; without a document the list stays empty.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes)); list && m_pDoc)
        for (const std::string& theme : CodificationThemes(*m_pDoc))
            list->addItem(QString::fromStdString(theme));
    const bool limited = (m_nLimited & 1) != 0;
    const platform::DateTime* dates[] = {&m_choice.from, &m_choice.to};
    const int ids[] = {kFrom, kTo};
    for (int i = 0; i < 2; ++i)
        if (auto* picker = qobject_cast<QDateTimeEdit*>(GetDlgItem(ids[i]))) {
            // An invalid stored date leaves the picker on the date it already shows.
            const QDateTime start = ToQt(*dates[i]);
            if (start.isValid()) picker->setDateTime(start);
            picker->setEnabled(limited);
        }
    return result;
}

bool CDialogFiltreObjets::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    // Both buttons act on a plain click (code 0) and count as handled even when the list is
    // missing.
    if ((id == kAll || id == kNone) && platform::CommandCode(wParam) == 0) {
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) {
            if (id == kAll)
                list->selectAll();
            else
                list->clearSelection();
        }
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

bool CDialogFiltreObjets::ValidateData() {
    platform::DateTime read[2];
    const int ids[] = {kFrom, kTo};
    for (int i = 0; i < 2; ++i) {
        auto* picker = qobject_cast<QDateTimeEdit*>(GetDlgItem(ids[i]));
        read[i] = picker ? FromQt(picker->dateTime()) : platform::DateTime{0.0, platform::DateTime::Invalid};
    }
    // The order is checked only when both dates are valid, and equal dates pass. It does not
    // depend on the limit box, since both dates are stored either way.
    if (read[0].m_status == platform::DateTime::Valid && read[1].m_status == platform::DateTime::Valid &&
        CompareDateTimes(read[0], read[1]) > 0) {
        XMessageBox(kMbIconInformation, "%s", "La date de début doit être antérieure à la date de fin");
        return false;
    }
    // Only a closing answer hands the themes over: a refused one would list
    // them twice at the next OK.
    for (const std::string& theme : SelectedRows(this, kThemes))
        m_choice.themes.push_back(theme);
    m_choice.from = read[0];
    m_choice.to = read[1];
    m_choice.limited = m_nLimited;
    return true;
}
