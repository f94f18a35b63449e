/*
 * Exercises XTextFormat in its two roles: cutting and building lines of text data, and storing its
 * own settings in binary format files. Records travel between a line and an XDico through the
 * column names: a column whose name matches a dictionary variable sets it on reading and supplies
 * it on writing. Reading and writing go through OpenFile, ReadRecord or WriteRecord, then
 * CloseFile, and a written file takes its name only at the close. Format files go through Save and
 * Load in m_strFolder, and a failed Load leaves default settings.
 */
#include "grids/data/XTextFormat.h"

#include "settings/XDico.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr auto& ReadAll = kst::test::ReadFile;

// Binary mode keeps line ends and control bytes exactly as given, and an existing file is
// replaced. The stream closes on return, so the caller can open the file at once.
void WriteAll(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Fields(XTextFormat& f, std::string_view line) {
    f.SetCurrentLine(line);
    std::vector<std::string> out;
    std::string field;
    // NextField tells the end of the line by returning false, not by an empty field. So "A\t\tB"
    // with options 0 yields three entries, the middle one empty.
    while (f.NextField(field))
        out.push_back(field);
    return out;
}

using V = std::vector<std::string>;

// A dictionary of three own variables: a text, a number and an integer.
struct Record {
    std::string nom;
    double x = 0;
    std::int32_t n = 0;
    XDico dico;
    Record() {
        dico.AddOwnString("NOM", &nom, 0);
        dico.AddOwnDouble("X", &x);
        dico.AddOwnLong("N", &n);
    }
};

} // namespace

TEST(TextFormat, DelimitedFieldsFollowSeparatorsDelimiterAndOptions) {
    XTextFormat f("txt");
    struct Case {
        unsigned separators, options;
        const char* line;
        V fields;
    } cases[] = {
        {XTextFormat::kTab, 1, "A\t\tB", {"A", "B"}},
        {XTextFormat::kTab, 0, "A\t\tB", {"A", "", "B"}},
        {XTextFormat::kSemicolon, 0, "\"x;y\";z", {"x;y", "z"}},
        {XTextFormat::kSemicolon, 0, "\"a\"\"b\";c", {"a\"b", "c"}},
        {XTextFormat::kSemicolon, 0, "\"ab\"cd;e", {"ab", "e"}},
        {XTextFormat::kSemicolon, 0, "a;", {"a"}}, // a separator at the end brings no field
        {XTextFormat::kSemicolon | XTextFormat::kComma, 0, "1,2;3", {"1", "2", "3"}},
        {XTextFormat::kSpace, 1, "P1   10.5  20", {"P1", "10.5", "20"}},
        {XTextFormat::kTab, 0, "", {}},
        {XTextFormat::kTab, 0, "é\tà", {"é", "à"}},
    };
    // One format object serves every row, so each row sets both members again. With option 1 a run
    // of separators counts as one, which gives "A\t\tB" two fields instead of three.
    for (const Case& c : cases) {
        f.m_nSeparators = static_cast<std::uint16_t>(c.separators);
        f.m_nOptions = static_cast<std::uint16_t>(c.options);
        EXPECT_EQ(Fields(f, c.line), c.fields) << c.line;
    }
    // An own separator, and at most 75 fields a line.
    f.m_nSeparators = 0;
    f.m_cOwnSeparator = '|';
    EXPECT_EQ(Fields(f, "a|b"), (V{"a", "b"}));
    std::string many;
    // Eighty fields are offered and 75 come back, one for each column of the format; the others
    // are dropped.
    for (int i = 0; i < 80; ++i)
        many += "x|";
    EXPECT_EQ(Fields(f, many).size(), 75u);
}

TEST(TextFormat, FixedFieldsAreCutAtTheColumnPositions) {
    XTextFormat f("txt");
    f.m_bFixed = 1;
    // The fields start at characters 0, 5, 12 and 16, so the first three are 5, 7 and 4 characters
    // wide. The 16-character line ends just where the fourth starts, which gives an empty field,
    // while a column starting past the end gives none.
    const std::int16_t positions[] = {0, 5, 12, 16};
    for (int i = 0; i < 4; ++i)
        f.m_columns[i].m_nPosition = positions[i];
    EXPECT_EQ(Fields(f, "ABCDEFGHIJKLMNOP"), (V{"ABCDE", "FGHIJKL", "MNOP", ""}));
    EXPECT_EQ(Fields(f, "ABC"), (V{"ABC"}));
    // Positions count characters, not bytes.
    EXPECT_EQ(Fields(f, "éééééàà"), (V{"ééééé", "àà"}));
    // The last column takes the rest of the line, however long.
    f.m_columns[74].m_nPosition = 370;
    const std::string tail(5000, 'z');
    EXPECT_EQ(Fields(f, std::string(370, 'a') + tail).back(), tail);
}

TEST(TextFormat, WideningAColumnMovesTheColumnsAfterIt) {
    XTextFormat f("txt");
    // Columns are 5 characters wide by default, so a width of 9 pushes each later start by 4:
    // column 4 moves from 20 to 24, column 74 from 370 to 374.
    f.SetColumnWidth(3, 9);
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        EXPECT_EQ(f.m_columns[i].m_nPosition, 5 * i + (i > 3 ? 4 : 0)) << i;
    EXPECT_EQ(f.ColumnWidth(3), 9);
    EXPECT_EQ(f.ColumnWidth(74), 128);
    // Held within 1 to 128 characters; the last column has no width to give.
    f.SetColumnWidth(0, 0);
    EXPECT_EQ(f.ColumnWidth(0), 1);
    f.SetColumnWidth(0, 500);
    EXPECT_EQ(f.ColumnWidth(0), 128);
    const std::int16_t last = f.m_columns[74].m_nPosition;
    f.SetColumnWidth(74, 3);
    EXPECT_EQ(f.m_columns[74].m_nPosition, last);
}

TEST(TextFormat, ReadingFillsTheNamedVariablesLineByLine) {
    kst::test::TempDir dir;
    const fs::path data = dir / "pts.txt";
    const std::string longName(5000, 'L');
    WriteAll(data, "titre\r\nNOM\tX\n#commentaire\t99\nP1\t12.5\t7\n" + longName + "\t3\n");
    XTextFormat f("txt");
    f.m_nFirstLine = 3;
    f.m_cComment = '#';
    f.m_columns[0].m_strName = "NOM";
    f.m_columns[1].m_strName = "X";
    // The dictionary has no such variable: the 7 in the third field of P1 is ignored and the
    // record still counts as read.
    f.m_columns[2].m_strName = "INCONNUE";
    Record r;
    r.nom = "avant";
    r.x = -1;
    ASSERT_TRUE(f.OpenFile(data.string(), true));
    // The comment line sets nothing, and reading goes on.
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, "avant");
    EXPECT_EQ(r.x, -1);
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, "P1");
    EXPECT_EQ(r.x, 12.5);
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, longName);
    EXPECT_EQ(r.x, 3);
    EXPECT_FALSE(f.ReadRecord(r.dico));
    f.CloseFile();
    // Reading without an open file returns false, as at the end of the data.
    EXPECT_FALSE(f.ReadRecord(r.dico));

    // Texts that read as numbers nowhere but in the library's parser are none.
    WriteAll(data, "P1\t4.5\nP2\tnan\nP3\t-inf\nP4\tINF\n");
    f.m_nFirstLine = 1;
    ASSERT_TRUE(f.OpenFile(data.string(), true));
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.x, 4.5);
    // The names change but x keeps the 4.5 of P1: a field that is not accepted as a number leaves
    // its variable alone and does not stop the record.
    for (const char* name : {"P2", "P3", "P4"}) {
        ASSERT_TRUE(f.ReadRecord(r.dico));
        EXPECT_EQ(r.nom, name);
        EXPECT_EQ(r.x, 4.5) << name << ": not read";
    }
    f.CloseFile();

    // A first data line past the end: false at once.
    WriteAll(data, "a\nb\n");
    // The file has two lines. Opening it still succeeds, with an offset of -1 to mark that there
    // is no data line; SetFirstLine(2) then moves to "b" without opening the file again.
    f.m_nFirstLine = 3;
    ASSERT_TRUE(f.OpenFile(data.string(), true));
    EXPECT_EQ(f.m_nDataOffset, -1);
    EXPECT_FALSE(f.ReadRecord(r.dico));
    EXPECT_FALSE(f.SetFirstLine(3));
    EXPECT_TRUE(f.SetFirstLine(2));
    EXPECT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, "b");
}

