#include "fieldbook/ui/ObservationDialogs.h"

#include "document/CKestDoc.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

void InstallObservationDialogs(CKestDoc& doc, QWidget* parent) {
    doc.m_prismHeightDialog = [parent](double& height) {
        CHpDialog dialog(&height, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    doc.m_prismHeightKeypad = [&doc](double& height) {
        return doc.SaisieGenerique(GetString(61023), height);
    };
    doc.m_viseeKnowledgeDialog = [parent](CVisee& visee, CKestDoc& site) {
        CViseeConnaissances dialog(visee, site, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
