#include "tools/ui/CPolyToolHooks.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "gis/ui/CPolyContourDialog.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Commands.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/ContourCommand.h"
#include "surfaces/ui/CubatureCommands.h"
#include "surfaces/ui/DivisionCommand.h"
#include "surfaces/ui/MeshCommand.h"
#include "surfaces/ui/ProfilDrawingCommands.h"
#include "tools/CPolyTool.h"
#include "view/XCadView.h"

void InstallPolyToolDialogs() {
    CPolyTool::SurfaceOperations& s = CPolyTool::s_surface;
    s.askContour = [](std::string& name, std::int16_t& colour) {
        CPolyContourDialog dialog(name, colour);
        return dialog.DoModal() == platform::kIdOk;
    };
    s.longProfile = [](CKestDoc& doc, XPolyline& axis) { return GenerateProfilEnLong(doc, &axis); };
    s.contourLines = [](CKestDoc& doc, XPolyline& surface) { return GenerateCourbes(doc, surface, nullptr); };
    s.divide = [](CKestDoc& doc, XCadView* view, XPolyline& polyline, const double pick[3]) {
        DividePolyligne(*DrawingOf(&doc), view ? &view->Transform() : nullptr, polyline, pick, nullptr);
    };
    s.meshInside = [](CKestDoc& doc, const XPolyline& zone) {
        return GenerateMaillageInside(doc, zone, nullptr);
    };
    s.cubatureSeuil = [](CKestDoc& doc, XPolyline* surface) {
        return ComputeCubatureSeuil(doc, surface, nullptr);
    };
    s.cubatureTas = [](CKestDoc& doc, XPolyline* surface) {
        return ComputeCubatureTas(doc, surface, nullptr);
    };
    s.cubature2 = [](CKestDoc& doc, XPolyline* a, XPolyline* b) {
        return ComputeCubature2MNT(doc, a, b, nullptr);
    };
    CPolyTool::s_chooseDmpc = [](CKestDoc& doc) {
        int index = -1;
        XDMPCSelectionDialog dialog(doc, index);
        return dialog.DoModal() == platform::kIdOk ? index : -1;
    };
}
