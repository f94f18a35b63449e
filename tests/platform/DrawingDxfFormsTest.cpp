// The forms a drawing is saved in: text DXF from R9 to R32 and their binary
// twins from R10, each read back by us and by the peers (ezdxf's audit, GDAL), and a
// binary file of ezdxf's own read as it reads it.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfBinary.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/AuditInfo.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using namespace platform::drawing;
using kst::test::TempDir;

namespace {

// One way of saving a drawing: a release and whether the bytes are text or binary. The tests that
// walk the whole list write the same drawing once for each of these and hold the results against
// each other.
struct Form {
    DxfVersion version;
    bool binary;
};

// The order matters. The audit test hands the files to one Python run in this order and matches
// its output lines to the entries by position. The text R2000 entry gives the texts that the
// entries after it are compared with, so a new form from R2000 on belongs below it.
const Form kForms[] = {
    {DxfVersion::R9, false},    {DxfVersion::R10, false},   {DxfVersion::R10, true},
    {DxfVersion::R12, false},   {DxfVersion::R13, false},   {DxfVersion::R14, false},
    {DxfVersion::R2000, false}, {DxfVersion::R2004, false}, {DxfVersion::R2007, false},
    {DxfVersion::R2010, false}, {DxfVersion::R2013, false}, {DxfVersion::R2018, false},
    {DxfVersion::R12, true},    {DxfVersion::R2000, true},  {DxfVersion::R2013, true},
    {DxfVersion::R2018, true},
};

// Gives the stem of the form's file, such as "txt-AC1009" for R12 as text. The audit test also
// spells some of these names out by hand, so a change of pattern here has to be made there too. A
// pair listed twice would overwrite its own file.
std::string NameOf(const Form& f) { return std::string(f.binary ? "bin-" : "txt-") + AcadVerOf(f.version); }

std::size_t ModelCount(Database& db) { return db.Open<BlockTableRecord>(db.ModelSpaceId())->EntityCount(); }

// Binary mode keeps the bytes as they are on disk, with no translation of line ends. A file that
// cannot be opened gives an empty string, which the caller's sentinel check then reports.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// One line a file: version, binary or not, audit errors, fixes, model
// space entities, and the texts of model space's TEXT entities.
const char* kAuditScript = R"(
import sys, ezdxf
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    texts = sorted(e.dxf.text for e in doc.modelspace().query("TEXT"))
    print(path.rsplit("/", 1)[-1], doc.dxfversion, len(auditor.errors), len(auditor.fixes),
          len(doc.modelspace()), "|".join(texts))
)";

} // namespace

TEST(DrawingDxfFormsTest, EveryFormReadsBackWithItsVersionAndEveryEntity) {
    Database db;
    kst::test::BuildFullDrawing(db);
    // Every form from R13 on is brought back to this one text, so forms that differ in version or
    // encoding can be compared as strings. The braces set the version and the precision and leave
    // the encoding at its default.
    const std::string reference = kst::test::NormalizedDxf(DxfWriter::WriteToString(db, {DxfVersion::R2000, 16}));
    for (const Form& f : kForms) {
        SCOPED_TRACE(NameOf(f));
        DxfWriteOptions options;
        options.version = f.version;
        options.binary = f.binary;
        options.precision = 16;
        const std::string bytes = DxfWriter::WriteToString(db, options);
        // The bytes are looked at before the reader sees them, so a writer that picked the wrong
        // encoding is told apart from a reader that reports it wrongly.
        EXPECT_EQ(IsBinaryDxf(bytes), f.binary);
        DxfReadReport report;
        std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes, &report);
        EXPECT_EQ(report.version, f.version);
        EXPECT_EQ(report.binary, f.binary);
        // R9, R10 and R12 stop here, after the checks of version and encoding. The comparison
        // relies on the enumerators rising with the releases.
        if (f.version <= DxfVersion::R12) continue; // its kinds become primitives
        EXPECT_EQ(ModelCount(*back), ModelCount(db));
        // The 2000 form of what was read is the one of the drawing: no field
        // is lost in any newer form nor in the binary one.
        EXPECT_EQ(kst::test::NormalizedDxf(DxfWriter::WriteToString(*back, {DxfVersion::R2000, 16})), reference);
    }
}

