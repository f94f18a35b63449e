// The drawing view's commands that hand a drawing product to the document
// through windows of other folders: the polyline clean-up (its dialog asked
// through the view's option dialogs), the mesh, the long and cross profiles,
// the block changes, the purge of unused tables, the interpolation of
// points at round altitudes, the grid crosses, the tint of a perimeter and
// the coordinate table. (The dimensioned perimeter is the view's own: it
// hands over the selected polyline or cadastral outline.)
#pragma once

#include "view/CCadView.h"

#include <string>

class CKestDoc;
class QWidget;

class CDrawingCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "DrawingCommands";
    static constexpr int kCmdModifyPolylines = 6103, kCmdMesh = 6154, kCmdLongProfile = 6116,
                         kCmdCrossProfile = 6084, kCmdModifyBlocks = 6135, kCmdPurge = 7201,
                         kCmdInterpolation = 6109, kCmdGrid = 6110, kCmdTint = 6111,
                         kCmdCoordinateTable = 6104;

    CDrawingCommandsPart(CKestDoc& doc, CCadView& view, QWidget* window);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }

    // The mesh's observations: the selected ones, or the whole field book
    // (an empty list) when fewer than three are selected.
    static std::vector<CVisee*> MeshObservations(const CKestDoc& doc);

private:
    CKestDoc& m_doc;
    CCadView& m_view;
    QWidget* m_pWindow;
};

// Gives the view's dimensioned perimeter (6108) its document command: a
// cadastral outline goes as its contour, any other polyline as itself.
void InstallDimensionedPerimeterCommand();
