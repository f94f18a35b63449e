/*
 * Turns an open link, "7*" or "5*", into its digit followed by an alignment code the user picks
 * from a list. ChooseAlignementCode gathers the open codes, runs the dialog and joins the result.
 * Inside, a change of row writes the name through the caller's string reference and ends the
 * dialog at once.
 */
#include "codification/ui/CDialogSelectAlignement.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

namespace {
constexpr std::size_t kMaxName = 255;
constexpr int kStringDernier = 33396;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

CDialogSelectAlignement::CDialogSelectAlignement(XDocCodification&, std::string& name, QWidget* parent,
                                                 std::vector<const CCode*> entries)
    : GModalDialog(kTemplate, parent), m_strName(name), m_entries(std::move(entries)) {}

bool CDialogSelectAlignement::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList))) {
        // Filling the list must not raise a selection change, which OnCommand would take as the
        // user's choice.
        const QSignalBlocker quiet(list);
        // "Dernier" has to stay at row 0: OnCommand gives an empty name for that row.
        list->addItem(Q(GetString(kStringDernier)));
        for (const CCode* entry : m_entries)
            if (entry && entry->m_nType == CCode::kAlignment)
                list->addItem(Q(entry->m_strCode + "\t" + entry->m_strDescription));
    }
    return result;
}

bool CDialogSelectAlignement::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && platform::CommandId(wParam) == kList &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kList));
        const int row = list ? list->currentRow() : -1;
        if (row < 0) return true;
        if (row == 0) {
            m_strName.clear();
        } else {
            // The name is what precedes the tab, so "A12\tWall" gives "A12"; without a tab the
            // limit alone cuts the text.
            const std::string text = list->item(row)->text().toStdString();
            m_strName = text.substr(0, std::min(text.find('\t'), kMaxName));
        }
        EndDialog(platform::kIdOk);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

std::string ChooseAlignementCode(XDocCodification& document, const std::string& link, QWidget* parent) {
    if (link != "7*" && link != "5*") return link;
    std::vector<const CCode*> entries;
    for (std::size_t i = 0; i < document.GetOpenCodeCount(); ++i)
        entries.push_back(document.GetOpenCodeAt(i));
    std::string name;
    CDialogSelectAlignement dialog(document, name, parent, std::move(entries));
    // Cancelling gives the digit alone, "7" for "7*", which is also what "Dernier" gives with its
    // empty name.
    if (dialog.Run() != platform::kIdOk) return link.substr(0, 1);
    return link.substr(0, 1) + std::string(platform::text::Trim(name));
}
