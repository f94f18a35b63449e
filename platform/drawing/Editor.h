// The editor of a drawing view: the working selection set and its
// highlighting, the click that picks the entity under the cursor, the mouse
// move and the wheel zoom about the cursor, the object snap of point
// requests, and the view commands it answers by name (ZOOM, 3DORBIT).
//
// Points of the window are device pixels of the device's active view.
#pragma once

#include "platform/drawing/OsnapPoints.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/drawing/UserInput.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::drawing {

class Database;
class GsDevice;
class GsView;
class SnapManager;

// The factor of a typed ZOOM answer: a number alone or followed by "X" (any
// case). False for no number or anything else after it ("2xp", "2y").
bool ParseZoomFactor(const std::string& text, double& factor);

class Editor {
public:
    // Mouse flags of the window messages.
    static constexpr unsigned kShift = 0x4;
    static constexpr unsigned kControl = 0x8;

    Editor() = default;
    ~Editor() { *m_alive = false; }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void Initialize(GsDevice* device, Database* db);
    void Uninitialize();
    bool IsInitialized() const { return m_pDevice && m_pDb; }
    Database* GetDatabase() const { return m_pDb; }
    GsView* ActiveView() const;

    // The working selection set, highlighted on the device.
    const SelectionSet& WorkingSet() const { return m_workingSet; }
    void SetWorkingSet(const SelectionSet& set);
    // Clears the set; true when something was selected.
    bool Unselect();
    // The set changed outside the editor.
    void SelectionSetChanged() { ++m_nSetChanges; }
    int SetChanges() const { return m_nSetChanges; }

    Point3d ToEyeToWorld(int x, int y) const;
    bool WorldToDevice(const Point3d& world, int& x, int& y) const;
    // No drawing limits are set: every point is inside.
    bool IsInsideLimits(const Point3d& point) const { return true; }

    // Object snap. The kinds are a bit per OsnapKind (bit 1 end ... bit 10
    // nearest).
    void SetSnapModes(std::uint32_t kinds);
    // The manager that snaps in place of the plain search (not owned; it
    // draws its marker as an overlay of the device).
    void SetSnapManager(SnapManager* manager);
    SnapManager* GetSnapManager() const { return m_pSnapManager; }
    // True when the last snap asked the view to draw the manager again.
    bool SnapNeedsRedraw() const { return m_bSnapRedraw; }
    std::uint32_t SnapModes() const { return m_nSnapKinds; }
    static constexpr std::uint32_t Bit(OsnapKind kind) { return 1u << static_cast<int>(kind); }
    void EnableSnap(bool on) { m_bSnapOn = on; }
    bool IsSnapOn() const { return m_bSnapOn; }
    void StartSnap() { m_bSnapping = true; }
    void StopSnap();
    // The nearest candidate within the pick box about the point, among the
    // enabled kinds; the point moves to it. False (point unchanged) when none.
    bool Snap(Point3d& point, const Point3d* basePoint);
    // The point the snap marker shows, when one is shown.
    bool SnapMarker(Point3d& point) const;

    // Half size of the pick box and of the snap aperture, in pixels.
    int PickBox() const { return m_nPickBox; }
    void SetPickBox(int pixels) { m_nPickBox = pixels; }

    // The entity under the cursor joins the working set (Shift takes it
    // out); a click on nothing empties the set. True when the click was the
    // editor's.
    bool OnClick(unsigned flags, int x, int y);
    // True when a repaint is needed (the snap marker moved, an orbit turned).
    bool OnMouseMove(unsigned flags, int x, int y);
    // Zooms about the cursor, 120 a notch; true when the view changed.
    bool OnMouseWheel(unsigned flags, int x, int y, int delta);

    // The view commands by name, asking through the console. False for a
    // name the editor does not have.
    bool RunViewCommand(const std::string& name, UserIO& io);
    static bool IsViewCommand(const std::string& name);
    // ZOOM: a factor, a window by two corners ("f", or a first point), or
    // ETendu (the drawing's extents).
    void Zoom(UserIO& io);
    void ZoomBy(double factor);
    void ZoomWindow(const Point3d& a, const Point3d& b);
    void ZoomExtents();
    // 3DORBIT: the next drags turn the view about its target until Escape
    // or Return.
    void Orbit(UserIO& io);
    bool IsOrbiting() const { return m_bOrbiting; }
    // Turns the view about its target by the pixel move (0.5 degree a pixel).
    void OrbitBy(double dx, double dy);

    static constexpr const char* kZoomPrompt =
        "Spécifiez le coin de la fenêtre, entrez un facteur d'échelle (nX ou nXP), ou\n"
        "[Tout/Centre/DYnamique/ETendu/Précédent/Echelle/Fenêtre/Objet] <temps réel>:";
    static constexpr const char* kZoomKeywords =
        "Tout Centre DYnamique ETendu Précédent Echelle Fenêtre Objet";

private:
    GsDevice* m_pDevice = nullptr;
    Database* m_pDb = nullptr;
    SelectionSet m_workingSet;
    int m_nSetChanges = 0;
    std::uint32_t m_nSnapKinds = 0;
    SnapManager* m_pSnapManager = nullptr;
    bool m_bSnapRedraw = false;
    bool m_bSnapOn = false;
    bool m_bSnapping = false;
    bool m_bMarker = false;
    Point3d m_marker{0, 0, 0};
    int m_nPickBox = 3;
    bool m_bOrbiting = false;
    int m_lastX = 0, m_lastY = 0;
    bool m_bDragStarted = false;
    // A request of a view command may outlive the editor (its view closed).
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform::drawing
