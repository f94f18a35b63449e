// The site and its companion drawing: saved together, opened together,
// never out of step.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XRaster.h"
#include "entities/XRasterImage.h"
#include "entities/XSolid.h"
#include "entities/XTeighaGeneric.h"
#include "entities/XText.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/NamedViews.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/BlankPng.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// A reference to the function, not a stored content: a call reads the file as it is at that
// moment. To compare a file before and after a save, keep the first result in a string.
constexpr auto& Bytes = kst::test::ReadFile;

// A program started in the DWG or the DGN mode.
class SiteDrawingTest : public ::testing::TestWithParam<bool> {
protected:
    // The display settings belong to the whole process, so they are copied before the mode is set.
    // The same parameter goes into the settings and into the application services, which have to
    // agree on the mode.
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = GetParam();
        app.dwgMode = GetParam();
    }
    // The documents are locals of the test bodies and already destroyed when this runs, so the
    // current document is cleared rather than left pointing at one of them.
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        XEntityDocument::SetCurrent(nullptr);
    }
    bool Dwg() const { return GetParam(); }
    // Fits only a site named "Rue.kst" directly in the test's folder. Tests that use another
    // folder or name build the path themselves.
    fs::path Companion() const { return dir / (Dwg() ? "Rue-fdp.dxf" : "Rue-fdp.dgn"); }

    // Counts per class and layer, as "XLine@Bâti".
    static std::map<std::string, int> Census(const CKestDoc& doc) {
        // The class part of the key is whatever typeid gives, which depends on the compiler, so a
        // census may be compared with another census but not with a written-out text. Geometry is
        // not part of it: two documents with the same kinds on the same layers are equal here, and
        // positions need their own checks.
        std::map<std::string, int> counts;
        for (XEntity* e : doc.m_lstEntities.Items()) {
            const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
            ++counts[std::string(typeid(*e).name()) + "@" + (layer ? layer->m_strName : "?")];
        }
        return counts;
    }

    // A new site drawn on: lines on "0" and "Bâti", a point with heights,
    // in DWG mode a reference to "ARBRE" turned and scaled.
    void Draw(CKestDoc& doc) {
        doc.OnNewDocument();
        doc.m_nGenererFlags |= XEntityDocument::kFlag3D; // heights are drawn
        // The new site needs its drawing before anything is added, because the entities, the layer
        // and the block below are mirrored in the drawing's database.
        doc.LoadDrawingAtOpening();
        // A DGN drawing's layers are its levels, named by their numbers.
        const std::string first = Dwg() ? "0" : doc.GetCurrentLayer()->m_strName;
        const std::string second = Dwg() ? "Bâti" : first;
        if (Dwg()) doc.AddLayer(second);
        doc.AddEntityToLayer(
            first, std::make_unique<XLine>(XEntityExtents{652000, 6862000, 652010, 6862005, 0, 0}, 0));
        doc.AddEntityToLayer(
            second, std::make_unique<XLine>(XEntityExtents{652001, 6862001, 652002, 6862003, 0, 0}, 0));
        doc.AddEntityToLayer(
            second, std::make_unique<XLine>(XEntityExtents{652002, 6862003, 652004, 6862001, 0, 0}, 0));
        // These fractions (.125, .5, .25) are exact in binary even next to coordinates in the
        // millions, so a difference found after reopening comes from the file and not from the
        // literals.
        doc.AddEntityToLayer(first, std::make_unique<XPoint>(XEntityExtents{652000.125, 6862000.5, 652000.125,
                                                                            6862000.5, 35.25, 35.25}));
        if (!Dwg()) return;
        auto block = std::make_unique<XBlock>();
        block->m_name = "ARBRE";
        // The pointer is taken before the block moves into the document, which owns it from then
        // on.
        XBlock* arbre = block.get();
        doc.AddBlock(std::move(block));
        arbre->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0), doc.FindLayer("0"));
        // The definition is written into the drawing before a reference to it is added below. A
        // failed ASSERT here ends only Draw, and the test that called it goes on with a drawing
        // that lacks the tree.
        ASSERT_TRUE(arbre->WriteDwg());
        auto tree = std::make_unique<XInsert>();
        tree->m_blockName = "ARBRE";
        tree->m_insertion[0] = 10;
        tree->m_insertion[1] = 20;
        // A quarter turn and a scale of 2 are neither zero nor one, so a rotation or scale lost on
        // the way through the file cannot pass for a default.
        tree->m_rotation = std::numbers::pi / 2;
        tree->m_scaleX = tree->m_scaleY = 2;
        doc.AddEntityToLayer("Bâti", std::move(tree));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

} // namespace

TEST_P(SiteDrawingTest, TheDrawingIsSavedWithTheSiteAndOpenedWithIt) {
    const fs::path site = dir / "Rue.kst";
    // Declared outside the inner block because the first document is destroyed at its end. What
    // the second document shows can then come only from the two files.
    std::map<std::string, int> before;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        EXPECT_TRUE(doc.m_bDataModified); // a drawing change is the site's
        if (Dwg()) {
            // The view is put straight into the drawing's database and has no counterpart among
            // the document's entities, so it comes back only if the drawing file itself carries
            // it.
            platform::drawing::SetNamedViews(
                *doc.m_pDwgDatabase, {platform::drawing::NamedView{"Carrefour", {652000, 6862000}, 80, 60}});
        }
        before = Census(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        EXPECT_FALSE(doc.m_bDataModified);
    }
    ASSERT_TRUE(fs::exists(Companion()));
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    doc.m_nGenererFlags |= XEntityDocument::kFlag3D; // the settings of the first
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    EXPECT_FALSE(doc.m_bDataModified); // opening changed nothing
    EXPECT_EQ(Census(doc), before);
    // The checks in the loop run only when an entity of the kind is found. These two flags make a
    // missing point or tree fail instead of passing unnoticed; a tree is expected in DWG mode
    // alone, where Draw adds one.
    bool point = false, tree = false;
    for (XEntity* e : doc.m_lstEntities.Items()) {
        if (auto* p = dynamic_cast<XPoint*>(e)) {
            point = true;
            EXPECT_NEAR(p->m_extents.xmin, 652000.125, 1e-9);
            EXPECT_NEAR(p->m_extents.ymin, 6862000.5, 1e-9);
            EXPECT_NEAR(p->m_extents.zmin, 35.25, 1e-9);
        }
        if (auto* i = dynamic_cast<XInsert*>(e)) {
            tree = true;
            EXPECT_EQ(i->m_blockName, "ARBRE");
            EXPECT_NEAR(i->m_insertion[0], 10, 1e-9);
            EXPECT_NEAR(i->m_insertion[1], 20, 1e-9);
            EXPECT_NEAR(i->m_rotation, std::numbers::pi / 2, 1e-9);
            EXPECT_NEAR(i->m_scaleX, 2, 1e-9);
        }
    }
    EXPECT_TRUE(point);
    EXPECT_EQ(tree, Dwg());
    if (Dwg()) {
        EXPECT_NE(doc.FindBlock("ARBRE"), nullptr);
        // The drawing's named views come back with it.
        const auto views = platform::drawing::NamedViews(*doc.m_pDwgDatabase);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].name, "Carrefour");
        EXPECT_DOUBLE_EQ(views[0].center.x(), 652000);
        EXPECT_DOUBLE_EQ(views[0].height, 60);
    }

    // An independent reader has to accept the file as well. The check is left out, without
    // failing, on a machine that lacks the tool. The error stream is joined to the output so that
    // a failure prints its cause.
    if (Dwg() && kst::test::HasEzdxf()) {
        const auto audit =
            kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + Companion().string() + "' 2>&1");
        EXPECT_EQ(audit.status, 0) << audit.output;
        EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
    }
    // This tool reads both forms, so the check runs in either mode. The layer name is looked for
    // only in DWG mode, since a DGN drawing has numbered levels instead.
    if (kst::test::HasOgrinfo()) {
        const auto listing =
            kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + Companion().string() + "' 2>&1");
        EXPECT_EQ(listing.status, 0) << listing.output;
        EXPECT_NE(listing.output.find("LINESTRING"), std::string::npos) << listing.output;
        if (Dwg()) {
            EXPECT_NE(listing.output.find("Bâti"), std::string::npos) << listing.output;
        }
    }
}

// Guards against a raster being stored twice, once by the site and once by its drawing, and
// against a drawing that grows or shifts with each save.
TEST_P(SiteDrawingTest, ARasterComesBackOnceWithItsPictureAndTheSecondSaveChangesNoByte) {
    QImage photo(80, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const std::string picture = (dir / "photo.png").string();
    ASSERT_TRUE(photo.save(QString::fromStdString(picture)));
    const fs::path site = dir / "Rue.kst";
    // The corners are copied out of the first document because the raster they belong to dies with
    // it.
    double corners[4][3];
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        auto raster = std::make_unique<XRaster>(XEntityExtents{}, picture);
        XRaster* placed = raster.get();
        doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName, std::move(raster));
        const double from[3] = {0, 0, 0}, to[3] = {652000, 6862000, 0}, centre[2] = {652000, 6862000};
        // The picture is first carried to the centre and then turned by 0.5 radian about that same
        // point. After the turn its sides are no longer parallel to the axes, so four correct
        // corners prove the rotation was kept, not merely a bounding box.
        placed->Move(from, to);
        placed->Rotate2(centre, 0.5);
        // The four corners of three coordinates lie one after the other in memory, which makes
        // them twelve numbers to copy in one go.
        std::copy(&placed->m_corners[0][0], &placed->m_corners[0][0] + 12, &corners[0][0]);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    const std::string firstDrawing = Bytes(Companion());
    if (!Dwg()) {
        // The file is read without the document, so the count shows what was really written: one
        // attachment for one raster.
        auto drawing = DgnReader::Read(Companion());
        int attachments = 0;
        for (DgElementId id : drawing->ModelElements(drawing->DefaultModelId()))
            attachments +=
                dynamic_cast<const DgRasterAttachmentHeader*>(drawing->Lookup(id.GetNumber())) != nullptr;
        EXPECT_EQ(attachments, 1);
        if (kst::test::HasOgrinfo()) {
            const auto listing =
                kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + Companion().string() + "' 2>&1");
            EXPECT_EQ(listing.status, 0) << listing.output;
        }
    }
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    std::vector<XRaster*> rasters;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* r = dynamic_cast<XRaster*>(e)) rasters.push_back(r);
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0]->GetFileName(), picture);
    // The width is that of the image, 80 pixels, and not a size on the ground, so it tells that
    // the picture was found again and not just its frame.
    EXPECT_EQ(rasters[0]->GetImageWidth(), 80);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rasters[0]->m_corners[i][0], corners[i][0], 1e-6) << i;
        EXPECT_NEAR(rasters[0]->m_corners[i][1], corners[i][1], 1e-6) << i;
    }
    // Nothing is moved or added; the flag alone precedes the second save. Any difference in the
    // drawing is therefore made by the reading and writing themselves.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    // The DXF numbers its handles afresh: equal once they are numbered alike.
    if (Dwg())
        EXPECT_EQ(kst::test::NormalizedDxf(Bytes(Companion())), kst::test::NormalizedDxf(firstDrawing));
    else
        EXPECT_EQ(Bytes(Companion()), firstDrawing);
    // A third reading catches what the comparison of bytes may not explain: a raster added again
    // by the second save would be counted twice here.
    CKestDoc third;
    XEntityDocument::SetCurrent(&third);
    ASSERT_TRUE(third.ReadSiteFile(site.string()));
    ASSERT_TRUE(third.LoadDrawingAtOpening());
    int count = 0;
    for (XEntity* e : third.m_lstEntities.Items())
        count += dynamic_cast<XRaster*>(e) != nullptr;
    EXPECT_EQ(count, 1);
    if (Dwg() && kst::test::HasEzdxf()) {
        const auto audit =
            kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + Companion().string() + "' 2>&1");
        EXPECT_NE(audit.output.find("No errors found"), std::string::npos) << audit.output;
    }
}

