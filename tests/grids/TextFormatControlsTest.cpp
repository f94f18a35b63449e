// The windows' part of the text formats: the combo box of formats and the
// entry fields' reading of fields that the plain reading leaves alone.
#include "grids/ui/XTextFormatControls.h"

#include "settings/XDico.h"
#include "tests/common/TempDir.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <fstream>

TEST(TextFormatControls, TheComboListsTheFormatsAndSelectsTheCurrentOne) {
    kst::test::TempDir dir;
    XTextFormat f(".fmt");
    f.m_strFolder = dir.Path().string();
    ASSERT_TRUE(f.Save("points"));
    ASSERT_TRUE(f.Save("stations"));
    QComboBox combo;
    combo.setEditable(true);
    XFormatComboList list(combo);
    f.FillFormatList(list, "stations");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), "stations");
    ASSERT_TRUE(f.Delete("stations"));
    // Filling the same box again has to replace its items, or the count would be above 1. The name
    // asked for is gone, so the remaining format becomes the current one.
    f.FillFormatList(list, "stations");
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), "points");
}

TEST(TextFormatControls, FieldsAreReadAsTheEntryFieldsReadThem) {
    kst::test::TempDir dir;
    const auto path = (dir / "heures.txt").string();
    std::ofstream(path) << "P1\t103045\t  12.5\n";
    XTime time;
    std::string nom;
    double x = 0;
    XDico dico;
    dico.AddOwnString("NOM", &nom, 0);
    dico.AddOwnTime("HEURE", &time);
    dico.AddOwnDouble("X", &x);
    XTextFormat f("txt");
    f.m_columns[0].m_strName = "NOM";
    f.m_columns[1].m_strName = "HEURE";
    f.m_columns[2].m_strName = "X";
    // The plain pass must come first, because the installed parser is static and serves every
    // XTextFormat from then on.
    for (bool entryFields : {false, true}) {
        if (entryFields) InstallTextFormatFieldParser();
        // Cleared on each pass so that a time left unread shows as 0.
        time.SetTime(0, 0, 0);
        ASSERT_TRUE(f.OpenFile(path, true));
        // Each field goes to the dico variable named by its column, so column 1 fills time through
        // "HEURE".
        ASSERT_TRUE(f.ReadRecord(dico));
        unsigned h = 0, m = 0, s = 0;
        time.GetTime(h, m, s);
        EXPECT_EQ(nom, "P1");
        EXPECT_EQ(x, 12.5);
        // Only the entry fields know a time.
        EXPECT_EQ(h * 10000 + m * 100 + s, entryFields ? 103045u : 0u);
    }
    // Takes the static parser out again so that later tests get the plain reading.
    XTextFormat::SetFieldParser({});
}
