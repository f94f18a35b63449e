// What the profile's dialogs accept, free of windows: each dialog shows the
// values, and its OK hands them here; a refusal shows its message, changes
// nothing and regenerates nothing, so that the dialog stays open.
#pragma once

#include <string>

class CGeneratriceProfil;
class CLigneProfil;
class XEntityDocument;
class XProfil;

// Dialog 719.
struct CProfilValues {
    int echelleX = 200, echelleZ = 100;
    double largeur = 60, planComp = 0;
    std::string name, layer, style;
    double hauteurCartouche = 0, hauteurEchelle = 0, hauteurPlanComp = 0;
    double x = 0, y = 0;
};
CProfilValues GetProfilValues(const XProfil& profile);
// Checks the layer, the three heights and the style, in that order; then
// the profile takes the values, the settings are written and the profile
// is regenerated.
bool ApplyProfilValues(XProfil& profile, const CProfilValues& values);

// Dialog 726. Styles and heights by place: title, vertical, first and
// second horizontal; types vertical, first and second horizontal;
// generatrix the position in the profile's list (-1 for the first).
struct CLigneValues {
    std::string titre;
    int hauteur = 12, couleur = 7;
    std::string styles[4];
    double hauteurs[4] = {0, 0, 0, 0};
    int types[3] = {0, 0, 0};
    bool numbered = false;
    std::string numero;
    int generatrix = -1;
};
CLigneValues GetLigneValues(const CLigneProfil& row);
// Checks the styles; the row takes the values (its cells re-typed when the
// vertical type changes), a new row gets one cell per segment, the settings
// are written and the profile regenerated.
bool ApplyLigneValues(CLigneProfil& row, const CLigneValues& values, bool isNew);

// The two generatrices (positions) of dialogs 721 and 723: both chosen and
// different, else the message.
bool CheckGeneratricePair(const XProfil& profile, int first, int second);

// The generatrix list (dialog 725). A new one is a copy of the first's
// source; false when the profile has none or the name is empty.
bool CreateGeneratrice(XProfil& profile, const std::string& name, const std::string& lineType, int color);
// Asks first; refuses the last one (53509); its rows go with it.
bool DeleteGeneratrice(XProfil& profile, int index);

// The row list (dialog 727). A new row is edited (CLigneProfil::Edit) and
// kept on OK; false with no generatrix (53507) or on Cancel.
bool CreateLigne(XProfil& profile);
// Asks first.
bool DeleteLigne(XProfil& profile, int index);
// One place up or down; false at the ends.
bool MoveLigne(XProfil& profile, int index, bool up);
// The list line of a row: its generatrix's name, a tab and its title.
std::string LigneListText(const CLigneProfil& row);

// Dialog 722 and the blocks it draws for a row: a linear block per cell, a
// node block per cell boundary; reference the position of the reference
// generatrix, -1 for none.
struct CCotationValues {
    std::string layer, linearBlock, nodeBlock, dropBlock;
    bool linear = true, nodes = true;
    int reference = -1;
};
// The OK of dialog 722: something to draw, a layer, and the blocks of what
// is drawn (else the message); both boxes off refuses without a message.
bool CheckCotationValues(const CCotationValues& values);
void DrawRowDimensions(CLigneProfil& row, XEntityDocument& doc, const CCotationValues& values);
