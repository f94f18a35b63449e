// Group blocks in the drawing databases: an anonymous selectable group in
// the DWG-style database, a graphic group number on every element in the
// DGN-style one; and the settings a block gives all its members at once.
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Group.h"

#include <cstdlib>
#include <string>

using namespace platform::drawing;

namespace {

Database* CurrentDwg() {
    XEntityDocument* current = XEntityDocument::GetCurrent();
    return current ? current->GetDwgDatabase() : nullptr;
}

} // namespace

void XBlock::SyncGroup() {
    if (XDisplaySettings::Current().dwgBackEnd)
        RebuildDwgGroup();
    else
        SyncDgnGraphicGroup();
}

void XBlock::SyncDgnGraphicGroup() {
    if (!m_sharedEntities) return;
    const auto number =
        static_cast<std::uint16_t>(m_name.size() > 1 && m_name[1] == 'X' ? std::atoi(m_name.c_str() + 2) : 0);
    for (XEntity* entity : m_entities) {
        const DgElementId id = entity ? entity->GetDgElementId() : DgElementId();
        if (id.IsNull()) continue;
        try {
            id.Open<DgGraphicsElement>(DgOpenMode::ForWrite)->SetGraphicGroup(number);
        } catch (const std::exception&) {
            // An element of another kind keeps its group; the others go on.
        }
    }
}

void XBlock::RebuildDwgGroup() {
    if (!m_sharedEntities) return;
    Database* db = CurrentDwg();
    if (!db) return;
    if (!m_groupId.IsNull()) {
        try {
            auto dictionary = db->GroupDictionaryId().Open<Dictionary>(OpenMode::ForWrite);
            const std::string key = dictionary->NameOf(m_groupId);
            if (!key.empty()) dictionary->Remove(key);
            dictionary.Close();
            m_groupId.Open<Group>(OpenMode::ForWrite)->Erase();
        } catch (const std::exception&) {
            // The old group stays in the drawing; a new one is made all the same.
        }
        m_groupId = ObjectId();
    }
    EnsureDwgGroup();
    auto group = m_groupId.Open<Group>(OpenMode::ForWrite);
    for (XEntity* entity : m_entities)
        if (entity && !entity->GetDbObjectId().IsNull() && entity->GetDbObjectId().IsValid())
            group->Append(entity->GetDbObjectId());
}

void XBlock::EnsureDwgGroup() {
    if (!m_sharedEntities || !m_groupId.IsNull()) return;
    Database* db = CurrentDwg();
    if (!db) return;
    auto dictionary = db->GroupDictionaryId().Open<Dictionary>(OpenMode::ForWrite);
    // Anonymous groups are numbered by the database in the files.
    int n = 1;
    while (dictionary->Has("*A" + std::to_string(n)))
        ++n;
    auto group = std::make_unique<Group>();
    group->SetAnonymous(true);
    group->SetSelectable(true);
    m_groupId = dictionary->SetAt("*A" + std::to_string(n), std::move(group));
}

void XBlock::JoinDwgGroup(const ObjectId& id) {
    if (!m_sharedEntities || id.IsNull()) return;
    try {
        EnsureDwgGroup();
        if (m_groupId.IsNull()) return;
        auto group = m_groupId.Open<Group>(OpenMode::ForWrite);
        if (!group->Has(id)) group->Append(id);
    } catch (const std::exception&) {
        // Without a group dictionary the drawing keeps no group.
    }
}

void XBlock::SetEntitiesColorIndex(int color) {
    for (XEntity* entity : m_entities)
        if (entity) entity->SetColorIndex(color);
}

void XBlock::SetEntitiesParent(XEntity* parent) {
    for (XEntity* entity : m_entities)
        if (entity) entity->m_pParent = parent;
}
