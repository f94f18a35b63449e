// The drawing view's calibration and PGOC commands through their dialogs:
// what each answer leads to, and that nothing is written on a Cancel.
#include "view/ui/CDrawingFilesPart.h"

#include "instruments/CRecepThreadInfo.h"
#include "platform/system/Waits.h"
#include "tests/view/PlanViewFixture.h"

#include "document/CFondDePlan.h"
#include "settings/XMessageHook.h"
#include "view/CFondDePlanManager.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XRaster.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "settings/ProgramFolders.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/surfaces/FakeAutocadPeer.h"
#include "view/CDrawTool.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// Runs the file commands of the drawing view with every question to the user replaced by a
// callback. The fixture builds a document with one code point and a CDrawingFilesPart over it; its
// callbacks read the fixture's fields when called, so a test changes an answer by setting a field.
// Tests then send a command and look at the files written, the entities and background maps in the
// document, or the scripts pasted into a fake CAD program. Guards put back the drawing mode and
// the program folder, which the whole process shares.
class DrawingFilesPartTest : public ::testing::Test {
protected:
    DrawingFilesPartTest() : part(doc, nullptr, nullptr) {
        doc.OnNewDocument();
        doc.m_arrCodes.Add(std::make_unique<CCode>("PM_DIV", CCode::kPoint, &doc));
        auto object = std::make_unique<XCodePoint>("PM_DIV");
        // The object is tied to its document before its node is added.
        object->m_pDoc = static_cast<XEntityDocument*>(&doc);
        auto node = std::make_unique<CCodeVertex>();
        auto visee = std::make_unique<CVisee>();
        // The observation belongs to the node and is not put in the document's field book. The
        // export finds it through the object, while the listing of observations further down does
        // not show it.
        visee->m_strPoint = "12";
        visee->m_strAttrib[3] = "Local";
        node->AdoptVisee(std::move(visee));
        object->AddVertex(node, 1);
        doc.AddEntity(std::move(object));

        part.m_askYesNo = [this](const std::string& text) {
            questions.push_back(text);
            return yes;
        };
        // An empty optional means Cancel. The proposed name is recorded first, so it can be
        // checked whatever the answer.
        part.m_askPgocFile = [this](const std::string& proposed) -> std::optional<fs::path> {
            proposals.push_back(proposed);
            if (!file) return std::nullopt;
            return *file;
        };
        // An empty string is the Cancel of this dialog.
        part.m_askProjection = [this] {
            ++projectionAsked;
            return projection;
        };
        part.m_inform = [this](const std::string& text) { informed.push_back(text); };
    }

    kst::test::IsolatedUserFolders folders;
    // The services and the isolated folders come before the document, and the document before the
    // part, which holds a reference to it. They are destroyed in the opposite order.
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    CDrawingFilesPart part;
    bool yes = true;
    std::optional<fs::path> file;
    std::string projection = "LZ3";
    int projectionAsked = 0;
    std::vector<std::string> questions, proposals, informed;
};

} // namespace

TEST_F(DrawingFilesPartTest, PgocExportFollowsItsAnswers) {
    // The successful case must stay last: the loop checks whether this one file exists after each
    // case, and once written it would make the earlier expectations of "not written" fail.
    const fs::path target = dir / "reseau.csv";
    const struct {
        bool yes;
        std::optional<fs::path> file;
        const char* projection;
        bool written;
        std::size_t informed;
    } cases[] = {
        {false, target, "LZ3", false, 0},                  // No to the question
        {true, std::nullopt, "LZ3", false, 0},             // Cancel in the file dialog
        {true, target, "", false, 0},                      // Cancel in the projection dialog
        {true, dir / "absent" / "x.csv", "LZ3", false, 1}, // cannot be created
        {true, target, "LZ3", true, 0},
    };
    for (const auto& c : cases) {
        yes = c.yes;
        file = c.file;
        projection = c.projection;
        // Cleared for each case, so the count is that of one run: one message for the file that
        // cannot be created, none for a Cancel.
        informed.clear();
        // True in all five cases, since the command belongs to the part even when an answer stops
        // it.
        EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdPgocExport));
        EXPECT_EQ(fs::exists(target), c.written) << c.projection;
        EXPECT_EQ(informed.size(), c.informed);
    }
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0],
              "Voulez-vous exporter l'ensemble des objets relevés pour le Plan Géo-référencé des "
              "Ouvrages Construits?");
    EXPECT_EQ(fs::path(proposals.back()).extension(), ".csv");
    // Read in binary and split at LF: a CR at the end of the line would stay in the string and
    // fail the comparison.
    std::ifstream in(target, std::ios::binary);
    std::string header, line;
    std::getline(in, header);
    std::getline(in, line);
    // Point number, three coordinates left at zero, an empty field, the object's code, then the
    // projection given by the last case.
    EXPECT_EQ(line, "12;0.00;0.00;0.00;;PM_DIV;LZ3;");
}

