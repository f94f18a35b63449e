/*
 * Holds a block's entities and moves them between the archive, the document and the DWG database.
 * Members come in through a load, AddEntity or TakeEntity, which link each one back to its block;
 * ClearEntities ends the hold, destroying the members or, when m_sharedEntities is set, only
 * unlinking them. Once WriteDwg has stored a record id, AddEntity also writes newcomers into that
 * record. Two process-wide states are shared by all blocks: the record layout found during a load,
 * and the stack of blocks being measured, which stops circular references.
 */
#include "entities/XBlock.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <memory>

KST_IMPLEMENT_SERIAL(XBlock, "XBlock", 0)

using namespace platform::drawing;

namespace {

// The archive key of a stored block: a process-wide number rather than an
// address, so nothing of the memory layout goes into files.
std::uint32_t NextArchiveKey() {
    // Raised before it is returned, so the first key is 1; 0 is what a block holds before any
    // store or load.
    static std::atomic<std::uint32_t> counter{0};
    return ++counter;
}

// Old version-11 files hold blocks in two layouts; the first block that
// cannot be of the short one switches the rest of that load to the long one.
struct ArchiveLayout {
    // Compared as an address only and never dereferenced, so it may outlast the archive it came
    // from.
    const platform::Archive* archive = nullptr;
    std::size_t lastPosition = 0;
    bool longLayout = false;
};

ArchiveLayout& Layout() {
    static ArchiveLayout layout;
    return layout;
}

// The same archive read from a later position is the same load; any other
// archive, or an earlier position, is a new one.
ArchiveLayout& LayoutFor(const platform::Archive& ar) {
    ArchiveLayout& layout = Layout();
    if (layout.archive != &ar || ar.Position() < layout.lastPosition) layout = ArchiveLayout{&ar};
    layout.lastPosition = ar.Position();
    return layout;
}

// Blocks whose box is being computed, to cut cycles of nested references.
std::vector<const XBlock*>& BlocksInProgress() {
    // One list for the whole process, so that nested ComputeExtents calls see the blocks above
    // them; it has no lock and relies on a single thread.
    static std::vector<const XBlock*> blocks;
    return blocks;
}

// The box of a list as the block builds it: the first member's box, widened
// by every further one, each pair put in order after each member.
template <class Pred> bool BoxOf(const std::vector<XEntity*>& list, XEntityExtents& box, Pred use) {
    // Starting from the first accepted member rather than from the old box lets the result shrink.
    // When no member is accepted the box is left untouched and the result is false.
    bool first = true;
    for (XEntity* entity : list) {
        if (!entity || !use(*entity)) continue;
        if (first)
            box = entity->GetExtents();
        else
            XBlock::Widen(box, entity->GetExtents());
        first = false;
        NormalizeExtents(box);
    }
    return !first;
}

} // namespace

XBlock::XBlock() = default;

void XBlock::Widen(XEntityExtents& box, const XEntityExtents& e) {
    box.xmin = std::min(box.xmin, e.xmin);
    box.ymin = std::min(box.ymin, e.ymin);
    box.zmin = std::min(box.zmin, e.zmin);
    box.xmax = std::max(box.xmax, e.xmax);
    box.ymax = std::max(box.ymax, e.ymax);
    box.zmax = std::max(box.zmax, e.zmax);
}

// A group's members survive this, since ClearEntities only unlinks shared ones.
XBlock::~XBlock() {
    ClearEntities();
}

// LayoutFor knows a new load only by another address or an earlier position. A new archive at the
// address of a destroyed one, read from a later position, would keep the old layout without this
// reset.
void XBlock::ResetArchiveLayout() {
    Layout() = ArchiveLayout{};
}