// The site and its drawing are normally replaced together, but a drawing that cannot be expressed
// in its file must not keep the user from saving the site. This is the one failure in these tests
// where the save still returns true.
TEST_P(SiteDrawingTest, ADrawingThatCannotBeWrittenCostsTheSiteNothing) {
    const fs::path site = dir / "Rue.kst";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    Draw(doc);
    // With backups on, a save keeps the files it replaces. The first save below has nothing to
    // replace, so a second one is needed before ".sav" and ".bak" exist and can be compared.
    doc.m_header.m_bBackup = 1;
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                         std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    ASSERT_TRUE(doc.OnSaveDocument(site.string())); // now a ".sav" exists
    const std::string siteBytes = Bytes(site), drawingBytes = Bytes(Companion()),
                      bakBytes = Bytes(dir / "Rue-fdp.bak");
    // A line whose end is not a number (a DGN element cannot hold one: one
    // on a level the file cannot hold).
    auto* broken = new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName, std::unique_ptr<XLine>(broken));
    if (Dwg()) {
        // The bad value is set in the drawing's own object, behind the entity's back, so that it
        // is met only when the drawing is written.
        broken->m_idDwg.Open<DbLine>(OpenMode::ForWrite)->SetEndPoint(Point3d(NAN, 1, 0));
    } else {
        // The database accepts level 70, but a DGN V7 file stops at level 63. The failure
        // therefore comes at writing time, as in the other mode.
        const DgElementId level = doc.m_pDgnDatabase->AddLevel(70, "trop");
        broken->DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite)->SetLevelId(level);
    }
    // A change that belongs to the site file alone. It makes the new site differ from the old one
    // and gives the reopened document something to show.
    doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc))->m_strNumSt = "S9";
    app.messages.clear();
    EXPECT_TRUE(doc.OnSaveDocument(site.string()));
    // The site is the new one, its ".sav" the previous; the drawing and its
    // ".bak" are as they were, and the user is told why.
    EXPECT_NE(Bytes(site), siteBytes);
    EXPECT_EQ(Bytes(dir / "Rue.sav"), siteBytes);
    EXPECT_EQ(Bytes(Companion()), drawingBytes);
    EXPECT_EQ(Bytes(dir / "Rue-fdp.bak"), bakBytes);
    // Exactly one message: the partial success is told once, not once for each file.
    ASSERT_EQ(app.messages.size(), 1u);
    const std::string told = app.messages[0];
    EXPECT_NE(told.find(Companion().string()), std::string::npos) << told;
    EXPECT_NE(told.find("Le chantier est enregistré"), std::string::npos) << told;
    // The message is the fixed text with its blanks filled in, so it has to be longer than the
    // bare text.
    EXPECT_GT(told.size(), GetString(59962).size()) << told; // the reason is there
    // The drawing's changes still wait for a save.
    EXPECT_TRUE(doc.m_bDataModified);
    CKestDoc back;
    XEntityDocument::SetCurrent(&back);
    ASSERT_TRUE(back.ReadSiteFile(site.string()));
    EXPECT_NE(back.FindStationByName("S9"), nullptr);
    XEntityDocument::SetCurrent(&doc);
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        // Temporary files have names that start with a dot. The lock file does too, and it is the
        // only such name allowed to remain while the document is open.
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n == ".Rue.kst-verrou" || n[0] != '.') << n; // no temporary left
    }
}

// A small file system of its own, filled by the test; none where the
// machine lets no test mount one.
class SmallDisk {
public:
    // Mounting needs rights that an ordinary user seldom has. A refusal is not an error: m_mounted
    // stays false and the test skips itself. The skip message reads errno, so nothing that could
    // change it belongs between this call and that message.
    explicit SmallDisk(const fs::path& at) : m_at(at) {
        fs::create_directory(at);
        m_mounted = ::mount("kst-essai", at.c_str(), "tmpfs", 0, "size=16m") == 0;
    }
    // The detached form of unmounting succeeds even if a file on the disk is still in use. It has
    // to happen before the fixture removes its folder, and it does, because the disk is a local of
    // the test body and the folder a member of the fixture.
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    // Fills the disk until room bytes are left, give or take a page.
    void LeaveRoom(std::uintmax_t room) {
        // The amount to write is what is available less what should remain: with 10 MiB available
        // and 1 MiB wanted, 9 MiB are written. The numbers are unsigned, so the ASSERT also keeps
        // the subtraction from wrapping round to a huge size.
        const std::uintmax_t free = fs::space(m_at).available;
        ASSERT_GT(free, room);
        // The stream is a temporary and closes at the end of the statement, so the space is taken
        // by the time the function returns.
        std::ofstream(m_at / "remplissage", std::ios::binary) << std::string(free - room, 'x');
    }
    void Empty() { fs::remove(m_at / "remplissage"); }

private:
    fs::path m_at;
    bool m_mounted = false;
};

// Here the drawing fails for lack of room and not because of its contents, and the outcome is the
// opposite of the previous test: the save returns false and neither file is replaced, since the
// same save can succeed later.
TEST_P(SiteDrawingTest, ADiskWithRoomForTheSiteButNotItsDrawingSavesNeither) {
    SmallDisk disk(dir / "disque");
    if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here: " << std::strerror(errno);
    const fs::path site = dir / "disque" / "Rue.kst";
    const fs::path companion = dir / "disque" / Companion().filename();
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    Draw(doc);
    doc.m_header.m_bBackup = 1;
    // A drawing far larger than its site: the site fits where it does not.
    for (int i = 0; i < 4000; ++i)
        doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                             std::make_unique<XLine>(XEntityExtents{i * 1.0, 0, i + 0.5, 1, 0, 0}, 0));
    // Saved twice, as the comparison below needs a ".sav" and a ".bak" that a failed save could
    // spoil.
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc))->m_strNumSt = "S1";
    ASSERT_TRUE(doc.OnSaveDocument(site.string())); // now a ".sav" and a ".bak" exist
    const std::string oldSite = Bytes(site), oldDrawing = Bytes(companion),
                      oldSav = Bytes(dir / "disque" / "Rue.sav"),
                      oldBak = Bytes(dir / "disque" / "Rue-fdp.bak");
    // This margin makes the next step meaningful. The drawing exceeds the site by more than 64
    // KiB, while the room left will be the site's size plus 32 KiB: with a site of 20,000 bytes
    // the drawing takes over 85,536 and the room is about 52,768.
    ASSERT_GT(oldDrawing.size(), oldSite.size() + (64u << 10));

    doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc))->m_strNumSt = "S2";
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                         std::make_unique<XLine>(XEntityExtents{7, 7, 8, 8, 0, 0}, 0));
    // The old files stay in place while the new ones are written, so this room is all the save
    // has. The new site, one station longer, fits into it and the new drawing does not. The large
    // drawing cannot free any space by being replaced, as that comes only after the writing.
    disk.LeaveRoom(oldSite.size() + (32u << 10));
    app.messages.clear();
    EXPECT_FALSE(doc.OnSaveDocument(site.string()));
    // The four files are compared one by one because a half-done replacement could spoil any of
    // them, the backups included.
    EXPECT_EQ(Bytes(site), oldSite);
    EXPECT_EQ(Bytes(companion), oldDrawing);
    EXPECT_EQ(Bytes(dir / "disque" / "Rue.sav"), oldSav);
    EXPECT_EQ(Bytes(dir / "disque" / "Rue-fdp.bak"), oldBak);
    ASSERT_EQ(app.messages.size(), 1u);
    const std::string told = app.messages[0];
    EXPECT_NE(told.find("Rien n'est enregistré"), std::string::npos) << told;
    EXPECT_NE(told.find(companion.string()), std::string::npos) << told;
    EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
    for (const auto& e : fs::directory_iterator(dir / "disque")) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n == ".Rue.kst-verrou" || n[0] != '.') << n; // no temporary left
    }
    // Which of the two flags remains set is left open; what counts is that the user is still
    // offered a save.
    EXPECT_TRUE(doc.IsModified() || doc.m_bDataModified); // still to be saved

    // With room again, the pair goes together.
    disk.Empty();
    // The same document is saved again without further changes, so station S2 reaching the file
    // shows that the failed attempt lost nothing in memory.
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    CKestDoc back;
    XEntityDocument::SetCurrent(&back);
    ASSERT_TRUE(back.ReadSiteFile(site.string()));
    EXPECT_NE(back.FindStationByName("S2"), nullptr);
    XEntityDocument::SetCurrent(&doc);
}

