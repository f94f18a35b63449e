// The ZOOM command of the DWG drawing view, with its French prompts and
// keywords: a window by two corners, a typed factor ("2x", ".5"), the
// extents, and the real-time zoom by dragging after Return. The other
// keywords are accepted and change nothing ("Précédent" included: the
// command keeps no history).
#pragma once

#include "platform/drawing/GsView.h"
#include "platform/drawing/UserInput.h"

#include <functional>
#include <string>

namespace platform::drawing {
class Database;
}

// The real-time zoom of one drag: the field of the drag's start, scaled by
// how far the cursor went up (in) or down (out) in the view's projection.
class RTZoomTracker : public platform::drawing::PointTracker {
public:
    void Start(platform::drawing::GsView& view, const platform::drawing::Point3d& point);
    void SetValue(const platform::drawing::Point3d& point) override;
    bool AddDrawables(platform::drawing::GsDevice&) override { return true; }
    void RemoveDrawables(platform::drawing::GsDevice&) override {}
    // The factor of a point (1 back at the start's height).
    double FactorAt(const platform::drawing::Point3d& point) const;

private:
    double Height(const platform::drawing::Point3d& point) const;

    platform::drawing::GsView* m_pView = nullptr;
    double m_dStartHeight = 0;
    double m_dFieldWidth = 0, m_dFieldHeight = 0;
};

class OdExZoomCmd {
public:
    static constexpr const char* kName = "ZOOM";
    static constexpr const char* kPrompt =
        "Spécifiez le coin d'une fenêtre, entrez un facteur d'échelle (nX ou nXP) ou\n"
        "[Tout/Centre/DYnamique/ETendu/Précédent/Echelle/Fenêtre/Objet] <temps réel>:";
    static constexpr const char* kKeywords = "Tout Centre DYnamique ETendu Précédent Echelle Fenêtre Objet";
    static constexpr const char* kBadFactor = "Requiert une distance, nX, ou une option.";

    const char* groupName() const { return kName; }
    const char* globalName() const { return kName; }

    // What the command works on: the drawing, its console, the graphics view
    // of its active viewport, and the store of that view into the
    // viewport's record.
    struct Context {
        platform::drawing::Database* db = nullptr;
        platform::drawing::UserIO* io = nullptr;
        platform::drawing::GsView* view = nullptr;
        std::function<void()> storeView;
    };
    // InputCancel (Esc) leaves the command with nothing stored.
    void execute(const Context& context) const;

    // The parts, for the command and its callers.
    static void ZoomWindow(platform::drawing::GsView& view, const platform::drawing::Point3d& a,
                           const platform::drawing::Point3d& b);
    static void ZoomExtents(platform::drawing::GsView& view, platform::drawing::Database* db);
    // A typed factor: false (and the message written) when it gives none.
    static bool ZoomByText(platform::drawing::GsView& view, const std::string& text,
                           platform::drawing::UserIO& io);
};
