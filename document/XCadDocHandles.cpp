/*
 * Draws the handles of the selected entities, and when exactly one is selected asks a replaceable
 * hook, by the entity's kind, which vertex to pass along.
 */
#include "document/XCadDoc.h"

std::function<std::optional<int>(int kind)>& XCadDoc::ToolVertexHook() {
    static std::function<std::optional<int>(int kind)> hook;
    return hook;
}

void XCadDoc::DrawSelectionHandles(XDeviceContext& dc, const XEntityView& view) {
    constexpr int kDrawn = 1;
    const auto count = m_lstSelection.GetCount();
    if (count == 1) {
        XEntity* entity = m_lstSelection.GetAt(0);
        const std::optional<int> vertex =
            ToolVertexHook() ? ToolVertexHook()(entity->m_nKind) : std::optional<int>();
        if (vertex) {
            entity->DrawHandles(dc, view, kDrawn, *vertex);
            return;
        }
    }
    // An unset hook or an empty answer also ends here, with -1 as the vertex.
    for (XEntity* entity : m_lstSelection.Items()) entity->DrawHandles(dc, view, kDrawn, -1);
}
