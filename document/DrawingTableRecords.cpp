#include "document/DrawingTableRecords.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <cstdio>
#include <unordered_set>

namespace kst::document {

using platform::drawing::Handle;

std::vector<TableRecordRemoval> EraseTableRecords(const std::vector<platform::drawing::ObjectId>& records) {
    std::vector<TableRecordRemoval> answers(records.size(), TableRecordRemoval::kNone);
    platform::drawing::Database* db = nullptr;
    for (const auto& id : records)
        if (!db && !id.IsNull() && id.IsValid()) db = id.GetDatabase();
    if (!db) return answers;
    // One walk over the database for all the records asked about.
    std::unordered_set<Handle> asked, referred;
    for (const auto& id : records)
        if (id.GetDatabase() == db) asked.insert(id.GetHandle());
    auto refer = [&](const platform::drawing::ObjectId& to) {
        if (asked.count(to.GetHandle())) referred.insert(to.GetHandle());
    };
    for (Handle h : db->Handles()) {
        const platform::drawing::DbObject* object = db->Lookup(h);
        if (!object || object->IsErased()) continue;
        if (const auto* e = dynamic_cast<const platform::drawing::DbEntity*>(object)) {
            refer(e->LayerId());
            refer(e->LinetypeId());
            if (const auto* t = dynamic_cast<const platform::drawing::DbText*>(object)) refer(t->TextStyle());
            if (const auto* t = dynamic_cast<const platform::drawing::DbMText*>(object))
                refer(t->TextStyle());
        } else if (const auto* l = dynamic_cast<const platform::drawing::LayerTableRecord*>(object)) {
            if (!asked.count(h)) refer(l->LinetypeId());
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const platform::drawing::ObjectId& id = records[i];
        if (id.GetDatabase() != db || id.IsNull() || !id.IsValid()) continue;
        if (referred.count(id.GetHandle())) {
            answers[i] = TableRecordRemoval::kInUse;
            continue;
        }
        try {
            id.Open<platform::drawing::DbObject>(platform::drawing::OpenMode::ForWrite)->Erase();
            answers[i] = TableRecordRemoval::kErased;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrane: table du dessin : %s\n", e.what());
            answers[i] = TableRecordRemoval::kRefused;
        }
    }
    return answers;
}

} // namespace kst::document
