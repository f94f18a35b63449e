#include "entities/XEntityReactor.h"

#include "entities/XEntity.h"
#include "platform/drawing/DbObject.h"

using platform::drawing::DbObject;

namespace {

// Observations and stations always keep a mirror: the drawing shows them.
bool KeepsMirror(const XEntity& e) {
    return e.m_nKind == 13 || e.m_nKind == 14;
}

// Members of a code line or a code symbol follow their code, not the drawing.
bool FollowsCode(const XEntity& e) {
    return e.m_pParent && e.m_pParent->IsCodeLineOrSymbol();
}

} // namespace

XEntity* XEntityReactor::GetEntity() const {
    return static_cast<XEntity*>(const_cast<XEntityReactor*>(this));
}

void XEntityReactor::Erased(const DbObject* object, bool erasing) {
    if (!erasing) return;
    XEntity* const entity = GetEntity();
    const_cast<DbObject*>(object)->RemoveReactor(this);
    entity->DetachOdaObject();
    if (KeepsMirror(*entity)) {
        entity->AddToDatabase();
        return;
    }
    entity->MarkBackgroundMap();
}

void XEntityReactor::ModifiedGraphics(const DbObject* object) {
    XEntity* const entity = GetEntity();
    if (object->IsErased()) {
        const_cast<DbObject*>(object)->RemoveReactor(this);
        entity->m_idDwg = {};
        if (KeepsMirror(*entity)) {
            entity->AddToDatabase();
            return;
        }
    } else {
        if (entity->m_nKind != 32 && FollowsCode(*entity)) return;
        entity->ReadDwg(object->Id());
    }
    entity->MarkBackgroundMap();
}

void XEntityReactor::ModifyUndone(const DbObject* object) {
    XEntity* const entity = GetEntity();
    // Every entity that does not follow a code follows its object back, also
    // one without a parent.
    if (!object->IsErased() && !FollowsCode(*entity)) entity->ReadDwg(object->Id());
}

void XEntityReactor::Goodbye(const DbObject* object) {
    XEntity* const entity = GetEntity();
    // The database goes away: the id would name an object that no longer exists.
    if (object && entity->m_idDwg == object->Id()) entity->m_idDwg = {};
}
