#include "compute/ui/CalculatorCommands.h"

#include "compute/ui/CCalculModuleLineaire.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "compute/ui/CDialogDistance.h"
#include "compute/ui/CDialogTriangle.h"
#include "compute/ui/CHydrauliqueDialogs.h"
#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XSiteCommands.h"
#include "platform/gui/Dialog.h"
#include "settings/XCommandRegistry.h"

namespace {

constexpr std::uint32_t kCalculPoints = 6167, kTriangle = 6033, kDistances = 6040;
constexpr std::uint32_t kBassin = 6538, kCaquot = 6698, kCanalisations = 6699, kCadres = 6871,
                        kOrifices = 6933;

// The assistant and the distances read the open site; the other
// calculators need none.
const XCommandTable kCalculatorCommands("CalculatorCommands", XCommandTable::kProgram,
                                        {kCalculPoints, kTriangle, kDistances, kBassin, kCaquot,
                                         kCanalisations, kCadres, kOrifices},
                                        {}, [](std::uint32_t id) {
                                            if (id != kCalculPoints && id != kDistances) return true;
                                            XAppServices* app = GetAppServices();
                                            return app && app->GetCurrentDocument();
                                        });

constexpr std::uint32_t kAbscisseOrdonnee = 6185;

// The computation by abscissa and ordinate is the site's operation: asked
// before the active view, it needs a site.
const XCommandTable kCalculatorOperations("CalculatorOperations", XCommandTable::kProgram,
                                          {kAbscisseOrdonnee}, {}, [](std::uint32_t) {
                                              XAppServices* app = GetAppServices();
                                              return DrawingOf(app ? app->GetCurrentDocument() : nullptr) !=
                                                     nullptr;
                                          });

bool RunCalculatorOperation(std::uint32_t id, CKestDoc* doc, QWidget* parent) {
    if (const XCommandTake take = kCalculatorOperations.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    if (doc) ShowAbscisseOrdonneeDialog(*doc, parent);
    return true;
}

template <class D> void RunModal(QWidget* parent) {
    D dialog(parent);
    dialog.DoModal();
}

// "Module linéaire" edits the open site's correction settings.
const XCommandTable kLinearModuleCommand("CalculatorCommands", XCommandTable::kProgram, {34818}, {},
                                         [](std::uint32_t) {
                                             XAppServices* app = GetAppServices();
                                             return app && app->GetCurrentDocument();
                                         });

} // namespace

bool RunCalculatorCommand(std::uint32_t id, CKestDoc* doc, QWidget* parent) {
    if (const XCommandTake take = kLinearModuleCommand.Take(id); take != XCommandTake::kPass) {
        if (take == XCommandTake::kRun && doc) {
            CCalculModuleLineaire dialog(*doc, parent);
            if (dialog.Run() == platform::kIdOk) doc->MarkDataModified();
        }
        return true;
    }
    if (const XCommandTake take = kCalculatorCommands.Take(id); take != XCommandTake::kRun)
        return take == XCommandTake::kProbe;
    switch (id) {
    case kCalculPoints:
        if (doc) ShowCalculPointsAssistant(*doc, nullptr, parent);
        return true;
    case kDistances:
        if (doc) CDialogDistance(*FieldBookOf(doc), parent).DoModal();
        return true;
    case kTriangle:
        RunModal<CDialogTriangle>(parent);
        return true;
    case kBassin:
        RunModal<CBassinRetenuDialog>(parent);
        return true;
    case kCaquot:
        RunModal<CCaquotDialog>(parent);
        return true;
    case kCanalisations:
        RunModal<CManningCirculaireDialog>(parent);
        return true;
    case kCadres:
        RunModal<CManningCadreDialog>(parent);
        return true;
    case kOrifices:
        RunModal<COrificeDialog>(parent);
        return true;
    default:
        return false;
    }
}

void RegisterCalculatorCommands() {
    RegisterSiteCommands("compute", &RunCalculatorCommand);
    RegisterSiteCommands("compute", &RunCalculatorOperation, XSiteCommandGroup::kBeforeView);
}
