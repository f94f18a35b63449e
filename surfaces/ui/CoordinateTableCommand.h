// The coordinate table over the survey document: a ruled table of the
// points of a list, one row each with the name, the chosen coordinates and
// attributes, the column titles on top and optional titles above and
// below, the rows either texts or references of the block "COORDONNEES".
#pragma once

#include <functional>
#include <string>
#include <vector>

class CKestDoc;
class CVisee;
class QWidget;

// What dialog 497 edits: sizes as shown (widths in centimetres, text sizes
// in paper millimetres).
struct XTableauChoice {
    std::string points;
    double largeur = 2.5, hauteur = 0.5;
    bool colX = true, colY = true, colZ = false;
    bool attributes[6] = {false, false, false, false, false, false};
    std::string stNumero, stCoordonnees, stTitres;
    double tailleNumpt = 0, tailleCoord = 0, tailleCol = 0;
    std::string numero = "Numéro", x = "X", y = "Y", z = "Z";
    std::string attributeTitles[6];
    std::string plan;
    bool useBlock = true;
    int nbChiffre = 2;
    std::string titreEntete, titrePied;
    double tailleTEntete = 0, tailleTPied = 0;
    std::string insertion;
    int saisieDessin = 1;
};

// The drawing's point input, installed by the application: pick asks the
// user for a point in one of the document's drawing windows (false when
// cancelled), available says whether the document has one open. Without
// it "Saisie dans le dessin" is greyed and the typed insertion point serves.
struct XTablePointPicker {
    std::function<bool(CKestDoc& doc, const std::string& prompt, double& x, double& y)> pick;
    std::function<bool(const CKestDoc& doc)> available;
};
void SetTablePointPicker(XTablePointPicker picker);
bool HasTablePointPicker(const CKestDoc& doc);

// title: drawn above the table, or null. Nothing when cancelled or when no
// codification gets loaded; 53317 for a list without points.
void GenerateTableauCoordonnees(CKestDoc& doc, const std::string& pointText, const std::string* title,
                                QWidget* parent = nullptr);

// The table of the points with its lower left corner at (x0, y0), on the
// choice's layer with its styles. False, with nothing drawn, after 33385
// when the block "COORDONNEES" lacks one of the attributes a row fills.
bool DrawTableauCoordonnees(CKestDoc& doc, const std::vector<CVisee*>& points, const XTableauChoice& choice,
                            double x0, double y0, const std::string* title);
