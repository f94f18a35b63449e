// What an observation asks of the document that owns it.
//
// The survey document lives above the field book, so an observation reaches
// it through this interface, which the document implements. The document owns
// its observations and outlives them; an observation keeps a plain pointer.
// Every answer has a neutral default, so that an observation without a
// document (a temporary, a test) behaves as one whose document has no link,
// no drawing and no projection planes.
#pragma once

#include "platform/archive/ArchiveDocument.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CAssociationEllipseProjection;
class CListeImplantation;
class CProjectionPlane;
class CVisee;
class CViseeStation;
struct XGeneralOptions;

class CViseeDocument : public platform::ArchiveDocument {
public:
    struct Rgb {
        int r = 255, g = 255, b = 255;
    };

    // The cloud device link is open and exchanging (main link of kind 18,
    // sub-kind 16, exchange switch on).
    virtual bool IsJsonExchangeOn() const { return false; }
    // Sends the observation's JSON text over that link.
    virtual void SendJson(const CVisee&) {}
    // The resolved colour of the observation for its JSON members.
    virtual Rgb GetJsonColor(const CVisee&) const { return {}; }
    // The projection planes: their count, and a folded point (x, y, distance to
    // the plane) back in world coordinates; false when the plane cannot do it.
    virtual int GetProjectionPlaneCount() const { return 0; }
    virtual bool PlaneToWorld(int plane, double x, double y, double d, double& wx, double& wy,
                              double& wz) const {
        return false;
    }
    // Pushes the observation to its mirror in the drawing database (DWG or DGN
    // by the mode); while the drawing is deferred, marks it to be pushed then.
    virtual void UpdateDrawing(CVisee& visee);

    // Held while a read files observations: their pushes to the drawing wait,
    // and when the outermost deferral ends each observation (and station)
    // that asked is pushed once, rather than once per field or filing step.
    class DrawingDeferral {
    public:
        explicit DrawingDeferral(CViseeDocument& document);
        ~DrawingDeferral();
        DrawingDeferral(const DrawingDeferral&) = delete;
        DrawingDeferral& operator=(const DrawingDeferral&) = delete;

    private:
        CViseeDocument& m_document;
    };
    bool IsDrawingDeferred() const { return m_nDrawingDeferrals > 0; }

    // The coded objects of an observation are rebuilt on the interface
    // thread only: another thread hands the observation's identity over, and
    // the interface thread finds it again (or not, once it has gone) before
    // rebuilding. Without an interface to post to nothing is rebuilt.
    virtual void PostUpdateCodes(std::uint64_t viseeIdentity) {}
    // Tells every view of the document (hint 40: a drawing mirror went or
    // moved under the editor's selection).
    static constexpr int kHintMirrorChanged = 40;
    virtual void NotifyViews(int hint) {}

    // The field book, in document order.
    virtual std::size_t GetViseeCount() const { return 0; }
    virtual CVisee* GetViseeAt(std::size_t) const { return nullptr; }

    // What the computations of a sighting read.
    // The station of that name; none for an empty name or an unknown one.
    virtual CViseeStation* FindViseeStation(std::string_view name) const { return nullptr; }
    // The projection scale factor of horizontal distances; 1 when its switch is off.
    virtual double GetDistanceScaleFactor() const { return 1.0; }
    // True with the refraction coefficient when the curvature-and-refraction switch is on.
    virtual bool GetCurvatureCorrection(double& k) const { return false; }
    // Coordinates, heights and L1 + L2 sqrt(d) in metres, angles in gon; the
    // instrument's standard deviation in milligon.
    struct Tolerances {
        double coord = 0.0, height = 0.0, l1 = 0.0, l2 = 0.0, angle = 0.0, deviation = 0.0;
        double Length(double distance) const { return l1 + l2 * std::sqrt(std::fabs(distance)); }
    };
    virtual Tolerances GetTolerances() const { return {}; }
    // The document's coordinate system; none when it has not been chosen.
    virtual CAssociationEllipseProjection* GetCoordinateSystem() const { return nullptr; }
    // The current plane, which sightings are folded on while the main link
    // measures with an instrument that does not fold itself; none otherwise.
    // index receives its place in the plane list, -1 when it is not there.
    virtual const CProjectionPlane* GetFoldingPlane(int& index) const { return nullptr; }
    virtual const CProjectionPlane* GetProjectionPlane(int index) const { return nullptr; }
    // The settings the application read at start.
    virtual const XGeneralOptions& GetViseeOptions() const;
    // SetModifiedFlag and the coordinates-computed flag.
    virtual void MarkCoordinatesComputed() {}
    // A message box with the system's style bits; returns the answer (1 OK, 2 Cancel).
    virtual int ShowViseeMessage(const std::string& text, unsigned int style) const;
    // The same through the current document, or the plain box without one.
    static int ShowCurrentMessage(const std::string& text, unsigned int style);

    // The current stake-out list (none when no list is current); the setter
    // only records it, the document's own operation marks the members.
    virtual CListeImplantation* GetCurrentStakeOutList() const { return nullptr; }
    virtual void SetCurrentStakeOutList(CListeImplantation*) {}

    // What the drawing of an observation reads: the labels of the drawing
    // view's observation filter (false when the document has no drawing
    // view, and nothing is drawn), the label font height in pixels and the
    // decimals of heights.
    struct ViseeLabels {
        bool nameSightings = true, nameKnown = true;
        bool heightSightings = false, heightKnown = false;
        bool code = false;
    };
    virtual bool GetViseeLabels(ViseeLabels& labels) const { return false; }
    virtual int GetLabelFontPixels() const { return 14; }
    virtual int GetHeightDecimals() const { return 2; }

    // The report output (destinations -3 to 2; see the document). The
    // format is the program's own; it is formatted once, here.
    int PrintReport(int destination, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual int VPrintReport(int destination, const char* format, va_list args);

    // The application's current document, which new observations belong to.
    static CViseeDocument* GetCurrent();
    static void SetCurrent(CViseeDocument* document);

protected:
    // Pushes what waited for the end of a deferral; a document with more
    // drawn records than its observations pushes those too.
    virtual void PushDeferredDrawing();
    static bool TakeDeferredMark(CVisee& visee);

private:
    int m_nDrawingDeferrals = 0;
    std::size_t m_nDeferredMarks = 0; // observations marked since the last push, at most
};
