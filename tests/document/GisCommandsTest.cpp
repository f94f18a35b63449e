// The GIS export and import commands of a survey: where the files go, which
// tables each model writes, the coordinate system, what stops the command,
// and the files read back with the import rules offered afterwards.
#include "FakeAppServices.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "entities/XPoint.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "gis/CShapeExportFilter.h"
#include "gis/XShapeOgr.h"
#include "platform/drawing/Database.h"
#include "settings/CShapeRecord.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Runs a command and returns its output with the error stream mixed in, so that a failing tool's
// message shows up in the test's report. The exit status is not looked at, and a pipe that cannot
// be opened gives an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    // The deleter is pclose, so the pipe is closed and the child waited for on each way out.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

// The tests that read files back with ogrinfo check the files' names first, so a machine without
// the tool still runs that part.
bool HasOgrinfo() {
    return fs::exists("/usr/bin/ogrinfo");
}

// The user's answers, and what was asked of them.
struct Script : XGisExchangeServices {
    // Texts shown to the user, in order. Said searches them, and a test expecting silence checks
    // that the list is empty.
    std::vector<std::string> messages;
    bool yes = true;
    // Counts the yes/no questions, so that a test can tell a question answered no from one never
    // put.
    int asked = 0;
    // Empty: the folder chooser is cancelled.
    std::string folder;
    // Negative: the format dialog is cancelled.
    int format = 0;
    // Model names handed back with the format. Left empty, the export goes ahead without a model.
    std::vector<std::string> models;
    int formatDialogs = 0;
    // Empty: the coordinate-system dialog is cancelled.
    std::string system;
    std::vector<std::string> files;
    std::string filter;

    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override {
        ++asked;
        return yes;
    }
    std::vector<std::string> status;
    void StatusText(const std::string& text) override { status.push_back(text); }
    bool ChooseFolder(const std::string&, std::string& f) override {
        if (folder.empty()) return false;
        f = folder;
        return true;
    }
    // The format is handed back as an index into the list of formats offered, not as a driver
    // name. The call is counted before the cancel test, so a cancelled dialog counts too.
    bool ChooseExportFormat(CKestDoc*, const std::vector<CShapeFormat>&, int& f,
                            std::vector<std::string>& m) override {
        ++formatDialogs;
        if (format < 0) return false;
        f = format;
        m = models;
        return true;
    }
    bool ChooseCoordinateSystem(std::string& name) override {
        if (system.empty()) return false;
        name = system;
        return true;
    }
    // The filter is recorded even when the answer is a cancel, which an empty file list stands
    // for.
    bool ChooseFilesToOpen(const std::string& f, std::vector<std::string>& paths) override {
        filter = f;
        paths = files;
        return !files.empty();
    }
    // Looks for a part of a message, so that tests need not repeat the names and counts around it.
    bool Said(const std::string& part) const {
        for (const std::string& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
};

// Supplies a site with its own services and temporary folder, and the helpers to fill it with
// tables, objects and models. The document is declared after the services and the folder, so it is
// destroyed before them. Nothing is exported until a test asks, and job then names the folder
// where the files are expected.
struct Survey {
    FakeAppServices app;
    kst::test::TempDir dir;
    CKestDoc doc;
    fs::path job;

    Survey() {
        doc.OnNewDocument();
        // The folder name has a dot of its own, so the export folder comes out right only if the
        // extension is cut from the last part of the path: Lot2.old/rue.kst gives Lot2.old/rue.
        fs::create_directories(dir / "Lot2.old");
        doc.SetPathName((dir / "Lot2.old" / "rue.kst").string());
        job = dir / "Lot2.old" / "rue";
        // Models live beside the codification.
        doc.m_nCodificationState = 1;
        doc.m_strCodificationPath = (dir / "Lib.cod").string();
    }
    // Creates a table of text fields, 20 characters wide. The table belongs to the document's
    // directory; callers keep the reference to change field flags or to attach objects.
    CShapeRecordDesc& Table(const std::string& name, std::vector<std::string> fields = {}) {
        CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable(name);
        for (const std::string& f : fields) {
            table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(f, kShapeString));
            table->m_arrAttributes.back()->m_nWidth = 20;
        }
        return *table;
    }
    // Adds a line object from (x, 0) to (x + 5, 5) with a record in the given table. Values are
    // written FIELD:value, and a field not named gets none. The document owns the object, so the
    // returned pointer is good as long as the object stays there.
    XShape* Line(CShapeRecordDesc& table, std::vector<std::string> values, double x) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = 2;
        shape->CreateRecord(table).ApplyFieldValues(values);
        auto* line = new XPolyline();
        line->AddVertex(std::make_unique<XVertex>(x, 0, 0));
        line->AddVertex(std::make_unique<XVertex>(x + 5, 5, 0));
        line->UpdateExtents();
        shape->AddMember(line);
        XShape* raw = shape.get();
        doc.AddEntity(std::move(shape));
        return raw;
    }
    // Saves a model where the export will look for it, under a path derived from the codification
    // path set in the constructor. ASSERT_TRUE leaves only this function, so the calling test runs
    // on after a failed save.
    void Model(const std::string& name, std::vector<std::string> tables) {
        CShapeExportFilter model;
        model.m_strName = name;
        model.m_arrTables = std::move(tables);
        ASSERT_TRUE(model.Save(ShapeModelPathBase(doc.GetCodificationPathBase())));
    }
    // Gives the file names without extension, sorted because a directory is listed in no fixed
    // order. A missing folder gives an empty list, so tests can use it for exports that never
    // created one.
    std::vector<std::string> Written(const fs::path& folder, const std::string& extension) const {
        std::vector<std::string> names;
        if (!fs::is_directory(folder)) return names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == extension) names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST(GisCommands, EachModelWritesItsTablesWithObjectsIntoTheSurveysFolder) {
    Survey s;
    CShapeRecordDesc& eau = s.Table("EAU", {"MATIERE", "PRIX"});
    // The flag is added to the others, and it keeps PRIX out of the files although the second line
    // has a value for it.
    eau.m_arrAttributes[1]->m_nEditable |= kShapeFieldNotExported;
    CShapeRecordDesc& gaz = s.Table("GAZ", {"PRESSION"});
    s.Table("VIDE", {"NOM"});
    CShapeRecordDesc& cache = s.Table("CACHE", {"SECRET"});
    cache.m_arrAttributes[0]->m_nEditable |= kShapeFieldNotExported;
    s.Line(eau, {"MATIERE:fonte"}, 0);
    s.Line(eau, {"MATIERE:pvc", "PRIX:12"}, 10);
    s.Line(gaz, {"PRESSION:haute"}, 20);
    s.Line(cache, {"SECRET:x"}, 30);
    // Model A names all four tables, but VIDE has no object and CACHE no field left to export, so
    // just EAU and GAZ give files. EAU is in both models and is written twice, which is why the
    // model's name is part of the file name.
    s.Model("A", {"EAU", "GAZ", "VIDE", "CACHE"});
    s.Model("B", {"EAU"});

    Script script;
    script.models = {"A", "B"};
    // An empty driver makes the export ask for the format, and the models come with that answer.
    // The dialog is opened once, not once per model.
    ASSERT_TRUE(ExportShapes(s.doc, "", "", "", script))
        << (script.messages.empty() ? "" : script.messages[0]);
    EXPECT_EQ(script.formatDialogs, 1);
    // A table without objects gives no file, nor one whose every field stays home.
    EXPECT_EQ(s.Written(s.job, ".shp"), (std::vector<std::string>{"EAU-A", "EAU-B", "GAZ-A"}));
    // The coordinate system was not chosen: the files have none.
    EXPECT_TRUE(s.Written(s.job, ".prj").empty());
    if (!HasOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    const std::string info = Shell("/usr/bin/ogrinfo -al " + (s.job / "EAU-B.shp").string());
    EXPECT_NE(info.find("Feature Count: 2"), std::string::npos) << info;
    EXPECT_NE(info.find("MATIERE (String) = pvc"), std::string::npos) << info;
    // A field left out of exports is neither a field of the file nor a value.
    EXPECT_EQ(info.find("PRIX"), std::string::npos) << info;
}

TEST(GisCommands, SpreadsheetExportsThatSucceedSaySoAndNoOgrFailure) {
    // Each driver gets a new site, so the files of one cannot satisfy the checks of the other.
    for (const auto& [driver, extension] : {std::pair{"ODS", ".ods"}, std::pair{"XLSX", ".xlsx"}}) {
        SCOPED_TRACE(driver);
        Survey s;
        CShapeRecordDesc& bati = s.Table("BATI", {"NATURE"});
        s.Line(bati, {"NATURE:Bâti"}, 0);
        s.Line(bati, {"NATURE:Mur"}, 10);
        Script script;
        ASSERT_TRUE(ExportShapes(s.doc, driver, extension, "", script))
            << (script.messages.empty() ? "" : script.messages[0]);
        EXPECT_TRUE(script.messages.empty()) << script.messages[0];
        // No model was chosen, so the file bears the table's name alone.
        EXPECT_EQ(s.Written(s.job, extension), std::vector<std::string>{"BATI"});
        ASSERT_FALSE(script.status.empty());
        // An export can succeed and still leave a failure text on the status bar, so each status
        // line is searched for the texts of codes 1 to 9.
        for (const std::string& line : script.status)
            for (int code = 1; code <= 9; ++code)
                EXPECT_EQ(line.find(OgrErrorText(code)), std::string::npos) << line;
        EXPECT_NE(script.status.back().find("Export SIG terminé : 2 objet(s) écrit(s)"), std::string::npos)
            << script.status.back();
    }
}

TEST(GisCommands, ANamedDriverSkipsTheFormatChoiceAndTheChosenSystemIsWritten) {
    Survey s;
    CShapeRecordDesc& bati = s.Table("BATI", {"NATURE"});
    s.Line(bati, {"NATURE:Bâti"}, 0);
    // A table without fields is written with its geometry only.
    s.Line(s.Table("NU"), {}, 5);
    Script script;
    script.system = "RGF93 - Lambert 93";
    ASSERT_TRUE(ExportShapes(s.doc, "GPKG", ".gpkg", "", script));
    // The driver was given by the caller, so the format dialog must not open at all.
    EXPECT_EQ(script.formatDialogs, 0);
    EXPECT_EQ(s.Written(s.job, ".gpkg"), (std::vector<std::string>{"BATI", "NU"}));
    if (!HasOgrinfo()) GTEST_SKIP() << "ogrinfo (gdal-bin) missing";
    std::string info = Shell("/usr/bin/ogrinfo -al " + (s.job / "BATI.gpkg").string());
    // 2154 is the EPSG code of RGF93 / Lambert-93, the system named in the script.
    EXPECT_NE(info.find("ID[\"EPSG\",2154]"), std::string::npos) << info;
    EXPECT_NE(info.find("NATURE (String) = Bâti"), std::string::npos) << info;
    info = Shell("/usr/bin/ogrinfo -al " + (s.job / "NU.gpkg").string());
    EXPECT_NE(info.find("Feature Count: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("LINESTRING"), std::string::npos) << info;
}

TEST(GisCommands, TheExportStopsAtACancelledChoiceOrAMissingPiece) {
    struct Case {
        const char* what;
        std::int16_t createDir;
        std::string folder; // the chooser's answer
        int format;         // the format dialog's answer
        std::vector<std::string> models;
        std::string driver;
        bool noPath;
        bool fileInTheWay;
        const char* message; // said when the command stops, or null
    };
    // Each row departs from a working export in one respect, so the stop can be put down to that.
    // Cancelled choices and a survey without a path expect no particular message; the others name
    // what is wrong.
    const Case cases[] = {
        {"folder chooser cancelled", 0, "", 0, {}, "", false, false, nullptr},
        {"format dialog cancelled", 1, "", -1, {}, "", false, false, nullptr},
        {"survey without a path", 1, "", 0, {}, "", true, false, nullptr},
        {"a file where the folder goes", 1, "", 0, {}, "", false, true, "existe déjà, impossible de créer"},
        {"model without a file",
         1,
         "",
         0,
         {"ABSENT"},
         "",
         false,
         false,
         "Impossible de charger le modèle ABSENT\n Export interrompu"},
        {"unknown driver", 1, "", 0, {}, "NOPE", false, false, "NOPE : pilote non disponible."},
    };
    for (const Case& c : cases) {
        Survey s;
        // 0 sends the export to the folder chooser, and 1 makes it use the folder named after the
        // survey.
        s.app.options.m_bExportShapeCreateDir = c.createDir;
        s.Line(s.Table("EAU", {"MATIERE"}), {"MATIERE:fonte"}, 0);
        if (c.noPath) s.doc.SetPathName("");
        // Puts a plain file exactly where the export folder should go. The stream is a temporary,
        // so the file is closed before the export starts.
        if (c.fileInTheWay) std::ofstream(s.job) << "x";
        Script script;
        script.folder = c.folder;
        script.format = c.format;
        script.models = c.models;
        // The driver is empty in every row but the last, so the others get as far as the format
        // dialog unless something stops them before it.
        EXPECT_FALSE(ExportShapes(s.doc, c.driver, ".shp", "", script)) << c.what;
        if (c.message) {
            EXPECT_TRUE(script.Said(c.message)) << c.what;
        }
        EXPECT_TRUE(s.Written(s.job, ".shp").empty()) << c.what;
    }
    // The chosen folder when the survey's own is not wanted.
    Survey s;
    s.app.options.m_bExportShapeCreateDir = 0;
    s.Line(s.Table("EAU", {"MATIERE"}), {"MATIERE:fonte"}, 0);
    Script script;
    script.folder = (s.dir / "ailleurs").string();
    // The chosen folder is made beforehand. The export writes there and must not create the
    // survey's own folder as well.
    fs::create_directory(script.folder);
    EXPECT_TRUE(ExportShapes(s.doc, "ESRI Shapefile", ".shp", "", script));
    EXPECT_EQ(s.Written(script.folder, ".shp"), std::vector<std::string>{"EAU"});
    EXPECT_FALSE(fs::exists(s.job));
}

TEST(GisCommands, ObjectsThatCouldNotBeWrittenFailTheExportAndAreCounted) {
    Survey s;
    CShapeRecordDesc& eau = s.Table("EAU", {"MATIERE"});
    s.Line(eau, {"MATIERE:fonte"}, 0);
    // A line object without any member has no geometry to write.
    auto bare = std::make_unique<XShape>();
    // The object has a type and a record like the good one beside it, so the missing geometry is
    // the one thing that can make it fail.
    bare->m_nGeometryType = 2;
    bare->CreateRecord(eau).ApplyFieldValues({"MATIERE:pvc"});
    s.doc.AddEntity(std::move(bare));
    Script script;
    // One bad object makes the result false but does not undo the rest: the file with the good
    // line stays.
    EXPECT_FALSE(ExportShapes(s.doc, "ESRI Shapefile", ".shp", "", script));
    EXPECT_TRUE(script.Said("1 objet(s) SIG n'ont pas pu être exportés"));
    EXPECT_EQ(s.Written(s.job, ".shp"), std::vector<std::string>{"EAU"});
}

TEST(GisCommands, ImportedFilesAreOfferedToTheImportRules) {
    Survey source;
    source.Line(source.Table("EAU", {"MATIERE"}), {"MATIERE:fonte"}, 0);
    Script quiet;
    ASSERT_TRUE(ExportShapes(source.doc, "ESRI Shapefile", ".shp", "", quiet));
    const std::string file = (source.job / "EAU.shp").string();

    struct Case {
        bool rules;
        bool yes;
        int asked;
        const char* said;
    };
    // Without a rule no question is put. With a rule the user is asked once; no ends it quietly,
    // and yes runs the rule, which fails and says so.
    for (const Case& c : {Case{false, true, 0, nullptr}, Case{true, false, 1, nullptr},
                          Case{true, true, 1, "Erreur dans l'affectation de données"}}) {
        Survey target;
        if (c.rules) {
            // A rule whose code the codification lacks cannot succeed.
            CShapeToObjectRule rule;
            rule.m_strLayer = "EAU";
            rule.m_strCode = "ABSENT";
            AddShapeToObjectRule(target.doc, rule);
        }
        Script script;
        script.yes = c.yes;
        script.files = {file};
        // The result tells of the import and not of the rules, so it is true even where the rule
        // fails.
        EXPECT_TRUE(ImportShapes(target.doc, script));
        EXPECT_EQ(script.filter, kGisImportFilter);
        EXPECT_EQ(script.asked, c.asked);
        if (c.said)
            EXPECT_TRUE(script.Said(c.said));
        else
            EXPECT_TRUE(script.messages.empty()) << script.messages[0];
        std::vector<const XShape*> shapes;
        // The imported object is in the document whatever became of the rules, and once only.
        EXPECT_EQ(CollectTableObjects(shapes, target.doc.GetEntityList().Items(), "EAU"), 1);
    }
    Survey target;
    Script cancel;
    // The script has no files, which stands for a cancelled file dialog.
    EXPECT_FALSE(ImportShapes(target.doc, cancel));
}

TEST(GisCommands, ImportedObjectsAreDrawnInTheDrawing) {
    Survey source;
    source.Line(source.Table("EAU", {"MATIERE"}), {"MATIERE:fonte"}, 0);
    Script quiet;
    ASSERT_TRUE(ExportShapes(source.doc, "GPKG", ".gpkg", "", quiet));

    Survey target;
    // The document gets a drawing database before the import, since the test is about imported
    // entities being given an object there.
    target.doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
    XEntityDocument::SetCurrent(&target.doc);
    ASSERT_TRUE(ImportShapePaths(target.doc, {(source.job / "EAU.gpkg").string()}, quiet));
    // The current document is a global setting, and target is local to this test, so it is reset
    // before target goes away.
    XEntityDocument::SetCurrent(nullptr);
    std::vector<const XShape*> shapes;
    ASSERT_EQ(CollectTableObjects(shapes, target.doc.GetEntityList().Items(), "EAU"), 1);
    ASSERT_EQ(shapes[0]->Members().size(), 1u);
    // A non-null id shows that the line inside the object was itself entered in the drawing, not
    // just the object in the document.
    EXPECT_FALSE(shapes[0]->Members()[0]->GetDbObjectId().IsNull());
}

namespace {

// A small survey without GIS tables: station S1 placed, points 1 to 3 on a
// wall line, point 2 measured twice, a stake-out sighting and an angle-only
// sighting that locate nothing.
void FillSurvey(Survey& s) {
    s.doc.InsertNewStation(0);
    CStationVavo& station = *s.doc.m_arrStations[0];
    station.m_strNumSt = "S1";
    station.m_dXst = 1000, station.m_dYst = 2000, station.m_dZst = 50;
    station.m_nFlags |= CStationVavo::kKnownXY;
    struct Row {
        const char* point;
        const char* code;
        double x, y, z;
        std::uint32_t flags;
    };
    // Four points are expected from this: 1, the first 2, and 3, plus the station. The second 2
    // lies far off, so its 1999 would show in the output if it were taken. IMPL has coordinates
    // but is a stake-out, and AO has no coordinates.
    const Row rows[] = {{"1", "MUR", 1010.125, 2001.5, 51.234, 0},
                        {"2", "MUR", 1020.0, 2001.5, 51.5, 0},
                        {"2", "MUR", 1999.0, 2999.0, 99.0, 0},
                        {"3", "Borne à l'angle", 1020.0, 2011.5, 0.0, 0},
                        {"IMPL", "", 1005.0, 2005.0, 50.0, CVisee::kStakeOut | CVisee::kKnownXY},
                        {"AO", "", 0, 0, 0, 0}};
    std::vector<CVisee*> wall;
    for (const Row& r : rows) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = r.point;
        v->m_strCode = r.code;
        v->m_dXpt = r.x, v->m_dYpt = r.y, v->m_dZpt = r.z;
        v->m_nFlags |= r.flags;
        if (std::string(r.point) == "AO") v->m_dAz = 12.5;
        CVisee* raw = v.get();
        // Goes straight into the array instead of through AddVisee, so the sightings stay exactly
        // as set here, the repeated point 2 included.
        s.doc.m_arrVisees.Add(std::move(v));
        // Stops at two, so the wall runs from 1 to the first 2 and the repeated measurement is not
        // part of it.
        if (std::string(r.code) == "MUR" && wall.size() < 2) wall.push_back(raw);
    }
    auto line = std::make_unique<XAlignement>();
    line->m_strCodeName = "MUR";
    for (CVisee* v : wall) {
        auto node = std::make_unique<CCodeVertex>();
        node->m_dX = v->m_dXpt, node->m_dY = v->m_dYpt, node->m_dZ = v->m_dZpt;
        // The vertex has its own copy of the coordinates and also a link to its sighting, from
        // which the point's name can be had; the names 1 and 2 are expected in the exported line.
        node->SetVisee(v);
        ASSERT_TRUE(line->AddVertex(node, 1));
    }
    s.doc.AddEntity(std::move(line));
}

} // namespace

TEST(GisCommands, ASiteWithoutGisTablesDeliversItsPointsAndCodedLines) {
    // Every format the export dialog offers, through the dialog.
    const std::vector<XOgrFormat> formats = BuildShapeFormats(false);
    ASSERT_FALSE(formats.empty());
    // The row number doubles as the dialog's answer, so the list built here must be in the same
    // order as the one the export offers.
    for (std::size_t row = 0; row < formats.size(); ++row) {
        const std::string driver = formats[row].m_driver;
        const std::string extension = formats[row].m_extension;
        SCOPED_TRACE(formats[row].m_label);
        Survey s;
        FillSurvey(s);
        Script script;
        script.format = static_cast<int>(row);
        ASSERT_TRUE(ExportShapes(s.doc, "", "", "", script))
            << (script.messages.empty() ? "" : script.messages[0]);
        EXPECT_TRUE(script.messages.empty()) << script.messages[0];
        // Without GIS tables the files have these two fixed names, whatever the format.
        EXPECT_EQ(s.Written(s.job, extension), (std::vector<std::string>{"Lignes", "Points"}));
        ASSERT_FALSE(script.status.empty());
        // The station counts as a point: 1, 2 and 3 make three, and S1 the fourth.
        EXPECT_NE(script.status.back().find("4 point(s) et 1 ligne(s) codée(s)"), std::string::npos)
            << script.status.back();
        // The contents are read back for GPKG alone; the other formats are checked by file names
        // and status text.
        if (!HasOgrinfo() || driver != "GPKG") continue;
        const std::string points = Shell("/usr/bin/ogrinfo -al " + (s.job / "Points.gpkg").string());
        EXPECT_NE(points.find("Feature Count: 4"), std::string::npos) << points;
        EXPECT_NE(points.find("Geometry: 3D Point"), std::string::npos) << points;
        for (const char* shown :
             {"NOM (String) = 1", "CODE (String) = MUR", "X (Real) = 1010.125", "Z (Real) = 51.234",
              "STATION (String) = S1", "CODE (String) = Borne à l'angle", "POINT Z (1010.125 2001.5 51.234)",
              "NOM (String) = S1", "POINT Z (1000 2000 50)"})
            EXPECT_NE(points.find(shown), std::string::npos) << shown << "\n" << points;
        // The first sighting of a point holds it; what locates nothing is not a point.
        for (const char* absent : {"1999", "IMPL", "AO"})
            EXPECT_EQ(points.find(absent), std::string::npos) << absent << "\n" << points;
        const std::string lines = Shell("/usr/bin/ogrinfo -al " + (s.job / "Lignes.gpkg").string());
        EXPECT_NE(lines.find("CODE (String) = MUR"), std::string::npos) << lines;
        // The line lists its points by name, and its geometry ends at the first measurement of 2,
        // x = 1020, not at 1999.
        EXPECT_NE(lines.find("POINTS (String) = 1 2"), std::string::npos) << lines;
        EXPECT_NE(lines.find("LINESTRING Z (1010.125 2001.5 51.234,1020.0 2001.5 51.5)"), std::string::npos)
            << lines;
    }
}

TEST(GisCommands, AnExportWithNothingToWriteSaysWhyAndLeavesNoFolder) {
    struct Case {
        const char* what;
        bool emptyTable; // a GIS table whose object the model leaves out
        const char* said;
    };
    for (const Case& c : {Case{"no GIS table, no point, no line", false, "Rien à exporter"},
                          Case{"the model's tables hold no object", true, "Aucun objet SIG n'a été écrit"}}) {
        SCOPED_TRACE(c.what);
        Survey s;
        std::vector<std::string> models;
        // EAU has an object but the model names just GAZ, which is empty. The site is thus not
        // empty, and the message must speak of nothing written rather than nothing to export.
        if (c.emptyTable) {
            s.Line(s.Table("EAU", {"MATIERE"}), {"MATIERE:fonte"}, 0);
            s.Table("GAZ", {"PRESSION"});
            s.Model("A", {"GAZ"});
            models = {"A"};
        }
        Script script;
        script.models = models;
        EXPECT_FALSE(ExportShapes(s.doc, "", "", "", script));
        EXPECT_TRUE(script.Said(c.said)) << (script.messages.empty() ? "nothing said" : script.messages[0]);
        // The export must leave no empty folder behind when it wrote nothing.
        EXPECT_FALSE(fs::exists(s.job));
    }
    // A folder that was there before stays, empty or not.
    Survey s;
    // The folder exists before the export this time, so a failed export must not remove it, even
    // though it is empty.
    fs::create_directory(s.job);
    Script script;
    EXPECT_FALSE(ExportShapes(s.doc, "GPKG", ".gpkg", "", script));
    EXPECT_TRUE(fs::is_directory(s.job));
}
