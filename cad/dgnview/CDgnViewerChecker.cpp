// The base-map checks of the DGN window: each command runs one check of
// the site's drawing, with the site's report, the program's message boxes
// and the window itself as the view the error list moves.
#include "cad/dgnview/CDgnViewer.h"

#include "checker/lorvex/CConvertionV3V2Table.h"
#include "checker/lorvex/CVerificateurFondDePlan.h"
#include "checker/lorvex/CadreCase.h"
#include "checker/lorvex/ConvertionV3V2.h"
#include "checker/lorvex/NiveauxLorvex.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XInsert.h"
#include "platform/archive/ArchiveError.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"

#include <filesystem>
#include <memory>

using platform::drawing::DgElementId;
using platform::drawing::Point3d;

// These three hooks are set from outside and may stay empty, so each use tests its hook first:
// with none, no error list opens, no library counts as chosen and no table is edited.
std::function<void(CVerificateurFondDePlan&, CDgnViewer&)> CDgnViewer::s_showBaseMapErrors;
std::function<std::string()> CDgnViewer::s_chooseCellLibrary;
std::function<void(CConvertionV3V2Table&)> CDgnViewer::s_editConversionTable;

namespace {

constexpr unsigned kMbYesNoQuestion = 0x24;
constexpr unsigned kMbInformation = 0x40;
constexpr unsigned kMbYesNoInformation = 0x44;
constexpr unsigned kMbExclamation = 0x30;
constexpr unsigned kMbDefaultSecond = 0x100;
// The questions in these commands compare the answer with this value alone, so a closed box or any
// other answer counts as a refusal.
constexpr int kIdYes = 6;

// Lends the view to the checker for one run. It keeps a bare reference, so it must not outlive the
// view; RunCheck builds it on the stack for that reason.
class XDgnCheckHost : public XFondDePlanHost {
public:
    explicit XDgnCheckHost(CDgnViewer& view) : m_view(view) {}
    platform::drawing::DgnDatabase* Database() override {
        // The drawing is read again at each call instead of being kept, and the checker receives
        // null when the view has no document.
        return m_view.GetDocument() ? DrawingOf(m_view.GetDocument())->GetDgnDatabase() : nullptr;
    }
    void Report(const std::string& text) override {
        if (m_view.GetDocument()) DrawingOf(m_view.GetDocument())->PrintReportText(-1, text);
    }
    bool AskYesNo(const std::string& text) override {
        XAppServices* app = GetAppServices();
        // With no application services there is nobody to ask, and the answer is no.
        return app && app->ShowMessage(text, kMbYesNoQuestion) == kIdYes;
    }
    void Inform(const std::string& text) override {
        if (XAppServices* app = GetAppServices()) app->ShowMessage(text, kMbInformation);
    }
    // The hook gets the checker by reference. That checker is a local of RunCheck, so a list shown
    // from here must be done with it before the check ends.
    void ShowErrors(CVerificateurFondDePlan& checker) override {
        if (CDgnViewer::s_showBaseMapErrors) CDgnViewer::s_showBaseMapErrors(checker, m_view);
    }

private:
    CDgnViewer& m_view;
};

// Runs one check from start to end. The host is declared before the checker that is given its
// address, so it is destroyed after it.
void RunCheck(CDgnViewer& view, bool v3, double scale) {
    XDgnCheckHost host(view);
    CVerificateurFondDePlan checker(&host);
    if (v3)
        checker.VerifierV3(scale);
    else
        checker.VerifierV2Plus(scale);
    // The errors are emptied only once the check has returned, while the host still exists.
    checker.ViderErreurs();
}

} // namespace

// The four check commands differ only in the norm flag and in the scale, passed as the plain
// number 200 or 500.
void CDgnViewer::OnVerifierV2Plus200() {
    RunCheck(*this, false, 200);
}

void CDgnViewer::OnVerifierV2Plus500() {
    RunCheck(*this, false, 500);
}

void CDgnViewer::OnVerifierV3200() {
    RunCheck(*this, true, 200);
}

void CDgnViewer::OnVerifierV3500() {
    RunCheck(*this, true, 500);
}

namespace {

// Renames the levels of the whole drawing in place, after one question. Without application
// services or a database it returns before asking anything.
void RenameLevels(CDgnViewer& view, bool v3) {
    XAppServices* app = GetAppServices();
    XDocDrawing* doc = DrawingOf(view.GetDocument());
    platform::drawing::DgnDatabase* db = doc ? doc->GetDgnDatabase() : nullptr;
    if (!app || !db) return;
    const std::string question =
        std::string("Voulez-vous renommer l'ensemble des niveaux suivant la norme ") + (v3 ? "V3" : "V2+");
    // This is the only stop before the database is changed: past this line the renaming starts at
    // once.
    if (app->ShowMessage(question, kMbYesNoInformation) != kIdYes) return;
    // The V3 renaming is a free function, while the V2+ one belongs to the checker. That checker
    // is built here without a host, so the database is handed to it directly.
    if (v3)
        RenommerNiveauxDessinV3(*db);
    else
        CVerificateurFondDePlan().RenommerNiveauxV2Plus(*db);
    // The level dialog beside the view shows the new names.
    view.OnViewerHint(47, nullptr);
}

} // namespace

