/*
 * Turns the bytes of a palette file into a font and a list of pages, and back again.
 * ReadPaletteFile loads the bytes, ParsePalette splits them through ForEachLine, and each line
 * becomes a font key, a page header or an item. FormatPalette writes the same line forms, so what
 * it produces can be parsed again. Lines dropped on reading, such as comments, are not kept, and a
 * rewritten file carries just the fixed comments of FormatPalette. The hooks at the end apply this
 * to the files beside two codifications, rereading them from disk at each call.
 */
#include "properties/palette/PaletteFile.h"

#include "document/XDocCodification.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// The leading decimal number of a value, as the C library reads it (blanks
// and a sign first), 0 when none; kept within 32 bits.
std::int32_t LeadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // The value is capped after each digit, so a long run of digits cannot overflow the 64-bit
    // sum. " -12px" gives -12, "abc" gives 0 and "99999999999" gives 2147483647.
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool ReadBytes(const std::filesystem::path& path, std::string& bytes) {
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Each line of the file, trimmed, converted to UTF-8, the empty ones and
// the comments left out.
template <class Handle> void ForEachLine(std::string_view bytes, Handle handle) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const auto line = TrimPaletteBlanks(bytes.substr(0, end));
        // A last line without a line end has no '\n' to find; the whole rest is then taken and
        // removed, which ends the loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        handle(platform::text::FromCp1252(line));
    }
}

// A font key line; false for any other line.
bool ReadFontKey(const std::string& key, const std::string& value, PaletteFont& font) {
    // Keys are compared exactly, case included. A number other than 0 makes FontBold 1, since the
    // test result is what is stored.
    if (key == "FontName")
        font.face = value;
    else if (key == "FontSize")
        font.height = LeadingNumber(value);
    else if (key == "FontBold")
        font.bold = LeadingNumber(value) != 0;
    else
        return false;
    return true;
}

} // namespace

std::filesystem::path PaletteFilePath(const std::string& codificationPath) {
    if (codificationPath.empty()) return {};
    return std::filesystem::path(codificationPath).replace_extension(".ini");
}

void ParsePalette(std::string_view bytes, PaletteFont& font, PalettePages& pages, int mode,
                  const XDocCodification* document) {
    // The page that takes the next items. The pages are held by unique_ptr, so this pointer stays
    // valid when the vector grows. It starts null even if pages already has entries: items met
    // before a header go to a new page of their own, not to the caller's last one.
    CMacroList* receiving = nullptr;
    const auto append = [&](std::unique_ptr<CMacroItem> item) {
        if (!receiving) receiving = pages.emplace_back(std::make_unique<CMacroList>()).get();
        receiving->m_arrItems.push_back(std::move(item));
    };
    ForEachLine(bytes, [&](const std::string& line) {
        // The first "=" splits the line, so a macro may hold more of them: "AR1:a.bmp=TYPE=2"
        // gives the key "AR1:a.bmp" and the value "TYPE=2". A line that begins with "=" has no key
        // and is handled below as a line without one.
        const auto equal = line.find('=');
        if (equal != std::string::npos && equal > 0) {
            const std::string key = line.substr(0, equal), value = line.substr(equal + 1);
            if (!ReadFontKey(key, value, font)) append(std::make_unique<CMacroItem>(key, value, document));
            return;
        }
        // With the headers skipped too, mode 4 gathers the items it reads in a single page.
        if (mode == 4) return;
        // "[Routes]" opens the page "Routes"; a lone "[" opens a page with an empty name.
        if (line.front() == '[') {
            // Without its first and last characters, whatever they are.
            receiving = pages
                            .emplace_back(std::make_unique<CMacroList>(
                                line.size() > 1 ? line.substr(1, line.size() - 2) : ""))
                            .get();
            return;
        }
        append(std::make_unique<CMacroItem>(line, std::string(), document));
    });
}

int ReadPaletteFile(const std::filesystem::path& path, std::string& fontFace, std::int32_t& fontHeight,
                    std::int32_t& bold, PalettePages& pages, int mode, const XDocCodification* document) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return 0;
    // Starts from the caller's values, so that a key absent from the file hands the same value
    // back.
    PaletteFont font{fontFace, fontHeight, bold};
    ParsePalette(bytes, font, pages, mode, document);
    fontFace = font.face;
    fontHeight = font.height;
    bold = font.bold;
    return 1;
}

