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
    XEntityReactor() = default;
    XEntityReactor(const XEntityReactor&) = delete;
    XEntityReactor& operator=(const XEntityReactor&) = delete;

    // The entity is the reactor itself (a private base of it): a drawing of
    // a million entities keeps no million pointers back.
    XEntity* GetEntity() const;

    void Erased(const platform::drawing::DbObject* object, bool erasing) override;
    void ModifiedGraphics(const platform::drawing::DbObject* object) override;
    void ModifyUndone(const platform::drawing::DbObject* object) override;
    void Goodbye(const platform::drawing::DbObject* object) override;
};
