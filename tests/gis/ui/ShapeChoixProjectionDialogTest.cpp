// The coordinate system of the ".prj" file: the systems of the table, the
// given one selected, a last entry to customise, and OK handing the choice.
#include "gis/ui/CShapeChoixProjectionDialog.h"

#include "tests/ui/UiTestApp.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(CShapeChoixProjectionDialog, TheGivenSystemIsSelectedAndOkHandsTheChoice) {
    std::string probe;
    std::string first;
    {
        CShapeChoixProjectionDialog d(probe);
        ASSERT_TRUE(d.Create());
        QComboBox* list = d.Projections();
        ASSERT_GE(list->count(), 3) << "the built-in table and the last entry";
        EXPECT_EQ(list->itemText(list->count() - 1), "Personnaliser");
        first = list->itemText(1).toStdString();
    }
    std::string name = first;
    CShapeChoixProjectionDialog d(name);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.Projections()->currentText().toStdString(), first);
    d.Projections()->setCurrentIndex(0);
    EXPECT_EQ(kst::test::PressButton(d, 1), 1);
    EXPECT_EQ(name, d.Projections()->itemText(0).toStdString());
}

} // namespace
