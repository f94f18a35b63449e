/*
 * Checks how raster calibration files are read, stage by stage. The extension gives the kind of
 * file and the image's name, the text gives control points or the six terms of a world file, and
 * pairs made from those terms feed a fit from image to world positions. Most tests run a table of
 * cases and print the failing input. The last one follows the whole chain on a real PNG and
 * compares its corners with those of gdalinfo, and is skipped where that program is absent.
 */
#include "view/RasterCalibrationFiles.h"

#include "geodesy/CHelmert.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr auto& WriteText = kst::test::WriteFile;

// Collects what the command prints until its end. A command that cannot be started gives an empty
// text and the exit status is not looked at, so the caller has to check the content.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        // The last block is usually shorter than the buffer, so the append goes by the count read
        // and not by a terminating zero.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

} // namespace

// Two images exist on disk. b.tfw finds b.tif in the case it has there, while d.twfx, with no
// image beside it, gives the name d.TIF. The cadastre kinds give no image, as theirs is named
// inside the text.
TEST(RasterCalibrationFiles, KindsAndImagesFollowTheExtensionWhateverItsCase) {
    kst::test::TempDir dir;
    WriteText(dir / "a.png", "");
    WriteText(dir / "b.tif", "");
    const struct {
        const char* file;
        XCalibrationKind kind;
        const char* image;
    } cases[] = {
        {"a.PGW", XCalibrationKind::WorldFile, "a.png"},  {"a.pgw", XCalibrationKind::WorldFile, "a.png"},
        {"c.jgw", XCalibrationKind::WorldFile, "c.jpg"},  {"b.tfw", XCalibrationKind::WorldFile, "b.tif"},
        {"d.twfx", XCalibrationKind::WorldFile, "d.TIF"}, {"e.TL1", XCalibrationKind::LambertI, "e.TIF"},
        {"e.tl2", XCalibrationKind::LambertII, "e.TIF"},  {"f.txt", XCalibrationKind::Cadastre, ""},
        {"f.cal", XCalibrationKind::Cadastre, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CalibrationKindOf(dir / c.file), c.kind) << c.file;
        const fs::path image = CalibrationImagePath(dir / c.file);
        EXPECT_EQ(image.empty() ? std::string() : image.filename().string(), c.image) << c.file;
    }
}

// The first heading opens a section of two pairs, closed by "fin de section", so the (99, 99) line
// after it is not taken. The second heading opens another: (50,60) counts and the cut-off (70, 80)
// does not, which makes three pairs. Line ends, spaces and the arrow vary on purpose between the
// lines.
TEST(RasterCalibrationFiles, CadastreTextReadsEverySectionOfControlPoints) {
    const std::string text = "En-tête\r\nFichier image\r\nplans\\feuille 1.TIF\r\nÉchelle 1/1000\r\n"
                             "Points d'appuis :\r\n(10.5, 20) -> (1000.25, 2000)\r\n( 30 ,40)(3000,4000)\r\n"
                             "fin de section\r\n(99, 99) (99, 99)\r\n"
                             "Points d'appuis :\n(50,60) (5000,6000)\n(70, 80) (7000\n";
    XCadastreCalibration read;
    ASSERT_TRUE(ReadCadastreCalibration(text, read));
    EXPECT_EQ(read.imageName, "plans\\feuille 1.TIF");
    ASSERT_EQ(read.pairs.size(), 3u);
    EXPECT_DOUBLE_EQ(read.pairs[0].x, 10.5);
    EXPECT_DOUBLE_EQ(read.pairs[0].X, 1000.25);
    EXPECT_DOUBLE_EQ(read.pairs[1].y, 40);
    EXPECT_DOUBLE_EQ(read.pairs[2].Y, 6000);

    XCadastreCalibration none;
    EXPECT_FALSE(ReadCadastreCalibration("Points d'appuis :\n(1,2)(3,4)\n", none));
    EXPECT_FALSE(ReadCadastreCalibration("Fichier image", none)); // no name line
}

// The decision rests on the path, as no file is created here. Backslashes count as separators on
// this platform too. "scans/../../f.tif" goes down one folder and up two, which from
// /data/cadastre ends at /data/f.tif, outside the folder.
TEST(RasterCalibrationFiles, CadastreImageStaysInTheCalibrationFolder) {
    const fs::path calibration = "/data/cadastre/feuille.txt";
    const struct {
        const char* name;
        bool accepted;
        const char* image;
    } cases[] = {{"feuille.TIF", true, "/data/cadastre/feuille.TIF"},
                 {"scans\\f1.tif", true, "/data/cadastre/scans/f1.tif"},
                 {"..\\autre\\f.tif", false, ""},
                 {"scans/../../f.tif", false, ""},
                 {"/etc/passwd", false, ""},
                 {"\\\\serveur\\f.tif", false, ""},
                 {"C:\\plans\\f.tif", false, ""},
                 {"", false, ""}};
    for (const auto& c : cases) {
        fs::path image;
        EXPECT_EQ(ResolveCadastreImage(calibration, c.name, image), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(image, fs::path(c.image)) << c.name;
        }
    }
}

