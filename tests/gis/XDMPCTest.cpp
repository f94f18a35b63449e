// A cadastral modification document and its members: membership both ways,
// members outliving the document, and which entity a pick of a member stands for.
#include "gis/cadastre/XDMPC.h"
#include "entities/XLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<XLine> Line() {
    return std::make_unique<XLine>(XEntityExtents{0, 0, 10, 0, 0, 0}, 0);
}

TEST(XDMPC, MembersKeepItAsParentUntilTheyLeave) {
    auto a = Line();
    auto b = Line();
    auto document = std::make_unique<XDMPC>();
    EXPECT_EQ(document->m_nKind, 20);
    EXPECT_TRUE(document->AddMember(a.get()));
    EXPECT_FALSE(document->AddMember(a.get()));
    EXPECT_FALSE(document->AddMember(document.get()));
    EXPECT_TRUE(document->AddMember(b.get()));
    EXPECT_EQ(a->m_pParent, document.get());
    ASSERT_EQ(document->Members().size(), 2u);

    // A member taken out of the drawing leaves the document's list.
    a->RemoveFromDatabase();
    EXPECT_EQ(a->m_pParent, nullptr);
    EXPECT_EQ(document->Members(), (std::vector<XEntity*>{b.get()}));
    EXPECT_FALSE(document->RemoveMember(a.get()));

    // A member taken from another owner leaves that owner's list.
    XDMPC other;
    EXPECT_TRUE(other.AddMember(b.get()));
    EXPECT_TRUE(document->Members().empty());
    EXPECT_EQ(b->m_pParent, &other);

    other.RemoveEntity(b.get());
    EXPECT_EQ(b->m_pParent, nullptr);
    EXPECT_TRUE(other.Members().empty());

    // The drawing closing may delete a member before its document, which
    // then does not touch it (the sanitized build tells).
    auto c = Line();
    document->AddMember(c.get());
    c.reset();
    document.reset();
}

TEST(XDMPC, AMemberIsPickedForItselfAPieceForItsOwner) {
    auto free = Line();
    auto member = Line();
    auto piece = Line();
    XDMPC document;
    XEntity coded;
    coded.m_nKind = 15;
    document.AddMember(member.get());
    piece->m_pParent = &coded;
    EXPECT_EQ(PickedEntity(nullptr), nullptr);
    EXPECT_EQ(PickedEntity(free.get()), free.get());
    EXPECT_EQ(PickedEntity(member.get()), member.get());
    EXPECT_EQ(PickedEntity(piece.get()), &coded);
    piece->m_pParent = nullptr;
}

} // namespace
