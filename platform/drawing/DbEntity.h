// The base of every entity: an object with graphics in a block record.
//
// An entity keeps its layer, line type and line-type scale, colour index
// (256 by layer, 0 by block, 1..255 its own) and visibility; it computes its
// geometric extents and draws itself into standard primitives.
#pragma once

#include "platform/drawing/DbObject.h"
#include "platform/drawing/Geometry.h"

namespace platform::drawing {

class Drawer;
class ViewportDrawer;

class DbEntity : public DbObject {
public:
    static constexpr short kByBlock = 0;
    static constexpr short kByLayer = 256;

    ObjectId LayerId() const { return ObjectId(GetDatabase(), m_layer); }
    void SetLayer(ObjectId layer);
    // By name, in the entity's database; throws KeyNotFound.
    void SetLayer(std::string_view name);
    std::string Layer() const;
    ObjectId LinetypeId() const { return ObjectId(GetDatabase(), m_linetype); }
    void SetLinetype(ObjectId linetype);
    std::string Linetype() const;
    double LinetypeScale() const;
    void SetLinetypeScale(double scale);
    short ColorIndex() const { return m_color; }
    // 0..256; InvalidInput otherwise.
    void SetColorIndex(short color);
    // Line weight in hundredths of a millimetre, or kLineWeightByLayer,
    // kLineWeightByBlock, kLineWeightDefault.
    static constexpr short kLineWeightByLayer = -1, kLineWeightByBlock = -2, kLineWeightDefault = -3;
    short LineWeight() const { return m_lineWeight; }
    // -3..211; InvalidInput otherwise.
    void SetLineWeight(short weight);
    bool IsVisible() const { return m_visible; }
    void SetVisibility(bool visible);
    // Layer current layer, line type by layer, colour by layer.
    void SetDatabaseDefaults(Database* db);

    // False when the entity has no extents (an empty text, for example).
    DbEntity* AsEntity() noexcept override { return this; }

    virtual bool GetGeomExtents(Extents3d& extents) const = 0;
    virtual void WorldDraw(Drawer& drawer) const = 0;
    // The part of the drawing that depends on the view (symbols of a fixed
    // size on screen); after WorldDraw, in every viewport that shows it.
    virtual void ViewportDraw(ViewportDrawer& drawer) const {}
    // Moves the entity by a transform; InvalidInput for a transform the
    // entity cannot take (a non-uniform scale of a circle).
    virtual void TransformBy(const Matrix3d& m) = 0;
    // True for our own classes whose drawing is more than their standard
    // kind shows: the files then carry that drawing too.
    virtual bool DrawsOwnGraphics() const { return false; } // Default: standard kinds draw as they are
    // True for our own classes whose screen drawing (ViewportDraw) is what a
    // plan of the drawing must show: the files that ask for it carry that
    // drawing too, sized for paper.
    virtual bool FilesViewportDraw() const { return false; }

    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    // Entities own others (vertices, attributes): those follow the record,
    // closed by a SEQEND. OwnedKind is the kind of record that follows this
    // one as read from a file, null when none does; AppendOwned takes one
    // (the entity is then in a database and open for write).
    virtual void DxfOutOwned(DxfOut& out) const {}
    virtual const char* OwnedKind() const { return nullptr; }
    virtual void AppendOwned(std::unique_ptr<DbEntity> owned);

protected:
    // An entity's own line-type scale: most have 1 and carry none.
    struct EntitySide : Side {
        double ltscale = 1.0;
    };
    std::unique_ptr<Side> MakeSide() const override { return std::make_unique<EntitySide>(); }
    EntitySide& GetEntitySide() { return static_cast<EntitySide&>(GetSide()); }
    const EntitySide* FindEntitySide() const { return static_cast<const EntitySide*>(FindSide()); }

    void OnAppended() override;
    void NotifyModified() override;
    // Writes the fields shared by every entity and the entity's own marker.
    void DxfOutEntity(DxfOut& out, const char* subclass) const;

private:
    // Makes the side record only for a scale other than 1.
    void StoreLinetypeScale(double scale);

    // First, in the padding that ends the object's own members.
    short m_color = kByLayer;
    short m_lineWeight = kLineWeightByLayer;
    bool m_visible = true;
    Handle m_layer = 0;
    Handle m_linetype = 0;

    friend class DxfReader;
};

} // namespace platform::drawing
