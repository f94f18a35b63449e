/*
 * Remembers, per document address and under one mutex, the notices already given; asking for one
 * also records it.
 */
#include "document/SiteNotices.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {
std::mutex g_lock;
// std::less<> lets find take a string_view without building a string.
std::map<const CKestDoc*, std::set<std::string, std::less<>>> g_given;
} // namespace

bool TakeSiteNotice(const CKestDoc& doc, std::string_view notice) {
    std::lock_guard guard(g_lock);
    auto& given = g_given[&doc];
    if (given.find(notice) != given.end()) return false;
    given.emplace(notice);
    return true;
}

void ForgetSiteNotices(const CKestDoc& doc) {
    std::lock_guard guard(g_lock);
    g_given.erase(&doc);
}
