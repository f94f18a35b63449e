#include "view/ui/SelectionDialogs.h"

#include "building/quantities/CCritere.h"
#include "building/ui/CMetresCritereDialog.h"
#include "document/CKestDoc.h"
#include "document/XCadDocCritere.h"
#include "platform/gui/Dialog.h"
#include "view/CCadView.h"
#include "view/CSelectionCommandsPart.h"
#include "view/ui/CSelectionParCodeDialog.h"
#include "view/ui/CSelectionParViseesDialog.h"
#include "view/ui/CShapeFileSelectionnerCodeDialog.h"

#include <QPointer>

void InstallSelectionDialogs(CSelectionCommandsPart& part, CKestDoc& doc, CCadView& view, QWidget* parent) {
    QPointer<QWidget> owner(parent);
    // The view's pickers are those its window installs; read them when the
    // dialog asks, since the window may set them after the part.
    part.m_runCodeDialog = [owner, &view](std::string& code) {
        CSelectionParCodeDialog dialog(
            code,
            [&view](bool symbols, int kind, std::string& name) {
                return view.m_runCodePicker && view.m_runCodePicker(symbols, kind, name);
            },
            owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    part.m_runViseesDialog = [owner, &doc](std::string& text) {
        CSelectionParViseesDialog dialog(doc, text, owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    part.m_runCriterionDialog = [owner, &doc](CCritere& criterion) {
        const XCadDocCritere drawing(&doc);
        CMetresCritereDialog dialog(drawing, criterion, true, owner.data());
        return dialog.DoModal() == platform::kIdOk;
    };
    part.m_runShapeDialog = [owner](XShapeSelection& selection,
                                    const CSelectionCommandsPart::ShapeConfirm& confirm) {
        CShapeFileSelectionnerCodeDialog dialog(selection, confirm, owner.data());
        return dialog.Run() == platform::kIdOk;
    };
}
