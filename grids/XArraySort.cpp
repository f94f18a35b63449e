/*
 * Orders an object array by a textual list of keys. The text is parsed into keys, each object is
 * made current in turn so that the dictionary yields its values, and the sort then runs on a list
 * of indices over those copies; the array itself is rearranged once, at the end. Values are
 * compared by the dictionary variable's own comparison, through one reusable probe per key.
 */
#include "grids/XArraySort.h"

#include "grids/XRowArray.h"
#include "settings/XDico.h"
#include "settings/XValueType.h"

#include <algorithm>
#include <numeric>

namespace {

// Strips spaces only, so tabs stay. A text of nothing but spaces comes back empty, which
// ParseSortText uses to drop the key.
std::string Trim(const std::string& text) {
    const auto b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

// Points the probe at the holder's member of the probe's kind, so that the
// dictionary's own comparison compares two read values.
void AimAt(XDicoVariable& probe, XDicoValue& holder) {
    switch (probe.m_nType) {
    case kVtShort:
        probe.m_pAddress = &holder.m_nShort;
        break;
    case kVtLong:
        probe.m_pAddress = &holder.m_nLong;
        break;
    case kVtFloat:
        probe.m_pAddress = &holder.m_fFloat;
        break;
    case kVtDouble:
        probe.m_pAddress = &holder.m_dDouble;
        break;
    case kVtString:
        probe.m_pAddress = &holder.m_strText;
        break;
    default:
        probe.m_pAddress = nullptr; // compares equal
        break;
    }
}

} // namespace

std::vector<XSortKey> ParseSortText(const std::string& sortText) {
    std::vector<XSortKey> keys;
    std::size_t start = 0;
    // The test is <= so that an empty text or one ending in a comma gets a last pass over an empty
    // piece, where substr at the very end is still valid.
    while (start <= sortText.size()) {
        const std::size_t comma = sortText.find(',', start);
        const std::string raw =
            sortText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::string key = Trim(raw);
        if (!key.empty()) {
            // The key is already trimmed, so a space found here lies inside it: "Net Total DESC"
            // gives the variable "Net Total", descending.
            const std::size_t space = key.rfind(' ');
            if (space != std::string::npos && space > 0)
                keys.push_back({Trim(key.substr(0, space)), true});
            else
                keys.push_back({key, false});
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return keys;
}

std::string AddSortKey(const std::string& sortText, const std::string& variable, bool addToCurrent,
                       bool descending) {
    std::string out;
    if (addToCurrent && !sortText.empty()) {
        // Only the variable is compared: adding "A" descending to "A,B" returns "A,B" with A still
        // ascending.
        for (const XSortKey& key : ParseSortText(sortText))
            if (key.variable == variable) return sortText;
        out = sortText + ",";
    }
    out += variable;
    if (descending) out += " DESC";
    return out;
}

bool SortRows(XRowArray& rows, XDico& dico, const std::string& category, const std::string& sortText) {
    const std::vector<XSortKey> keys = ParseSortText(sortText);
    const std::size_t n = rows.GetCount();
    if (keys.empty()) return false;
    if (n < 2) return true;
    const std::size_t k = keys.size();

    // Every value is read once; the comparisons then run on the copies.
    std::vector<XDicoVariable> probes(k);
    std::vector<bool> known(k, false);
    // One row of k values per object: the value of key j for object i is at i * k + j.
    std::vector<XDicoValue> values(n * k);
    for (std::size_t i = 0; i < n; ++i) {
        if (!rows.SelectRowObject(dico, category, i)) return false;
        for (std::size_t j = 0; j < k; ++j) {
            XDicoVariable record;
            // The slot in values then keeps its default-constructed content.
            if (!dico.GetVariable(keys[j].variable, record)) continue;
            if (!known[j]) {
                // The first object that knows the variable fixes the probe, and with it the kind
                // compared for the whole column.
                probes[j] = record;
                if (probes[j].m_nType == kVtString) probes[j].m_nDecimals = -1;
                known[j] = true;
            }
            record.GetValue(values[i * k + j]);
        }
    }
    if (!known[0]) return true;

    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // The left value is reached by aiming the shared probe at it, the right one is passed in. A
    // descending key flips the sign, and the first key that differs decides.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < k; ++j) {
            if (!known[j]) continue;
            AimAt(probes[j], values[a * k + j]);
            int c = probes[j].CompareValue(values[b * k + j]);
            if (keys[j].descending) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    rows.Reorder(order);
    return true;
}
