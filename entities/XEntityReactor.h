// The reactor embedded in every entity that binds its mirror in the DWG-style
// database back to it.
//
// Attached to the mirror as a transient reactor, it brings the edits made in
// the drawing back into the entity (read-back), forgets or re-creates an
// erased mirror, and marks the entity's background map modified. The entity
// takes it off the mirror while it writes there itself, so that its own
// writes do not come back. It lives exactly as long as its entity.
#pragma once

#include "platform/drawing/ObjectReactor.h"

class XEntity;

class XEntityReactor : public platform::drawing::ObjectReactor {
public:
    explicit XEntityReactor(XEntity* entity) : m_pEntity(entity) {}
    XEntityReactor(const XEntityReactor&) = delete;
    XEntityReactor& operator=(const XEntityReactor&) = delete;

    XEntity* GetEntity() const { return m_pEntity; }

    void Erased(const platform::drawing::DbObject* object, bool erasing) override;
    void ModifiedGraphics(const platform::drawing::DbObject* object) override;
    void ModifyUndone(const platform::drawing::DbObject* object) override;
    void Goodbye(const platform::drawing::DbObject* object) override;

private:
    XEntity* m_pEntity;
};
