// The drawing view's commands that need windows: the dialogs of the
// regeneration and of the bulk edits (given to the view through its hooks),
// and the one-line commands that hand a drawing product to the document:
// the polyline clean-up, the mesh, the long and cross profiles, the block
// changes and the purge of unused tables.
#pragma once

#include "view/CCadView.h"

#include <string>

class CKestDoc;
class QWidget;

class CDrawingCommandsPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "DrawingCommands";
    static constexpr int kCmdModifyPolylines = 6103, kCmdMesh = 6154, kCmdLongProfile = 6116,
                         kCmdCrossProfile = 6084, kCmdModifyBlocks = 6135, kCmdPurge = 7201;

    // The part sets the view's dialog hooks and takes them back when it goes.
    CDrawingCommandsPart(CKestDoc& doc, CCadView& view, QWidget* window);
    ~CDrawingCommandsPart() override;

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