TEST_F(DrawingFilesPartTest, CalibrationPlacesTheChosenFilesAndCancelPlacesNothing) {
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "scan.png").string())));
    // A world file: pixel size 1, no rotation, y going down by 1 per row, and the centre of the
    // upper left pixel at (0.5, 3.5). The 8 by 4 picture therefore covers x from 0 to 8 and y from
    // 0 to 4.
    std::ofstream(dir / "scan.pgw") << "1\n0\n0\n-1\n0.5\n3.5\n";
    std::vector<fs::path> chosen;
    // Captures the list by reference, so the same callback gives a Cancel (empty list) first and
    // two files afterwards.
    part.m_askCalibrationFiles = [&chosen] { return chosen; };
    const auto rasters = [this] {
        int n = 0;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
            n += dynamic_cast<XRaster*>(doc.GetEntityList().GetAt(i)) != nullptr;
        return n;
    };
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdRasterCalibration));
    EXPECT_EQ(rasters(), 0);
    // The same file twice gives two rasters: the command places one per name and does not look for
    // duplicates.
    chosen = {dir / "scan.pgw", dir / "scan.pgw"};
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdRasterCalibration));
    EXPECT_EQ(rasters(), 2);
    EXPECT_FALSE(part.OnViewCommand(6048)) << "not one of the part's";
}

namespace {

// A DXF drawing of `lines` lines, each one unit further along X.
void WriteDrawing(const fs::path& path, int lines) {
    // Line i runs from (i, 0) to (i, 5), so the number of lines identifies the drawing once it is
    // loaded.
    Database db;
    for (int i = 0; i < lines; ++i)
        db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<DbLine>(Point3d(i, 0, 0), Point3d(i, 5, 0)));
    std::ofstream(path, std::ios::binary) << DxfWriter::WriteToString(db, {});
}

// Restores the drawing mode a test changes.
struct DwgModeGuard {
    // The old mode is read in the initialiser, before the body changes the setting.
    explicit DwgModeGuard(bool dwg) : old(XDisplaySettings::Current().dwgBackEnd) {
        XDisplaySettings::Current().dwgBackEnd = dwg;
    }
    ~DwgModeGuard() { XDisplaySettings::Current().dwgBackEnd = old; }
    bool old;
};

// Puts the program folder, and with it the exchange drawing, in the test's
// own folder: the tests that write that drawing run side by side.
struct ProgramFolderGuard {
    explicit ProgramFolderGuard(const fs::path& folder) {
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may not survive the change.
        if (const char* v = std::getenv("KESTRANE_DATA_DIR")) old = v;
        setenv("KESTRANE_DATA_DIR", folder.c_str(), 1);
    }
    ~ProgramFolderGuard() {
        if (old)
            setenv("KESTRANE_DATA_DIR", old->c_str(), 1);
        else
            unsetenv("KESTRANE_DATA_DIR");
    }
    // Empty when the variable did not exist, so the destructor removes it then instead of leaving
    // it set to an empty text.
    std::optional<std::string> old;
};

} // namespace

