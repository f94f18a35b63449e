#include "app/install/Install.h"

#include "app/install/Running.h"
#include "document/CKestDoc.h"
#include "ui/XMessageBox.h"
#include "ui/services/XDialogInfo.h"

void InstallDialogKit() {
    InstallXMessageBox();
}

void InstallSiteCancel() {
    XDialogInfo::SetCancelEventSource([]() -> platform::Event* {
        CKestDoc* doc = install::RunningDocument();
        return doc ? &doc->m_hCancelEvent : nullptr;
    });
}

void UninstallSiteCancel() {
    XDialogInfo::SetCancelEventSource({});
}