void CDgnViewer::OnNommageNiveauxV2() {
    RenameLevels(*this, false);
}

void CDgnViewer::OnNommageNiveauxV3() {
    RenameLevels(*this, true);
}

void CDgnViewer::OnNommageNiveauxBibliotheque() {
    const std::string chosen = s_chooseCellLibrary ? s_chooseCellLibrary() : std::string();
    // An empty name means that no hook is set or that nothing was chosen; both end the command
    // silently.
    if (chosen.empty()) return;
    XAppServices* app = GetAppServices();
    // The renaming works on the chosen file, not on the open drawing. The handler for drawing
    // errors stands first so that their own text is shown; other failures get the general message
    // with the file name.
    try {
        RenommerNiveauxBibliothequeV3(chosen);
    } catch (const platform::drawing::DrawingError& e) {
        if (app) app->ShowMessage(std::string("Erreur ") + e.what(), kMbInformation);
    } catch (const std::exception&) {
        if (app) app->ShowMessage("Impossible d'ouvrir le fichier " + chosen, kMbInformation);
    }
}

namespace {

// Loads the table of the given kind from the configuration folder and lends it to the editor hook.
// The four table commands below differ only in the kind they pass.
void EditTable(std::uint32_t kind) {
    XAppServices* app = GetAppServices();
    if (!app) return;
    const std::string folder = app->GetProgramFolder(XProgramFolder::kConfig);
    // Declared outside the try block so that the table is still there for the editor once loading
    // has succeeded.
    std::unique_ptr<CConvertionV3V2Table> table;
    try {
        table = std::make_unique<CConvertionV3V2Table>(kind, folder);
    } catch (const platform::ArchiveError&) {
        // A damaged table is said and left alone: nothing is opened on it.
        app->ShowMessage("Le fichier " +
                             (std::filesystem::path(folder) / CConvertionV3V2Table::FileName(kind)).string() +
                             " n'est pas une table de conversion valide",
                         kMbExclamation);
        return;
    }
    // The table is lent, not given: it is deleted when this function returns, so the hook must
    // finish with it before then.
    if (CDgnViewer::s_editConversionTable) CDgnViewer::s_editConversionTable(*table);
}

} // namespace

void CDgnViewer::OnTableConvertionFdp() {
    EditTable(CConvertionV3V2Table::kFondDePlan);
}

void CDgnViewer::OnTableConvertionElec() {
    EditTable(CConvertionV3V2Table::kElectricite);
}

void CDgnViewer::OnTableConvertionGaz() {
    EditTable(CConvertionV3V2Table::kGaz);
}

void CDgnViewer::OnTableConvertionAr() {
    EditTable(CConvertionV3V2Table::kAutresReseaux);
}

namespace {

// Lends the document and the application to the V3 to V2 conversion. Both are references, checked
// for null by OnTransformationV3V2 before the host is built, so the methods here do not test them
// again.
class XDgnConvertionHost : public XConvertionHost {
public:
    XDgnConvertionHost(CKestDoc& doc, XAppServices& app) : m_doc(doc), m_app(app) {}
    platform::drawing::DgnDatabase* Database() override { return DrawingOf(&m_doc)->GetDgnDatabase(); }
    XEntityDocument* Document() override { return DrawingOf(&m_doc); }
    void Report(const std::string& text) override { DrawingOf(&m_doc)->PrintReportText(-1, text); }
    // A question that defaults to no adds the second-button flag: 0x24 | 0x100 gives 0x124, while
    // 0x24 alone leaves the first button as the default.
    bool AskYesNo(const std::string& text, bool defaultNo) override {
        return m_app.ShowMessage(text, kMbYesNoQuestion | (defaultNo ? kMbDefaultSecond : 0u)) == kIdYes;
    }
    void Inform(const std::string& text) override { m_app.ShowMessage(text, kMbInformation); }
    // The whole converted database goes to the file: the site's own
    // save-as writes the elements its objects mirror, and the cells the
    // conversion made or exploded mirror none.
    void SaveDrawing() override {
        platform::drawing::DgnDatabase* db = DrawingOf(&m_doc)->GetDgnDatabase();
        // With no database or no file prompt the save is skipped without a message.
        if (!db || !DrawingOf(&m_doc)->m_promptDrawingFile) return;
        std::string name = DrawingOf(&m_doc)->GetPathName();
        // The dot counts as an extension only after the last slash. "plans/site.dwg" is cut to
        // "plans/site", but "plans/v1.2/site" has its last dot at 8 and its slash at 10, so it
        // stays whole.
        const std::size_t dot = name.rfind('.'), slash = name.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
        // A drawing without a name proposes an empty one rather than a bare ".dgn".
        if (!name.empty()) name += ".dgn";
        const auto chosen = DrawingOf(&m_doc)->m_promptDrawingFile(name, 0);
        if (!chosen) return;
        try {
            // A failed write ends in a message and goes no further, so the conversion carries on
            // and the drawing in memory is untouched by it.
            platform::drawing::DgnWriter::Write(*db, XDocDrawing::CompleteDrawingName(chosen->first, false));
        } catch (const std::exception& e) {
            m_app.ShowMessage(std::string("Erreur d'enregistrement du dessin...\n") + e.what(),
                              kMbExclamation);
        }
    }
    // The site's report, as the main window shows it.
    void ShowReport() override { m_app.SendFrameCommand(56426); }
    void BeginProgress(const std::string& caption) override { m_app.BeginProgress(caption); }
    void StepProgress(int percent) override { m_app.StepProgress(percent, "Transformation V3->V2"); }
    void EndProgress() override { m_app.EndProgress(); }

private:
    CKestDoc& m_doc;
    XAppServices& m_app;
};

} // namespace

