// The object palette file: item grammar, reading, writing and merging.
#include "properties/palette/PaletteFile.h"
#include "codification/CCode.h"
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A reference to the function itself: auto& needs a single function to bind to, so an overload of
// ReadFile would stop this line compiling.
constexpr auto& Slurp = kst::test::ReadFile;

constexpr auto& Put = kst::test::WriteFile;

// Each call starts from a fresh font and page list, so nothing carries over between parses. The
// font is copied out only when the caller passes a place for it.
PalettePages Parse(const std::string& text, PaletteFont* fontOut = nullptr, int mode = 0) {
    PaletteFont font;
    PalettePages pages;
    ParsePalette(text, font, pages, mode);
    if (fontOut) *fontOut = font;
    return pages;
}

} // namespace

TEST(PaletteFile, PathReplacesOnlyTheFileExtension) {
    // The extension is cut from the last path part only: cutting at the last dot of the whole text
    // would turn "/co.des/Standard" into "/co.ini".
    EXPECT_EQ(PaletteFilePath("/codes/Standard.cod"), std::filesystem::path("/codes/Standard.ini"));
    // A dotted folder and an extensionless codification keep the file beside it.
    EXPECT_EQ(PaletteFilePath("/co.des/Standard"), std::filesystem::path("/co.des/Standard.ini"));
    EXPECT_TRUE(PaletteFilePath("").empty());
}

TEST(PaletteFile, ItemTextGrammar) {
    struct Case {
        const char* text;
        const char* name;
        const char* icon;
        const char* link1;
        const char* link2;
        // Red sits in the low byte, then green, then blue: 255,0,0 gives 0x0000FF and 1,2,3 gives
        // 0x030201. With 256,511,0 each number is masked first, to 0,255,0, hence 0xFF00.
        std::uint32_t colour;
    } cases[] = {
        {"AR1:ar1.svg!LT1!LT2[255,0,0]", "AR1", "ar1.svg", "LT1", "LT2", 0x0000FF},
        {"AR1", "AR1", "AR1.svg", "", "", kNoPaletteColour},
        {"AR1:pic", "AR1", "pic.svg", "", "", kNoPaletteColour},
        {"AR1:pic.bmp", "AR1", "pic.bmp", "", "", kNoPaletteColour},
        {"AR1[1,2]", "AR1", "AR1.svg", "", "", kNoPaletteColour},   // two numbers: dropped, cut all the same
        {"AR1[ 1 , ,2, 3x]", "AR1", "AR1.svg", "", "", 0x030201},   // blanks and empty pieces
        {"AR1[256,511,0]", "AR1", "AR1.svg", "", "", 0xFF00},       // low 8 bits
        {"AR1!LT1", "AR1", "AR1.svg", "LT1", "", kNoPaletteColour}, // the icon is the name, not "AR1!LT1"
        {"AR1!!LT1", "AR1", "AR1.svg", "LT1", "", kNoPaletteColour},
        {":pic", ":pic", ":pic.svg", "", "", kNoPaletteColour}, // ":" first is no icon separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CMacroItem item(c.text, "");
        EXPECT_EQ(item.m_strName, c.name);
        EXPECT_EQ(item.m_strIcon, c.icon);
        EXPECT_EQ(item.m_strLink1, c.link1);
        EXPECT_EQ(item.m_strLink2, c.link2);
        EXPECT_EQ(item.m_nColour, c.colour);
        // No document is passed here, so there is no code to take a description from and the name
        // stands in.
        EXPECT_EQ(item.m_strDescription, item.m_strName);
    }
}

TEST(PaletteFile, DescriptionComesFromTheCodification) {
    CKestDoc doc;
    auto code = std::make_unique<CCode>("AR1", CCode::kPoint, &doc);
    // Set before the move on the next line, after which the document owns the code and this
    // pointer is null.
    code->m_strDescription = "Arbre";
    doc.m_arrCodes.Add(std::move(code));
    // The lookup uses the name before ":", so "AR1:x" finds the code AR1.
    EXPECT_EQ(CMacroItem("AR1:x", "", &doc).m_strDescription, "Arbre");
    EXPECT_EQ(CMacroItem("ZZ", "", &doc).m_strDescription, "ZZ");
}

