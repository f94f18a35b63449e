/*
 * Fills the view's set of option hooks with lambdas that build one dialog each on the stack, run
 * it modally and, for all but the view direction, return whether OK closed it. The caller's
 * variables are handed to the dialogs, which work on them directly or on the view and its
 * document. View and window are captured as plain pointers, so the hooks have to be cleared before
 * either goes; XCadViewWidget does this in its destructor.
 */
#include "view/ui/ViewOptionDialogHooks.h"

#include "platform/gui/Dialog.h"
#include "view/CCadView.h"
#include "view/ui/CContrainteOptionDialog.h"
#include "view/ui/CDialogChevauchementTexte.h"
#include "view/ui/CDialogFiltreAffichageVisees.h"
#include "view/ui/CDialogFiltreObjets.h"
#include "view/ui/CDialogGenererAltitudes.h"
#include "view/ui/CDialogImportAutocad.h"
#include "view/ui/CDialogJoystickAngleZ.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/CDialogModifierPriorite.h"
#include "view/ui/CDialogRegenerer.h"
#include "view/ui/CDialogRemplacerCode.h"
#include "view/ui/CDialogReseau.h"
#include "view/ui/CExtractionLotDialog.h"
#include "view/ui/CModifierAltitudesDialog.h"

namespace {
bool Ok(GModalDialog& dialog) {
    return dialog.Run() == platform::kIdOk;
}
} // namespace

void InstallOptionDialogs(CCadView& view, QWidget* window) {
    CCadView* v = &view;
    XOptionDialogs& d = view.m_optionDialogs;
    d.regeneration = [window](std::int16_t& limited, std::int16_t& count) {
        CDialogRegenerer dialog(limited, count, window);
        return Ok(dialog);
    };
    d.polylineEdits = [window](XPolylineEditOptions& options) {
        CDialogModifierEntites dialog(options, window);
        return Ok(dialog);
    };
    d.altitudeShift = [v, window](std::string& layer, double& shift) {
        // The document is asked of the view at each run, not at installation, so the dialog gets
        // the one the view has at that moment.
        CModifierAltitudesDialog dialog(v->GetDocument(), layer, shift, window);
        return Ok(dialog);
    };
    d.priority = [v, window](std::string& code, std::int32_t& priority) {
        CDialogModifierPriorite dialog(
            v->GetDocument(), code, priority,
            [v](bool symbols, int kind, std::string& name) {
                // The picker is read when the dialog asks for it, because XCadViewWidget sets it
                // after installing these hooks. Without a picker the answer is false, as if
                // nothing was picked.
                return v->m_runCodePicker && v->m_runCodePicker(symbols, kind, name);
            },
            window);
        return Ok(dialog);
    };
    d.codeReplacement = [window](std::vector<std::string>& pairs) {
        CDialogRemplacerCode dialog(pairs, window);
        return Ok(dialog);
    };
    d.textOverlap = [v, window](std::vector<std::string>& layers, std::int32_t& percent) {
        CDialogChevauchementTexte dialog(v->GetDocument(), layers, percent, window);
        return Ok(dialog);
    };
    d.altitudes = [v, window](std::int32_t& mode) {
        CDialogGenererAltitudes dialog(v->GetDocument(), mode, window);
        return Ok(dialog);
    };
    d.sketchOptions = [v, window] {
        CKestDoc* doc = v->GetDocument();
        // The dialog takes the document by reference, so without a document the hook answers
        // false, like a cancelled dialog.
        if (!doc) return false;
        CContrainteOptionDialog dialog(*doc, window);
        return Ok(dialog);
    };
    d.observationFilter = [v, window] {
        CDialogFiltreAffichageVisees dialog(*v, window);
        return Ok(dialog);
    };
    d.objectFilter = [v, window](XObjectFilterChoice& choice) {
        CDialogFiltreObjets dialog(v->GetDocument(), choice, window);
        return Ok(dialog);
    };
    d.viewDirection = [v, window] {
        CDialogJoystickAngleZ dialog(*v, window);
        // This hook has no result: whichever way the dialog closes, the caller is told nothing.
        dialog.Run();
    };
    d.exportVersion = [window] {
        // Takes no variable of the caller, so the hook itself passes back nothing but OK or not.
        CDialogImportAutocad dialog(window);
        return Ok(dialog);
    };
    d.setName = [window](bool creating, std::string& name) {
        CDialogReseau dialog(creating, name, window);
        return Ok(dialog);
    };
    d.lotLayers = [v, window](XLotLayers& layers) {
        CExtractionLotDialog dialog(v->GetDocument(), layers, window);
        return Ok(dialog);
    };
}
