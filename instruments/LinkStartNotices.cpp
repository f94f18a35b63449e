#include "instruments/LinkStartNotices.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

// The links are those of the open sites, a handful: the records stay small
// even if a link goes without its record being dropped.
struct Notices {
    std::mutex lock;
    std::map<const CRecepThreadInfo*, std::uint64_t> starts;
    std::map<const CRecepThreadInfo*, std::pair<std::uint64_t, std::set<std::string, std::less<>>>> told;
};

Notices& TheNotices() {
    static Notices notices;
    return notices;
}

} // namespace

void NoteLinkStart(const CRecepThreadInfo& link) {
    Notices& n = TheNotices();
    std::lock_guard<std::mutex> hold(n.lock);
    ++n.starts[&link];
}

bool TellOncePerLinkStart(const CRecepThreadInfo* link, std::string_view topic) {
    Notices& n = TheNotices();
    std::lock_guard<std::mutex> hold(n.lock);
    const auto start = n.starts.find(link);
    const std::uint64_t generation = start == n.starts.end() ? 0 : start->second;
    auto& [round, topics] = n.told[link];
    if (round != generation) {
        round = generation;
        topics.clear();
    }
    return topics.emplace(topic).second;
}
