// The satellites in view from the GSV messages: each constellation sends its
// satellites in a group of up to nine messages, one group per signal with
// the signal's id after the satellites. A group taken whole replaces what
// the same group said last, so every satellite of every constellation is in
// the table once, whatever order the groups come in; a group with a message
// missing changes nothing.
#include "fielddata/GnssMessage.h"

#include "document/XDocFacets.h"
#include "document/XDocLinks.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace gnss {

namespace {

// A receiver sees a few dozen satellites: a larger count is damage, and
// kept within this bound the counts and indexes below stay small.
constexpr std::int32_t kMaxInView = 999;
constexpr std::int32_t kMaxMessages = (kMaxInView + 3) / 4;
constexpr int kMixed = -1;
// A site is open at a time, two or three while sites are compared: a table
// of more documents than this is one of documents long closed.
constexpr std::size_t kMaxDocuments = 16;
constexpr std::size_t kMaxGroups = 32;

enum { kGps = 0, kGlonass = 1, kBeidou = 2, kGalileo = 3 };

using Key = std::pair<int, int>; // system, satellite number

// One group of messages: a talker and a signal.
struct Group {
    std::string talker, signal;
    std::int32_t total = 0; // messages of the group
    std::int32_t next = 0;  // the message awaited, 0 when none
    std::vector<CSatellite> pending;
    std::vector<Key> shown; // what its last whole group put in the table
};

// A handful of groups each second: a flat list is searched faster than a
// tree is.
struct Cycles {
    const CKestDoc* doc = nullptr;
    std::vector<Group> groups;
    std::vector<Key> spare;