void XBlock::Serialize(platform::Archive& ar) {
    // The order of the writes is the file format, and the reading half below must follow it. The
    // heights zmin and zmax are not written.
    if (ar.IsStoring()) {
        for (double v : {m_extents.xmin, m_extents.ymin, m_extents.xmax, m_extents.ymax})
            ar.WriteF64(v);
        ar.WriteI16(m_layerIndex);
        ar.WriteString(m_name);
        ar.WriteU16(m_blockFlags);
        for (double v : m_basePoint)
            ar.WriteF64(v);
        ar.WriteU32(m_useCount);
        // Each store gives a fresh key, so the same block saved twice carries two different
        // numbers.
        m_archiveKey = NextArchiveKey();
        ar.WriteU32(m_archiveKey);
        ar.WriteCount(m_entities.size());
        for (const XEntity* entity : m_entities)
            ar.WriteObject(entity);
        return;
    }

    m_document = dynamic_cast<XEntityDocument*>(ar.GetDocument());
    // Without a document the version counts as 11 and the layer count below as 0, so every index
    // is out of range and the long layout is taken.
    const int version = m_document ? m_document->GetEntityFormatVersion() : 11;
    ArchiveLayout& layout = LayoutFor(ar);
    for (double* v : {&m_extents.xmin, &m_extents.ymin, &m_extents.xmax, &m_extents.ymax})
        *v = ar.ReadF64();
    if (version == 11) {
        // The two bytes of the layer index in the short layout begin the
        // first height in the long one.
        const std::string head = ar.ReadBytes(2);
        const auto index = static_cast<std::int16_t>(static_cast<std::uint8_t>(head[0]) |
                                                     static_cast<std::uint8_t>(head[1]) << 8);
        const int layers = m_document ? m_document->GetLayerCount() : 0;
        // With 3 layers, the bytes 02 00 give index 2 and the short layout; 05 00 give 5, which no
        // layer has, so this block and the later ones of the load are read as long.
        if (!layout.longLayout && (index < 0 || index >= layers)) layout.longLayout = true;
        if (layout.longLayout) {
            // The two bytes already read are the low end of the height. The loop runs from byte 7
            // down to byte 0, which puts the little-endian value together whatever the machine's
            // own byte order.
            const std::string bytes = head + ar.ReadBytes(6);
            std::uint64_t bits = 0;
            for (int i = 7; i >= 0; --i)
                bits = bits << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
            m_extents.zmin = std::bit_cast<double>(bits);
            m_extents.zmax = ar.ReadF64();
            m_layerIndex = ar.ReadI16();
        } else {
            m_layerIndex = index;
        }
    } else {
        m_layerIndex = ar.ReadI16();
    }
    m_name = version < 10 ? ar.ReadFixedText(20) : ar.ReadString();
    m_blockFlags = ar.ReadU16();
    for (double& v : m_basePoint)
        v = ar.ReadF64();
    m_useCount = ar.ReadU32();
    m_archiveKey = ar.ReadU32();
    // A block that is loaded again drops its earlier members before the new ones arrive.
    ClearEntities();
    const std::size_t count = ar.ReadCount(2);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<XEntity> entity = ar.ReadObject<XEntity>();
        // Null objects are skipped, so the list may end up shorter than the stored count. Members
        // already pushed belong to the block even if a later read throws.
        if (entity) m_entities.push_back(entity.release());
    }
    for (XEntity* entity : m_entities) {
        entity->SetOwnerBlock(this);
        entity->SetGroupBlock(this);
    }
    // Taken again after the members, so that going back to any place before this block's end
    // counts as a new load.
    layout.lastPosition = ar.Position();

    if (version >= 10 && IsGroupName()) {
        // Later group names must not repeat a loaded one.
        XEntityDocument* current = XEntityDocument::GetCurrent();
        // The counter is that of the current document, which need not be m_document. Loading
        // "*X12" while it stands at 7 raises it to 12, and the next group becomes "*X13"; a lower
        // number changes nothing.
        if (std::int32_t* counter = current ? current->GetAnonymousBlockCounter() : nullptr) {
            const std::string digits = m_name.substr(2);
            const long number = std::strtol(digits.c_str(), nullptr, 10);
            if (number > *counter && number <= INT32_MAX) *counter = static_cast<std::int32_t>(number);
        }
    }
}

