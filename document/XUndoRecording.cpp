#include "document/XUndoRecording.h"

#include "entities/XEntityDestroyObservers.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {
XUndoRecording* g_pRecorder = nullptr;

// An entity an undo record refers to, forgotten when the entity is destroyed:
// the record outlives any edit that is not recorded, a deletion among them.
class XWatchedEntity {
public:
    explicit XWatchedEntity(XEntity* entity) : m_entity(entity) {
        const std::lock_guard<std::mutex> lock(Mutex());
        static const bool observing = [] {
            AddEntityDestroyObserver(&Forget, nullptr);
            return true;
        }();
        (void)observing;
        Watched().emplace(entity, this);
    }
    ~XWatchedEntity() {
        const std::lock_guard<std::mutex> lock(Mutex());
        if (m_entity) Drop(m_entity, this);
    }
    XWatchedEntity(const XWatchedEntity&) = delete;
    XWatchedEntity& operator=(const XWatchedEntity&) = delete;
    XEntity* Get() const {
        const std::lock_guard<std::mutex> lock(Mutex());
        return m_entity;
    }

private:
    using Map = std::unordered_multimap<const XEntity*, XWatchedEntity*>;
    // Never destroyed: records held by statics are dropped at exit, after
    // any static of this file would be gone.
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static Map& Watched() {
        static auto* map = new Map;
        return *map;
    }
    static void Drop(const XEntity* entity, const XWatchedEntity* watch) {
        auto [from, to] = Watched().equal_range(entity);
        for (auto it = from; it != to; ++it)
            if (it->second == watch) {
                Watched().erase(it);
                return;
            }
    }
    static void Forget(const XEntity* entity, void*) {
        const std::lock_guard<std::mutex> lock(Mutex());
        auto [from, to] = Watched().equal_range(entity);
        for (auto it = from; it != to; ++it)
            it->second->m_entity = nullptr;
        Watched().erase(from, to);
    }

    XEntity* m_entity;
};

} // namespace

XUndoRecording* SetUndoRecording(XUndoRecording* recorder) {
    XUndoRecording* before = g_pRecorder;
    g_pRecorder = recorder;
    return before;
}

XUndoRecording* GetUndoRecording() {
    return g_pRecorder;
}

void StartUndoRecord(CKestDoc& doc) {
    if (g_pRecorder) g_pRecorder->StartUndoRecord(doc);
}

void RecordEntityEdit(CKestDoc& doc, XEntity& entity, std::function<void(XEntity&)> undo,
                      std::function<void(XEntity&)> redo) {
    if (!g_pRecorder) return;
    auto watched = std::make_shared<XWatchedEntity>(&entity);
    auto run = [watched](const std::function<void(XEntity&)>& change) {
        if (XEntity* e = watched->Get(); e && change) change(*e);
    };
    g_pRecorder->Record(
        doc, [run, undo = std::move(undo)] { run(undo); }, [run, redo = std::move(redo)] { run(redo); });
}

void ForgetUndoRecords(const CKestDoc& doc) {
    if (g_pRecorder) g_pRecorder->Forget(doc);
}
