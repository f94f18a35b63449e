// Calibration files placing their images as rasters of the site: where the
// corners land, and which failures skip a file or end the command.
#include "view/RasterCalibrationPlacement.h"

#include "document/CKestDoc.h"
#include "entities/XRaster.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gathers the messages of the command in place of showing them. The handler captures the fixture,
// so the destructor puts the former one back while the messages still exist.
class RasterCalibrationPlacementTest : public ::testing::Test {
protected:
    RasterCalibrationPlacementTest() {
        doc.OnNewDocument();
        m_handler = SetXMessageHandler([this](unsigned int, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
    }
    ~RasterCalibrationPlacementTest() override { SetXMessageHandler(m_handler); }

    // The suffix of the name picks the image format. The check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    fs::path Picture(const char* name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const fs::path path = dir / name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
        return path;
    }
    fs::path Text(const char* name, const std::string& text) {
        const fs::path path = dir / name;
        // Binary mode keeps the line ends as the test wrote them. The stream is a temporary,
        // closed at the end of the statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<XRaster*> Rasters() const {
        std::vector<XRaster*> list;
        for (std::ptrdiff_t i = 0; i < doc.GetEntityList().GetCount(); ++i)
            if (auto* r = dynamic_cast<XRaster*>(doc.GetEntityList().GetAt(i))) list.push_back(r);
        return list;
    }

    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;

private:
    XMessageHandler m_handler;
};

} // namespace

// The world file places the centre of the first pixel at (1000.25, 2000.25) with pixels of 0.5.
// The left edge is thus 1000 and the top 2000.5; 40 pixels reach 1020 to the right and 20 reach
// 1990.5 at the bottom.
TEST_F(RasterCalibrationPlacementTest, WorldFilePutsTheCornersHalfAPixelBeyondTheFirstCentre) {
    Picture("carte.png", 40, 20);
    const fs::path world = Text("carte.PGW", "0.5\n0\n0\n-0.5\n1000.25\n2000.25\n");
    int placedHook = 0;
    EXPECT_EQ(PlaceCalibratedRasters(doc, {world}, {nullptr, [&placedHook](XRaster&) { ++placedHook; }}), 1);
    EXPECT_EQ(placedHook, 1);
    const auto rasters = Rasters();
    ASSERT_EQ(rasters.size(), 1u);
    // Corners bottom-left, bottom-right, top-right, top-left.
    const double expected[4][2] = {{1000, 1990.5}, {1020, 1990.5}, {1020, 2000.5}, {1000, 2000.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rasters[0]->m_corners[i][0], expected[i][0], 1e-6) << i;
        EXPECT_NEAR(rasters[0]->m_corners[i][1], expected[i][1], 1e-6) << i;
    }
    EXPECT_TRUE(messages.empty());
}

// A missing Lambert image, a text with too few numbers and a cadastre image outside the folder
// skip their file. A missing world-file image or a calibration that cannot be opened ends the
// command: the good file after it is not placed, but rasters placed before it still count.
TEST_F(RasterCalibrationPlacementTest, FailuresSkipTheFileOrEndTheCommand) {
    Picture("bon.png", 10, 10);
    Picture("feuille.png", 10, 10);
    const fs::path good = Text("bon.pgw", "1\n0\n0\n-1\n0.5\n9.5\n");
    const fs::path noWorldImage = Text("absent.jgw", "1\n0\n0\n-1\n0\n0\n");
    const fs::path noLambertImage = Text("zone.tl2", "10\n10\n0\n10\n10\n10\n0\n0\n10\n0\n");
    const fs::path tooFew = Text("court.pgw", "1\n0\n0\n");
    const fs::path climbing =
        Text("haut.txt", "Fichier image\n..\\feuille.png\nPoints d'appuis :\n(0,0) (0,0)\n(10,0) (10,0)\n");
    const fs::path cadastre = Text("feuille.txt", "Fichier image\r\nfeuille.png\r\nPoints d'appuis :\r\n"
                                                  "(0,0) (100,200)\r\n(10,0) (110,200)\r\n");
    const fs::path unreadable = dir / "manque.txt";
    // The image of court.pgw exists, so that file fails for its three numbers alone, and without a
    // message.
    Picture("court.png", 10, 10);
    const struct {
        std::vector<fs::path> files;
        int placed;
        std::vector<std::string> messages;
    } cases[] = {
        {{noLambertImage, good}, 1, {"Impossible de trouver le fichier " + (dir / "zone.TIF").string()}},
        {{noWorldImage, good}, 0, {"Impossible de trouver le fichier " + (dir / "absent.jpg").string()}},
        {{tooFew, climbing, cadastre}, 1, {"Impossible de trouver le fichier ..\\feuille.png"}},
        {{good, unreadable, good}, 1, {"Impossible d'ouvrir le fichier " + unreadable.string()}},
    };
    // The document is shared by the cases and its rasters pile up, while the messages start afresh
    // and the result counts one call.
    for (const auto& c : cases) {
        messages.clear();
        EXPECT_EQ(PlaceCalibratedRasters(doc, c.files, {}), c.placed) << c.files[0];
        EXPECT_EQ(messages, c.messages) << c.files[0];
    }
    // The cadastre's two points moved the image by (100, 200).
    bool moved = false;
    // Looks through the rasters of the earlier cases too, since several lie at other places.
    for (XRaster* r : Rasters())
        moved =
            moved || (std::abs(r->m_corners[0][0] - 100) < 1e-6 && std::abs(r->m_corners[0][1] - 200) < 1e-6);
    EXPECT_TRUE(moved);
}
