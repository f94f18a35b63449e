// The recovery of a damaged DXF and its audit: the report line of a
// finding, the findings reaching the audit window in order, the document's
// import that recovers instead of refusing, and a recovered drawing written
// back that ezdxf's audit accepts.
#include "cad/exchange/CAppAuditInfo.h"
#include "document/CKestDoc.h"
#include "document/XDrawingRecovery.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform::drawing;

namespace {

// Two lines: the first on a layer the file never declares, the second with
// a coordinate that is no number; then a circle that is whole.
const char* const kDamaged = "  0\nSECTION\n  2\nENTITIES\n"
                             "  0\nLINE\n  8\nNONDECLARE\n 10\n0\n 20\n0\n 30\n0\n 11\n10\n 21\n5\n 31\n0\n"
                             "  0\nLINE\n  8\n0\n 10\nabc\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
                             "  0\nCIRCLE\n  8\n0\n 10\n5\n 20\n5\n 30\n0\n 40\n2\n"
                             "  0\nENDSEC\n  0\nEOF\n";

// Stands in for the audit dialog and records what reaches it. An error is flattened to its four
// fields joined by "|", so the finding A, 1, v, d becomes "A|1|v|d" and empty fields leave
// adjacent bars; an information line keeps its name only.
struct FakeWindow : XAuditWindow {
    std::vector<std::string> summary, errors;
    std::string title;
    int shown = 0;
    // The audit is passed, not the finding, so the window has to read getLastInfo() during the
    // call: the next finding replaces what it returns.
    void AddReport(const AuditInfo& c) override {
        const AuditInfo::MsgInfo& m = c.getLastInfo();
        if (m.isError)
            errors.push_back(m.name + "|" + m.value + "|" + m.validation + "|" + m.defaultValue);
        else
            summary.push_back(m.name);
    }
    void SetTitle(const std::string& t) override { title = t; }
    void Show() override { ++shown; }
};

// Counts by walking the model space, so entities on the sheets are left out. The cast only marks
// the loop variable as used.
int EntityCount(Database& db) {
    int n = 0;
    for (ObjectId id : db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities()) {
        static_cast<void>(id);
        ++n;
    }
    return n;
}

} // namespace

