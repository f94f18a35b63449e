/*
 * Keeps two constant tables of level number, name and check flag, and hands each one out as a span
 * over static storage, so no row is copied and a span stays valid for the whole run. The renaming
 * in NiveauxLorvex.cpp scans a table from the top and stops at the first row with the level's
 * number, so a second row with the same number would have no effect there.
 */
#include "checker/lorvex/LorvexNiveaux.h"

namespace {

// Numbers run from 1 to 57 without a gap and then jump to 61, so position and number part ways:
// index 56 holds level 57, but index 57 holds level 61. Look a row up by its number, not by its
// index. A level numbered 58, 59 or 60 finds no row and keeps its name when renamed.
constexpr XNiveauLorvex kV2Plus[] = {
    {1, "Cart+habillage", true},    {2, "Vavo1Limites", true},
    {3, "Vavo2Bâtis", true},        {4, "Vavo3Routes", true},
    {5, "Vavo4Divers", true},       {6, "SymbolesFixes", true},
    {7, "Fourreaux+Tub_", true},    {8, "TxtFourreaux", true},
    {9, "Drap+CoupeTranch", true},  {10, "RéseauBT", true},
    {11, "TxtRéseauBT", true},      {12, "PrjElecBT", true},
    {13, "CotesRéseauBT", true},    {14, "CotesRéseauHTA", true},
    {15, "RéseauHTA", true},        {16, "TxtRéseauHTA", true},
    {17, "PrjElecHTA", true},       {18, "CotesRéseauBP", true},
    {19, "CotesRéseauMPB", true},   {20, "RéseauBP", true},
    {21, "TxtRéseauBP", true},      {22, "PrjGazBP", true},
    {23, "CotesRéseauMPC", true},   {24, "CotesRéseauEP", true},
    {25, "RéseauMPB", true},        {26, "TxtRéseauMPB", true},
    {27, "PrjGazMPB", true},        {28, "CotesRéseauTLR", true},
    {29, "PrjGazMPC", true},        {30, "RéseauMPC", true},
    {31, "TxtRéseauMPC", true},     {32, "CotesRéseauVDC", true},
    {33, "RéseauEP", true},         {34, "TxtRéseauEP", true},
    {35, "CotesRéseauPRC", true},   {36, "RéseauTLR", true},
    {37, "TxtRéseauTLR", true},     {38, "PTRC+Txt", true},
    {39, "PTRL+Txt", true},         {40, "PtConstruction", true},
    {41, "PrjPtConstruct_", true},  {42, "RéseauVDC", true},
    {43, "TxtRéseauVDC", true},     {44, "PrjCotation", true},
    {45, "RaccordsVoies", true},    {46, "46", true},
    {47, "RéseauPRC", true},        {48, "TxtRéseauPRC", true},
    {49, "PrjVavo1", true},         {50, "PrjVavo2", true},
    {51, "PrjVavo3", true},         {52, "PrjVavo4", true},
    {53, "PrjSymb+Drap+Com", true}, {54, "PrjElecBTAérien", true},
    {55, "PrjElecHTAAérien", true}, {56, "PrjAutresReseaux", true},
    {57, "TxtPropFdp", true},       {61, "TxtInvisible", true},
};

// Numbers 21 to 54 have no row here. A drawing that carries the V2+ names and is then renamed with
// this table changes only in part: level 10 goes from "RéseauBT" to "RéseauElec+txt", while level
// 25 stays "RéseauMPB".
constexpr XNiveauLorvex kV3[] = {
    {1, "Limites et Hydro", true},
    {2, "Bâtiments", true},
    {3, "Routes", true},
    {4, "Divers", true},
    {5, "Spits+txt", true},
    {6, "SymbolesFixes", true},
    {7, "RéseauEau+txt", true},
    {8, "RésAssain+txt", true},
    {9, "RésTélécom+txt", true},
    {10, "RéseauElec+txt", true},
    {11, "RéseauGaz+txt", true},
    {12, "AutresRés+txt", true},
    {13, "AccAffleurElec", true},
    {14, "TxtAccAffElec", true},
    {15, "AccAffleurGaz", true},
    {16, "TxtAccAffGaz", true},
    {17, "AccAffleurAutRes", true},
    {18, "TxtAccAffAutRes", true},
    {19, "PtLambert+coord_", true},
    {20, "Bois-Taillis", true},
    // Reserved levels: the renaming names them, the check leaves them alone.
    {55, "Réservé_1", false},
    {56, "Réservé_2", false},
    {57, "Réservé_3", false},
    {58, "Péservé_4", false},
    {59, "Réservé_5", false},
    {60, "SansContrôles", false},
    {61, "PolygoneDécoupe", true},
    {62, "RACSEC+txt", true},
    {63, "CellulesEchanges", true},
};

} // namespace

// The span takes its length from the array, so a row added to the table reaches the callers with
// no count to update.
std::span<const XNiveauLorvex> NiveauxLorvexV2Plus() {
    return kV2Plus;
}

std::span<const XNiveauLorvex> NiveauxLorvexV3() {
    return kV3;
}