TEST(DrawingDxfFormsTest, TextsAreUtf8From2007AndInTheCodePageBefore) {
    Database db;
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    auto text = std::make_unique<DbText>();
    // One letter of each sort: é has a place in Windows-1252, Ω has none. Before 2007 the first is
    // written as the single byte E9 and the second as the escape \U+03A9.
    text->SetTextString("Borne é Ω");
    space->AppendEntity(std::move(text));
    // The record is open for writing until this call, so it is closed before the drawing is
    // written out.
    space.Close();
    const std::string cp1252 = DxfWriter::WriteToString(db, {DxfVersion::R2004, 6});
    EXPECT_NE(cp1252.find("Borne \xE9 \\U+03A9"), std::string::npos);
    const std::string utf8 = DxfWriter::WriteToString(db, {DxfVersion::R2007, 6});
    EXPECT_NE(utf8.find("Borne é Ω"), std::string::npos);
    // Both encodings must come back as the same string, so the reader has to decode the E9 byte
    // and turn the escape back into Ω.
    for (const std::string& bytes : {cp1252, utf8}) {
        std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes);
        auto ids = back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities();
        ASSERT_EQ(ids.size(), 1u);
        EXPECT_EQ(ids[0].Open<DbText>()->TextString(), "Borne é Ω");
    }
}

TEST(DrawingDxfFormsTest, EzdxfAuditsEveryFormCleanAndGdalReadsIt) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    Database db;
    kst::test::BuildFullDrawing(db);
    std::string args;
    for (const Form& f : kForms) {
        DxfWriteOptions options;
        options.version = f.version;
        options.binary = f.binary;
        options.precision = 16;
        DxfWriter::Write(db, dir / (NameOf(f) + ".dxf"), options);
        // The quotes keep each path one shell word. The paths are added in the order of the list,
        // which fixes the order of the script's output lines.
        args += " '" + (dir / (NameOf(f) + ".dxf")).string() + "'";
    }
    const auto r = kst::test::RunPython(dir.Path(), kAuditScript, args);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string texts2000;
    // The R12 count, which the older forms come before.
    std::size_t entitiesR12 = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("txt-AC1009.dxf ", 0) == 0) {
            // The count is the fifth word: in "txt-AC1009.dxf AC1009 0 0 57" the name, version,
            // errors and fixes are skipped and 57 is kept. It takes a pass of its own because the
            // R9 and R10 lines, which need it, are printed first.
            std::istringstream in(line);
            std::string skip;
            in >> skip >> skip >> skip >> skip >> entitiesR12;
        }
    // Still zero when no line began with the R12 name, which would leave the older forms nothing
    // to be measured against.
    ASSERT_GT(entitiesR12, 0u) << r.output;
    std::istringstream again(r.output);
    for (const Form& f : kForms) {
        std::string line;
        ASSERT_TRUE(std::getline(again, line)) << r.output;
        SCOPED_TRACE(line);
        std::istringstream in(line);
        std::string name, version, texts;
        // A line that ends early leaves these at -1, so missing numbers cannot pass for zero
        // errors and zero fixes.
        int errors = -1, fixes = -1;
        std::size_t entities = 0;
        in >> name >> version >> errors >> fixes >> entities >> texts;
        EXPECT_EQ(name, NameOf(f) + ".dxf");
        // ezdxf takes R9 and R10 files up to R12, R13 and R14 files up to
        // the 2000 form it writes.
        const bool upgraded = f.version == DxfVersion::R13 || f.version == DxfVersion::R14;
        const char* expected = f.version < DxfVersion::R12 ? "AC1009"
                               : upgraded                  ? "AC1015"
                                                           : AcadVerOf(f.version);
        EXPECT_EQ(version, expected);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(fixes, 0);
        // These forms are measured against the R12 file and not against the drawing, since writing
        // them breaks some entities up into simpler ones and the number may change.
        if (f.version <= DxfVersion::R12) {
            // The forms before R12 hold what it holds.
            EXPECT_EQ(entities, entitiesR12);
            continue;
        }
        EXPECT_EQ(entities, ModelCount(db));
        // R13 and R14 come before this entry and are not compared, as the string is still empty
        // for them.
        if (f.version == DxfVersion::R2000 && !f.binary) texts2000 = texts;
        if (!texts2000.empty()) {
            EXPECT_EQ(texts, texts2000);
        }
    }
    // GDAL's DXF driver of Debian 12 reads no binary DXF file, anyone's:
    // the binary forms are printed by LibreCAD instead, as their text twins.
    ASSERT_TRUE(kst::test::HasOgrinfo());
    // Holds the count line of the first file read, R13 as text, and the other text forms must give
    // the same line.
    std::string features;
    for (const Form& f : kForms) {
        if (f.version <= DxfVersion::R12 || f.binary) continue;
        SCOPED_TRACE(NameOf(f));
        auto o = kst::test::RunCommand("/usr/bin/ogrinfo -ro -so -al '" + (dir / (NameOf(f) + ".dxf")).string() + "'");
        ASSERT_EQ(o.status, 0) << o.output;
        const std::size_t at = o.output.find("Feature Count: ");
        ASSERT_NE(at, std::string::npos) << o.output;
        // Takes the rest of the line from "Feature Count: " on. Without a line end after it, the
        // length comes out huge and substr stops at the end of the output.
        const std::string count = o.output.substr(at, o.output.find('\n', at) - at);
        if (features.empty()) features = count;
        EXPECT_EQ(count, features);
    }
    ASSERT_TRUE(kst::test::HasLibreCad());
    // Zero means no size is known yet. The first name is the text form, so its page becomes the
    // measure for the two binary ones: for 50000 bytes, a difference of up to 1000 is accepted.
    std::uintmax_t textPdf = 0;
    for (const char* name : {"txt-AC1015", "bin-AC1015", "bin-AC1032"}) {
        SCOPED_TRACE(name);
        const std::string cmd = "cd '" + dir.Path().string() +
                                "' && QT_QPA_PLATFORM=offscreen /usr/bin/librecad dxf2pdf -a -o " + name + ".pdf " +
                                name + ".dxf";
        const auto p = kst::test::RunCommand(cmd);
        ASSERT_EQ(p.status, 0) << p.output;
        const std::uintmax_t size = std::filesystem::file_size(dir / (std::string(name) + ".pdf"));
        if (!textPdf) textPdf = size;
        // The same entities on the page, to a few bytes of the file's name.
        EXPECT_NEAR(double(size), double(textPdf), 0.02 * double(textPdf));
    }
}

