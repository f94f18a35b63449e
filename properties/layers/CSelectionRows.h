// The rows of the selection manager: the candidates of an ambiguous pick,
// one per entity, with the kind and layer texts of each and the switches of
// their layers.
//
// The rows hold entity pointers they do not own; an entity destroyed while
// listed leaves its row at once (the entities' destroy listener, chained to
// the one installed before).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class XDocDrawing;
class XEntity;

class CSelectionRows {
public:
    explicit CSelectionRows(XDocDrawing* doc);
    ~CSelectionRows();
    CSelectionRows(const CSelectionRows&) = delete;
    CSelectionRows& operator=(const CSelectionRows&) = delete;

    void SetDocument(XDocDrawing* doc) { m_pDoc = doc; }
    // The entities in the given order, those with an owner (the pieces a
    // coded object generates) left out.
    void SetSelection(const std::vector<XEntity*>& entities);
    const std::vector<XEntity*>& Entities() const { return m_entities; }
    std::size_t RowCount() const { return m_entities.size(); }
    // The row of the document's first selected entity, which a fill selects.
    std::optional<std::size_t> FirstSelectedRow() const;

    // Whether the entity's layer is the document's current one (the tick),
    // else the in-use icon shows.
    bool IsOnCurrentLayer(std::size_t row) const;
    // "Type": the kind of the entity; "Calque": its layer, or what names it
    // better (a station, a sight, a coded object's description).
    static std::string KindText(const XEntity& entity);
    std::string LayerText(const XEntity& entity) const;

    // The layer of the row's entity becomes the document's current layer;
    // false without one. The drawing is not touched.
    bool SetCurrentLayer(std::size_t row);

    enum class Toggle { On, Freeze };
    // One inversion of the layer of each row's entity in the drawing (two
    // rows on one layer leave it as it was), regenerate after each; for
    // on/off, hint 8 after the loop even with no row. The document's layers
    // are not read again.
    void ToggleLayers(const std::vector<std::size_t>& rows, Toggle toggle,
                      const std::function<void()>& regenerate);

    // Told of a row that left (its entity destroyed).
    std::function<void(std::size_t row)> m_rowRemoved;

private:
    static void OnEntityDestroyed(const XEntity* entity);
    void Forget(const XEntity* entity);

    XDocDrawing* m_pDoc;
    std::vector<XEntity*> m_entities;
};
