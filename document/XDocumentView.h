// What the document tells each of its views: an update hint, with the view
// that caused it (which may skip work it has done) and an object the hint
// is about. The views live above the document and implement this.
#pragma once

namespace platform::drawing {
class Editor;
}
struct XEntityExtents;

class XDocumentView {
public:
    virtual ~XDocumentView() = default;
    virtual void OnUpdate(const void* sender, int hint, const void* object) = 0;
    // Ends a request for input the view is waiting on (before its frame
    // closes); false when it waits on none.
    virtual bool CancelPendingInput() { return false; }
    // The editor that shows the document's working selection set: the DWG
    // view's; null for every other view.
    virtual platform::drawing::Editor* WorkingSetEditor() { return nullptr; }
    // The working set changed outside the view: its grips follow.
    virtual void WorkingSetChanged() {}
    // Repaints the part of a world box the view shows; the views that draw
    // no world (tables, forms) have nothing to repaint.
    virtual void RepaintExtents(const XEntityExtents& extents) {}
};
