/*
 * Moves the common fields of the profile-drawing dialogs between controls and an XProfilChoice,
 * and checks single values for their OK. Showing and reading do no checking; each check shows its
 * own message on failure and answers false, so a caller can stop at the first one that fails. The
 * lookups for insertion and styles are the ones the generating commands repeat after the dialog.
 */
#include "surfaces/ui/ProfilDrawingChecks.h"

#include "document/XDocDrawing.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

namespace surfaces_ui {

void ShowProfilCommon(platform::Dialog& d, const XDocDrawing& doc, const XProfilChoice& c,
                      const XProfilCommonIds& ids) {
    {
        // The list helper's scope ends before the layer's current name is written further down.
        XDialogNameList list(&d, ids.layer);
        doc.FillLayerList(list);
    }
    const XProfilDrawingParams& p = c.params;
    SetText(d.GetDlgItem(ids.echelleX), platform::text::Format("%d", p.echelleX));
    SetText(d.GetDlgItem(ids.echelleZ), platform::text::Format("%d", p.echelleZ));
    SetReal(d.GetDlgItem(ids.hauteur), "%.2lf", p.hauteur);
    SetReal(d.GetDlgItem(ids.largeur), "%.2lf", p.largeur);
    SetReal(d.GetDlgItem(ids.planComp), "%.2lf", p.planComp);
    SetText(d.GetDlgItem(ids.name), p.name);
    SetText(d.GetDlgItem(ids.layer), c.layer);
    SetText(d.GetDlgItem(ids.insertion), c.insertion);
}

// Overwrites the common fields of c and leaves the rest, such as styles and text heights, to the
// calling dialog. Values are stored unchecked, so the checks below must follow.
void ReadProfilCommon(const platform::Dialog& d, XProfilChoice& c, const XProfilCommonIds& ids) {
    auto text = [&d](int id) { return platform::ControlText(d.GetDlgItem(id)).toStdString(); };
    XProfilDrawingParams& p = c.params;
    p.echelleX = static_cast<int>(platform::text::ToLong(text(ids.echelleX)));
    p.echelleZ = static_cast<int>(platform::text::ToLong(text(ids.echelleZ)));
    p.hauteur = ReadReal(d.GetDlgItem(ids.hauteur));
    p.largeur = ReadReal(d.GetDlgItem(ids.largeur));
    p.planComp = ReadReal(d.GetDlgItem(ids.planComp));
    p.name = text(ids.name);
    c.layer = LayerText(d.GetDlgItem(ids.layer));
    c.insertion = text(ids.insertion);
}

// A pair such as 200 and 0 is refused: both must be at least 1.
bool CheckProfilScales(int echelleX, int echelleZ) {
    if (echelleX >= 1 && echelleZ >= 1) return true;
    XShowMessage(kMbIconInformation, GetString(59783));
    return false;
}

bool CheckProfilLayer(const XDocDrawing& doc, const std::string& layer) {
    if (doc.FindLayer(layer)) return true;
    XShowMessage(kMbIconError, FillMessage(GetString(53240), {layer}));
    return false;
}

// The coordinates found are dropped; what counts is that the text can be resolved.
bool CheckProfilInsertion(const XDocFieldBook& doc, const std::string& text) {
    double x = 0, y = 0;
    if (doc.GetPointCoordXY(x, y, text)) return true;
    XShowMessage(kMbIconInformation, GetString(53313));
    return false;
}

bool CheckProfilHeights(const double* heights, int count) {
    // Stops at the first bad height, so there is one message at most: for 2.5, 0, 3 it ends at
    // index 1. Written as !(h > 0), the test refuses NaN as well as zero and negatives. A count of
    // 0 passes.
    for (int k = 0; k < count; ++k)
        if (!(heights[k] > 0)) {
            XShowMessage(kMbIconInformation, GetString(53328));
            return false;
        }
    return true;
}

// The message carries the style name that was not found.
bool CheckProfilStyle(const XDocDrawing& doc, const std::string& style) {
    if (doc.FindStyle(style)) return true;
    XShowMessage(kMbIconError, FillMessage(GetString(53315), {style}));
    return false;
}

} // namespace surfaces_ui
