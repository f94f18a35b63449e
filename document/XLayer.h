// One layer of the drawing: name, DGN level name, line type, state and colour,
// and the count of the entities that lie on it.
//
// The layer's mirrors in the drawing databases are kept as ids, null until
// the layer is written there.
#pragma once

#include "entities/XEntityLayer.h"
#include "platform/archive/Serializable.h"

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <cstdint>
#include <string>

class XCadDoc;
class XEntity;

class XLayer : public platform::Serializable, public XEntityLayer {
    KST_DECLARE_SERIAL(XLayer)
public:
    static constexpr std::uint16_t kFrozen = 0x1;

    XLayer() = default;
    // The record of old site files, which kept the drawing tables.
    void Serialize(platform::Archive& ar) override;
    explicit XLayer(XCadDoc* doc) : m_pDoc(doc) {}
    XLayer(XCadDoc* doc, std::string name) : m_strName(std::move(name)), m_pDoc(doc) {}

    // Writes the layer into the document's DWG database: a layer record of
    // its name and colour, with the line type of its line-type name or else
    // the table's first; keeps the record's id. True in DGN mode (nothing to
    // do); false on any database error.
    virtual bool WriteToDwg();
    // Takes the level of the document's DGN database: its number as the
    // name, its name as the description, its colour, style, weight, hidden
    // and frozen flags (the level's overrides where it uses them).
    void ReadDgn(const platform::drawing::DgElementId& level);

    // What entities read of their layer.
    const std::string& GetLayerName() const override { return m_strName; }
    int GetLayerIndex() const override;
    bool IsLayerFrozen() const override { return IsFrozen(); }
    bool IsLayerOn() const override { return IsOn(); }
    int GetLayerColor() const override { return m_nColor; }
    platform::drawing::ObjectId GetDwgLayerId() const override { return m_idDwgLayer; }
    platform::drawing::DgElementId GetDgnLevelId() const override { return m_idDgnLevel; }
    void AddEntityCount(int delta) override { m_nEntities += delta; }

    // Puts the entity on this layer (it takes the layer's line type when it
    // has none) and, with addToList, into the document's entity list at its
    // head or tail with its drawing mirror. False for no entity.
    bool AddEntity(XEntity* entity, bool atHead, bool addToList);
    // Takes every entity of the layer but attributes out of the entity list,
    // erasing its mirrors, and deletes it; constraint-network members (kinds
    // 11 and 12) are only taken out unless deleteAll, as their network owns
    // them.
    void DeleteEntities(bool deleteAll);

    // The layer's on switch (0: off, out of extents and picking), and its
    // drawing mirror hidden or shown to match: the mirror is set to the
    // switch, not toggled, so that one already in that state stays there.
    void SetOn(std::uint16_t on);

    bool IsFrozen() const { return (m_nFlags & kFrozen) != 0; }
    bool IsOn() const { return m_bOn != 0; }

    platform::drawing::DgElementId m_idDgnLevel;
    platform::drawing::ObjectId m_idDwgLayer;
    std::int32_t m_nAux1 = 0;
    std::int32_t m_nEntities = 0;
    std::string m_strName;     // for a DGN level, its number in decimal
    std::string m_strNameDgn;  // the DGN level name
    std::string m_strLineType; // line type name
    std::uint16_t m_nFlags = 0;
    std::uint16_t m_bOn = 1;
    std::uint16_t m_nColor = 0;
    std::int32_t m_nLineWeight = 0;
    std::int64_t m_nAux2[4] = {};
    std::int64_t m_nAux3[2] = {};
    XCadDoc* m_pDoc = nullptr;
    std::uint16_t m_nAux4 = 0;
    std::int32_t m_nAux5[4] = {0, 1, 1, 0xFF0000};
};