TEST_F(DrawingFilesPartTest, LoadedDrawingsBecomeBackgroundMapsInTheirOrder) {
    DwgModeGuard dwg(true);
    WriteDrawing(dir / "a.dxf", 1);
    WriteDrawing(dir / "b.dxf", 2);
    WriteDrawing(dir / "c.dxf", 3);
    // A map already known keeps its number; new ones take the lowest free.
    const std::uint16_t known = doc.m_fondsDePlan.GetId((dir / "b.dxf").string(), false);
    const std::size_t before = doc.m_fondsDePlan.m_arrFonds.GetCount();
    std::vector<fs::path> chosen;
    std::vector<bool> modes;
    int refreshes = 0;
    part.m_askDrawingFiles = [&](bool dwgMode) {
        // Recorded on each call: the list must hold the drawing mode once for the Cancel and once
        // for the real run.
        modes.push_back(dwgMode);
        return chosen;
    };
    part.m_refreshRibbon = [&] { ++refreshes; };

    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdLoadDrawings)); // Cancel
    EXPECT_EQ(doc.m_fondsDePlan.m_arrFonds.GetCount(), before);
    EXPECT_EQ(refreshes, 0);

    // a.dxf is new and takes 2, the empty name is passed over, b.dxf keeps its 1 and c.dxf takes
    // 3. Only two maps are added, while three files are loaded and refresh the ribbon.
    chosen = {dir / "a.dxf", fs::path(), dir / "b.dxf", dir / "c.dxf"};
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdLoadDrawings));
    EXPECT_EQ(modes, (std::vector<bool>{true, true}));
    EXPECT_EQ(refreshes, 3) << "the empty name is skipped";
    EXPECT_EQ(doc.m_fondsDePlan.m_arrFonds.GetCount(), before + 2);
    std::map<int, int> linesOfMap;
    for (XEntity* e : doc.GetEntityList().Items())
        if (e && e->m_nBackgroundMap > 0) ++linesOfMap[e->m_nBackgroundMap];
    const std::uint16_t a = doc.m_fondsDePlan.GetId((dir / "a.dxf").string(), false);
    const std::uint16_t c = doc.m_fondsDePlan.GetId((dir / "c.dxf").string(), false);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c, 3);
    // The lines carry the number of their map: one line on map 2 (a), two on map 1 (b), three on
    // map 3 (c).
    EXPECT_EQ(linesOfMap, (std::map<int, int>{{a, 1}, {known, 2}, {c, 3}}));
    for (std::uint16_t n : {a, known, c}) {
        ASSERT_NE(doc.m_fondsDePlan.Find(n), nullptr);
        EXPECT_TRUE(doc.m_fondsDePlan.Find(n)->m_nState & CFondDePlan::kLoaded) << n;
    }
    // After the loading the current map is 0 again, the site's own drawing, so new entities do not
    // fall into the last map read.
    EXPECT_EQ(doc.m_fondsDePlan.m_nCurrentId, 0);
}

TEST_F(DrawingFilesPartTest, ADwgFileIsSaidUnreadableAndTheNextFilesStillLoad) {
    DwgModeGuard dwg(true);
    // A DWG signature followed by zero bytes: enough for the file to be taken for a DWG, with no
    // drawing to read.
    std::ofstream(dir / "plan.dwg", std::ios::binary) << "AC1027" << std::string(200, '\0');
    WriteDrawing(dir / "b.dxf", 2);
    part.m_askDrawingFiles = [&](bool) { return std::vector<fs::path>{dir / "plan.dwg", dir / "b.dxf"}; };
    part.m_refreshRibbon = [] {};
    // Leaves only the messages of this command for the search below.
    app.messages.clear();
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdLoadDrawings));
    bool said = false;
    for (const std::string& m : app.messages)
        said = said || m.find("le format DWG ne peut pas être lu ici") != std::string::npos;
    EXPECT_TRUE(said);
    int lines = 0;
    for (XEntity* e : doc.GetEntityList().Items())
        lines += e && e->m_nBackgroundMap > 0;
    // Both lines come from b.dxf: the refused file adds nothing and does not end the loop over the
    // chosen files.
    EXPECT_EQ(lines, 2);
}

TEST_F(DrawingFilesPartTest, SaveWritesTheDrawingToTheChosenFile) {
    DwgModeGuard dwg(true);
    WriteDrawing(dir / "a.dxf", 2);
    ASSERT_TRUE(doc.ImportDwgDxf((dir / "a.dxf").string()));
    std::optional<std::pair<std::string, int>> answer;
    doc.m_promptDrawingFile = [&](const std::string&, int) { return answer; };
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdSaveDrawing)); // Cancel
    // SaveDrawing tells whether a file was written and is false on Cancel, while OnViewCommand is
    // true because it took the command.
    EXPECT_FALSE(part.SaveDrawing());
    EXPECT_FALSE(fs::exists(dir / "sortie.dxf"));
    // The name has no extension. The ".dxf" found below was added by the save.
    answer = std::make_pair((dir / "sortie").string(), 0);
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdSaveDrawing));
    // Saving leaves the selection tool current.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    ASSERT_TRUE(fs::exists(dir / "sortie.dxf"));
    DxfReadReport report;
    const auto back = DxfReader::Read((dir / "sortie.dxf").string(), &report);
    // At least two, because the document also holds the fixture's code point, which may add
    // entities of its own.
    EXPECT_GE(back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities().size(), 2u);

    // Only the check by an independent reader is skipped: the checks above have already run.
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const char* script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
print(len(doc.audit().errors), len(doc.modelspace().query("LINE")))
)";
    auto r = kst::test::RunPython(dir.Path(), script, "'" + (dir / "sortie.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // No audit errors and exactly the two lines; other kinds of entity are not counted by the
    // query.
    EXPECT_EQ(r.output, "0 2\n");
}

TEST_F(DrawingFilesPartTest, TheListingNamesEntitiesParentsAndEachObservationsObjects) {
    // An observation of the field book that is a node of two objects, one
    // that is a node of none; a line whose parent is the first code point.
    CVisee* tied = doc.m_arrVisees.Add(std::make_unique<CVisee>());
    tied->m_strStation = "S1";
    // A percent sign in a point's name must come out as it is: the report may not use the name as
    // a format string.
    tied->m_strPoint = "%s100";
    CVisee* alone = doc.m_arrVisees.Add(std::make_unique<CVisee>());
    alone->m_strStation = "S1";
    alone->m_strPoint = "101";
    XEntity* parent = nullptr;
    for (const char* code : {"BORNE", "REGARD"}) {
        auto object = std::make_unique<XCodePoint>(code);
        object->m_pDoc = static_cast<XEntityDocument*>(&doc);
        auto node = std::make_unique<CCodeVertex>();
        // SetVisee only refers to the observation, which the field book owns. This lets two nodes
        // share it, unlike the AdoptVisee in the fixture.
        node->SetVisee(tied);
        object->AddVertex(node, 1);
        // Taken before the object moves into the document, whose ownership keeps the pointer
        // usable for the line's parent.
        if (!parent) parent = object.get();
        doc.AddEntity(std::move(object));
    }
    auto line = std::make_unique<XLine>();
    line->m_pParent = parent;
    doc.AddEntity(std::move(line));
    std::string report;
    doc.m_appendToPad = [&report](const std::string& text) {
        report += text;
        return true;
    };
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdListDrawing));
    const std::string lineKind = XLine().GetKindText();
    // The report writes its lines CR LF.
    EXPECT_EQ(report, "PM_DIV\r\nBORNE\r\nREGARD\r\n" + lineKind +
                          ": Parent:BORNE\r\n"
                          "Visée de: S1 vers %s100:\r\n    BORNE\r\n    REGARD\r\n"
                          "Visée de: S1 vers 101:\r\n");
}

