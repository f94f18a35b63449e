// The look-up of a code icon in the two icon folders.
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/IconBitmap.h"

#include <QImage>
#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(IconBitmap, TheCodificationFolderThenTheProgramsThenTheBaseCode) {
    const std::vector<std::string> expected = {
        "c/AR12.svg", "c/AR12.bmp", "p/AR12.svg", "p/AR12.bmp",
        "c/AR1.svg",  "c/AR1.bmp",  "p/AR1.svg",  "p/AR1.bmp"};
    EXPECT_EQ(IconBitmapCandidates("c/", "p/", "AR12.svg"), expected);
    EXPECT_EQ(IconBitmapCandidates("", "p/", "X.bmp"), (std::vector<std::string>{"p/X.bmp"}));
    EXPECT_TRUE(IconBitmapCandidates("c/", "p/", "").empty());

    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    BitmapRegistry::setCacheFolder((dir / "cache").string());
    const std::string codif = (dir / "c").string() + "/", program = (dir / "p").string() + "/";
    std::filesystem::create_directories(dir / "c");
    std::filesystem::create_directories(dir / "p");
    EXPECT_TRUE(GetIconBitmap(codif, program, "AR12.svg", std::nullopt, 32).isNull());
    // Only the base code's BMP in the program folder: found, at the size asked.
    QImage base(10, 20, QImage::Format_RGB32);
    base.fill(Qt::red);
    ASSERT_TRUE(base.save(QString::fromStdString(program + "AR1.bmp"), "BMP"));
    QImage found = GetIconBitmap(codif, program, "AR12.svg", std::nullopt, 32);
    ASSERT_EQ(found.size(), QSize(32, 32));
    EXPECT_EQ(found.pixelColor(5, 5), QColor(Qt::red));
    // The codification's own SVG comes first, on the background asked.
    std::ofstream(codif + "AR12.svg") << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                         "<rect x='0' y='0' width='10' height='5' fill='#0000ff'/></svg>";
    found = GetIconBitmap(codif, program, "AR12.svg", QColor(Qt::green), 20);
    ASSERT_EQ(found.size(), QSize(20, 20));
    EXPECT_EQ(found.pixelColor(10, 2), QColor(Qt::blue));
    EXPECT_EQ(found.pixelColor(10, 17), QColor(Qt::green));
}

} // namespace
