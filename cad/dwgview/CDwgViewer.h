// The drawing window of the survey document in DWG mode: it shows the
// document's drawing database through the screen device, and it is the
// drawing view of the program (camera, hints, input of CCadView).
//
// Repaint requests are coalesced: any number of them before the next turn
// of the event loop give one device update (OnRedraw).
#pragma once

#include "view/CCadView.h"

#include "platform/drawing/GsDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPainter;

// The application's display settings the viewer reads (set by the
// application, which lives above it).
struct XDwgDisplaySettings {
    bool doubleBuffer = true;
    bool softwareHlr = false;
    bool discardBackFaces = true;
    bool blocksCache = false;
    std::uint32_t background = 0; // 0x00BBGGRR
    bool blackAndWhite = false;   // "Affichage noir et blanc"
    bool blackBackground = false; // "Fond d'écran noir"
    // The graphics module named by the settings; any name gives the built-in device.
    std::string gsModule;
};

class CDwgViewer : public CCadView {
public:
    explicit CDwgViewer(CKestDoc* doc, XDwgDisplaySettings settings = {});
    ~CDwgViewer() override;

    // The run-time class name the frame and the ribbon know the view by.
    static constexpr const char* kClassName = "CDwgViewer";

    // Creates the graphics (the empty database a new site gets when the
    // document has none); false when no device could be made.
    bool InitGraphics();
    void OnInitialUpdate();
    void CreateDevice();
    void ApplyPalette();
    void UpdateViewportBorders();
    void OnColorsChanged();

    platform::drawing::GsView* GetGsView() override;
    platform::drawing::GsDevice* GetDevice() const { return m_pDevice.get(); }
    platform::drawing::Extents3d ComputeExtents() const override;

    void OnSize(int width, int height) override;
    void OnPaint(QPainter& painter) override { OnRedraw(painter); }
    std::string ViewClassName() const override { return kClassName; }
    // A paint request: one redraw is posted however many requests come.
    void RequestRedraw();
    bool IsRedrawPending() const { return m_bRedrawPending; }
    // Paints the device into the window's painter, then the point markers.
    void OnRedraw(QPainter& painter);
    void DrawPointMarkers(QPainter& painter);

    void OnViewerHint(int hint, const void* object) override;

    const XDwgDisplaySettings& Settings() const { return m_settings; }
    XDwgDisplaySettings& Settings() { return m_settings; }

    // The display switches of the field-book sights and known points.
    bool m_bShowSights = true;
    bool m_bShowKnownPoints = true;

    // The window posts the redraw; set by the widget.
    std::function<void()> m_postRedraw;

private:
    XDwgDisplaySettings m_settings;
    std::unique_ptr<platform::drawing::GsDevice> m_pDevice;
    bool m_bRedrawPending = false;
};
