// The multimedia tool (shape id 29, the kind of XMultimedia): each click
// files the marker that waits at the cursor and starts the next one there,
// so that markers are placed one per click. Handed a marker of the drawing
// (by the selection tool), it carries the marker's commands: add a photo, a
// note or a sound, explore or delete its folder, list its photos again,
// move or turn it, and link it to an observation.
//
// The waiting marker is the tool's own until it is filed on the current
// layer; without a current layer the tool places none. The commands that
// need a marker of the drawing (move, turn, link) beep for the waiting one:
// the tool switch they make would delete it under them.
#pragma once

#include "tools/CContextTool.h"

#include <functional>
#include <string>

class XMultimedia;

class CMultimediaTool : public CContextTool {
public:
    static constexpr int kShape = 29;
    static constexpr int kCmdAdd = 100, kCmdExplore = 101, kCmdDelete = 102, kCmdMove = 103, kCmdRotate = 104,
                         kCmdLink = 105, kCmdPhotos = 106;
    // The option of the tool waiting for the rotation point.
    static constexpr int kOptRotate = 20;

    CMultimediaTool();
    ~CMultimediaTool() override;
    static void RegisterInstance();

    // The tool has no context menu.
    void OnRButtonDown(XCadView*, unsigned, XDevicePoint) override {}
    void BuildContextMenu(XPopupMenu&) const override {}
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override {
        return index == 13 || (index >= kCmdAdd && index <= kCmdPhotos);
    }
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }

    // Set by the program: the main window shows the context; a point is
    // chosen in the stake-out list (true on OK, the point then holds it).
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<bool(double point[3])> s_choosePoint;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    XMultimedia* Marker() const;
    // A marker of the drawing, not the one waiting at the cursor.
    XMultimedia* DrawingMarker() const;
};
