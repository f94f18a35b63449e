#include "gis/ui/GisTableWindows.h"

#include "codification/CCode.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CListeShapeImportationRulesDialog.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "gis/ui/CListeShapeRecordDialog.h"
#include "gis/ui/CShapeImportRuleDialog.h"
#include "platform/gui/Dialog.h"
#include "settings/CShapeRecordDesc.h"

#include <string>
#include <utility>

namespace {

// The GIS tables of the document, one at first (table, when given), the
// code's table taking the one shown on OK.
bool EditShapeTables(CKestDoc& doc, CShapeRecordDesc* table, QWidget* parent, std::string* chosen) {
    int field = -1;
    CListeShapeRecordDialog dialog(&doc, table, field, parent);
    if (dialog.DoModal() != platform::kIdOk) return false;
    if (chosen && table) *chosen = table->m_strName;
    return true;
}

} // namespace

void InstallGisTableWindows() {
    CodeDialogHooks().editShapeRecord = [](CCode& code, QWidget* parent) {
        auto* doc = dynamic_cast<CKestDoc*>(code.GetDocument());
        if (!doc) return false;
        return EditShapeTables(*doc, doc->m_shapeDirectory.Find(code.m_strTable), parent, &code.m_strTable);
    };
    // "Tables shapefile" of the code table.
    {
        CCodeViewHooks hooks = CCodeView::Hooks();
        hooks.editShapeRecords = [](CKestDoc& doc, CShapeRecordDesc& table, QWidget* parent) {
            EditShapeTables(doc, &table, parent, nullptr);
        };
        CCodeView::SetHooks(std::move(hooks));
    }
    // A GIS import rule is edited in its own dialog, over the current site.
    CListeShapeImportationRulesDialog::SetRuleEditor([](CShapeToObjectRule& rule, QWidget* parent) {
        XAppServices* app = GetAppServices();
        CShapeImportRuleDialog dialog(app ? app->GetCurrentDocument() : nullptr, rule, parent);
        return dialog.DoModal() == platform::kIdOk;
    });
}
