// The pieces of an object palette: a configured item (a code to draw with,
// or a macro to run), the row a list shows for it, and a page holding both.
// Items are built from their one-line text form, the form the palette file
// stores them in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XDocCodification;

// No background colour behind the item's icon.
inline constexpr std::uint32_t kNoPaletteColour = 0xFFFFFFFFu;

class CMacroItem {
public:
    // From an item text ("name:icon!link1!link2!link3[r,g,b]") and a macro.
    // The description comes from the document's code of that name, when a
    // document is given and holds one, else it is the name.
    CMacroItem(std::string_view itemText, std::string macro, const XDocCodification* document = nullptr);
    // The text form of the item, as one line of the palette file.
    std::string ItemLine() const;

    std::string m_strName;
    std::string m_strMacro;
    std::string m_strIcon;
    std::string m_strLink1, m_strLink2, m_strLink3;
    std::string m_strDescription;
    std::int32_t m_nImage = 0;
    std::uint32_t m_nColour = kNoPaletteColour; // red in the low byte
};

// Kind of a row made from a palette item; any other kind is the shape id of
// the drawing tool that handles the row.
inline constexpr std::int32_t kPaletteItemRow = 103;
// Tooltips longer than this are cut.
inline constexpr std::size_t kPaletteTooltipLength = 79;

class CCmdMenuItem {
public:
    CCmdMenuItem(std::int32_t id, std::string_view text, std::int32_t kind, std::string_view tooltip,
                 std::int32_t image);

    std::int32_t m_nId = 0;
    std::string m_strText; // without its "&"
    std::int32_t m_nKind = kPaletteItemRow;
    std::int32_t m_nImage = 0;
    std::string m_strTooltip;
};

// One page of a palette; after a refill, row i was made from item i.
class CMacroList {
public:
    explicit CMacroList(std::string name = {}) : m_strName(std::move(name)) {}

    std::string m_strName;
    std::vector<std::unique_ptr<CCmdMenuItem>> m_arrRows;
    std::vector<std::unique_ptr<CMacroItem>> m_arrItems;
};

using PalettePages = std::vector<std::unique_ptr<CMacroList>>;

// The text without the white space at both ends.
std::string_view TrimPaletteBlanks(std::string_view s);

// Free the rows, respectively the items, of every page (the pages stay).
void DeletePageEntries(PalettePages& pages);
void DeletePageItems(PalettePages& pages);
