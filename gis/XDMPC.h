// A cadastral modification document (entity kind 20): the parcel outlines
// and texts that one change of the cadastral plan draws, held as its
// members. Unlike the pieces of a coded object, a member stays an entity of
// its own: it is picked, shown in the properties pane and edited by itself,
// the document being only the group it is filed in.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>
#include <vector>

class XDMPC : public XEntity {
public:
    static constexpr std::int16_t kKind = 20;

    XDMPC();
    // The members are the drawing's, and may go before or after the document
    // when the drawing closes: neither touches the other then. A member
    // leaving the drawing leaves the list (RemoveFromDatabase); a document
    // removed while its members stay lets them go first (RemoveEntity).
    ~XDMPC() override;

    // Appends the entity to the members, the document becoming its parent;
    // false for none or for an entity that is a member already.
    bool AddMember(XEntity* member) override;
    // Takes the entity out of the members and clears its parent; false when
    // it is not one of them.
    bool RemoveMember(XEntity* member) override;
    void RemoveEntity(XEntity* entity) { RemoveMember(entity); }
    std::vector<XEntity*>* GetChildList() override { return &m_members; }
    const std::vector<XEntity*>& Members() const { return m_members; }

    std::int32_t m_nSerial = 0;

private:
    std::vector<XEntity*> m_members;
};

// The entity a pick of this one stands for: the owner that generated it (a
// coded object, a map-sheet box...), except a cadastral document, whose
// members stand for themselves; the entity itself when it has no owner.
XEntity* PickedEntity(XEntity* entity);