// A save is stopped dead at chosen steps in a child process, and the parent then opens the site as
// the next user would. Whatever the step, the site and its drawing must both be old or both be
// new.
TEST_P(SiteDrawingTest, AKilledSaveLeavesTheOldPairOrTheNewOne) {
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        doc.m_header.m_bBackup = 1;
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                             std::make_unique<XLine>(XEntityExtents{3, 3, 4, 4, 0, 0}, 0));
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    // The pair and its two backups are kept in memory, both to compare with and to put the folder
    // back as it was before the next round.
    const std::string oldSite = Bytes(site), oldDrawing = Bytes(Companion()), oldSav = Bytes(dir / "Rue.sav"),
                      oldBak = Bytes(dir / "Rue-fdp.bak");
    using S = platform::ReplaceStep;
    // One place to kill the save. The index tells which file of the pair the step has reached, and
    // newPair which pair the next opening must find.
    struct Stop {
        S step;
        std::size_t index;
        bool newPair;
    };
    // The note is the turning point. Killed while the temporaries are being written, the save
    // counts as not done; from the note on, the next opening must come up with the new pair, even
    // when only one of the two files had been renamed.
    for (const Stop stop : {Stop{S::TemporaryWritten, 0, false}, Stop{S::TemporaryWritten, 1, false},
                            Stop{S::NoteWritten, 0, true}, Stop{S::Renamed, 0, true},
                            Stop{S::Renamed, 1, true}, Stop{S::BackupKept, 0, true}}) {
        // Step times ten plus index gives each stop a number of its own, as the index is 0 or 1.
        SCOPED_TRACE(static_cast<int>(stop.step) * 10 + static_cast<int>(stop.index));
        // The save needs a process of its own because the kill must end it without any clean-up.
        // The child leaves with _exit on its other paths, so it runs no destructors and does not
        // delete the test folder it shares with the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            // Exit code 3 means that the child could not open the pair, and 4 further down that
            // the save ended without meeting the stop. The parent expects a signal, so either code
            // fails the round and is printed.
            if (!doc.ReadSiteFile(site.string()) || !doc.LoadDrawingAtOpening()) _exit(3);
            doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                                 std::make_unique<XLine>(XEntityExtents{7, 7, 8, 8, 0, 0}, 0));
            // The save calls this hook at each of its steps. SIGKILL cannot be caught, so no
            // handler or destructor gets a chance to tidy up, much as with a power cut seen from
            // the program.
            doc.m_saveSteps = [&](S step, std::size_t index) {
                if (step == stop.step && index == stop.index) ::kill(::getpid(), SIGKILL);
            };
            doc.OnSaveDocument(site.string());
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
        {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            // Opening comes before the comparisons on purpose: a killed save leaves its
            // temporaries behind, and it is the opening that has to finish the replacement or drop
            // it.
            ASSERT_TRUE(doc.ReadSiteFile(site.string()));
            ASSERT_TRUE(doc.LoadDrawingAtOpening());
            const bool siteNew = Bytes(site) != oldSite, drawingNew = Bytes(Companion()) != oldDrawing;
            EXPECT_EQ(siteNew, stop.newPair);
            // Together with the line above, this requires the two files to change side by side;
            // one new and one old would fail in either case.
            EXPECT_EQ(drawingNew, stop.newPair);
            // The backups are those of the pair found: refreshed only with
            // the new one in place.
            EXPECT_EQ(Bytes(dir / "Rue.sav"), stop.newPair ? oldSite : oldSav);
            // Even for the stop after the first backup, both backups are expected to be those of
            // the replaced pair, so the opening has to complete that part too.
            EXPECT_EQ(Bytes(dir / "Rue-fdp.bak"), stop.newPair ? oldDrawing : oldBak);
            for (const auto& e : fs::directory_iterator(dir.Path())) {
                const std::string n = e.path().filename().string();
                EXPECT_TRUE(n == ".Rue.kst-verrou" || n[0] != '.') << e.path();
            }
        }
        // The next round starts from the old files again.
        std::ofstream(site, std::ios::binary | std::ios::trunc) << oldSite;
        // The four files are written back in full. Without this a round that ends with the new
        // pair would hand it to the next one, and the comparisons with the old bytes would mean
        // nothing.
        std::ofstream(Companion(), std::ios::binary | std::ios::trunc) << oldDrawing;
        std::ofstream(dir / "Rue.sav", std::ios::binary | std::ios::trunc) << oldSav;
        std::ofstream(dir / "Rue-fdp.bak", std::ios::binary | std::ios::trunc) << oldBak;
    }
}

// A link names a site but is not where it lives. The drawing, the lock and the backups belong
// beside the real file, and replacing the site must not turn the link into a plain file.
TEST_P(SiteDrawingTest, ASiteOpenedThroughALinkKeepsItsDrawingBesideTheRealSite) {
    fs::create_directory(dir / "reel");
    fs::create_directory(dir / "liens");
    const fs::path site = dir / "reel" / "Rue.kst", link = dir / "liens" / "Rue.kst";
    const std::string drawing = Dwg() ? "Rue-fdp.dxf" : "Rue-fdp.dgn";
    std::map<std::string, int> before;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        before = Census(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    fs::create_symlink(site, link);
    const std::string oldSite = Bytes(site), oldDrawing = Bytes(dir / "reel" / drawing);
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(link.string()));
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    // The document takes the path of the real file at opening, so a save under its own path never
    // goes through the link.
    EXPECT_EQ(doc.GetPathName(), site.string());
    EXPECT_EQ(Census(doc), before); // the drawing beside the real site
    doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                         std::make_unique<XLine>(XEntityExtents{652005, 6862005, 652006, 6862006, 0, 0}, 0));
    ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), site);
    EXPECT_NE(Bytes(site), oldSite);
    EXPECT_NE(Bytes(dir / "reel" / drawing), oldDrawing);
    EXPECT_FALSE(fs::exists(dir / "liens" / drawing));
    // Saved under the link's name too, the link stays a link.
    ASSERT_TRUE(doc.OnSaveDocument(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(dir / "liens" / drawing));
    // The folder of the link holds the link and nothing else, which covers the drawing as well as
    // a lock, a backup or a forgotten temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "liens"), fs::directory_iterator()), 1);
}

// The site file names its drawing by a path, and this path goes stale when the files are copied or
// moved. The rule tested is that the drawing beside the site wins over the one named in it.
TEST_P(SiteDrawingTest, ASiteCopiedOrMovedToAnotherFolderOpensItsOwnDrawing) {
    fs::create_directory(dir / "bureau");
    const fs::path first = dir / "bureau" / "Rue.kst";
    const std::string drawing = Dwg() ? "Rue-fdp.dxf" : "Rue-fdp.dgn";
    std::map<std::string, int> before;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        before = Census(doc);
        ASSERT_TRUE(doc.OnSaveDocument(first.string()));
    }
    // The site and its drawing copied into another folder; the first site
    // then drawn on further, so that its drawing is no longer the copy's.
    fs::create_directory(dir / "terrain");
    const fs::path copy = dir / "terrain" / "Rue.kst";
    // Plain copies of the files: the copied site still holds the path of the drawing in "bureau",
    // which exists and can be read. Opening the wrong one would therefore give no error, only the
    // wrong contents.
    fs::copy_file(first, copy);
    fs::copy_file(dir / "bureau" / drawing, dir / "terrain" / drawing);
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.ReadSiteFile(first.string()));
        ASSERT_TRUE(doc.LoadDrawingAtOpening());
        doc.AddEntityToLayer(
            doc.GetCurrentLayer()->m_strName,
            std::make_unique<XLine>(XEntityExtents{652005, 6862005, 652006, 6862006, 0, 0}, 0));
        ASSERT_TRUE(doc.OnSaveDocument(first.string()));
        // Makes sure that the two drawings now differ. Otherwise the copy's census could match
        // even if it had opened the first site's drawing.
        ASSERT_NE(Census(doc), before);
    }
    const std::string firstDrawing = Bytes(dir / "bureau" / drawing);
    std::map<std::string, int> after;
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.ReadSiteFile(copy.string()));
        ASSERT_TRUE(doc.LoadDrawingAtOpening());
        EXPECT_EQ(Census(doc), before);
        // Map 0 is the site's own drawing; its path must have followed the copy into the new
        // folder.
        EXPECT_EQ(doc.m_fondsDePlan.Find(0)->ReadPath(), (dir / "terrain" / drawing).string());
        doc.AddEntityToLayer(
            doc.GetCurrentLayer()->m_strName,
            std::make_unique<XLine>(XEntityExtents{652007, 6862007, 652008, 6862008, 0, 0}, 0));
        after = Census(doc);
        ASSERT_TRUE(doc.OnSaveDocument(copy.string()));
    }
    EXPECT_EQ(Bytes(dir / "bureau" / drawing), firstDrawing); // the copy's save leaves the first alone

    // The copy's folder moved as a whole: the site reads the drawing beside it,
    // not the one its file still names in the old folder, which is gone.
    fs::rename(dir / "terrain", dir / "archives");
    // After the move the path stored at the last save leads nowhere, so the census can match only
    // if the drawing beside the site was taken.
    CKestDoc moved;
    XEntityDocument::SetCurrent(&moved);
    ASSERT_TRUE(moved.ReadSiteFile((dir / "archives" / "Rue.kst").string()));
    ASSERT_TRUE(moved.LoadDrawingAtOpening());
    EXPECT_EQ(Census(moved), after);
    EXPECT_EQ(moved.m_fondsDePlan.Find(0)->ReadPath(), (dir / "archives" / drawing).string());
}

