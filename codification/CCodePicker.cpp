/*
 * Filters a document's codes into a list and lays that list out page by page on a fixed grid of
 * buttons. Refill rebuilds the list from the public filter fields and returns to the first page;
 * Next and Previous move the start index and lay the grid out again, and Choose turns a button of
 * the current page into a code name. Changing a filter field leaves the buttons as they are until
 * Refill runs. The list holds plain pointers to the document's codes, so it has to be refilled
 * after codes are removed.
 */
#include "codification/CCodePicker.h"

#include "codification/CCode.h"
#include "codification/XCodeDocument.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cctype>

namespace {

int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // tolower is undefined for a negative char, so accented bytes pass through unsigned char
        // first.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // Equal up to the shorter length: the shorter text sorts first, Mur before Muret.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool StandsAsItem(const std::string& list, const std::string& item) {
    if (item.empty()) return false;
    // A hit inside a longer item does not end the search. For Eau in Eaux|Eau, the hit at 0 is
    // followed by an x and fails; the one at 5 stands between a bar and the end and counts.
    for (std::size_t at = list.find(item); at != std::string::npos; at = list.find(item, at + 1)) {
        const bool starts = at == 0 || list[at - 1] == '|';
        const std::size_t end = at + item.size();
        if (starts && (end == list.size() || list[end] == '|')) return true;
    }
    return false;
}

} // namespace

XCodePickerPresets& CodePickerPresets() {
    static XCodePickerPresets presets;
    return presets;
}