TEST(TextFormat, WritingBuildsLinesFromTheDictionary) {
    Record r;
    r.nom = "Borne é";
    r.x = 2.5;
    r.n = 42;
    XTextFormat f("txt");
    f.m_columns[0].m_strName = "N";
    f.m_columns[2].m_strName = "X";
    std::string line;
    // Column 1 is not named: no separator between the two values.
    ASSERT_TRUE(f.WriteRecord(r.dico, &line));
    const std::string n = line.substr(0, 2);
    EXPECT_EQ(n, "42");
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');

    f.m_columns[1].m_strName = "NOM";
    f.m_nSeparators = XTextFormat::kTab | XTextFormat::kSemicolon;
    ASSERT_TRUE(f.WriteRecord(r.dico, &line));
    // Both separators are written, tab first, and only the text gets delimiters. The prefix is 15
    // bytes: 4 for "42\t;", 10 for the quoted name, where "é" takes two, and 1 for the tab.
    EXPECT_EQ(line.substr(0, 15), "42\t;\"Borne é\"\t") << line;
    ASSERT_TRUE(f.WriteTitleLine(line));
    EXPECT_EQ(line, "N\t;NOM\t;X\n");
    // Zero turns the title line off; fixed width, below, refuses it even when it is turned on.
    f.m_nTitleLine = 0;
    EXPECT_FALSE(f.WriteTitleLine(line));

    // Fixed width cuts each value to its column.
    f.m_bFixed = 1;
    f.m_nTitleLine = 1;
    EXPECT_FALSE(f.WriteTitleLine(line));
    f.m_columns[1].m_strName.clear();
    f.m_columns[2].m_strName = "NOM";
    f.m_cDelimiter = 0;
    ASSERT_TRUE(f.WriteRecord(r.dico, &line));
    // Columns are cut but not padded: "42" stays two characters long in its column of 5, and
    // "Borne é" keeps its first five.
    EXPECT_EQ(line, "42Borne\n");

    // Upper case applies to what is built.
    f.m_bUpper = 1;
    ASSERT_TRUE(f.WriteRecord(r.dico, &line));
    EXPECT_EQ(line, "42BORNE\n");
}

TEST(TextFormat, OemFilesRoundTripAndLongLinesStayWhole) {
    kst::test::TempDir dir;
    Record r;
    XTextFormat f("txt");
    f.m_nOem = 1;
    f.m_cDelimiter = 0;
    f.m_columns[0].m_strName = "NOM";
    f.m_columns[1].m_strName = "N";
    const std::string path = (dir / "oem.txt").string();
    ASSERT_TRUE(f.OpenFile(path, false));
    std::string title;
    // WriteTitleLine only builds the text, so WriteText has to put it in the file. WriteRecord
    // with a null string writes straight to the open file.
    ASSERT_TRUE(f.WriteTitleLine(title));
    ASSERT_TRUE(f.WriteText(title));
    r.nom = "é";
    r.n = 1;
    ASSERT_TRUE(f.WriteRecord(r.dico, nullptr));
    r.nom = std::string(5000, 'w') + "ç";
    r.n = 2;
    ASSERT_TRUE(f.WriteRecord(r.dico, nullptr));
    // Nothing lands under the file's name before it is closed.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(f.CloseFile());
    const std::string bytes = ReadAll(path);
    // In code page 850 "é" is the single byte 0x82, so the title takes 6 bytes and the first
    // record 4.
    EXPECT_EQ(bytes.substr(0, 10), "NOM\tN\n\x82\t1\n");
    // The second record is 5000 letters plus one byte for "ç", then tab, digit and line end.
    EXPECT_EQ(bytes.size(), 10u + 5001u + 3u);

    f.m_nFirstLine = 2;
    ASSERT_TRUE(f.OpenFile(path, true));
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, "é");
    EXPECT_EQ(r.n, 1);
    ASSERT_TRUE(f.ReadRecord(r.dico));
    EXPECT_EQ(r.nom, std::string(5000, 'w') + "ç");
    EXPECT_EQ(r.n, 2);
}

