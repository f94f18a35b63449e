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

void XEntityReactor::Erased(const DbObject* object, bool erasing) {
    if (!erasing) return;
    const_cast<DbObject*>(object)->RemoveReactor(this);
    m_pEntity->DetachOdaObject();
    if (KeepsMirror(*m_pEntity)) {
        m_pEntity->AddToDatabase();
        return;
    }
    m_pEntity->MarkBackgroundMap();
}

void XEntityReactor::ModifiedGraphics(const DbObject* object) {
    if (object->IsErased()) {
        const_cast<DbObject*>(object)->RemoveReactor(this);
        m_pEntity->m_idDwg = {};
        if (KeepsMirror(*m_pEntity)) {
            m_pEntity->AddToDatabase();
            return;
        }
    } else {
        if (m_pEntity->m_nKind != 32 && FollowsCode(*m_pEntity)) return;
        m_pEntity->ReadDwg(object->Id());
    }
    m_pEntity->MarkBackgroundMap();
}

void XEntityReactor::ModifyUndone(const DbObject* object) {
    // Every entity that does not follow a code follows its object back, also
    // one without a parent.
    if (!object->IsErased() && !FollowsCode(*m_pEntity)) m_pEntity->ReadDwg(object->Id());
}

void XEntityReactor::Goodbye(const DbObject* object) {
    // The database goes away: the id would name an object that no longer exists.
    if (object && m_pEntity->m_idDwg == object->Id()) m_pEntity->m_idDwg = {};
}
