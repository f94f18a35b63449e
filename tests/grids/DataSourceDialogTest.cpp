/*
 * A connection text is built from the chosen data source, with typed text taking precedence over
 * the list and its outer blanks removed.
 */
#include "grids/ui/CDataSourceDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

TEST(DataSourceDialog, GivesTheTypedTextOrTheChosenSource) {
    // The second source has no description, so it checks that the connection uses the name alone.
    CDataSourceDialog dialog({{"points", "Points du chantier"}, {"voies", ""}});
    ASSERT_EQ(dialog.SourceList()->count(), 2);
    EXPECT_EQ(dialog.SourceList()->item(0)->text().toStdString(), "points — Points du chantier");
    EXPECT_EQ(dialog.ConnectionText(), "DSN=points;");
    dialog.SourceList()->setCurrentRow(1);
    EXPECT_EQ(dialog.ConnectionText(), "DSN=voies;");
    dialog.TextField()->setText("  DRIVER=SQLite3;DATABASE=/x.sqlite;  ");
    EXPECT_EQ(dialog.ConnectionText(), "DRIVER=SQLite3;DATABASE=/x.sqlite;");
    CDataSourceDialog none({});
    EXPECT_EQ(none.ConnectionText(), "");
}
