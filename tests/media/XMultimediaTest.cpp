/*
 * Checks the multimedia object itself: its box and direction, its link to a sight, its storage in
 * an archive, and the folder and files that belong to it. The test document holds the sights and
 * the site path, and it records raster insertions instead of making them. Linking computes a
 * distance and a bearing from the sight, and UpdateMultimediaPositions later places the object
 * again from them. The folder is derived from the site path and the object's name, so the file
 * tests set both before they call the object.
 */
#include "media/multimedia/XMultimedia.h"

#include "fieldbook/CViseeDocument.h"
#include "media/multimedia/CMultimediaDocument.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <numbers>

namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// Supplies sights, site path and raster insertion in one object, since the media code reaches each
// through a different interface.
class MediaDocument : public kst::test::FakeDocument, public CViseeDocument, public CMultimediaDocument {
public:
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return i < visees.size() ? visees[i].get() : nullptr; }
    std::string GetMultimediaPathName() const override { return pathName; }
    bool InsertRasterImage(const std::string& file, const double box[4], XEntityLayer*,
                           double& top) override {
        // The box is stored as xmin, ymin, xmax, ymax.
        rasters.push_back({file, {box[0], box[1], box[2], box[3]}});
        // A readable image is fitted to half its square, a note keeps its box.
        top = file.ends_with(".rtf") ? box[3] : box[1] + (box[3] - box[1]) / 2;
        return true;
    }
    CVisee* AddVisee(double x, double y, double g = 0) {
        visees.push_back(std::make_unique<CVisee>());
        visees.back()->m_dXpt = x, visees.back()->m_dYpt = y, visees.back()->m_dG = g;
        return visees.back().get();
    }
    XMultimedia* Add(double x, double y, double z = 0) {
        auto* m = new XMultimedia(XEntityExtents{x, y, x, y, z, z});
        AddEntityToLayer(layers[0].get(), m, false, true);
        return m;
    }
    // The archive receives the document through its CViseeDocument base, the one that gives access
    // to the sights.
    platform::ArchiveDocument* ForArchive() { return static_cast<CViseeDocument*>(this); }

    std::vector<std::unique_ptr<CVisee>> visees;
    std::string pathName;
    struct Raster {
        std::string file;
        std::array<double, 4> box;
    };
    std::vector<Raster> rasters;
};

// Collects message texts in place of showing them and answers OK to each. The handler keeps a
// pointer to this object, so the destructor must put the previous handler back.
class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned int, const std::string& t) {
            texts.push_back(t);
            return kIdOk;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> texts;

private:
    XMessageHandler m_previous;
};

// Makes the missing parent folders as well, so a test can name a file in a media folder that does
// not exist yet.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The box starts at the object's position and is 0.001 wide, so its extents are never empty.
// Moving shifts the position and the box together.
TEST(Multimedia, ANewObjectHasItsTinyBoxAndPointsNorth) {
    MediaDocument doc;
    XMultimedia* m = doc.Add(10, 20, 5);
    const XEntityExtents& e = m->GetExtents();
    EXPECT_EQ(m->m_nKind, 29);
    EXPECT_DOUBLE_EQ(e.xmin, 10);
    EXPECT_DOUBLE_EQ(e.ymax, 20.001);
    EXPECT_DOUBLE_EQ(e.zmin, 5);
    EXPECT_DOUBLE_EQ(e.zmax, 5.001);
    EXPECT_DOUBLE_EQ(m->m_dDirection, kPi / 2);
    EXPECT_EQ(m->m_dScaleX, 1);
    const double from[3] = {0, 0, 0}, to[3] = {1, 2, 3};
    m->Move(from, to);
    EXPECT_DOUBLE_EQ(m->GetExtents().xmin, 11);
    EXPECT_DOUBLE_EQ(m->GetExtents().zmin, 8);
    // The angle replaces the direction and is not added to it: the result is 0.3, not pi/2 + 0.3.
    // The position stays where it was, although the point given is the origin.
    m->Rotate2(from, 0.3);
    EXPECT_DOUBLE_EQ(m->m_x, 11);
    EXPECT_DOUBLE_EQ(m->m_dDirection, 0.3);
}

