// Naming a new GIS table: blanks around the name go, and a name the
// directory has already is refused with its message.
#include "codification/CShapeDirectory.h"
#include "gis/ui/CShapeNomTableDialog.h"
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(CShapeNomTableDialog, ATrimmedNameMakesOneTableAndASecondIsRefused) {
    std::vector<std::string> shown;
    SetXMessageBoxResponder([&](XMessageBoxDialog& box) {
        shown.push_back(box.Text());
        return 1;
    });
    CShapeDirectory directory;
    CShapeRecordDesc* table = CreateShapeTable(directory, "  Parcelles  ");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_strName, "Parcelles");
    EXPECT_TRUE(table->m_arrAttributes.empty());
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(CreateShapeTable(directory, "Parcelles"), nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{"La table Parcelles existe déjà"});
    EXPECT_EQ(CreateShapeTable(directory, "   "), nullptr);
    EXPECT_EQ(shown.size(), 1u) << "a blank name makes no table and says nothing";
    EXPECT_EQ(directory.m_arrRecords.size(), 1u);
    SetXMessageBoxResponder(nullptr);
}

} // namespace
