/*
 * Supplies the map list of a dialog and carries out its actions on the map dictionary. The object
 * itself holds the sort column and direction; rows, pictures and click results are worked out from
 * the maps' current state at each call. Maps travel as numbers and are looked up again after an
 * unload, because that call can remove them. Without an ask callback, Unload and Reload change no
 * map, while Save goes ahead.
 */
#include "view/CFondDePlanManager.h"

#include "document/CFondDePlan.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/LinkKinds.h"

#include <algorithm>

namespace {

constexpr int kIdYes = 6, kIdNo = 7;

bool Has(const CFondDePlan& map, std::uint16_t bit) {
    return (map.m_nState & bit) != 0;
}

// Ascending order of a column: true when a comes first.
bool Before(const CFondDePlan& a, const CFondDePlan& b, int column) {
    // In the flag columns a set flag comes first. Two maps with equal flags give false both ways,
    // as the sort requires of its comparison. Column 3 and unknown columns compare paths.
    switch (column) {
    case CFondDePlanManager::kColOn:
        return Has(a, CFondDePlan::kLoaded) && !Has(b, CFondDePlan::kLoaded);
    case CFondDePlanManager::kColModified:
        return Has(a, CFondDePlan::kModified) && !Has(b, CFondDePlan::kModified);
    case CFondDePlanManager::kColReload:
        return Has(a, CFondDePlan::kLoadAtOpening) && !Has(b, CFondDePlan::kLoadAtOpening);
    default:
        return a.m_strPath < b.m_strPath;
    }
}

} // namespace

std::vector<std::uint16_t> CFondDePlanManager::Rows() const {
    std::vector<const CFondDePlan*> maps;
    for (const CFondDePlan* map : m_maps.m_arrFonds.Items())
        if (map) maps.push_back(map);
    // Before the first header click the column is -1 and the dictionary's order stands. The stable
    // sort keeps that order among equal maps.
    if (m_nSortColumn >= 0)
        std::stable_sort(maps.begin(), maps.end(), [this](const CFondDePlan* a, const CFondDePlan* b) {
            // Descending swaps the arguments instead of negating the result: a negation would be
            // true for two equal maps, which is not a valid ordering for the sort.
            return m_bAscending ? Before(*a, *b, m_nSortColumn) : Before(*b, *a, m_nSortColumn);
        });
    std::vector<std::uint16_t> rows;
    rows.reserve(maps.size());
    for (const CFondDePlan* map : maps)
        rows.push_back(map->m_nNumber);
    return rows;
}

void CFondDePlanManager::SortBy(int column) {
    // Compared before the column is overwritten below. From the start, SortBy(3) gives ascending,
    // a second SortBy(3) descending, and SortBy(1) ascending again.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = column;
}

int CFondDePlanManager::Image(const CFondDePlan& map, int column) {
    switch (column) {
    case kColOn:
        return Has(map, CFondDePlan::kLoaded) ? 2 : 3;
    case kColModified:
        return Has(map, CFondDePlan::kModified) ? 9 : 8;
    case kColReload:
        return Has(map, CFondDePlan::kLoadAtOpening) ? 0 : 1;
    default:
        return -1;
    }
}

CFondDePlanManager::Rgb CFondDePlanManager::CellBackground(int row, bool sortedColumn) {
    const bool odd = row % 2 == 0;
    if (sortedColumn) return odd ? Rgb{176, 218, 234} : Rgb{233, 221, 229};
    return odd ? Rgb{196, 238, 254} : Rgb{253, 241, 249};
}

CFondDePlanManager::Rgb CFondDePlanManager::Background(int row, int column) const {
    return CellBackground(row, column == m_nSortColumn);
}

CFondDePlanManager::Rgb CFondDePlanManager::TextColour(int row) {
    return row % 2 == 0 ? Rgb{0, 0, 0} : Rgb{128, 37, 0};
}

bool CFondDePlanManager::Click(std::uint16_t number, int column) {
    CFondDePlan* map = m_maps.Find(number);
    if (!map) return false;
    // Copied by value, since the map may no longer exist when the states are compared.
    const std::uint16_t before = map->m_nState;
    if (column == kColOn) {
        // The site's own drawing stays.
        if (number == 0) return false;
        if (Has(*map, CFondDePlan::kLoaded))
            m_maps.Unload(number, false);
        else
            m_maps.Load(number);
    } else if (column == kColReload) {
        map->SetState(2, !Has(*map, CFondDePlan::kLoadAtOpening));
    } else {
        return false;
    }
    // Unload may have taken the map away or left it as it was.
    map = m_maps.Find(number);
    // A map that is gone counts as changed. A load or unload that left the state bits alone gives
    // false.
    return !map || map->m_nState != before;
}

void CFondDePlanManager::Unload(const std::vector<std::uint16_t>& selected, bool detach) {
    const char* question = detach ? "Voulez-vous détacher l'ensemble des fonds de plans sélectionnés?"
                                  : "Voulez-vous décharger l'ensemble des fonds de plans sélectionnés?";
    // An empty selection asks nothing. A missing callback counts as a refusal, and the refresh
    // below runs in either case.
    if (!selected.empty() && ask && ask(question) == kIdYes)
        for (std::uint16_t number : selected)
            m_maps.Unload(number, detach);
    if (refreshFrame) refreshFrame();
}

void CFondDePlanManager::Save(const std::vector<std::uint16_t>& selected) {
    if (selected.empty()) return;
    // A missing callback does not stop the saving, unlike in Unload and Reload.
    if (ask && ask("Voulez-vous enregistrer l'ensemble des fonds de plans sélectionnées?") == kIdNo) return;
    for (std::uint16_t number : selected)
        m_maps.Save(number);
}

void CFondDePlanManager::Reload(const std::vector<std::uint16_t>& selected) {
    if (!selected.empty() && ask &&
        ask("Voulez-vous recharger l'ensemble des fonds de plans sélectionnés?") == kIdYes)
        for (std::uint16_t number : selected) {
            // Looked up afresh for each number; one that no longer names a map is passed over and
            // the rest go on.
            const CFondDePlan* map = m_maps.Find(number);
            if (!map) continue;
            if (Has(*map, CFondDePlan::kLoaded)) {
                m_maps.Unload(number, false);
                // Kept (map 0, or its saving question cancelled): not read twice.
                map = m_maps.Find(number);
                if (!map || Has(*map, CFondDePlan::kLoaded)) continue;
            }
            // Also reached by selected maps that were not loaded, so reloading loads them too.
            m_maps.Load(number);
        }
    if (refreshFrame) refreshFrame();
}

bool CFondDePlanManager::HasCompanionLink() const {
    return m_maps.m_pDoc && LinksOf(m_maps.m_pDoc)->m_linkInstrument.FormatFichier == links::kFamilyPendrake;
}

bool CFondDePlanManager::SendToCompanion(const std::vector<std::uint16_t>& selected,
                                         const std::function<void(const std::string&)>& send) {
    if (!HasCompanionLink()) return false;
    // The text is read from the map only after BuildXRefJson has succeeded for it. A map that
    // fails is skipped, and the result is true even if nothing was sent.
    for (std::uint16_t number : selected)
        if (m_maps.BuildXRefJson(number))
            if (const CFondDePlan* map = m_maps.Find(number); map && send) send(map->m_strJson);
    return true;
}

void CFondDePlanManager::MarkFirstLoaded() {
    // Goes by place in the array, not by map number; an empty array or a null first entry changes
    // nothing.
    if (!m_maps.m_arrFonds.IsEmpty())
        if (CFondDePlan* first = m_maps.m_arrFonds[0]) first->SetState(0, true);
}