TEST(Multimedia, TheSightIsTheOneAtTheObjectElseTheLastUnlessTheNearestIsFiveCloser) {
    struct Case {
        // Distances from the object, which stands at the origin between the two sights. With 3 and
        // 7 the nearest is only 4 closer, so the last one added wins; with 3 and 9 it is 6 closer
        // and is chosen.
        double nearest, last;
        int chosen; // 0 the nearest, 1 the last
    } cases[] = {{3, 7, 1}, {3, 9, 0}};
    for (const Case& c : cases) {
        MediaDocument doc;
        CVisee* nearest = doc.AddVisee(c.nearest, 0);
        CVisee* last = doc.AddVisee(-c.last, 0);
        XMultimedia* m = doc.Add(0, 0);
        // Passing null asks the object to choose its sight by itself.
        m->LinkToVisee(nullptr);
        EXPECT_EQ(m->GetVisee(), c.chosen ? last : nearest) << c.nearest << " " << c.last;
    }
    MediaDocument doc;
    CVisee* at = doc.AddVisee(0.05, 0);
    doc.AddVisee(20, 0);
    XMultimedia* m = doc.Add(0, 0);
    m->LinkToVisee(nullptr);
    EXPECT_EQ(m->GetVisee(), at);
    // The link is held on both sides, so the sight must list the object exactly once.
    ASSERT_EQ(at->GetMultimedia().size(), 1u);
    // An object exactly on the point keeps its direction and gets bearing 0.
    XMultimedia* on = doc.Add(20, 0);
    on->m_dDirection = 1.0;
    on->LinkToVisee(doc.visees[1].get());
    // With no distance between the two there is no angle to compute, so the bearing is fixed at 0
    // and the direction is left alone.
    EXPECT_EQ(on->m_dBearing, 0);
    EXPECT_EQ(on->m_dDirection, 1.0);
}

TEST(Multimedia, AnObjectFollowsItsSightThroughATurnOfItsBearing) {
    MediaDocument doc;
    CVisee* sight = doc.AddVisee(0, 0, 0);
    XMultimedia* m = doc.Add(10, 0);
    m->LinkToVisee(sight);
    EXPECT_DOUBLE_EQ(m->m_dDistance, 10);
    EXPECT_DOUBLE_EQ(m->m_dBearing, 0);
    EXPECT_DOUBLE_EQ(m->m_dReference, kPi / 2);
    // Linking aims the object back at its sight, which lies due west of it, hence pi.
    EXPECT_DOUBLE_EQ(m->m_dDirection, kPi);
    // A value of 100 is a quarter turn clockwise: the object keeps its distance of 10 and goes
    // from (10, 0) to (0, -10). The comparison allows a tolerance because the sine and cosine are
    // not exact there.
    sight->m_dG = 100;
    sight->UpdateMultimediaPositions();
    EXPECT_NEAR(m->m_x, 0, 1e-12);
    EXPECT_NEAR(m->m_y, -10, 1e-12);
    EXPECT_NEAR(m->m_dDirection, 0, 1e-12);
}

// The copy knows its sight, but the sight lists only the original, so an update moves the original
// from 10 to 15 and leaves the copy at 10.
TEST(Multimedia, ACopyHoldsItsSightButOnlyTheOriginalFollows) {
    MediaDocument doc;
    CVisee* sight = doc.AddVisee(0, 0, 0);
    XMultimedia* m = doc.Add(10, 0);
    m->LinkToVisee(sight);
    std::unique_ptr<XMultimedia> copy(static_cast<XMultimedia*>(m->Clone()));
    EXPECT_EQ(copy->GetVisee(), sight);
    sight->m_dXpt = 5;
    sight->UpdateMultimediaPositions();
    EXPECT_DOUBLE_EQ(m->m_x, 15);
    EXPECT_DOUBLE_EQ(copy->m_x, 10);
    // Destroying the sight must clear the pointer in the copy too, even though the copy was not
    // moved with the original.
    doc.visees.clear();
    EXPECT_EQ(copy->GetVisee(), nullptr);
    EXPECT_EQ(m->GetVisee(), nullptr);
}