// Every script pasted into the CAD program, in turn.
struct PastingPeer : kst::test::FakeAutocadPeer {
    // Records the text, then lets the base class handle it, so the fake program behaves as before
    // while the scripts are kept in order.
    bool WriteClipboardText(const std::string& text) override {
        pasted.push_back(text);
        return FakeAutocadPeer::WriteClipboardText(text);
    }
    std::vector<std::string> pasted;
};

TEST_F(DrawingFilesPartTest, TheTransferNeedsARunningCadProgramAndPurgesTheBlockAroundTheInsert) {
    DwgModeGuard dwg(true);
    ProgramFolderGuard folder(dir.Path());
    // Asked for after the guard has moved the program folder, so the path lies in the test's own
    // folder.
    const fs::path exchange = CDrawingFilesPart::ExchangeFilePath();
    EXPECT_EQ(exchange, dir / "acadexp.dxf");
    std::error_code ignored;
    fs::remove(exchange, ignored);
    std::vector<int> pauses;
    // Records the waits instead of sleeping: the transfer asks for 4.5 seconds in all.
    part.m_pause = [&pauses](int ms) { pauses.push_back(ms); };

    // None runs here: the command is greyed and not taken; run anyway, the
    // message, nothing written, nothing pasted.
    EXPECT_FALSE(part.IsCommandEnabled(CDrawingFilesPart::kCmdTransferToCad));
    EXPECT_FALSE(part.OnViewCommand(CDrawingFilesPart::kCmdTransferToCad));
    EXPECT_FALSE(part.TransferToCad());
    // One message for three calls: only the direct TransferToCad speaks, while the disabled
    // command is refused silently.
    EXPECT_EQ(informed, (std::vector<std::string>{
                            "Autocad doit être lancé pour pouvoir transférer les entités dessin"}));
    EXPECT_FALSE(fs::exists(exchange));

    PastingPeer peer;
    part.m_pAutocadPeer = &peer;
    EXPECT_TRUE(part.IsCommandEnabled(CDrawingFilesPart::kCmdTransferToCad));
    // Without a drawing to write nothing is pasted.
    EXPECT_FALSE(part.TransferToCad());
    EXPECT_TRUE(peer.pasted.empty());
    WriteDrawing(dir / "a.dxf", 2);
    ASSERT_TRUE(doc.ImportDwgDxf((dir / "a.dxf").string()));
    {
        // The block closes the stream, so the old content is on disk before the transfer starts.
        std::ofstream old(exchange);
        old << "an older exchange file";
    }
    ASSERT_TRUE(part.TransferToCad());
    // Removes the block definition named after the exchange file. It is pasted first because
    // inserting under a name the drawing already defines would reuse the old definition, and last
    // because a definition can be purged only once no insert refers to it.
    const std::string purge = "-purger\nBL\nacadexp\nN\n";
    // Five scripts in a fixed order: purge, insert the file at the origin, zoom to the extents,
    // explode the insert picked at the origin, purge again.
    EXPECT_EQ(peer.pasted,
              (std::vector<std::string>{purge, "-insérer\n" + exchange.string() + "\n0,0\n\n\n\n",
                                        "zoom\net\n", "decompos\n0.000,0.000\n\n", purge}));
    EXPECT_EQ(peer.commands, std::vector<int>(5, CAutocadLink::kPaste));
    EXPECT_EQ(pauses, (std::vector<int>{2000, 2000, 500}));
    // The old file gave way to the drawing.
    DxfReadReport report;
    // The older file held plain text, so reading it as a drawing shows that the transfer replaced
    // it.
    const auto back = DxfReader::Read(exchange.string(), &report);
    ASSERT_TRUE(back);
    EXPECT_GE(back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities().size(), 2u);
    fs::remove(exchange, ignored);
}

