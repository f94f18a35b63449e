// One layer of the drawing: name, DGN level name, line type, state and colour,
// and the count of the entities that lie on it.
//
// The layer's mirrors in the drawing databases are kept as ids, null until
// the layer is written there.
#pragma once

#include "platform/archive/Serializable.h"

#include "platform/drawing/ObjectId.h"

#include <cstdint>
#include <string>

class XCadDoc;

class XLayer : public platform::Serializable {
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

    bool IsFrozen() const { return (m_nFlags & kFrozen) != 0; }
    bool IsOn() const { return m_bOn != 0; }

    std::uint64_t m_idDgnLevel = 0;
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
