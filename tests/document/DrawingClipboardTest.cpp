// The drawing data of "Copier dwg" and "Coller dwg": the records of both
// groups, their reading from clipboard data, the temporary files of a copy,
// and a paste that reads only the files a copy wrote.
#include "document/CKestDoc.h"
#include "document/CKestDocDataSource.h"
#include "document/DwgClipboardData.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace platform::drawing;

namespace {

// The clipboard needs a QGuiApplication, and only one application object may exist, so the first
// caller creates it and later calls find it through instance(). argc and argv are static because
// Qt keeps referring to them for as long as the application lives.
void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "tests_document";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

// The offset counts bytes, the length counts 16-bit units, low byte first. Going through unsigned
// char matters: a byte such as 0xE9 taken as a signed char would be negative and its sign bits
// would overwrite the high byte. Nothing checks the bounds, so the tests assert the record's size
// beforehand.
std::u16string Utf16At(const std::string& record, std::size_t offset, std::size_t units) {
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(record[offset + 2 * i]) |
                                             (static_cast<unsigned char>(record[offset + 2 * i + 1]) << 8)));
    return text;
}

// Copies the bytes instead of casting the pointer, since a char buffer promises neither the
// alignment nor the type of a double. The record must hold 8 bytes from the offset on.
double DoubleAt(const std::string& record, std::size_t offset) {
    double d = 0;
    std::memcpy(&d, record.data() + offset, 8);
    return d;
}

std::int32_t Int32At(const std::string& record, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, record.data() + offset, 4);
    return v;
}

// The offsets add up. Old record: two 260-byte names reach 520, the 4-byte version and an integer
// 528, three doubles 552, two integers 560, and 32 zero bytes 592. New record: names of 260
// two-byte units reach 520 and 1040, the version takes 8 bytes to 1048, two integers end at 1056,
// the doubles at 1080, two more integers at 1088, and 32 zero bytes give 1120.
TEST(DwgClipboardRecords, LongNamesAreCutTo256CharactersAndTheFieldsStandWhereTheOtherProgramsReadThem) {
    const std::string site(300, 'e');
    const double pick[3] = {1.5, -2.25, 3};
    const std::string old = DwgClipboardData::MakeOldRecord("/tmp/kstAbc123.dxf", site, pick);
    ASSERT_EQ(old.size(), 592u);
    // The path has 18 characters, so 19 bytes include its terminator.
    EXPECT_EQ(old.substr(0, 19), std::string("/tmp/kstAbc123.dxf") + '\0');
    EXPECT_EQ(old.substr(260, 256), std::string(256, 'e'));
    // The site name starts at 260 and is cut after 256 characters, which puts its terminator at
    // 260 + 256 = 516.
    EXPECT_EQ(old[516], '\0');
    EXPECT_EQ(std::memcmp(old.data() + 520, "R15\0", 4), 0);
    EXPECT_EQ(Int32At(old, 524), 1);
    EXPECT_EQ(DoubleAt(old, 528), 1.5);
    EXPECT_EQ(DoubleAt(old, 536), -2.25);
    EXPECT_EQ(DoubleAt(old, 544), 3);
    EXPECT_EQ(Int32At(old, 552), 0);
    EXPECT_EQ(Int32At(old, 556), 1);
    EXPECT_EQ(old.substr(560), std::string(32, '\0'));

    const std::string fresh = DwgClipboardData::MakeNewRecord("/tmp/kstAbc123.dxf", site, pick);
    ASSERT_EQ(fresh.size(), 1120u);
    EXPECT_EQ(Utf16At(fresh, 520, 257), std::u16string(256, u'e') + u'\0');
    EXPECT_EQ(Utf16At(fresh, 1040, 4), std::u16string(u"R15") + u'\0');
    EXPECT_EQ(Int32At(fresh, 1048), 1);
    // The old record has no counterpart to this zero integer: there the doubles follow the first
    // integer directly, at 528. Here it brings them to 1056, a multiple of 8.
    EXPECT_EQ(Int32At(fresh, 1052), 0);
    EXPECT_EQ(DoubleAt(fresh, 1056), 1.5);
    EXPECT_EQ(DoubleAt(fresh, 1072), 3);
    EXPECT_EQ(Int32At(fresh, 1080), 0);
    EXPECT_EQ(Int32At(fresh, 1084), 1);
    EXPECT_EQ(fresh.substr(1088), std::string(32, '\0'));
}

