#include "platform/drawing/DgClassRegistry.h"

#include "platform/drawing/DgElement.h"
#include "platform/drawing/NamedClassTable.h"

namespace platform::drawing {

namespace {
NamedClassTable<DgClassInfo>& Classes() {
    static NamedClassTable<DgClassInfo> classes;
    return classes;
}
} // namespace

const DgClassInfo& DgClassRegistry::Register(DgClassInfo info) {
    if (info.className.empty() || !info.create)
        throw DrawingError(ErrorCode::InvalidInput, "classe d'élément sans nom ou sans constructeur");
    return Classes().Add(std::move(info), [](const DgClassInfo&, const DgClassInfo&) { return false; });
}

void DgClassRegistry::Unregister(std::string_view className) {
    Classes().Remove(className);
}

const DgClassInfo* DgClassRegistry::Find(std::string_view className) {
    return Classes().Find(className);
}

} // namespace platform::drawing