bool XBlock::WriteDwg() {
    if (!m_blockRecordId.IsNull()) return true;
    if (!XDisplaySettings::Current().dwgBackEnd) return false;
    XEntityDocument* current = XEntityDocument::GetCurrent();
    Database* db = current ? current->GetDwgDatabase() : nullptr;
    if (!db) return false;
    try {
        auto table = db->BlockTableId().Open<SymbolTable>(OpenMode::ForWrite);
        std::string name = m_name;
        if (IsGroupName()) {
            // The database stand-in does not number anonymous records: take
            // the first free "*X" number.
            int n = 1;
            // With "*X1" and "*X3" in the table the group becomes "*X2": the number is the first
            // gap, not the document's counter.
            while (table->Has("*X" + std::to_string(n)))
                ++n;
            name = "*X" + std::to_string(n);
        }
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName(name);
        m_blockRecordId = table->Add(std::move(record));
    } catch (const std::exception&) {
        return false;
    }
    {
        // The block takes over the name the record carries, which for a group can differ from the
        // one it had before.
        auto record = m_blockRecordId.Open<BlockTableRecord>(OpenMode::ForRead);
        m_name = record->Name();
    }
    for (XEntity* entity : m_entities)
        entity->WriteDwg(m_blockRecordId);
    return true;
}

// Uses the members' boxes as they stand; ComputeExtents is the one that first brings nested
// references up to date.
void XBlock::UpdateExtents() {
    BoxOf(m_entities, m_extents, [](const XEntity&) { return true; });
}

void XBlock::RemoveFromDocument() {
    if (m_document) m_document->TakeBlock(this);
}

void XBlock::DetachEntities() {
    for (XEntity* entity : m_entities)
        entity->DetachOdaObject();
}

void XBlock::AddEntity(XEntity* entity, XEntityLayer* layer) {
    if (!entity) return;
    entity->SetOwnerBlock(this);
    entity->SetGroupBlock(this);
    // Set before the layer and before any DWG write, so the entity already knows its document in
    // both.
    entity->m_pDoc = m_document;
    if (layer) {
        entity->SetLayer(layer);
    } else {
        XEntityLayer* target = m_document ? m_document->GetCurrentEntityLayer() : nullptr;
        if (!target) {
            // The entity is gone after this return, so a caller must not use its pointer after
            // AddEntity unless it gave a layer or knows the document has one.
            delete entity;
            return;
        }
        entity->SetLayer(target);
    }
    m_entities.push_back(entity);
    // Only an entity without a valid database object is written, so one that already has its
    // mirror does not get a second.
    if (!m_blockRecordId.IsNull() && m_blockRecordId.IsValid() &&
        (entity->GetDbObjectId().IsNull() || !entity->GetDbObjectId().IsValid()))
        entity->WriteDwg(m_blockRecordId);
}

// Sets neither layer nor document and writes nothing to the DWG record, unlike AddEntity. Pointers
// to the old block may be dead afterwards.
void XBlock::TakeEntity(XEntity* entity) {
    if (!entity) return;
    if (XBlock* old = entity->GetGroupBlock()) {
        // Taking an entity already in this block moves it to the end of the drawing order. The
        // test against this keeps the block from destroying itself when that entity was its only
        // member.
        old->RemoveEntity(entity);
        // Only a block the document gave up is destroyed here; one outside
        // any document belongs to whoever made it.
        if (old != this && old->m_entities.empty() && old->m_document && old->m_document->TakeBlock(old))
            delete old;
    }
    entity->SetOwnerBlock(this);
    entity->SetGroupBlock(this);
    m_entities.push_back(entity);
}

