// A test document that keeps block definitions, and a count of destroyed
// entities.
#pragma once

#include "EntityFixture.h"
#include "entities/XBlock.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// Adds block definitions to the fake document, found by the exact name given to NewBlock, and
// separately counts the entities destroyed during part of a test. The document owns its blocks
// until TakeBlock passes one to the caller; those still held are destroyed before the base class
// clears its entities. The counter puts its own listener into XEntity and restores the previous
// one when it goes.
class BlockDocument : public FakeDocument {
public:
    using FakeDocument::FakeDocument;
    ~BlockDocument() override { blocks.clear(); }

    XBlock* NewBlock(const std::string& name) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_document = this;
        blocks.push_back(std::move(block));
        return blocks.back().get();
    }
    XBlock* FindBlock(std::string_view name) const override {
        for (auto& b : blocks)
            if (b->m_name == name) return b.get();
        return nullptr;
    }
    XBlock* TakeBlock(XBlock* block) override {
        auto it = std::find_if(blocks.begin(), blocks.end(), [&](auto& b) { return b.get() == block; });
        if (it == blocks.end()) return nullptr;
        // Released before the erase, which would otherwise destroy the block the caller is about
        // to own.
        it->release();
        blocks.erase(it);
        return block;
    }
    std::int32_t* GetAnonymousBlockCounter() override { return &counter; }
    XEntityLayer* GetCurrentEntityLayer() const override {
        if (current) return current;
        return layers.empty() ? nullptr : layers[0].get();
    }

    std::vector<std::unique_ptr<XBlock>> blocks;
    std::int32_t counter = 0;
    XEntityLayer* current = nullptr;
};

// Counts the entities destroyed while it lives.
struct DestroyCounter {
    DestroyCounter() {
        Self() = this;
        // The lambda captures nothing and reaches the counter through Self(), so that has to be
        // set first.
        previous = XEntity::SetDestroyListener([](const XEntity*) { ++Self()->count; });
    }
    ~DestroyCounter() {
        XEntity::SetDestroyListener(previous);
        Self() = nullptr;
    }
    static DestroyCounter*& Self() {
        static DestroyCounter* self = nullptr;
        return self;
    }
    int count = 0;
    XEntity::DestroyListener previous = nullptr;
};

} // namespace kst::test
