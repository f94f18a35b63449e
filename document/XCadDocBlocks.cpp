/*
 * Keeps the document's block definitions and picks its current layer. New blocks come in through
 * AddBlock, which turns down a block that places itself and otherwise replaces the one of the same
 * name; AdoptBlock wraps it to tell the caller whether the block stayed.
 */
#include "document/XCadDoc.h"
#include "entities/XInsert.h"

#include <algorithm>

namespace {

constexpr std::int16_t kCodedObject = 15;

// Whether the block holds a reference to a block of its own name.
bool PlacesItself(XBlock& block) {
    return std::any_of(block.GetEntities().begin(), block.GetEntities().end(), [&](const XEntity* e) {
        if (!e || e->m_nKind != XInsert::kKind) return false;
        const auto* reference = dynamic_cast<const XInsert*>(e);
        return reference && reference->m_blockName == block.m_name;
    });
}

} // namespace

XBlock* XCadDoc::FindBlock(std::string_view name) const {
    for (XBlock* block : m_lstBlocks.Items())
        if (block->m_name == name) return block;
    return nullptr;
}

int XCadDoc::AddBlock(std::unique_ptr<XBlock> block) {
    if (!block) return 1;
    // Members belong to the block's document: their look-ups of nested
    // blocks go there.
    block->m_document = this;
    for (XEntity* member : block->GetEntities())
        if (member) member->m_pDoc = this;
    if (PlacesItself(*block)) {
        // The refused block is destroyed on return, so its entities are detached first.
        block->DetachEntities();
        return 1;
    }
    // Looked up before the new block is added, since afterwards two blocks would answer to this
    // name.
    XBlock* old = FindBlock(block->m_name);
    m_lstBlocks.Add(std::move(block));
    // The old definition goes after the new one is in place.
    if (old) m_lstBlocks.Remove(old);
    return 1;
}

XBlock* XCadDoc::AdoptBlock(std::unique_ptr<XBlock> block) {
    if (!block) return nullptr;
    // The name is copied because AddBlock may destroy the block; from there on, kept serves only
    // for comparing addresses.
    const std::string name = block->m_name;
    XBlock* kept = block.get();
    AddBlock(std::move(block));
    return FindBlock(name) == kept ? kept : nullptr;
}

XEntityLayer* XCadDoc::FindLayerByName(std::string_view name) const {
    return FindLayer(name);
}

// The caller owns the block from here on.
XBlock* XCadDoc::TakeBlock(XBlock* block) {
    return m_lstBlocks.Remove(block).release();
}

XEntityLayer* XCadDoc::GetCurrentEntityLayer() const {
    if (m_pCurLayer) return m_pCurLayer;
    return m_arrLayers.IsEmpty() ? nullptr : m_arrLayers[0];
}

// Use counts start from zero in each round, so earlier rounds don't add up. The loop ends with the
// first round that removes nothing.
void XCadDoc::PurgeBlocks() {
    for (;;) {
        for (XBlock* block : m_lstBlocks.Items())
            block->m_useCount = 0;
        for (XEntity* entity : m_lstEntities.Items())
            if (entity && (entity->m_nKind == XInsert::kKind || entity->m_nKind == kCodedObject))
                entity->CheckDefinition();
        bool deleted = false;
        for (XBlock* block : m_lstBlocks.Items())
            if (block->m_useCount < 1) {
                m_lstBlocks.Remove(block);
                deleted = true;
            }
        if (!deleted) return;
    }
}
