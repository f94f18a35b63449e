#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/install/Running.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "geodesy/GeodesyServices.h"
#include "ui/XMessageBox.h"

#include <cstdio>
#include <string>

// The geodesy engine's messages and reports reach the user through the
// program's own message box, its message pane and the current site's report.
void InstallGeodesy() {
    SetGeodesyMessageHook([](const XGeodesyMessage& message) {
        install::OnUiThread([message] {
            if (message.style & kGeoStyleStatusBeep) {
                if (CKestApp* app = GetKestApp()) app->SetStatusText(message.text);
                XMessageBeep(0);
                return;
            }
            XMessageBox(message.style, "%s", message.text.c_str());
        });
    });
    // The report goes through the site's own writer, so one log holds one
    // encoding and one line ending whoever wrote into it.
    SetGeodesyReportHook([](const std::string& text) {
        install::OnUiThread([text] {
            XDocFieldBook* doc = FieldBookOf(install::RunningDocument());
            if (doc && !doc->m_szReportFile.empty())
                doc->PrintReportText(0, text);
            else
                std::fputs(text.c_str(), stdout);
        });
    });
}

void UninstallGeodesy() {
    // Back to the hooks' defaults: no window shows them any more.
    SetGeodesyMessageHook({});
    SetGeodesyReportHook({});
}
