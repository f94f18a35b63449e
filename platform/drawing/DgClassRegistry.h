// Our own element classes of the DGN-style database, registered at run time
// by name.
//
// A class derives from a standard element kind and is declared with its
// class name, the name of the kind it derives from and a constructor; its
// elements return their description from CustomClass(). The V7 form has no
// room for a class of ours: its elements are written as their standard kind
// and read back as such.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::drawing {

class DgElement;

struct DgClassInfo {
    std::string className;
    std::string parentName;
    std::function<std::unique_ptr<DgElement>()> create;
};

class DgClassRegistry {
public:
    // Throws DrawingError ClassAlreadyRegistered for a known name,
    // InvalidInput without a name or constructor.
    static const DgClassInfo& Register(DgClassInfo info);
    // The class T, made by its default constructor.
    template <class T> static const DgClassInfo& RegisterType(std::string className, std::string parentName) {
        return Register({.className = std::move(className),
                         .parentName = std::move(parentName),
                         .create = [] { return std::make_unique<T>(); }});
    }
    // Throws ClassNotRegistered. Elements of the class must be gone first.
    static void Unregister(std::string_view className);
    static const DgClassInfo* Find(std::string_view className);
};

} // namespace platform::drawing
