// The field book of the reference site as the program opens it: the current
// row is painted as the selection, framed in the selection's colour, and a
// known point's row, tinted, is not.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "grids/XGridGeometry.h"
#include "tests/app/StartupFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class CarnetStartSelectionTest : public StartupTest {};

// How many pixels of the row's first and last pixel lines are the
// selection's colour, over the grid's width.
int FramedPixels(const QImage& picture, const QRect& row, const QColor& colour) {
    int framed = 0;
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y : {row.top(), row.bottom()})
            if (picture.pixelColor(x, y) == colour) ++framed;
    return framed;
}

TEST_F(CarnetStartSelectionTest, TheCurrentRowIsPaintedAsTheSelectionAndAKnownRowIsNot) {
    fs::copy_file(fs::path(KST_TEST_DATA) / "site" / "reference-v57.kst", m_site,
                  fs::copy_options::overwrite_existing);
    for (const int current : {0, 6}) {
        SCOPED_TRACE(current);
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        CKestDoc* doc = app.GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        // The fourth observation is a known point.
        ASSERT_NE(doc->m_arrVisees[3]->m_nFlags & CVisee::kKnownXY, 0u);
        CMainFrame& frame = *app.m_pRuntime->MainFrame();
        frame.resize(1366, 768);
        CCarnetView* book = nullptr;
        for (QMdiSubWindow* child : frame.MdiArea()->subWindowList())
            if (auto* b = dynamic_cast<CCarnetView*>(child->widget())) book = b;
        ASSERT_NE(book, nullptr);
        if (current) book->Rows().SelectRow(0, current);
        book->update();
        QCoreApplication::processEvents();
        ASSERT_EQ(book->GetCurrentRecord(), current);
        const QImage picture = book->grab().toImage();
        const QColor selection = book->palette().color(QPalette::Highlight);
        // A row from its first cell to the left half of the grid, inside
        // the grid lines.
        const auto rowRect = [&](int record) {
            XGridRect cell;
            EXPECT_EQ(book->GetCellRect(0, 0, record, &cell, true), 2) << record;
            return QRect(cell.left + 1, cell.top + 1, picture.width() / 2, cell.Height() - 2);
        };
        EXPECT_GT(FramedPixels(picture, rowRect(current), selection), picture.width() / 4)
            << "the current row is not framed";
        EXPECT_EQ(FramedPixels(picture, rowRect(3), selection), 0) << "the known row reads as selected";
        app.ExitInstance();
    }
}

} // namespace
