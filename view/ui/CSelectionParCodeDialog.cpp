/*
 * Turns a click on one of three buttons into a call of the picker; a name picked goes straight
 * into the caller's string and closes the dialog with OK.
 */
#include "view/ui/CSelectionParCodeDialog.h"

#include "platform/gui/Commands.h"

CSelectionParCodeDialog::CSelectionParCodeDialog(std::string& code, Picker picker, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_strCode(code), m_picker(std::move(picker)) {}

bool CSelectionParCodeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked ||
        (id != kPonctuel && id != kOriente && id != kAlignement))
        return GModalDialog::OnCommand(wParam, sender);
    // Point codes in the symbol picker with kind -1, oriented ones with
    // kind 1, alignments in the code picker.
    const bool symbols = id != kAlignement;
    const int kind = id == kPonctuel ? -1 : id == kOriente ? 1 : 2;
    // A local receives the name, so a picker that returns false leaves the caller's code
    // untouched.
    std::string name;
    if (m_picker && m_picker(symbols, kind, name)) {
        m_strCode = name;
        EndDialog(platform::kIdOk);
    }
    return true;
}
