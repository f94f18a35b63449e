#include "fieldbook/CViseeDocument.h"

#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <exception>
#include <typeinfo>

namespace {
CViseeDocument* g_current = nullptr; // set and read on the user-interface thread only

// Whether a push could change anything. An observation's own pushes end at
// once while it has no mirror, and a mirror made later starts from the
// fields as they then stand: such an observation need not wait for the end
// of a read (an opening reads every one of them before any mirror exists).
// A derived kind may push otherwise, and always waits.
bool MayPush(const CVisee& visee) {
    return typeid(visee) != typeid(CVisee) || !visee.m_idDwg.IsNull() || !visee.DgnId().IsNull();
}
} // namespace

CViseeDocument* CViseeDocument::GetCurrent() {
    return g_current;
}
void CViseeDocument::SetCurrent(CViseeDocument* document) {
    g_current = document;
}

void CViseeDocument::UpdateDrawing(CVisee& visee) {
    if (IsDrawingDeferred()) {
        if (!MayPush(visee)) return;
        if (!visee.m_bDrawingDeferred) ++m_nDeferredMarks;
        visee.m_bDrawingDeferred = true;
        return;
    }
    visee.UpdateOdaObject();
}

CViseeDocument::DrawingDeferral::DrawingDeferral(CViseeDocument& document) : m_document(document) {
    ++m_document.m_nDrawingDeferrals;
}

CViseeDocument::DrawingDeferral::~DrawingDeferral() {
    if (--m_document.m_nDrawingDeferrals > 0) return;
    try {
        m_document.PushDeferredDrawing();
    } catch (const std::exception& e) {
        // A destructor cannot pass it on; the drawing is rebuilt at the next push.
        std::fprintf(stderr, "kestrane: drawing refresh after a read: %s\n", e.what());
    }
}

bool CViseeDocument::TakeDeferredMark(CVisee& visee) {
    const bool marked = visee.m_bDrawingDeferred;
    visee.m_bDrawingDeferred = false;
    return marked;
}

void CViseeDocument::PushDeferredDrawing() {
    // Nothing marked: the observations are not gone through at all. The
    // count is an upper bound (a marked observation may have gone since),
    // and stays when a push fails, so that the next push finds the rest.
    if (m_nDeferredMarks == 0) return;
    for (std::size_t i = 0, n = GetViseeCount(); i < n; ++i)
        if (CVisee* visee = GetViseeAt(i); visee && TakeDeferredMark(*visee)) UpdateDrawing(*visee);
    m_nDeferredMarks = 0;
}

const XGeneralOptions& CViseeDocument::GetViseeOptions() const {
    static const XGeneralOptions defaults;
    return defaults;
}

int CViseeDocument::ShowViseeMessage(const std::string& text, unsigned int style) const {
    return XShowMessage(style, text);
}

int CViseeDocument::ShowCurrentMessage(const std::string& text, unsigned int style) {
    if (const CViseeDocument* doc = GetCurrent()) return doc->ShowViseeMessage(text, style);
    return XShowMessage(style, text);
}

int CViseeDocument::PrintReport(int destination, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VPrintReport(destination, format, args);
    va_end(args);
    return result;
}

int CViseeDocument::VPrintReport(int, const char* format, va_list args) {
    // A document without report file: the text goes to the log, so nothing is lost.
    std::vfprintf(stderr, format, args);
    return 1;
}
