/*
 * Ends the dialog with the clicked button's own id as its result, or with the cancel id for the
 * exit button. Commands other than these clicks go on to GDialog.
 */
#include "media/ui/CMultimediaSelecteurDialog.h"

#include "media/multimedia/XMultimediaWindows.h"

#include "platform/gui/Commands.h"

CMultimediaSelecteurDialog::CMultimediaSelecteurDialog(QWidget* parent) : GDialog(kTemplateId, parent) {}

bool CMultimediaSelecteurDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const unsigned id = wParam & 0xFFFF, code = wParam >> 16;
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kMultimediaPhoto:
        case kMultimediaNote:
        case kMultimediaSound:
            // The id goes out unchanged, so DoModal's result can be compared with the same
            // constants.
            EndDialog(int(id));
            return true;
        case kIdSortir:
            EndDialog(platform::kIdCancel);
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