TEST_F(DrawingFilesPartTest, APlanJustAttachedIsOfferedTheLastObservationOrTheMiddleOfTheView) {
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
    view.SetWindow(&window);
    view.StoreExtents();
    const double middle[3] = {123, 456, 0};
    // Centres the view on a known point, which must come back as the site's screen centre.
    view.ZoomAtWorldPoint(middle, 1.0);
    CDrawingFilesPart withView(doc, &view, nullptr);

    // The link just started, no observation: no measurement.
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.m_bRunning = true;
    XReferenceSite site = withView.ReferenceSite();
    EXPECT_TRUE(site.hasLink);
    // A running link without an observation gives -1, so a caller can tell "none" from a
    // measurement just made, whose age would be close to 0.
    EXPECT_EQ(site.measurementAgeMs, -1);
    EXPECT_NEAR(site.screenCentre[0], 123, 1e-6);
    EXPECT_NEAR(site.screenCentre[1], 456, 1e-6);

    CVisee last;
    last.m_dXpt = 10, last.m_dYpt = 20;
    ASSERT_TRUE(link.SetVisee(last));
    // Moves the last reply two seconds into the past. The age is then at least 2000 ms, plus the
    // time the call takes, and must stay under the limit for a recent measurement.
    link.LastReplyTicks = platform::TickCount() - 2000;
    site = withView.ReferenceSite();
    // Stopped before the checks, which read the copy taken while the link was running. The last
    // check asks again, through the fixture's own part, and must find no link although the
    // observation is still there.
    link.m_bRunning = false;
    EXPECT_GE(site.measurementAgeMs, 2000);
    EXPECT_LT(site.measurementAgeMs, kRecentMeasurementMs);
    EXPECT_DOUBLE_EQ(site.lastPosition[0], 10);
    EXPECT_DOUBLE_EQ(site.lastPosition[1], 20);
    EXPECT_FALSE(part.ReferenceSite().hasLink) << "the link stopped";
}

TEST_F(DrawingFilesPartTest, ImportingADrawingAsksTheSiteForTheFileAndMakesItAMap) {
    const fs::path plan = dir / "voisin.dxf";
    {
        platform::drawing::Database db;
        auto space = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId(),
                                                                  platform::drawing::OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<platform::drawing::DbLine>(platform::drawing::Point3d(0, 0, 0),
                                                                        platform::drawing::Point3d(10, 0, 0)));
        // The model space is open for writing and is closed before the writer goes through the
        // database.
        space.Close();
        platform::drawing::DxfWriter::Write(db, plan);
    }
    // The import works through the services, so they must know the document to add to.
    app.currentDoc = &doc;
    const std::size_t before = doc.GetEntityList().Items().size();
    // Cancel: nothing read, no map.
    app.promptAnswer.clear();
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdImportDrawing));
    EXPECT_EQ(doc.GetEntityList().Items().size(), before);
    app.promptAnswer = plan.string();
    app.promptLinked = true;
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdImportDrawing));
    EXPECT_GT(doc.GetEntityList().Items().size(), before);
    bool mapped = false;
    // The map is looked up by its path. The linked answer must have become the flag that loads the
    // map again at opening.
    for (const CFondDePlan* map : doc.m_fondsDePlan.m_arrFonds.Items())
        if (map->m_strPath == plan.string()) mapped = (map->m_nState & CFondDePlan::kLoadAtOpening) != 0;
    EXPECT_TRUE(mapped) << "linked: loaded again at opening";
}

TEST_F(DrawingFilesPartTest, TheMediaExplorerSaysWhenTheSiteHasNoMedia) {
    std::vector<std::string> shown;
    // The handler belongs to the whole program and captures a local list, so the previous one is
    // put back before the list is checked.
    const XMessageHandler previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        shown.push_back(text);
        return kIdOk;
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingFilesPart::kCmdMultimediaExplorer));
    SetXMessageHandler(previous);
    EXPECT_EQ(shown, (std::vector<std::string>{"Aucune donnée Multimédia"}));
}