// Two processes work on one site. The first is held in the middle of a save, the worst moment for
// another program to arrive, while the second is refused, then opens read-only, then saves
// elsewhere. The first must finish as if it had been alone.
TEST_P(SiteDrawingTest, ASecondProgramOpensASiteHeldElsewhereReadOnlyAndCostsTheFirstNothing) {
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    const std::string oldSite = Bytes(site), oldDrawing = Bytes(Companion());
    // One pipe for each direction: the child reports on the first that it has stopped, and waits
    // on the second until it may go on. Both are made before the fork so that the two processes
    // share them.
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first program: it opens the site and saves it, and stops in the
        // middle of the save while the second one opens.
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        // The child's exit codes tell the parent where it failed: 3 for opening or locking, 5 for
        // the save, 6 for the pipes. Only 0 is accepted.
        if (!doc.ReadSiteFile(site.string()) || !doc.LoadDrawingAtOpening() || !doc.HoldsSiteLock()) _exit(3);
        doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName,
                             std::make_unique<XLine>(XEntityExtents{7, 7, 8, 8, 0, 0}, 0));
        doc.m_saveSteps = [&](platform::ReplaceStep step, std::size_t index) {
            // Index 1 is the second file of the pair, so at this point both temporaries are
            // complete and neither has replaced its target yet.
            if (step != platform::ReplaceStep::TemporaryWritten || index != 1) return;
            char c = 'w';
            // The child sends one byte and then blocks in read. No sleeping or polling is needed:
            // it stays exactly here until the parent writes its byte.
            if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1) _exit(6);
        };
        _exit(doc.OnSaveDocument(site.string()) ? 0 : 5);
    }
    char c = 0;
    // Blocks until the child has reached its stop, so the steps below cannot run too early.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    // Temporary names contain the number of the process that writes them, between dots. Counting
    // only those with the child's number leaves out files made by the second program, which is
    // this process.
    auto temporariesOfChild = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            n += e.path().filename().string().find("." + std::to_string(child) + ".") != std::string::npos;
        return n;
    };
    ASSERT_EQ(temporariesOfChild(), 2); // the new site and drawing, written, not yet in place

    // Declined, the site does not open.
    {
        CKestDoc refused;
        XEntityDocument::SetCurrent(&refused);
        // Seven is the answer that declines and six, set further down, the one that accepts
        // opening for reading only.
        app.answer = 7;
        app.messages.clear();
        EXPECT_FALSE(refused.ReadSiteFile(site.string()));
        ASSERT_EQ(app.messages.size(), 1u);
    }
    // The child was forked from this process, so it runs on the same host under the same user, and
    // the holder named in the message can be compared with this process's own data.
    const platform::LockHolder self = platform::FileLock::Self();
    EXPECT_NE(app.messages[0].find(self.host), std::string::npos) << app.messages[0];
    EXPECT_NE(app.messages[0].find(self.user), std::string::npos) << app.messages[0];
    EXPECT_NE(app.messages[0].find("lecture seule"), std::string::npos) << app.messages[0];
    {
        CKestDoc second;
        XEntityDocument::SetCurrent(&second);
        app.answer = 6;
        app.messages.clear();
        ASSERT_TRUE(second.ReadSiteFile(site.string()));
        ASSERT_TRUE(second.LoadDrawingAtOpening());
        EXPECT_TRUE(second.IsReadOnlySite());
        EXPECT_FALSE(second.HoldsSiteLock());
        // The temporaries belong to a save that is still running. Opening may clear away what a
        // dead program left, as after a killed save, but not these; without them the first program
        // could not finish.
        EXPECT_EQ(temporariesOfChild(), 2);
        // Never saved over, and it says so.
        second.AddEntityToLayer(second.GetCurrentLayer()->m_strName,
                                std::make_unique<XLine>(XEntityExtents{9, 9, 10, 10, 0, 0}, 0));
        app.messages.clear();
        // The refusal comes from the read-only state alone, as the folder can be written to: the
        // copy saved below goes into it.
        EXPECT_FALSE(second.OnSaveDocument(site.string()));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find("lecture seule"), std::string::npos) << app.messages[0];
        EXPECT_EQ(Bytes(site), oldSite);
        EXPECT_EQ(Bytes(Companion()), oldDrawing);
        EXPECT_EQ(temporariesOfChild(), 2);
        // Its work can go under another name, which it then holds.
        const fs::path copy = dir / "Copie.kst";
        // Saving under a new name ends the read-only state, because the document now has a site of
        // its own and holds that site's lock.
        EXPECT_TRUE(second.OnSaveDocument(copy.string()));
        EXPECT_FALSE(second.IsReadOnlySite());
        EXPECT_TRUE(second.HoldsSiteLock());
        EXPECT_TRUE(fs::exists(dir / (Dwg() ? "Copie-fdp.dxf" : "Copie-fdp.dgn")));
    }
    // Releases the child from its read, and its save runs on to the end.
    c = 'g';
    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(Bytes(site), oldSite);
    EXPECT_NE(Bytes(Companion()), oldDrawing);
    // The temporaries have become the new site and drawing, so none with the child's number is
    // left.
    EXPECT_EQ(temporariesOfChild(), 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(fd);
    // Gone, the first program leaves the site to whoever opens it next.
    app.messages.clear();
    CKestDoc third;
    XEntityDocument::SetCurrent(&third);
    ASSERT_TRUE(third.ReadSiteFile(site.string()));
    EXPECT_TRUE(third.HoldsSiteLock());
    EXPECT_FALSE(third.IsReadOnlySite());
    // No question is asked this time. The lock ended with the process that held it, although the
    // lock file's name may still be in the folder.
    EXPECT_TRUE(app.messages.empty());
}

// At four bytes a pixel, one picture of 30,000 by 30,000 would take 3.6 GB in memory. Such a
// picture is kept as an empty frame of the right size, and the user is told which ones.
TEST_P(SiteDrawingTest, HugeImagesOpenAsFramesEachWithItsMessage) {
    const fs::path site = dir / "Rue.kst";
    std::vector<std::string> pictures;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back((dir / ("vue" + std::to_string(i) + ".png")).string());
        kst::test::WriteBlankPng(pictures.back(), 30000, 30000);
    }
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        for (int i = 0; i < 4; ++i) {
            auto raster = std::make_unique<XRaster>(XEntityExtents{}, pictures[i]);
            EXPECT_TRUE(raster->GetImage()->IsFrame());
            // The pictures start 40,000 apart and are 30,000 wide, so they do not overlap: the
            // first covers 0 to 30,000 and the second 40,000 to 70,000, counted from the first
            // corner.
            const double from[3] = {0, 0, 0}, to[3] = {652000.0 + 40000 * i, 6862000, 0};
            XRaster* placed = raster.get();
            doc.AddEntityToLayer(doc.GetCurrentLayer()->m_strName, std::move(raster));
            placed->Move(from, to);
        }
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    // The images made above have left notices of their own. They are taken and dropped here, so
    // that the messages checked below come from the opening.
    XRasterImage::TakeNotices();
    app.messages.clear();
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    std::vector<XRaster*> rasters;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* r = dynamic_cast<XRaster*>(e)) rasters.push_back(r);
    ASSERT_EQ(rasters.size(), 4u);
    for (const XRaster* r : rasters) {
        ASSERT_NE(r->GetImage(), nullptr);
        EXPECT_TRUE(r->GetImage()->IsFrame()) << r->GetFileName();
        EXPECT_EQ(r->GetImageWidth(), 30000);
        EXPECT_EQ(r->GetImageHeight(), 30000);
        // A raster made with empty extents gets one unit for each pixel. The width must survive
        // the reopening although no pixel was loaded, as a frame still has to show where the
        // picture lies.
        EXPECT_NEAR(r->m_corners[2][0] - r->m_corners[0][0], 30000, 1e-6);
    }
    // One message for the drawing, a line for each picture with its path.
    std::string told;
    // The messages are joined because the test asks that each path be told, not in which message
    // it stands.
    for (const std::string& m : app.messages)
        told += m + "\n";
    for (const std::string& picture : pictures)
        EXPECT_NE(told.find(picture), std::string::npos) << told;
    EXPECT_NE(told.find("reste un cadre"), std::string::npos) << told;
}

// The damaged drawing may be the user's only copy, so it is neither dropped at opening nor
// overwritten by the first save.
TEST_P(SiteDrawingTest, ADamagedCompanionIsReportedAndKeptAsideAtTheFirstSave) {
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    std::ofstream(Companion(), std::ios::binary | std::ios::trunc) << "abîmé";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    app.messages.clear();
    // The site itself was read without trouble; only the loading of its drawing reports failure,
    // and the document stays usable.
    EXPECT_FALSE(doc.LoadDrawingAtOpening());
    ASSERT_FALSE(app.messages.empty());
    EXPECT_NE(app.messages[0].find(GetString(26064)), std::string::npos);
    EXPECT_TRUE(doc.HasSiteDrawing()); // the site opens on a drawing of its own
    doc.AddEntityToLayer(doc.m_arrLayers[0]->m_strName,
                         std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    // This save needs the companion's name for the new drawing, which is why the damaged file has
    // to be out of the way by then.
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    const fs::path kept = CKestDoc::IllegibleName(Companion().string());
    EXPECT_EQ(kept.filename().string(), Dwg() ? "Rue-fdp-illisible.dxf" : "Rue-fdp-illisible.dgn");
    // The bytes are compared, not just the name: the file was set aside as it was and not written
    // anew.
    EXPECT_EQ(Bytes(kept), "abîmé");
    EXPECT_NE(Bytes(Companion()), "abîmé");
}

// Runs the tests of this fixture once in each mode. The fixtures derived from it further down have
// tests of their own and need their own instantiation; without one their tests would not run.
INSTANTIATE_TEST_SUITE_P(BothModes, SiteDrawingTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dwg" : "Dgn"; });

namespace {

// A drawing of another program, written by ezdxf.
const char* const kPeerDrawing = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("Bâti", color=5)
doc.layers.add("Voirie", color=3, linetype="DASHED")
doc.styles.add("Cartouche", font="arial.ttf")
tree = doc.blocks.new("ARBRE")
tree.add_circle((0, 0), 1)
tree.add_line((0, 0), (1, 1))
tree.add_attdef("ESSENCE", (0, -1), dxfattribs={"height": 0.5})
msp = doc.modelspace()
for i in range(4):
    msp.add_line((i, 0), (i, 5), dxfattribs={"layer": "Bâti"})
msp.add_line((0, 0), (9, 9), dxfattribs={"layer": "Voirie"})
for i in range(3):
    msp.add_point((i, 2, 1.5), dxfattribs={"layer": "0"})
msp.add_text("Rue des Écoles", dxfattribs={"layer": "Voirie", "style": "Cartouche", "height": 2})
for i in range(2):
    ref = msp.add_blockref("ARBRE", (10 + i, 20), dxfattribs={"layer": "Bâti"})
    ref.add_auto_attribs({"ESSENCE": "Chêne"})
msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)], dxfattribs={"layer": "Voirie"})
doc.saveas(sys.argv[1])
counts = {}
for e in msp:
    counts[(e.dxf.layer, e.dxftype())] = counts.get((e.dxf.layer, e.dxftype()), 0) + 1
for line in sorted(f"{kind}@{layer}={n}" for (layer, kind), n in counts.items()):
    print(line)
)PY";

// The census of the document in the peer's words: DXF kind at layer.
std::string KindsByLayer(const CKestDoc& doc) {
    std::map<std::string, int> counts;
    for (XEntity* e : doc.m_lstEntities.Items()) {
        // The first cast that succeeds names the kind. What none of them matches, such as the
        // wrapper of a spline, counts as "OTHER".
        const char* kind = dynamic_cast<XInsert*>(e)  ? "INSERT"
                           : dynamic_cast<XPoint*>(e) ? "POINT"
                           : dynamic_cast<XText*>(e)  ? "TEXT"
                           : dynamic_cast<XLine*>(e)  ? "LINE"
                                                      : "OTHER";
        const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
        ++counts[std::string(kind) + "@" + (layer ? layer->m_strName : "?")];
    }
    // The map is ordered by key, so the lines come out sorted, for instance "INSERT@Bâti=2". The
    // expected text has to be sorted in the same way.
    std::string out;
    for (const auto& [key, n] : counts)
        out += key + "=" + std::to_string(n) + "\n";
    return out;
}

// Adds nothing to its base. It is a separate fixture so that the import tests can be instantiated
// for DWG mode alone.
class DrawingImportTest : public SiteDrawingTest {};

} // namespace

// The peer file brings a "Bâti" layer with colour 5 where the site already has one with colour 1.
// Names that the site lacks are added, and for names it has, its own definition stands.
TEST_P(DrawingImportTest, AForeignDrawingJoinsTheSiteWithItsTablesAndTheSiteNamesWin) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const fs::path peer = dir / "autre.dxf";
    const auto made = kst::test::RunPython(dir.Path(), kPeerDrawing, "'" + peer.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    XLayer* bati = doc.AddLayer("Bâti");
    // The colour is set twice, in the site's layer and in the drawing's layer record, so the two
    // agree before the import.
    bati->m_nColor = 1;
    bati->m_idDwgLayer.Open<LayerTableRecord>(OpenMode::ForWrite)->SetColor(1);
    app.messages.clear();
    ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
    // Everything, the spline as a wrapper of the object the drawing keeps.
    std::set<std::string> lines;
    // The script prints one line for each kind and layer. The loop takes the output apart at the
    // line ends; a rest without a line end would be left out.
    for (std::size_t at = 0, end; (end = made.output.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = made.output.substr(at, end - at);
        // Turns "SPLINE@Voirie=1" into "OTHER@Voirie=1", six being the length of the word
        // replaced. The new word sorts elsewhere, and the set puts the lines back in order to
        // match KindsByLayer.
        lines.insert(line.rfind("SPLINE", 0) == 0 ? "OTHER" + line.substr(6) : line);
    }
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";
    EXPECT_EQ(KindsByLayer(doc), expected);
    // The text after << is evaluated only when the check fails, so the first message is not
    // touched when there is none.
    EXPECT_TRUE(app.messages.empty()) << app.messages[0];
    EXPECT_EQ(doc.FindLayer("Bâti")->m_nColor, 1);
    EXPECT_EQ(doc.FindLayer("Voirie")->m_strLineType, "DASHED");
    EXPECT_NE(doc.FindLineType("DASHED"), nullptr);
    EXPECT_NE(doc.FindStyle("Cartouche"), nullptr);
    ASSERT_NE(doc.FindBlock("ARBRE"), nullptr);
    // The site was empty before the import, so these are the counts of one pass: 4 + 1 lines, 3
    // points, 1 text, 2 references and 1 spline make 12 entities. The second pass must bring them
    // to 24 and add nothing to the tables.
    const auto layers = doc.m_arrLayers.GetCount(), blocks = doc.m_lstBlocks.GetCount(),
               entities = doc.m_lstEntities.GetCount();

    // Twice: the entities again, no new layer or block.
    ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
    EXPECT_EQ(doc.m_arrLayers.GetCount(), layers);
    EXPECT_EQ(doc.m_lstBlocks.GetCount(), blocks);
    EXPECT_EQ(doc.m_lstEntities.GetCount(), 2 * entities);
    EXPECT_EQ(doc.FindLayer("Bâti")->m_nColor, 1);
}

// An import either joins the drawing or leaves no trace. The drawing is compared as a whole text,
// so a stray layer, block or half of the entities would show even if the entity count were the
// same.
TEST_P(DrawingImportTest, AFileThatCannotBeReadLeavesTheDrawingAsItWas) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    doc.AddEntityToLayer("0", std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    Database source;
    {
        // The inner block closes the model space, open for writing, before the drawing is written
        // out below.
        auto space = source.Open<BlockTableRecord>(source.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 5; ++i)
            space->AppendEntity(std::make_unique<DbLine>(Point3d(i, 0, 0), Point3d(i, 1, 0)));
    }
    const std::string whole = DxfWriter::WriteToString(source);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // A DXF file cut in the middle is recovered now; these are nothing to recover.
    const Case cases[] = {
        {"plan.dwg", std::string("AC1015") + std::string(100, '\0'), "le format DWG ne peut pas être lu ici"},
        {"coupe.dxf", "abîmé\n" + whole.substr(0, whole.size() / 2), "DXF, ligne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        // The whole database as text, taken anew for each case, with the one line added above in
        // it.
        const std::string before = DxfWriter::WriteToString(*doc.m_pDwgDatabase);
        const auto count = doc.m_lstEntities.GetCount();
        app.messages.clear();
        EXPECT_FALSE(doc.ImportDwgDxf((dir / c.name).string()));
        ASSERT_EQ(app.messages.size(), 1u);
        // The message must start from the text for this failure with the file's path filled in,
        // and c.says then looks for the reason that fits the case.
        EXPECT_NE(app.messages[0].find(FillText(GetString(53295), {(dir / c.name).string()})),
                  std::string::npos);
        EXPECT_NE(app.messages[0].find(c.says), std::string::npos) << app.messages[0];
        EXPECT_EQ(DxfWriter::WriteToString(*doc.m_pDwgDatabase), before);
        EXPECT_EQ(doc.m_lstEntities.GetCount(), count);
    }
}

TEST_P(DrawingImportTest, AnImportWithoutAPathAsksForTheFileAndMakesItAMap) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    Database source;
    source.Open<BlockTableRecord>(source.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(1, 1, 0)));
    const fs::path plan = dir / "plan.dxf";
    DxfWriter::Write(source, plan);

    // An empty path means that the user is to be asked. The prompt has no answer yet, which stands
    // for a cancelled dialog: nothing is imported and no map is entered.
    EXPECT_FALSE(doc.ImportDwgDxf({})); // nothing chosen
    EXPECT_EQ(app.promptFilter,
              "Fichiers DWG (*.dwg)|*.dwg|Fichiers DXF (*.dxf)|*.dxf|Tous les fichiers (*)|*.*||");
    EXPECT_EQ(doc.m_fondsDePlan.m_arrFonds.GetCount(), 0);

    app.promptAnswer = plan.string();
    // Not linked: the entities are taken in, but the file is not to be loaded again at the next
    // opening, which the missing flag below confirms.
    app.promptLinked = false;
    const auto before = doc.m_lstEntities.GetCount();
    ASSERT_TRUE(doc.ImportDwgDxf({}));
    EXPECT_EQ(doc.m_lstEntities.GetCount(), before + 1);
    // The number 1 is the first one a map can have, as 0 belongs to the site's own drawing.
    CFondDePlan* map = doc.m_fondsDePlan.Find(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_strPath, plan.string());
    EXPECT_EQ(map->m_nState & CFondDePlan::kLoadAtOpening, 0); // not linked
    // The imported map is current only while it is read. If it stayed so, what the user draws next
    // would go to the map instead of the site.
    EXPECT_EQ(doc.m_fondsDePlan.m_nCurrentId, 0);              // back to the site's own drawing
}

// Objects no entity class describes are wrapped, each with its object's
// properties and the centre of its extents as vertex; the drawing keeps them
// as they were and writes them back so.
TEST_P(DrawingImportTest, ForeignObjectsBecomeWrappersThatTheDrawingKeeps) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const char* script = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("Notes", color=2)
msp = doc.modelspace()
msp.add_mtext("Voir plan", dxfattribs={"insert": (0, 10), "char_height": 1, "layer": "Notes", "color": 5})
h = msp.add_hatch(color=4, dxfattribs={"ltscale": 2})
h.paths.add_polyline_path([(0, 0), (4, 0), (4, 2)], is_closed=True)
msp.add_spline(fit_points=[(10, 0), (12, 4), (16, 2)], dxfattribs={"layer": "Notes", "ltscale": 0.5})
doc.saveas(sys.argv[1])
)PY";
    const fs::path peer = dir / "notes.dxf";
    const auto made = kst::test::RunPython(dir.Path(), script, "'" + peer.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
    std::vector<XEntity*> wrappers;
    // The kind is compared instead of the class because the wrappers are told apart from the other
    // entities by this value. They come in the order of the file: text, hatch, spline.
    for (XEntity* e : doc.m_lstEntities.Items())
        if (e->m_nKind == XTeighaGeneric::kKind) wrappers.push_back(e);
    ASSERT_EQ(wrappers.size(), 3u);
    EXPECT_EQ(wrappers[0]->m_pLayer, doc.FindLayer("Notes"));
    EXPECT_EQ(wrappers[0]->m_nColor, 5);
    EXPECT_EQ(wrappers[1]->m_pLayer, doc.FindLayer("0"));
    EXPECT_EQ(wrappers[1]->m_nColor, 4);
    EXPECT_EQ(wrappers[1]->GetLineTypeScale(), 2);
    // The hatch runs from (0, 0) to (4, 2), so the centre of its extents is (2, 1).
    EXPECT_EQ(wrappers[1]->GetVertex(1), (std::array<double, 3>{2, 1, 0}));
    EXPECT_EQ(wrappers[2]->GetLineTypeScale(), 0.5);
    // The spline passes through x = 16, so its extents must reach at least that far; a curve may
    // bulge beyond its points, hence no equality.
    EXPECT_GE(wrappers[2]->GetExtents().xmax, 16);
    wrappers[2]->SetColorIndex(3);
    // The colour set on the wrapper has to arrive in the object it stands for, as it is that
    // object which is written to the file.
    EXPECT_EQ(wrappers[2]->GetDbObjectId().Open<DbEntity>()->ColorIndex(), 3);
    // The site's drawing written out holds the spline as the peer wrote it.
    const fs::path out = dir / "again.dxf";
    DxfWriter::Write(*doc.m_pDwgDatabase, out);
    // Prints the number of audit errors, then whether the fit points and control points are
    // exactly equal in the two files, then the colour. Only the colour may differ from the peer's
    // file, as it was changed to 3 above.
    const char* check = R"PY(
import sys, ezdxf
a, b = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
print(len(b.audit().errors))
sa, sb = a.modelspace().query("SPLINE")[0], b.modelspace().query("SPLINE")[0]
print(list(sa.fit_points) == list(sb.fit_points), list(sa.control_points) == list(sb.control_points), sb.dxf.color)
)PY";
    const auto back =
        kst::test::RunPython(dir.Path(), check, "'" + peer.string() + "' '" + out.string() + "'");
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_EQ(back.output, "0\nTrue True 3\n");
}