// A Lambert file holds ten numbers: 400 and 300 give the image's extent in y and x, and the other
// eight are four X, Y corners. Here X runs over 300 and Y over 400, one unit for each pixel.
TEST(RasterCalibrationFiles, NumberFilesNeedAllTheirNumbers) {
    XLambertCalibration lambert;
    ASSERT_TRUE(ReadLambertCalibration("400\n300\n600000\n2000000.0\n600300\n2000000\n600000\n1999600\n"
                                       "600300\r\n1999600\r\n",
                                       lambert));
    const auto pairs = LambertPairs(lambert);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_DOUBLE_EQ(pairs[0].y, 400);
    EXPECT_DOUBLE_EQ(pairs[1].x, 300);
    EXPECT_DOUBLE_EQ(pairs[3].X, 600300);
    EXPECT_DOUBLE_EQ(pairs[3].Y, 1999600);
    // Nine numbers, one short; the next text has ten lines, but one of them is no number.
    EXPECT_FALSE(ReadLambertCalibration("400\n300\n1\n2\n3\n4\n5\n6\n7\n", lambert));
    EXPECT_FALSE(ReadLambertCalibration("400\n300\nx\n2\n3\n4\n5\n6\n7\n8\n", lambert));

    XWorldFile world;
    EXPECT_TRUE(ReadWorldFile("0.5\n0\n0\n-0.5\n100.25\n200.25\n", world));
    EXPECT_DOUBLE_EQ(world.e, -0.5);
    EXPECT_DOUBLE_EQ(world.f, 200.25);
    EXPECT_FALSE(ReadWorldFile("0.5\n0\n0\n-0.5\n100.25\n", world));
    EXPECT_FALSE(ReadWorldFile("0.5\n0\n0\n-0.5\nnan\n200\n", world)); // no point can lie there
    // 1e400 is beyond the range of a double, and the file is refused like the one with nan.
    EXPECT_FALSE(ReadWorldFile("0.5\n0\n0\n-0.5\n1e400\n200\n", world));
}

TEST(RasterCalibrationFiles, LambertZoneByTopLeftY) {
    const struct {
        XCalibrationKind kind;
        double y;
        const char* system;
    } cases[] = {{XCalibrationKind::LambertI, 2000000.0, "NTF - Lambert I"},
                 {XCalibrationKind::LambertII, 2000000.0, "NTF - Lambert II"},
                 {XCalibrationKind::LambertII, 2000000.01, "NTF - Lambert II étendu"},
                 {XCalibrationKind::LambertI, 2400000.0, "NTF - Lambert II étendu"}};
    for (const auto& c : cases)
        EXPECT_EQ(LambertSourceSystem(c.kind, c.y), c.system) << c.y;
}

// The corners of a PNG placed by its world file are those GDAL gives for the
// same pair of files.
TEST(RasterCalibrationFiles, WorldFileCornersAgreeWithGdal) {
    if (!fs::exists("/usr/bin/gdalinfo")) GTEST_SKIP() << "gdal-bin is not installed";
    kst::test::TempDir dir;
    // Unequal sides, so that a swap of width and height cannot pass unnoticed.
    const int width = 37, height = 23;
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "carte.png").string()), "PNG"));
    int w = 0, h = 0;
    ASSERT_TRUE(ReadImageSize(dir / "carte.png", w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);

    // Without rotation, and turned by a similarity (B = D, A = -E).
    const char* worlds[] = {"0.5\n0\n0\n-0.5\n652000.25\n6862000.75\n",
                            "0.4\n0.3\n0.3\n-0.4\n652000.25\n6862000.75\n"};
    for (const char* text : worlds) {
        // GDAL reads the file beside the PNG while the code under test reads the same text from
        // memory.
        WriteText(dir / "carte.pgw", text);
        XWorldFile world;
        ASSERT_TRUE(ReadWorldFile(text, world));
        // A Helmert fit knows a shift, a rotation and a single scale. The second world file suits
        // it: its terms 0.4 and 0.3 give a pixel of 0.5 along both axes.
        CHelmert fit;
        for (const auto& p : WorldFilePairs(world, w, h))
            fit.AddPoint(p.x, p.y, p.X, p.Y, false);
        ASSERT_TRUE(fit.Compute(false)) << text;

        const std::string json = RunCommand("/usr/bin/gdalinfo -json '" + (dir / "carte.png").string() + "'");
        const QJsonObject corners =
            QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["cornerCoordinates"].toObject();
        ASSERT_FALSE(corners.isEmpty()) << json;
        // Image positions have y upwards from the bottom edge, so the upper corners lie at y = h.
        // In the first world file the upper left corner is half a pixel from the first centre:
        // 652000.25 - 0.25 = 652000 and 6862000.75 + 0.25 = 6862001.
        const struct {
            const char* name;
            double x, y;
        } expected[] = {{"upperLeft", 0, double(h)},
                        {"upperRight", double(w), double(h)},
                        {"lowerLeft", 0, 0},
                        {"lowerRight", double(w), 0}};
        for (const auto& e : expected) {
            double X = 0, Y = 0;
            ASSERT_TRUE(fit.Convert(e.x, e.y, &X, &Y));
            const QJsonArray gdal = corners[e.name].toArray();
            EXPECT_NEAR(X, gdal[0].toDouble(), 1e-6) << e.name << " " << text;
            EXPECT_NEAR(Y, gdal[1].toDouble(), 1e-6) << e.name << " " << text;
        }
    }
    EXPECT_FALSE(ReadImageSize(dir / "carte.pgw", w, h));
}
