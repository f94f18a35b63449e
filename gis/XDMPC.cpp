/*
 * Keeps a document's member list and the members' parent pointers in step: AddMember and
 * RemoveMember change both, and neither frees an entity.
 */
#include "gis/XDMPC.h"

#include <algorithm>

XDMPC::XDMPC() {
    m_nKind = kKind;
}

XDMPC::~XDMPC() = default;

bool XDMPC::AddMember(XEntity* member) {
    if (!member || member == this || std::find(m_members.begin(), m_members.end(), member) != m_members.end())
        return false;
    // The former parent drops the entity first, so that it isn't left in two lists.
    if (member->m_pParent && member->m_pParent != this) member->m_pParent->RemoveMember(member);
    m_members.push_back(member);
    member->m_pParent = this;
    return true;
}

bool XDMPC::RemoveMember(XEntity* member) {
    const auto it = std::find(m_members.begin(), m_members.end(), member);
    if (!member || it == m_members.end()) return false;
    m_members.erase(it);
    if (member->m_pParent == this) member->m_pParent = nullptr;
    return true;
}

XEntity* PickedEntity(XEntity* entity) {
    // Goes up one level only, even if that parent has an owner itself.
    if (entity && entity->m_pParent && entity->m_pParent->m_nKind != XDMPC::kKind) return entity->m_pParent;
    return entity;
}
