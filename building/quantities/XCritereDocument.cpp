/*
 * Keeps one program-wide pointer to the installed drawing without owning it, so a document must be
 * withdrawn with SetCurrent(nullptr), which brings back the empty drawing, before it dies.
 */
#include "building/quantities/XCritereDocument.h"

namespace {

class EmptyDrawing : public XCritereDocument {
public:
    void GetEntities(std::vector<XEntity*>& out) const override { out.clear(); }
    XEntityLayer* FindLayer(std::string_view) const override { return nullptr; }
};

const EmptyDrawing kEmpty;
const XCritereDocument* g_current = nullptr;

} // namespace

const XCritereDocument& XCritereDocument::GetCurrent() {
    return g_current ? *g_current : kEmpty;
}

void XCritereDocument::SetCurrent(const XCritereDocument* document) {
    g_current = document;
}
