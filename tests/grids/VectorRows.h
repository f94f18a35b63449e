// A row array of the tests: plain objects in a vector, bound under a category.
#pragma once

#include "grids/XRowArray.h"

#include <memory>
#include <vector>

// Owns its rows through pointers, so reordering or moving them leaves each object's address
// unchanged.
template <class T> class VectorRows : public XRowArray {
public:
    std::vector<std::unique_ptr<T>> items;
    std::size_t GetCount() const override { return items.size(); }
    bool SelectRowObject(XDico& dico, const std::string& category, std::size_t index) override {
        return index < items.size() && dico.SetCategory(category.c_str(), items[index].get());
    }
    // order[k] is the old index of new row k: {2, 0, 1} puts the third row first. Each index must
    // occur exactly once, since its row is moved out.
    void Reorder(const std::vector<std::size_t>& order) override {
        std::vector<std::unique_ptr<T>> out;
        for (std::size_t i : order)
            out.push_back(std::move(items[i]));
        items = std::move(out);
    }
    void RemoveRow(std::size_t index) override {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The target counts after the removal: moving 0 to 2 in A B C gives B C A. Larger targets
    // append.
    void MoveRow(std::size_t from, std::size_t to) override {
        auto item = std::move(items[from]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(to, items.size())),
                     std::move(item));
    }
};
