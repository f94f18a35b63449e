// Our own object classes, registered at run time by name.
//
// A class derives from a standard entity (or from DbObject for non-graphic
// objects) and is declared with its class name, DXF name, application name
// and proxy flags, and a constructor; its objects return their description
// from CustomClass(). The files write a class's entities as their standard
// kind with a mark naming the class, so the reader rebuilds them through the
// constructor when the class is registered, and as the standard kind when it
// is not.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {

class DbObject;

struct ClassInfo {
    std::string className;
    std::string dxfName;
    std::string appName;
    int proxyFlags = 0;
    int dwgVersion = 0;
    int maintenanceVersion = 0;
    std::function<std::unique_ptr<DbObject>()> create;
    // False for a class whose objects live in memory only (copies, undo):
    // the files leave them and their class out.
    bool filed = true;

    // Filled at registration from an object the constructor makes.
    bool isEntity = false;
    std::string standardDxfName; // the kind its objects are written as
};

class ClassRegistry {
public:
    // Throws DrawingError ClassAlreadyRegistered for a known name or DXF
    // name, InvalidInput without a name or constructor.
    static const ClassInfo& Register(ClassInfo info);
    // Throws ClassNotRegistered. Objects of the class must be gone first.
    static void Unregister(std::string_view className);
    static const ClassInfo* Find(std::string_view className);
    static const ClassInfo* FindByDxfName(std::string_view dxfName);
    static std::vector<const ClassInfo*> All();
};

} // namespace platform::drawing
