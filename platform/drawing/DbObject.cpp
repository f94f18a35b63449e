/*
 * Keeps the write guard, erasing, reactors and extension data of database objects.
 * AssertWriteEnabled announces the first change of an open, and CloseObject announces the finished
 * change when the last writer leaves. Reactors, extension data and the side record share the word
 * m_extra, which is zero, a lone reactor with bit 0 set, or a pointer to an owned Extra. FindExtra
 * and LoneReactor decode that word, and GetExtra turns it into the last form.
 */
#include "platform/drawing/DbObject.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/ObjectReactor.h"

#include <algorithm>

namespace platform::drawing {

DbObject::~DbObject() {
    // A lone reactor is not owned: FindExtra gives null for it, and deleting null does nothing.
    delete FindExtra();
}

DbObject::Extra* DbObject::FindExtra() const {
    return (m_extra & 1) ? nullptr : reinterpret_cast<Extra*>(m_extra);
}

ObjectReactor* DbObject::LoneReactor() const {
    return (m_extra & 1) ? reinterpret_cast<ObjectReactor*>(m_extra & ~std::uintptr_t(1)) : nullptr;
}

bool DbObject::HasReactor(const ObjectReactor* reactor) const {
    if (const Extra* extra = FindExtra())
        return std::find(extra->reactors.begin(), extra->reactors.end(), reactor) != extra->reactors.end();
    return reactor && LoneReactor() == reactor;
}

DbObject::Extra& DbObject::GetExtra() {
    if (Extra* extra = FindExtra()) return *extra;
    auto made = std::make_unique<Extra>();
    // The lone reactor must be copied into the list before m_extra is overwritten, or its
    // registration would be lost.
    if (ObjectReactor* lone = LoneReactor()) made->reactors.push_back(lone);
    m_extra = reinterpret_cast<std::uintptr_t>(made.release());
    return *FindExtra();
}

DbObject::Side* DbObject::FindSide() const {
    const Extra* extra = FindExtra();
    return extra ? extra->side.get() : nullptr;
}

DbObject::Side& DbObject::GetSide() {
    Extra& extra = GetExtra();
    if (!extra.side) extra.side = MakeSide();
    return *extra.side;
}

void DbObject::AssertWriteEnabled() {
    // An object outside a database has no opens to count and may be changed freely.
    if (!m_db) return;
    if (m_writeCount == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "objet " + HexHandle(m_handle) + " non ouvert en écriture");
    if (m_modified) return;
    // Set before the reactors are called, so that one of them coming back here for the same object
    // returns at once.
    m_modified = true;
    for (ObjectReactor* r : TransientReactors())
        r->OpenedForModify(this);
    m_db->NotifyOpenedForModify(this);
}

void DbObject::Erase(bool erasing) {
    if (m_db && m_writeCount == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "objet " + HexHandle(m_handle) + " non ouvert en écriture");
    // Erasing an erased object, or unerasing a live one, tells nobody.
    if (m_erased == erasing) return;
    m_erased = erasing;
    if (!m_db) return;
    // The loop runs over a copy, since a reactor may add or remove reactors; HasReactor then
    // passes over one that an earlier call removed.
    for (ObjectReactor* r : TransientReactors())
        if (HasReactor(r)) r->Erased(this, erasing);
    m_db->NotifyErased(this, erasing);
}

void DbObject::AddReactor(ObjectReactor* reactor) {
    if (!reactor || HasReactor(reactor)) return;
    const auto bits = reinterpret_cast<std::uintptr_t>(reactor);
    // Bit 0 can serve as the mark when the address is even: 0x1000 is stored as 0x1001. A second
    // reactor, or an odd address, goes to the list of an Extra.
    if (m_extra == 0 && (bits & 1) == 0) {
        m_extra = bits | 1;
        return;
    }
    GetExtra().reactors.push_back(reactor);
}

void DbObject::RemoveReactor(ObjectReactor* reactor) {
    if (Extra* extra = FindExtra()) {
        auto& list = extra->reactors;
        // The Extra stays even when its list empties, as it may still hold extension data or the
        // side record.
        list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
    } else if (reactor && LoneReactor() == reactor) {
        m_extra = 0;
    }
}

std::vector<ObjectReactor*> DbObject::TransientReactors() const {
    if (const Extra* extra = FindExtra()) return extra->reactors;
    if (ObjectReactor* lone = LoneReactor()) return {lone};
    return {};
}

const std::vector<XDataChain>& DbObject::XData() const {
    // One shared empty list, so that a reference can be returned without making an Extra.
    static const std::vector<XDataChain> none;
    const Extra* extra = FindExtra();
    return extra ? extra->xdata : none;
}

const XDataChain* DbObject::GetXData(std::string_view application) const {
    for (const XDataChain& c : XData())
        if (c.application == application) return &c;
    return nullptr;
}

void DbObject::SetXData(const std::string& application, std::vector<XDataItem> items) {
    if (application.empty()) throw DrawingError(ErrorCode::InvalidInput, "application sans nom");
    // All codes are checked before AssertWriteEnabled, so refused items change nothing and wake no
    // reactor.
    for (const XDataItem& i : items)
        if (KindOfXDataCode(i.code) == XDataKind::Invalid)
            throw DrawingError(ErrorCode::InvalidInput,
                               "code de donnée étendue invalide " + std::to_string(i.code));
    AssertWriteEnabled();
    auto& chains = GetExtra().xdata;
    auto it = std::find_if(chains.begin(), chains.end(),
                           [&](const XDataChain& c) { return c.application == application; });
    if (items.empty()) {
        if (it != chains.end()) chains.erase(it);
        return;
    }
    if (it != chains.end())
        it->items = std::move(items);
    else
        chains.push_back({application, std::move(items)});
    if (m_db) m_db->RegisterApp(application);
}

void DbObject::NotifyModified() {
    for (ObjectReactor* r : TransientReactors())
        if (HasReactor(r)) r->Modified(this);
}

void DbObject::NotifyModifyUndone() {
    for (ObjectReactor* r : TransientReactors())
        if (HasReactor(r)) r->ModifyUndone(this);
}

// With two opens for write, the first close takes the count from 2 to 1 and returns; the second
// reaches 0 and notifies, provided something changed. The tests before the decrements keep the
// unsigned counts from wrapping below zero.
void CloseObject(DbObject* object, OpenMode mode) {
    if (!object->m_db) return;
    if (object->m_openCount) --object->m_openCount;
    if (mode != OpenMode::ForWrite) return;
    if (object->m_writeCount) --object->m_writeCount;
    if (object->m_writeCount || !object->m_modified) return;
    // Cleared before the notices, so that a change made in a new open from within a reactor is
    // announced afresh.
    object->m_modified = false;
    object->NotifyModified();
    object->m_db->NotifyModified(object);
}

} // namespace platform::drawing
