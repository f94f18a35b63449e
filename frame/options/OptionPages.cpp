/*
 * Describes the general options as one flat table of rows and carries their values between the
 * stored settings, the running program and a working copy, XOptionValues. A row that holds a value
 * has a bind function that finds its variable in whatever copy it is handed, so the table itself
 * stores no value. LoadOptionValues fills the copy, CheckOptionValues refuses out-of-range
 * entries, SettleOptionValues clamps some of them and reports what changed, and StoreOptionValues
 * writes the copy back. Settling has to come before storing, because the angle choices reach the
 * settings only through the flags and origin it derives from them.
 */
#include "frame/options/OptionPages.h"

#include "document/ToleranceClasses.h"
#include "instruments/LinkTrace.h"
#include "settings/FieldTabletSections.h"
#include "settings/InstrumentSections.h"
#include "settings/Profile.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XInstrumentOptions.h"
#include "settings/XOptionSections.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

namespace {

using K = XOptionKind;
using S = XOptionShown;

// Binds a row to a member of the XGeneralOptions held inside the working copy. The lambda captures
// nothing, so it converts to the plain function pointer a row stores; the address is worked out on
// each call from the XOptionValues passed in, and is valid only as long as that object.
#define KST_APP(member) [](XOptionValues& v) -> XOptionVar { return &v.options.member; }
// Same binding for a value kept directly in XOptionValues, outside the general options: folders,
// tolerances, instrument codes, angle choices. LoadOptionValues and StoreOptionValues move these
// one by one, so a new KST_COPY member needs its own line in both if it is to be kept.
#define KST_COPY(member) [](XOptionValues& v) -> XOptionVar { return &v.member; }

// A page is a node at depth 0 with no variable. It takes either a text id or, with id 0, a literal
// label, as in Page(0, "GPS"). The slots left out at the end take the defaults of XOptionItem.
constexpr XOptionItem Page(std::uint32_t id, const char* label = nullptr) {
    return {0, id, label, K::kNode, nullptr};
}
// The initialiser is positional, so every slot before shown has to be spelled out, even though a
// node uses only its command. Adding or moving a field in XOptionItem means revisiting each of
// these builders.
constexpr XOptionItem Node(std::uint8_t depth, std::uint32_t id, int command = 0, S shown = S::kAlways,
                           const char* label = nullptr) {
    return {depth, id, label, K::kNode, nullptr, command, 0, 0, nullptr, 0.0, nullptr, shown};
}
// bit goes into the seventh slot, which each kind uses in its own way. It matters where several
// checks share one variable: the five region rows all bind m_nGpsRegion and pass bits 0 to 4. Rows
// with a variable of their own leave it at 0.
constexpr XOptionItem Check(std::uint8_t depth, std::uint32_t id, XOptionVar (*bind)(XOptionValues&),
                            const char* key, double def, int bit = 0, const char* label = nullptr) {
    return {depth, id, label, K::kCheck, bind, 0, bit, 0, key, def};
}
// The caller names the kind because whole numbers come in two forms in the table, kInteger and
// kShort. It has to agree with the type of the bound member, since the bind function hands out a
// pointer to that member.
constexpr XOptionItem Number(std::uint8_t depth, std::uint32_t id, K kind, XOptionVar (*bind)(XOptionValues&),
                             const char* key, double def, S shown = S::kAlways, const char* label = nullptr) {
    return {depth, id, label, kind, bind, 0, 0, 0, key, def, nullptr, shown};
}
// Here the seventh and eighth slots carry the field width and the number of decimals: 15 and 4 for
// a tolerance, 12 and 2 for most of the filters and sizes.
constexpr XOptionItem Real(std::uint8_t depth, std::uint32_t id, XOptionVar (*bind)(XOptionValues&),
                           int width, int decimals, const char* key, double def,
                           const char* label = nullptr) {
    return {depth, id, label, K::kDouble, bind, 0, width, decimals, key, def};
}
// The seventh slot holds the greatest length, and browse takes the slot a node uses for its
// command. A text default has its own slot after the numeric one, which stays 0.0; def may be
// null, as on the folder rows, whose values come from LoadOptionValues.
constexpr XOptionItem Text(std::uint8_t depth, std::uint32_t id, XOptionVar (*bind)(XOptionValues&),
                           int length, const char* key, const char* def, int browse = 0, S shown = S::kAlways,
                           const char* label = nullptr) {
    return {depth, id, label, K::kText, bind, browse, length, 0, key, 0.0, def, shown};
}
// Colour rows sit directly under their page, so the depth is fixed at 1 and no label can be given:
// id must be a real text id, or OptionLabel would return an empty string.
constexpr XOptionItem Colour(std::uint32_t id, XOptionVar (*bind)(XOptionValues&), const char* key,
                             double def) {
    return {1, id, nullptr, K::kColour, bind, 0, 0, 0, key, def};
}
// The bound value is an index counted from 0, not a text id; firstChoice travels in the seventh
// slot, cast to int to fit it. The three angle rows pass 53377, 53379 and 53381, two apart, which
// matches the two values, 0 and 1, each choice can take.
constexpr XOptionItem Choice(std::uint32_t id, XOptionVar (*bind)(XOptionValues&), std::uint32_t firstChoice,
                             const char* key, double defaultIndex) {
    return {1, id, nullptr, K::kChoice, bind, 0, static_cast<int>(firstChoice), 0, key, defaultIndex};
}

// Tolerances: one node per class, five reals each.
#define KST_TOLERANCE(index, labelId, className, xy, z, angle, la, lb)                                       \
    Node(1, labelId),                                                                                        \
        Real(2, 0, KST_COPY(tolerances[index].Coord), 15, 4, ".\\Tolerance\\" className "\\Coord", xy,       \
             "XY"),                                                                                          \
        Real(2, 0, KST_COPY(tolerances[index].Hauteur), 15, 4, ".\\Tolerance\\" className "\\Hauteur", z,    \
             "Z"),                                                                                           \
        Real(2, 56983, KST_COPY(tolerances[index].Angle), 15, 4, ".\\Tolerance\\" className "\\Angle",       \
             angle),                                                                                         \
        Real(2, 0, KST_COPY(tolerances[index].L1), 15, 4, ".\\Tolerance\\" className "\\L1", la, "LA"),      \
        Real(2, 0, KST_COPY(tolerances[index].L2), 15, 4, ".\\Tolerance\\" className "\\L2", lb, "LB")

// The letter serves both as the end of the key and as the label, by joining adjacent literals, so
// it must be a string literal. KST_OPERATOR("D", m_nOperateurD, 7) gives the key
// .\Initialisation\Operateurs\D, the label D and the default 7.
#define KST_OPERATOR(letter, member, def)                                                                    \
    Number(2, 0, K::kInteger, KST_APP(member), ".\\Initialisation\\Operateurs\\" letter, def, S::kAlways,    \
           letter)

// The order of rows is the structure: depth gives the level, so a row belongs to the nearest
// earlier row of smaller depth, and moving one can change its parent. Label ids don't identify a
// row: several are 0, and 57036 and 57037 return under three ZEISS nodes. A null key marks a value
// this table can't locate in the settings, such as the folders, gsModule, linkTrace and
// clippingContours, which LoadOptionValues gets elsewhere. Two angle rows share the Flags key
// because both choices are bits of one word.
const XOptionItem kItems[] = {
    Page(56936),
    Text(1, 56937, KST_COPY(folders[0]), 260, nullptr, nullptr, 3898),
    Text(1, 56938, KST_COPY(folders[1]), 260, nullptr, nullptr, 4381),
    Text(1, 25226, KST_COPY(folders[2]), 260, nullptr, nullptr, 11402),
    Text(1, 56952, KST_COPY(folders[3]), 260, nullptr, nullptr, 4875),
    Text(1, 56954, KST_COPY(folders[4]), 260, nullptr, nullptr, 6977),
    Text(1, 56953, KST_COPY(folders[5]), 260, nullptr, nullptr, 4993),
    Text(1, 26184, KST_COPY(folders[6]), 260, nullptr, nullptr, 35171),
    Text(1, 26185, KST_COPY(folders[7]), 260, nullptr, nullptr, 35172),

    Page(57019),
    Number(1, 26157, K::kInteger, KST_APP(m_nBackupFdpTimer), ".\\Initialisation\\Dessin\\backupFDPTimer", 0),
    Text(1, 57020, KST_APP(m_strBackupChemin), 260, ".\\Initialisation\\Backup\\Chemin", nullptr, 3897,
         S::kLargeFont),
    Number(1, 57021, K::kInteger, KST_APP(m_nBackupNbVisees), ".\\Initialisation\\Backup\\NbVisees", 10,
           S::kLargeFont),
    Number(1, 57022, K::kInteger, KST_APP(m_nBackupNbFichiers), ".\\Initialisation\\Backup\\NbFichiers", 2,
           S::kLargeFont),

    Page(26011),
    Check(1, 26012, KST_APP(m_bMiseAJour), ".\\Initialisation\\Update\\MAJ", 0),

    Page(56955),
    Check(1, 56951, KST_COPY(configureFolder), ".\\Initialisation\\Dossier\\bConfigure", 0),

    Page(56956),
    Real(1, 56957, KST_APP(m_dDistanceCorde), 15, 3, ".\\Initialisation\\3D\\DistanceCorde", 0.03),

    Page(57825),
    Check(1, 57826, KST_APP(m_bImportProxyInvisible), ".\\Initialisation\\Dessin\\Import\\ProxyInvisible", 1),
    Check(1, 57827, KST_APP(m_bImportTransformerFace3d),
          ".\\Initialisation\\Dessin\\Import\\TransformerFace3d", 1),

    Page(56960),
    Check(1, 56961, KST_APP(m_wFond), ".\\Initialisation\\Affichage\\Fond", 0),
    Check(1, 56962, KST_APP(m_wAffichageCouleur), ".\\Initialisation\\Affichage\\Couleur", 0),
    Number(1, 56963, K::kShort, KST_APP(m_wTailleAccrochage), ".\\Initialisation\\Dessin\\Accrochage", 6),
    Number(1, 58787, K::kShort, KST_APP(m_wBordsActifs), ".\\Initialisation\\Affichage\\BordsActifs", 0),
    Number(1, 24484, K::kShort, KST_APP(m_wZoomButtonSize), ".\\Initialisation\\Affichage\\zoomButtonSize",
           48),
    Check(1, 58907, KST_APP(m_bEchelleGraphique), ".\\Initialisation\\Affichage\\EchelleGraphique", 1),
    Check(1, 57797, KST_APP(m_bRaccourcisZoom), ".\\Initialisation\\Affichage\\raccourcisZoom", 1),
    Check(1, 56964, KST_APP(m_bAccrochageActif), ".\\Initialisation\\Dessin\\AccrochageActif", 1),
    Check(1, 56965, KST_APP(m_bTouchPad), ".\\Initialisation\\TouchPad", 0),
    Check(1, 56966, KST_APP(m_bBrouillon), ".\\Initialisation\\Affichage\\Brouillon", 0),
    Check(1, 56967, KST_APP(m_bPointDeVueAppareil), ".\\Initialisation\\Dessin\\PointDeVueAppareil", 0),
    Number(1, 56968, K::kShort, KST_APP(m_wTailleFenetreMessage), ".\\Initialisation\\FenetreMessage\\Taille",
           16),
    Number(1, 56969, K::kShort, KST_APP(m_wTailleAxes), ".\\Initialisation\\Axes\\Taille", 40),
    Number(1, 56970, K::kShort, KST_APP(m_wEpaisseur), ".\\Initialisation\\Affichage\\Epaisseur", 0),
    Check(1, 56971, KST_APP(m_bClicDroitLogiciel), ".\\Initialisation\\Dessin\\ClicDroitLogiciel", 0),
    Check(1, 58775, KST_APP(m_bEnableMDITabbed), ".\\Initialisation\\Affichage\\EnableMDITabbed", 1),
    Check(1, 3903, KST_APP(m_bAutoSaveBureau), ".\\Initialisation\\Affichage\\AutoSaveBureau", 0),
    Colour(56973, KST_APP(m_crConnaissance), ".\\Initialisation\\Couleur\\Connaissance", 65280),
    Colour(58770, KST_APP(m_crConnaissanceXY), ".\\Initialisation\\Couleur\\ConnaissanceXY", 16743680),
    Colour(58771, KST_APP(m_crConnaissanceZ), ".\\Initialisation\\Couleur\\ConnaissanceZ", 32255),
    Colour(56974, KST_APP(m_crStationCalculee), ".\\Initialisation\\Couleur\\StationCalculee", 16776960),
    Colour(33363, KST_APP(m_crCouleurRFU), ".\\Initialisation\\Couleur\\CouleurRFU", 10658559),
    Check(1, 25123, KST_APP(m_bShowViseeHorsTolerance),
          ".\\Initialisation\\Affichage\\ShowViseeHorsTolerence", 0),
    Check(1, 26151, KST_APP(m_bShowCalqueOnPropriete), ".\\Initialisation\\Affichage\\ShowCalqueOnPropriete",
          0),
    Node(1, 56975, 34),
    Node(1, 57773, 34315, S::kWithDocument),
    Node(1, 56976, 2631, S::kWithDocument),
    Node(1, 25262, 34750),
    Number(1, 57847, K::kInteger, KST_APP(m_nTailleMiniLigne),
           ".\\Initialisation\\Affichage\\TailleMiniLigne", 20, S::kLargeFont),
    Node(1, 58715),
    Check(2, 58717, KST_APP(m_bRemplissageTtf), ".\\Initialisation\\Dessin\\RemplissageTtf", 1),
    Text(2, 58714, KST_COPY(gsModule), 260, nullptr, kDefaultGsModule, 32899),

    Page(57744),
    Check(1, 57745, KST_APP(m_bAfficherCodeOuvert), ".\\Initialisation\\Dessin\\AfficherCodeOuvert", 1),
    Node(1, 26052, 4652),
    Number(1, 57746, K::kShort, KST_APP(m_wTempsAffichageInfo),
           ".\\Initialisation\\Dessin\\TempsAffichageInfo", 6),
    Check(1, 57777, KST_APP(m_bValidationDonneesGPS), ".\\Initialisation\\Dessin\\ValidationDonneesGPS", 1),
    Check(1, 57803, KST_APP(m_bZoomFlash), ".\\Initialisation\\Dessin\\ZoomFlash", 1),
    Check(1, 58716, KST_APP(m_bMouseConfirm), ".\\Initialisation\\MouseConfirm", 0),
    Check(1, 25363, KST_APP(m_bSelectionDialog), ".\\Initialisation\\SelectionDialog", 1),
    Node(1, 25003, 34461),
    Node(1, 26076, 34863),
    Number(1, 24468, K::kShort, KST_APP(m_wOperatorSelectorRadius),
           ".\\Initialisation\\Operateurs\\OperatorSelectorRadius", 60),

    Page(57780),
    Check(1, 57781, KST_APP(m_bPaletteListe), ".\\Initialisation\\Dessin\\Palette\\liste", 1),
    Number(1, 25364, K::kShort, KST_APP(m_wPaletteTailleIcone),
           ".\\Initialisation\\Dessin\\Palette\\TailleIcone", 48),
    Check(1, 57800, KST_APP(m_bPaletteAvecTexte), ".\\Initialisation\\Dessin\\Palette\\AvecTexte", 0),
    Check(1, 26102, KST_APP(m_bPaletteInfoBulles), ".\\Initialisation\\Dessin\\Palette\\InfoBulles", 1),
    Node(1, 24506, 35280, S::kWithDocument),

    Page(56977),
    Choice(56978, KST_COPY(angleChoice[0]), 53377, ".\\Initialisation\\Angles\\Flags", 1),
    Choice(56979, KST_COPY(angleChoice[1]), 53379, ".\\Initialisation\\Angles\\Origine", 1),
    Choice(56980, KST_COPY(angleChoice[2]), 53381, ".\\Initialisation\\Angles\\Flags", 1),

    Page(56981),
    KST_TOLERANCE(0, 56982, "TresHautePrecision", 0.01, 0.01, 0.005, 0.008, 0.0008),
    KST_TOLERANCE(1, 56984, "HautePrecision", 0.03, 0.03, 0.02, 0.02, 0.002),
    KST_TOLERANCE(2, 56985, "PrecisionNormale", 0.1, 0.1, 0.05, 0.06, 0.006),
    KST_TOLERANCE(3, 56986, "PrecisionSommaire", 0.5, 0.5, 0.5, 0.6, 0.06),
    Real(1, 58983, KST_APP(m_dModificateurImplantation), 15, 2, ".\\Tolerance\\ModificateurImplantation",
         0.33),

    Page(0, "GPS"),
    Node(1, 56987, 3861),
    Node(1, 57829),
    Check(2, 57830, KST_APP(m_nGpsRegion), ".\\GPS\\Regions", 1, 0),
    Check(2, 57831, KST_APP(m_nGpsRegion), ".\\GPS\\Regions", 1, 1),
    Check(2, 57832, KST_APP(m_nGpsRegion), ".\\GPS\\Regions", 1, 2),
    Check(2, 25205, KST_APP(m_nGpsRegion), ".\\GPS\\Regions", 1, 3),
    Check(2, 26150, KST_APP(m_nGpsRegion), ".\\GPS\\Regions", 1, 4),
    Node(1, 56988, 3726),
    Node(1, 25129),
    Check(2, 25224, KST_APP(m_bDeclenchementBulle), ".\\Initialisation\\localisation\\declenchementBulle", 0),
    Check(2, 25130, KST_APP(m_bValidationBulle), ".\\Initialisation\\localisation\\validationBulle", 1),
    Check(2, 25131, KST_APP(m_bCorrectionBulle), ".\\Initialisation\\localisation\\correctionBulle", 1),
    Node(1, 56989),
    Number(2, 56990, K::kShort, KST_APP(m_wFiltreSat), ".\\Initialisation\\localisation\\filtreSat", 4),
    Real(2, 56991, KST_APP(m_dFiltreHDOP), 12, 2, ".\\Initialisation\\localisation\\filtreHDOP", 50.0),
    Real(2, 57805, KST_APP(m_dFiltreEcartTypeAngulaire), 12, 2,
         ".\\Initialisation\\localisation\\filtreEcartTypeAngulaire", 10.0),
    Check(1, 25192, KST_APP(m_bGpsDecimetrique), ".\\GPS\\bGPSDecimetrique", 0),

    Page(0, "DMPC"),
    Number(1, 58718, K::kShort, KST_APP(m_wDmpcCouleurLimite), ".\\Initialisation\\DMPC\\CouleurLimite", 10),
    Number(1, 58719, K::kShort, KST_APP(m_wDmpcCouleurTexte), ".\\Initialisation\\DMPC\\CouleurTexte", 200),

    Page(0, "DGN"),
    Check(1, 58720, KST_APP(m_bConfigurationDGN), ".\\Initialisation\\DGN\\ConfigurationDGN", 0),
    Check(1, 57774, KST_APP(m_bDgnRemplissage), ".\\Initialisation\\DGN\\Remplissage", 1),
    Text(1, 0, KST_APP(m_strDgnSymbRsrc), 260, ".\\Initialisation\\DGN\\VAR_MS_SYMBRSRC", "", 32849,
         S::kAlways, "MS_SYMBRSRC"),
    Text(1, 0, KST_APP(m_strDgnRsrc), 260, ".\\Initialisation\\DGN\\VAR_MS_RSRC", "", 32850, S::kAlways,
         "MS_RSRC"),

    Page(56992),
    Check(1, 56993, KST_APP(m_bInvalideHP0), ".\\Initialisation\\Z\\InvalideHP0", 0),
    Check(1, 56994, KST_APP(m_bCalculPointDetail), ".\\Initialisation\\Calcul\\PointDetail", 1),
    Check(1, 56995, KST_APP(m_bVerifierCarnet), ".\\Initialisation\\V\xc3\xa9rification\\Carnet", 1),
    Text(1, 56996, KST_APP(m_szSeparateurFormule), 2, ".\\Initialisation\\Calcul\\Separateur", "!"),
    Check(1, 57853, KST_APP(m_bErreurCalculApproche), ".\\Initialisation\\Calcul\\ErreurCalculApproche", 0),
    Check(1, 26174, KST_APP(m_bMoyennagePointDouble), ".\\Initialisation\\Calcul\\CalculMoyennagePointDouble",
          1),
    Check(1, 25251, KST_APP(m_bCalculDoRegen), ".\\Initialisation\\Calcul\\CalculDoRegen", 1),
    Real(1, 26228, KST_APP(m_dPonderationGPS), 15, 4, ".\\Initialisation\\Calcul\\CalculPonderationGPS", 1.0),
    Real(1, 26229, KST_APP(m_dPonderationPtDouble), 15, 4,
         ".\\Initialisation\\Calcul\\CalculPonderationPtDouble", 0.1),

    Page(56997),
    Node(1, 56998),
    KST_OPERATOR("D", m_nOperateurD, 7),
    KST_OPERATOR("G", m_nOperateurG, 7),
    KST_OPERATOR("A", m_nOperateurA, 8),
    KST_OPERATOR("L", m_nOperateurL, 200),
    KST_OPERATOR("R", m_nOperateurR, 200),
    KST_OPERATOR("S", m_nOperateurS, 200),
    KST_OPERATOR("P", m_nOperateurP, 200),
    KST_OPERATOR("X", m_nOperateurX, 7),
    Check(1, 56999, KST_APP(m_bInterpretGeocodif), ".\\Initialisation\\Dessin\\InterpretGeocodif", 1),
    Check(1, 26173, KST_APP(m_bRegenOnOptionChanged), ".\\Initialisation\\Dessin\\RegenOnOptionChanged", 1),
    Check(1, 57848, KST_APP(m_bAutoLoadGeocodif), ".\\Initialisation\\Dessin\\AutoLoadGeocodif", 1),
    Text(1, 57028, KST_APP(m_szCodeStation), 60, ".\\Initialisation\\Station\\Code", "272"),
    Check(1, 25416, KST_APP(m_bGenererStationSansCode), ".\\Initialisation\\Dessin\\GenererStationSansCode",
          1),
    Text(1, 57807, KST_APP(m_strCodeReference), 260, ".\\Initialisation\\Reference\\Code", ""),
    Text(1, 58929, KST_APP(m_szCodeNomRue), 60, ".\\Initialisation\\StreetName\\Code", "99"),
    Text(1, 26104, KST_APP(m_strCodePtImplante), 260, ".\\Initialisation\\Slatev\\CodePtImplante", "0"),
    Check(1, 57762, KST_APP(m_bLiaisonInverse), ".\\Initialisation\\Slatev\\LiaisonInverse", 0),
    Check(1, 25342, KST_APP(m_bDeltaZProfondeur), ".\\Initialisation\\Slatev\\DeltaZProfondeur", 0),
    Check(1, 58721, KST_APP(m_bHpPersistante), ".\\Initialisation\\Slatev\\HpPersistante", 0),
    Check(1, 58926, KST_APP(m_bEchYEqEchX), ".\\Initialisation\\Slatev\\EchYEqEchX", 0),
    Check(1, 58987, KST_APP(m_bClipping), ".\\Initialisation\\Dessin\\Clipping", 1),
    Check(1, 25412, KST_COPY(clippingContours), nullptr, 0),
    Number(1, 25022, K::kInteger, KST_APP(m_nSeuilValiditeSaisie),
           ".\\Initialisation\\Operateurs\\seuilValiditeSaisie", 1000),
    Check(1, 25193, KST_APP(m_bCodeDescriptionOnly), ".\\Codification\\bCodeAffichageDescriptionOnly", 0),
    Check(1, 26177, KST_APP(m_bCodeTriParCategorie), ".\\Codification\\bCodeTriParCategorie", 1),
    Check(1, 26181, KST_APP(m_bCodeGrandsIcones), ".\\Codification\\bCodeAffichageGrandsIcones", 1),
    Check(1, 25339, KST_APP(m_bCodeCanMove), ".\\Codification\\bCodeCanMove", 1),
    Check(1, 25344, KST_APP(m_bCodeSensLeve), ".\\Codification\\bCodeSensLeve", 1),
    Check(1, 25393, KST_APP(m_bCodeAlignementADroite), ".\\Codification\\bCodeAlignementADroite", 1),
    Check(1, 26261, KST_APP(m_bOperateurContextuel), ".\\Codification\\bOperateurContextuel", 1),
    Number(1, 26265, K::kShort, KST_APP(m_wMinLenForLeader), ".\\Initialisation\\Dessin\\minLenForLeader", 6),

    Page(57001),
    Text(1, 57002, KST_APP(m_strColonneNumero), 260, ".\\Initialisation\\ODBC\\Numero", "NUMERO"),
    Text(1, 57003, KST_APP(m_strColonneX), 260, ".\\Initialisation\\ODBC\\X", "X"),
    Text(1, 57004, KST_APP(m_strColonneY), 260, ".\\Initialisation\\ODBC\\Y", "Y"),
    Text(1, 57005, KST_APP(m_strColonneZ), 260, ".\\Initialisation\\ODBC\\Z", "Z"),
    Check(1, 58958, KST_APP(m_nFantoir), ".\\Initialisation\\ODBC\\FANTOIR", 0),
    Check(1, 25340, KST_APP(m_bExportShapeCreateDir), ".\\Initialisation\\ODBC\\ExportShapeCreateDir", 1),
    Check(1, 25356, KST_APP(m_bExportShapeCreatePrj), ".\\Initialisation\\ODBC\\ExportShapeCreatePrj", 0),
    Check(1, 26110, KST_APP(m_bPointSeparateurDecimal),
          ".\\Initialisation\\Dessin\\UsedPointAsDecimalSeparator", 1),

    Page(57006),
    Number(1, 57007, K::kShort, KST_APP(m_wFrequenceEnregistrement),
           ".\\Initialisation\\Dessin\\FrequenceEnregistrement", 1),
    Check(1, 57008, KST_COPY(linkTrace), nullptr, 0),
    Real(1, 58925, KST_APP(m_dMaxUpdateSize), 12, 2, ".\\Initialisation\\Affichage\\MaxUpdateSize", 10.0),
    Check(1, 25443, KST_APP(m_bEteindreAppareil), ".\\Initialisation\\Slatev\\EteindreAppareil", 0),
    Check(1, 26018, KST_APP(m_bTestInternetBeforeConnect),
          ".\\Initialisation\\Slatev\\TestInternetBeforeConnect", 1),
    Text(1, 57012, KST_COPY(firstPoint), 260, ".\\Initialisation\\Slatev\\Numpt", "200"),
    Check(1, 57823, KST_APP(m_bDupliquerVisee), ".\\Initialisation\\Visees\\DupliquerVisee", 0),
    Number(1, 57013, K::kInteger, KST_APP(m_nSlatevTempsValidite), ".\\Initialisation\\Slatev\\TempsValidite",
           2000),
    Check(1, 57014, KST_APP(m_bNumptLocal), ".\\Initialisation\\Z\\NumptLocal", 0),
    Check(1, 57015, KST_APP(m_bAutoCentrage), ".\\Initialisation\\Slatev\\AutoCentrage", 1),
    Check(1, 57016, KST_APP(m_bAutoDetectionSt), ".\\Initialisation\\Slatev\\AutoDetectionSt", 1),
    Check(1, 57017, KST_APP(m_bConnexionAuto), ".\\Initialisation\\Dessin\\ConnexionAuto", 0),
    Check(1, 57018, KST_APP(m_bAutoOrientation), ".\\Initialisation\\Dessin\\AutoOrientation", 1),
    Check(1, 25136, KST_APP(m_bCompasTablette), ".\\Initialisation\\localisation\\compasTablette", 0),
    Check(1, 58792, KST_APP(m_bDialogueOuverture), ".\\Initialisation\\Dessin\\DialogueOuverture", 1),
    Check(1, 25021, KST_APP(m_bIgnorerProfondeurNulle), ".\\Initialisation\\Dessin\\DetectionProfondeurNulle",
          1),
    Check(1, 25249, KST_APP(m_bPreSaisieCode), ".\\Initialisation\\Dessin\\PreSaisieCode", 0),
    Check(1, 25341, KST_APP(m_bImplantationAutoZoom), ".\\Initialisation\\Dessin\\ImplantationAutoZoom", 1),
    Check(1, 26080, KST_APP(m_bQuickToolbarActive), ".\\Initialisation\\Dessin\\QuickToolbarActive", 0),
    Node(1, 25343, 34806),
    Check(1, 26211, KST_APP(m_bRechercheModeVision), ".\\Initialisation\\Dessin\\RechercheModeVision", 1),
    Check(1, 26226, KST_APP(m_bCompensationPolygonale), ".\\Initialisation\\Dessin\\CompensationPolygonale",
          1),
    Real(1, 26257, KST_APP(m_dSeuilRegenerationDessin), 12, 2,
         ".\\Initialisation\\Dessin\\SeuilRegenerationDessin", 0.03),
    Node(1, 26260, 35214),

    Page(57009),
    Check(1, 58959, KST_APP(m_nActiverVoix), ".\\Initialisation\\Affichage\\ActiverVoix", 0),
    Check(1, 57010, KST_APP(m_bBeepOnMessage), ".\\Initialisation\\Dessin\\BeepOnMessage", 0),
    Check(1, 57011, KST_APP(m_bBeepOnTransition), ".\\Initialisation\\Dessin\\BeepOnTransition", 1),

    Page(57023),
    Number(1, 57024, K::kInteger, KST_COPY(radio[0]), ".\\Initialisation\\GEORADIO\\Appareil", 1),
    Number(1, 57025, K::kInteger, KST_COPY(radio[1]), ".\\Initialisation\\GEORADIO\\Slatev", 1),
    Number(1, 57026, K::kInteger, KST_COPY(radio[2]), ".\\Initialisation\\GEORADIO\\Canal", 1),

    Page(25143),
    Text(1, 25197, KST_APP(m_strMultimediaNomFichier), 260, ".\\Multimedia\\NomFichier", ""),
    Check(1, 25198, KST_APP(m_bMultimediaValidationNom), ".\\Multimedia\\ValidationNomFichier", 0),
    Real(1, 26192, KST_APP(m_dMultimediaLargeur), 12, 2, ".\\Multimedia\\MultimediaPictureSize", 12.5),
    Real(1, 26193, KST_APP(m_dMultimediaEcartX), 12, 2, ".\\Multimedia\\MultimediaEcartX", 2.5),
    Real(1, 26194, KST_APP(m_dMultimediaEcartY), 12, 2, ".\\Multimedia\\MultimediaEcartY", 2.5),
    Real(1, 26195, KST_APP(m_dMultimediaDecalage), 12, 2, ".\\Multimedia\\DecalageEntreImages", 1.2),

    Page(57027),
    Node(1, 0, 0, S::kAlways, "LEICA"),
    Text(2, 57000, KST_COPY(leica[0]), 260, ".\\Initialisation\\LEICA\\CodeSt", ""),
    Text(2, 57029, KST_COPY(leica[1]), 260, ".\\Initialisation\\LEICA\\CodeHp", ""),
    Text(2, 57030, KST_COPY(leica[2]), 260, ".\\Initialisation\\LEICA\\CodeHpTmp", ""),
    Text(2, 57031, KST_COPY(leica[3]), 260, ".\\Initialisation\\LEICA\\CodeExc", ""),
    Text(2, 57032, KST_COPY(leica[4]), 260, ".\\Initialisation\\LEICA\\CodeAjoutDist", ""),
    Node(1, 0, 0, S::kAlways, "SOKKIA"),
    Check(2, 57033, KST_COPY(sokkiaPostNote), ".\\Initialisation\\SOKKIA\\PostNote", 0),
    Node(1, 0, 0, S::kAlways, "TOPCON"),
    Check(2, 57034, KST_APP(m_bTopconLiaisonRC2), ".\\Initialisation\\TOPCON\\LiaisonRC2", 0),
    Node(1, 0, 0, S::kAlways, "TSM"),
    Check(2, 58723, KST_APP(m_bTsmAcquisitionCoordonneesGPS),
          ".\\Initialisation\\TSM\\AcquisitionCoordonneesGPS", 0),
    Node(1, 0, 0, S::kAlways, "ZEISS"),
    Node(2, 57035),
    Number(3, 57036, K::kInteger, KST_COPY(zeiss[0]), ".\\Initialisation\\ZEISS\\NumeroDe", 0),
    Number(3, 57037, K::kInteger, KST_COPY(zeiss[1]), ".\\Initialisation\\ZEISS\\NumeroA", 0),
    Node(2, 57038),
    Number(3, 57036, K::kInteger, KST_COPY(zeiss[2]), ".\\Initialisation\\ZEISS\\CodeDe", 0),
    Number(3, 57037, K::kInteger, KST_COPY(zeiss[3]), ".\\Initialisation\\ZEISS\\CodeA", 0),
    Node(2, 57039),
    Number(3, 57036, K::kInteger, KST_COPY(zeiss[4]), ".\\Initialisation\\ZEISS\\HpDe", 0),
    Number(3, 57037, K::kInteger, KST_COPY(zeiss[5]), ".\\Initialisation\\ZEISS\\HpA", 0),
    Node(2, 57040),
    Check(3, 57041, KST_COPY(zeiss[6]), ".\\Initialisation\\ZEISS\\Tabulation", 0),
    Number(3, 57042, K::kInteger, KST_COPY(zeiss[7]), ".\\Initialisation\\ZEISS\\Tab1", 0),
    Number(3, 57043, K::kInteger, KST_COPY(zeiss[8]), ".\\Initialisation\\ZEISS\\Tab2", 0),
    Number(3, 57044, K::kInteger, KST_COPY(zeiss[9]), ".\\Initialisation\\ZEISS\\Tab3", 0),
    Number(3, 57045, K::kInteger, KST_COPY(zeiss[10]), ".\\Initialisation\\ZEISS\\Tab4", 0),
    Number(3, 57046, K::kInteger, KST_COPY(zeiss[11]), ".\\Initialisation\\ZEISS\\Tab5", 0),
    Node(1, 0, 0, S::kAlways, "TRIMBLE"),
    Real(2, 58984, KST_COPY(trimbleEcartType), 15, 4, ".\\Initialisation\\TRIMBLE\\EcartType", 0.0),
};

#undef KST_APP
#undef KST_COPY
#undef KST_TOLERANCE
#undef KST_OPERATOR

// Starts false in each run of the program and has no key in the table. LoadOptionValues copies it
// into the working values, and SetClippingContourGeneration is what changes it.
bool g_clippingContours = false;

// The position is the tolerance class: 0 is TresHautePrecision and 3 is PrecisionSommaire, the
// same indexes the KST_TOLERANCE rows use. A different order here would show one class's values
// under another's name.
void (*const kReadTolerance[4])(XTolerance&) = {
    ReadKeyToleranceTresHautePrecision, ReadKeyToleranceHautePrecision, ReadKeyTolerancePrecisionNormale,
    ReadKeyTolerancePrecisionSommaire};
// Must keep the order of kReadTolerance, or saving without any edit would exchange the tolerances
// of two classes.
void (*const kWriteTolerance[4])(const XTolerance&) = {
    WriteKeyToleranceTresHautePrecision, WriteKeyToleranceHautePrecision, WriteKeyTolerancePrecisionNormale,
    WriteKeyTolerancePrecisionSommaire};

// A quarter turn in radians, the origin written for the second choice of the angle origin row.
constexpr double kHalfPi = 1.5707963267948966;

} // namespace

// The span points at a static table, so it stays valid for the whole run and callers may keep it
// or pointers into it. Its length follows the array, with no count to update when a row is added.
std::span<const XOptionItem> OptionItems() {
    return kItems;
}

// A nonzero id wins over the literal. Node(1, 56987, 3861) is looked up with GetString, while
// Page(0, "GPS") gives GPS. With neither, the result is an empty string; the inner test is needed
// because building a std::string from a null pointer is undefined.
std::string OptionLabel(const XOptionItem& item) {
    return item.labelId ? GetString(item.labelId) : std::string(item.label ? item.label : "");
}

bool IsOptionCommandAvailable(int) {
    return true;
}

// Fills every part of the copy the table binds to, so that rows can be shown without touching the
// settings again. The order counts: the program's options first, then the stored values over them,
// then the few fields that must not come from storage, and last the choices derived from the angle
// flags. services may be null.
void LoadOptionValues(XOptionValues& v, const XGeneralOptions& application, const XAppServices* services) {
    // Comes first so that any option the readers below leave alone keeps the value the program is
    // running with.
    v.options = application;
    ReadKeySlatev(v.tabletHeight, v.firstPoint);
    // Read through a local 16-bit variable, then reduced to 0 or 1 for the check row: a stored 5
    // shows as checked and is saved back as 1.
    std::uint16_t configure = 0;
    ReadKeyDossier(configure);
    v.configureFolder = configure ? 1 : 0;
    ReadKeySOKKIA(v.sokkiaPostNote);
    ReadKeyLEICA(v.leica[0], v.leica[1], v.leica[2], v.leica[3], v.leica[4]);
    // Only the standard deviation is wanted from the TRIMBLE record, so the rest of this local
    // object is dropped. StoreOptionValues reads the record afresh before it writes.
    XInstrumentOptions instruments;
    ReadKeyTRIMBLE(instruments);
    v.trimbleEcartType = instruments.m_dEcartTypeTrimble;
    auto& z = v.zeiss;
    ReadKeyZEISS(z[0], z[1], z[2], z[3], z[4], z[5], z[6], z[7], z[8], z[9], z[10], z[11]);
    // Supplies angleFlags and angleOrigin, from which the three angle choices are worked out
    // further down, so it has to run before them. dxfPrecision also arrives here; no row edits it,
    // and it is carried along for the check and for the write.
    ReadKeyAngles(v.options, v.angleOrigin, v.angleFlags, v.dxfPrecision);
    ReadKeyGEORADIO(v.radio[0], v.radio[1], v.radio[2]);
    for (int i = 0; i < 4; ++i)
        kReadTolerance[i](v.tolerances[i]);
    // Every application value shown is the stored one, but the validity time
    // of a measurement, which the links may have changed, is the program's.
    ReadKeyOptions(v.options);
    // This and the two assignments after it must follow ReadKeyOptions, which could otherwise
    // replace them with stored values.
    v.options.m_nSlatevTempsValidite = application.m_nSlatevTempsValidite;
    // No row of the table binds this option or the next one, so the 1 set here is what
    // StoreOptionValues hands to WriteKeyCodification, unless a caller changes it in between.
    v.options.m_bCodifRepetitive = 1;
    v.options.m_bCodifIndexation = 1;
    // The index ties three things together: the entry of kOptionFolders, folders[i] and the row
    // bound to it. Without services the folders are left empty rather than keeping what the copy
    // held before.
    for (int i = 0; i < kOptionFolderCount; ++i)
        v.folders[i] = services ? services->GetProgramFolder(kOptionFolders[i]) : std::string();
    // The limit of 260 and the default kDefaultGsModule are the same as on the gsModule row. That
    // row has no key, so this call is where the value comes from, and the two places should be
    // changed together.
    std::string module;
    ReadKeyString(ProfilePath("options", "Recent GS"), module, 260, kDefaultGsModule);
    v.gsModule = module;
    // Turns flag bits into row indexes; SettleOptionValues does the reverse. With the decimal
    // degrees bit set, the counter-clockwise bit clear and an origin of 0, the choices become 0, 0
    // and 1.
    v.angleChoice[0] = (v.angleFlags & kAngleDecimalDegrees) ? 0 : 1;
    // Only the sign of the origin counts: any positive value selects choice 1, which
    // SettleOptionValues turns into kHalfPi, and zero or less selects choice 0, which becomes 0.0.
    v.angleChoice[1] = v.angleOrigin > 0 ? 1 : 0;
    v.angleChoice[2] = (v.angleFlags & kAngleCounterClockwise) ? 0 : 1;
    // Asks for the current state of the trace instead of a stored setting, in line with the null
    // key of its row.
    v.linkTrace = IsLinkTrace() ? 1 : 0;
    v.clippingContours = g_clippingContours ? 1 : 0;
}