TEST(TextFormat, FormatFilesSaveLoadAndKeepWhatOldVersionsLack) {
    kst::test::TempDir dir;
    XTextFormat f(".fmt");
    f.m_strFolder = dir.Path().string();
    f.m_strDescription = "Points élevés";
    f.m_bFixed = 1;
    f.m_nFirstLine = 4;
    f.m_nOem = 1;
    f.m_nSeparators = 9;
    f.m_nImportSeparators = 8;
    f.m_nOptions = 1;
    f.m_nTitleLine = 0;
    f.m_cOwnSeparator = '|';
    f.m_cComment = '!';
    f.m_columns[3] = {17, "X", "0.000"};
    f.m_columns[74] = {400, "Z", std::string(300, 'f')};
    ASSERT_TRUE(f.Save("levé"));
    const fs::path file = dir / "levé.fmt";
    const std::string bytes = ReadAll(file);
    // The size is 141 bytes of header plus 75 columns of 278 bytes each.
    ASSERT_EQ(bytes.size(), 20991u);
    // The length is given because the text holds a zero byte: 22 characters, 0x1A at index 22,
    // zero at index 23.
    EXPECT_EQ(bytes.substr(0, 24), std::string("Format d'import/export\x1A\0", 24));
    // Byte 40 is the version of the file, not the first line, which happens to be 4 as well:
    // setting it to 1 below leaves m_nFirstLine at 4.
    EXPECT_EQ(bytes[40], 4);

    XTextFormat g(".fmt");
    g.m_strFolder = f.m_strFolder;
    ASSERT_TRUE(g.Load("levé"));
    f.m_columns[74].m_strFormat.resize(255); // the field holds 255 bytes
    EXPECT_EQ(g.m_strName, "levé");
    EXPECT_EQ(g.m_strDescription, f.m_strDescription);
    EXPECT_EQ(g.m_bFixed, 1);
    EXPECT_EQ(g.m_nFirstLine, 4);
    EXPECT_EQ(g.m_nOem, 1);
    EXPECT_EQ(g.m_nSeparators, 9);
    EXPECT_EQ(g.m_nImportSeparators, 8);
    EXPECT_EQ(g.m_nOptions, 1);
    EXPECT_EQ(g.m_nTitleLine, 0);
    EXPECT_EQ(g.m_cOwnSeparator, U'|');
    EXPECT_EQ(g.m_cDelimiter, U'"');
    EXPECT_EQ(g.m_cComment, U'!');
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        EXPECT_EQ(g.m_columns[i], f.m_columns[i]) << i;

    // Version 1: the description, flags and names and positions of the
    // columns, nothing of options, title line or display formats.
    std::string v1 = bytes.substr(0, 137);
    v1[40] = 1;
    // Each column record begins with the 22 bytes that version 1 knows; column 3, for instance,
    // starts at 141 + 834 = 975. The version 1 header is 137 bytes, 4 less than the current one.
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        v1 += bytes.substr(141 + 278 * i, 22);
    WriteAll(dir / "ancien.fmt", v1);
    XTextFormat h(".fmt");
    h.m_strFolder = f.m_strFolder;
    h.m_nOptions = 1;
    h.m_nTitleLine = 7;
    h.m_columns[3].m_strFormat = "gardé";
    ASSERT_TRUE(h.Load("ancien"));
    EXPECT_EQ(h.m_nOptions, 1);
    EXPECT_EQ(h.m_nTitleLine, 7);
    EXPECT_EQ(h.m_columns[3], (XTextFormat::Column{17, "X", "gardé"}));
    EXPECT_EQ(h.m_nFirstLine, 4);
    EXPECT_EQ(h.m_strDescription, "Points élevés");
}

TEST(TextFormat, DamagedFormatFilesResetTheFormat) {
    kst::test::TempDir dir;
    XTextFormat f(".fmt");
    f.m_strFolder = dir.Path().string();
    f.m_nFirstLine = 9;
    f.m_columns[0].m_strName = "NOM";
    ASSERT_TRUE(f.Save("bon"));
    const std::string bytes = ReadAll(dir / "bon.fmt");
    // Writes the given bytes as a format file and loads them over a changed format. The load must
    // fail, keep the requested name and return the first line from 5 to 1. The empty column name
    // shows that nothing from a partly read file stays behind.
    auto expectReset = [&](const std::string& content, const std::string& what) {
        WriteAll(dir / "abime.fmt", content);
        XTextFormat g(".fmt");
        g.m_strFolder = f.m_strFolder;
        g.m_nFirstLine = 5;
        EXPECT_FALSE(g.Load("abime")) << what;
        EXPECT_EQ(g.m_strName, "abime");
        EXPECT_EQ(g.m_nFirstLine, 1) << what;
        EXPECT_TRUE(g.m_columns[0].m_strName.empty()) << what;
    };
    // Each length up to 200 is tried because the header lies there; after that steps of 97 keep
    // the number of files small. The last cut is at 20958, so the file one byte short needs its
    // own check.
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 200 ? 1 : 97))
        expectReset(bytes.substr(0, cut), "cut at " + std::to_string(cut));
    expectReset(bytes.substr(0, bytes.size() - 1), "one byte short");
    std::string other = bytes;
    other[22] = 0;
    expectReset(other, "no 0x1A");
    other = bytes;
    // The replacement is as long as "Format", so the bytes after it keep their places and only the
    // header text differs.
    other.replace(0, 6, "modele");
    expectReset(other, "another header");
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(129);
    std::string noise(bytes.size(), '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    expectReset(noise, "random bytes");
    XTextFormat g(".fmt");
    g.m_strFolder = f.m_strFolder;
    EXPECT_FALSE(g.Load("absent"));
}

