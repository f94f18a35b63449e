// The station, shares and code tables of the reference site, opened in the
// program at the widths of a laptop and of a desktop screen: every column is
// as wide as its title and as its widest value in its format, with the
// cell's margins, so no digit and no title is cut.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "building/shares/CTantieme.h"
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "frame/CMainFrame.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "platform/gui/FrameView.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XValueType.h"
#include "tests/app/StartupFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class GridColumnsFitTest : public StartupTest {};

// The widest of a column's title and of its rows' values as the column's
// format writes them; a long text counts up to the text columns' width.
int Widest(KestArrayView& grid, int c, std::string& longest) {
    const XWorkSheetColumn* column = grid.GetColumn(c);
    const QString title = QString::fromStdString(grid.GetColumnTitle(c));
    const QFontMetrics cells(grid.GridFont());
    int widest = std::max(QFontMetrics(grid.font()).horizontalAdvance(title), cells.horizontalAdvance(title));
    const std::size_t rows = grid.GetArray() ? grid.GetArray()->GetCount() : 0;
    for (std::size_t r = 0; r < rows && column; ++r) {
        XDico dico;
        XDicoVariable record;
        if (!grid.GetArray()->SelectRowObject(dico, grid.Category(), r) ||
            !dico.GetVariable(column->variable, record) || !record.m_pAddress)
            continue;
        XFormat format;
        std::string text;
        if (!format.Create(column->format.empty() ? "Standard" : column->format, record.m_nType) ||
            !format.FormatValue(record.m_nType, record.m_pAddress, text, record.m_nDecimals == -1))
            continue;
        int w = cells.horizontalAdvance(QString::fromStdString(text));
        if (record.m_nType == kVtString) w = std::min(w, KestArrayView::kWidestTextColumn);
        if (w > widest) widest = w, longest = text;
    }
    return widest;
}

TEST_F(GridColumnsFitTest, StationSharesAndCodeColumnsShowEveryTitleAndValueWhole) {
    fs::copy_file(fs::path(KST_TEST_DATA) / "site" / "reference-v57.kst", m_site,
                  fs::copy_options::overwrite_existing);
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(doc->m_arrStations.GetCount(), 0);
    // A shares table with long names and areas, and a code with long
    // layers, beside what the site holds.
    if (doc->m_arrTantiemes.IsEmpty()) {
        auto table = std::make_unique<CTantieme>();
        table->m_strName = "Copropriété de la résidence des Tilleuls";
        doc->m_arrTantiemes.Add(std::move(table));
    }
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_unique<CElement>();
        row->m_strLot = "Lot " + std::to_string(100 + i);
        row->m_strDesignation = "Appartement traversant du troisième étage";
        row->m_strBatiment = "Bâtiment B";
        row->m_dSurfBrute = 1234.5678 * (i + 1);
        row->m_dCoeff = 0.85;
        row->m_nTantieme = 345 * (i + 1);
        doc->m_arrTantiemes[0]->AddElement(std::move(row));
    }
    if (doc->m_arrCodes.GetCount() == 0) {
        auto code = std::make_unique<CCode>();
        code->m_strCode = "BORDURE_TROTTOIR";
        doc->m_arrCodes.Add(std::move(code));
    }
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    for (const int width : {1366, 1920}) {
        frame.resize(width, width == 1366 ? 768 : 1080);
        frame.MdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        for (const char* viewClass : {"CStationView", "CTantiemeView", "CCodeView"}) {
            ASSERT_TRUE(app.OpenViewOfClass(viewClass)) << viewClass;
            QCoreApplication::processEvents();
            KestArrayView* grid = nullptr;
            for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
                const auto* view = dynamic_cast<const platform::FrameView*>(child->widget());
                if (view && view->ViewClassName() == viewClass)
                    grid = dynamic_cast<KestArrayView*>(child->widget());
            }
            ASSERT_NE(grid, nullptr) << viewClass;
            ASSERT_GT(grid->GetArray() ? grid->GetArray()->GetCount() : 0u, 0u)
                << viewClass << " shows no row";
            ASSERT_GT(grid->ViewColumnCount(), 2) << viewClass;
            for (int c = 0; c < grid->ViewColumnCount(); ++c) {
                std::string longest;
                const int widest = Widest(*grid, c, longest);
                EXPECT_GE(grid->GetColumnWidth(c), widest + 4)
                    << width << " px, " << viewClass << ", column " << grid->GetColumnTitle(c) << ": \""
                    << longest << "\" is cut";
            }
        }
    }
    doc->SetModifiedFlag(false);
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace
