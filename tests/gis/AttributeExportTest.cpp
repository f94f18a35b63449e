// The attribute-export definitions and the files written from them: the
// definition file's bytes, its damaged forms, and the lines written for
// block references and multimedia objects, coded or not.
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include "app/CDataDictionary.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "fieldbook/CVisee.h"
#include "gis/attribexport/AttributeExport.h"
#include "gis/attribexport/CExportAttributsFormat.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/archive/Archive.h"
#include "tests/common/FileHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

constexpr auto& ReadBytes = kst::test::ReadFile;

constexpr auto& WriteBytes = kst::test::WriteFile;

// Builds one definition line from its texts: the first is the key, a block name with an optional
// layer after a bar, and the others are the columns to write. The vector is taken by value so that
// it can be moved into the line.
std::unique_ptr<CLigneDef> Line(std::vector<std::string> texts) {
    auto line = std::make_unique<CLigneDef>();
    line->m_arrTexts = std::move(texts);
    return line;
}

// Each test gets its own temporary folder, and definitions are looked up there because m_folder
// points to it. The member format is mostly the reading side, while ThreeLines() supplies a
// separate object to save, so what is read back can't be left over from the writer.
class AttributeDefinitionTest : public ::testing::Test {
protected:
    AttributeDefinitionTest() : format(".atb") { format.m_folder = dir.Path(); }

    // Gives every saved field a value that differs from an empty one, so a field dropped on the
    // way to the file or back shows up. Accented and plain texts are mixed, and the lines have
    // different lengths.
    CExportAttributsFormat ThreeLines() {
        CExportAttributsFormat f(".atb");
        f.m_folder = dir.Path();
        f.m_strDescription = "Réseau d'eau";
        f.m_nOptions = 1;
        f.m_nSeparators = CExportAttributsFormat::kSeparatorTab;
        f.m_strParticular = "|";
        f.m_strDelimiter = "'";
        f.m_strReserved = "réservé";
        f.m_arrLignes.push_back(Line({"PT|FOND", "PT.ALT", "=VISEE.POINT"}));
        f.m_arrLignes.push_back(Line({"REG"}));
        f.m_arrLignes.push_back(Line({"VANNE", "=VISEE.DATE[jj/mm/aa HH:MM:SS]", "?1+2"}));
        return f;
    }

    kst::test::TempDir dir;
    CExportAttributsFormat format;
};