// Only the value for DWG mode is given, so these tests do not run in DGN mode.
INSTANTIATE_TEST_SUITE_P(DwgMode, DrawingImportTest, ::testing::Values(true),
                         [](const auto&) { return "Dwg"; });

namespace {

// A fixture of its own, with nothing added, so that the map tests can run in both modes.
class BackgroundMapTest : public SiteDrawingTest {};

} // namespace

TEST_P(BackgroundMapTest, MapsAreNumberedFromOneAndMapZeroStays) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    CFondDePlanDictionary& maps = doc.m_fondsDePlan;
    // Number 3 is left free on purpose. The next new path has to take this gap rather than the
    // number after the highest.
    for (std::uint16_t n : {1, 2, 4})
        maps.m_arrFonds.Add(std::make_unique<CFondDePlan>(n, 0, "/plans/" + std::to_string(n) + ".dxf"));
    EXPECT_EQ(maps.GetId("/plans/2.dxf", false), 2);
    EXPECT_EQ(maps.GetId("/plans/neuf.dxf", true), 3);
    EXPECT_EQ(maps.Find(3)->m_nState, CFondDePlan::kLoadAtOpening);
    // With 3 now taken as well, the numbers 1 to 4 are in use and 5 is the first one free.
    EXPECT_EQ(maps.GetId("/plans/NEUF.dxf", false), 5); // letter case makes another map
    const auto count = maps.m_arrFonds.GetCount();
    // Map 0 is the site's own drawing, and a request to unload it must leave the list as it is.
    maps.Unload(0, true);
    EXPECT_EQ(maps.m_arrFonds.GetCount(), count);

    // A map whose file is gone offers to be detached.
    app.answer = 6;
    app.messages.clear();
    // None of these paths exists. Loading fails, the question is asked and the accepting answer
    // removes the map from the list.
    EXPECT_FALSE(maps.Load(4));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Le fichier attaché /plans/4.dxf est introuvable, voulez-vous le détacher?");
    EXPECT_EQ(maps.Find(4), nullptr);
}

TEST_P(BackgroundMapTest, AMapIsSavedInItsOwnFileAndNotInTheSitesDrawing) {
    const fs::path plan = dir / (Dwg() ? "plan.dxf" : "plan.dgn");
    {
        // Another program's map: one line on its own layer.
        CKestDoc other;
        XEntityDocument::SetCurrent(&other);
        other.OnNewDocument();
        other.LoadDrawingAtOpening();
        const std::string layer = Dwg() ? "Cadastre" : other.GetCurrentLayer()->m_strName;
        if (Dwg()) other.AddLayer(layer);
        other.AddEntityToLayer(layer, std::make_unique<XLine>(XEntityExtents{0, 0, 5, 5, 0, 0}, 0));
        ASSERT_TRUE(other.OnSaveDocument((dir / "plan-source.kst").string()));
        // The companion of another site serves as a map, which saves building a file by hand for
        // each mode. The rename also frees it from its site's naming pattern.
        fs::rename(dir / (Dwg() ? "plan-source-fdp.dxf" : "plan-source-fdp.dgn"), plan);
    }
    const fs::path site = dir / "Rue.kst";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    const std::uint16_t number = doc.m_fondsDePlan.GetId(plan.string(), true);
    ASSERT_TRUE(doc.m_fondsDePlan.Load(number));
    CFondDePlan* map = doc.m_fondsDePlan.Find(number);
    // The mask keeps two bits and the comparison wants only the first, so one check says both that
    // the map is loaded and that loading it did not count as a change.
    EXPECT_EQ(map->m_nState & (CFondDePlan::kLoaded | CFondDePlan::kModified), CFondDePlan::kLoaded);
    XLine* line = nullptr;
    // An entity carries the number of the map it came from, which is how a save can tell whose
    // file it belongs in.
    for (XEntity* e : doc.m_lstEntities.Items())
        if (e->m_nBackgroundMap == static_cast<std::int16_t>(number)) line = dynamic_cast<XLine*>(e);
    ASSERT_NE(line, nullptr);
    const double from[3] = {0, 0, 0}, to[3] = {100, 0, 0};
    // Moving the entity is enough to mark its map as changed; the test does not set the flag
    // itself.
    line->Move(from, to);
    EXPECT_TRUE(map->m_nState & CFondDePlan::kModified);
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    EXPECT_TRUE(map->m_nState & CFondDePlan::kModified); // the site's save writes map 0 only
    if (Dwg()) {
        // The site's drawing has nothing of its own.
        const auto companion = DxfReader::Read(Companion());
        // The entity is in the document's list but must not be in the site's drawing. Otherwise
        // the next opening would show it twice, once from each file.
        EXPECT_TRUE(companion->Open<BlockTableRecord>(companion->ModelSpaceId())->Entities().empty());
    }
    ASSERT_TRUE(doc.SaveModifiedMaps(false));
    EXPECT_FALSE(map->m_nState & CFondDePlan::kModified);
    EXPECT_TRUE(fs::exists(dir / "plan.bak"));
    if (Dwg() && kst::test::HasEzdxf()) {
        const auto read =
            kst::test::RunCommand("/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('" + plan.string() +
                                  "'); print([round(e.dxf.start.x) for e in d.modelspace()])\"");
        // The line began at x = 0 and was moved by 100, so the map's own file has to hold exactly
        // one line starting at 100.
        EXPECT_EQ(read.output, "[100]\n") << read.output;
    }
    if (!Dwg()) {
        const auto back = platform::drawing::DgnReader::Read(plan);
        EXPECT_EQ(back->ModelElements(back->DefaultModelId()).size(), 1u);
    }
}

TEST_P(BackgroundMapTest, ADgnMapOfAnotherProgramBringsItsLevelsAsLayers) {
    if (!fs::exists("/usr/bin/ogr2ogr"))
        GTEST_SKIP() << "gdal-bin is missing (tools/install-deps installs it)";
    const fs::path csv = dir / "lignes.csv", plan = dir / "reseau.dgn";
    // The geometry contains a comma and is therefore quoted. The second column gives the levels, 7
    // and 12, that must turn up as layers named by their numbers.
    std::ofstream(csv) << "WKT,Level\n\"LINESTRING (0 0,10 10)\",7\n\"LINESTRING (1 1,2 5)\",12\n";
    const auto made = kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN '" + plan.string() + "' '" +
                                            csv.string() + "' -oo GEOM_POSSIBLE_NAMES=WKT 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    const std::uint16_t number = doc.m_fondsDePlan.GetId(plan.string(), true);
    ASSERT_TRUE(doc.m_fondsDePlan.Load(number)) << (app.messages.empty() ? "" : app.messages.back());
    // The comparison yields 0 or 1, which adds up to the number of entities on the map. The cast
    // brings the unsigned map number to the signed type the entity stores.
    int onMap = 0;
    for (XEntity* e : doc.m_lstEntities.Items())
        onMap += e->m_nBackgroundMap == static_cast<std::int16_t>(number);
    EXPECT_EQ(onMap, 2);
    EXPECT_NE(doc.FindLayer("7"), nullptr);
    EXPECT_NE(doc.FindLayer("12"), nullptr);
    if (!Dwg()) return;
    // Changed, it is written as a DXF of its own beside the DGN file, which stays.
    const std::string dgnBytes = Bytes(plan);
    // Marks the map as changed without touching an entity, which is enough to have it written.
    doc.SetBackgroundMapModified(number);
    ASSERT_TRUE(doc.SaveModifiedMaps(false));
    // In DWG mode the map is written as DXF, so it cannot go back into the DGN file. The new name
    // keeps the old extension inside it, and the map points at the new file from now on.
    EXPECT_EQ(doc.m_fondsDePlan.Find(number)->m_strPath, (dir / "reseau-dgn.dxf").string());
    EXPECT_EQ(Bytes(plan), dgnBytes);
    const auto written = DxfReader::Read(dir / "reseau-dgn.dxf");
    EXPECT_EQ(written->Open<BlockTableRecord>(written->ModelSpaceId())->Entities().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothModes, BackgroundMapTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dwg" : "Dgn"; });

TEST_P(DrawingImportTest, SaveAsProposesTheFormReadAndCompletesTheName) {
    const std::vector<std::string> formats = CKestDoc::DrawingSaveFormats(true);
    // Entries 0 to 10 are the text forms and 11 to 20 the binary ones. A binary entry is its text
    // entry plus 11, as with R12 at 8 and 19; R9, the last text entry, has no binary form.
    ASSERT_EQ(formats.size(), 21u);
    EXPECT_EQ(formats[0], "Fichier DXF R32 (*.dxf)");
    EXPECT_EQ(formats[5], "Fichier DXF R15 (*.dxf)");
    EXPECT_EQ(formats[8], "Fichier DXF R12 (*.dxf)");
    EXPECT_EQ(formats[9], "Fichier DXF R10 (*.dxf)");
    EXPECT_EQ(formats[10], "Fichier DXF R9 (*.dxf)");
    EXPECT_EQ(formats[11], "Fichier DXF binaire R32 (*.dxf)");
    EXPECT_EQ(formats[20], "Fichier DXF binaire R10 (*.dxf)");
    EXPECT_EQ(CKestDoc::DrawingSaveFormats(false), std::vector<std::string>{"Fichier DGN V7 (*.dgn)"});
    EXPECT_EQ(CKestDoc::CompleteDrawingName("/a/plan", true), "/a/plan.dxf");
    // The dot in the folder's name must not be taken for an extension, so ".dgn" is still added. A
    // name that already has an extension, as in the next line, is kept.
    EXPECT_EQ(CKestDoc::CompleteDrawingName("/a.b/plan", false), "/a.b/plan.dgn");
    EXPECT_EQ(CKestDoc::CompleteDrawingName("/a/plan.dwg", true), "/a/plan.dwg");

    // A drawing read from an R12 file.
    Database r12;
    r12.Open<BlockTableRecord>(r12.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(3, 4, 0)));
    DxfWriteOptions old;
    old.version = DxfVersion::R12;
    std::ofstream(dir / "ancien.dxf", std::ios::binary) << DxfWriter::WriteToString(r12, old);
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.ImportDwgDxf((dir / "ancien.dxf").string()));
    // The release of the file read decides the entry, and the extension is recognized in capitals
    // too. For a name ending in ".dwg" the first entry is proposed instead.
    EXPECT_EQ(doc.PreselectedDrawingFormat("plan.DXF"), 8);
    EXPECT_EQ(doc.PreselectedDrawingFormat("plan.dwg"), 0);
    // Minus one is no entry, so a prompt that was never called would be noticed.
    int offered = -1;
    // Stands in for the dialog: it notes the proposed entry and accepts it, with a name that has
    // no extension so that the completion is tested as well.
    doc.m_promptDrawingFile = [&](const std::string&, int preselected) {
        offered = preselected;
        return std::make_optional(std::make_pair((dir / "plan").string(), preselected));
    };
    doc.SetPathName((dir / "Rue.kst").string());
    std::string path;
    ASSERT_TRUE(doc.SaveDrawingAs(path, false));
    EXPECT_EQ(offered, 8);
    // The chosen name comes back through the argument, completed with the extension.
    EXPECT_EQ(path, (dir / "plan.dxf").string());
    DxfReadReport report;
    const auto back = DxfReader::Read(path, &report);
    EXPECT_EQ(report.version, DxfVersion::R12);
    EXPECT_EQ(back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities().size(), 1u);
}

TEST_P(DrawingImportTest, SaveAsWritesTheChosenReleaseInTextOrBinary) {
    // A drawing read from a binary file of 2013.
    Database read;
    read.Open<BlockTableRecord>(read.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(3, 4, 0)));
    DxfWriteOptions binary;
    // This release is the second in the list, entry 1 as text and so 1 + 11 = 12 as binary, which
    // is what must be proposed below.
    binary.version = DxfVersion::R2013;
    binary.binary = true;
    std::ofstream(dir / "binaire.dxf", std::ios::binary) << DxfWriter::WriteToString(read, binary);
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.ImportDwgDxf((dir / "binaire.dxf").string()));
    // The binary entry of its release, whatever the name.
    EXPECT_EQ(doc.PreselectedDrawingFormat("plan.dxf"), 12);
    EXPECT_EQ(doc.PreselectedDrawingFormat("plan"), 12);
    doc.SetPathName((dir / "Rue.kst").string());
    // The entries are taken from both ends of the text and binary halves, where a shift by one in
    // the list would pick a wrong release or form.
    const struct {
        int entry;
        bool binary;
        DxfVersion version;
    } cases[] = {{0, false, DxfVersion::R2018}, {6, false, DxfVersion::R14},   {9, false, DxfVersion::R10},
                 {10, false, DxfVersion::R9},   {11, true, DxfVersion::R2018}, {19, true, DxfVersion::R12},
                 {20, true, DxfVersion::R10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string name = (dir / ("plan" + std::to_string(c.entry))).string();
        // Set again in each round because it refers to that round's name and case, which are gone
        // once the round ends.
        doc.m_promptDrawingFile = [&](const std::string&, int) {
            return std::make_optional(std::make_pair(name, c.entry));
        };
        std::string path;
        ASSERT_TRUE(doc.SaveDrawingAs(path, false));
        EXPECT_EQ(path, name + ".dxf");
        DxfReadReport report;
        const auto back = DxfReader::Read(path, &report);
        // The form and release are taken from the file just written and not from the request, so
        // they show what the writer really did.
        EXPECT_EQ(report.binary, c.binary);
        EXPECT_EQ(report.version, c.version);
        EXPECT_EQ(back->Open<BlockTableRecord>(back->ModelSpaceId())->Entities().size(), 1u);
    }
}

namespace {

// 3D faces of another program: a 20 x 25 grid on each of two layers, the
// layers' faces interleaved, and one triangle (fourth corner on the third).
const char* const kPeerFaces = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.layers.add("MNT")
doc.layers.add("Talus")
doc.layers.add("Seul")
msp = doc.modelspace()
for i in range(20):
    for j in range(25):
        for layer, z in (("MNT", 0.0), ("Talus", 100.0)):
            msp.add_3dface([(i, j, z + i), (i + 1, j, z + i + 1), (i + 1, j + 1, z + i + 1), (i, j + 1, z + i)],
                           dxfattribs={"layer": layer})
msp.add_3dface([(50, 0, 1), (51, 0, 1), (50, 1, 2), (50, 1, 2.000001)], dxfattribs={"layer": "Seul"})
doc.saveas(sys.argv[1])
)PY";

// The map has one place for each layer, so a second surface on a layer would replace the first in
// it. The number of surfaces is therefore checked separately by the test.
std::map<std::string, std::pair<std::size_t, std::size_t>> SurfacesByLayer(const CKestDoc& doc) {
    std::map<std::string, std::pair<std::size_t, std::size_t>> out;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* p = dynamic_cast<XPolyline*>(e)) {
            const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
            out[layer ? layer->m_strName : "?"] = {p->GetVertexList().size(), p->GetFaceList().size()};
        }
    return out;
}

} // namespace

// Faces from an import are gathered and joined by layer, while a face drawn in the site is left as
// it is. The distinction must also hold after saving and reopening, when both kinds come from the
// same file.
TEST_P(DrawingImportTest, ImportedFacesBecomeOneSurfacePerLayerButTheSitesOwnFacesStay) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const fs::path peer = dir / "faces.dxf";
    const auto made = kst::test::RunPython(dir.Path(), kPeerFaces, "'" + peer.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const fs::path site = dir / "Rue.kst";
    // The grid has 20 x 25 = 500 squares, so 1,000 triangles on 21 x 26 = 546 corners. The single
    // triangle is given with a fourth corner that differs from the third by only a millionth in
    // height; the two count as one, leaving 3 corners and 1 face.
    const std::map<std::string, std::pair<std::size_t, std::size_t>> expected = {
        // 21 x 26 shared corners, two triangles a square; the triangle alone.
        {"MNT", {21 * 26, 2 * 500}},
        {"Talus", {21 * 26, 2 * 500}},
        {"Seul", {3, 1}},
    };
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.m_nGenererFlags |= XEntityDocument::kFlag3D;
        doc.LoadDrawingAtOpening();
        // A face the site draws itself.
        auto own = std::make_unique<XSolid>(XEntityExtents{0, 0, 1, 1, 0, 0}, XSolid::kFace);
        doc.AddEntityToLayer("0", std::move(own));
        ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
        // The list where faces wait during an import must be empty afterwards, or they would be
        // joined again by the next one.
        EXPECT_TRUE(doc.m_collectedFaces.empty());
        EXPECT_EQ(SurfacesByLayer(doc), expected);
        // One entity on the layer means that its 500 faces became a single surface and that the
        // layer's count followed.
        EXPECT_EQ(doc.FindLayer("MNT")->m_nEntities, 1);
        int faces = 0;
        for (XEntity* e : doc.m_lstEntities.Items())
            faces += dynamic_cast<XSolid*>(e) != nullptr;
        EXPECT_EQ(faces, 1); // only the site's own
        // The faces' own objects are gone from the drawing; each surface
        // has its mirror.
        int faceObjects = 0, meshes = 0;
        auto space = doc.m_pDwgDatabase->Open<BlockTableRecord>(doc.m_pDwgDatabase->ModelSpaceId());
        for (ObjectId id : space->Entities()) {
            const auto object = id.Open<DbEntity>();
            // Erased objects are still listed in the model space, so they have to be skipped to
            // count what the drawing will hold.
            if (object->IsErased()) continue;
            faceObjects += std::string(object->DxfName()) == "3DFACE";
            meshes += std::string(object->DxfName()) == "POLYLINE";
        }
        EXPECT_EQ(faceObjects, 1);
        EXPECT_EQ(meshes, 3);
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    if (kst::test::HasEzdxf()) {
        const auto audit =
            kst::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + Companion().string() + "' 2>&1");
        EXPECT_EQ(audit.status, 0) << audit.output;
    }
    // Opened again: the surfaces come back as they are, and the site's own
    // face stays a face.
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.ReadSiteFile(site.string()));
    // Set before the drawing is loaded, as in the first document, so that the two sets of surfaces
    // are built under the same settings.
    doc.m_nGenererFlags |= XEntityDocument::kFlag3D;
    ASSERT_TRUE(doc.LoadDrawingAtOpening());
    EXPECT_EQ(SurfacesByLayer(doc), expected);
    int faces = 0;
    for (XEntity* e : doc.m_lstEntities.Items())
        faces += dynamic_cast<XSolid*>(e) != nullptr;
    EXPECT_EQ(faces, 1);
}

