/*
 * Fills the part's hooks with lambdas, most of which build a dialog on the stack, run it modally
 * and report whether OK closed it. The last two show no dialog here: they change the document
 * through the shapefile conversions and then notify its views. The assignment dialog reaches the
 * first of these through the part. Document, view and part are captured by reference, so they must
 * outlive the hooks.
 */
#include "view/ui/ViewAsks.h"

#include "building/quantities/CCritere.h"
#include "building/ui/CMetresCritereDialog.h"
#include "document/GisFiles.h"
#include "document/XCadDocCritere.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Dialog.h"
#include "view/CCadView.h"
#include "view/CSelectionCommandsPart.h"
#include "view/ShapeCodeAssignment.h"
#include "view/ui/CSelectionParCodeDialog.h"
#include "view/ui/CSelectionParViseesDialog.h"
#include "view/ui/CShapeFileAffecterCodeDialog.h"
#include "view/ui/CShapeFileSelectionnerCodeDialog.h"

#include <QApplication>
#include <QPointer>

namespace {

// Drawing content changed: repaint, refresh the properties pane.
constexpr int kHintDrawingChanged = 7;

// The view's pickers are those its window installs; read them when the
// dialog asks, since the window may set them after the part.
std::function<bool(bool, int, std::string&)> ViewPicker(CCadView& view) {
    // A view without a picker answers false, the same as a picker that was cancelled.
    return [&view](bool symbols, int kind, std::string& name) {
        return view.m_runCodePicker && view.m_runCodePicker(symbols, kind, name);
    };
}

} // namespace

void InstallSelectionDialogs(CSelectionCommandsPart& part, CKestDoc& doc, CCadView& view, QWidget* parent) {
    // The guarded pointer turns null when the window is destroyed, so a hook run later opens its
    // dialog without a parent instead of using a dead one.
    QPointer<QWidget> owner(parent);
    part.m_runCodeDialog = [owner, &view](std::string& code) {
        CSelectionParCodeDialog dialog(code, ViewPicker(view), owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    part.m_runViseesDialog = [owner, &doc](std::string& text) {
        CSelectionParViseesDialog dialog(doc, text, owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    // Qt stacks override cursors, so each call with true needs one call with false, or the wait
    // cursor stays.
    part.m_showWaitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    part.m_runCriterionDialog = [owner, &doc](CCritere& criterion) {
        // Declared before the dialog, which is handed it, so that it is destroyed after the
        // dialog.
        const XCadDocCritere drawing(DrawingOf(&doc));
        CMetresCritereDialog dialog(drawing, criterion, true, owner.data());
        return dialog.DoModal() == platform::kIdOk;
    };
    part.m_runQuantitiesDialog = [owner, &doc](CCritere& criterion) {
        const XCadDocCritere drawing(DrawingOf(&doc));
        CMetresCritereDialog dialog(drawing, criterion, false, owner.data(), true);
        // The hook returns nothing, so how this window was closed is not reported to the part.
        dialog.DoModal();
    };
    part.m_runShapeDialog = [owner](XShapeSelection& selection,
                                    const CSelectionCommandsPart::ShapeConfirm& confirm) {
        CShapeFileSelectionnerCodeDialog dialog(selection, confirm, owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    part.m_runAssignDialog = [owner, &doc, &view, &part](XShapeAssignment& assignment) {
        CShapeFileAffecterCodeDialog dialog(
            doc, assignment, ViewPicker(view),
            [&part](const std::string& code, const std::vector<XShape*>& shapes) {
                // The hook is looked up when the dialog calls it, which is why it can be assigned
                // further down; while it is empty the answer is false.
                return part.m_assignShapesToCode && part.m_assignShapesToCode(code, shapes);
            },
            owner.data());
        return dialog.Run() == platform::kIdOk;
    };
    // The conversions show their own questions and progress; the drawing is
    // repainted after them, since GIS objects left it and coded objects came.
    part.m_assignShapesToCode = [&doc](const std::string& name, const std::vector<XShape*>& shapes) {
        CCode* code = CodificationOf(&doc)->FindCode(name);
        // An unknown code name skips the conversion and gives false; the views are notified all
        // the same.
        const bool done = code && ConvertShapesToCodedObjects(doc, *code, shapes, true);
        CodificationOf(&doc)->UpdateAllViews(nullptr, kHintDrawingChanged);
        return done;
    };
    part.m_applyShapeRules = [&doc](bool report) {
        const bool done = ApplyShapeRules(doc, report);
        CodificationOf(&doc)->UpdateAllViews(nullptr, kHintDrawingChanged);
        return done;
    };
}