TEST(TransferFileWait, AGrowingFileIsWaitedForAndOneNeverWrittenGivesUpAfter26Polls) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> sizes; // the last one repeats
        bool complete;
        int polls;
    };
    // Sizes 100 to 4000 over 40 polls, then 4000 once more. Only the 41st poll equals the one
    // before, so the wait goes well beyond 26 polls while the file keeps growing.
    std::vector<std::int64_t> growing;
    for (int i = 1; i <= 40; ++i)
        growing.push_back(i * 100);
    growing.push_back(4000);
    // Zero for 25 polls, 7 at the 26th, 7 again at the 27th. The file appears at the last moment
    // and is still given the poll that shows it to be stable.
    std::vector<std::int64_t> lateStart(25, 0);
    lateStart.push_back(7);
    lateStart.push_back(7);
    const std::vector<Case> cases = {
        {"never written", {-1}, false, 26},           {"empty file", {0}, false, 26},
        {"growing at every poll", growing, true, 41}, {"written after 25 empty polls", lateStart, true, 27},
        {"stable at once", {12, 12}, true, 2},
    };
    for (const Case& c : cases) {
        int polls = 0;
        std::vector<int> pauses;
        const bool complete = CDrawingFilesPart::WaitForTransferFile(
            [&] {
                const std::size_t i = static_cast<std::size_t>(polls++);
                // Past the end of the list the last size is returned again, so a case that never
                // succeeds needs only one entry.
                return c.sizes[std::min(i, c.sizes.size() - 1)];
            },
            [&pauses](int ms) { pauses.push_back(ms); });
        EXPECT_EQ(complete, c.complete) << c.what;
        EXPECT_EQ(polls, c.polls) << c.what;
        // One pause of 2000 ms for each poll, the last one included. The full wait for a file that
        // never comes is 26 times 2 seconds, or 52 seconds.
        EXPECT_EQ(pauses, std::vector<int>(static_cast<std::size_t>(c.polls), 2000)) << c.what;
    }
}

TEST_F(DrawingFilesPartTest, TheImportAsksTheCadProgramForItsDrawingAndImportsWhatItWrites) {
    DwgModeGuard dwg(true);
    ProgramFolderGuard folder(dir.Path());
    const fs::path exchange = CDrawingFilesPart::ExchangeFilePath();
    std::error_code ignored;
    fs::remove(exchange, ignored);
    // No real waiting: progress depends on the number of polls, not on time.
    part.m_pause = [](int) {};
    int beeps = 0, asked = 0;
    bool confirm = true, version2000 = false;
    part.m_beep = [&beeps] { ++beeps; };
    part.m_askImportVersion = [&](bool& v2000) {
        ++asked;
        v2000 = version2000;
        return confirm;
    };
    // None runs here: greyed; run anyway, the message.
    EXPECT_FALSE(part.OnViewCommand(CDrawingFilesPart::kCmdImportFromCad));
    EXPECT_FALSE(part.ImportFromAutocad());
    EXPECT_EQ(informed, (std::vector<std::string>{
                            "Autocad doit être lancé pour pouvoir transférer les entités dessin"}));
    // The check for a running program comes before the question about the version, so the user is
    // not asked in vain.
    EXPECT_EQ(asked, 0);

    PastingPeer peer;
    part.m_pAutocadPeer = &peer;
    confirm = false;
    EXPECT_FALSE(part.ImportFromAutocad());
    EXPECT_TRUE(peer.pasted.empty()) << "Cancel sends nothing";

    // The program writes the drawing on the third poll.
    confirm = true;
    int polls = 0;
    part.m_fileSize = [&](const std::string& path) -> std::int64_t {
        // Polls 1 and 2 find no file and return -1. Poll 3 writes three lines and returns the
        // size, and a later poll with the same size ends the wait.
        if (++polls == 3) WriteDrawing(path, 3);
        std::error_code error;
        const auto size = fs::file_size(path, error);
        return error ? -1 : static_cast<std::int64_t>(size);
    };
    const std::size_t before = doc.GetEntityList().GetCount();
    ASSERT_TRUE(part.ImportFromAutocad());
    // FILEDIA 0 turns off the file dialogs of the CAD program so that the path can be given in the
    // script, and FILEDIA 1 turns them on again at its end. The whole exchange is one paste.
    EXPECT_EQ(peer.pasted,
              (std::vector<std::string>{"FILEDIA 0 SAUVEDXF " + exchange.string() + "\n6\nFILEDIA 1 "}));
    EXPECT_EQ(doc.GetEntityList().GetCount(), before + 3);
    EXPECT_EQ(beeps, 0);

    // The block form for the 2000 version; a file that never comes beeps
    // and imports nothing.
    version2000 = true;
    peer.pasted.clear();
    // The size callback decides, not the disk: it reports no file even though the first import may
    // have left one there.
    part.m_fileSize = [](const std::string&) -> std::int64_t { return -1; };
    EXPECT_FALSE(part.ImportFromAutocad());
    EXPECT_EQ(peer.pasted,
              (std::vector<std::string>{"FILEDIA 0 -wbloc " + exchange.string() + "\n6\n*\nFILEDIA 1 "}));
    EXPECT_EQ(beeps, 1);
    // Still the three lines of the first import: a failed wait must not read an old exchange file
    // again.
    EXPECT_EQ(doc.GetEntityList().GetCount(), before + 3);
    fs::remove(exchange, ignored);
}