namespace {

// Every entity kind ezdxf writes into an R2000 drawing, with heights
// wherever the kind holds them.
const char* const kEveryKind = R"PY(
import sys, ezdxf
from ezdxf.math import Vec3
doc = ezdxf.new("R2000", setup=True)
msp = doc.modelspace()
doc.layers.add("MNT", color=3)
z = {"layer": "MNT"}
made = []
def add(kind, f):
    f()
    made.append(kind)
add("POINT", lambda: msp.add_point((1.5, 2.25, 3.125), dxfattribs=z))
add("LINE", lambda: msp.add_line((0, 0, 1.5), (10, 5, 2.75), dxfattribs=z))
add("CIRCLE", lambda: msp.add_circle((5, 5, 4.5), 2.5))
add("ARC", lambda: msp.add_arc((5, 5, 4.5), 3, 10, 170))
add("ELLIPSE", lambda: msp.add_ellipse((20, 5, 1.25), major_axis=(4, 1, 0), ratio=0.5))
add("TEXT", lambda: msp.add_text("Borne", dxfattribs={"insert": (3, 4, 5.5), "height": 0.5}))
add("MTEXT", lambda: msp.add_mtext("Voir\\Pplan", dxfattribs={"insert": (0, 10, 2.5), "char_height": 1}))
add("LWPOLYLINE", lambda: msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 3)], dxfattribs={"elevation": 6.5}))
add("POLYLINE2D", lambda: msp.add_polyline2d([(0, 0), (2, 1), (3, 3)], dxfattribs={"elevation": (0, 0, 7.25)}))
add("POLYLINE3D", lambda: msp.add_polyline3d([(0, 0, 1.5), (2, 1, 2.5), (3, 3, 3.75)]))
def polyface():
    m = msp.add_polyface()
    m.append_face([(0, 0, 10.5), (1, 0, 11.25), (1, 1, 12.125)])
    m.append_face([(0, 0, 10.5), (1, 1, 12.125), (0, 1, 13.0), (0, 0.5, 12.5)])
add("POLYFACE", polyface)
add("3DFACE", lambda: msp.add_3dface([(0, 0, 20.5), (2, 0, 21.25), (2, 2, 22.125), (0, 2, 23.0)], dxfattribs=z))
add("3DFACE", lambda: msp.add_3dface([(2, 0, 21.25), (4, 0, 24.5), (2, 2, 22.125)], dxfattribs=z))
add("SOLID", lambda: msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)]))
add("TRACE", lambda: msp.add_trace([(5, 0), (6, 0), (5, 1), (6, 1)]))
add("SPLINE", lambda: msp.add_spline([(10, 0, 1), (12, 4, 2), (16, 2, 3)]))
def hatch():
    h = msp.add_hatch(color=4)
    h.paths.add_polyline_path([(0, 0), (4, 0), (4, 2)], is_closed=True)
add("HATCH", hatch)
def insert():
    b = doc.blocks.new("ARBRE")
    b.add_circle((0, 0), 1)
    b.add_attdef("NUM", (0, 0), dxfattribs={"height": 0.25})
    r = msp.add_blockref("ARBRE", (30, 30, 4.5), dxfattribs={"rotation": 30})
    r.add_auto_attribs({"NUM": "12"})
add("INSERT", insert)
add("RAY", lambda: msp.add_ray((0, 0, 1), (1, 1, 0)))
add("XLINE", lambda: msp.add_xline((0, 0, 2), (1, 0, 0)))
add("LEADER", lambda: msp.add_leader([(0, 0), (2, 2), (4, 2)]))
def dim():
    d = msp.add_linear_dim(base=(0, 3), p1=(0, 0), p2=(5, 0))
    d.render()
add("DIMENSION", dim)
add("TOLERANCE", lambda: msp.new_entity("TOLERANCE", {"insert": (1, 1, 0), "dimstyle": "Standard", "content": "{\\Fgdt;j}%%v0.5"}))
add("MLINE", lambda: msp.add_mline([(0, 40), (10, 40), (10, 50)]))
add("WIPEOUT", lambda: msp.add_wipeout([(50, 50), (52, 50), (52, 52)]))
def mesh():
    m = msp.add_mesh()
    with m.edit_data() as data:
        data.vertices = [(0, 0, 1.5), (1, 0, 2.5), (1, 1, 3.5), (0, 1, 4.5)]
        data.faces = [(0, 1, 2, 3)]
add("MESH", mesh)
def helix():
    msp.add_helix(radius=2, pitch=1, turns=3)
add("HELIX", helix)
def acis(kind):
    def f():
        e = msp.new_entity(kind, {})
        e.sat = ["400 0 1 0", "@33 Kestrane test body", "End-of-ACIS-data"]
    return f
for kind in ("3DSOLID", "REGION", "BODY"):
    add(kind, acis(kind))
doc.saveas(sys.argv[1])
print(" ".join(made))
)PY";

// Each entity of the first file against the one at its place in the
// second: its kind, every attribute it has (one left out must be its
// default), and its vertices, corners and data; nothing printed is a match.
const char* const kCompareDrawings = R"PY(
import sys, ezdxf
from ezdxf.math import Vec3
a, b = ezdxf.readfile(sys.argv[1]), ezdxf.readfile(sys.argv[2])
out = []
def same(x, y):
    if isinstance(x, (int, float)) and isinstance(y, (int, float)):
        return abs(x - y) <= 1e-9 * max(1.0, abs(x))
    if isinstance(x, (tuple, list, Vec3)) and isinstance(y, (tuple, list, Vec3)):
        x, y = list(x), list(y)
        return len(x) == len(y) and all(same(p, q) for p, q in zip(x, y))
    return x == y
def points(e):
    t = e.dxftype()
    if t == "POLYLINE": return [tuple(v.dxf.location) for v in e.vertices] + [e.get_mode()]
    if t == "LWPOLYLINE": return list(e.get_points())
    if t == "SPLINE": return list(e.control_points) + list(e.fit_points)
    if t == "MESH": return list(e.vertices) + [tuple(f) for f in e.faces]
    if t == "INSERT": return [(x.dxf.tag, x.dxf.text, tuple(x.dxf.insert)) for x in e.attribs]
    if t == "HATCH": return [tuple(v) for p in e.paths for v in getattr(p, "vertices", [])]
    if t in ("3DSOLID", "REGION", "BODY"): return list(e.sat)
    if t == "MLINE": return [tuple(v.location) for v in e.vertices]
    if t == "LEADER": return list(e.vertices)
    return []
ea, eb = list(a.modelspace()), list(b.modelspace())
if [e.dxftype() for e in ea] != [e.dxftype() for e in eb]:
    out.append("kinds %s -> %s" % ([e.dxftype() for e in ea], [e.dxftype() for e in eb]))
for x, y in zip(ea, eb):
    if x.dxftype() != y.dxftype(): continue
    for key, value in x.dxf.all_existing_dxf_attribs().items():
        if key in ("handle", "owner") or key.endswith("_handle"): continue  # handles are renumbered
        if y.dxf.hasattr(key):
            if not same(value, y.dxf.get(key)): out.append("%s %s: %r -> %r" % (x.dxftype(), key, value, y.dxf.get(key)))
        elif not same(value, x.dxf.get_default(key)):
            out.append("%s %s: %r lost" % (x.dxftype(), key, value))
    if not same(points(x), points(y)): out.append("%s points: %r -> %r" % (x.dxftype(), points(x), points(y)))
out.append("audit %d" % len(b.audit().errors))
print("\n".join(out))
)PY";

} // namespace

// A map is written back to its own file: whatever kind ezdxf wrote comes
// back as ezdxf reads it, the 3D faces as faces with their corners'
// heights, in a site without the "3D" option.
TEST_P(DrawingImportTest, AMapOfEveryKindEzdxfWritesIsWrittenBackAsItWasRead) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const fs::path plan = dir / "plan.dxf";
    const auto made = kst::test::RunPython(dir.Path(), kEveryKind, "'" + plan.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("3DFACE"), std::string::npos) << made.output;
    const fs::path original = dir / "plan-original.dxf";
    // Saving the map overwrites the peer's file, so a copy is kept as the first side of the
    // comparison.
    fs::copy_file(plan, original);
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    // The heights must come through without this option. The check makes sure the site really
    // lacks it, as the test would otherwise prove less than it says.
    ASSERT_FALSE(doc.Is3D());
    const std::uint16_t number = doc.m_fondsDePlan.GetId(plan.string(), true);
    ASSERT_TRUE(doc.m_fondsDePlan.Load(number));
    std::vector<double> heights;
    // Only entities of the face kind are wanted, since XSolid also has other kinds. The second
    // corner of each face is taken: 21.25 for the first and 24.5 for the triangle.
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* face = dynamic_cast<XSolid*>(e); face && face->m_kind == XSolid::kFace)
            heights.push_back(face->m_corners[1][2]);
    EXPECT_EQ(heights, (std::vector<double>{21.25, 24.5}));
    doc.m_fondsDePlan.Save(number);
    // A comparison of two identical files would succeed even if nothing had been written. The
    // backup proves that the map's file was replaced.
    ASSERT_TRUE(fs::exists(dir / "plan.bak")) << "the map was not written back";
    const auto compared = kst::test::RunPython(dir.Path(), kCompareDrawings,
                                               "'" + original.string() + "' '" + plan.string() + "'");
    ASSERT_EQ(compared.status, 0) << compared.output;
    // The script prints a line for each difference and ends with the audit count, so this one line
    // means that nothing differs and no error was found.
    EXPECT_EQ(compared.output, "audit 0\n");
}

// An imported drawing's faces join into one mesh per layer; the mesh keeps
// their heights, in a site without the "3D" option too.
TEST_P(DrawingImportTest, ImportedFacesMakeAMeshThatKeepsTheirHeights) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    // The faces have 4 + 3 corners and share two of them, (2, 0) and (2, 2), so the mesh must have
    // five vertices, each with a different height.
    const char* script = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
msp.add_3dface([(0, 0, 20.5), (2, 0, 21.25), (2, 2, 22.125), (0, 2, 23.0)])
msp.add_3dface([(2, 0, 21.25), (4, 0, 24.5), (2, 2, 22.125)])
doc.saveas(sys.argv[1])
)PY";
    const fs::path peer = dir / "faces.dxf";
    const auto made = kst::test::RunPython(dir.Path(), script, "'" + peer.string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const fs::path site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        ASSERT_TRUE(doc.ImportDwgDxf(peer.string()));
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    // The vertex list of such a mesh also holds the records that describe its faces. They have no
    // position of interest and are filtered out before the heights are sorted and printed.
    const char* check = R"PY(
import sys, ezdxf
msp = ezdxf.readfile(sys.argv[1]).modelspace()
for e in msp:
    if e.dxftype() == "POLYLINE":
        print(e.get_mode(), sorted(round(v.dxf.location.z, 6) for v in e.vertices if v.is_poly_face_mesh_vertex))
)PY";
    const auto read = kst::test::RunPython(dir.Path(), check, "'" + Companion().string() + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "AcDbPolyFaceMesh [20.5, 21.25, 22.125, 23.0, 24.5]\n");
}