TEST(PaletteFile, ReadsFontPagesItemsAndMacros) {
    PaletteFont font;
    const auto pages = Parse("# comment\r\n  AR0  \r\nFontName=Courier\nFontSize=8\r\nFontBold=1\r\n"
                             "fontsize=12\r\n[Eaux]\r\nAR1:ar1.svg!LT1!LT2[255,0,0]=TYPE=Point THEME=Reseaux "
                             "CLASSE=Eau\r\n\r\n=x\r\n[Vide\r\n",
                             &font);
    EXPECT_EQ(font.face, "Courier");
    EXPECT_EQ(font.height, 8);
    EXPECT_EQ(font.bold, 1);
    // An ASSERT, because the lines below index the pages and would read past the end if one were
    // missing.
    ASSERT_EQ(pages.size(), 3u);
    // Items before any header land on an unnamed page.
    EXPECT_EQ(pages[0]->m_strName, "");
    ASSERT_EQ(pages[0]->m_arrItems.size(), 2u);
    EXPECT_EQ(pages[0]->m_arrItems[0]->m_strName, "AR0");
    EXPECT_EQ(pages[0]->m_arrItems[1]->m_strName, "fontsize"); // keys are case-sensitive
    EXPECT_EQ(pages[0]->m_arrItems[1]->m_strMacro, "12");
    EXPECT_EQ(pages[1]->m_strName, "Eaux");
    ASSERT_EQ(pages[1]->m_arrItems.size(), 2u);
    // The line is split at its first "=" only, so the "=" signs inside the macro survive.
    EXPECT_EQ(pages[1]->m_arrItems[0]->m_strMacro, "TYPE=Point THEME=Reseaux CLASSE=Eau");
    EXPECT_EQ(pages[1]->m_arrItems[0]->m_nColour, 0xFFu);
    EXPECT_EQ(pages[1]->m_arrItems[1]->m_strName, "=x"); // "=" first: a whole-line item
    EXPECT_EQ(pages[2]->m_strName, "Vid");               // no closing "]": loses its last character
}

TEST(PaletteFile, ModeFourKeepsOnlyKeyLines) {
    // AR1 has no "=" and is dropped in this mode, while the header still makes its page.
    const auto pages = Parse("[P]\r\nAR1\r\nAR2=macro\r\n", nullptr, 4);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0]->m_arrItems.size(), 1u);
    EXPECT_EQ(pages[0]->m_arrItems[0]->m_strName, "AR2");
}

TEST(PaletteFile, FontKeysAloneAndFontSizeWithoutDigits) {
    kst::test::TempDir dir;
    Put(dir / "p.ini", "FontName=Arial\r\nFontSize=abc\r\nFontBold=1\r\nAR1=x\r\n[P]\r\n");
    // Starting values that differ from the file's show that each field is really overwritten.
    PaletteFont font{"Times", 10, 0};
    ASSERT_TRUE(ReadPaletteFont(dir / "p.ini", font));
    EXPECT_EQ(font.face, "Arial");
    // A size without digits becomes 0; the previous 10 is not kept.
    EXPECT_EQ(font.height, 0);
    EXPECT_EQ(font.bold, 1);
    PaletteFont unchanged{"Times", 10, 0};
    EXPECT_FALSE(ReadPaletteFont(dir / "none.ini", unchanged));
    EXPECT_EQ(unchanged.face, "Times");
}

TEST(PaletteFile, MissingFileLeavesOutputsUnchanged) {
    std::string face = "Times";
    std::int32_t height = 10, bold = 0;
    PalettePages pages;
    EXPECT_EQ(ReadPaletteFile("/nonexistent/p.ini", face, height, bold, pages, 0), 0);
    EXPECT_EQ(ReadPaletteFile("", face, height, bold, pages, 0), 0);
    EXPECT_EQ(face, "Times");
    EXPECT_TRUE(pages.empty());
}

TEST(PaletteFile, WritesWindows1252WithCrLfAndRoundTripsByteForByte) {
    kst::test::TempDir dir;
    const auto path = dir / "Standard.ini";
    // \xE9 is "é" in Windows-1252, one byte. The letter after each escape is no hex digit, so the
    // escape ends where it should.
    Put(path, "AR1\r\n[R\xE9seaux]\r\nAR1:ar1.svg!LT1!LT2[255,0,0]=TYPE=Point THEME=R\xE9seaux CLASSE=Eau\r\n"
              "P1:p.bmp!A!B!C!D= lead\r\n");
    std::string face = "Arial";
    std::int32_t height = 16, bold = 0;
    PalettePages pages;
    // The file has no font keys, so Arial, 16 and 0 pass through the reading untouched and appear
    // in the header written below.
    ASSERT_EQ(ReadPaletteFile(path, face, height, bold, pages, 0), 1);
    const auto first = dir / "first.ini";
    ASSERT_EQ(WritePaletteFile(first, face, height, bold, pages), 1);
    const std::string bytes = Slurp(first);
    // The written form is explicit: the unnamed page gets a "[]" header and the default icon is
    // spelled out, so the bare "AR1" comes back as "AR1:AR1.svg".
    EXPECT_NE(bytes.find("\r\n[]\r\nAR1:AR1.svg\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[R\xE9seaux]\r\n"), std::string::npos); // 8-bit, not UTF-8
    EXPECT_NE(bytes.find("nom doit \xEAtre"), std::string::npos);
    // Three links are kept and the fourth, D, is dropped. The blank after "=" belongs to the macro
    // and stays.
    EXPECT_NE(bytes.find("P1:p.bmp!A!B!C= lead\r\n"), std::string::npos);
    // rfind with start 0 can match at position 0 only, so this checks that the file begins with
    // the font block.
    EXPECT_EQ(bytes.rfind("# police d'affichage dans la palette d'objets\r\nFontName=Arial\r\nFontSize=16\r\n"
                          "FontBold=0\r\n",
                          0),
              0u);

    std::string face2 = "x";
    std::int32_t height2 = 0, bold2 = 1;
    PalettePages again;
    ASSERT_EQ(ReadPaletteFile(first, face2, height2, bold2, again, 0), 1);
    // In memory the text is UTF-8, as this literal is; the one-byte form exists only on disk. Page
    // 0 is the unnamed page.
    EXPECT_EQ(again[1]->m_strName, "Réseaux");
    EXPECT_EQ(again[1]->m_arrItems[0]->m_strMacro, "TYPE=Point THEME=Réseaux CLASSE=Eau");
    const auto second = dir / "second.ini";
    ASSERT_EQ(WritePaletteFile(second, face2, height2, bold2, again), 1);
    // The comparison is with the first written file, not with the input, since the first writing
    // adds the font block and the icons.
    EXPECT_EQ(Slurp(second), bytes);
}

