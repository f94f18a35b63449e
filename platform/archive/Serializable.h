// The base of every object that the archive stores by class name.
//
// A serialisable class names itself through one static ClassInfo (its class
// name as written in files, its schema number and its factory); defining that
// ClassInfo registers the class, so that a reader can create it from the name
// met in a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class Archive;
class Serializable;

struct ClassInfo {
    using Factory = std::unique_ptr<Serializable> (*)();

    // Registers the class; a second class of the same name is refused (the
    // first stays) and reported on the standard error, as it is a build fault.
    ClassInfo(const char* name, std::uint16_t schema, Factory create);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const char* m_name;
    std::uint16_t m_schema;
    Factory m_create;
};

class Serializable {
public:
    virtual ~Serializable() = default;
    virtual const ClassInfo& GetRuntimeClass() const = 0;
    // Writes or reads the object's own record, as the archive's mode says.
    virtual void Serialize(Archive& ar) = 0;
};

// The classes known by name. Lookups are exact (case and bytes).
class ClassRegistry {
public:
    static const ClassInfo* Find(std::string_view name);
    static bool Register(const ClassInfo& info);
};

} // namespace platform

// Declares and defines the class record of a serialisable class: in the class,
// KST_DECLARE_SERIAL(CVisee); in its .cpp, KST_IMPLEMENT_SERIAL(CVisee, "CVisee", 1).
#define KST_DECLARE_SERIAL(Class)                                                                            \
public:                                                                                                      \
    static const ::platform::ClassInfo classInfo;                                                            \
    static std::unique_ptr<::platform::Serializable> CreateObject();                                         \
    const ::platform::ClassInfo& GetRuntimeClass() const override {                                          \
        return classInfo;                                                                                    \
    }

#define KST_IMPLEMENT_SERIAL(Class, Name, Schema)                                                            \
    std::unique_ptr<::platform::Serializable> Class::CreateObject() {                                        \
        return std::make_unique<Class>();                                                                    \
    }                                                                                                        \
    const ::platform::ClassInfo Class::classInfo(Name, Schema, &Class::CreateObject);
