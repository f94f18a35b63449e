#include "fieldbook/CViseeDocument.h"

#include "fieldbook/CVisee.h"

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
