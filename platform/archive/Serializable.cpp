/*
 * Maps stored class names to their ClassInfo; constructing a ClassInfo enters it, and Find returns
 * null for an unknown name. The table holds addresses, so a registered ClassInfo must outlive the
 * lookups.
 */
#include "platform/archive/Serializable.h"

#include <cstdio>
#include <map>
#include <string>

namespace platform {
namespace {

// Built on first use, since ClassInfo statics in other source files may register before this
// file's own are initialised.
std::map<std::string, const ClassInfo*, std::less<>>& Classes() {
    static std::map<std::string, const ClassInfo*, std::less<>> classes;
    return classes;
}

} // namespace

ClassInfo::ClassInfo(const char* name, std::uint16_t schema, Factory create)
    : m_name(name), m_schema(schema), m_create(create) {
    ClassRegistry::Register(*this);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto& classes = Classes();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second;
}

bool ClassRegistry::Register(const ClassInfo& info) {
    auto [it, inserted] = Classes().emplace(info.m_name, &info);
    if (!inserted && it->second != &info) {
        std::fprintf(stderr, "archive: class %s registered twice, the second is ignored\n", info.m_name);
        return false;
    }
    return true;
}

} // namespace platform
