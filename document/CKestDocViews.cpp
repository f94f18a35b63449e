// The site's drawing views and the commands of its own: undo and redo of the
// drawing, the enabling of copy and paste, and the picking of what lies at a
// point of the drawing, observations and stations included.
#include "document/CKestDoc.h"

#include "document/DwgClipboardData.h"
#include "document/XAppServices.h"
#include "document/XClipboardFormats.h"
#include "document/XUndoRecording.h"
#include "entities/XEntityExtents.h"
#include "entities/XText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

constexpr const char* kDwgViewerClass = "CDwgViewer";
constexpr const char* kDgnViewerClass = "CDgnViewer";
// The views redraw everything after an undo, the changed objects after a redo.
constexpr int kHintUndo = 0;
constexpr int kHintRedo = 12;

bool HasGuiClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

bool CKestDoc::OpenDwgViewer(const std::string& gsModule) {
    XAppServices* app = GetAppServices();
    if (!app) return false;
    app->SetRecentGsModule(gsModule);
    // The new view makes itself the document's DWG view on its first update.
    return app->OpenDocumentView(*this, kDwgViewerClass);
}

bool CKestDoc::OpenDwgViewerRecent() {
    XAppServices* app = GetAppServices();
    return app && OpenDwgViewer(app->GetRecentGsModule());
}

XDocumentView* CKestDoc::FindFirstDrawingView() const {
    XAppServices* app = GetAppServices();
    if (!app) return nullptr;
    for (XDocumentView* view : GetViews()) {
        if (!view) continue;
        const std::string viewClass = app->ViewClassOf(*view);
        if (viewClass == kDwgViewerClass || viewClass == kDgnViewerClass) return view;
    }
    return nullptr;
}

bool CKestDoc::CloseOtherFrames(const XDocumentView* keep) {
    XAppServices* app = GetAppServices();
    // Destroying a frame takes its view out of the list: walk a copy.
    const std::vector<XDocumentView*> views = GetViews();
    for (XDocumentView* view : views) {
        if (!view || view == keep) continue;
        const std::vector<XDocumentView*>& now = GetViews();
        if (std::find(now.begin(), now.end(), view) == now.end()) continue;
        CanCloseFrame();
        if (!app || !app->DestroyViewFrame(*view)) return false;
    }
    return true;
}

// The records are the document's, not the drawing database's: the same
// ones serve both modes, each change putting back its entities' mirrors.
void CKestDoc::OnUndo() {
    XUndoRecording* undo = GetUndoRecording();
    m_bUndoing = true;
    const bool done = undo && undo->Undo(*this);
    m_bUndoing = false;
    if (done) MarkDataModified();
    UpdateAllViews(nullptr, kHintUndo);
}

void CKestDoc::OnRedo() {
    XUndoRecording* undo = GetUndoRecording();
    m_bUndoing = true;
    const bool done = undo && undo->Redo(*this);
    m_bUndoing = false;
    if (done) MarkDataModified();
    UpdateAllViews(nullptr, kHintRedo);
}

bool CKestDoc::OnUpdateUndo() const {
    const XUndoRecording* undo = GetUndoRecording();
    return undo && undo->CanUndo(*this);
}

bool CKestDoc::OnUpdateRedo() const {
    const XUndoRecording* undo = GetUndoRecording();
    return undo && undo->CanRedo(*this);
}

bool CKestDoc::OnUpdateCopy() {
    return GetSelectionSet().Count() > 0;
}

bool CKestDoc::OnUpdatePaste() const {
    if (!HasGuiClipboard()) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return false;
    for (int f = 0; f < XClipboardFormats::kCount; ++f) {
        const std::string name = XClipboardFormats::GetFormatName(
            XClipboardFormats::GetId(static_cast<XClipboardFormats::Format>(f)));
        if (!name.empty() && data->hasFormat(QString::fromStdString(name))) return true;
    }
    // What the paste reads: a drawing record another program (or our copy)
    // put there.
    for (const char* name : DwgClipboardData::kOldFormats)
        if (data->hasFormat(name)) return true;
    for (const char* name : DwgClipboardData::kNewFormats)
        if (data->hasFormat(name)) return true;
    return false;
}

XEntity* CKestDoc::PickEntity(const double point[3], double tolerance, int vertexTest, bool all) {
    if (XEntity* e = XCadDoc::PickEntity(point, tolerance, vertexTest, all)) return e;
    double hit[3] = {0, 0, 0};
    return FindEntitiesAt(point, hit, tolerance, nullptr, nullptr, all);
}

XEntity* CKestDoc::PickEntity(const double point[3], double tolerance, std::vector<XEntity*>* list,
                              int vertexTest, bool all) {
    if (!list) return PickEntity(point, tolerance, vertexTest, all);
    double hit[3] = {0, 0, 0};
    FindEntitiesAt(point, hit, tolerance, list, nullptr, all);
    return nullptr;
}

void CKestDoc::InvalidateExtents(const XEntityExtents& extents) {
    for (XDocumentView* view : GetViews())
        if (view) view->RepaintExtents(extents);
}

void CKestDoc::ReloadCommandBar() {
    if (m_bRebuildingCodes) return;
    if (XAppServices* app = GetAppServices()) app->ReloadCommandBar();
}

void CKestDoc::SetDisplayRotation(double radians) {
    if (radians == m_dDisplayRotation) return;
    m_dDisplayRotation = radians;
    // A text kept upright is written turned for the view: its mirror is
    // made again for the new rotation. The mirrors go to the current
    // document's drawing, which must be this one meanwhile.
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XEntityDocument::SetCurrent(this);
    for (XEntity* entity : m_lstEntities.Items())
        if (auto* text = dynamic_cast<XText*>(entity); text && text->m_keepUpright) text->UpdateDwgEntity();
    XEntityDocument::SetCurrent(current);
}
