#include "instruments/ui/CHiTargetFileRecordDialog.h"

#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/ui/CDialogHiTargetEnregistrerPosition.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QListWidget>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

constexpr std::uint32_t kSelectFile = 26043;

constexpr std::uint32_t kDeleteFailed = 26044;

constexpr std::uint32_t kFormatQuestion = 26045;

constexpr std::uint32_t kFormatFailed = 26046;

} // namespace

CHiTargetFileRecordDialog::CHiTargetFileRecordDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

bool CHiTargetFileRecordDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (m_driver.HiTargetOpenRecordManager()) RefreshFileList();
    return true;
}

void CHiTargetFileRecordDialog::RefreshFileList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list) return;
    list->clear();
    for (const std::string& line : m_driver.HiTargetListFiles())
        list->addItem(Q(line));
}

void CHiTargetFileRecordDialog::OnStop() {
    m_driver.HiTargetStopRecordings();
    RefreshFileList();
}

void CHiTargetFileRecordDialog::OnSupprimer() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId));
    if (!list || list->currentRow() < 0) {
        Inform(GetString(kSelectFile));
        return;
    }
    if (!m_driver.HiTargetDeleteFile(static_cast<std::uint16_t>(list->currentRow() + 1)))
        Inform(GetString(kDeleteFailed));
    RefreshFileList();
}

void CHiTargetFileRecordDialog::OnEnregistrer() {
    bool asked = false;
    m_driver.HiTargetRecordStatic([&](CAppareil::XHiTargetRecording& r) {
        asked = true;
        CDialogHiTargetEnregistrerPosition::XRequest request{r.name, r.period, r.mask, r.heightMm};
        CDialogHiTargetEnregistrerPosition dialog(request, this);
        if (dialog.Run() != platform::kIdOk) return false;
        r.name = request.name;
        r.period = request.period;
        r.mask = request.mask;
        r.heightMm = request.heightMm;
        return true;
    });
    // A receiver that did not give its settings was asked nothing more.
    if (asked) RefreshFileList();
}

void CHiTargetFileRecordDialog::OnFormater() {
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(kFormatQuestion).c_str()) == kIdYes &&
        !m_driver.HiTargetDeleteFile(0))
        Inform(GetString(kFormatFailed));
    RefreshFileList();
}

bool CHiTargetFileRecordDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kRecordId:
            OnEnregistrer();
            return true;
        case kFormatId:
            OnFormater();
            return true;
        case kRefreshId:
            RefreshFileList();
            return true;
        case kStopId:
            OnStop();
            return true;
        case kDeleteId:
            OnSupprimer();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}