// Returns 0 when the values can be accepted, otherwise the number that goes with the first test
// that fails; a second bad value is not reported until the first is corrected. Nothing is
// modified, so it can be called again after each correction.
std::uint32_t CheckOptionValues(const XOptionValues& v) {
    // The row shows three decimals, so 0.001 is the smallest positive entry it can express. The
    // limit sits just under it, so that 0.001 passes despite rounding in its binary form, while 0
    // and negative values are refused.
    if (v.options.m_dDistanceCorde <= 0.0009) return 53383;
    // 16 is still accepted and 17 is not. The value is the one ReadKeyAngles loaded, as the table
    // has no row for it.
    if (v.dxfPrecision > 16) return 53384;
    return 0;
}

// Compares the edited copy with the options in force before, and edits v on the way: sizes are
// clamped and the angle choices become flags and an origin. The returned flags tell the caller
// which parts of the display differ. before must be the state prior to the edit; passing the
// options already updated would report no change.
XOptionChanges SettleOptionValues(XOptionValues& v, const XGeneralOptions& before) {
    XGeneralOptions& o = v.options;
    XOptionChanges c;
    c.compass = o.m_bCompasTablette != before.m_bCompasTablette;
    c.snap = o.m_wTailleAccrochage != before.m_wTailleAccrochage;
    // The change is noted before clamping, so going from 20 to a typed 50 reports a change though
    // the result is 20 again. A value the user left alone is not clamped, even outside 2 to 20.
    // The template argument is spelled out because the literals are int and the type could not be
    // deduced from a mix.
    if (c.snap) o.m_wTailleAccrochage = std::clamp<std::int16_t>(o.m_wTailleAccrochage, 2, 20);
    c.background = o.m_wFond != before.m_wFond;
    c.blackAndWhite = o.m_wAffichageCouleur != before.m_wAffichageCouleur;
    c.paletteTexts = o.m_bPaletteAvecTexte != before.m_bPaletteAvecTexte;
    // Broader than paletteTexts: a change of text display, list mode or icon size each sets it, so
    // paletteTexts never comes without palette.
    c.palette = c.paletteTexts || o.m_bPaletteListe != before.m_bPaletteListe ||
                o.m_wPaletteTailleIcone != before.m_wPaletteTailleIcone;
    // Runs for any palette change, not just a new icon size: switching the texts on also brings an
    // icon size of 120 down to 96, or one of 8 up to 16.
    if (c.palette) o.m_wPaletteTailleIcone = std::clamp<std::int16_t>(o.m_wPaletteTailleIcone, 16, 96);

    // Starts from the loaded word instead of zero, so that bits no choice controls survive the
    // edit.
    std::uint16_t flags = v.angleFlags;
    // Each branch sets one unit bit and clears the other in the same step, so exactly one of the
    // two is on afterwards, even if the loaded word had both or neither. The cast is needed
    // because the bit operators widen 16-bit operands to int.
    if (v.angleChoice[0] == 1)
        flags = static_cast<std::uint16_t>((flags | kAngleGradsFlag) & ~kAngleDecimalDegrees);
    else
        flags = static_cast<std::uint16_t>((flags | kAngleDecimalDegrees) & ~kAngleGradsFlag);
    // Index 1 means the bit is off, the same inverted sense LoadOptionValues uses; both must
    // change together or the direction would flip at each opening and saving.
    if (v.angleChoice[2] == 1)
        flags = static_cast<std::uint16_t>(flags & ~kAngleCounterClockwise);
    else
        flags = static_cast<std::uint16_t>(flags | kAngleCounterClockwise);
    v.angleFlags = flags;
    // Choices 0, 1 and 0 thus give decimal degrees on, grads off, counter-clockwise on and an
    // origin of about 1.5708; loading those values again yields 0, 1 and 0.
    v.angleOrigin = v.angleChoice[1] == 1 ? kHalfPi : 0.0;
    // The same flags and origin are kept in the general options as well, since WriteKeyAngles
    // receives both sets and they have to agree.
    o.m_wFlagsAngles = flags;
    o.m_dOrigineAngles = v.angleOrigin;
    return c;
}