void CDgnViewer::OnTransformationV3V2() {
    XAppServices* app = GetAppServices();
    CKestDoc* doc = GetDocument();
    if (!app || !doc) return;
    const std::string folder = app->GetProgramFolder(XProgramFolder::kConfig);
    std::unique_ptr<CConvertionV3V2Table> table;
    try {
        table = std::make_unique<CConvertionV3V2Table>(CConvertionV3V2Table::kFondDePlan, folder);
    } catch (const platform::ArchiveError&) {
        app->ShowMessage("Le fichier " +
                             (std::filesystem::path(folder) / CConvertionV3V2Table::FileName(0)).string() +
                             " n'est pas une table de conversion valide",
                         kMbExclamation);
        return;
    }
    // The conversion reaches the drawing, the questions, the progress bar and the save through
    // this host, which lives only for the call.
    XDgnConvertionHost host(*doc, *app);
    ConvertirDessinV3V2(host, *table);
    // The window is told and redrawn whatever the conversion did, since no result is looked at
    // here.
    OnViewerHint(5, nullptr);
    if (m_postRedraw) m_postRedraw();
}

void CDgnViewer::OnInsererCase() {
    XAppServices* app = GetAppServices();
    CKestDoc* doc = GetDocument();
    platform::drawing::GsView* view = GetGsView();
    if (!app || !doc || !view) return;
    if (app->ShowMessage(
            "Voulez-vous insérer le cadre casé normalisé correspondant à la visualisation courante",
            kMbYesNoQuestion) != kIdYes)
        return;
    // The cell is looked up before the insert is built, because the insert refers to it by name.
    if (!DrawingOf(doc)->FindBlock("CASA12")) {
        app->ShowMessage(
            "Vous devez ajouter la cellule CASA12 à votre bibliothèque pour pouvoir utiliser cette "
            "commande",
            kMbInformation);
        return;
    }
    // The place is worked out from the point the view looks at, so moving the view first changes
    // where the frame lands.
    const Point3d at = PointInsertionCase(view->Target());
    // The extents start as a box of no size at the insertion point.
    auto insert = std::make_unique<XInsert>(XEntityExtents{at.x(), at.y(), at.x(), at.y(), 0, 0});
    insert->m_pDoc = DrawingOf(doc);
    insert->SetInsertionX(at.x());
    insert->SetInsertionY(at.y());
    insert->SetScaleX(1.0);
    insert->SetScaleY(1.0);
    insert->SetScaleZ(1.0);
    insert->SetRotation(0);
    insert->SetBlock(nullptr, nullptr, "CASA12", 0, nullptr, nullptr, nullptr, false, 1.0, 1.0, true);
    if (XLayer* layer = DrawingOf(doc)->FindLayer("0")) insert->SetLayer(layer);
    // Ownership moves to the drawing here and the local pointer is empty afterwards, so every
    // property must be set above this line. If the layer refuses the insert, nothing is redrawn.
    if (!DrawingOf(doc)->AddEntityToLayer("0", std::move(insert))) return;
    if (m_postRedraw) m_postRedraw();
}

void CDgnViewer::CenterOnWorldPoint(const Point3d& point) {
    const double world[3] = {point.x(), point.y(), point.z()};
    XDevicePoint p{0, 0};
    // The point is turned into device units first because the zoom works from a device point; the
    // factor 1.0 keeps the scale, so the view is only centred again.
    m_transform.WorldToScreen(world, p);
    ZoomAtDevicePoint(p, 1.0);
}

void CDgnViewer::HighlightElement(DgElementId element) {
    if (m_pDevice) m_pDevice->HighlightItem(element.GetNumber(), true);
    if (m_postRedraw) m_postRedraw();
}

void CDgnViewer::PostViewCommand(int command) {
    // With a hook the command may run after this returns; without one it has already run, so
    // callers should not count on either order.
    if (m_postCommand)
        m_postCommand(command);
    else
        OnCommand(command);
}