bool ReadPaletteFont(const std::filesystem::path& path, PaletteFont& font) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    // Item and header lines are passed over: the answer of ReadFontKey is not needed here.
    ForEachLine(bytes, [&](const std::string& line) {
        const auto equal = line.find('=');
        if (equal != std::string::npos && equal > 0)
            ReadFontKey(line.substr(0, equal), line.substr(equal + 1), font);
    });
    return true;
}

std::string FormatPalette(const PaletteFont& font, const PalettePages& pages) {
    std::string text;
    const auto line = [&](const std::string& s) { text += platform::text::ToCp1252(s) + "\r\n"; };
    line("# police d'affichage dans la palette d'objets");
    line("FontName=" + font.face);
    line("FontSize=" + std::to_string(font.height));
    line(std::string("FontBold=") + (font.bold ? "1" : "0"));
    line("# icônes de la palette d'objets");
    line("# nom:bitmap.bmp=macro");
    line("# nom     (nom doit être un com de code)");
    line("# nom:bitmap.bmp");
    line("# nom:bitmap.bmp!liaison1!liaison2!liaison3[r,g,b]  (codes liaisons employés lors de l'utilisation "
         "d'un "
         "code bloc)");
    for (const auto& page : pages) {
        line("[" + page->m_strName + "]");
        for (const auto& item : page->m_arrItems)
            line(item->ItemLine());
    }
    return text;
}

int WritePaletteFile(const std::filesystem::path& path, const std::string& fontFace, std::int32_t fontHeight,
                     std::int32_t bold, const PalettePages& pages) {
    if (path.empty()) return 0;
    return platform::WriteFileReplacing(path, FormatPalette({fontFace, fontHeight, bold}, pages)) ? 1 : 0;
}

int MergePalettePages(PalettePages& source, PalettePages& target) {
    int moved = 0;
    // Going backwards keeps the indexes still to visit valid after an erase. With source A, B, C
    // and target B, C moves first and then A, so target ends as B, C, A, source keeps B and the
    // result is 2. A moved page counts as known at once, so of two source pages with the same name
    // the last one moves. Pages are compared by name alone; the items of a known page are not
    // merged.
    for (auto i = source.size(); i-- > 0;) {
        bool known = false;
        for (const auto& page : target)
            known = known || page->m_strName == source[i]->m_strName;
        if (known) continue;
        target.push_back(std::move(source[i]));
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(i));
        ++moved;
    }
    return moved;
}

namespace {

// The loaded palette gains the other's pages of new names; without a
// palette of its own it takes the other's whole. The other is only read.
void MergeCodificationPalettes(const std::string& otherCodification, const std::string& loadedCodification) {
    const std::filesystem::path otherPath = PaletteFilePath(otherCodification);
    const std::filesystem::path loadedPath = PaletteFilePath(loadedCodification);
    PaletteFont otherFont, loadedFont;
    PalettePages otherPages, loadedPages;
    if (!ReadPaletteFile(otherPath, otherFont.face, otherFont.height, otherFont.bold, otherPages, 0)) return;
    if (!ReadPaletteFile(loadedPath, loadedFont.face, loadedFont.height, loadedFont.bold, loadedPages, 0)) {
        WritePaletteFile(loadedPath, otherFont.face, otherFont.height, otherFont.bold, otherPages);
        return;
    }
    // Without a gained page the file is not rewritten and keeps its own comments and layout. When
    // it is rewritten, the loaded palette's font is kept.
    if (MergePalettePages(otherPages, loadedPages) > 0)
        WritePaletteFile(loadedPath, loadedFont.face, loadedFont.height, loadedFont.bold, loadedPages);
}

std::vector<std::string> CodificationPaletteIcons(const std::string& codification) {
    PaletteFont font;
    PalettePages pages;
    std::vector<std::string> icons;
    if (!ReadPaletteFile(PaletteFilePath(codification), font.face, font.height, font.bold, pages, 0))
        return icons;
    // Icons come in page and item order, and one used by several items is listed as often.
    for (const auto& page : pages)
        for (const auto& item : page->m_arrItems) {
            const std::string& macro = item->m_strMacro;
            const bool own =
                macro.find("PALETTE=") != std::string::npos ||
                (macro.find("TYPE=") != std::string::npos && macro.find("THEME=") != std::string::npos);
            if (own && !item->m_strIcon.empty()) icons.push_back(item->m_strIcon);
        }
    return icons;
}

} // namespace

void InstallCodificationPaletteHooks() {
    XDocCodification::SetPaletteHooks(
        {.merge = MergeCodificationPalettes, .ownIcons = CodificationPaletteIcons});
}