TEST(DrawingDxfFormsTest, ABinaryFileOfEzdxfReadsAsItsTextForm) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TempDir dir;
    const char* script = R"(
import sys, ezdxf
for version in ("R12", "R2000", "R2018"):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    doc.layers.add("BORNES", color=3)
    for i in range(25):
        msp.add_line((i, 0, 1.5), (i, 10, 2.25), dxfattribs={"layer": "BORNES"})
        msp.add_circle((i, i), 0.125 + i)
        msp.add_text("P%d é" % i, dxfattribs={"insert": (i, -1)})
    doc.saveas(sys.argv[1] + "/" + version + ".dxf", fmt="bin")
    doc.saveas(sys.argv[1] + "/" + version + "-txt.dxf")
)";
    const auto r = kst::test::RunPython(dir.Path(), script, "'" + dir.Path().string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* version : {"R12", "R2000", "R2018"}) {
        SCOPED_TRACE(version);
        const std::string bytes = Bytes(dir / (std::string(version) + ".dxf"));
        ASSERT_TRUE(IsBinaryDxf(bytes));
        DxfReadReport binaryReport, textReport;
        auto binary = DxfReader::ReadFromString(bytes, &binaryReport);
        auto text = DxfReader::Read(dir / (std::string(version) + "-txt.dxf"), &textReport);
        EXPECT_TRUE(binaryReport.binary);
        EXPECT_EQ(binaryReport.version, textReport.version);
        // Each of the 25 turns of the script adds a line, a circle and a text: 25 * 3 = 75.
        EXPECT_EQ(ModelCount(*binary), 75u);
        // Both readings are written in the 2000 form first, so what is compared is the drawing
        // they hold and not the way each file was encoded.
        EXPECT_EQ(kst::test::NormalizedDxf(DxfWriter::WriteToString(*binary, {DxfVersion::R2000, 16})),
                  kst::test::NormalizedDxf(DxfWriter::WriteToString(*text, {DxfVersion::R2000, 16})));
    }
}

