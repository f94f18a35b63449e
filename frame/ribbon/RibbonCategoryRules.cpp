/*
 * Decides from a snapshot of the view, document and instrument links whether one permanent
 * category is shown. The answer depends on nothing but the two arguments, so callers may ask again
 * after any change of state. The user's own visibility choices play no part here.
 */
#include "frame/ribbon/RibbonCategoryRules.h"

#include "frame/ribbon/RibbonIds.h"
#include "instruments/LinkKinds.h"

bool IsCategoryShown(std::int32_t category, const XRibbonState& s) {
    using namespace ribbon;
    const bool drawing = s.viewKind == kViewDessin || s.viewKind == kViewDessin3;
    // True only for a drawing whose running link uses neither of the two excluded protocols;
    // kCatAppareil needs the link but not this protocol test.
    const bool measuringLink = drawing && s.hasDocument && s.linkRunning &&
                               s.linkProtocol != links::kProtocolLogiciel &&
                               s.linkProtocol != links::kProtocolSocket;
    switch (category) {
    case kCatMenu:
        return s.hasDocument && s.hasPath;
    case kCatFichier:
        // The exact opposite of kCatMenu's test, so one of the two is shown in every state.
        return !s.hasDocument || !s.hasPath;
    case kCatCarnet:
    case kCatImplantationCarnet:
        return s.viewKind == kViewCarnet;
    case kCatStation:
        return s.viewKind == kViewStation;
    case kCatCalculs:
        return s.viewKind == kViewCalcul;
    case kCatTantieme:
        return s.viewKind == kViewTantieme;
    case kCatResultats:
        return s.viewKind == kViewPad;
    case kCatCodification:
        return s.viewKind == kViewCode;
    case kCatDessin:
    case kCatObjets:
    case kCatOutils:
    case kCatBrindel:
        return drawing;
    case kCatLorvex:
        return drawing && s.dgnMode;
    case kCatAppareil:
        return drawing && s.hasDocument && s.linkRunning;
    case kCatImplantationDessin:
        return measuringLink && s.viewMode == 5;
    case kCatOrientation:
        return measuringLink && s.viewMode == 4;
    case kCatLocalisation:
        return drawing && s.hasDocument && s.antennaRunning;
    case kCatDetection:
        return drawing && s.hasDocument && s.detectorRunning && s.detectorFamily == links::kFamilyDetection;
    case kCatSondeur:
        return drawing && s.hasDocument && s.detectorRunning && s.detectorFamily == links::kFamilySondeur;
    default:
        // kCatMenuPrincipal, kCatCommandes and kCatSaisiePoint also end here.
        return false;
    }
}
