// What the code pickers show: the codes of the codification that pass the
// kind, category, theme, side and visibility filters, grouped by category,
// laid out page by page on a grid of picture buttons, and the name a click
// on a button gives back. The dialogs show the buttons; this class decides
// what they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CCode;
class XCodeDocument;

// True when one of the code's themes ('|' separated) stands in the filter
// as a whole item; every code passes the filter "Tous".
bool CodeThemeMatches(const std::string& filter, const std::string& codeThemes);

// What the pickers open on when a caller presets them (a palette item names
// a theme and a class): the caller keeps the previous presets and gives them
// back after its picker. One set for the program.
struct XCodePickerPresets {
    static constexpr std::uint16_t kNoDisplayKind = 0xFFFF;
    std::string theme;  // empty: the user's theme
    std::string classe; // empty: every category
    // The symbol picker's filter row (XCodePicker::SymbolFilter); none: the
    // row of the kind asked.
    std::uint16_t displayKind = kNoDisplayKind;
};
XCodePickerPresets& CodePickerPresets();

class XCodePicker {
public:
    // Rows of the symbol-type filter.
    enum SymbolFilter : int { kPonctuel, kPonctuelInv, kOriente, kOrienteInv, kTous, kTousInv };

    // kind 0 point, 2 alignment, 3 macro, or 1 for the symbol picker (54
    // buttons in rows of nine instead of 28 in rows of four).
    XCodePicker(const XCodeDocument& document, int kind, bool symbols);

    // The category rows: "Tous" first, then each category once.
    std::vector<std::string> CategoryList() const;
    // The filtered codes rebuilt and the first page shown.
    void Refill();
    const std::vector<CCode*>& Filtered() const { return m_filtered; }
    // The codes of the buttons of the current page; an empty button is null.
    const std::vector<CCode*>& Buttons() const { return m_buttons; }
    std::size_t ButtonCount() const { return m_nButtons; }
    // &Suiv only when the page is full; &Préc back by the last step.
    bool Next();
    bool Previous();
    std::size_t FirstIndex() const { return m_nFirst; }
    // The name of button n (1-based), ".<" added for a code surveyed on its
    // left; empty for an empty button.
    std::string Choose(int button) const;
    // A symbol code shown under that filter row: on a button, or only in
    // the category list, which leaves out less.
    static bool SymbolAdmitted(const CCode& code, int row, bool forCategories);

    // Filters.
    std::string m_strCategory; // empty for "Tous"
    std::string m_strTheme;    // "Tous" or themes joined by '|'
    int m_nSide = 0;           // 0 all, 1 right, 2 left
    bool m_bGauche = false;    // "Gauche" pressed
    bool m_bInvisibles = false;
    int m_nSymbolFilter = kTous;
    // Settings of ".\Codification\".
    bool m_bTriParCategorie = true;
    bool m_bAlignementADroite = true;

private:
    bool Passes(const CCode& code, bool forCategories) const;
    void LayOut();

    const XCodeDocument& m_doc;
    int m_nKind;
    std::size_t m_nButtons;
    std::size_t m_nRow;
    std::vector<CCode*> m_filtered;
    std::vector<CCode*> m_buttons;
    std::size_t m_nFirst = 0;
    std::size_t m_nShown = 0;
    std::size_t m_nLastStep = 0;
    bool m_bFull = false;
};

// The search by name: the symbol codes whose name starts with the text (case
// counts), in the codification's order, without those the symbol picker's
// buttons leave out under that filter row; none for an empty text.
std::vector<CCode*> SymbolCodesStartingWith(const XCodeDocument& document, std::string_view start, int row);
