#include "instruments/XQtLinks.h"

#include "platform/system/LoadedModules.h"

namespace links {

XQtLinks* QtLinks(std::string& error) {
    return LoadedModule<XQtLinks>("libkst_instruments_qt.so", error);
}

} // namespace links