TEST_F(DrawingFilesPartTest, TheCommandsAreInTheViewsCommandTable) {
    for (std::uint32_t id :
         {6955u, 34306u, 6056u, 6063u, 6786u, 6353u, 34053u, 34762u, 847u, 6064u, 34701u, 6354u}) {
        bool found = false;
        // A scope can have several tables, and it is enough that one of them holds the command.
        for (const XCommandTable* table : XCommandRegistry::TablesOf(part.CommandScope()))
            if (table->Holds(id)) found = true;
        EXPECT_TRUE(found) << id;
    }
}

namespace {

using Rgb = CFondDePlanManager::Rgb;

// Adds three attached maps that need no file on disk. Each has a different state, so that a sort
// by state has one clear first row.
struct FondDePlanManagerTest : DrawingFilesPartTest {
    // Three maps as the list sees them, none read.
    void ThreeMaps() {
        CFondDePlanDictionary& maps = doc.m_fondsDePlan;
        // Attached in the order c, a, b, which differs from the order of the names: an unsorted
        // list and one sorted by file cannot be confused.
        c = maps.GetId("/plans/c.dxf", false);
        a = maps.GetId("/plans/a.dxf", true);
        b = maps.GetId("/plans/b.dxf", false);
        maps.Find(c)->m_nState = CFondDePlan::kLoaded;
        maps.Find(a)->m_nState = CFondDePlan::kModified | CFondDePlan::kLoadAtOpening;
        maps.Find(b)->m_nState = 0;
    }
    // The rows, map 0 (the site's drawing) left out.
    std::vector<std::uint16_t> Maps(const CFondDePlanManager& m) const {
        std::vector<std::uint16_t> rows;
        for (std::uint16_t n : m.Rows())
            if (n != 0) rows.push_back(n);
        return rows;
    }
    std::uint16_t a = 0, b = 0, c = 0;
};

} // namespace

