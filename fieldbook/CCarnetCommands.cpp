/*
 * Selects rows of the field book by code or by formula, adjusts a selection to whole coded
 * objects, and reorders the selected rows; two small helpers edit code and criterion texts. A
 * selection is a list of row indexes into the rows as they stand, so it no longer fits once
 * SortCarnetSelection has moved them. A criterion normally goes through SelectCarnetByCriterion
 * first, and its selection can then pass through ApplyCritereMode.
 */
#include "fieldbook/CCarnetCommands.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"
#include "settings/XFormuleContext.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

namespace {

// The coded objects with a node on the observation, each once.
std::vector<const XViseeCodedObject*> ObjectsOf(const CVisee& visee) {
    std::vector<const XViseeCodedObject*> objects;
    for (const XViseeCodeNode* node : visee.GetCodeVertices()) {
        const XViseeCodedObject* object = node && node->IsCodeVertex() ? node->GetOwnerObject() : nullptr;
        // The linear search keeps the objects in the order of their first node.
        if (object && std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }
    return objects;
}

} // namespace

// An empty text is found in every code, so it selects each row that is not null. The indexes come
// out in ascending order.
std::vector<std::uint32_t> SelectCarnetByCode(const std::vector<CVisee*>& rows, std::string_view text) {
    std::vector<std::uint32_t> selection;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->m_strCode.find(text) != std::string::npos)
            selection.push_back(static_cast<std::uint32_t>(i));
    return selection;
}

XCritereResult SelectCarnetByCriterion(const std::vector<CVisee*>& rows, std::string_view criterion,
                                       const std::function<bool(std::size_t)>* progress) {
    XCritereResult result;
    XFormuleContext context(nullptr, 0, 1.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Stopping through progress keeps the rows selected so far and does not count as a
        // failure.
        if (progress && *progress && !(*progress)(i)) break;
        if (!rows[i]) continue;
        // One context serves all rows; the category is bound to the current row before each
        // evaluation.
        context.m_dico.SetCategory("VISEE", rows[i]);
        std::int16_t count = 0;
        const std::vector<double> values = context.EvaluateList(criterion, count);
        // The first row that yields no value ends the run and is reported; the rows selected
        // before it stay in the result.
        if (count < 1 || values.empty()) {
            result.failed = true;
            result.failedRow = i;
            break;
        }
        // Only the first value decides, and it must be above zero: 0.5 selects the row, 0 and -1
        // do not.
        if (values[0] > 0.0) result.selection.push_back(static_cast<std::uint32_t>(i));
    }
    return result;
}

// Take an object on rows 2, 3 and 5 with 2 and 3 selected: kInclusif returns 2, 3, 5, while the
// remaining mode drops 2 and 3 because the object is not whole. Rows without any object stay in
// either mode.
std::vector<std::uint32_t> ApplyCritereMode(const std::vector<CVisee*>& rows,
                                            std::vector<std::uint32_t> selection, XCritereMode mode) {
    if (mode == XCritereMode::kIndependant) return selection;
    std::unordered_map<const CVisee*, std::uint32_t> rowOf;
    rowOf.reserve(rows.size());
    // If an observation appears twice, its first row is the one kept.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]) rowOf.emplace(rows[i], static_cast<std::uint32_t>(i));
    std::unordered_set<std::uint32_t> chosen(selection.begin(), selection.end());
    std::unordered_set<const XViseeCodedObject*> seen;
    // Removals are collected and applied after the loop, so every object is judged against the
    // selection as it came in.
    std::unordered_set<std::uint32_t> leaving;
    // The rows an inclusive widening adds are not widened in their turn.
    const std::size_t chosenCount = selection.size();
    for (std::size_t k = 0; k < chosenCount; ++k) {
        const std::uint32_t r = selection[k];
        if (r >= rows.size() || !rows[r]) continue;
        for (const XViseeCodedObject* object : ObjectsOf(*rows[r])) {
            // An object reached again from another of its rows has already been dealt with.
            if (!seen.insert(object).second) continue;
            std::vector<std::uint32_t> members;
            bool whole = true;
            for (const XViseeCodeNode* node : object->GetCodeNodes()) {
                const CVisee* visee = node ? node->GetNodeVisee() : nullptr;
                const auto at = visee ? rowOf.find(visee) : rowOf.end();
                if (at == rowOf.end()) {
                    // An observation that is not shown cannot be selected.
                    if (visee) whole = false;
                    continue;
                }
                members.push_back(at->second);
                if (!chosen.count(at->second)) whole = false;
            }
            if (mode == XCritereMode::kInclusif) {
                for (std::uint32_t m : members)
                    if (chosen.insert(m).second) selection.push_back(m);
            } else if (!whole) {
                // One incomplete object is enough to take a row out, even if the row also lies on
                // a complete one.
                leaving.insert(members.begin(), members.end());
            }
        }
    }
    if (!leaving.empty())
        selection.erase(std::remove_if(selection.begin(), selection.end(),
                                       [&](std::uint32_t r) { return leaving.count(r) != 0; }),
                        selection.end());
    // Added rows were appended at the end, so the order has to be restored.
    std::sort(selection.begin(), selection.end());
    return selection;
}

