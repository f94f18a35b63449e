#include "platform/drawing/DbObject.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/ObjectReactor.h"

#include <algorithm>

namespace platform::drawing {

DbObject::~DbObject() = default;

DbObject::Extra& DbObject::GetExtra() {
    if (!m_extra) m_extra = std::make_unique<Extra>();
    return *m_extra;
}

void DbObject::AssertWriteEnabled() {
    if (!m_db) return;
    if (m_writeCount == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "objet " + HexHandle(m_handle) + " non ouvert en écriture");
    if (m_modified) return;
    m_modified = true;
    for (ObjectReactor* r : TransientReactors())
        r->OpenedForModify(this);
    m_db->NotifyOpenedForModify(this);
}

void DbObject::Erase(bool erasing) {
    if (m_db && m_writeCount == 0)
        throw DrawingError(ErrorCode::NotOpenForWrite,
                           "objet " + HexHandle(m_handle) + " non ouvert en écriture");
    if (m_erased == erasing) return;
    m_erased = erasing;
    if (!m_db) return;
    for (ObjectReactor* r : TransientReactors())
        if (m_extra &&
            std::find(m_extra->reactors.begin(), m_extra->reactors.end(), r) != m_extra->reactors.end())
            r->Erased(this, erasing);
    m_db->NotifyErased(this, erasing);
}

void DbObject::AddReactor(ObjectReactor* reactor) {
    auto& list = GetExtra().reactors;
    if (reactor && std::find(list.begin(), list.end(), reactor) == list.end()) list.push_back(reactor);
}

void DbObject::RemoveReactor(ObjectReactor* reactor) {
    if (!m_extra) return;
    auto& list = m_extra->reactors;
    list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}

std::vector<ObjectReactor*> DbObject::TransientReactors() const {
    return m_extra ? m_extra->reactors : std::vector<ObjectReactor*>{};
}

const std::vector<XDataChain>& DbObject::XData() const {
    static const std::vector<XDataChain> none;
    return m_extra ? m_extra->xdata : none;
}

const XDataChain* DbObject::GetXData(std::string_view application) const {
    for (const XDataChain& c : XData())
        if (c.application == application) return &c;
    return nullptr;
}

void DbObject::SetXData(const std::string& application, std::vector<XDataItem> items) {
    if (application.empty()) throw DrawingError(ErrorCode::InvalidInput, "application sans nom");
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
        if (m_extra &&
            std::find(m_extra->reactors.begin(), m_extra->reactors.end(), r) != m_extra->reactors.end())
            r->Modified(this);
}

void DbObject::NotifyModifyUndone() {
    for (ObjectReactor* r : TransientReactors())
        if (m_extra &&
            std::find(m_extra->reactors.begin(), m_extra->reactors.end(), r) != m_extra->reactors.end())
            r->ModifyUndone(this);
}

void CloseObject(DbObject* object, OpenMode mode) {
    if (!object->m_db) return;
    if (object->m_openCount) --object->m_openCount;
    if (mode != OpenMode::ForWrite) return;
    if (object->m_writeCount) --object->m_writeCount;
    if (object->m_writeCount || !object->m_modified) return;
    object->m_modified = false;
    object->NotifyModified();
    object->m_db->NotifyModified(object);
}

} // namespace platform::drawing