TEST(DrawingDxfFormsTest, ADamagedBinaryFileNamesItsByteAndRecoversWhatCameBefore) {
    Database db;
    kst::test::BuildFullDrawing(db);
    DxfWriteOptions options;
    options.binary = true;
    const std::string whole = DxfWriter::WriteToString(db, options);
    // Three ways to end too soon: in the middle of the data, one byte after the 22 bytes of the
    // DXF sentinel, and inside a string that lacks its closing zero. The last gives its length, 2
    // + 7 = 9, because a literal that starts with zero bytes would otherwise be taken as empty.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {whole.substr(0, whole.size() * 2 / 3), "octet"},
        {whole.substr(0, 23), "octet"},
        {std::string(kBinaryDxfSentinel) + std::string("\x00\x00SECTION", 9), "octet"},
    };
    for (const auto& c : cases) {
        try {
            DxfReader::ReadFromString(c.bytes);
            ADD_FAILURE() << "read a damaged file";
        } catch (const DrawingError& e) {
            // The message is in French, where "octet" is a byte: it must say where the data broke
            // off by byte, as a binary file has no lines to name.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    AuditInfo audit;
    // Unlike the reads above, a recovery gives back a drawing from the cut file and puts what went
    // wrong in the audit.
    auto recovered = DxfReader::Recover(whole.substr(0, whole.size() * 9 / 10), audit);
    ASSERT_TRUE(recovered);
    EXPECT_GT(audit.numErrors(), 0);
}

TEST(DrawingDxfFormsTest, TheFormsBeforeR11LeaveOutWhatTheirReleasesLacked) {
    Database db;
    kst::test::BuildFullDrawing(db);
    const struct {
        DxfVersion version;
        const char* acadver;
        bool viewports; // the VPORT and UCS tables came with R10
    } cases[] = {{DxfVersion::R9, "AC1004", false}, {DxfVersion::R10, "AC1006", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acadver);
        const std::string text = DxfWriter::WriteToString(db, {c.version, 8});
        std::istringstream in(text);
        std::vector<std::pair<int, std::string>> tags;
        // A text DXF file is a run of line pairs, a code and then its value. The conversion skips
        // the blanks that pad a code, so "  0" gives 0, and throws on anything that is not a
        // number, which fails the test.
        for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
            tags.emplace_back(std::stoi(code), value);
        std::set<std::string> tables, variables;
        std::size_t handles = 0, extended = 0, subclasses = 0, paperSpace = 0;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const auto& [code, value] = tags[i];
            // A table is named by the tag right after its opening one, hence the look at the next
            // tag and the bound on it.
            if (code == 0 && value == "TABLE" && i + 1 < tags.size()) tables.insert(tags[i + 1].second);
            if (code == 9) variables.insert(value);
            handles += code == 5 || code == 105 || code == 330;
            extended += code >= 1000;
            subclasses += code == 100;
            paperSpace += code == 67;
        }
        // The tags before it are SECTION, HEADER and $ACADVER, so the fourth is the version's
        // value. This holds only while $ACADVER is the first variable written.
        EXPECT_EQ(tags.at(3).second, c.acadver);
        EXPECT_EQ(handles, 0u);
        EXPECT_EQ(extended, 0u);
        EXPECT_EQ(subclasses, 0u);
        EXPECT_EQ(paperSpace, 0u);
        EXPECT_EQ(tables.count("APPID") + tables.count("DIMSTYLE") + tables.count("BLOCK_RECORD"), 0u);
        // A set counts a name as 0 or 1 however often it occurs, so 2 means that both tables are
        // there.
        EXPECT_EQ(tables.count("VPORT") + tables.count("UCS"), c.viewports ? 2u : 0u);
        for (const char* absent : {"$HANDSEED", "$HANDLING", "$TILEMODE", "$DWGCODEPAGE"})
            EXPECT_EQ(variables.count(absent), 0u) << absent;
        EXPECT_EQ(variables.count("$UCSXDIR"), c.viewports ? 1u : 0u);
        // What our reader takes back: the version, and the texts of R12.
        DxfReadReport report;
        std::unique_ptr<Database> back = DxfReader::ReadFromString(text, &report);
        EXPECT_EQ(report.version, c.version);
        std::unique_ptr<Database> r12 =
            DxfReader::ReadFromString(DxfWriter::WriteToString(db, {DxfVersion::R12, 8}));
        EXPECT_EQ(ModelCount(*back), ModelCount(*r12));
    }
    // The binary R10 form gives its codes one byte, as every form before R13.
    DxfWriteOptions binary{DxfVersion::R10, 8};
    binary.binary = true;
    const std::string bytes = DxfWriter::WriteToString(db, binary);
    ASSERT_TRUE(IsBinaryDxf(bytes));
    // One zero byte for the code, then the seven letters. With codes of two bytes a second zero
    // would stand before the S and the comparison would fail.
    EXPECT_EQ(bytes.substr(kBinaryDxfSentinel.size(), 8), std::string("\0SECTION", 8));
    DxfReadReport report;
    std::unique_ptr<Database> back = DxfReader::ReadFromString(bytes, &report);
    EXPECT_TRUE(report.binary);
    EXPECT_EQ(report.version, DxfVersion::R10);
}
