/*
 * Keeps one table of classes for the whole program and answers searches by class name or DXF name.
 * Registration completes the description from a sample object, so later readers need not build one
 * to learn its kind.
 */
#include "platform/drawing/ClassRegistry.h"

#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/NamedClassTable.h"
#include "platform/drawing/SymbolTable.h"

namespace platform::drawing {

namespace {
// Built at the first call, so a class can be registered while other static objects are still being
// constructed.
NamedClassTable<ClassInfo>& Classes() {
    static NamedClassTable<ClassInfo> classes;
    return classes;
}
} // namespace

const ClassInfo& ClassRegistry::Register(ClassInfo info) {
    if (info.className.empty() || info.dxfName.empty() || !info.create)
        throw DrawingError(ErrorCode::InvalidInput, "classe sans nom, sans nom DXF ou sans constructeur");
    // The sample lives only until the function returns; the two fields taken from it replace
    // whatever the caller had put there.
    std::unique_ptr<DbObject> sample = info.create();
    if (!sample)
        throw DrawingError(ErrorCode::InvalidInput,
                           "le constructeur de " + info.className + " ne rend pas d'objet");
    info.isEntity = dynamic_cast<DbEntity*>(sample.get()) != nullptr;
    info.standardDxfName = sample->DxfName();
    return Classes().Add(std::move(info), [](const ClassInfo& known, const ClassInfo& added) {
        return SymbolTable::Key(known.dxfName) == SymbolTable::Key(added.dxfName);
    });
}

void ClassRegistry::Unregister(std::string_view className) {
    Classes().Remove(className);
}

const ClassInfo* ClassRegistry::Find(std::string_view className) {
    return Classes().Find(className);
}

// Both sides go through SymbolTable::Key, the same comparison Register uses for DXF names.
const ClassInfo* ClassRegistry::FindByDxfName(std::string_view dxfName) {
    const std::string key = SymbolTable::Key(dxfName);
    for (const ClassInfo* c : Classes().All())
        if (SymbolTable::Key(c->dxfName) == key) return c;
    return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
    return Classes().All();
}

} // namespace platform::drawing
