#include "fieldbook/CViseeDocument.h"

namespace {
CViseeDocument* g_current = nullptr; // set and read on the user-interface thread only
}

CViseeDocument* CViseeDocument::GetCurrent() {
    return g_current;
}
void CViseeDocument::SetCurrent(CViseeDocument* document) {
    g_current = document;
}
