// What the two profile-drawing dialogs share: showing the common fields and
// the checks of their OK, each of which says what is wrong and answers false.
#pragma once

#include "surfaces/ui/ProfilDrawingCommands.h"

#include <string>

class XDocDrawing;
class XDocFieldBook;
namespace platform {
class Dialog;
}

namespace surfaces_ui {

// Control ids shared by the templates 478 and 720.
struct XProfilCommonIds {
    int echelleX, echelleZ, hauteur, largeur, planComp, name, layer, insertion;
};

void ShowProfilCommon(platform::Dialog& dialog, const XDocDrawing& doc, const XProfilChoice& choice,
                      const XProfilCommonIds& ids);
void ReadProfilCommon(const platform::Dialog& dialog, XProfilChoice& choice, const XProfilCommonIds& ids);

// Both scales divide the drawing's lengths: 1 at the least.
bool CheckProfilScales(int echelleX, int echelleZ);
bool CheckProfilLayer(const XDocDrawing& doc, const std::string& layer);
bool CheckProfilInsertion(const XDocFieldBook& doc, const std::string& text);
bool CheckProfilHeights(const double* heights, int count);
bool CheckProfilStyle(const XDocDrawing& doc, const std::string& style);

} // namespace surfaces_ui
