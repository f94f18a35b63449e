#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/install/Running.h"
#include "codification/CCode.h"
#include "codification/objects/CodeVertexFormulaBinder.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "codification/ui/CDialogValiditeCodesAssocies.h"
#include "codification/ui/CListeCodeDialog.h"
#include "codification/ui/CListeShapeImportationRulesDialog.h"
#include "codification/ui/CShapeDataDialog.h"
#include "document/CKestDoc.h"
#include "entities/ui/CBlockLookup.h"
#include "frame/CDialogFiltreGenererObjets.h"
#include "frame/CMainFrame.h"
#include "gis/ui/CListeShapeRecordDialog.h"
#include "gis/ui/CShapeImportRuleDialog.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"
#include "properties/palette/PaletteFile.h"
#include "properties/ui/CEditerIniDialog.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/XFormuleContext.h"

#include <string>
#include <vector>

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

void InstallCodification(CKestApp& app) {
    CKestApp* self = &app;
    InstallCodeVertexFormulaBinder();
    InstallShapeDataDialog();
    InstallCodificationPaletteHooks();
    InstallAssociatedCodesDialog();
    // The code table reads the ribbon's "Code" search box.
    {
        CCodeViewHooks hooks = CCodeView::Hooks();
        hooks.ribbonText = [self](std::uint32_t id) {
            CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
            return frame ? frame->RibbonControlText(id) : std::string();
        };
        hooks.editPalette = [](CKestDoc& doc, QWidget* parent) {
            CEditerIniDialog dialog(&doc, parent);
            dialog.DoModal();
        };
        hooks.chooseThemes = [](CKestDoc& doc, std::vector<std::string>& themes, QWidget* parent) {
            return ChooseGenerationThemes(doc, themes, parent);
        };
        hooks.editAttributeStyles = [](CKestDoc& doc, QWidget* parent) {
            CStyleAttributBlockDialog dialog(&doc, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        hooks.editComment = [](CCode& code, QWidget* parent) {
            CCodeCommentaireDeportDialog dialog(&code, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        CCodeView::SetHooks(std::move(hooks));
    }
    // The associated-code dialog hands a description to the codes chosen in
    // the codification's code list.
    CDialogCodesAssocies::InstalledHooks().chooseCodes = [](CKestDoc& doc, std::vector<CCode*>& codes,
                                                            QWidget* parent) {
        std::vector<std::uint32_t> records;
        CListeCodeDialog dialog(&doc, records, parent);
        if (dialog.DoModal() != platform::kIdOk) return false;
        for (std::uint32_t record : records)
            if (record < static_cast<std::uint32_t>(doc.m_arrCodes.GetCount()))
                codes.push_back(doc.m_arrCodes.GetAt(static_cast<std::ptrdiff_t>(record)));
        return true;
    };
    // The code dialogs' ">>" buttons choose among the drawing's blocks.
    CodeBlockLookup() = [](CKestDoc& doc, std::string& name, QWidget* parent) {
        CLookupBlockDialog dialog(doc, name, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    // The point-code dialog's icon: an SVG or a bitmap file, from the code
    // icons' folder.
    CodeDialogHooks().chooseIconFile = [](const std::string& folder, QWidget* parent) {
        platform::OpenFileRequest request;
        request.filter = "Icônes (*.svg, *.bmp)|*.svg;*.bmp|Tous les fichiers (*.*)|*.*||";
        request.folder = folder;
        return platform::AskOpenFile(parent, request).value_or(std::string());
    };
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
    // A GIS import rule is edited in its own dialog.
    CListeShapeImportationRulesDialog::SetRuleEditor([](CShapeToObjectRule& rule, QWidget* parent) {
        CShapeImportRuleDialog dialog(install::RunningDocument(), rule, parent);
        return dialog.DoModal() == platform::kIdOk;
    });
    XFormuleContext::SetGenerationFlagsReader([] {
        const CKestDoc* doc = install::RunningDocument();
        return doc ? static_cast<std::int32_t>(doc->GetGenerationFlags()) : 0;
    });
}
