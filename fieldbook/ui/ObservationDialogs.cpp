/*
 * Gives a site's selection and field book the callbacks through which they open dialogs. The two
 * DoModal callbacks return true only on OK. They copy the parent pointer and the keypad callback
 * keeps a reference to the drawing, so parent and drawing must outlive them.
 */
#include "fieldbook/ui/ObservationDialogs.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocSelection.h"
#include "fieldbook/ui/CViseeConnaissances.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

void InstallObservationDialogs(CKestDoc& doc, QWidget* parent) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    XDocSelection& selection = *SelectionOf(&doc);
    selection.m_prismHeightDialog = [parent](double& height) {
        CHpDialog dialog(&height, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    selection.m_prismHeightKeypad = [&drawing](double& height) {
        return drawing.SaisieGenerique(GetString(61023), height);
    };
    fieldBook.m_viseeKnowledgeDialog = [parent](CVisee& visee, CKestDoc& site) {
        CViseeConnaissances dialog(visee, site, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