// Each piece of the sentence appears only when its field is filled, and the fixing flag chooses
// the wording of the last one: "La valeur par défaut est X." without a fix, "Remplacé par X." with
// one. The space after a middle piece stays even when nothing follows, which the last two cases
// pin down.
TEST(AuditReport, TheLineOfAFindingHasOnlyItsPieces) {
    struct Case {
        const char *name, *value, *validation, *defaultValue;
        bool fixing;
        const char* line;
    } cases[] = {
        {"Nom", "", "", "X", false, "Nom. La valeur par défaut est X."},
        {"Nom", "", "", "X", true, "Nom. Remplacé par X."},
        {"Calque", "-3", "positif", "0", true,
         "Calque. Une valeur invalide -3 a été trouvée. Validation: positif. Remplacé par 0."},
        {"", "7", "", "", false, "Une valeur invalide 7 a été trouvée. "},
        {"Nom", "", "", "", false, "Nom. "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppAuditInfo::ErrorLine(c.name, c.value, c.validation, c.defaultValue, c.fixing), c.line)
            << c.line;
}

// Walks through the three states of the link: no host, a host whose callback is empty, and a host
// with a callback. Only findings made in the third state may reach the window.
TEST(AuditReport, FindingsReachTheWindowInOrderWhileItIsRegistered) {
    FakeWindow window;
    XAuditHost host;
    CAppAuditInfo audit;
    audit.printInfo("avant"); // no host yet: nothing shown
    audit.m_pHostAppServices = &host;
    // The host exists but its std::function is empty. Calling that would throw, so the audit has
    // to test it first.
    audit.printInfo("sans fenêtre");
    host.addReport = [&](const AuditInfo& c) { window.AddReport(c); };
    audit.printInfo("un");
    audit.printError("A", "1", "v", "d");
    audit.printInfo("deux");
    audit.printError("B", "", "", "e");
    host.addReport = {};
    audit.printInfo("après");
    EXPECT_EQ(window.summary, (std::vector<std::string>{"un", "deux"}));
    EXPECT_EQ(window.errors, (std::vector<std::string>{"A|1|v|d", "B|||e"}));
    // The last finding is stored even though no callback was there to show it.
    EXPECT_EQ(audit.getLastInfo().name, "après");
}

TEST(DrawingRecovery, DamagedRecordsAreSkippedAndUndeclaredLayersMade) {
    AuditInfo audit;
    audit.setFixErrors(true);
    // The strict reader must refuse the very text that the recovery accepts below, otherwise the
    // import would have no reason to fall back.
    EXPECT_THROW(DxfReader::ReadFromString(kDamaged), DxfError);
    std::unique_ptr<Database> db = DxfReader::Recover(kDamaged, audit);
    ASSERT_TRUE(db);
    EXPECT_EQ(EntityCount(*db), 2) << "the line on the undeclared layer and the circle";
    EXPECT_FALSE(db->Open<SymbolTable>(db->LayerTableId())->GetAt("NONDECLARE").IsNull());
    // One error is the line with the coordinate "abc", the other the undeclared layer. Both also
    // count as fixes, the first by being skipped and the second by the layer being made.
    EXPECT_EQ(audit.numErrors(), 2);
    EXPECT_EQ(audit.numFixes(), 2);
    // Truncated, or all damage: bounded, never a crash.
    const std::string text = kDamaged;
    // This text stops before the circle, so it has neither ENDSEC nor EOF. Of its two lines only
    // the one with readable coordinates can be kept, hence one entity.
    AuditInfo cut;
    std::unique_ptr<Database> part = DxfReader::Recover(text.substr(0, text.find("  0\nCIRCLE")), cut);
    EXPECT_EQ(EntityCount(*part), 1);
    AuditInfo none;
    // Text that is not made of DXF group pairs ends in an exception, not in an empty database that
    // would look like a success.
    EXPECT_THROW(DxfReader::Recover("AC1015 binary", none), DxfError);
    std::string garbage;
    // Every one of the 3000 records has the unreadable coordinate "x", so there is no good record
    // among them to keep.
    for (int i = 0; i < 3000; ++i)
        garbage += "  0\nLINE\n 10\nx\n";
    AuditInfo many;
    EXPECT_THROW(DxfReader::Recover(garbage, many), DxfError);
}

TEST(DrawingRecovery, TheWindowListsTheFindingsUnderItsTitle) {
    kst::test::TempDir dir;
    const auto damaged = dir / "abime.dxf";
    std::ofstream(damaged) << kDamaged;
    FakeWindow* made = nullptr;
    auto window = std::make_unique<FakeWindow>();
    // The factory captures the unique_ptr variable by reference, so replacing the window further
    // down also changes what the next recovery gets. Assigning made shows that the factory was
    // really called.
    InstallDrawingRecovery([&] { return made = window.get(); });
    std::unique_ptr<Database> db = XDrawingRecovery::Run(damaged.string());
    ASSERT_TRUE(db);
    ASSERT_EQ(made, window.get());
    EXPECT_EQ(window->title, "Informations de récupération abime.dxf");
    EXPECT_EQ(window->shown, 1);
    ASSERT_EQ(window->errors.size(), 2u);
    EXPECT_EQ(window->errors[0].rfind("Enregistrement LINE ligne 26|", 0), 0u) << window->errors[0];
    EXPECT_EQ(window->errors[1],
              "Calque « NONDECLARE »||déclaré dans sa table|un enregistrement aux propriétés par défaut");
    EXPECT_EQ(window->summary, (std::vector<std::string>{"Enregistrements ignorés : 1",
                                                         "Erreurs trouvées : 2, corrigées : 2"}));
    // The callback must be gone once the run ends, since the application's host outlives the
    // window that the callback would reach.
    EXPECT_FALSE(AppAuditHost().addReport) << "unregistered after the recovery";

    // A drawing that reads whole leaves both lists empty.
    Database good;
    good.Open<BlockTableRecord>(good.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
    DxfWriter::Write(good, dir / "bon.dxf");
    // Destroys the first window and its lists, so the emptiness checked below belongs to the
    // second run alone.
    window = std::make_unique<FakeWindow>();
    ASSERT_TRUE(XDrawingRecovery::Run((dir / "bon.dxf").string()));
    EXPECT_EQ(window->title, "Informations de récupération bon.dxf");
    EXPECT_TRUE(window->summary.empty());
    EXPECT_TRUE(window->errors.empty());
    // The installed factory refers to locals of this test and must be cleared before they go out
    // of scope.
    XDrawingRecovery::Installed() = {};
}

TEST(DrawingRecovery, TheImportRecoversAndTheDrawingPassesEzdxfAudit) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    app.dwgMode = true;
    const auto damaged = dir / "abime.dxf";
    std::ofstream(damaged) << kDamaged;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    // The import fills the document's existing database, so one is supplied before the call.
    doc.m_pDwgDatabase = std::make_shared<Database>();
    ASSERT_TRUE(doc.ImportDwgDxf(damaged.string()));
    ASSERT_FALSE(app.messages.empty());
    // The first message tells the user that normal loading failed; the import still returns true
    // because the recovery succeeded.
    EXPECT_EQ(app.messages[0], "Impossible de charger le fichier, essai de récupération");
    EXPECT_EQ(EntityCount(*doc.m_pDwgDatabase), 2);
    const auto back = dir / "relu.dxf";
    DxfWriter::Write(*doc.m_pDwgDatabase, back);
    // Done before the possible skip below, because GTEST_SKIP leaves the test at once and the
    // current document must not point to a destroyed object.
    XEntityDocument::SetCurrent(nullptr);
    if (!std::filesystem::exists("/usr/lib/python3/dist-packages/ezdxf"))
        GTEST_SKIP() << "python3-ezdxf is missing";
    const auto r = kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit " + back.string());
    EXPECT_EQ(r.status, 0) << r.output;
}

// A binary DXF that is cut, or whose record cannot be read, goes to the
// recovery as a text one does: the audit says where and why the reading
// stopped, names what it left out, and the import keeps what came before.
TEST(DrawingRecovery, ADamagedBinaryDrawingIsRecoveredWithItsReason) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    app.dwgMode = true;
    Database drawing;
    auto model = drawing.Open<BlockTableRecord>(drawing.ModelSpaceId(), OpenMode::ForWrite);
    for (int i = 0; i < 40; ++i)
        model->AppendEntity(std::make_unique<DbLine>(Point3d(i, 0, 0), Point3d(i, 1, 0)));
    // Lets go of the model space opened for writing before the database is written out.
    model = {};
    DxfWriteOptions options;
    options.binary = true;
    const std::string whole = DxfWriter::WriteToString(drawing, options);
    // The 20th line's type made unreadable: its name is no text any more.
    std::string mangled = whole;
    std::size_t at = 0;
    // Each search starts one byte after the last match, so twenty passes step through twenty
    // matches. The explicit length 5 keeps the terminating zero in the pattern, which stops a
    // longer word such as LINETYPE from matching.
    for (int i = 0; i < 20; ++i)
        at = mangled.find(std::string("LINE\0", 5), at + 1);
    ASSERT_NE(at, std::string::npos);
    mangled[at + 1] = '\x01';
    // Bounds are used because the cuts fall at byte positions, not at record limits. In the second
    // case the mangled record leaves at most 39 of 40 lines, and 38 allows one more to be lost at
    // the cut. An empty error text skips the check of the first finding.
    const struct {
        const char* what;
        std::string bytes;
        const char* error; // the first finding, up to its end or to its value's place
        int fewest, most;  // lines kept
    } cases[] = {
        {"cut in its entities", whole.substr(0, whole.size() * 6 / 10),
         "DXF binaire endommagé|DXF binaire, octet ", 1, 39},
        // Cut between two values: the text read ends short, as a cut text file.
        {"a record whose type is no text, and cut", mangled.substr(0, mangled.size() - 40), "", 38, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir / "binaire.dxf";
        std::ofstream(file, std::ios::binary) << c.bytes;
        FakeWindow window;
        InstallDrawingRecovery([&] { return &window; });
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<Database>();
        // The services are shared by both cases; without this, messages[0] would still be the one
        // from the first case.
        app.messages.clear();
        EXPECT_TRUE(doc.ImportDwgDxf(file.string()));
        XEntityDocument::SetCurrent(nullptr);
        // The factory returns the address of this pass's window, so it is removed before that
        // window is destroyed.
        XDrawingRecovery::Installed() = {};
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages[0], "Impossible de charger le fichier, essai de récupération");
        EXPECT_EQ(window.title, "Informations de récupération binaire.dxf");
        ASSERT_FALSE(window.errors.empty());
        if (*c.error) {
            EXPECT_EQ(window.errors[0].rfind(c.error, 0), 0u) << window.errors[0];
            EXPECT_NE(window.errors[0].find("illisible à partir de l'enregistrement « "), std::string::npos)
                << window.errors[0];
        }
        const int kept = EntityCount(*doc.m_pDwgDatabase);
        EXPECT_GE(kept, c.fewest);
        EXPECT_LE(kept, c.most);
        if (c.fewest == 38) {
            // The record of no known type is named, never left out unsaid.
            bool named = false;
            // The finding shows the byte 1 as the four printable characters \x01, which is why the
            // backslash is doubled here. Its position in the list is left open, so the whole list
            // is searched.
            for (const std::string& e : window.errors)
                named = named || e.rfind("Objets « L\\x01NE » non repris : 1|", 0) == 0;
            EXPECT_TRUE(named) << testing::PrintToString(window.errors);
        }
    }
}
