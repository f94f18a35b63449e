// The document's object collections: an array that owns its objects, and one
// that only refers to objects owned elsewhere.
//
// Every index is checked: an index outside the array raises XInvalidArgument
// and leaves the array as it was, where the frame arrays the document was
// designed on would have written past their end.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class XInvalidArgument : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace kst::detail {
[[noreturn]] inline void ThrowBadIndex(std::ptrdiff_t index, std::size_t count) {
    throw XInvalidArgument("index " + std::to_string(index) + " outside a collection of " +
                           std::to_string(count));
}
} // namespace kst::detail

template <class T, class Holder> class XArrayBase {
public:
    std::ptrdiff_t GetCount() const { return static_cast<std::ptrdiff_t>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Changes with every insertion and removal, so that what is derived from
    // the contents (an index) knows when to be derived again. Numbers are
    // never shared between arrays: one moved over another is seen too.
    std::uint64_t Revision() const { return m_revision; }

    T* GetAt(std::ptrdiff_t index) const {
        Check(index, GetCount() - 1);
        return Raw(m_items[static_cast<std::size_t>(index)]);
    }
    T* operator[](std::ptrdiff_t index) const { return GetAt(index); }
    T* GetLast() const { return m_items.empty() ? nullptr : Raw(m_items.back()); }

    std::ptrdiff_t IndexOf(const T* item) const {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (Raw(m_items[i]) == item) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    // Snapshot of the pointers, for loops that may change the array.
    std::vector<T*> Items() const {
        std::vector<T*> out;
        out.reserve(m_items.size());
        for (const Holder& h : m_items)
            out.push_back(Raw(h));
        return out;
    }

protected:
    static T* Raw(const Holder& h) {
        if constexpr (std::is_pointer_v<Holder>)
            return h;
        else
            return h.get();
    }
    static void Check(std::ptrdiff_t index, std::ptrdiff_t last) {
        if (index < 0 || index > last)
            kst::detail::ThrowBadIndex(index, static_cast<std::size_t>(last + 1 < 0 ? 0 : last + 1));
    }
    void Touch() {
        static std::atomic<std::uint64_t> next{0};
        m_revision = next.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    std::vector<Holder> m_items;
    std::uint64_t m_revision = 0;
};

// Owns its objects: removing hands the object back, deleting destroys it.
template <class T> class XObArray : public XArrayBase<T, std::unique_ptr<T>> {
    using Base = XArrayBase<T, std::unique_ptr<T>>;

public:
    T* Add(std::unique_ptr<T> item) {
        this->Touch();
        this->m_items.push_back(std::move(item));
        return this->m_items.back().get();
    }
    // 0 ... count; count appends.
    T* InsertAt(std::ptrdiff_t index, std::unique_ptr<T> item) {
        Base::Check(index, this->GetCount());
        this->Touch();
        T* raw = item.get();
        this->m_items.insert(this->m_items.begin() + index, std::move(item));
        return raw;
    }
    std::unique_ptr<T> RemoveAt(std::ptrdiff_t index) {
        Base::Check(index, this->GetCount() - 1);
        this->Touch();
        std::unique_ptr<T> out = std::move(this->m_items[static_cast<std::size_t>(index)]);
        this->m_items.erase(this->m_items.begin() + index);
        return out;
    }
    // Every object the predicate takes, out of the array in one pass, in
    // their order; the others keep theirs.
    template <class Predicate> std::vector<std::unique_ptr<T>> TakeIf(Predicate take) {
        this->Touch();
        auto& items = this->m_items;
        // The objects taken before the first kept one stay where they are:
        // when all are taken (a site's one layer as it closes), the array's
        // own storage is handed over, with no second list of a million
        // pointers beside it at the close's peak.
        auto it = items.begin();
        while (it != items.end() && *it && take(**it))
            ++it;
        if (it == items.end()) {
            std::vector<std::unique_ptr<T>> all = std::move(items);
            items.clear();
            return all;
        }
        std::vector<std::unique_ptr<T>> taken(std::make_move_iterator(items.begin()),
                                              std::make_move_iterator(it));
        auto kept = items.begin();
        for (; it != items.end(); ++it) {
            if (*it && take(**it))
                taken.push_back(std::move(*it));
            else
                *kept++ = std::move(*it);
        }
        items.erase(kept, items.end());
        return taken;
    }
    std::unique_ptr<T> Remove(const T* item) {
        std::ptrdiff_t i = this->IndexOf(item);
        return i < 0 ? nullptr : RemoveAt(i);
    }
    // The objects as the archive reads and writes object arrays.
    const std::vector<std::unique_ptr<T>>& Vector() const { return this->m_items; }
    // Replaces the contents (the old objects are destroyed last first).
    void Assign(std::vector<std::unique_ptr<T>> items) {
        DeleteAll();
        this->Touch();
        this->m_items = std::move(items);
    }

    // Destroys the objects last first, as the document empties its tables.
    void DeleteAll() {
        this->Touch();
        while (!this->m_items.empty())
            this->m_items.pop_back();
    }
};

// Refers to objects owned elsewhere; whoever owns them outlives the array or
// takes them out first.
template <class T> class XRefArray : public XArrayBase<T, T*> {
    using Base = XArrayBase<T, T*>;

public:
    void Add(T* item) {
        this->Touch();
        this->m_items.push_back(item);
    }
    void InsertAt(std::ptrdiff_t index, T* item) {
        Base::Check(index, this->GetCount());
        this->Touch();
        this->m_items.insert(this->m_items.begin() + index, item);
    }
    T* RemoveAt(std::ptrdiff_t index) {
        Base::Check(index, this->GetCount() - 1);
        this->Touch();
        T* out = this->m_items[static_cast<std::size_t>(index)];
        this->m_items.erase(this->m_items.begin() + index);
        return out;
    }
    // Every occurrence; the count removed.
    std::size_t RemoveAll(const T* item) {
        this->Touch();
        return std::erase(this->m_items, item);
    }
    void RemoveAll() {
        this->Touch();
        this->m_items.clear();
    }
};
