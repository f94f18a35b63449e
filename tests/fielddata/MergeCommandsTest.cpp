// The commands of the smaller readers and of "Format Kestrane...": their
// table entries, the multiple-file merge and what it tells.
#include "fielddata/FieldBookImportCommands.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "fielddata/ui/FieldBookImportDialog.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(MergeCommandsTest, TheReadersJoinTheImportTable) {
    // The label is the key of the search, even the empty one of the "pdt" entry. The two merges
    // into existing sights are the entries without the check.
    struct Case {
        const char* label;
        const char* extension;
        const char* filter;
        bool check;
    } cases[] = {
        {"Format NMEA...", "nme", "Kest (*.nme)|*.*||", true},
        {"Format TOPCON FS2...", "fs2", "Kest (*.fs2)|*.*||", true},
        {"Format Vantrel", "jsr", "Vantrel (*.jsr)|*.*||", true},
        {"", "pdt", "Kest (*.pdt)|*.*||", true},
        {"Fusionner données détection VIVAX", "DETECTION", "Détection (*.csv)|*.*||", false},
        {"Fusionner données détection RD8x", "DETECTION", "Détection (*.ent)|*.*||", false},
    };
    for (const Case& c : cases) {
        const XFieldBookImportCommand* command = FindFieldBookImportCommand(c.label);
        // Asserted, not expected, because the lines after it follow the pointer.
        ASSERT_NE(command, nullptr) << c.label;
        EXPECT_EQ(command->extension, c.extension);
        EXPECT_EQ(command->filter, c.filter);
        EXPECT_EQ(command->check, c.check);
        EXPECT_NE(command->reader, nullptr);
    }
    EXPECT_EQ(FieldBookImportLabel(7262), "Format NMEA...");
    EXPECT_EQ(FieldBookImportLabel(6869), "Format Vantrel");
    EXPECT_EQ(FieldBookImportLabel(34464), "Fusionner données détection RD8x");

    // QApplication keeps a reference to argc and uses argv for as long as it lives. They are
    // declared before it and so outlast it.
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name};
    std::unique_ptr<QApplication> own;
    // A process may hold one application object, so it is made only when no earlier test has left
    // one. The dialog, being a widget, needs it and is declared after it to be destroyed first.
    if (!QCoreApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
    QFileDialog dialog;
    PrepareImportDialog(dialog, KestraneMergeCommand());
    EXPECT_EQ(dialog.windowTitle(), "Fusion de fichiers Kestrane");
    EXPECT_EQ(dialog.defaultSuffix(), "kst");
}

class KestraneMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        // Takes the text meant for the pad into a string and answers true, so that no real pad is
        // needed.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    // Writes a site file with station S1 and one sight of the given point name, then returns its
    // path. It uses a document of its own, so the fixture's doc is not touched until a merge reads
    // the file.
    std::string Site(const std::string& name, const std::string& point) const {
        CKestDoc site;
        auto s = std::make_unique<CStationVavo>(&site);
        s->m_strNumSt = "S1";
        site.AddStation(s, -1, false);
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        site.AddVisee(v, -1);
        platform::Archive archive;
        site.Serialize(archive);
        const std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when its path is returned. Binary mode keeps the archive's bytes unchanged.
        std::ofstream(path, std::ios::binary) << archive.Bytes();
        return path;
    }

    // Members are built in this order and destroyed in reverse: doc goes before the application
    // services, the folders last.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

TEST_F(KestraneMergeTest, EachFileInOrderUntilOneFails) {
    // With the check option off, a completed merge ends with "Fusion terminée", which the first
    // part looks for.
    app.options.m_bVerifierCarnet = 0;
    // Both sites name their point "1" on purpose, to bring about the clash in the second merge.
    const std::string a = Site("a.kst", "1"), b = Site("b.kst", "1");
    const std::string junk = (dir / "junk.kst").string();
    std::ofstream(junk) << "no site";
    // The empty name between the two paths is passed over: three names, two files merged, and no
    // failure.
    EXPECT_EQ(OnMergeKestrane(doc, nullptr, [&] { return std::vector<std::string>{a, "", b}; }), 2);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc.m_arrVisees[1]->m_strPoint, "2"); // the second brought a point taken by the first
    EXPECT_EQ(app.messages.back(), "Fusion terminée");
    const auto statuses = host.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "popup: Fichier " + b + " fusionné"),
              statuses.end());

    // A file that is no site stops the loop; what came before stays.
    app.messages.clear();
    // The result counts the files merged before the failure, here a alone. The document goes from
    // 2 sights to 3, which shows that b was not read after junk.
    EXPECT_EQ(RunKestraneMerge(doc, {a, junk, b}), 1);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 3);
    EXPECT_EQ(app.messages.back(), "Impossible de fusionner le fichier " + junk);
    // A merge that was cut short must not also announce its end.
    EXPECT_EQ(std::count(app.messages.begin(), app.messages.end(), "Fusion terminée"), 0);

    // With the check option on, the check runs instead of the closing word.
    app.messages.clear();
    app.options.m_bVerifierCarnet = 1;
    EXPECT_EQ(RunKestraneMerge(doc, {a}), 1);
    EXPECT_EQ(std::count(app.messages.begin(), app.messages.end(), "Fusion terminée"), 0);
    ASSERT_FALSE(app.messages.empty());
    // Either outcome of the check will do: the test is about the check having run, not about what
    // it finds in this small field book.
    EXPECT_TRUE(app.messages.back() == "Carnet vérifié avec succès" ||
                app.messages.back() == "Vérification carnet: Erreurs consignées dans le fichier résultat")
        << app.messages.back();

    // An empty choice merges nothing and returns 0.
    EXPECT_EQ(OnMergeKestrane(doc, nullptr, [] { return std::vector<std::string>{}; }), 0);
}

} // namespace