// Writes the whole copy, changed or not. The result concerns only the backup folder: false means
// it was not found as a directory, and everything has been written all the same, so a caller can
// warn but has nothing to undo. Expects values already passed through SettleOptionValues, as
// angleChoice is not looked at here.
bool StoreOptionValues(const XOptionValues& v, XAppServices* services, bool largeFont) {
    WriteKeySOKKIA(v.sokkiaPostNote);
    WriteKeyLEICA(v.leica[0], v.leica[1], v.leica[2], v.leica[3], v.leica[4]);
    const auto& z = v.zeiss;
    WriteKeyZEISS(z[0], z[1], z[2], z[3], z[4], z[5], z[6], z[7], z[8], z[9], z[10], z[11]);
    // Reads the record, changes one field and writes it back, so the other TRIMBLE settings are
    // returned as they were read. Writing a fresh object would replace them with its defaults.
    XInstrumentOptions instruments;
    ReadKeyTRIMBLE(instruments);
    instruments.m_dEcartTypeTrimble = v.trimbleEcartType;
    WriteKeyTRIMBLE(instruments);
    for (int i = 0; i < 4; ++i)
        kWriteTolerance[i](v.tolerances[i]);
    // The two options are narrowed to the 16-bit values this writer is given; LoadOptionValues has
    // set both to 1.
    WriteKeyCodification(static_cast<std::uint16_t>(v.options.m_bCodifRepetitive),
                         static_cast<std::uint16_t>(v.options.m_bCodifIndexation));
    WriteKeyGEORADIO(v.radio[0], v.radio[1], v.radio[2]);
    WriteKeyOptions(v.options);
    bool backupValid = true;
    // The backup path row is shown only with the large font, so the folder is tested only then. An
    // empty path passes the test.
    if (largeFont && !v.options.m_strBackupChemin.empty()) {
        // A copy is trimmed for the test alone; the path was already written as entered, trailing
        // separators included.
        std::string folder = v.options.m_strBackupChemin;
        // Both kinds of separator are removed, however many there are: /data/backup// is tested as
        // /data/backup. Stopping at one character keeps the root / from becoming an empty path.
        while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
        std::error_code error;
        // The overload taking an error code reports failure instead of throwing, so a path that
        // can't be read, like one that doesn't exist or names a plain file, simply gives false.
        backupValid = std::filesystem::is_directory(folder, error);
    }
    // The counterpart of the loop in LoadOptionValues. Without services the folders are not
    // written, so the empty strings loaded in that case don't replace anything.
    if (services)
        for (int i = 0; i < kOptionFolderCount; ++i)
            services->SetProgramFolder(kOptionFolders[i], v.folders[i]);
    WriteKeyAngles(v.options, v.angleOrigin, v.angleFlags, v.dxfPrecision);
    // tabletHeight has no row in the table; it goes back as loaded because the same call writes
    // the first point number.
    WriteKeySlatev(v.tabletHeight, v.firstPoint);
    WriteKeyDossier(static_cast<std::uint16_t>(v.configureFolder));
    return backupValid;
}

// Shortens a module path to a name for display: the folders go first, then each occurrence of the
// cut text. C:\gs\abc_22.5_16.dll becomes abc.dll. A path ending in a separator gives an empty
// string, and a bare name passes through the first step unchanged.
std::string GsModuleName(const std::string& path) {
    std::string name = path;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
    static const std::string cut = "_22.5_16";
    // The search restarts from the beginning after each removal, because joining the two sides can
    // form the text anew: _22.5_22.5_16_16 loses its middle, becomes _22.5_16 and is then removed
    // entirely. Each pass takes away eight characters, so the loop ends.
    for (auto at = name.find(cut); at != std::string::npos; at = name.find(cut))
        name.erase(at, cut.size());
    return name;
}

// Gives the current state, not the one in a working copy that is still being edited.
bool IsClippingContourGeneration() {
    return g_clippingContours;
}

// Takes effect at once for later calls to the getter. A working copy already loaded keeps its own
// clippingContours value until LoadOptionValues runs again.
void SetClippingContourGeneration(bool on) {
    g_clippingContours = on;
}