void XBlock::RemoveEntity(XEntity* entity) {
    auto it = std::find(m_entities.begin(), m_entities.end(), entity);
    // An entity that is not a member keeps its links, which may point to another block.
    if (it == m_entities.end()) return;
    m_entities.erase(it);
    entity->SetOwnerBlock(nullptr);
    entity->SetGroupBlock(nullptr);
}

void XBlock::ClearEntities() {
    std::vector<XEntity*> members;
    // Swapped out first, so the block already shows an empty list while its members are being
    // destroyed.
    members.swap(m_entities);
    if (m_sharedEntities) {
        for (XEntity* entity : members)
            if (entity->GetGroupBlock() == this) {
                entity->SetOwnerBlock(nullptr);
                entity->SetGroupBlock(nullptr);
            }
        return;
    }
    while (!members.empty()) {
        delete members.back();
        members.pop_back();
    }
}

XEntityExtents& XBlock::ComputeExtents(XEntityExtents& box) {
    std::vector<const XBlock*>& inProgress = BlocksInProgress();
    // If A refers to B and B back to A, measuring A finds A on this stack while B is measured, and
    // B's reference gets the zero box instead of recursing without end.
    inProgress.push_back(this);
    try {
        for (XEntity* entity : m_entities) {
            if (!entity || entity->m_nKind != XInsert::kKind) continue;
            auto* reference = dynamic_cast<XInsert*>(entity);
            if (!reference) continue;
            XBlock* nested = m_document ? m_document->FindBlock(reference->m_blockName) : nullptr;
            if (nested && nested->m_name != m_name &&
                std::find(inProgress.begin(), inProgress.end(), nested) == inProgress.end()) {
                // The nested block's stored box must be fresh before the reference is placed from
                // it, hence this order.
                nested->ComputeExtents(nested->m_extents);
                reference->UpdateExtents();
            } else {
                reference->m_extents = XEntityExtents{};
            }
        }
    } catch (...) {
        // Left on the stack after an exception, the block would pass for a cycle in every later
        // computation.
        inProgress.pop_back();
        throw;
    }
    inProgress.pop_back();
    BoxOf(m_entities, box, [](const XEntity&) { return true; });
    return box;
}

void XBlock::ComputeExtentsWithoutAttDefs(XEntityExtents& box) const {
    // Kind 9 attribute definitions, kind 10 the attributes derived from them.
    XEntityExtents result = box;
    if (BoxOf(m_entities, result, [](const XEntity& e) { return e.m_nKind != 9 && e.m_nKind != 10; }))
        box = result;
}

// The block's stored box is not recomputed here and still describes the members before scaling.
void XBlock::ScaleAboutBasePoint(double factor) {
    for (XEntity* entity : m_entities)
        entity->ScaleAbout(m_basePoint[0], m_basePoint[1], m_basePoint[2], factor);
}

bool XBlock::UsesTextStyle(const XEntityStyle* style) const {
    // Styles are compared by address, not by name. The exact kind test leaves out attribute
    // definitions and attributes, although they derive from the text class.
    return std::any_of(m_entities.begin(), m_entities.end(), [style](const XEntity* e) {
        const auto* text = e && e->m_nKind == XText::kKind ? dynamic_cast<const XText*>(e) : nullptr;
        return text && text->m_style == style;
    });
}

void XBlock::SetAnonymousName() {
    std::int32_t local = 0;
    std::int32_t* counter = m_document ? m_document->GetAnonymousBlockCounter() : nullptr;
    // Without a document's counter the number starts from 0 on each call, so the name is then
    // "*X1" every time.
    if (!counter) counter = &local;
    ++*counter;
    m_name = "*X" + std::to_string(*counter);
    // From here on ClearEntities and the destructor leave the members alive, so something else
    // must own them.
    m_sharedEntities = true;
    m_blockFlags = kGroupFlags;
}
