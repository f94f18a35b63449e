#include "document/XUndoRecording.h"

namespace {
XUndoRecording* g_pRecorder = nullptr;
} // namespace

XUndoRecording* SetUndoRecording(XUndoRecording* recorder) {
    XUndoRecording* before = g_pRecorder;
    g_pRecorder = recorder;
    return before;
}

XUndoRecording* GetUndoRecording() {
    return g_pRecorder;
}

void StartUndoRecord(CKestDoc& doc) {
    if (g_pRecorder) g_pRecorder->StartUndoRecord(doc);
}
