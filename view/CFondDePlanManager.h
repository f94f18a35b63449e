// What dialog 9286 "Fond de plan" does with the site's background maps,
// without its window: the rows in the order of the sorted column, the
// pictures and colours of each cell, a click on a cell, and the buttons
// over the selected maps. The questions go through ask; the frame's
// refresh (command 32851) through refreshFrame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFondDePlan;
class CFondDePlanDictionary;

class CFondDePlanManager {
public:
    enum Column { kColOn = 0, kColModified = 1, kColReload = 2, kColFile = 3 };
    struct Rgb {
        int r, g, b;
        bool operator==(const Rgb&) const = default;
    };

    explicit CFondDePlanManager(CFondDePlanDictionary& maps) : m_maps(maps) {}

    // The map numbers, in the list's order.
    std::vector<std::uint16_t> Rows() const;
    // A header click: that column sorted ascending, a second click on the
    // same column turns the order over.
    void SortBy(int column);
    int SortColumn() const { return m_nSortColumn; }
    bool Ascending() const { return m_bAscending; }

    // The picture of a cell of columns 0 to 2 (-1 for column 3).
    static int Image(const CFondDePlan& map, int column);
    // The colours of row (from 0, the first row being odd) in column.
    Rgb Background(int row, int column) const;
    static Rgb TextColour(int row);
    // The background of a cell of row in the sorted column or elsewhere.
    static Rgb CellBackground(int row, bool sortedColumn);

    // A click on a cell: column 0 loads or unloads the map, column 2 turns
    // its "to be loaded again" bit over. True when the map changed.
    bool Click(std::uint16_t number, int column);

    // "&Décharger" (detach false) and "&Détacher" (true), each asked
    // first; the frame is refreshed whatever the answer.
    void Unload(const std::vector<std::uint16_t>& selected, bool detach);
    // "&Enregistrer": anything but No writes each selected map.
    void Save(const std::vector<std::uint16_t>& selected);
    // "&Recharger": on Yes each selected map read again from its file (a
    // modified one asked about first, as its unloading does; the site's
    // own drawing, which never unloads, stays); the frame is refreshed
    // whatever the answer.
    void Reload(const std::vector<std::uint16_t>& selected);
    // "&Pendrake": each selected map that has shown entities sent to the
    // companion map program through send; false, nothing sent, when the
    // site's link is not that program's.
    bool SendToCompanion(const std::vector<std::uint16_t>& selected,
                         const std::function<void(const std::string&)>& send);
    // The site's link is the companion map program's (its device family):
    // the dialog shows "&Pendrake" only then.
    bool HasCompanionLink() const;
    // The refresh's first step: the first map marked loaded.
    void MarkFirstLoaded();

    // Yes/No question: the system's answer id (6 Yes, 7 No).
    std::function<int(const std::string&)> ask;
    std::function<void()> refreshFrame;

private:
    CFondDePlanDictionary& m_maps;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
};
