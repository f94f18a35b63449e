/*
 * Lets the user choose an output format and any number of export models, and creates, edits and
 * deletes those models. The list is refilled from the path base after each accepted edit or
 * confirmed deletion, not patched in place, so its selection is lost then. Editing goes through a
 * replaceable function kept in one static slot that all instances share. The caller's format index
 * and model names are written only in OnOK; the format list is held by reference and must outlive
 * the dialog.
 */
#include "gis/ui/CShapeExportSelectionDialog.h"

#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "gis/ui/CShapeExportFiltreDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Dialog.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

#include <utility>

namespace {

constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbError = 0x10;

bool EditModel(CKestDoc* doc, CShapeExportFilter& model, QWidget* parent) {
    CShapeExportFiltreDialog dialog(doc, model, parent);
    return dialog.DoModal() == platform::kIdOk;
}

// The static is local to the function, so it is set to EditModel on first use, whichever of
// SetModelEditor or a dialog comes first.
CShapeExportSelectionDialog::ModelEditor& ModelEditorSlot() {
    static CShapeExportSelectionDialog::ModelEditor editor = EditModel;
    return editor;
}

} // namespace

CShapeExportSelectionDialog::CShapeExportSelectionDialog(CKestDoc* doc,
                                                         const std::vector<CShapeFormat>& formats,
                                                         int& format, std::vector<std::string>& models,
                                                         QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pCodification(CodificationOf(doc)), m_formats(formats),
      m_nFormat(format), m_models(models) {}

// An empty function is accepted: creating and modifying test the slot before calling it and then
// open no editor.
CShapeExportSelectionDialog::ModelEditor CShapeExportSelectionDialog::SetModelEditor(ModelEditor editor) {
    // The swap leaves the previous editor in the parameter, so the caller receives it and can put
    // it back later.
    std::swap(ModelEditorSlot(), editor);
    return editor;
}

QListWidget* CShapeExportSelectionDialog::Models() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kModels));
}

// Worked out on each call rather than stored, so it follows the codification's current path;
// without a document it is derived from an empty string.
std::string CShapeExportSelectionDialog::PathBase() const {
    return ShapeModelPathBase(m_pDoc ? m_pCodification->GetCodificationPathBase() : std::string());
}

bool CShapeExportSelectionDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kFormat))) {
        for (const CShapeFormat& f : m_formats)
            formats->addItem(QString::fromStdString(f.m_strLabel));
        formats->setCurrentIndex(m_nFormat);
    }
    if (QListWidget* models = Models()) models->setSelectionMode(QAbstractItemView::MultiSelection);
    RefillModels();
    return result;
}

void CShapeExportSelectionDialog::RefillModels() {
    QListWidget* models = Models();
    if (!models) return;
    models->clear();
    for (const std::string& name : FillExportModelList(PathBase()))
        models->addItem(QString::fromStdString(name));
}

std::vector<std::string> CShapeExportSelectionDialog::SelectedModels() const {
    std::vector<std::string> names;
    if (QListWidget* models = Models())
        for (int i = 0; i < models->count(); ++i)
            if (models->item(i)->isSelected()) names.push_back(models->item(i)->text().toStdString());
    return names;
}

bool CShapeExportSelectionDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kCreate: OnCreerModele(); return true;
        case kModify: OnModifierModele(); return true;
        case kDelete: OnSupprimerModeles(); return true;
        case kSelectAll: OnSelectionnerTout(); return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CShapeExportSelectionDialog::OnCreerModele() {
    CShapeExportFilter model;
    if (ModelEditorSlot() && ModelEditorSlot()(m_pDoc, model, this)) RefillModels();
}

void CShapeExportSelectionDialog::OnModifierModele() {
    QListWidget* models = Models();
    if (!models || models->count() == 0) return;
    const std::string base = PathBase();
    // SelectedModels returns a copy of the names, so the loop goes on unharmed when RefillModels
    // clears the list after an accepted edit.
    for (const std::string& name : SelectedModels()) {
        CShapeExportFilter model;
        // Load receives only the path base, so the name must be in the model beforehand.
        model.m_strName = name;
        const CShapeExportFilter::LoadResult loaded = model.Load(base);
        if (loaded != CShapeExportFilter::LoadResult::Ok) {
            const std::string message =
                ExportModelLoadMessage(loaded, CShapeExportFilter::FileName(base, name).string());
            XMessageBox(kMbError, "%s", message.c_str());
            // A model that cannot be loaded is reported and passed over; the remaining selected
            // ones are still edited.
            continue;
        }
        if (ModelEditorSlot() && ModelEditorSlot()(m_pDoc, model, this)) RefillModels();
    }
}

void CShapeExportSelectionDialog::OnSupprimerModeles() {
    // One question covers the whole selection; any answer other than Yes leaves the models in
    // place.
    if (XMessageBox(kMbYesNo | kMbQuestion, "%s",
                    "Êtes-vous sûr de vouloir supprimer tous les modèles sélectionnés?") != platform::kIdYes)
        return;
    DeleteExportModels(PathBase(), SelectedModels());
    RefillModels();
}

void CShapeExportSelectionDialog::OnSelectionnerTout() {
    if (QListWidget* models = Models()) models->selectAll();
}

void CShapeExportSelectionDialog::OnOK() {
    m_models = SelectedModels();
    // The index is a position in m_formats, because the entries were added in that order; it is -1
    // when no format is selected.
    if (auto* formats = qobject_cast<QComboBox*>(GetDlgItem(kFormat))) m_nFormat = formats->currentIndex();
    GDialog::OnOK();
}
