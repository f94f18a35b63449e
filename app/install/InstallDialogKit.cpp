/*
 * Installs the message box, and gives dialogs a cancel event that is looked up through the running
 * document on each request, null without a site.
 */
#include "app/install/Install.h"

#include "app/install/Running.h"
#include "document/XDocFacets.h"
#include "document/XDocSite.h"
#include "ui/XMessageBox.h"
#include "ui/services/XDialogInfo.h"

void InstallDialogKit() {
    InstallXMessageBox();
}

void InstallSiteCancel() {
    XDialogInfo::SetCancelEventSource([]() -> platform::Event* {
        XDocSite* doc = SiteOf(install::RunningDocument());
        return doc ? &doc->m_hCancelEvent : nullptr;
    });
}

void UninstallSiteCancel() {
    XDialogInfo::SetCancelEventSource({});
}