TEST_F(FondDePlanManagerTest, EachColumnSortsItsWayAndTheRowsAlternateTheirColours) {
    ThreeMaps();
    // The manager refers to the document's dictionary, so the states set above are what it sorts
    // by.
    CFondDePlanManager manager(doc.m_fondsDePlan);
    EXPECT_EQ(Maps(manager), (std::vector<std::uint16_t>{c, a, b})) << "unsorted: the dictionary's order";
    const struct {
        int column;
        std::vector<std::uint16_t> ascending;
    } cases[] = {
        {CFondDePlanManager::kColOn, {c, a, b}},       // loaded first
        {CFondDePlanManager::kColModified, {a, c, b}}, // modified first
        {CFondDePlanManager::kColReload, {a, c, b}},   // to be loaded again first
        {CFondDePlanManager::kColFile, {a, b, c}},     // by name
    };
    for (const auto& row : cases) {
        // The first call on a column sorts it ascending, even when the column before was left
        // descending. A second call on the same column turns the order round.
        manager.SortBy(row.column);
        EXPECT_EQ(Maps(manager), row.ascending) << row.column;
        manager.SortBy(row.column);
        EXPECT_FALSE(manager.Ascending());
        // The one map that came first comes last (the others tie).
        EXPECT_EQ(Maps(manager).back(), row.ascending.front()) << row.column;
    }

    // The pictures of each state.
    const CFondDePlan& modified = *doc.m_fondsDePlan.Find(a);
    const CFondDePlan& loaded = *doc.m_fondsDePlan.Find(c);
    // The picture depends on the map's state and the column: 2 or 3 for loaded or not, 9 or 8 for
    // modified or not, 0 or 1 for reload or not, and -1 for the file column, which has none.
    EXPECT_EQ(CFondDePlanManager::Image(loaded, 0), 2);
    EXPECT_EQ(CFondDePlanManager::Image(modified, 0), 3);
    EXPECT_EQ(CFondDePlanManager::Image(modified, 1), 9);
    EXPECT_EQ(CFondDePlanManager::Image(loaded, 1), 8);
    EXPECT_EQ(CFondDePlanManager::Image(modified, 2), 0);
    EXPECT_EQ(CFondDePlanManager::Image(loaded, 2), 1);
    EXPECT_EQ(CFondDePlanManager::Image(loaded, 3), -1);

    // The file column is sorted now: its cells are darker.
    EXPECT_EQ(manager.Background(0, 0), (Rgb{196, 238, 254}));
    EXPECT_EQ(manager.Background(1, 0), (Rgb{253, 241, 249}));
    EXPECT_EQ(manager.Background(2, 0), (Rgb{196, 238, 254}));
    EXPECT_EQ(manager.Background(0, 3), (Rgb{176, 218, 234}));
    EXPECT_EQ(manager.Background(1, 3), (Rgb{233, 221, 229}));
    EXPECT_EQ(CFondDePlanManager::TextColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(CFondDePlanManager::TextColour(1), (Rgb{128, 37, 0}));
}

TEST_F(FondDePlanManagerTest, AClickLoadsUnloadsOrMarksTheMapAndTheButtonsAskFirst) {
    DwgModeGuard dwg(true);
    WriteDrawing(dir / "a.dxf", 2);
    CFondDePlanDictionary& maps = doc.m_fondsDePlan;
    const std::uint16_t n = maps.GetId((dir / "a.dxf").string(), false);
    CFondDePlanManager manager(maps);
    // Counts the entities that carry the map's number, which shows that loading and unloading
    // change the drawing and not only the flag.
    auto linesOf = [this](std::uint16_t map) {
        int count = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            if (e && e->m_nBackgroundMap == map) ++count;
        return count;
    };

    // A click on this column toggles the map: the first loads its two lines, the second takes them
    // out again but keeps the map's entry in the dictionary.
    EXPECT_TRUE(manager.Click(n, CFondDePlanManager::kColOn));
    EXPECT_TRUE(maps.Find(n)->m_nState & CFondDePlan::kLoaded);
    EXPECT_EQ(linesOf(n), 2);
    EXPECT_TRUE(manager.Click(n, CFondDePlanManager::kColOn));
    EXPECT_FALSE(maps.Find(n)->m_nState & CFondDePlan::kLoaded);
    EXPECT_EQ(linesOf(n), 0);
    ASSERT_TRUE(maps.Find(n)) << "unloaded, still attached";

    EXPECT_TRUE(manager.Click(n, CFondDePlanManager::kColReload));
    EXPECT_TRUE(maps.Find(n)->m_nState & CFondDePlan::kLoadAtOpening);
    EXPECT_TRUE(manager.Click(n, CFondDePlanManager::kColReload));
    EXPECT_FALSE(maps.Find(n)->m_nState & CFondDePlan::kLoadAtOpening);
    // The modified mark and the file name are only shown: a click there is refused and changes
    // nothing.
    EXPECT_FALSE(manager.Click(n, CFondDePlanManager::kColModified));
    EXPECT_FALSE(manager.Click(n, CFondDePlanManager::kColFile));

    // "&Décharger": No keeps the map loaded, the frame is refreshed anyway.
    std::vector<std::string> asked;
    // Captured by reference, so the answer can go from No to Yes without a new callback.
    int answer = kIdNo, refreshes = 0;
    manager.ask = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    manager.refreshFrame = [&] { ++refreshes; };
    ASSERT_TRUE(maps.Load(n));
    manager.Unload({n}, false);
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Voulez-vous décharger l'ensemble des fonds de plans sélectionnés?"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(maps.Find(n)->m_nState & CFondDePlan::kLoaded);

    // Yes on a modified map: the dictionary asks whether to save it.
    maps.SetModified(n);
    answer = kIdYes;
    // Two separate answers are in play: the manager's question gets Yes, and the dictionary's
    // question about saving, which goes through the services, gets No. The map is then unloaded
    // without being saved.
    app.answer = kIdNo;
    manager.Unload({n}, false);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(),
              "Le fond de plan " + (dir / "a.dxf").string() + " a été modifié, voulez-vous l'enregistrer?");
    EXPECT_FALSE(maps.Find(n)->m_nState & CFondDePlan::kLoaded);
    EXPECT_EQ(linesOf(n), 0);

    // "&Détacher" takes it out of the dictionary.
    manager.Unload({n}, true);
    EXPECT_EQ(asked.back(), "Voulez-vous détacher l'ensemble des fonds de plans sélectionnés?");
    EXPECT_EQ(maps.Find(n), nullptr);
    // One refresh for each call of Unload: the refused one, the unloading and the detaching.
    EXPECT_EQ(refreshes, 3);
}
