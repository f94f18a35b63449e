// The display group of the general options: views, colours, operators and
// the measure window.
#include "settings/XOptionKey.h"

namespace {

using O = XGeneralOptions;
using R = XOptionRule;

// clang-format off
const XOptionKey kDisplayKeys[] = {
    {".\\Initialisation\\Affichage\\ActiverVoix", 0, &O::m_nActiverVoix, 0, "", "", R::kLow16},
    {".\\Initialisation\\Affichage\\AutoSaveBureau", 0, &O::m_bAutoSaveBureau, 0},
    {".\\Initialisation\\Affichage\\BordsActifs", 0, &O::m_wBordsActifs, 0},
    {".\\Initialisation\\Affichage\\Brouillon", 53672, &O::m_bBrouillon, 0, "", "", R::kPositive},
    {".\\Initialisation\\Affichage\\Couleur", 53670, &O::m_wAffichageCouleur, 0},
    {".\\Initialisation\\Affichage\\CouleurVisée", 53675, &O::m_wCouleurVisee, 7},
    {".\\Initialisation\\Affichage\\CouleurViséeSélectionnée", 53676, &O::m_wCouleurViseeSelectionnee, 1},
    {".\\Initialisation\\Affichage\\EchelleGraphique", 0, &O::m_bEchelleGraphique, 1},
    {".\\Initialisation\\Affichage\\EnableMDITabbed", 0, &O::m_bEnableMDITabbed, 1},
    {".\\Initialisation\\Affichage\\Epaisseur", 53671, &O::m_wEpaisseur, 0},
    {".\\Initialisation\\Affichage\\Fond", 53673, &O::m_wFond, 0},
    {".\\Initialisation\\Affichage\\MaxUpdateSize", 0, &O::m_dMaxUpdateSize, 10.0, "", "%.2lf", R::kWholeShort},
    {".\\Initialisation\\Affichage\\raccourcisZoom", 0, &O::m_bRaccourcisZoom, 1},
    {".\\Initialisation\\Affichage\\ShowCalqueOnPropriete", 0, &O::m_bShowCalqueOnPropriete, 0},
    {".\\Initialisation\\Affichage\\ShowViseeHorsTolerence", 0, &O::m_bShowViseeHorsTolerance, 0},
    {".\\Initialisation\\Affichage\\TailleMiniLigne", 0, &O::m_nTailleMiniLigne, 20},
    {".\\Initialisation\\Affichage\\Verouiller", 0, &O::m_bVerouiller, 0},
    {".\\Initialisation\\Affichage\\zoomButtonSize", 0, &O::m_wZoomButtonSize, 48, "", "", R::kAtLeast32},

    {".\\Initialisation\\Couleur\\Connaissance", 53692, &O::m_crConnaissance, 65280},
    {".\\Initialisation\\Couleur\\ConnaissanceXY", 0, &O::m_crConnaissanceXY, 16743680},
    {".\\Initialisation\\Couleur\\ConnaissanceZ", 0, &O::m_crConnaissanceZ, 32255},
    {".\\Initialisation\\Couleur\\StationCalculee", 53693, &O::m_crStationCalculee, 16776960},
    {".\\Initialisation\\Couleur\\CouleurRFU", 0, &O::m_crCouleurRFU, 10658559},
    {".\\Initialisation\\Couleur\\RibbonContextColor", 0, &O::m_crRibbonContextColor, 0},

    {".\\Initialisation\\DMPC\\CouleurLimite", 0, &O::m_wDmpcCouleurLimite, 10},
    {".\\Initialisation\\DMPC\\CouleurTexte", 0, &O::m_wDmpcCouleurTexte, 200},

    // The frame's visual style is always the program's own; the field is still written.
    {".\\Initialisation\\Apparence", 0, &O::m_nApparence, 32819, "", "", R::kFixed},
    {".\\Initialisation\\Direct3d\\Actif", 53694, &O::m_bDirect3d, 1},
    {".\\Initialisation\\TouchPad", 53687, &O::m_bTouchPad, 0},
    {".\\Initialisation\\MouseConfirm", 0, &O::m_bMouseConfirm, 0},
    {".\\Initialisation\\SelectionDialog", 0, &O::m_bSelectionDialog, 1},
    {".\\Initialisation\\FenetreMessage\\Taille", 53685, &O::m_wTailleFenetreMessage, 16},
    {".\\Initialisation\\Axes\\Taille", 53686, &O::m_wTailleAxes, 40},

    {".\\Initialisation\\Operateurs\\D", 53663, &O::m_nOperateurD, 7},
    {".\\Initialisation\\Operateurs\\G", 53664, &O::m_nOperateurG, 7},
    {".\\Initialisation\\Operateurs\\A", 53665, &O::m_nOperateurA, 8},
    {".\\Initialisation\\Operateurs\\X", 0, &O::m_nOperateurX, 7},
    {".\\Initialisation\\Operateurs\\S", 53668, &O::m_nOperateurS, 200},
    {".\\Initialisation\\Operateurs\\L", 53666, &O::m_nOperateurL, 200},
    {".\\Initialisation\\Operateurs\\R", 53667, &O::m_nOperateurR, 200},
    {".\\Initialisation\\Operateurs\\P", 53669, &O::m_nOperateurP, 200},
    {".\\Initialisation\\Operateurs\\seuilValiditeSaisie", 0, &O::m_nSeuilValiditeSaisie, 1000},
    {".\\Initialisation\\Operateurs\\OperatorSelectorRadius", 0, &O::m_wOperatorSelectorRadius, 60},

    {".\\MesureDialog\\wndMesurePaneMode", 0, &O::m_wMesurePaneMode, 0},
    {".\\MesureDialog\\wndMesureReduite", 0, &O::m_wMesureReduite, 0},
    {".\\MesureDialog\\wndMesureVerticale", 0, &O::m_wMesureVerticale, 1},
    {".\\MesureDialog\\wndMesureInverse", 0, &O::m_wMesureInverse, 0},
    {".\\MesureDialog\\wndMesureCorner", 0, &O::m_wMesureCorner, 3},
    {".\\MesureDialog\\wndMesureScale", 0, &O::m_wMesureScale, 160},
};
// clang-format on

} // namespace

// The span views kDisplayKeys without copying it. The table is a constant at namespace scope, so
// the view stays valid for the whole run and callers may keep it. Rows come out in the order
// written above. Each row repeats the construction value its field has in XGeneralOptions:
// zoomButtonSize gives 48 here and m_wZoomButtonSize starts at 48 there. Change both together, or
// a fresh record and one loaded from empty settings will disagree. A new display option needs its
// field in the record and a row here, and this function then hands it out with no further change.
std::span<const XOptionKey> DisplayOptionKeys() {
    // The rows are filled by position, so one that needs only a rule must still spell out the two
    // texts before it, as ActiverVoix does with "", "" ahead of R::kLow16. The colour defaults are
    // decimal numbers with red in the low byte. ConnaissanceXY, 16743680, is 0xFF7D00, which means
    // blue 255, green 125 and red 0, while ConnaissanceZ, 32255, is 0x007DFF, the same shades with
    // red and blue exchanged. Reading them in the usual web order would swap those two colours.
    // The fields differ in width and type, so a row must point at the field it describes, not
    // merely at one of similar name.
    return kDisplayKeys;
}
