// The site as the frame and the views work it, beyond its parts: the
// question before its contents are given up, the cancel signal of its long
// operations, the application's entries, the report lines, the tolerance
// set, the bringing forward of one of its views, its current usage record
// and the command context of its DGN drawing.
//
// A window that drives the site as a whole, not one of its parts, takes this
// part of the document.
#pragma once

#include "document/CStatistiqueUser.h"
#include "platform/system/Event.h"

#include <memory>
#include <string>

struct XCommandContext;

class XDocSite {
public:
    virtual ~XDocSite() = default;

    // Asked before the contents are given up (new site, open, exit): offers
    // to save the codification and the site when they changed. False when
    // the user cancelled or a save failed.
    virtual bool SaveModified() = 0;

    // Brings the document's first open view of that run-time class to the
    // front; false when none is open.
    virtual bool ActivateViewOfClass(const std::string& viewClass) = 0;

    // The application's whole-number entry; Cancel without one.
    virtual bool SaisieGeneriqueEntier(const std::string& prompt, int& value) = 0;
    // The application's text entry; Cancel without one.
    virtual bool SaisieGeneriqueTexte(std::string& text, const std::string& prompt) = 0;

    // A report line (see CKestDoc::VPrintReport) cut at 3,900 characters.
    virtual int PrintReport2(int destination, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;

    // The tolerance set of the header's precision class.
    virtual void LoadTolerances() = 0;

    // Command 6126: the arcs of the drawing made polylines after the user's
    // confirmation.
    virtual void OnModificationArcs() = 0;

    // The command context of the commands on the DGN drawing, made by the
    // application at the first call and kept: its input asks the points of
    // the document's DGN view. Null without an application that makes one.
    virtual std::shared_ptr<XCommandContext> GetDgnCommandContext() = 0;

    // The document's cancel signal for long operations.
    platform::Event m_hCancelEvent{true};
    // The usage record of the current user, stamped at each change.
    CStatistiqueUser* m_pCurStatistique = nullptr;
};
