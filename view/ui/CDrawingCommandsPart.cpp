/*
 * Routes a set of drawing commands from the view to the functions that carry them out on the
 * document. OnViewCommand first asks the command table whether to pass, merely acknowledge or run,
 * then a switch makes the call. The part keeps references to the document and the view, which must
 * outlive it. InstallDimensionedPerimeterCommand works apart from the class: it sets a static hook
 * of the view.
 */
#include "view/ui/CDrawingCommandsPart.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "gis/cadastre/CContour.h"
#include "settings/XCommandRegistry.h"
#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/DrawingCleanupCommands.h"
#include "surfaces/ui/MeshCommand.h"
#include "surfaces/ui/PerimeterDrawingCommands.h"
#include "surfaces/ui/PolyligneCoteeCommand.h"
#include "surfaces/ui/ProfilDrawingCommands.h"

#include <QApplication>

namespace {

// A command added here also needs a case in OnViewCommand, or it ends in the default branch and is
// declined.
const XCommandTable
    kDrawingCommands(CDrawingCommandsPart::kCommandScope, XCommandTable::kView,
                     {CDrawingCommandsPart::kCmdModifyPolylines, CDrawingCommandsPart::kCmdMesh,
                      CDrawingCommandsPart::kCmdLongProfile, CDrawingCommandsPart::kCmdCrossProfile,
                      CDrawingCommandsPart::kCmdModifyBlocks, CDrawingCommandsPart::kCmdPurge,
                      CDrawingCommandsPart::kCmdInterpolation, CDrawingCommandsPart::kCmdGrid,
                      CDrawingCommandsPart::kCmdTint, CDrawingCommandsPart::kCmdCoordinateTable});

} // namespace

CDrawingCommandsPart::CDrawingCommandsPart(CKestDoc& doc, CCadView& view, QWidget* window)
    : m_doc(doc), m_view(view), m_pWindow(window) {}

std::vector<CVisee*> CDrawingCommandsPart::MeshObservations(const CKestDoc& doc) {
    std::vector<CVisee*> list;
    // With two selected observations the list comes back empty, not with two entries.
    if (FieldBookOf(&doc)->GetSelectedVisees(list) < 3) list.clear();
    return list;
}

bool CDrawingCommandsPart::OnViewCommand(int command) {
    switch (kDrawingCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    // A probe is answered yes without running anything.
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (command) {
    case kCmdModifyPolylines: {
        // The choices start from their defaults at each run.
        XPolylineEditOptions edits;
        // A missing dialog or a cancelled one changes nothing, but the command still counts as
        // handled.
        if (!m_view.m_optionDialogs.polylineEdits || !m_view.m_optionDialogs.polylineEdits(edits)) break;
        XModifyPolylinesOptions options;
        options.arcsToChords = edits.arcsToSegments != 0;
        options.chordTolerance = edits.chordDistance;
        options.splitLong = edits.cutLong != 0;
        options.maxVertices = edits.maxVertices;
        options.twoVertexToLines = edits.twoVertexToLines != 0;
        ModifyPolylines(m_doc, options);
        break;
    }
    case kCmdMesh:
        GenerateMaillage(m_doc, MeshObservations(m_doc), false, m_pWindow);
        // The view zooms here whatever the mesh command did; the profiles below zoom only when
        // theirs reports success.
        m_view.ZoomExtents();
        break;
    case kCmdLongProfile:
        if (GenerateProfilEnLong(m_doc, nullptr, m_pWindow)) m_view.ZoomExtents();
        break;
    case kCmdCrossProfile:
        if (GenerateProfilEnTravers(m_doc, m_pWindow)) m_view.ZoomExtents();
        break;
    case kCmdModifyBlocks:
        ModifyBlocks(m_doc, m_pWindow);
        break;
    case kCmdPurge:
        PurgeDrawing(m_doc);
        break;
    case kCmdInterpolation:
        InterpolatePoints(m_doc, m_pWindow);
        break;
    case kCmdGrid:
        GenerateCarroyage(m_doc, m_pWindow);
        break;
    case kCmdTint:
        GenerateTeintePerimetre(m_doc, nullptr, m_pWindow);
        break;
    case kCmdCoordinateTable:
        GenerateTableauCoordonnees(m_doc, "", nullptr, m_pWindow);
        break;
    default:
        kDrawingCommands.Decline(static_cast<std::uint32_t>(command));
        return false;
    }
    return true;
}

void InstallDimensionedPerimeterCommand() {
    CCadView::s_generatePolyligneCotee = [](CKestDoc& doc, const std::vector<XPolyline*>* outlines,
                                            XPolyline* polyline) {
        // Outlines that are not contours are dropped, and if none is left a null goes on instead
        // of an empty list; the polyline is passed in both cases. The list is local, so its
        // address is good only until the call returns.
        std::vector<CContour*> contours;
        if (outlines)
            for (XPolyline* outline : *outlines)
                if (auto* contour = dynamic_cast<CContour*>(outline)) contours.push_back(contour);
        GeneratePolyligneCotee(doc, contours.empty() ? nullptr : &contours, polyline,
                               QApplication::activeWindow());
    };
}
