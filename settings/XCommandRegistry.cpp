/*
 * Keeps a process-wide list of command tables and decides through it whether an id is enabled and
 * whether a handler may run it. Tables enter the list when constructed and leave it when
 * destroyed. A command passes from Take to the handler, and a refusal comes back through Decline,
 * which undoes the count and bars the id for that table. One mutex guards the list, the counts and
 * the refusals; rules and handlers are called without it.
 */
#include "settings/XCommandRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace {

// The tables register while the program's statics are made, in no known
// order: the registry is made on first use.
struct Registry {
    std::mutex lock;
    std::vector<const XCommandTable*> tables;
    std::map<std::uint32_t, std::uint64_t> taken;
    // Kept per table, so one table's refusal leaves the same id open in another.
    std::set<std::pair<const XCommandTable*, std::uint32_t>> declined;
    // Atomic, as it is read and set without the lock.
    std::atomic<bool> probing{false};
};

Registry& TheRegistry() {
    // The first table's constructor completes this object before it ends itself, so at exit the
    // registry outlives the static tables, whose destructors still call Remove.
    static Registry registry;
    return registry;
}

} // namespace

XCommandTable::XCommandTable(std::string scope, Reach reach, std::initializer_list<std::uint32_t> ids,
                             std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges,
                             std::function<bool(std::uint32_t)> rule)
    : m_scope(std::move(scope)), m_reach(reach), m_ids(ids), m_ranges(ranges), m_rule(std::move(rule)) {
    // Holds searches by halves and needs the order. Registration comes last, so that the registry
    // never lists a table whose ids are still unsorted.
    std::sort(m_ids.begin(), m_ids.end());
    XCommandRegistry::Add(this);
}

XCommandTable::XCommandTable(std::string scope, Reach reach, std::vector<std::uint32_t> ids,
                             std::function<bool(std::uint32_t)> rule)
    : m_scope(std::move(scope)), m_reach(reach), m_ids(std::move(ids)), m_rule(std::move(rule)) {
    std::sort(m_ids.begin(), m_ids.end());
    XCommandRegistry::Add(this);
}

XCommandTable::~XCommandTable() {
    XCommandRegistry::Remove(this);
}

bool XCommandTable::Holds(std::uint32_t id) const {
    if (std::binary_search(m_ids.begin(), m_ids.end(), id)) return true;
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [id](const auto& r) { return id >= r.first && id <= r.second; });
}

bool XCommandTable::Answers(std::uint32_t id) const {
    // The cheap test comes first; the rule is asked last and never sees an id the table lacks or
    // has declined.
    return Holds(id) && !XCommandRegistry::IsDeclined(this, id) && (!m_rule || m_rule(id));
}

void XCommandTable::SetUpdateRule(std::function<bool(std::uint32_t)> rule) {
    m_rule = std::move(rule);
}

std::vector<std::uint32_t> XCommandTable::Ids() const {
    std::vector<std::uint32_t> out = m_ids;
    // The second test stops a range ending at 0xFFFFFFFF: from 0xFFFFFFFE, id takes two values,
    // wraps to 0 and falls below first.
    for (const auto& [first, last] : m_ranges)
        for (std::uint32_t id = first; id <= last && id >= first; ++id)
            out.push_back(id);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

XCommandTake XCommandTable::Take(std::uint32_t id) const {
    if (!Answers(id)) return XCommandTake::kPass;
    // Probed commands are counted too, which is how a walk in probing mode sees that a button
    // reached a handler.
    XCommandRegistry::Count(id);
    return XCommandRegistry::IsProbing() ? XCommandTake::kProbe : XCommandTake::kRun;
}

void XCommandTable::Withdraw(std::uint32_t id) const {
    XCommandRegistry::Uncount(id);
}

void XCommandTable::Decline(std::uint32_t id) const {
    XCommandRegistry::Uncount(id);
    if (XCommandRegistry::MarkDeclined(this, id))
        std::fprintf(stderr, "kestrane: command %u of %s does nothing here and is greyed from now on\n",
                     static_cast<unsigned>(id), m_scope.c_str());
}

bool XCommandTable::Run(std::uint32_t id, const std::function<bool()>& handler) const {
    switch (Take(id)) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // An empty handler counts as a refusal. After one, the count is back where it was, and the
    // next Run of this id stops at kPass and returns false.
    if (handler && handler()) return true;
    Decline(id);
    return false;
}

bool XCommandRegistry::IsAnswered(std::uint32_t id, const XCommandScopes* activeView) {
    const std::vector<std::string> scopes =
        activeView ? activeView->CommandScopes() : std::vector<std::string>();
    // Answers takes the registry's lock again through IsDeclined, and a std::mutex cannot be
    // locked twice by one thread, so the loop works on a copy.
    std::vector<const XCommandTable*> tables;
    {
        Registry& r = TheRegistry();
        std::lock_guard<std::mutex> hold(r.lock);
        tables = r.tables;
    }
    // The rules run outside the lock: they may look at windows and sites.
    for (const XCommandTable* t : tables) {
        if (t->GetReach() == XCommandTable::kProgram) {
            if (t->Answers(id)) return true;
            continue;
        }
        // Without a view the scopes are empty and the search fails, so activeView is not null
        // where it is used below. The view's own rule applies here but not to program tables.
        if (std::find(scopes.begin(), scopes.end(), t->Scope()) != scopes.end() && t->Answers(id))
            return activeView->IsCommandEnabled(id);
    }
    return false;
}

std::vector<const XCommandTable*> XCommandRegistry::TablesOf(const std::string& scope) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<const XCommandTable*> out;
    for (const XCommandTable* t : r.tables)
        if (t->Scope() == scope) out.push_back(t);
    return out;
}

void XCommandRegistry::SetProbing(bool on) {
    TheRegistry().probing = on;
}

bool XCommandRegistry::IsProbing() {
    return TheRegistry().probing;
}

std::uint64_t XCommandRegistry::TakenCount(std::uint32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Looked up with find, so that asking about an id adds no entry.
    auto it = r.taken.find(id);
    return it == r.taken.end() ? 0 : it->second;
}

void XCommandRegistry::ResetCounts() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // Refusals stay: a reset does not bring a declined command back.
    r.taken.clear();
}

std::vector<std::uint32_t> XCommandRegistry::DeclinedIds() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    // The pairs are ordered by table first; this set puts the ids in order and merges those
    // declined by several tables.
    std::set<std::uint32_t> ids;
    for (const auto& [table, id] : r.declined)
        ids.insert(id);
    return {ids.begin(), ids.end()};
}

void XCommandRegistry::Add(const XCommandTable* table) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.tables.push_back(table);
}

void XCommandRegistry::Remove(const XCommandTable* table) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.tables.erase(std::remove(r.tables.begin(), r.tables.end(), table), r.tables.end());
    // Refusals are keyed by address, so a later table at the same address would otherwise inherit
    // them.
    std::erase_if(r.declined, [table](const auto& entry) { return entry.first == table; });
}

void XCommandRegistry::Count(std::uint32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    ++r.taken[id];
}

void XCommandRegistry::Uncount(std::uint32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto it = r.taken.find(id);
    // A reset between the take and its withdrawal leaves nothing to subtract; the unsigned count
    // would wrap below 0.
    if (it != r.taken.end() && it->second > 0) --it->second;
}

bool XCommandRegistry::IsDeclined(const XCommandTable* table, std::uint32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.declined.count({table, id}) != 0;
}

bool XCommandRegistry::MarkDeclined(const XCommandTable* table, std::uint32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.declined.insert({table, id}).second;
}