// Reads the leading digits only: "12A" gives 12, while "A12" and an empty name give 0.
long long CarnetNumericKey(std::string_view point) {
    long long key = 0;
    for (char c : point) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tested before the multiplication, since signed overflow is undefined; longer numbers all
        // share the largest key and so sort last.
        if (key > (LLONG_MAX - digit) / 10) return LLONG_MAX;
        key = key * 10 + digit;
    }
    return key;
}

// Moves the selected rows together into one sorted run. With rows A B C D E and the selection 3, 1
// the first entry is D; A and C are the unselected rows before it, so the run starts at position 2
// and the result is A C B D E when B sorts before D.
bool SortCarnetSelection(std::vector<CVisee*>& rows, const std::vector<std::uint32_t>& selection,
                         bool numeric) {
    std::vector<char> taken(rows.size(), 0);
    std::vector<std::uint32_t> entries;
    entries.reserve(selection.size());
    for (std::uint32_t r : selection)
        if (r < rows.size() && !taken[r]) taken[r] = 1, entries.push_back(r);
    if (entries.empty()) return false;

    struct Keyed {
        long long number;
        const std::string* name;
        CVisee* visee;
    };
    std::vector<Keyed> sorted;
    sorted.reserve(entries.size());
    // The selected rows must not be null, as their point names are read here.
    for (std::uint32_t r : entries)
        sorted.push_back(
            {numeric ? CarnetNumericKey(rows[r]->m_strPoint) : 0, &rows[r]->m_strPoint, rows[r]});
    // A stable sort gives what insertion before the first greater key gives:
    // equal keys in selection order.
    if (numeric)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Keyed& a, const Keyed& b) { return a.number < b.number; });
    else
        std::stable_sort(sorted.begin(), sorted.end(), [](const Keyed& a, const Keyed& b) {
            // Names compare character by character, so "10" comes before "9"; the numeric mode
            // puts 9 first.
            return static_cast<std::string_view>(*a.name) < static_cast<std::string_view>(*b.name);
        });

    // Where the first entry's row stands once every selected row is out.
    const std::uint32_t first = entries.front();
    std::size_t position = 0;
    for (std::uint32_t i = 0; i < first; ++i)
        if (!taken[i]) ++position;

    std::vector<CVisee*> rest;
    rest.reserve(rows.size() - entries.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!taken[i]) rest.push_back(rows[i]);
    if (position > rest.size()) position = rest.size();

    std::vector<CVisee*> result;
    result.reserve(rows.size());
    result.insert(result.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(position));
    for (const Keyed& k : sorted)
        result.push_back(k.visee);
    result.insert(result.end(), rest.begin() + static_cast<std::ptrdiff_t>(position), rest.end());
    // The rows are replaced only when the new order is complete, and they hold the same pointers
    // as before.
    rows = std::move(result);
    return true;
}

bool ReplaceFirstOccurrence(std::string& code, std::string_view searched, std::string_view replacement) {
    // An empty search would match at the start and insert the replacement there.
    if (searched.empty()) return false;
    const std::size_t at = code.find(searched);
    if (at == std::string::npos) return false;
    code.replace(at, searched.size(), replacement);
    return true;
}

void InsertCritereItem(std::string& text, std::size_t& caret, std::string_view item) {
    // A caret beyond the end counts as the end, as insert would throw there.
    const std::size_t at = std::min(caret, text.size());
    text.insert(at, item);
    // The caret ends up behind the new item: "XX" put into "a+b" at 2 gives "a+XXb" and caret 4,
    // so the next item follows on.
    caret = at + item.size();
}