TEST(Multimedia, TheSightComesBackFromItsIndexAfterReopening) {
    MediaDocument doc;
    for (int i = 0; i < 6; ++i)
        doc.AddVisee(i * 10, 0, 0);
    XMultimedia* m = doc.Add(40, 7);
    m->LinkToVisee(doc.visees[4].get());
    m->m_strName = "façade";
    // Filled on purpose: the file list is not archived, so it must come back empty.
    m->m_strFiles[0] = "jamais gardé";
    platform::Archive out;
    // The sight is stored as its index in the document, so the archive needs the document both for
    // writing and for reading.
    out.SetDocument(doc.ForArchive());
    out.WriteObject(m);
    {
        MediaDocument other;
        for (int i = 0; i < 6; ++i)
            other.AddVisee(i * 10, 0, 0);
        platform::Archive in(out.Bytes());
        // The other document has its own sights, which shows that the link is rebuilt from index 4
        // and not from an old address.
        in.SetDocument(other.ForArchive());
        auto back = in.ReadObject<XMultimedia>();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetVisee(), other.visees[4].get());
        EXPECT_EQ(back->m_strName, "façade");
        EXPECT_DOUBLE_EQ(back->m_dDistance, 7);
        EXPECT_DOUBLE_EQ(back->m_dBearing, kPi / 2);
        EXPECT_DOUBLE_EQ(back->m_dDirection, -kPi / 2);
        EXPECT_EQ(back->m_strFiles[0], "");
        // An index equal to the count links nothing.
        MediaDocument fewer;
        for (int i = 0; i < 4; ++i)
            fewer.AddVisee(i * 10, 0, 0);
        platform::Archive again(out.Bytes());
        again.SetDocument(fewer.ForArchive());
        auto unlinked = again.ReadObject<XMultimedia>();
        EXPECT_EQ(unlinked->GetVisee(), nullptr);
        // Distance and bearing are archived values, so they survive even when the sight cannot be
        // found.
        EXPECT_DOUBLE_EQ(unlinked->m_dDistance, 7);
    }
}