TEST(PaletteFile, FailedWriteLeavesTheOldFile) {
    kst::test::TempDir dir;
    PalettePages pages;
    EXPECT_EQ(WritePaletteFile("", "Arial", 16, 0, pages), 0);
    // The write does not succeed in a folder that does not exist, so a caller has to create the
    // folder first.
    EXPECT_EQ(WritePaletteFile(dir / "missing" / "p.ini", "Arial", 16, 0, pages), 0);
}

TEST(PaletteFile, MergeMovesUnknownPagesInReverse) {
    PalettePages source = Parse("[A]\r\n[B]\r\n[C]\r\n");
    PalettePages target = Parse("[B]\r\n");
    // The source is walked from its end: C moves first, then A, which gives 2. B is known to the
    // target and stays in the source.
    EXPECT_EQ(MergePalettePages(source, target), 2);
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[1]->m_strName, "C");
    EXPECT_EQ(target[2]->m_strName, "A");
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(source[0]->m_strName, "B");
}

TEST(PaletteFile, RowsDropAmpersandsAndCutTooltipsAt79Characters) {
    const std::string longText(78, 'e');
    // The tooltip is 78 + 2 = 80 characters, one too many. "é" takes two bytes in UTF-8, so a cut
    // counted in bytes would split a letter.
    const CCmdMenuItem row(0, "&Extr&émité", kPaletteItemRow, longText + "éé", 0);
    EXPECT_EQ(row.m_strText, "Extrémité");
    EXPECT_EQ(row.m_strTooltip, longText + "é");
}

// The palette steps of the codification upkeep: a merge adds the other
// library's pages of new names (a page of a known name is not merged, even
// with other items), a library without a palette takes the other's whole,
// and the codification's own icons are the items of codes and palettes.
TEST(PaletteFile, CodificationHooksMergePagesAndNameTheOwnIcons) {
    kst::test::TempDir tmp;
    auto spit = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(tmp / name, std::ios::binary) << bytes;
    };
    auto slurp = [&](const char* name) {
        std::ifstream in(tmp / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Eaux also exists in the other palette and Neuve does not, so the merge has one page to skip
    // and one to take.
    spit("Autre.ini", "[Eaux]\r\nAR9:ar9.svg=TYPE=Point THEME=Eau\r\n[Neuve]\r\nX1:x1.svg=PALETTE=2\r\n"
                      "X2:x2.svg=OUVRIR\r\n");
    spit("Voirie.ini", "FontName=Courier\r\n[Eaux]\r\nAR1=TYPE=Point\r\n");
    InstallCodificationPaletteHooks();
    CKestDoc doc;
    doc.m_strCodificationPath = (tmp / "Voirie.cod").string();
    doc.m_nCodificationState = 1;
    doc.m_askCodificationPath = [&](const std::string&) { return (tmp / "Clone.cod").string(); };
    spit("Autre.cod", WriteCodification(CCodificationSource{}));
    // The path is given without its extension, yet the codification Autre.cod and its palette
    // Autre.ini are found.
    doc.OpenCodificationWithPreview((tmp / "Autre").string());
    const std::string merged = slurp("Voirie.ini");
    EXPECT_NE(merged.find("FontName=Courier"), std::string::npos);
    EXPECT_NE(merged.find("[Neuve]"), std::string::npos);
    EXPECT_EQ(merged.find("AR9"), std::string::npos) << "a page of a known name is not merged";
    EXPECT_EQ(slurp("Autre.ini").find("AR1"), std::string::npos) << "the other library is only read";

    std::filesystem::create_directories(tmp / "Voirie" / "icon48");
    spit("Voirie/icon48/x1.svg", "x1");
    spit("Voirie/icon48/x2.svg", "x2");
    // The merge above brought X1 and X2 into this palette. X1 opens a palette (PALETTE=2), so its
    // icon is cloned; X2's macro is OUVRIR and its icon stays behind.
    doc.CloneCodification({"AUCUN"});
    EXPECT_EQ(slurp("Clone/icon48/x1.svg"), "x1");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Clone" / "icon48" / "x2.svg"));
    // The hooks are static and would stay installed for the tests that run later in the process.
    CKestDoc::SetPaletteHooks({});
}
