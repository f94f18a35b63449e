// An object of a database, open for read or for write while this pointer lives.
//
// Closing (the destructor or Close) tells the object's reactors and the
// database's reactors that it was modified, when it was opened for write and
// changed. Opens nest: an object may be open several times at once.
#pragma once

#include "platform/drawing/ObjectId.h"

#include <utility>

namespace platform::drawing {

void CloseObject(DbObject* object, OpenMode mode);

template <class T> class ObjectPtr {
public:
    ObjectPtr() = default;
    ObjectPtr(T* object, OpenMode mode) : m_object(object), m_mode(mode) {}
    ObjectPtr(const ObjectPtr&) = delete;
    ObjectPtr& operator=(const ObjectPtr&) = delete;
    ObjectPtr(ObjectPtr&& o) noexcept : m_object(std::exchange(o.m_object, nullptr)), m_mode(o.m_mode) {}
    ObjectPtr& operator=(ObjectPtr&& o) noexcept {
        if (this != &o) {
            Close();
            m_object = std::exchange(o.m_object, nullptr);
            m_mode = o.m_mode;
        }
        return *this;
    }
    ~ObjectPtr() { Close(); }

    void Close() {
        if (T* o = std::exchange(m_object, nullptr)) CloseObject(o, m_mode);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    OpenMode Mode() const { return m_mode; }

private:
    T* m_object = nullptr;
    OpenMode m_mode = OpenMode::ForRead;
};

} // namespace platform::drawing