// No root results when the file name has no extension to remove or nothing in front of it.
TEST(Multimedia, TheRootIsTheDocumentLessItsOwnExtension) {
    struct Case {
        std::string path;
        std::optional<std::string> root;
    } cases[] = {
        {"/chantiers/Rue.kst", "/chantiers/Rue"},
        {"/chantiers/Levé.2021/rue", std::nullopt}, // never cut at a folder's full stop
        {"/chantiers/.kst", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        MediaDocument doc;
        doc.pathName = c.path;
        const auto root = XMultimedia::GetMultimediaRoot(&doc);
        EXPECT_EQ(root.has_value(), c.root.has_value()) << c.path;
        if (root && c.root) {
            EXPECT_EQ(root->string(), *c.root);
        }
    }
}

TEST(Multimedia, ANewNameSkipsTheFoldersThatAreThere) {
    kst::test::TempDir dir;
    MediaDocument doc;
    doc.pathName = (dir / "Rue.kst").string();
    // The search looks at the folders on disk: "info" and "info1" are taken, so the default name
    // becomes "info2". A base that ends in a number is counted up from it, 12 to 13 and 2021 to
    // 2022, and a base that is free is kept as it is.
    for (const char* name : {"info", "info1", "abc12", "2021"})
        fs::create_directories(dir / "Rue" / name);
    XMultimedia* m = doc.Add(0, 0);
    m->MakeUniqueName();
    EXPECT_EQ(m->m_strName, "info2");
    for (auto [base, expected] :
         {std::pair{"abc12", "abc13"}, std::pair{"2021", "2022"}, std::pair{"neuf", "neuf"}}) {
        const std::string b = base;
        m->MakeUniqueName(&b);
        EXPECT_EQ(m->m_strName, expected);
    }
    // An empty name is made unique before the folder is made.
    XMultimedia* fresh = doc.Add(0, 0);
    ASSERT_TRUE(fresh->EnsureFolder());
    EXPECT_EQ(fresh->m_strName, "info2");
    EXPECT_TRUE(fs::is_directory(dir / "Rue" / "info2"));
    // Without a saved document there is nothing to make.
    MediaDocument unsaved;
    EXPECT_FALSE(unsaved.Add(0, 0)->EnsureFolder());
}

TEST(Multimedia, DeletingANamedObjectTakesItsFolderANamelessOneTouchesNoFile) {
    kst::test::TempDir dir;
    MediaDocument doc;
    doc.pathName = (dir / "Rue.kst").string();
    Touch(dir / "Rue" / "porche" / "photo1.jpg");
    Touch(dir / "Rue" / "porche" / "note.rtf");
    Touch(dir / "Rue" / "export.shp");
    XMultimedia* named = doc.Add(0, 0);
    named->m_strName = "porche";
    EXPECT_TRUE(named->DeleteWithFiles());
    EXPECT_FALSE(fs::exists(dir / "Rue" / "porche"));
    EXPECT_TRUE(doc.entities.empty());
    // Joined to the root, these names would mean the root itself, its parent, a path back into it
    // or a nested folder. None of them yields a folder, so the object is removed and the files
    // stay.
    for (const char* name : {"", ".", "..", "../Rue", "a/b"}) {
        XMultimedia* m = doc.Add(0, 0);
        m->m_strName = name;
        // Asked before the deletion, because the object must not be used after DeleteWithFiles has
        // removed it.
        EXPECT_FALSE(m->GetFolder().has_value()) << name;
        EXPECT_TRUE(m->DeleteWithFiles());
        EXPECT_TRUE(fs::exists(dir / "Rue" / "export.shp")) << name;
    }
    EXPECT_TRUE(doc.entities.empty());
}

TEST(Multimedia, PhotosGoInAColumnAboveAndRightOfTheObject) {
    kst::test::TempDir dir;
    MediaDocument doc;
    doc.scale = 200;
    doc.pathName = (dir / "Rue.kst").string();
    XMultimedia* m = doc.Add(100, 50);
    m->m_strName = "porche";
    Messages messages;
    // The folder does not exist yet, so the call shows one message and inserts nothing.
    m->InsertPhotos();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Aucune donnée Multimédia");
    Touch(dir / "Rue" / "porche" / "a.jpg");
    Touch(dir / "Rue" / "porche" / "b.rtf");
    Touch(dir / "Rue" / "porche" / "c.jpg");
    m->InsertPhotos();
    ASSERT_EQ(doc.rasters.size(), 3u);
    // The first square has a side of 25 and starts 5 to the right of and 5 above the object at
    // (100, 50).
    EXPECT_EQ(doc.rasters[0].box, (std::array<double, 4>{105, 55, 130, 80}));
    // The first image was fitted to a height of 12.5; the gap is 2.4.
    EXPECT_DOUBLE_EQ(doc.rasters[1].box[1], 55 + 12.5 + 2.4);
    // The note keeps its square box.
    EXPECT_DOUBLE_EQ(doc.rasters[2].box[1], doc.rasters[1].box[1] + 25 + 2.4);
    EXPECT_EQ(fs::path(doc.rasters[2].file).filename(), "c.jpg");
}

TEST(Multimedia, OnlyTheFirstEightFilesAreListed) {
    kst::test::TempDir dir;
    MediaDocument doc;
    doc.pathName = (dir / "Rue.kst").string();
    for (int i = 0; i < 10; ++i)
        Touch(dir / "Rue" / "cour" / ("p" + std::to_string(i) + ".jpg"));
    fs::create_directories(dir / "Rue" / "cour" / "sous-dossier");
    XMultimedia* m = doc.Add(0, 0);
    m->m_strName = "cour";
    m->ListMultimediaFiles();
    EXPECT_EQ(fs::path(m->m_strFiles[0]).filename(), "p0.jpg");
    // Index 7 is the last of the eight places, so p8 and p9 are left out.
    EXPECT_EQ(fs::path(m->m_strFiles[7]).filename(), "p7.jpg");
}

} // namespace
