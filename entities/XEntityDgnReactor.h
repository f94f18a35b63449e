// The reactor embedded in every entity that binds its element in the
// DGN-style database back to it: the twin of XEntityReactor.
//
// Attached to the element, it brings the edits made in the drawing back
// into the entity, forgets an erased element and marks the entity's
// background map modified. The entity takes it off while it writes there
// itself. It lives exactly as long as its entity.
#pragma once

#include "platform/drawing/DgElement.h"

class XEntity;

class XEntityDgnReactor : public platform::drawing::DgElementReactor {
public:
    explicit XEntityDgnReactor(XEntity* entity) : m_pEntity(entity) {}
    XEntityDgnReactor(const XEntityDgnReactor&) = delete;
    XEntityDgnReactor& operator=(const XEntityDgnReactor&) = delete;

    XEntity* GetEntity() const { return m_pEntity; }

    void Erased(const platform::drawing::DgElement* element, bool erasing) override;
    void ModifiedGraphics(const platform::drawing::DgElement* element) override;
    void ModifyUndone(const platform::drawing::DgElement* element) override;
    void Goodbye(const platform::drawing::DgElement* element) override;

private:
    XEntity* m_pEntity;
};
