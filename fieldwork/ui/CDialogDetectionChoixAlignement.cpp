// The choice of the alignment detections continue.
#include "fieldwork/ui/CDialogDetectionChoixAlignement.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"

#include <QListWidget>
#include <QSignalBlocker>

CDialogDetectionChoixAlignement::CDialogDetectionChoixAlignement(std::string code,
                                                                 std::vector<XOpenAlignment> candidates,
                                                                 QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_strCode(std::move(code)), m_candidates(std::move(candidates)) {
    // A Qt tool window with a parent stays in front of it.
    setWindowFlag(Qt::Tool);
}

bool CDialogDetectionChoixAlignement::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(platform::FindControl(this, kList))) {
        const QSignalBlocker quiet(list);
        // Row n of the list is candidate n: both handlers index m_candidates with the current row,
        // so the list must not be sorted or filtered. Signals are held while it fills so that no
        // selection is reported yet.
        for (const XOpenAlignment& c : m_candidates)
            list->addItem(QString::fromStdString(c.name));
    }
    return result;
}

bool CDialogDetectionChoixAlignement::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    // Selecting a row only brings its point into view; the choice is made by a button. currentRow
    // is -1 when there is none, and onShowPoint may be unset.
    if (id == kList && code == platform::kNotifySelChange) {
        const auto* list = qobject_cast<const QListWidget*>(platform::FindControl(this, kList));
        const int row = list ? list->currentRow() : -1;
        if (row >= 0 && row < static_cast<int>(m_candidates.size()) && onShowPoint)
            onShowPoint(m_candidates[static_cast<std::size_t>(row)].last);
        return true;
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kBtnSelectionner:
        OnSelectionner();
        return true;
    case kBtnNouveau:
        OnNouveau();
        return true;
    case kBtnAucun:
        // An empty string still counts as an answer, unlike the empty optional that Chosen gives
        // when no button made a choice.
        Close("");
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void CDialogDetectionChoixAlignement::OnSelectionner() {
    const auto* list = qobject_cast<const QListWidget*>(platform::FindControl(this, kList));
    const int row = list ? list->currentRow() : -1;
    // A row can be current without being highlighted, so isSelected is asked too. With no list
    // control row is -1, and the first test ends the condition before list is used.
    if (row < 0 || row >= static_cast<int>(m_candidates.size()) || !list->item(row)->isSelected()) {
        XShowMessage(kMbIconInformation, "Vous devez sélectionner un code dans la liste");
        return;
    }
    Close(m_candidates[static_cast<std::size_t>(row)].name);
}

void CDialogDetectionChoixAlignement::OnNouveau() {
    // Every letter taken: the dialog stays, nothing chosen.
    if (std::optional<std::string> name = NewAlignmentName(m_strCode, m_candidates)) Close(*name);
}

// The three buttons end the dialog with the same kIdOk; Chosen tells them apart, so it is set
// before the dialog ends.
void CDialogDetectionChoixAlignement::Close(std::string code) {
    m_chosen = std::move(code);
    EndDialog(platform::kIdOk);
}

void InstallDetectionAlignmentDialog(CDetectionCommands& commands, XDocCodification& doc, QWidget* parent,
                                     std::function<void(const double last[3])> showPoint) {
    // The callback outlives this call: doc is held by reference and parent as a pointer, so both
    // must last as long as commands can use it. showPoint is copied.
    commands.alignmentDialog =
        [&doc, parent,
         showPoint](const std::vector<XOpenAlignment>& candidates) -> std::optional<std::string> {
        if (candidates.empty()) return std::nullopt;
        // The empty case has returned, so front() is valid. The first candidate stands for all of
        // them in finding the code; when none is found, its full name serves instead.
        const CCode* code = doc.FindCodeOrBase(candidates.front().name);
        CDialogDetectionChoixAlignement dialog(code ? code->m_strCode : candidates.front().name, candidates,
                                               parent);
        dialog.onShowPoint = showPoint;
        dialog.Run();
        return dialog.Chosen();
    };
}
