/*
 * Fills the pages from the palette file or from the document's open codes, and derives the rows
 * from the items. Both loaders clear the pages first, so an early exit for want of a codification
 * leaves none. After a load, RebuildRows makes the rows of the current page, in item order.
 */
#include "properties/palette/CPaletteModel.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "settings/Texts.h"

#include <algorithm>

std::filesystem::path DocumentPaletteFile(const CKestDoc* document) {
    if (!document || CodificationOf(document)->m_nCodificationState == 0) return {};
    return PaletteFilePath(CodificationOf(document)->m_strCodificationPath);
}

CMacroList& CPaletteModel::CurrentPage() {
    // The index is reset before the page is created, so with no pages it becomes 0 and then points
    // at the new empty page.
    if (!IsValidPage(m_nCurrentPage)) m_nCurrentPage = 0;
    if (m_arrPages.empty()) m_arrPages.push_back(std::make_unique<CMacroList>());
    return *m_arrPages[static_cast<std::size_t>(m_nCurrentPage)];
}

void CPaletteModel::ClearPages() {
    m_arrPages.clear();
}

CCmdMenuItem& CPaletteModel::AddMenuItem(std::int32_t id, std::string_view text, std::int32_t kind,
                                         std::string_view tooltip, std::int32_t image) {
    auto& rows = CurrentPage().m_arrRows;
    // Rows are held by pointer, so the returned reference survives later additions and ends when
    // the rows are cleared.
    return *rows.emplace_back(std::make_unique<CCmdMenuItem>(id, text, kind, tooltip, image));
}

std::string CPaletteModel::RowLabel(const CCmdMenuItem& row, bool withLabels) const {
    return withLabels || m_nDisplayMode == kStackMode ? row.m_strText : "-";
}

void CPaletteModel::RebuildRows() {
    DeletePageEntries(m_arrPages);
    // Returning here keeps CurrentPage from adding an empty page to a palette that has none.
    if (m_arrPages.empty()) return;
    auto& page = CurrentPage();
    for (const auto& item : page.m_arrItems)
        AddMenuItem(0, item->m_strName, kPaletteItemRow, item->m_strDescription, item->m_nImage);
}

int CPaletteModel::FindPage(std::string_view name) const {
    for (std::size_t i = 0; i < m_arrPages.size(); ++i)
        if (m_arrPages[i]->m_strName == name) return static_cast<int>(i);
    return -1;
}

std::optional<PaletteFont> CPaletteModel::LoadPalette(const CKestDoc* document, bool withLabels) {
    ClearPages();
    const auto path = DocumentPaletteFile(document);
    if (path.empty()) return std::nullopt;
    if (!ReadPaletteFile(path, m_strFontFace, m_nFontHeight, m_bFontBold, m_arrPages, 0,
                         CodificationOf(document)))
        return std::nullopt;
    if (withLabels || m_nDisplayMode == kStackMode)
        return PaletteFont{m_strFontFace, m_nFontHeight, m_bFontBold};
    // Only the font handed to the list changes; the members keep the file's font, which
    // SavePaletteFile writes back.
    return PaletteFont{"Arial", 1, 0};
}

std::optional<PaletteFont> CPaletteModel::LoadStack(const CKestDoc* document) {
    ClearPages();
    if (!document || CodificationOf(document)->m_nCodificationState == 0) return std::nullopt;
    std::optional<PaletteFont> font;
    // The font is read into a copy, so raising a height of 10 to 16 for the stack does not alter
    // the font members. If it cannot be read, the page of open codes is still built.
    PaletteFont read{m_strFontFace, m_nFontHeight, m_bFontBold};
    if (ReadPaletteFont(DocumentPaletteFile(document), read)) {
        if (read.height <= 10) read.height = 16;
        font = read;
    }
    auto& page = *m_arrPages.emplace_back(std::make_unique<CMacroList>());
    // The test decrements the index before use, so a count of 3 visits 2, 1 and 0, and a count of
    // 0 visits none.
    for (std::size_t i = CodificationOf(document)->GetOpenCodeCount(); i-- > 0;) {
        const CCode* open = CodificationOf(document)->GetOpenCodeAt(i);
        if (!open) continue;
        auto item = std::make_unique<CMacroItem>(open->m_strCode, std::string());
        // The item was built without a document, so its description is only the code until this
        // line replaces it.
        item->m_strDescription = open->m_strDescription;
        page.m_arrItems.push_back(std::move(item));
    }
    return font;
}

bool CPaletteModel::SavePaletteFile(const CKestDoc* document) const {
    if (m_nDisplayMode == kStackMode) return true;
    const auto path = DocumentPaletteFile(document);
    if (path.empty()) return true;
    return WritePaletteFile(path, m_strFontFace, m_nFontHeight, m_bFontBold, m_arrPages) != 0;
}

bool CPaletteModel::PageButtonShown() const {
    return m_arrPages.size() >= 2 || m_nDisplayMode == kStackMode;
}

std::string CPaletteModel::PageButtonText() const {
    if (m_nDisplayMode == kStackMode) return GetString(m_bLocate ? 57801 : 57802);
    if (!IsValidPage(m_nCurrentPage)) return GetString(33550);
    // During a temporary switch the button names the page that will come back, not the one whose
    // items are listed.
    const int shown = IsValidPage(m_nPendingPage) ? m_nPendingPage : m_nCurrentPage;
    const auto name = TrimPaletteBlanks(m_arrPages[static_cast<std::size_t>(shown)]->m_strName);
    return name.empty() ? GetString(33550) : std::string(name);
}
