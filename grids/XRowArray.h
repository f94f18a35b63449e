// The object array a grid shows, seen from the grid: how many objects, how
// to make one the current instance of the grid's dictionary category, and
// how to reorder, insert and take out objects. The array and its objects
// belong to the document and outlive the grid.
#pragma once

#include "settings/XDico.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class XRowArray {
public:
    virtual ~XRowArray() = default;
    virtual std::size_t GetCount() const = 0;
    // Makes object index the current instance of the category; false when
    // out of range or the category is unknown.
    virtual bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) = 0;
    // The objects in the order given (order[i] is the old index of the new i-th).
    virtual void Reorder(const std::vector<std::size_t>& order) = 0;
    // Takes object index out of the array (the object is destroyed with the
    // array's ownership: an owning array deletes it).
    virtual void RemoveRow(std::size_t index) = 0;
    // Moves one object to another place (drops inside the grid).
    virtual void MoveRow(std::size_t from, std::size_t to) = 0;
};

// An array of the document (XObArray<T>, or anything with GetCount, GetAt,
// RemoveAt and InsertAt of unique_ptr) bound under its category.
template <class Array, class T> class XObjectRows : public XRowArray {
public:
    explicit XObjectRows(Array& array) : m_array(array) {}
    std::size_t GetCount() const override { return static_cast<std::size_t>(m_array.GetCount()); }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        if (index >= GetCount()) return false;
        return dico.SetCategory(category.c_str(), m_array.GetAt(static_cast<std::ptrdiff_t>(index))) != 0;
    }
    void Reorder(const std::vector<std::size_t>& order) override {
        std::vector<std::unique_ptr<T>> taken;
        taken.reserve(order.size());
        while (m_array.GetCount() > 0)
            taken.push_back(m_array.RemoveAt(m_array.GetCount() - 1));
        std::reverse(taken.begin(), taken.end());
        for (std::size_t i : order)
            m_array.InsertAt(m_array.GetCount(), std::move(taken[i]));
    }
    void RemoveRow(std::size_t index) override { m_array.RemoveAt(static_cast<std::ptrdiff_t>(index)); }
    void MoveRow(std::size_t from, std::size_t to) override {
        auto item = m_array.RemoveAt(static_cast<std::ptrdiff_t>(from));
        m_array.InsertAt(static_cast<std::ptrdiff_t>(std::min(to, GetCount())), std::move(item));
    }

private:
    Array& m_array;
};

// A list of pointers to objects that another array owns (a filtered view of
// the document's array, a stake-out list): taking a row out only drops the
// pointer.
template <class T> class XPointerRows : public XRowArray {
public:
    explicit XPointerRows(std::vector<T*>& list) : m_list(list) {}
    std::size_t GetCount() const override { return m_list.size(); }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        if (index >= m_list.size() || !m_list[index]) return false;
        return dico.SetCategory(category.c_str(), m_list[index]) != 0;
    }
    void Reorder(const std::vector<std::size_t>& order) override {
        std::vector<T*> reordered;
        reordered.reserve(order.size());
        for (std::size_t i : order)
            if (i < m_list.size()) reordered.push_back(m_list[i]);
        if (reordered.size() == m_list.size()) m_list = std::move(reordered);
    }
    void RemoveRow(std::size_t index) override {
        if (index < m_list.size()) m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void MoveRow(std::size_t from, std::size_t to) override {
        if (from >= m_list.size()) return;
        T* item = m_list[from];
        m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(from));
        m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(std::min(to, m_list.size())), item);
    }

private:
    std::vector<T*>& m_list;
};
