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

class CVisee;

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
    // Pushes the observation to its mirror in the drawing database (DWG or DGN by the mode).
    virtual void UpdateDrawing(CVisee& visee);

    // The application's current document, which new observations belong to.
    static CViseeDocument* GetCurrent();
    static void SetCurrent(CViseeDocument* document);
};
