// "Copier dwg" in one program and "Coller dwg" in another, through a real X
// clipboard: xclip lists the formats this program serves and reads a record
// as the other CAD programs would, then a second process of this test
// program pastes. Run by the test document_clipboard_x11 under a virtual X
// server (xvfb-run); off screen there is no clipboard another program could
// read, and the test skips.
#include "document/CKestDoc.h"
#include "document/CKestDocDataSource.h"
#include "document/DwgClipboardData.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform::drawing;

namespace {

constexpr int kLines = 1000;
constexpr int kDeadlineMs = 60000;

void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "tests_document";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

Point3d StartOf(int i) {
    return {600000.123456789 + i * 0.37, 6800000.987654321 - i * 0.11, 100.0 / 3};
}
Point3d EndOf(int i) {
    return StartOf(i) + Point3d(1.0 / 7, 2.0 / 9, 0.5);
}

// Runs a program to its end while this one answers the clipboard requests
// from its event loop; the exit code, -1 when it did not end in time.
int RunServing(QProcess& process, const QString& program, const QStringList& arguments) {
    process.start(program, arguments);
    if (!process.waitForStarted(kDeadlineMs)) return -1;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < kDeadlineMs)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ObjectId AddLayer(Database& db, const std::string& name, short colour) {
    auto rec = std::make_unique<LayerTableRecord>();
    rec->SetName(name);
    rec->SetColor(colour);
    return db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite)->Add(std::move(rec));
}

const char* LayerOf(int i) {
    return i % 2 ? "TALUS" : "BORDURE";
}

bool OnX11() {
    EnsureGuiApp();
    return QGuiApplication::platformName() == "xcb";
}

TEST(DrawingClipboardOnX11, AnotherProgramSeesTheFormatsAndASecondProcessPastesTheLines) {
    if (!OnX11()) GTEST_SKIP() << "needs an X11 clipboard (the test document_clipboard_x11 runs it under xvfb-run)";
    if (!QFile::exists("/usr/bin/xclip")) GTEST_SKIP() << "needs xclip";
    kst::test::TempDir tmp;
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    FakeAppServices app;

    CKestDoc from;
    from.OnNewDocument();
    from.m_pDwgDatabase = std::make_shared<Database>();
    Database& db = *from.m_pDwgDatabase;
    const ObjectId layers[2] = {AddLayer(db, "BORDURE", 4), AddLayer(db, "TALUS", 2)};
    SelectionSet set;
    {
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < kLines; ++i) {
            auto line = std::make_unique<DbLine>(StartOf(i), EndOf(i));
            line->SetLayer(layers[i % 2]);
            const ObjectId id = space->AppendEntity(std::move(line));
            set.Append({id, {id}});
        }
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 1))); // not selected
    }
    from.SetSelectionSet(set);
    from.OnCopyDwg();
    ASSERT_TRUE(app.messages.empty()) << app.messages.front();

    // The targets another program is offered.
    QProcess targets;
    ASSERT_EQ(RunServing(targets, "/usr/bin/xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}), 0)
        << targets.readAllStandardError().toStdString();
    const QStringList offered = QString::fromUtf8(targets.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const char* name : {"AutoCAD.r15", "AutoCAD-LT15", "AutoCAD.r16", "AutoCAD-LT16", "AutoCAD.r18",
                             "AutoCAD-LT18", "AutoCAD.r19", "AutoCAD-LT19"})
        EXPECT_TRUE(offered.contains(name)) << name << " not in " << offered.join(' ').toStdString();
    EXPECT_FALSE(offered.contains("AutoCAD.r17"));

    // A record as another program reads it: its bytes name our file.
    const auto own = DwgClipboardData::Get(nullptr, true);
    ASSERT_TRUE(own);
    for (const bool old : {true, false}) {
        QProcess read;
        const QString format = old ? "AutoCAD.r15" : "AutoCAD.r19";
        ASSERT_EQ(RunServing(read, "/usr/bin/xclip", {"-selection", "clipboard", "-t", format, "-o"}), 0) << old;
        const QByteArray bytes = read.readAllStandardOutput();
        EXPECT_EQ(std::size_t(bytes.size()), old ? DwgClipboardData::kOldSize : DwgClipboardData::kNewSize);
        DwgClipboardData record;
        ASSERT_TRUE(record.ReadBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())), old));
        EXPECT_EQ(std::filesystem::path(record.TempFileName()).parent_path(), tmp.Path()) << old;
        EXPECT_TRUE(std::filesystem::is_regular_file(record.TempFileName())) << record.TempFileName();
    }

    // The second process pastes and checks what it got.
    QProcess paste;
    // The second process runs its one test whatever shard this one is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("GTEST_TOTAL_SHARDS");
    environment.remove("GTEST_SHARD_INDEX");
    paste.setProcessEnvironment(environment);
    const int code = RunServing(paste, QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe")),
                                {"--gtest_also_run_disabled_tests",
                                 "--gtest_filter=DrawingClipboardOnX11.DISABLED_TheSecondProcessPastes"});
    const std::string output = paste.readAllStandardOutput().toStdString();
    EXPECT_EQ(code, 0) << output << paste.readAllStandardError().toStdString();
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    // The files stay while the copy is on the clipboard, and go with it.
    EXPECT_TRUE(std::filesystem::is_regular_file(own->TempFileName()));
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(std::filesystem::exists(own->TempFileName()));
    for (const auto& entry : std::filesystem::directory_iterator(tmp.Path()))
        EXPECT_NE(entry.path().extension(), ".dxf") << "left behind: " << entry.path();
    unsetenv("TMPDIR");
}

// Started by the test above, in a second process on the same display.
TEST(DrawingClipboardOnX11, DISABLED_TheSecondProcessPastes) {
    ASSERT_TRUE(OnX11());
    FakeAppServices app;
    CKestDoc to;
    to.OnNewDocument();
    to.m_pDwgDatabase = std::make_shared<Database>();
    AddLayer(*to.m_pDwgDatabase, "BORDURE", 6); // the site's own layer of that name
    app.currentDoc = &to;
    to.OnPasteDwg();
    ASSERT_TRUE(app.messages.empty()) << app.messages.front();
    Database& db = *to.m_pDwgDatabase;
    const std::vector<ObjectId> lines = db.Open<BlockTableRecord>(db.ModelSpaceId())->Entities();
    ASSERT_EQ(lines.size(), std::size_t(kLines));
    double worst = 0;
    for (int i = 0; i < kLines; ++i) {
        const auto line = lines[std::size_t(i)].Open<DbLine>();
        ASSERT_TRUE(line);
        worst = std::max({worst, (line->StartPoint() - StartOf(i)).norm(), (line->EndPoint() - EndOf(i)).norm()});
        EXPECT_EQ(line->Layer(), LayerOf(i));
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(db.LayerId("BORDURE").Open<LayerTableRecord>()->Color(), 6);
    EXPECT_EQ(db.LayerId("TALUS").Open<LayerTableRecord>()->Color(), 2);
    EXPECT_TRUE(to.IsModified());
}

} // namespace
