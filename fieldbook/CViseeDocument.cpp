#include "fieldbook/CViseeDocument.h"

#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cstdio>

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
    visee.UpdateOdaObject();
}

const XGeneralOptions& CViseeDocument::GetViseeOptions() const {
    static const XGeneralOptions defaults;
    return defaults;
}

int CViseeDocument::ShowViseeMessage(const std::string& text, unsigned int style) const {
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
