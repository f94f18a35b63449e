// The document as a drawing entity sees it, for tests that need one only to
// receive the entities made: one that lets them go, one that keeps them.
#pragma once

#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"

#include <memory>
#include <vector>

namespace kst::test {

// Takes no entity: what is appended stays with whoever made it.
class DroppingEntityDocument : public XEntityDocument {
public:
    void AppendEntity(XEntity*, bool) override {}
};

// Owns every entity appended, in order.
class OwningEntityDocument : public XEntityDocument {
public:
    void AppendEntity(XEntity* entity, bool) override { owned.emplace_back(entity); }
    std::vector<std::unique_ptr<XEntity>> owned;
};

} // namespace kst::test
