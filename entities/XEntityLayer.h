// What an entity reads of its layer.
//
// Layers belong to the document, above the entities; the document's layer
// class implements this interface, and an entity keeps a plain pointer to it.
// The document owns its layers and outlives its entities.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <string>

class XEntityLayer {
public:
    virtual ~XEntityLayer() = default;
    virtual const std::string& GetLayerName() const = 0;
    // Position in the document's layer array; -1 when it is in none.
    virtual int GetLayerIndex() const = 0;
    virtual bool IsLayerFrozen() const = 0;
    virtual bool IsLayerOn() const = 0;
    // Colour index of the layer, used by entities of colour by layer.
    virtual int GetLayerColor() const = 0;
    // Style of the layer's pen (0 solid, 1 dashes, 2 dots, 3 dash-dot, 4 dash-dot-dot, 5 none).
    virtual int GetLayerPenStyle() const { return 0; }
    // The layer record that mirrors it in the DWG-style database; null when none.
    virtual platform::drawing::ObjectId GetDwgLayerId() const { return {}; }
    // The level that mirrors it in the DGN-style database; null when none.
    virtual platform::drawing::DgElementId GetDgnLevelId() const { return {}; }
    // Entities on the layer; the entity keeps it when it joins or leaves.
    virtual void AddEntityCount(int delta) {}
};
