#include "app/XWindowHooks.h"

#include "app/CKestApp.h"
#include "codification/CCode.h"
#include "codification/CVariableGlobale.h"
#include "codification/ui/CCodePointDialog.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CListeShapeImportationRulesDialog.h"
#include "document/CKestDoc.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "gis/ui/CListeShapeRecordDialog.h"
#include "gis/ui/CShapeImportRuleDialog.h"
#include "grids/ui/KestArrayView.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Ribbon.h"
#include "settings/CShapeRecordDesc.h"
#include "settings/XFormuleContext.h"
#include "ui/CFormuleDialog.h"
#include "ui/XEntryFieldPopups.h"
#include "view/CDrawTool.h"

#include <QIcon>
#include <QPixmap>

#include <string>
#include <utility>

namespace {

CKestDoc* RunningDocument() {
    CKestApp* app = GetKestApp();
    return app ? app->GetCurrentDocument() : nullptr;
}

// The GIS tables of the document, one at first (table, when given), the
// code's table taking the one shown on OK.
bool EditShapeTables(CKestDoc& doc, CShapeRecordDesc* table, QWidget* parent, std::string* chosen) {
    int field = -1;
    CListeShapeRecordDialog dialog(&doc, table, field, parent);
    if (dialog.DoModal() != platform::kIdOk) return false;
    if (chosen && table) *chosen = table->m_strName;
    return true;
}

// What the formula editor offers over the current document: its global
// variables, the codification's GIS tables, the table of the code whose
// dialog is open.
XFormulaEditorSources FormulaSources(const CKestDoc* doc) {
    XFormulaEditorSources sources;
    if (!doc) return sources;
    for (const auto& variable : doc->m_arrVariablesGlobales)
        if (variable) sources.globals.push_back({variable->m_strName, variable->m_strDescription});
    for (const auto& record : doc->m_shapeDirectory.m_arrRecords) {
        if (!record) continue;
        XFormulaEditorSources::ShapeTable table{record->m_strName, {}};
        for (const auto& attribute : record->m_arrAttributes)
            if (attribute) table.fields.push_back({attribute->m_strName, attribute->m_strDescription});
        sources.shapeTables.push_back(std::move(table));
    }
    sources.currentShapeTable = CurrentCodeTable();
    return sources;
}

} // namespace

void InstallWindowHooks(std::function<CMainFrame*()> frame) {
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
        CShapeImportRuleDialog dialog(RunningDocument(), rule, parent);
        return dialog.DoModal() == platform::kIdOk;
    });

    // A double click in a formula field opens the formula editor, in any
    // other field of the large-font layout the keypad.
    InstallEntryFieldPopups({.isDocumentOpen = [] { return RunningDocument() != nullptr; },
                             .editFormula =
                                 [](std::string& formula, unsigned flags, QWidget* parent) {
                                     CKestDoc* doc = RunningDocument();
                                     const XFormulaEditorSources sources = FormulaSources(doc);
                                     CFormuleDialog dialog(sources, formula, flags,
                                                           doc ? doc->GetDictionary() : nullptr, parent);
                                     return dialog.DoModal() == platform::kIdOk;
                                 }});
    XFormuleContext::SetGenerationFlagsReader([] {
        const CKestDoc* doc = RunningDocument();
        return doc ? static_cast<std::int32_t>(doc->GetGenerationFlags()) : 0;
    });

    // A grid's edits and its default sort reach the site's views.
    KestArrayView::SetUpdateSink([](KestArrayView& sender, int hint) {
        if (CKestDoc* doc = RunningDocument()) doc->UpdateAllViews(&sender, hint);
    });

    // Making the code tool current clears the site's instrument-data flag.
    CDrawTool::s_clearCodeEntry = [] {
        if (CKestDoc* doc = RunningDocument()) doc->m_bInstrumentData = false;
    };
    // The drawing tools' text shows in the main window's message pane.
    CDrawTool::s_frameText = [frame](const std::string& text) {
        if (CMainFrame* f = frame ? frame() : nullptr) f->SetPaneText(CMainFrame::kMessagePane, text);
    };
    // The field book's filter button takes the caption and the picture of
    // the filter's state.
    CCarnetView::SetFilterButtonHandler([frame](const std::string& caption, int image) {
        CMainFrame* f = frame ? frame() : nullptr;
        platform::Ribbon* ribbon = f ? f->Ribbon() : nullptr;
        platform::RibbonButton* button = ribbon ? ribbon->FindByCommand(4201) : nullptr;
        if (!button) return;
        button->setText(QString::fromStdString(caption));
        if (const platform::RibbonCategory* category = platform::RibbonCategory::Owning(button)) {
            const QPixmap picture = category->Picture(image, button->LargeImage() >= 0);
            if (!picture.isNull()) button->setIcon(QIcon(picture));
        }
    });
}

void InstallDocumentWindowHooks(CKestDoc& doc, std::function<CMainFrame*()> frame) {
    doc.m_askImportPath = [frame]() -> std::optional<std::string> {
        platform::OpenFileRequest request;
        request.filter = "Covadis (*.cod)|*.*||";
        request.defaultSuffix = "cod";
        return platform::AskOpenFile(frame ? frame() : nullptr, request);
    };
}
