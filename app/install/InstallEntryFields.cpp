#include "app/install/Install.h"

#include "app/install/Running.h"
#include "codification/CVariableGlobale.h"
#include "codification/ui/CodificationAsks.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Dialog.h"
#include "settings/CShapeRecordDesc.h"
#include "ui/CFormuleDialog.h"
#include "ui/XEntryFieldPopups.h"

#include <string>
#include <utility>

namespace {

// What the formula editor offers over the current document: its global
// variables, the codification's GIS tables, the table of the code whose
// dialog is open.
XFormulaEditorSources FormulaSources(const XDocCodification* doc) {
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

void InstallEntryFields() {
    // A double click in a formula field opens the formula editor, in any
    // other field of the large-font layout the keypad.
    InstallEntryFieldPopups({.isDocumentOpen = [] { return install::RunningDocument() != nullptr; },
                             .editFormula =
                                 [](std::string& formula, unsigned flags, QWidget* parent) {
                                     const XDocCodification* doc = CodificationOf(install::RunningDocument());
                                     const XFormulaEditorSources sources = FormulaSources(doc);
                                     CFormuleDialog dialog(sources, formula, flags,
                                                           doc ? doc->GetDictionary() : nullptr, parent);
                                     return dialog.DoModal() == platform::kIdOk;
                                 }});
}