TEST(TextFormat, NamesThatWouldLeaveTheFolderAreRefused) {
    kst::test::TempDir dir;
    fs::create_directories(dir / "conf");
    // This is the file that "../x" would reach from conf once the extension is added. Its content,
    // and the single entry in conf, show later that no refused call wrote or deleted anything.
    WriteAll(dir / "x.fmt", "garder");
    WriteAll(dir / "conf" / "a", "garder");
    XTextFormat f(".fmt");
    f.m_strFolder = (dir / "conf").string();
    struct Case {
        const char* name;
        int message;
    } cases[] = {{"../x", 61260}, {"a/b", 61260},  {"a\\b", 61260}, {"  ", 61262},
                 {"", 61262},     {"a\tb", 61261}, {"x..", 61260}};
    for (const Case& c : cases) {
        // CheckName returns 0 for a usable name and a message number otherwise: 61262 for empty or
        // blank, 61261 for a tab, 61260 for path separators and trailing dots.
        EXPECT_EQ(XTextFormat::CheckName(c.name), c.message) << c.name;
        EXPECT_FALSE(f.Save(c.name)) << c.name;
        EXPECT_FALSE(f.Delete(c.name)) << c.name;
        EXPECT_FALSE(f.Load(c.name)) << c.name;
    }
    EXPECT_EQ(ReadAll(dir / "x.fmt"), "garder");
    EXPECT_EQ(fs::directory_iterator(dir / "conf") != fs::directory_iterator(), true);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "conf"), fs::directory_iterator()), 1);
    EXPECT_EQ(XTextFormat::CheckName("Levé 2024"), 0);
}

TEST(TextFormat, TheFormatListHoldsTheFilesOfItsKind) {
    kst::test::TempDir dir;
    struct List : XFormatList {
        std::vector<std::string> names;
        // No position has this value, so the checks below can pass only if SelectIndex was called.
        int selected = -2;
        void ResetContent() override { names.clear(); }
        void AddName(const std::string& n) override { names.push_back(n); }
        void SelectIndex(int i) override { selected = i; }
    } list;
    // The extension is given without its dot here and with it in the tests above; both forms give
    // files ending in ".fmt".
    XTextFormat f("fmt");
    f.m_strFolder = dir.Path().string();
    ASSERT_TRUE(f.Save("b"));
    ASSERT_TRUE(f.Save("a"));
    ASSERT_TRUE(f.Save("c"));
    // A file with another extension and a folder with the right one must both stay out of the
    // list.
    WriteAll(dir / "autre.txt", "");
    fs::create_directories(dir / "dossier.fmt");
    f.FillFormatList(list, "c");
    EXPECT_EQ(list.names, (V{"a", "b", "c"}));
    EXPECT_EQ(list.selected, 2);
    ASSERT_TRUE(f.Delete("a"));
    // The list is emptied before it is filled again, and an empty name selects the first entry.
    f.FillFormatList(list, "");
    EXPECT_EQ(list.names, (V{"b", "c"}));
    EXPECT_EQ(list.selected, 0);
}

TEST(TextFormat, OemExportReadsBackThroughIconv) {
    const fs::path out = fs::path(KST_GRIDS_OUTPUT) / "oem-export.txt";
    fs::create_directories(out.parent_path());
    Record r;
    XTextFormat f("txt");
    f.m_nOem = 1;
    f.m_nSeparators = XTextFormat::kSemicolon;
    f.m_columns[0].m_strName = "NOM";
    f.m_columns[1].m_strName = "N";
    ASSERT_TRUE(f.OpenFile(out.string(), false));
    const char* texts[] = {"Élévation à côté", "Ça où œuf ÿ ß", "Borne n°12 ±"};
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        r.nom = texts[i];
        r.n = i;
        ASSERT_TRUE(f.WriteRecord(r.dico, nullptr));
        expected += std::string("\"") + texts[i] + "\";" + std::to_string(i) + "\n";
    }
    // The file has to be closed before iconv runs, since it has no name on disk until then.
    ASSERT_TRUE(f.CloseFile());
    if (!fs::exists("/usr/bin/iconv")) GTEST_SKIP() << "iconv is missing (package libc-bin)";
    const std::string cmd = "/usr/bin/iconv -f CP850 -t UTF-8 '" + out.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string got;
    char buf[256];
    // The pipe is read to its end before pclose, whose result is the exit status of iconv.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        got.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    // "œ" has no byte in code page 850: it is written as "?".
    std::string want = expected;
    want.replace(want.find("œ"), std::string("œ").size(), "?");
    EXPECT_EQ(got, want);
}