TEST_F(AttributeDefinitionTest, ASavedDefinitionReadsBackWithTheFileLayoutOfTheArchive) {
    CExportAttributsFormat saved = ThreeLines();
    std::string error;
    ASSERT_TRUE(saved.Save("eau", &error)) << error;
    EXPECT_EQ(saved.m_strName, "eau");
    const std::string bytes = ReadBytes(dir / "eau.atb");
    ASSERT_GE(bytes.size(), 4u);
    // The file opens with the number 1 as 32 bits, low byte first. Load accepts this version, and
    // the test with a 2 in its place is turned away.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    // The first line carries its class, the later ones refer back to it.
    const std::string header("\xFF\xFF\x01\x00\x09\x00"
                             "CLigneDef",
                             15);
    // The 15 bytes are a new-class mark (FF FF), schema 1, name length 9, then the nine letters.
    // The length is passed explicitly because of the zero bytes, and the literal is split because
    // the C of the name would otherwise be read as a further hex digit of \x00.
    const std::size_t first = bytes.find(header);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(bytes.find("CLigneDef", first + header.size()), std::string::npos);
    // A later line starts with 01 80 in place of the whole header, so three lines give one header
    // and two of these marks. The line texts are plain ASCII and hold no 80 byte, so they can't be
    // counted by mistake.
    std::size_t backReferences = 0;
    for (std::size_t at = bytes.find("\x01\x80", first); at != std::string::npos;
         at = bytes.find("\x01\x80", at + 2))
        ++backReferences;
    EXPECT_EQ(backReferences, 2u);
    // The count of lines just before the first header.
    EXPECT_EQ(bytes.substr(first - 2, 2), std::string("\x03\x00", 2));

    ASSERT_TRUE(format.Load("eau", &error)) << error;
    EXPECT_EQ(format.m_strName, "eau");
    EXPECT_EQ(format.m_strDescription, "Réseau d'eau");
    EXPECT_EQ(format.m_nOptions, 1);
    EXPECT_EQ(format.m_nSeparators, 1);
    EXPECT_EQ(format.m_strParticular, "|");
    EXPECT_EQ(format.m_strDelimiter, "'");
    EXPECT_EQ(format.m_strReserved, "réservé");
    ASSERT_EQ(format.m_arrLignes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(format.m_arrLignes[i]->m_arrTexts, saved.m_arrLignes[i]->m_arrTexts);
    // The writer writes back the same bytes.
    ASSERT_TRUE(format.Save("eau2", &error));
    // The two files were saved under different names, so equal bytes also show that the name is
    // not stored inside the file.
    EXPECT_EQ(ReadBytes(dir / "eau2.atb"), bytes);
}

// Writes the fields by hand in the order of the file. Only the description is in the wide form and
// the three strings after it are narrow, so the reader has to tell the form string by string.
TEST_F(AttributeDefinitionTest, TheUnicodeTextFormIsRead) {
    platform::Archive ar;
    ar.WriteU32(1);
    ar.WriteWideString("Ligne électrique");
    ar.WriteU16(0);
    ar.WriteU16(8);
    ar.WriteString("");
    ar.WriteString("");
    ar.WriteString("");
    std::vector<std::unique_ptr<CLigneDef>> lines;
    lines.push_back(Line({"PT"}));
    ar.WriteObjectArray(lines);
    WriteBytes(dir / "wide.atb", ar.Bytes());
    ASSERT_TRUE(format.Load("wide"));
    EXPECT_EQ(format.m_strDescription, "Ligne électrique");
}

// A round trip can't reveal an error that Save and Load share. Here the bytes come from a stored
// sample, so Load is held to the format itself.
TEST_F(AttributeDefinitionTest, AFileWrittenByteByByteOutsideTheProgramIsRead) {
    // Load takes a bare name and looks in m_folder, so the sample is copied there under the
    // extension of the definitions.
    std::filesystem::copy_file(std::filesystem::path(KST_TEST_DATA) / "fuzz" / "atb" / "two-lines.atb",
                               dir / "seed.atb");
    std::string error;
    ASSERT_TRUE(format.Load("seed", &error)) << error;
    EXPECT_EQ(format.m_strDescription, "Réseau");
    EXPECT_EQ(format.m_strDelimiter, "\"");
    ASSERT_EQ(format.m_arrLignes.size(), 2u);
    EXPECT_EQ(format.m_arrLignes[0]->m_arrTexts, (std::vector<std::string>{"PT|FOND", "PT.ALT", "=VISEE.POINT"}));
    EXPECT_EQ(format.m_arrLignes[1]->m_arrTexts, (std::vector<std::string>{"REG"}));
}

// These two failures return false with an empty error, unlike a damaged file, which is reported.
// The description and the line set beforehand must survive both attempts.
TEST_F(AttributeDefinitionTest, AnotherVersionOrAMissingFileChangesNothingAndSaysNothing) {
    format.m_strDescription = "avant";
    format.m_arrLignes.push_back(Line({"PT"}));
    // The explicit length 6 keeps the zero bytes of the version; without it the string would end
    // after its first byte.
    WriteBytes(dir / "v2.atb", std::string("\x02\x00\x00\x00\x01X", 6));
    std::string error;
    EXPECT_FALSE(format.Load("v2", &error));
    EXPECT_FALSE(format.Load("absent", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(format.m_strDescription, "avant");
    EXPECT_EQ(format.m_arrLignes.size(), 1u);
    // Reset returns the separator word to 8, the bit of the semicolon.
    format.Reset();
    EXPECT_EQ(format.m_strDescription, "");
    EXPECT_EQ(format.m_nSeparators, 8);
    EXPECT_EQ(format.m_arrLignes.size(), 1u) << "the reset keeps the lines";
}

TEST_F(AttributeDefinitionTest, ADamagedFileIsRefusedWithItsNameAtEveryCutAndForRandomBytes) {
    ASSERT_TRUE(ThreeLines().Save("eau"));
    const std::string bytes = ReadBytes(dir / "eau.atb");
    // The cuts begin after the four version bytes, so the version is valid each time and it is the
    // missing rest that causes the refusal. The loop stops one byte short of the full file, so
    // losing just the last byte must be noticed too.
    for (std::size_t cut = 4; cut < bytes.size(); ++cut) {
        WriteBytes(dir / "cut.atb", bytes.substr(0, cut));
        CExportAttributsFormat f(".atb");
        f.m_folder = dir.Path();
        std::string error;
        EXPECT_FALSE(f.Load("cut", &error)) << cut;
        EXPECT_NE(error.find("cut.atb"), std::string::npos) << cut;
        // Lines read before the cut must not stay behind in the object. A new object per cut makes
        // such a leftover visible.
        EXPECT_TRUE(f.m_arrLignes.empty());
    }
    // The fixed seed gives the same noise on each run. The noise follows a valid version number,
    // so that Load goes on to parse it instead of stopping at the version.
    std::mt19937 random(138);
    for (int round = 0; round < 200; ++round) {
        std::string noise("\x01\x00\x00\x00", 4);
        for (int i = 0, n = static_cast<int>(random() % 64); i < n; ++i)
            noise += static_cast<char>(random() & 0xFF);
        WriteBytes(dir / "noise.atb", noise);
        CExportAttributsFormat f(".atb");
        f.m_folder = dir.Path();
        f.Load("noise"); // a refusal or a definition, never a crash
    }
    // A line class of another schema is a damaged file as well.
    std::string schema = bytes;
    const std::size_t at = schema.find("\xFF\xFF\x01\x00", 4);
    ASSERT_NE(at, std::string::npos);
    // Two bytes past the FF FF mark is the low byte of the schema, so 01 00 becomes 02 00 and the
    // rest of the file stays intact.
    schema[at + 2] = 2;
    WriteBytes(dir / "schema.atb", schema);
    std::string error;
    EXPECT_FALSE(format.Load("schema", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AttributeDefinitionTest, NamesThatAreNoPlainFileNameAreRefused) {
    for (const char* name : {"../x", "a/b", "a\\b", "..", "c:x"}) {
        std::string error;
        EXPECT_FALSE(format.Save(name, &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << name;
        // Cleared so that the message of Save can't pass for one from Load. A refused name is
        // reported by Load, whereas a missing file is not.
        error.clear();
        EXPECT_FALSE(format.Load(name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // With "../x" a file would have landed beside the temporary folder, so that is where to look
    // for one.
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "x.atb"));
    std::string error;
    // The name is valid now but its folder does not exist: Save does not create it, and the
    // message carries the full path.
    format.m_folder = dir / "absent";
    EXPECT_FALSE(format.Save("ok", &error));
    EXPECT_NE(error.find((dir / "absent" / "ok.atb").string()), std::string::npos) << error;
}

TEST_F(AttributeDefinitionTest, NamesListTheFilesOfTheExtensionAndLinesAreFoundByBlockName) {
    // The files are empty because listing goes by name alone. The last one ends in .txt, so it is
    // left out although .atb appears in its name.
    for (const char* file : {"b.atb", "a.atb", "m.mul", "x.atb.txt"})
        WriteBytes(dir / file, "");
    EXPECT_EQ(format.ListNames(), (std::vector<std::string>{"a", "b"}));
    CExportAttributsFormat multimedia(".mul");
    multimedia.m_folder = dir.Path();
    EXPECT_TRUE(multimedia.IsMultimedia());
    EXPECT_FALSE(format.IsMultimedia());
    EXPECT_EQ(multimedia.ListNames(), (std::vector<std::string>{"m"}));
    EXPECT_EQ(multimedia.FileName("m"), dir / "m.mul");

    // The block name is what comes before the last bar: "A|B|C" is found as "A|B". A bar in first
    // place cuts nothing, so "|X" is found whole. When two lines have the same block the first
    // wins, which is why "PT" gives A and not B. Case matters.
    format.m_arrLignes.push_back(Line({"PT|FOND", "A"}));
    format.m_arrLignes.push_back(Line({"PT", "B"}));
    format.m_arrLignes.push_back(Line({"|X", "C"}));
    format.m_arrLignes.push_back(Line({"A|B|C", "D"}));
    EXPECT_EQ(format.FindLigne("PT")->m_arrTexts[1], "A");
    EXPECT_EQ(format.FindLigne("|X")->m_arrTexts[1], "C");
    EXPECT_EQ(format.FindLigne("A|B")->m_arrTexts[1], "D");
    EXPECT_EQ(format.FindLigne("pt"), nullptr);
    EXPECT_EQ(Line({"PT", "=VISEE.POINT", "=VISEE.CODE"})->GetListText(), "PT\t =VISEE.POINT =VISEE.CODE");
}

// The lowest set bit wins: 5 is 4+1 and gives the tab, 6 is 4+2 and gives the space, 12 is 8+4 and
// gives the comma. With 16 or 0 none of the four known bits is set, so the particular text is
// used.
TEST(AttributeExportSeparator, TheFirstSetBitChoosesElseTheParticularText) {
    struct Case {
        std::uint16_t word;
        const char* expected;
    } cases[] = {{1, "\t"}, {5, "\t"}, {2, " "},  {6, " "}, {4, ","},
                 {12, ","}, {8, ";"},  {16, "#"}, {0, "#"}};
    for (const Case& c : cases) {
        CExportAttributsFormat f(".atb");
        f.m_nSeparators = c.word;
        f.m_strParticular = "#";
        EXPECT_EQ(f.GetSeparator(), c.expected) << c.word;
    }
}

// --- the export files ---------------------------------------------------------

class AttributeExportTest : public ::testing::Test {
protected:
    AttributeExportTest() : format(".atb") {
        BuildDataDictionary();
        doc.OnNewDocument();
        doc.AddLayer("FOND");
        format.m_nSeparators = CExportAttributsFormat::kSeparatorTab;
    }
    // The entities hold raw pointers into the document, so they are destroyed while it is still
    // alive. The pointers left in the list of entities are not read again.
    ~AttributeExportTest() override {
        owned.clear();
        objects.clear();
    }

    // The fixture owns the reference and the returned pointer only borrows it. Calls add to the
    // list of entities in turn, and the exported lines come out in that order.
    XInsert* Reference(const char* block, const char* layer = "0",
                       std::vector<std::pair<std::string, std::string>> attributes = {}) {
        auto insert = std::make_unique<XInsert>();
        InitReference(*insert, block, layer, attributes);
        owned.push_back(std::move(insert));
        entities.push_back(owned.back().get());
        return static_cast<XInsert*>(owned.back().get());
    }
    void InitReference(XInsert& insert, const char* block, const char* layer,
                       const std::vector<std::pair<std::string, std::string>>& attributes) {
        insert.m_pDoc = &doc;
        insert.m_blockName = block;
        insert.m_pLayer = doc.FindLayerByName(layer);
        for (const auto& [tag, text] : attributes) {
            auto attribute = std::make_unique<XAttrib>();
            attribute->m_tag = tag;
            attribute->m_text = text;
            insert.AddAttribute(std::move(attribute));
        }
    }
    // The raw pointer is taken before the document receives the unique_ptr. The observation names
    // its station by text, so a field such as =STATION.CODE needs a Station() of the same name, S1
    // by default.
    CVisee* Observation(const char* point, const char* station = "S1") {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = station;
        visee->m_strPoint = point;
        CVisee* raw = visee.get();
        doc.AddVisee(visee, -1);
        return raw;
    }
    void Station(const char* name, const char* code) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_strCode = code;
        doc.AddStation(station, -1, false);
    }
    // Returns the code just added at the end of the array, so that a test can go on to set its
    // theme.
    CCode& Code(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // A symbol object of the code whose node, on the observation, holds the reference.
    XSymbole* Symbol(const char* code, CVisee* visee, const char* block,
                     std::vector<std::pair<std::string, std::string>> attributes = {}) {
        auto symbol = std::make_unique<XSymbole>();
        symbol->m_pDoc = &doc;
        symbol->m_strCodeName = code;
        auto node = std::make_unique<CCodeVertex>();
        node->SetVisee(visee);
        // The single parameter, 7, is what the column "?$1" writes.
        node->m_nNbParam = 1;
        node->m_nParam[0] = 7;
        CCodeVertex* raw = node.get();
        symbol->AddVertex(node, 1);
        // This reference goes to the node and not into the list of entities, so the export can
        // reach it only through the symbol, and from there finds the observation and the code.
        auto* insert = new XInsert;
        InitReference(*insert, block, "0", attributes);
        raw->SetSymbolInsert(insert);
        objects.push_back(std::move(symbol));
        entities.push_back(objects.back().get());
        return static_cast<XSymbole*>(objects.back().get());
    }
    void Lines(std::vector<std::vector<std::string>> lines) {
        format.m_arrLignes.clear();
        for (auto& texts : lines)
            format.m_arrLignes.push_back(Line(std::move(texts)));
    }
    // Uses EXPECT because the ASSERT macros return without a value and can't be used in a function
    // that returns a string.
    std::string Export() {
        std::string text;
        EXPECT_TRUE(BuildBlockAttributesText(format, entities, &doc, text));
        return text;
    }

    // Declared first, so the isolated user folders are in place before the application services
    // and the document are built, and go away after them.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CExportAttributsFormat format;
    // Plain references are owned here and coded symbols in the next vector; the last one lists
    // both, unowned, in the order to export.
    std::vector<std::unique_ptr<XEntity>> owned;
    std::vector<std::unique_ptr<XEntity>> objects;
    std::vector<XEntity*> entities;
};

TEST_F(AttributeExportTest, ALayerOfTheKeyFiltersOnlyWhenTheDrawingHasIt) {
    Reference("PT", "FOND", {{"NUM", "1"}});
    Reference("PT", "0", {{"NUM", "2"}});
    Reference("AUTRE", "FOND", {{"NUM", "3"}});
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"PT|FOND", "1\r\n"}, {"PT|FOND  ", "1\r\n"}, {"PT|NULLE", "1\r\n2\r\n"}, {"PT", "1\r\n2\r\n"}};
    // The key "PT|FOND" keeps only reference 1, and spaces after the layer are ignored. The
    // drawing has no layer NULLE, so that key filters nothing and gives 1 and 2. Reference 3
    // belongs to another block and never appears.
    for (const Case& c : cases) {
        Lines({{c.key, "PT.NUM"}});
        EXPECT_EQ(Export(), c.expected) << c.key;
    }
    // A line of only a key: one empty line per reference.
    Lines({{"PT"}});
    EXPECT_EQ(Export(), "\r\n\r\n");
    // Two lines of one block: the first counts.
    Lines({{"PT|FOND", "PT.NUM"}, {"PT", "=VISEE.POINT"}});
    // The reference on layer 0 fails the filter of the first line and is not passed on to the
    // second, which would have added a line of its own.
    EXPECT_EQ(Export(), "1\r\n");
}

TEST_F(AttributeExportTest, AttributesAndFieldsOfACodedSymbolAreWrittenBetweenSeparators) {
    Code("ARB", CCode::kSymbol).m_strTheme = "VEG";
    Station("S1", "ST-A");
    Symbol("ARB", Observation("P12"), "PT", {{"ALT", "12.5"}, {"NUM", "7"}});
    Symbol("ARB", Observation("P13"), "PT", {{"NUM", "8"}});
    Lines({{"PT", "PT.ALT", "PT.NUM", "=VISEE.POINT"}});
    // The second symbol has no ALT, and its line starts with 8 and not with a tab: a missing
    // attribute leaves out its separator as well.
    EXPECT_EQ(Export(), "12.5\t7\tP12\r\n8\tP13\r\n");
    // Tags of another block, without a dot or with it first give nothing.
    Lines({{"PT", "AUTRE.NUM", "NUM", ".NUM", "PT.NUM"}});
    EXPECT_EQ(Export(), "7\r\n8\r\n");
    // The records of the code: station, code, node and its parameters, scale.
    Lines({{"PT", "=STATION.CODE", "=CODE.CODE", "=CODE.THEME", "?$1", "=VISEE.POINT=\"-\"=VISEE.STATION"}});
    // The last column joins two fields with a literal, P12, "-" and S1, into one value without
    // separators. Only the first exported line is compared.
    const std::string text = Export();
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "ST-A\tARB\tVEG\t7\tP12-S1");
    // Separators word 0: the particular text.
    format.m_nSeparators = 0;
    format.m_strParticular = "<>";
    Lines({{"PT", "PT.NUM", "=VISEE.POINT"}});
    EXPECT_EQ(Export(), "7<>P12\r\n8<>P13\r\n");
}

TEST_F(AttributeExportTest, AReferenceOutsideCodedObjectsGivesEmptyFieldsOfTheRecords) {
    Reference("PT", "0", {{"NUM", "4"}});
    format.m_nSeparators = CExportAttributsFormat::kSeparatorSemicolon;
    Lines({{"PT", "PT.NUM", "=VISEE.POINT", "=STATION.NUMST", "=CVERTEX.COMMENTAIRE", "=CODE.CODE"}});
    // Unlike a missing attribute, a field with no record behind it keeps its column: 4 is followed
    // by four empty values, hence four semicolons.
    EXPECT_EQ(Export(), "4;;;;\r\n");
}

TEST_F(AttributeExportTest, AnAnonymousBlockOfACodeExportsItsInnerReferences) {
    Code("GRP", CCode::kSymbol);
    XSymbole* symbol = Symbol("GRP", Observation("P20"), "*U7");
    auto block = std::make_unique<XBlock>();
    block->m_name = "*U7";
    for (const char* num : {"1", "2"}) {
        auto* inner = new XInsert;
        InitReference(*inner, "PT", "0", {{"NUM", num}});
        block->GetEntities().push_back(inner);
    }
    ASSERT_TRUE(doc.AdoptBlock(std::move(block)));
    // The symbol shows a single graphic, the reference to *U7, so the two exported lines come from
    // opening that block. Both inner references take the observation P20 of the symbol, and the
    // line keyed *U7 writes nothing.
    ASSERT_EQ(symbol->GetGraphics().size(), 1u);
    Lines({{"PT", "PT.NUM", "=VISEE.POINT"}, {"*U7", "=VISEE.POINT"}});
    EXPECT_EQ(Export(), "1\tP20\r\n2\tP20\r\n");
}

TEST_F(AttributeExportTest, AValueHoldingTheSeparatorIsQuotedSoThatACsvReaderKeepsTheColumns) {
    format.m_nSeparators = CExportAttributsFormat::kSeparatorSemicolon;
    Reference("PT", "0", {{"A", "A;B"}, {"B", "dit \"x\""}, {"C", "simple"}, {"D", "deux\r\nlignes"}});
    Lines({{"PT", "PT.A", "PT.B", "PT.C", "PT.D"}});
    const std::string text = Export();
    // A is quoted for its semicolon, B for its quotes, which are doubled inside, and D for its
    // line break; C needs nothing and stays bare.
    EXPECT_EQ(text, "\"A;B\";\"dit \"\"x\"\"\";simple;\"deux\r\nlignes\"\r\n");
    kst::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteAttributeExportFile(dir / "out.csv", text, &error)) << error;
    // An independent CSV reader checks the file: the script exits with 0 only if it finds one row
    // with the four original values. Opening with newline='' keeps the line break inside the last
    // value unchanged.
    const std::string python = "/usr/bin/python3";
    if (!std::filesystem::exists(python)) GTEST_SKIP() << "python3 is missing";
    const std::string command =
        python +
        " -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1],newline=''),delimiter=';'));"
        "sys.exit(0 if r==[['A;B','dit \\\"x\\\"','simple','deux\\r\\nlignes']] else 1)\" " +
        (dir / "out.csv").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << text;

    // With its own delimiter, doubled inside.
    format.m_strDelimiter = "'";
    // Once the delimiter is an apostrophe, it is the character that forces quoting and gets
    // doubled, and a double quote becomes ordinary text.
    EXPECT_EQ(QuoteExportValue(format, "l'eau"), "'l''eau'");
    EXPECT_EQ(QuoteExportValue(format, "a;b"), "'a;b'");
    EXPECT_EQ(QuoteExportValue(format, "dit \"x\""), "dit \"x\"");
}

TEST_F(AttributeExportTest, MultimediaObjectsWriteTheirFilesAndTheirObservation) {
    kst::test::TempDir site;
    // The media files are looked for under a folder named after the document without its
    // extension, then under the object's name: chantier/photo1/a.jpg.
    doc.SetPathName((site / "chantier.kst").string());
    std::filesystem::create_directories(site / "chantier" / "photo1");
    WriteBytes(site / "chantier" / "photo1" / "a.jpg", "x");
    auto linked = std::make_unique<XMultimedia>();
    linked->m_pDoc = &doc;
    linked->m_strName = "photo1";
    linked->LinkToVisee(Observation("P30"));
    auto alone = std::make_unique<XMultimedia>();
    alone->m_pDoc = &doc;
    alone->m_strName = "vide";
    std::vector<XEntity*> list = {linked.get(), alone.get()};
    CExportAttributsFormat mul(".mul");
    mul.m_nSeparators = CExportAttributsFormat::kSeparatorComma;
    mul.m_arrLignes.push_back(Line({"MULTIMEDIA", "=MULTIMEDIA.OBJFILE1", "COMMENT"}));
    std::string text;
    ASSERT_TRUE(BuildMultimediaAttributesText(mul, list, &doc, text));
    // The first object has one file and an empty second column; the second object has no files, so
    // its line is just the comma.
    EXPECT_EQ(text, (site / "chantier" / "photo1" / "a.jpg").string() + ",\r\n,\r\n");
    mul.m_arrLignes.front()->m_arrTexts = {"MULTIMEDIA", "=VISEE.POINT", "=MULTIMEDIA.OBJFILE2"};
    text.clear();
    ASSERT_TRUE(BuildMultimediaAttributesText(mul, list, &doc, text));
    // OBJFILE2 is empty because photo1 holds a single file, and the object without a link has no
    // observation to name.
    EXPECT_EQ(text, "P30,\r\n,\r\n");
}

TEST_F(AttributeExportTest, TheFileIsWrittenInWindows1252AndACancelWritesNothing) {
    Reference("PT", "0", {{"NUM", "été"}});
    Lines({{"PT", "PT.NUM"}});
    kst::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(ExportBlockAttributes(format, entities, &doc, dir / "out.txt", &error)) << error;
    // Each é is the single byte E9 in the file.
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "\xE9t\xE9\r\n");
    // The progress callback returns false at once, which cancels the export before a file is
    // created.
    EXPECT_FALSE(ExportBlockAttributes(format, entities, &doc, dir / "cancel.txt", &error,
                                       [](std::size_t, std::size_t) { return false; }));
    EXPECT_FALSE(std::filesystem::exists(dir / "cancel.txt"));
    error.clear();
    EXPECT_FALSE(ExportBlockAttributes(format, entities, &doc, dir / "absent" / "out.txt", &error));
    EXPECT_NE(error.find((dir / "absent" / "out.txt").string()), std::string::npos);
}

} // namespace
