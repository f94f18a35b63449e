// What a palette list shows, without its window: the pages of the palette
// (or the open codes of the stack), the current and pending page, the rows
// of the current page and the texts of the page button. The list window
// (properties/ui) draws it; the palette readers fill it.
#pragma once

#include "properties/palette/PaletteFile.h"

#include <optional>

class CKestDoc;

class CPaletteModel {
public:
    static constexpr int kPaletteMode = 0;
    static constexpr int kEditMode = 3;
    static constexpr int kStackMode = 4;

    bool IsValidPage(int index) const { return index >= 0 && index < static_cast<int>(m_arrPages.size()); }
    // The current page, reset to 0 when outside the palette; a palette
    // without pages gets an empty one.
    CMacroList& CurrentPage();
    std::vector<std::unique_ptr<CMacroItem>>& GetCurrentItems() { return CurrentPage().m_arrItems; }
    void ClearPages();
    // Appends a row to the current page.
    CCmdMenuItem& AddMenuItem(std::int32_t id, std::string_view text, std::int32_t kind,
                              std::string_view tooltip, std::int32_t image);
    // The label a row shows: its text with labels or in the stack, else "-".
    std::string RowLabel(const CCmdMenuItem& row, bool withLabels) const;
    // Rebuilds the rows of the current page from its items (their images as
    // they are); the rows of the other pages go.
    void RebuildRows();
    // The first page of that name (case-sensitive), or -1.
    int FindPage(std::string_view name) const;

    // Reads the palette file of the document's codification; the pages go
    // first. The font to give the list, when the list is to change it:
    // labels shown (or the stack) take the file's font, else Arial of height 1.
    std::optional<PaletteFont> LoadPalette(const CKestDoc* document, bool withLabels);
    // The stack: the font of the palette file (height 16 for 10 or less),
    // when the file opens, and one page of the open codes, latest first.
    std::optional<PaletteFont> LoadStack(const CKestDoc* document);
    // Writes the pages and font members to the codification's palette file;
    // false when nothing could be written (the stack never writes, and
    // without a codification there is no file: both true, nothing to do).
    bool SavePaletteFile(const CKestDoc* document) const;

    // The page button: hidden for fewer than two pages outside the stack.
    bool PageButtonShown() const;
    std::string PageButtonText() const;

    PalettePages m_arrPages;
    std::int16_t m_nCurrentPage = 0;
    std::int16_t m_nPendingPage = -1;
    int m_nDisplayMode = kPaletteMode;
    bool m_bLocate = false;
    // The list font as the palette file holds it.
    std::string m_strFontFace = "Arial";
    std::int32_t m_nFontHeight = 16;
    std::int32_t m_bFontBold = 0;
    // The last macro an item typed into the command line, for "Dernier".
    std::string m_strLastCommand;
};

// The palette file of the document's codification; empty without one.
std::filesystem::path DocumentPaletteFile(const CKestDoc* document);
