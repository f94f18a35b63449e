/*
 * Lets the user choose one theme or several, writing the result as a '|' joined text into the
 * caller's string. In single mode a click on a row ends the dialog through OnSelectionChanged; in
 * multi mode clicks only mark rows, and OnOK joins them. The multi switch is also the caller's
 * variable, so its state carries over to the next opening.
 */
#include "codification/ui/CSelectThemesDialog.h"

#include "platform/gui/Commands.h"

#include <QAbstractButton>
#include <QListWidget>

// Whole items are compared: "Route|Eau" holds "Eau" but not "Rou". An empty text counts as one
// empty item, which is why the loop still runs when start equals the size.
bool ThemeTextHolds(const std::string& text, const std::string& theme) {
    if (text == "Tous") return true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        if (text.compare(start, bar - start, theme) == 0) return true;
        start = bar + 1;
    }
    return false;
}

CSelectThemesDialog::CSelectThemesDialog(std::string& theme, std::vector<std::string> themes,
                                         const QRect& place, bool& multi, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strTheme(theme), m_arrThemes(std::move(themes)), m_place(place),
      m_bMulti(multi) {}

bool CSelectThemesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes));
    int selected = 0;
    if (list) {
        m_bFilling = true;
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (const std::string& theme : m_arrThemes) {
            auto* item = new QListWidgetItem(QString::fromStdString(theme), list);
            if (ThemeTextHolds(m_strTheme, theme)) {
                item->setSelected(true);
                ++selected;
            }
        }
        // Connected after the filling, so that marking the current themes does not count as a
        // click.
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
        m_bFilling = false;
    }
    // Several marked themes cannot be kept in single mode, where a click replaces the text with
    // one theme, so the switch is turned on. This includes "Tous", which marks every row.
    if (selected >= 2) m_bMulti = true;
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kMulti))) box->setChecked(m_bMulti);
    if (!m_place.isEmpty()) setGeometry(m_place);
    return result;
}

void CSelectThemesDialog::OnSelectionChanged() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes));
    if (m_bFilling || !list || m_bMulti) return;
    const QListWidgetItem* item = list->currentItem();
    if (!item) return;
    const std::string theme = item->text().toStdString();
    // A click on the theme already chosen changes nothing and leaves the dialog open.
    if (theme == m_strTheme) return;
    m_strTheme = theme;
    if (theme == "Tous") m_bMulti = true;
    // OnOK is bypassed on purpose: the list allows several marks, so with "Eau" still marked a
    // click on "Route" would come out as "Eau|Route".
    EndDialog(platform::kIdOk);
}

bool CSelectThemesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        if (id == kAll) {
            m_strTheme = "Tous";
            m_bMulti = true;
            EndDialog(platform::kIdOk);
            return true;
        }
        if (id == kMulti) {
            auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kMulti));
            m_bMulti = box && box->isChecked();
            if (!m_bMulti) {
                // Unticked: nothing stays chosen.
                m_bFilling = true;
                // Clearing the marks signals a selection change. As multi is already off,
                // OnSelectionChanged would take the current row as a choice and close the dialog
                // if m_bFilling did not stop it.
                if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes))) list->clearSelection();
                m_bFilling = false;
                m_strTheme.clear();
            }
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CSelectThemesDialog::OnOK() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kThemes));
    std::string joined;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                joined += (joined.empty() ? "" : "|") + list->item(i)->text().toStdString();
    // With no row marked the text keeps its former value, which is empty after "Multi" has been
    // unticked.
    if (!joined.empty()) m_strTheme = joined;
    GDialog::OnOK();
}
