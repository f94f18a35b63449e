// Every button of the default profile shows a picture: each category's large
// and small strips are rendered as the ribbon renders them, and no cell that a
// button draws from may be empty, with the desktop theme's pictures and with
// the program's own alone.
#include "frame/ribbon/CUserProfileDictionary.h"
#include "tests/common/TempDir.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/ThemeIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSvgRenderer>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

void Unregister() {
    for (const auto& [id, name] : theme_icons::Table())
        BitmapRegistry::RegisterSvgResource(id, QByteArray());
}

// The share of pixels of a cell that are not transparent.
double Coverage(const QImage& strip, int cell, int side) {
    int drawn = 0;
    for (int y = 0; y < side; ++y)
        for (int x = cell * side; x < (cell + 1) * side; ++x)
            if (qAlpha(strip.pixel(x, y)) > 32) ++drawn;
    return static_cast<double>(drawn) / (side * side);
}

// The commands, by category, whose button draws from an empty cell.
std::string BlankButtons(const CUserProfile& profile) {
    std::ostringstream blank;
    for (const auto& c : profile.m_arCategories) {
        if (c->GetMaxImage() < 0) continue;
        for (const bool large : {true, false}) {
            const int side = large ? 32 : 16;
            const std::string path = BitmapRegistry::getInstance()->getRibbonImage(
                std::to_string(c->m_nCategoryId) + (large ? "#L" : "#S"), c->ImageIds(large),
                QSize(side, side));
            const QImage strip(QString::fromStdString(path));
            for (const auto& b : c->m_arButtons) {
                const int cell = large ? b->m_nLargeImage : b->m_nSmallImage;
                if (cell < 0) continue;
                const bool empty =
                    strip.isNull() || (cell + 1) * side > strip.width() || Coverage(strip, cell, side) < 0.04;
                if (empty) blank << " " << c->m_nCategoryId << "/" << b->m_nCommandId << (large ? "L" : "S");
            }
        }
    }
    return blank.str();
}

class RibbonPictures : public ::testing::Test {
protected:
    RibbonPictures() {
        BitmapRegistry::setCacheFolder((folders.Root() / "bitmaps").string());
        RegisterAllCategories(profile);
    }
    ~RibbonPictures() override { Unregister(); }
    kst::test::IsolatedUserFolders folders;
    CUserProfile profile;
};

TEST_F(RibbonPictures, EveryButtonOfEveryCategoryHasItsPicture) {
    ASSERT_GT(profile.m_arCategories.size(), 20u);
    EXPECT_EQ(BlankButtons(profile), "") << "with the program's own pictures";

    if (!std::filesystem::is_directory(theme_icons::DefaultFolder() / "actions"))
        GTEST_SKIP() << "the icon theme is missing: install breeze-icon-theme (tools/install-deps)";
    // Every name of the table is in the theme, and renders.
    EXPECT_EQ(theme_icons::Register(), static_cast<int>(theme_icons::Table().size()));
    EXPECT_EQ(BlankButtons(profile), "") << "with the theme's pictures";
}

TEST_F(RibbonPictures, EveryPictureIdOfTheProfileIsOurs) {
    // A button whose picture is only on the desktop would be blank elsewhere.
    BitmapRegistry::InitResources();
    std::set<int> missing;
    for (const auto& c : profile.m_arCategories)
        for (const auto& b : c->m_arButtons)
            if (b->m_nIconId >= 0 &&
                !QSvgRenderer(QStringLiteral(":/icons/%1.svg").arg(b->m_nIconId)).isValid())
                missing.insert(b->m_nIconId);
    std::ostringstream ids;
    for (int id : missing)
        ids << " " << id;
    EXPECT_EQ(ids.str(), "");
}

TEST_F(RibbonPictures, ThemeFilesAreReadWithTheirColourAndBadOnesAreLeftOut) {
    const std::filesystem::path theme = folders.Root() / "theme";
    std::filesystem::create_directories(theme / "actions" / "22");
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(theme / "actions" / "22" / (name + ".svg")) << text;
    };
    write(
        "document-save",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 22 22"><style>.ColorScheme-Text { color:#a01010; }</style>)"
        R"(<rect width="22" height="22" style="fill:currentColor" class="ColorScheme-Text"/></svg>)");
    write("document-open", "<svg this is not");
    write("edit-copy", "not a picture at all");

    struct Case {
        const char* name;
        bool read;
    };
    for (const Case& c : {Case{"document-save", true}, Case{"document-open", true}, Case{"edit-copy", false},
                          Case{"edit-paste", false}})
        EXPECT_EQ(theme_icons::ReadAction(theme, c.name).empty(), !c.read) << c.name;
    const std::string save = theme_icons::ReadAction(theme, "document-save");
    EXPECT_EQ(save.find("currentColor"), std::string::npos);
    EXPECT_NE(save.find("fill:#a01010"), std::string::npos);

    // The colour is the first one the text class is given, as the theme's
    // style sheets write it; without one, the theme's own dark grey.
    const struct {
        const char* sheet;
        const char* fill;
    } sheets[] = {
        {".ColorScheme-Text{color:#abc}", "#abc"},
        {".ColorScheme-Text {\n        color:#232629;\n      }", "#232629"},
        {".ColorScheme-Text\t{ color : #1234567890 }", "#12345678"},
        {".ColorScheme-Highlight { color:#3daee9; } .ColorScheme-Text { color:#a01010; }", "#a01010"},
        {".ColorScheme-Text { fill:#ff0000 } .ColorScheme-Text { color:#00ff00 }", "#00ff00"},
        {".ColorScheme-Textual { color:#ff0000 }", "#232629"},
        {".ColorScheme-Text { color:#ab }", "#232629"},
        {".ColorScheme-Text { color:red }", "#232629"},
        {"", "#232629"},
    };
    for (const auto& sheet : sheets) {
        write("document-new", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg"><style>)") +
                                  sheet.sheet + R"(</style><rect style="fill:currentColor"/></svg>)");
        EXPECT_NE(
            theme_icons::ReadAction(theme, "document-new").find(std::string("fill:") + sheet.fill + "\""),
            std::string::npos)
            << sheet.sheet;
    }
    std::filesystem::remove(theme / "actions" / "22" / "document-new.svg");

    // Only the valid file is registered ("&Enregistrer" and its siblings);
    // the broken "Ouvrir" keeps the program's picture.
    int saves = 0;
    for (const auto& [id, name] : theme_icons::Table())
        saves += name == "document-save";
    EXPECT_EQ(theme_icons::Register(theme), saves);
    const QImage red = BitmapRegistry::getInstance()->getResourceBitmap(15050, 22);
    EXPECT_EQ(QColor(red.pixel(11, 11)).rgb(), QColor(0xa0, 0x10, 0x10).rgb());
    EXPECT_EQ(BlankButtons(profile), "");
}

} // namespace
