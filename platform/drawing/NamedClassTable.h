// The table behind the registries of our own classes: descriptions owned by
// class name, kept at a stable address until removed, any thread.
#pragma once

#include "platform/drawing/DrawingError.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {

template <class Info> class NamedClassTable {
public:
    // Throws ClassAlreadyRegistered when a description of that name, or one
    // that clashes says clashes with, is there already.
    template <class Clash> const Info& Add(Info info, Clash clashes) {
        std::lock_guard lock(m_mutex);
        for (const auto& [name, c] : m_classes)
            if (name == info.className || clashes(*c, info))
                throw DrawingError(ErrorCode::ClassAlreadyRegistered,
                                   "classe " + info.className + " déjà enregistrée");
        auto owned = std::make_unique<Info>(std::move(info));
        const Info& ref = *owned;
        m_classes.emplace(ref.className, std::move(owned));
        return ref;
    }
    // Throws ClassNotRegistered.
    void Remove(std::string_view className) {
        std::lock_guard lock(m_mutex);
        auto it = m_classes.find(className);
        if (it == m_classes.end())
            throw DrawingError(ErrorCode::ClassNotRegistered,
                               "classe " + std::string(className) + " non enregistrée");
        m_classes.erase(it);
    }
    const Info* Find(std::string_view className) const {
        std::lock_guard lock(m_mutex);
        auto it = m_classes.find(className);
        return it == m_classes.end() ? nullptr : it->second.get();
    }
    std::vector<const Info*> All() const {
        std::lock_guard lock(m_mutex);
        std::vector<const Info*> out;
        for (const auto& [name, c] : m_classes)
            out.push_back(c.get());
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Info>, std::less<>> m_classes;
};

} // namespace platform::drawing