bool CodeThemeMatches(const std::string& filter, const std::string& codeThemes) {
    if (filter == GetString(33395)) return true;
    std::size_t start = 0;
    // A start equal to the size is still valid for substr and yields an empty theme, which
    // StandsAsItem rejects. A code without themes therefore passes only the filter that takes
    // everything.
    while (start <= codeThemes.size()) {
        const std::size_t bar = codeThemes.find('|', start);
        const std::string theme =
            codeThemes.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (StandsAsItem(filter, theme)) return true;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return false;
}

bool XCodePicker::SymbolAdmitted(const CCode& code, int row, bool forCategories) {
    const bool admitsInvisible = row == kPonctuelInv || row == kOrienteInv || row == kTousInv;
    if (code.TestOption(16) && !admitsInvisible) return false;
    const bool oriented = code.TestOption(CCode::kOriente), point = code.TestOption(CCode::kPonctuel);
    // An oriented code under kPonctuelInv gets no button, yet its category is still listed.
    if (forCategories) {
        // The category list leaves out less than the buttons do.
        if ((row == kPonctuel && oriented) || (row == kOriente && point)) return false;
    } else {
        if ((row == kPonctuel || row == kPonctuelInv) && oriented) return false;
        if ((row == kOriente || row == kOrienteInv) && point) return false;
    }
    return true;
}

std::vector<CCode*> SymbolCodesStartingWith(const XCodeDocument& document, std::string_view start, int row) {
    std::vector<CCode*> found;
    if (start.empty()) return found;
    for (std::size_t i = 0; i < document.GetCodeCount(); ++i) {
        CCode* code = document.GetCodeAt(i);
        if (code && code->m_nType == CCode::kSymbol && code->m_strCode.starts_with(start) &&
            XCodePicker::SymbolAdmitted(*code, row, false))
            found.push_back(code);
    }
    return found;
}

// A negative kind counts as its absolute value. The grid stays empty until Refill runs.
XCodePicker::XCodePicker(const XCodeDocument& document, int kind, bool symbols)
    : m_strTheme(GetString(33395)), m_doc(document), m_nKind(kind < 0 ? -kind : kind),
      m_nButtons(symbols ? 54 : 28), m_nRow(symbols ? 9 : 4) {}

bool XCodePicker::Passes(const CCode& code, bool forCategories) const {
    if (code.m_nType != m_nKind) return false;
    if (!CodeThemeMatches(m_strTheme, code.m_strTheme)) return false;
    // For symbols the filter row alone decides on invisible codes; m_bInvisibles counts for the
    // other kinds.
    if (m_nKind == CCode::kSymbol) {
        if (!SymbolAdmitted(code, m_nSymbolFilter, forCategories)) return false;
    } else if (code.TestOption(16) && !m_bInvisibles) {
        return false;
    }
    return true;
}

std::vector<std::string> XCodePicker::CategoryList() const {
    std::vector<std::string> rows{GetString(33395)};
    for (std::size_t i = 0; i < m_doc.GetCodeCount(); ++i) {
        const CCode* code = m_doc.GetCodeAt(i);
        if (!code || code->m_strClasse.empty() || !Passes(*code, true)) continue;
        if (std::find(rows.begin() + 1, rows.end(), code->m_strClasse) != rows.end()) continue;
        if (m_bTriParCategorie) {
            // Inserting before the first greater row keeps the list sorted; categories that differ
            // by case alone remain separate rows, side by side.
            auto at = std::find_if(rows.begin() + 1, rows.end(), [&](const std::string& r) {
                return CompareNoCase(r, code->m_strClasse) > 0;
            });
            rows.insert(at, code->m_strClasse);
        } else {
            rows.push_back(code->m_strClasse);
        }
    }
    return rows;
}

void XCodePicker::Refill() {
    m_filtered.clear();
    for (std::size_t i = 0; i < m_doc.GetCodeCount(); ++i) {
        CCode* code = m_doc.GetCodeAt(i);
        if (!code || !Passes(*code, false)) continue;
        if (!m_strCategory.empty() && code->m_strClasse != m_strCategory) continue;
        // A code whose m_nSens is 0 passes whichever side is asked for.
        if (m_nSide != 0 && code->m_nSens != 0 && code->m_nSens != m_nSide) continue;
        if (m_bTriParCategorie) {
            // A code goes in after its equals, so codes of one category keep the document's order.
            auto at = std::find_if(m_filtered.begin(), m_filtered.end(), [&](const CCode* c) {
                return CompareNoCase(c->m_strClasse, code->m_strClasse) > 0;
            });
            m_filtered.insert(at, code);
        } else {
            m_filtered.push_back(code);
        }
    }
    m_nFirst = 0;
    m_nLastStep = 0;
    LayOut();
}

void XCodePicker::LayOut() {
    m_buttons.assign(m_nButtons, nullptr);
    std::size_t b = 0;
    m_nShown = 0;
    const CCode* previous = nullptr;
    for (std::size_t i = m_nFirst; i < m_filtered.size() && b < m_nButtons; ++i) {
        CCode* code = m_filtered[i];
        // A new category starts a new row of buttons.
        if (m_bTriParCategorie && previous && b % m_nRow != 0 &&
            CompareNoCase(previous->m_strClasse, code->m_strClasse) != 0)
            b += m_nRow - b % m_nRow;
        // The skip can land past the last button: with 28 buttons, 26 becomes 28. The code then
        // opens the next page.
        if (b >= m_nButtons) break;
        m_buttons[b++] = code;
        ++m_nShown;
        previous = code;
    }
    m_bFull = b >= m_nButtons;
}

bool XCodePicker::Next() {
    if (!m_bFull) return false;
    // Blank buttons can make m_nShown smaller than the grid, so the start moves by codes shown,
    // not by buttons. The step is saved before LayOut counts m_nShown anew.
    m_nFirst += m_nShown;
    m_nLastStep = m_nShown;
    LayOut();
    return true;
}

bool XCodePicker::Previous() {
    if (m_nFirst == 0) return false;
    const std::size_t step = m_nLastStep ? m_nLastStep : m_nButtons;
    // The comparison keeps the unsigned subtraction from wrapping below zero.
    m_nFirst = m_nFirst > step ? m_nFirst - step : 0;
    LayOut();
    return true;
}

std::string XCodePicker::Choose(int button) const {
    if (button < 1 || static_cast<std::size_t>(button) > m_buttons.size() || !m_buttons[button - 1])
        return {};
    const CCode& code = *m_buttons[button - 1];
    std::string name = code.m_strCode;
    const bool sided =
        m_nKind == CCode::kAlignment || (m_nKind == CCode::kSymbol && code.TestOption(CCode::kOriente));
    if (m_bAlignementADroite && sided && m_bGauche) name += ".<";
    return name;
}
