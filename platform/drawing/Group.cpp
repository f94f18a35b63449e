/*
 * Holds a group's members as an ordered list of handles rather than pointers, and turns them into
 * object ids on demand. The setters and the membership changes call AssertWriteEnabled before they
 * modify anything. On reading, DxfInFields only collects handles; ResolveReferences then checks
 * them against the objects that were loaded.
 */
#include "platform/drawing/Group.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfFiler.h"

#include <algorithm>

namespace platform::drawing {

void Group::SetDescription(const std::string& text) {
    AssertWriteEnabled();
    m_description = text;
}
void Group::SetSelectable(bool selectable) {
    AssertWriteEnabled();
    m_selectable = selectable;
}
void Group::SetAnonymous(bool anonymous) {
    AssertWriteEnabled();
    m_anonymous = anonymous;
}

void Group::Append(ObjectId entity) {
    // A group that is not yet in a database takes the id unchecked.
    if (GetDatabase() && (entity.GetDatabase() != GetDatabase() || !entity.IsValid()))
        throw DrawingError(ErrorCode::InvalidObjectId, "entité d'une autre base");
    AssertWriteEnabled();
    // An entity already present keeps its place; adding it again changes nothing.
    if (!Has(entity)) m_entities.push_back(entity.GetHandle());
}

void Group::Remove(ObjectId entity) {
    AssertWriteEnabled();
    // std::remove keeps the order of the members that stay.
    m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), entity.GetHandle()), m_entities.end());
}

void Group::Clear() {
    AssertWriteEnabled();
    m_entities.clear();
}

bool Group::Has(ObjectId entity) const {
    return std::find(m_entities.begin(), m_entities.end(), entity.GetHandle()) != m_entities.end();
}

std::vector<ObjectId> Group::Entities() const {
    std::vector<ObjectId> out;
    for (Handle h : m_entities) {
        ObjectId id(GetDatabase(), h);
        // Only the result leaves the member out; its handle stays in m_entities.
        if (id.IsValid() && !id.IsErased()) out.push_back(id);
    }
    return out;
}

void Group::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbGroup");
    out.Str(300, m_description);
    out.Int(70, m_anonymous ? 1 : 0);
    out.Int(71, m_selectable ? 1 : 0);
    // Going through Entities keeps erased members out of the output.
    for (ObjectId id : Entities())
        out.HandleRef(340, id);
}

void Group::DxfInFields(DxfIn& in) {
    m_description = in.Str(300);
    m_anonymous = in.Int(70) != 0;
    m_selectable = in.Int(71, 1) != 0;
    m_entities.clear();
    // Tags are taken in file order, which becomes the order of the group.
    for (const DxfTag& t : in.Tags())
        if (t.code == 340) m_entities.push_back(DxfIn::HandleOf(t));
}

void Group::ResolveReferences(DxfResolver& resolver) {
    // Built aside, so a throw leaves m_entities as it was read; handles that resolve to nothing
    // are dropped.
    std::vector<Handle> bound;
    for (Handle h : m_entities) {
        DbObject* o = resolver.Optional(h, this);
        if (!o) continue;
        if (!dynamic_cast<DbEntity*>(o))
            throw DxfError(resolver.LineOf(this), "le groupe contient un objet qui n'est pas une entité");
        bound.push_back(o->GetHandle());
    }
    m_entities = std::move(bound);
}

} // namespace platform::drawing
