// A named block definition of the drawing: an ordered list of entities with a
// base point, the box that encloses them, a layer index and a flag word.
//
// Block references name a block and find it in the document by name, so a
// block can be replaced under its references. A block named "*X" and a number
// is a group of document entities: its members stay entities of the
// document, and the block only refers to them; every other block owns its
// members. User-interface thread only.
#pragma once

#include "entities/XEntityExtents.h"
#include "platform/archive/Serializable.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class XEntity;
class XEntityDocument;
class XEntityLayer;
class XEntityStyle;

class XBlock : public platform::Serializable {
    KST_DECLARE_SERIAL(XBlock)

public:
    static constexpr std::uint16_t kGroupFlags = 65;

    XBlock();
    ~XBlock() override;
    XBlock(const XBlock&) = delete;
    XBlock& operator=(const XBlock&) = delete;

    void Serialize(platform::Archive& ar) override;

    // Creates the block record in the DWG-style database and writes every
    // member into it; true at once when the record exists, false outside the
    // DWG back-end or without a database.
    virtual bool WriteDwg();
    // The members, in drawing order; the block keeps ownership.
    virtual std::vector<XEntity*>& GetEntities() { return m_entities; }
    virtual XEntityExtents& GetExtents() { return m_extents; }
    // The box of the members; an empty block keeps its box.
    virtual void UpdateExtents();
    // Out of the document's block list; the caller then owns the block.
    virtual void RemoveFromDocument();
    virtual void DetachEntities();

    // Fills the block from a block record of the drawing database: name,
    // origin, box and the entities of the kinds the drawing knows; false
    // (nothing read) for a layout's record.
    bool ReadDwgBlockRecord(const platform::drawing::ObjectId& id);
    // Fills the block from a model of a cell library: name, global origin
    // as base point, its graphic elements as they stand and its reference
    // attachments as nested references. The members are never written into
    // the drawing; references copy the model itself (m_dgnCellId).
    void ReadDgnModel(const platform::drawing::DgElementId& id);

    // The block takes the entity over in every case: on a document without
    // any layer (and no layer given) the entity is destroyed.
    void AddEntity(XEntity* entity, XEntityLayer* layer = nullptr);
    // Moves an entity out of the block it belongs to into this one; a block
    // left empty by the move leaves the document and is destroyed.
    void TakeEntity(XEntity* entity);
    // Forgets the member (the entity is not destroyed).
    void RemoveEntity(XEntity* entity);
    void ClearEntities();
    // The box of the members with nested references placed from their own
    // blocks' boxes; a reference to a missing block, to this block or to a
    // block whose box is being computed (a cycle) gets a zero box.
    XEntityExtents& ComputeExtents(XEntityExtents& box);
    // The box of the members that are neither attribute definitions nor
    // attributes; unchanged when there is none.
    void ComputeExtentsWithoutAttDefs(XEntityExtents& box) const;
    void ScaleAboutBasePoint(double factor);
    // A member text (kind 1) has the style.
    bool UsesTextStyle(const XEntityStyle* style) const;
    // A group block's mirror: the DWG group of its members (made anew), or
    // its number as the graphic group of every DGN element.
    void SyncGroup();
    void SyncDgnGraphicGroup();
    void RebuildDwgGroup();
    // The DWG group, made when missing; an entity written joins it.
    void EnsureDwgGroup();
    void JoinDwgGroup(const platform::drawing::ObjectId& id);
    void SetEntitiesColorIndex(int color);
    void SetEntitiesParent(XEntity* parent);
    // Makes the block a group named "*X" and the document's next number.
    void SetAnonymousName();
    bool IsGroupName() const { return m_name.size() > 1 && m_name.compare(0, 2, "*X") == 0; }

    // The members' snap points relative to the base point, and the centre of
    // their plan box; the number of points added.
    static int CollectSnapPoints(const XBlock& block, std::vector<std::array<double, 3>>& points);

    // Each minimum takes the smaller, each maximum the larger value.
    static void Widen(XEntityExtents& box, const XEntityExtents& other);

    // A load of a document starts in the short block record layout.
    static void ResetArchiveLayout();

    platform::drawing::ObjectId m_blockRecordId;
    // The DWG group of a group block; null while it has none.
    platform::drawing::ObjectId m_groupId;
    std::uint64_t m_dgnCellId = 0;
    XEntityDocument* m_document = nullptr;
    XEntityExtents m_extents;
    std::uint16_t m_blockFlags = 0;
    std::int16_t m_layerIndex = 0;
    std::string m_name;
    double m_basePoint[3] = {0, 0, 0};
    // Set by the drawing readers; read by nothing and not archived.
    double m_spare[3] = {0, 0, 0};
    std::uint32_t m_archiveKey = 0;
    std::uint32_t m_useCount = 0;
    bool m_sharedEntities = false;

private:
    std::vector<XEntity*> m_entities;
};
