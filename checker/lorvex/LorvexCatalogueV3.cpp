/*
 * Holds the V3 rows of cells, lines and texts as constant tables and hands them out without
 * copying. The cells are grouped in runs that share level, colour and scale rule, whereas each
 * line or text row stands alone. The rows are filled by position, so their values must follow the
 * field order of the structures. Their order matters as well, because the catalogue is expanded in
 * the order given here.
 */
#include "checker/lorvex/LorvexCatalogue.h"

namespace lorvex {

namespace {

using E = XEchelleCellule;

// The cells of level 6, colour 4 are spread over many runs because the scale rule changes along
// the list. Merging the runs of one rule would shorten the table but change the order of the
// catalogue.
std::vector<XSerieCellules> MakeCells() {
    // A run's first three values hold for each of its cells: FPOEDF is expected on level 6 in
    // colour 4, at scale 2.0 for 1/200 and 5.0 for 1/500, while FAVASI, in the next run, has the
    // same level and colour but no scale to compare. A name need not be unique: CFCO stands on
    // level 13 and again on level 15, so a search by name alone can meet two rows. No row gives a
    // 1/500 name, so name500 stays null throughout.
    return {
        {63,
         0,
         E::kCarte,
         {{"IDFICH", "Identifiant fichier"},
          {"IDLOC", "Identifiant localisation"},
          {"IDFDP", "Identifiant type de fichier"},
          {"IDVOIE", "Identifiant voie"},
          {"IDELE", "Identifiant mise à jour Elec"},
          {"IDGAZ", "Identifiant mise à jour Gaz"},
          {"IDAUT", "Identifiant mise à jour Autres réseaux"}}},
        {62, 0, E::kUn, {{"RACSEC", "Raccord"}}},
        {18, 0, E::kCarte, {{"FNORD", "Nord"}}},
        {6,
         4,
         E::kCarte,
         {{"FPOPTT", "Poteau PTT téléphonique"},
          {"FPOEDF", "Poteau EDF"},
          {"FPOECA", "Poteau EDF Candélabre"},
          {"FPOCAN", "Poteau candélabre"},
          {"FPYEDF", "Pylône EDF"},
          {"FINCEN", "Borne incendie"},
          {"FARBRE", "Arbre"}}},
        {6,
         4,
         E::kZero,
         {{"FAVASI", "Avaloir simple"},
          {"FAVAVI", "Avaloir visitable"},
          {"FGRIAV", "Grille avaloir"},
          {"FEGOUT", "Plaque égout"},
          {"FREGRE", "Regard rectangulaire"},
          {"FREGRO", "Regard rond"}}},
        {6, 4, E::kCarte, {{"FEAU", "Bouche eau"}}},
        {6,
         4,
         E::kZero,
         {{"FPLPT1", "Plaque PTT"},
          {"FPLPT2", "Plaque PTT double"},
          {"FPLPT3", "Plaque PTT triple"},
          {"FPLPT4", "Plaque PTT quadruple"}}},
        {6,
         4,
         E::kCarte,
         {{"FBOREP", "Borne de repérage"},
          {"FBOPRO", "Borne de propriété"},
          {"FBODIV", "Bornes diverses"},
          {"FCOPTT", "Coffret PTT"}}},
        {6, 4, E::kZero, {{"FTEL", "Cabine téléphonique"}}},
        {6,
         4,
         E::kCarte,
         {{"FFEUX", "Panneau de signalisation"},
          {"FINDIC", "Panneau indicateur"},
          {"FAFFIC", "Colonne d'affichage"}}},
        {6, 4, E::kZero, {{"FINFO", "Panneau d'informations"}}},
        {6, 4, E::kCarte, {{"FBALIS", "Balise routière"}, {"FBANC", "Banc"}}},
        {6, 4, E::kZero, {{"FBUS", "Abri bus"}}},
        {4, 0, E::kZero, {{"FACCE1", "Accés"}, {"FACCE2", "Accés"}, {"FEVACU", "Grille évacuation"}}},
        {5, 0, E::kZero, {{"FSPIT", "Spit"}}},
        {19, 0, E::kZero, {{"FLAMBE", "Point lambert"}}},
        {6, 4, E::kZero, {{"FPOTV2", "Poteau candélabre PTT"}}},
        {13,
         0,
         E::kCarte,
         {{"EFCO", "Elec Coffret électrique"},
          {"EFARMO", "Elec Armoire électrique"},
          {"EFBSTR", "Elec Boîte sous trottoir réseau"},
          {"EFBSTB", "Elec Boîte sous trottoir branchement"},
          {"RFCO", "Elec Coffret téléreport"},
          {"CFCO", "Elec Coffret téléconduite"}}},
        {15,
         0,
         E::kCarte,
         {{"GFCOE", "Gaz Coffret enterré avec coupure"},
          {"GFCOED", "Gaz Coffret enterré avec détente et coupure"},
          {"GFCOF", "Gaz Coffret façade avec coupure"},
          {"GFCOFD", "Gaz Coffret façade avec détente et coupure"},
          {"GFCART", "Gaz Carter de syphon"},
          {"RFASOU", "Gaz Armoire de soutirage"},
          {"RFCLEF", "Gaz Bouche à clef"},
          {"CFCO", "Gaz coffret téléconduite"}}},
        {17, 0, E::kCarte, {{"EFCOEP", "Elec Coffret éclairage public"}}},
    };
}

// Several rows may share a level and a colour and differ by style or weight alone: buildings on
// level 2 are listed with weight 4.0 and with 0.0, and level 12 has two styles. Rows with an ST_
// style set mapScale, so the 0 after it is not a scale to expect; the rows with false give theirs,
// 1.0. Level and colour are neighbouring integers, and swapping them would still compile.
constexpr XLigneLorvex kLines[] = {
    {61, 0, 0.0, "0", false, 1.0, "Polygone de découpe"},
    {1, 5, 0.0, "0", false, 1.0,
     "Topographie1: Bordure de trottoir, parking, Mur en dur, Voie fluviale, Alignement, clôture légère"},
    {1, 5, 0.0, "ST_FDP_MBAHUTD", true, 0, "Topographie1: Mur bahut"},
    {1, 5, 0.0, "ST_FDP_MBAHUTG", true, 0, "Topographie1: Mur bahut"},
    {1, 5, 0.0, "ST_FDP_FEAU", true, 0, "Topographie1: Fil d'eau"},
    {1, 5, 0.0, "ST_FDP_CLOTURE", true, 0, "Topographie1: Clôture"},
    {1, 5, 0.0, "ST_FDP_HAIEG", true, 0, "Topographie1: Haie végétale"},
    {1, 5, 0.0, "ST_FDP_HAIED", true, 0, "Topographie1: Haie végétale"},
    {1, 5, 0.0, "ST_FDP_LCOM", true, 0, "Topographie1: Limite de commune"},
    {1, 5, 0.0, "ST_FDP_LDEP", true, 0, "Topographie1: Limite de département"},
    {20, 5, 0.0, "0", true, 0, "Topographie1: Bois-taillis"},
    {2, 14, 4.0, "0", false, 1.0, "Topographie2: Batiments"},
    {2, 14, 0.0, "0", false, 1.0, "Topographie2: Batiments"},
    {3, 5, 0.0, "1", false, 1.0, "Topographie3: Routes"},
    {3, 5, 0.0, "ST_FDP_GSECUG", true, 0, "Topographie3: Glissière de sécurité"},
    {3, 5, 0.0, "ST_FDP_GSECUD", true, 0, "Topographie3: Glissière de sécurité"},
    {3, 5, 0.0, "ST_FDP_LCHAUS", true, 0,
     "Topographie3: Limite de route, limite de talus(haut et bas), limite de fossé"},
    {4, 0, 0.0, "0", false, 1.0, "Topographie4: Divers accès escalier perron"},
    {7, 0, 4.0, "ST_EAU", true, 0, "Réseau Eau"},
    {8, 0, 4.0, "ST_ASS", true, 0, "Réseau assainissement"},
    {9, 0, 4.0, "ST_TEL", true, 0, "Réseau télécom"},
    {10, 0, 4.0, "ST_ELEC", true, 0, "Transport électricité"},
    {11, 0, 4.0, "ST_GAZ", true, 0, "Transport Gaz"},
    {12, 0, 4.0, "ST_EP", true, 0, "Autres réseaux, éclairage public"},
    {12, 0, 4.0, "ST_VDC", true, 0, "Autres réseaux, vidéo communication"},
    {55, 5, 0.0, "ST_FDP_AXEVOIE", true, 0, "Linéaire vie"},
};

constexpr XTexteLorvex kTexts[] = {
    {62, 0, 32, 0.8, 0.56, 2.0, 1.4, "raccord de section"},
    {4, 0, 32, 0.4, 0.28, 1.0, 0.7, "Accès, escalier, perron...rue n° parcelle, n° police, toponymie"},
    {4, 0, 32, 0.8, 0.56, 2.0, 1.4, "Accès, escalier, perron...rue n° parcelle, n° police, toponymie"},
    {19, 0, 32, 0.4, 0.28, 1.0, 0.7, "Points lambert et coordonnées associées, Quadrillage"},
    {7, 0, 32, 0.4, 0.28, 1.0, 0.7, "Réseau eau"},
    {8, 0, 32, 0.4, 0.28, 1.0, 0.7, "Réseaux d'assainissement"},
    {9, 0, 32, 0.4, 0.28, 1.0, 0.7, "Réseaux télécom"},
    {10, 0, 32, 0.4, 0.28, 1.0, 0.7, "Réseaux électricité"},
    {11, 0, 32, 0.4, 0.28, 1.0, 0.7, "Réseaux gaz"},
    {12, 0, 32, 0.4, 0.28, 1.0, 0.7, "Autres réseaux"},
    {14, 0, 32, 0.4, 0.28, 1.0, 0.7, "Accessoires affleurants électricité"},
    {16, 0, 32, 0.4, 0.28, 1.0, 0.7, "Accessoires affleurants gaz"},
    {18, 0, 32, 0.4, 0.28, 1.0, 0.7, "Accessoires affleurants autres réseaux"},
};

} // namespace

// The runs are built on the first call and kept until the program ends, so callers may hold the
// reference and pointers to its rows.
const std::vector<XSerieCellules>& CellulesV3() {
    static const std::vector<XSerieCellules> cells = MakeCells();
    return cells;
}

// The span takes its length from the array, so a row added to the table needs no change here.
std::span<const XLigneLorvex> LignesV3() {
    return kLines;
}

std::span<const XTexteLorvex> TextesV3() {
    return kTexts;
}

} // namespace lorvex