// The second case sets the new format before the old one and still expects the old record, so the
// preference does not come from the order of the formats on the clipboard.
TEST(DwgClipboardRecords, TheOldGroupIsReadFirstAndEitherGivesItsFileName) {
    const double pick[3] = {0, 0, 0};
    const std::string oldRecord = DwgClipboardData::MakeOldRecord("/tmp/ancien é.dxf", "", pick);
    const std::string newRecord = DwgClipboardData::MakeNewRecord("/tmp/nouveau ✓.dxf", "", pick);
    struct Case {
        std::vector<const char*> formats;
        bool read;
        bool old;
        std::string name;
    } cases[] = {
        {{"AutoCAD.r16", "AutoCAD.r18"}, true, true, "/tmp/ancien é.dxf"},
        {{"AutoCAD.r18", "AutoCAD-LT15"}, true, true, "/tmp/ancien é.dxf"},
        {{"AutoCAD.r17"}, true, false, "/tmp/nouveau ✓.dxf"},
        {{"AutoCAD-LT19"}, true, false, "/tmp/nouveau ✓.dxf"},
        {{"text/plain"}, false, false, ""},
    };
    for (const Case& c : cases) {
        QMimeData data;
        for (const char* format : c.formats) {
            // A format without 15 or 16 in its name gets the new record's bytes. That includes
            // text/plain, whose case therefore shows that the format name decides, even when the
            // content would be a valid record.
            const bool old = std::string(format).find("15") != std::string::npos ||
                             std::string(format).find("16") != std::string::npos;
            const std::string& bytes = old ? oldRecord : newRecord;
            data.setData(format, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
        }
        const auto record = DwgClipboardData::Get(&data, false);
        ASSERT_EQ(record != nullptr, c.read) << c.formats.front();
        if (!record) continue;
        EXPECT_EQ(record->IsOld(), c.old) << c.formats.front();
        EXPECT_EQ(record->TempFileName(), c.name);
    }
}

TEST(DwgClipboardRecords, ANameRunningPastItsFieldIsRefusedAndAShortRecordEndsInZeros) {
    DwgClipboardData record;
    // No zero appears within the 260 characters of the name field, in bytes or in 16-bit units, so
    // the name has no end and the read fails although the size is right.
    EXPECT_FALSE(record.ReadBytes(std::string(592, 'a'), true));
    EXPECT_FALSE(record.ReadBytes(std::string(1120, 'a'), false));
    // 259 characters and the terminator fill the field exactly.
    EXPECT_TRUE(record.ReadBytes(std::string(259, 'a') + '\0' + std::string(332, 'b'), true));
    // 259 + 1 + 332 gives the full 592 bytes; the b's after the terminator must not leak into the
    // name.
    EXPECT_EQ(record.TempFileName(), std::string(259, 'a'));
    EXPECT_TRUE(record.ReadBytes("abc", true));
    EXPECT_EQ(record.TempFileName(), "abc");
    // The explicit length 4 keeps the embedded zeros, which a plain C string would lose. The bytes
    // are two units, a and b, and the missing rest counts as the terminator.
    EXPECT_TRUE(record.ReadBytes(std::string("a\0b\0", 4), false));
    EXPECT_EQ(record.TempFileName(), "ab");
}

// The mark EF BB BF is one unit, FEFF, in the wide record. Text decoders often drop it at the
// start, which would change the file name, so the second case expects both of its marks back. The
// last character, U+1F4D0, is stored as the pair D83D DCD0 and must return as its four UTF-8
// bytes.
TEST(DwgClipboardRecords, EveryCharacterOfAWideNameComesBackIncludingALeadingByteOrderMark) {
    const double pick[3] = {0, 0, 0};
    const struct {
        std::string name;
        std::string read;
    } cases[] = {
        {"\xEF\xBB\xBF/tmp/a.dxf", "\xEF\xBB\xBF/tmp/a.dxf"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"},
        {"/tmp/\xF0\x9F\x93\x90.dxf", "/tmp/\xF0\x9F\x93\x90.dxf"}, // beyond 16 bits: a pair
    };
    for (const auto& c : cases) {
        DwgClipboardData record;
        ASSERT_TRUE(record.ReadBytes(DwgClipboardData::MakeNewRecord(c.name, "", pick), false));
        EXPECT_EQ(record.TempFileName(), c.read);
    }
    // Half a pair, from another program, reads as the replacement character.
    DwgClipboardData record;
    // The units are 0061, D800 and 0062: a first half followed by an ordinary letter. The literal
    // is split before the b because b is a hex digit and would otherwise be read as part of the
    // \xD8 escape.
    ASSERT_TRUE(record.ReadBytes(std::string("a\0\x00\xD8" "b\0", 6), false));
    EXPECT_EQ(record.TempFileName(), "a\xEF\xBF\xBD" "b");
}

// Two sites: the one copied from and the one pasted into, with the user's
// temporary folder a folder of the test.
class DrawingClipboard : public ::testing::Test {
protected:
    // The members exist before this body runs, so tmp was created under the previous TMPDIR and
    // only later temporary files land inside it. The old value is copied into a string because
    // setenv may invalidate the pointer getenv returned.
    DrawingClipboard() {
        EnsureGuiApp();
        const char* previous = std::getenv("TMPDIR");
        if (previous) m_previousTmp = previous;
        setenv("TMPDIR", tmp.Path().c_str(), 1);
        for (CKestDoc* doc : {&from, &to}) {
            doc->OnNewDocument();
            doc->m_pDwgDatabase = std::make_shared<Database>();
        }
        app.currentDoc = &to;
    }
    // Clearing the clipboard destroys the data a test left there while the documents and the
    // temporary folder still exist, as members are destroyed after this body. An empty saved value
    // stands for no previous TMPDIR.
    ~DrawingClipboard() override {
        QGuiApplication::clipboard()->clear();
        if (m_previousTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_previousTmp.c_str(), 1);
    }
    static ObjectId AddLayer(Database& db, const std::string& name, short colour) {
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        auto rec = std::make_unique<LayerTableRecord>();
        rec->SetName(name);
        rec->SetColor(colour);
        return layers->Add(std::move(rec));
    }
    static ObjectId AddLine(Database& db, const Point3d& a, const Point3d& b, ObjectId layer) {
        auto line = std::make_unique<DbLine>(a, b);
        if (!layer.IsNull()) line->SetLayer(layer);
        return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::move(line));
    }
    // Returns every entity of the model space in the order of the space, which lets a test compare
    // source and target index by index.
    static std::vector<ObjectId> Lines(Database& db) {
        return db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities();
    }
    std::vector<std::filesystem::path> FilesInTmp() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
            files.push_back(entry.path());
        return files;
    }
    // Puts an old-style record with the given path on the clipboard without any check of the path,
    // as another program could. The data is allocated with new because the clipboard takes
    // ownership of it.
    void OfferRecordNaming(const std::string& path) {
        const double pick[3] = {0, 0, 0};
        const std::string record = DwgClipboardData::MakeOldRecord(path, "", pick);
        auto* data = new QMimeData;
        data->setData("AutoCAD.r15", QByteArray(record.data(), static_cast<int>(record.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // Destruction runs in reverse order: the documents go first, then the application services,
    // and the folders last.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir tmp;
    FakeAppServices app;
    CKestDoc from, to;
    std::string m_previousTmp;
};

TEST_F(DrawingClipboard, AnEmptySelectionStillWritesTwoFilesAndOffersEightRecordsUntilTheSourceGoes) {
    std::vector<std::filesystem::path> files;
    {
        // The inner block ends the source's life before the last check, which expects its
        // destructor to have deleted the files.
        CKestDoc::DataSource source;
        const double origin[3] = {0, 0, 0};
        source.FillFromSelection(from, origin);
        files = source.TempFiles();
        ASSERT_EQ(files.size(), 2u);
        for (const auto& f : files) {
            EXPECT_TRUE(std::filesystem::is_regular_file(f));
            EXPECT_EQ(f.parent_path(), tmp.Path());
            EXPECT_TRUE(CKestDoc::DataSource::IsOwnTemporaryFile(f)) << f;
        }
        EXPECT_EQ(source.formats(),
                  (QStringList{"AutoCAD.r15", "AutoCAD-LT15", "AutoCAD.r16", "AutoCAD-LT16", "AutoCAD.r18",
                               "AutoCAD-LT18", "AutoCAD.r19", "AutoCAD-LT19"}));
        const auto record = DwgClipboardData::Get(&source, false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->TempFileName(), files[0].string());
        // A second fill deletes the files of the first.
        source.FillFromSelection(from, origin);
        // The vector is a copy taken before the second fill, so it still holds the first fill's
        // paths.
        EXPECT_FALSE(std::filesystem::exists(files[0]));
        EXPECT_FALSE(std::filesystem::exists(files[1]));
        files = source.TempFiles();
    }
    EXPECT_TRUE(FilesInTmp().empty());
}

TEST_F(DrawingClipboard, ThousandLinesOnTwoLayersArriveExactlyAndTheTargetsLayerKeepsItsColour) {
    Database& src = *from.m_pDwgDatabase;
    const ObjectId a = AddLayer(src, "A", 1);
    const ObjectId b = AddLayer(src, "B", 2);
    SelectionSet set;
    for (int i = 0; i < 1000; ++i) {
        // Near 6.8 million, neighbouring doubles lie about 9.3e-10 apart, so the 1e-9 limit below
        // lets y move by one such step at most. The thirds and sevenths have no finite decimal
        // form, so coordinates written with too few digits would show.
        const double x = 600000.123456789 + i * 0.1, y = 6800000.987654321 - i * 0.03;
        const ObjectId id = AddLine(src, {x, y, 12.345678901}, {x + 1.0 / 3, y + 2.0 / 7, 0}, i % 2 ? a : b);
        set.Append({id, {id}});
    }
    AddLine(src, {0, 0, 0}, {1, 1, 0}, a); // not selected: stays behind
    from.SetSelectionSet(set);
    // The target's A has colour 5, the source's has 1. The clash must leave the 5, while B,
    // unknown to the target, arrives with its colour 2.
    AddLayer(*to.m_pDwgDatabase, "A", 5);

    from.OnCopyDwg();
    to.OnPasteDwg();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    Database& dst = *to.m_pDwgDatabase;
    const std::vector<ObjectId> pasted = Lines(dst);
    ASSERT_EQ(pasted.size(), 1000u);
    const std::vector<ObjectId> copied = Lines(src);
    double worst = 0;
    // The source holds 1001 lines, but the unselected one was appended last, so index i names the
    // same line on both sides.
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const auto p = pasted[i].Open<DbLine>();
        const auto c = copied[i].Open<DbLine>();
        worst = std::max(
            {worst, (p->StartPoint() - c->StartPoint()).norm(), (p->EndPoint() - c->EndPoint()).norm()});
        EXPECT_EQ(p->Layer(), c->Layer());
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(dst.LayerId("A").Open<LayerTableRecord>()->Color(), 5);
    EXPECT_EQ(dst.LayerId("B").Open<LayerTableRecord>()->Color(), 2);
    EXPECT_TRUE(to.IsModified());

    // Other data on the clipboard deletes the copy's files.
    QGuiApplication::clipboard()->setText("autre chose");
    EXPECT_TRUE(FilesInTmp().empty());
}

TEST_F(DrawingClipboard, APasteTakesTheModelSpaceOfTheFileWhetherItsPaperSpaceIsEmptyOrNot) {
    // The copy's own file has nothing in paper space; a file rewritten by
    // another program of the user may have.
    for (const bool withPaper : {false, true}) {
        Database file;
        const ObjectId layer = AddLayer(file, "MODELE", 3);
        AddLine(file, {10, 20, 0}, {30, 40, 5}, layer);
        if (withPaper)
            file.Open<BlockTableRecord>(file.PaperSpaceId(), OpenMode::ForWrite)
                ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
        // Both names begin with kst and lie directly in the temporary folder; the next test shows
        // autre.dxf refused in that same folder.
        const std::filesystem::path path = tmp / (withPaper ? "kstPaper1.dxf" : "kstModel1.dxf");
        DxfWriter::Write(file, path);

        // A new document for each pass starts without lines and without the layer MODELE, so the
        // count of 1 and the colour 3 can only come from the file.
        CKestDoc site;
        site.OnNewDocument();
        site.m_pDwgDatabase = std::make_shared<Database>();
        app.currentDoc = &site;
        app.messages.clear();
        OfferRecordNaming(path.string());
        site.OnPasteDwg();
        EXPECT_TRUE(app.messages.empty()) << app.messages.front();
        Database& dst = *site.m_pDwgDatabase;
        const std::vector<ObjectId> model = Lines(dst);
        ASSERT_EQ(model.size(), 1u) << withPaper;
        const auto line = model[0].Open<DbLine>();
        EXPECT_EQ(line->EndPoint(), Point3d(30, 40, 5));
        EXPECT_EQ(line->Layer(), "MODELE");
        EXPECT_EQ(dst.LayerId("MODELE").Open<LayerTableRecord>()->Color(), 3);
        EXPECT_TRUE(dst.Open<BlockTableRecord>(dst.PaperSpaceId())->Entities().empty()) << withPaper;
        // The document of this pass is destroyed at the closing brace, so the services must not
        // keep pointing at it.
        app.currentDoc = &to;
    }
}

TEST_F(DrawingClipboard, ARecordNamingAFileTheProgramDidNotWriteIsRefusedAndNothingIsInserted) {
    // A file of the right name but a link, one of another name, one
    // outside the temporary folder, and a file that does not read.
    const double origin[3] = {0, 0, 0};
    // This source stays alive to the end of the test, and with it the files that the link points
    // to and the copy is made from. Both lead to readable drawings, so the refusals rest on the
    // link and on the name, not on the content.
    CKestDoc::DataSource real;
    real.FillFromSelection(from, origin);
    std::filesystem::create_symlink(real.TempFiles()[0], tmp / "kstLink01.dxf");
    std::filesystem::copy_file(real.TempFiles()[0], tmp / "autre.dxf");
    const std::string refused[] = {"/etc/hostname", (tmp / "kstLink01.dxf").string(),
                                   (tmp / "autre.dxf").string(), (tmp / "sub/../kstLink01.dxf").string()};
    for (const std::string& path : refused) {
        app.messages.clear();
        OfferRecordNaming(path);
        to.OnPasteDwg();
        ASSERT_EQ(app.messages.size(), 1u) << path;
        // The message repeats the path exactly as the record gave it, with sub/.. left in.
        EXPECT_EQ(app.messages[0],
                  "Le presse-papiers désigne un fichier que Kestrane n'a pas écrit : " + path);
    }

    // The name passes the check, so the failure comes from reading: group 10 expects a number and
    // finds x. The temporary stream closes at the end of the statement, so the file is complete
    // before the paste.
    std::ofstream(tmp / "kstBad001.dxf") << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nx\n";
    app.messages.clear();
    OfferRecordNaming((tmp / "kstBad001.dxf").string());
    // Cleared first so that the check after the paste can tell whether a failed read marks the
    // document as modified.
    to.SetModifiedFlag(false);
    to.OnPasteDwg();
    EXPECT_EQ(app.messages.size(), 1u);
    EXPECT_TRUE(Lines(*to.m_pDwgDatabase).empty());
    EXPECT_FALSE(to.IsModified());

    // No record at all: nothing happens.
    QGuiApplication::clipboard()->setText("texte");
    app.messages.clear();
    to.OnPasteDwg();
    EXPECT_TRUE(app.messages.empty());
}

} // namespace
