#include "platform/drawing/ClassRegistry.h"

#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTable.h"

#include <map>
#include <mutex>

namespace platform::drawing {

namespace {
std::mutex g_mutex;
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& Classes() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
    return classes;
}
} // namespace

const ClassInfo& ClassRegistry::Register(ClassInfo info) {
    if (info.className.empty() || info.dxfName.empty() || !info.create)
        throw DrawingError(ErrorCode::InvalidInput, "classe sans nom, sans nom DXF ou sans constructeur");
    std::unique_ptr<DbObject> sample = info.create();
    if (!sample)
        throw DrawingError(ErrorCode::InvalidInput,
                           "le constructeur de " + info.className + " ne rend pas d'objet");
    info.isEntity = dynamic_cast<DbEntity*>(sample.get()) != nullptr;
    info.standardDxfName = sample->DxfName();
    std::lock_guard lock(g_mutex);
    auto& classes = Classes();
    for (const auto& [name, c] : classes)
        if (name == info.className || SymbolTable::Key(c->dxfName) == SymbolTable::Key(info.dxfName))
            throw DrawingError(ErrorCode::ClassAlreadyRegistered,
                               "classe " + info.className + " déjà enregistrée");
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    const ClassInfo& ref = *owned;
    classes.emplace(ref.className, std::move(owned));
    return ref;
}

void ClassRegistry::Unregister(std::string_view className) {
    std::lock_guard lock(g_mutex);
    auto it = Classes().find(className);
    if (it == Classes().end())
        throw DrawingError(ErrorCode::ClassNotRegistered,
                           "classe " + std::string(className) + " non enregistrée");
    Classes().erase(it);
}

const ClassInfo* ClassRegistry::Find(std::string_view className) {
    std::lock_guard lock(g_mutex);
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::FindByDxfName(std::string_view dxfName) {
    std::lock_guard lock(g_mutex);
    std::string key = SymbolTable::Key(dxfName);
    for (const auto& [name, c] : Classes())
        if (SymbolTable::Key(c->dxfName) == key) return c.get();
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
    std::lock_guard lock(g_mutex);
    std::vector<const ClassInfo*> out;
    for (const auto& [name, c] : Classes())
        out.push_back(c.get());
    return out;
}

} // namespace platform::drawing
