// The frames that hold the documents' views, as the domain folders reach
// them.
#pragma once

#include <string>

class CKestDoc;
class XDocumentView;

class XViewHost {
public:
    virtual ~XViewHost() = default;

    // Brings the first open view of that run-time class of the current
    // document to the front; false when none is open.
    virtual bool ActivateViewOfClass(const std::string& viewClass) = 0;
    // The run-time class of one of the document's views ("CDwgViewer", ...),
    // empty when the application does not know it.
    virtual std::string ViewClassOf(const XDocumentView& view) const = 0;
    // Destroys the frame that holds the view (its questions already asked);
    // false when no frame holds it.
    virtual bool DestroyViewFrame(XDocumentView& view) = 0;
    // A new frame of that view class for the document, its first update run;
    // false when none could be made.
    virtual bool OpenDocumentView(CKestDoc& doc, const std::string& viewClass) = 0;
    // The main frame's title follows the site's codification (after a save).
    virtual void UpdateFrameTitle(const CKestDoc& doc) = 0;
};
