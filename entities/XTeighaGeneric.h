// The stand-in for an object of the drawing database that no entity class
// describes (an element drawn with the drawing's own commands, or imported).
//
// Its layer, line type, colour and extents are read from the object, whose
// id it takes; its geometry stays in the database. It writes nothing into
// the document archive and never makes an object of its own: the document
// makes wrappers again from its drawing after every read.
#pragma once

#include "entities/XEntity.h"

class XTeighaGeneric : public XEntity {
    KST_DECLARE_SERIAL(XTeighaGeneric)

public:
    static constexpr std::int16_t kKind = 31;

    XTeighaGeneric();
    explicit XTeighaGeneric(const XEntityExtents& extents);

    void Serialize(platform::Archive& ar) override {}
    bool WriteDwg(platform::drawing::ObjectId space) override { return false; }
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override { return false; }
};
