#include "fieldbook/CViseeDocument.h"

#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cstdio>
#include <exception>

namespace {
CViseeDocument* g_current = nullptr; // set and read on the user-interface thread only
}

CViseeDocument* CViseeDocument::GetCurrent() {
    return g_current;
}
void CViseeDocument::SetCurrent(CViseeDocument* document) {
    g_current = document;
}

void CViseeDocument::UpdateDrawing(CVisee& visee) {
    if (IsDrawingDeferred()) {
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
    for (std::size_t i = 0, n = GetViseeCount(); i < n; ++i)
        if (CVisee* visee = GetViseeAt(i); visee && TakeDeferredMark(*visee)) UpdateDrawing(*visee);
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
