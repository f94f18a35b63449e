#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XCadApp.h"

#include "cad/dgnview/CDgnViewer.h"
#include "checker/ui/CVerifView.h"
#include "checker/ui/CheckerAsks.h"
#include "checker/ui/RuleBookWindows.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "gis/sheets/XCaseDocument.h"
#include "gis/streets/CFantoirNatureHandler.h"
#include "gis/streets/XCaseStreets.h"
#include "gis/ui/GisAsks.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/FileDialog.h"
#include "settings/XGeneralOptions.h"
#include "tools/CCaseTool.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

void InstallChecker() {
    auto& commands = CDgnViewer::CheckerCommands();
    commands[34197] = [](CDgnViewer& view, int) { view.OnVerifierV2Plus200(); };
    commands[34198] = [](CDgnViewer& view, int) { view.OnVerifierV2Plus500(); };
    commands[34213] = [](CDgnViewer& view, int) { view.OnVerifierV3200(); };
    commands[34214] = [](CDgnViewer& view, int) { view.OnVerifierV3500(); };
    commands[34211] = [](CDgnViewer& view, int) { view.OnNommageNiveauxV2(); };
    commands[34212] = [](CDgnViewer& view, int) { view.OnNommageNiveauxV3(); };
    commands[34183] = [](CDgnViewer& view, int) { view.OnTableConvertionFdp(); };
    commands[34188] = [](CDgnViewer& view, int) { view.OnTableConvertionElec(); };
    commands[34190] = [](CDgnViewer& view, int) { view.OnTableConvertionGaz(); };
    commands[34192] = [](CDgnViewer& view, int) { view.OnTableConvertionAr(); };
    commands[34181] = [](CDgnViewer& view, int) { view.OnTransformationV3V2(); };
    commands[34180] = [](CDgnViewer& view, int) { view.OnInsererCase(); };
    // "Liste des casés": the document's boxes, modal over the view's window.
    // The sheet list's street update reads the drawing's texts against the
    // street directory; a position the system could not convert beeps.
    CaseListOperations().editCase = [](XCase& box, QWidget* parent) {
        return sheets::EditCase(box, parent) == platform::kIdOk;
    };
    CaseListOperations().editVoies = [](XCase& box, QWidget* parent) {
        return sheets::EditVoies(box, parent) == platform::kIdOk;
    };
    const auto updateVoiesFromTextes = [](XCase& box) {
        static CFantoirNatureHandler types;
        XAppServices* app = GetAppServices();
        int unconverted = 0;
        const int added =
            streets::UpdateVoiesFromTextes(box, app ? app->GetOptions().m_nFantoir : 0, types, &unconverted);
        if (unconverted > 0) QApplication::beep();
        return added;
    };
    CaseListOperations().updateVoiesFromTextes = updateVoiesFromTextes;
    // The sheet-box tool's "Extraire les rues" on the selected box.
    CCaseTool::s_updateVoiesFromTextes = updateVoiesFromTextes;
    CCaseTool::s_editCase = [](XCase& box) {
        return sheets::EditCase(box, QApplication::activeWindow()) == platform::kIdOk;
    };
    CCaseTool::s_editVoies = [](XCase& box) {
        return sheets::EditVoies(box, QApplication::activeWindow()) == platform::kIdOk;
    };
    commands[34201] = [](CDgnViewer& view, int) {
        CKestDoc* doc = view.GetDocument();
        if (!doc) return;
        ShowCaseList(
            *SheetsOf(doc),
            [&view] {
                if (view.m_postRedraw) view.m_postRedraw();
            },
            QApplication::activeWindow());
    };
    // "Géoréférencement": the drawing moved into the projection by a fit on
    // the observations known both in the drawing and by GNSS.
    commands[34184] = [](CDgnViewer& view, int) {
        CKestDoc* doc = view.GetDocument();
        if (!doc) return;
        RunGeoreferencement(*doc, DrawingOf(doc)->GetDgnDatabase(), QApplication::activeWindow(), [&view] {
            if (view.m_postRedraw) view.m_postRedraw();
        });
    };
    commands[34323] = [](CDgnViewer& view, int) { view.OnNommageNiveauxBibliotheque(); };
    CDgnViewer::s_showBaseMapErrors = [](CVerificateurFondDePlan& checker, CDgnViewer& view) {
        ShowBaseMapErrors(checker, &view, QApplication::activeWindow());
    };
    CDgnViewer::s_editConversionTable = [](CConvertionV3V2Table& table) {
        EditerTableConvertion(table, QApplication::activeWindow());
    };
    CDgnViewer::s_chooseCellLibrary = [] {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(platform::NameFilters("Lorvex (*.cel)|*.*||"));
        dialog.setDefaultSuffix("cel");
        dialog.selectFile("*.cel");
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
}

void InstallRuleBooks() {
    InstallRuleBookWindows([] { return XCadApp::GetBibliothequesPath(); });
    // A run from the rule view brings the drawing forward with its results.
    CVerifView::CommandServices().showResults = [](CKestDoc& doc) {
        CKestApp* app = GetKestApp();
        if (!app || !app->OpenDrawingView()) return;
        for (XDocumentView* view : DrawingOf(&doc)->GetViews())
            if (auto* drawing = dynamic_cast<CCadView*>(view)) {
                drawing->ShowVerificationResults();
                return;
            }
    };
}
