// Objects by name for the walks of a batch, which look a name up for nearly
// every sighting of the field book: one flat table of slots, each with the
// name's hash and, for a name of up to 15 bytes, the name itself. A
// look-up thus reads one slot (rarely two) and never the object, where a
// node-based map reads a bucket, a node, and the object's name. Longer
// names are held as views of the caller's text, which must outlive the
// entry and not change while it is indexed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

template <class T> class NameIndex {
public:
    std::size_t Size() const { return m_nSize; }
    void Clear() {
        m_slots.clear();
        m_nSize = 0;
    }
    // Room for n names without growing.
    void Reserve(std::size_t n) {
        if (Capacity(n) > m_slots.size()) Grow(Capacity(n));
    }
    T* Find(std::string_view name) const {
        if (m_slots.empty()) return nullptr;
        const std::uint64_t h = Hash(name);
        for (std::size_t i = h & Mask();; i = (i + 1) & Mask()) {
            const Slot& s = m_slots[i];
            if (!s.value) return nullptr;
            if (s.hash == h && s.Is(name)) return s.value;
        }
    }
    // Adds name unless it is there (the entry there stays); true when added.
    bool Add(std::string_view name, T* value) { return Put(name, value, false); }
    // Adds name, or gives its entry the new value.
    void Set(std::string_view name, T* value) { Put(name, value, true); }
    bool Erase(std::string_view name) {
        if (m_slots.empty()) return false;
        const std::uint64_t h = Hash(name);
        std::size_t i = h & Mask();
        for (;; i = (i + 1) & Mask()) {
            const Slot& s = m_slots[i];
            if (!s.value) return false;
            if (s.hash == h && s.Is(name)) break;
        }
        // The entries after the hole that could have stood in it move back,
        // so that every entry stays reachable from its home slot.
        for (std::size_t j = (i + 1) & Mask(); m_slots[j].value; j = (j + 1) & Mask()) {
            const std::size_t home = m_slots[j].hash & Mask();
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between) continue;
            m_slots[i] = m_slots[j];
            i = j;
        }
        m_slots[i] = Slot{};
        --m_nSize;
        return true;
    }

private:
    static constexpr std::size_t kInline = 15;
    // 32 bytes: the hash, the value, then the name in 15 bytes and its
    // length in the 16th, or a longer name's address and length.
    struct Slot {
        std::uint64_t hash = 0;
        T* value = nullptr; // none: an empty slot
        char text[kInline] = {};
        std::uint8_t size = 0; // kInline + 1: a view of the caller's text

        bool IsInline() const { return size <= kInline; }
        std::string_view Name() const {
            if (IsInline()) return std::string_view(text, size);
            const char* data = nullptr;
            std::uint64_t length = 0;
            std::memcpy(&data, text, sizeof data);
            std::memcpy(&length, text + sizeof data, 7); // little-endian: the low 7 bytes
            return std::string_view(data, static_cast<std::size_t>(length));
        }
        bool Is(std::string_view name) const {
            if (name.size() <= kInline)
                return size == name.size() && std::memcmp(text, name.data(), name.size()) == 0;
            return !IsInline() && Name() == name;
        }
        void Hold(std::string_view name) {
            if (name.size() <= kInline) {
                size = static_cast<std::uint8_t>(name.size());
                if (!name.empty()) std::memcpy(text, name.data(), name.size());
            } else {
                size = kInline + 1;
                const char* data = name.data();
                const std::uint64_t length = name.size();
                std::memcpy(text, &data, sizeof data);
                std::memcpy(text + sizeof data, &length, 7);
            }
        }
    };
    static_assert(sizeof(void*) == 8 && sizeof(Slot) == 32 && std::endian::native == std::endian::little);

    static std::uint64_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    static std::size_t Capacity(std::size_t n) {
        std::size_t c = 16;
        while (c < 2 * n)
            c *= 2;
        return c;
    }
    std::size_t Mask() const { return m_slots.size() - 1; }
    void Grow(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        for (const Slot& s : old)
            if (s.value) {
                std::size_t i = s.hash & Mask();
                while (m_slots[i].value)
                    i = (i + 1) & Mask();
                m_slots[i] = s;
            }
    }
    bool Put(std::string_view name, T* value, bool replace) {
        if (m_slots.size() < Capacity(m_nSize + 1)) Grow(Capacity(m_nSize + 1));
        const std::uint64_t h = Hash(name);
        std::size_t i = h & Mask();
        for (; m_slots[i].value; i = (i + 1) & Mask())
            if (m_slots[i].hash == h && m_slots[i].Is(name)) {
                if (replace) m_slots[i].value = value;
                return false;
            }
        m_slots[i].hash = h;
        m_slots[i].value = value;
        m_slots[i].Hold(name);
        ++m_nSize;
        return true;
    }

    std::vector<Slot> m_slots; // a power of two of them, at most half full
    std::size_t m_nSize = 0;
};
