#include "app/install/Install.h"

#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "surfaces/ui/CoordinateTableCommand.h"

#include <exception>
#include <string>

// The coordinate table's insertion point, picked in the site's drawing
// window (the DWG one, else the DGN one); Escape or a typed text cancels it.
void InstallSurfaces() {
    XTablePointPicker picker;
    picker.pick = [](CKestDoc& doc, const std::string& prompt, double& x, double& y) {
        try {
            platform::drawing::Point3d p(0, 0, 0);
            if (CDwgViewer* dwg = DrawingOf(&doc)->GetDwgViewer())
                p = dwg->GetPoint(prompt, 0, nullptr);
            else if (CDgnViewer* dgn = DrawingOf(&doc)->GetDgnViewer())
                p = dgn->GetPoint(prompt, 0, nullptr);
            else
                return false;
            x = p.x(), y = p.y();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    picker.available = [](const CKestDoc& doc) {
        return DrawingOf(&doc)->GetDwgViewer() || DrawingOf(&doc)->GetDgnViewer();
    };
    SetTablePointPicker(std::move(picker));
}