    Group& Find(std::string_view talker, std::string_view signal) {
        for (Group& g : groups)
            if (g.talker == talker && g.signal == signal) return g;
        // Four constellations on three signals each: more groups than
        // this come from damaged lines, and are not kept.
        if (groups.size() >= kMaxGroups) groups.clear();
        Group& g = groups.emplace_back();
        g.talker = talker;
        g.signal = signal;
        return g;
    }
};

std::mutex g_lock;
std::vector<Cycles> g_cycles;

Cycles& CyclesOf(const CKestDoc& doc) {
    for (Cycles& c : g_cycles)
        if (c.doc == &doc) return c;
    if (g_cycles.size() >= kMaxDocuments) g_cycles.clear();
    Cycles& c = g_cycles.emplace_back();
    c.doc = &doc;
    return c;
}

bool Holds(const std::vector<Key>& keys, const Key& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The constellation of a talker; kMixed for "GN", whose satellites tell
// theirs by their number; -2 for a talker the table does not hold.
int TalkerSystem(std::string_view talker) {
    if (talker == "GP") return kGps;
    if (talker == "GL") return kGlonass;
    if (talker == "GA") return kGalileo;
    if (talker == "GB" || talker == "BD") return kBeidou;
    if (talker == "GN") return kMixed;
    return -2;
}

// The numbering of mixed groups: GLONASS from 65, BeiDou from 201 (or 401),
// Galileo from 301; the rest (GPS, SBAS and QZSS) count as GPS.
int SystemOfNumber(std::int32_t prn) {
    if (prn >= 65 && prn <= 96) return kGlonass;
    if ((prn >= 201 && prn <= 264) || (prn >= 401 && prn <= 464)) return kBeidou;
    if (prn >= 301 && prn <= 336) return kGalileo;
    return kGps;
}

bool SameSatellite(const CSatellite& s, const Key& key) {
    return s.m_nSysteme == key.first && s.m_nPRN == key.second;
}

void Commit(CKestDoc& doc, Cycles& cycles, Group& group) {
    XDocLinks& links = *LinksOf(&doc);
    auto& table = links.m_arSatellites;
    // Made in the room of what the group said the time before last: a
    // group taken whole each second asks nothing of the heap.
    std::vector<Key> now = std::move(cycles.spare);
    now.clear();
    now.reserve(group.pending.size());
    for (const CSatellite& s : group.pending)
        now.emplace_back(s.m_nSysteme, s.m_nPRN);
    // What the group said last and no longer says leaves the table, unless
    // another group (another signal of the satellite) still says it.
    for (const Key& key : group.shown) {
        if (Holds(now, key)) continue;
        bool elsewhere = false;
        for (const Group& other : cycles.groups)
            elsewhere = elsewhere || (&other != &group && Holds(other.shown, key));
        if (elsewhere) continue;
        std::erase_if(table,
                      [&](const std::unique_ptr<CSatellite>& s) { return !s || SameSatellite(*s, key); });
    }
    for (const CSatellite& s : group.pending) {
        const Key key{s.m_nSysteme, s.m_nPRN};
        auto found = std::find_if(table.begin(), table.end(), [&](const std::unique_ptr<CSatellite>& t) {
            return t && SameSatellite(*t, key);
        });
        if (found != table.end()) {
            CSatellite& t = **found;
            t.m_nElevation = s.m_nElevation;
            t.m_nAzimut = s.m_nAzimut;
            // A signal not tracked leaves the ratio another signal gave.
            if (s.m_nSNR != 0) t.m_nSNR = s.m_nSNR;
            continue;
        }
        // GPS first, then GLONASS, BeiDou and Galileo, each in the order sent.
        auto at = std::find_if(table.begin(), table.end(), [&](const std::unique_ptr<CSatellite>& t) {
            return t && t->m_nSysteme > s.m_nSysteme;
        });
        table.insert(at, std::make_unique<CSatellite>(s));
    }
    cycles.spare = std::exchange(group.shown, std::move(now));
    group.pending.clear();

    std::int32_t* counts[] = {&links.m_nNbSatGps, &links.m_nNbSatGlonass, &links.m_nNbSatBeidou,
                              &links.m_nNbSatGalileo};
    for (std::int32_t* count : counts)
        *count = 0;
    for (const auto& s : table)
        if (s && s->m_nSysteme >= 0 && s->m_nSysteme < 4) ++*counts[s->m_nSysteme];
    links.m_nNbSatVisibles =
        links.m_nNbSatGps + links.m_nNbSatGlonass + links.m_nNbSatBeidou + links.m_nNbSatGalileo;
}

} // namespace

void DecodeGsv(Context& c, const Fields& f) {
    if (f.size() < 4) return;
    const std::string_view name = f[0];
    if (name.size() < 3) return;
    const std::string_view talker = name.substr(1, 2);
    const int system = TalkerSystem(talker);
    if (system < kMixed) return;
    const std::int32_t total = f.Int(1);
    const std::int32_t k = f.Int(2);
    const std::int32_t n = f.Int(3);
    if (total < 1 || total > kMaxMessages || k < 1 || k > total || n < 0 || n > kMaxInView) return;
    // The satellites this message holds, and the signal id after them.
    const std::int32_t r = std::clamp(n - 4 * (k - 1), 0, 4);
    const std::size_t blocks = 4 + 4 * static_cast<std::size_t>(r);
    if (f.size() < blocks + 1) return;
    // Between the count and the checksum: blocks of four (the last message
    // may be padded with empty ones), then the signal id when one is sent.
    const std::size_t between = f.size() - 5;
    const std::string_view signal = between % 4 == 1 ? f[f.size() - 2] : std::string_view();

    std::lock_guard lock(g_lock);
    Cycles& cycles = CyclesOf(c.doc);
    Group& group = cycles.Find(talker, signal);
    if (k == 1) {
        group.pending.clear();
        group.total = total;
        group.next = 1;
    }
    if (k != group.next || total != group.total) {
        // A message lost on the way: the group waits for its first message.
        group.pending.clear();
        group.next = 0;
        return;
    }
    for (std::int32_t j = 0; j < r; ++j) {
        const std::size_t base = 4 + 4 * static_cast<std::size_t>(j);
        const std::int32_t prn = f.Int(base);
        if (prn <= 0) continue;
        CSatellite s;
        s.m_nPRN = prn;
        s.m_nSysteme = system == kMixed ? SystemOfNumber(prn) : system;
        s.m_nElevation = f.Int(base + 1);
        s.m_nAzimut = f.Int(base + 2);
        s.m_nSNR = f.Int(base + 3);
        // A satellite the group names twice is kept once.
        if (std::none_of(group.pending.begin(), group.pending.end(), [&](const CSatellite& p) {
                return p.m_nSysteme == s.m_nSysteme && p.m_nPRN == s.m_nPRN;
            }))
            group.pending.push_back(s);
    }
    if (k < total) {
        group.next = k + 1;
        return;
    }
    group.next = 0;
    Commit(c.doc, cycles, group);
}

} // namespace gnss
