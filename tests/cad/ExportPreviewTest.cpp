// The PDF export dialog and its preview: the page fitted as a picture, its
// place in the window, the page of each layout rendered, the temporary file
// gone with the dialog, and the audit window's two lists.
#include "cad/exchange/Pdf2Bmp.h"
#include "cad/exchange/XDrawingExchange.h"
#include "cad/ui/CAuditDlg.h"
#include "cad/ui/CExport2PDFDialog.h"
#include "cad/ui/CExport2PDFPreview.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "tests/common/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

// Gives the model and the sheet one line each, so both layouts have something to draw and the
// export has two pages.
void TwoLayouts(Database& db) {
    db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(100, 50, 0)));
    db.Open<BlockTableRecord>(db.PaperSpaceId(), OpenMode::ForWrite)
        ->AppendEntity(std::make_unique<DbLine>(Point3d(10, 10, 0), Point3d(200, 150, 0)));
}

// Takes a snapshot of the full paths in the system's temporary folder. Comparing one from before
// with one from after shows files left behind whatever their names are.
std::set<std::string> TemporaryPdfAndBmp() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(QDir::tempPath().toStdString())) {
        const std::string ext = e.path().extension().string();
        if (ext == ".pdf" || ext == ".bmp") names.insert(e.path().string());
    }
    return names;
}

} // namespace

TEST(PdfPreview, APageIsFittedInTheRequestedSize) {
    struct Case {
        double w, h;
        int rw, rh;
        double ow, oh;
    } cases[] = {
        {297, 210, 1000, 1000, 1000, 1000 * 210 / 297.0}, // wide: the width holds
        {210, 297, 1000, 1000, 1000 * 210 / 297.0, 1000}, // tall: the height holds
        {100, 100, 640, 480, 480, 480},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        // The smaller of the two ratios sets the scale. For 100 x 100 in 640 x 480 they are 6.4
        // and 4.8, so the result is 480 x 480.
        Pdf2Bmp::Fit(c.w, c.h, c.rw, c.rh, w, h);
        EXPECT_NEAR(w, c.ow, 1e-9);
        EXPECT_NEAR(h, c.oh, 1e-9);
    }
}

TEST(PdfPreview, ThePictureKeepsItsTopAndIsCentredAcross) {
    // A landscape page in a tall window: the width fills, space below.
    XPreviewPlacement a = PlacePreview(400, 900, 40, 297, 210);
    // The width decides here, as 400 / 297 is smaller than 860 / 210. The height is 282.8 cut to
    // 282, and the picture ends at 322 of 900.
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 40);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.height, static_cast<int>(400 * 210 / 297.0));
    EXPECT_LT(a.top + a.height, 900);
    // A portrait page in a wide window: the height fills, centred.
    XPreviewPlacement b = PlacePreview(1200, 640, 40, 210, 297);
    // The top strip of 40 leaves 600 for the height, and the width is 424.24 cut to 424. The left
    // edge comes from the uncut width: (1200 - 424.24) / 2 = 387.88 gives 387, whereas starting
    // from 424 would give 388.
    EXPECT_EQ(b.top, 40);
    EXPECT_EQ(b.height, 600);
    EXPECT_EQ(b.width, static_cast<int>(210 * 600 / 297.0));
    EXPECT_EQ(b.left, static_cast<int>((1200 - 210 * 600 / 297.0) * 0.5));
}

TEST(PdfPreview, EachLayoutRendersItsPageAndTheTemporaryFileGoesWithTheDialog) {
    Database db;
    TwoLayouts(db);
    XPdfExportSource source;
    source.dwg = &db;
    source.layouts = DwgLayoutNames(db);
    // Taken before the dialog exists, so that files already in the folder do not count against it.
    const std::set<std::string> before = TemporaryPdfAndBmp();
    std::string temporary;
    {
        // The dialog lives in an inner scope because its destruction is what has to remove the
        // temporary file, and that is checked after the brace.
        CExport2PDFDialog dialog(source);
        dialog.OnPreview();
        CExport2PDFPreview* preview = dialog.Preview();
        ASSERT_NE(preview, nullptr) << dialog.m_strLastError;
        temporary = preview->File();
        ASSERT_TRUE(fs::exists(temporary));
        EXPECT_EQ(fs::path(temporary).extension(), ".pdf");
        EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(QDir::tempPath().toStdString()));
        // A tall, narrow window makes the width the limit for a landscape page, so the picture
        // must be exactly 400 wide with free space under it.
        preview->resize(400, 900);
        preview->UpdatePicture();
        EXPECT_EQ(preview->m_nLastPage, 1);
        EXPECT_GT(preview->BitmapWidth(), preview->BitmapHeight()) << "a landscape page";
        const QRect placed = preview->PictureGeometry();
        EXPECT_EQ(placed.width(), 400);
        EXPECT_LT(placed.bottom(), 900 - 100) << "empty space below";
        // The layout list is found by its object name. Its index starts at 0 and the PDF pages at
        // 1, so index 1 shows page 2.
        auto* combo = preview->findChild<QComboBox*>("1113");
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(1);
        preview->UpdatePicture();
        EXPECT_EQ(preview->m_nLastPage, 2);
        combo->setCurrentIndex(0);
        // Read after the selection has changed back but before the update, so the increase by one
        // is the rendering done by UpdatePicture itself.
        const int renders = preview->m_nRenders;
        preview->UpdatePicture();
        EXPECT_EQ(preview->m_nLastPage, 1);
        EXPECT_EQ(preview->m_nRenders, renders + 1) << "only one page is kept: the first is rendered again";
        // A second preview replaces the file.
        dialog.OnPreview();
        EXPECT_FALSE(fs::exists(temporary));
        // The same preview object now holds another file; its path is kept for the check after the
        // dialog is gone.
        temporary = preview->File();
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(TemporaryPdfAndBmp(), before) << "no .pdf or .bmp left in the temporary folder";
}

TEST(PdfPreview, TheDialogWritesTheChosenLayouts) {
    kst::test::TempDir dir;
    Database db;
    TwoLayouts(db);
    XPdfExportSource source;
    source.dwg = &db;
    source.layouts = DwgLayoutNames(db);
    CExport2PDFDialog dialog(source);
    // Without any input the dialog asks for A4 landscape and for all the layouts it was given.
    const XPdfExportRequest r = dialog.Request();
    EXPECT_EQ(r.paperWidthMm, 297);
    EXPECT_EQ(r.paperHeightMm, 210);
    EXPECT_EQ(r.layouts, source.layouts);
    dialog.SetFile((dir / "plan.pdf").string());
    EXPECT_TRUE(dialog.Export()) << dialog.m_strLastError;
    // The last argument is the page number as text. An image for page 2 and none for page 3
    // together show that exactly the two layouts were written; asking for a page beyond the end
    // leaves the image null and does not throw.
    Pdf2Bmp second(300, 300, (dir / "plan.pdf").string(), "2");
    second.renderWithModules();
    EXPECT_FALSE(second.Image().isNull());
    Pdf2Bmp third(300, 300, (dir / "plan.pdf").string(), "3");
    third.render();
    EXPECT_TRUE(third.Image().isNull()) << "no third page";
}

TEST(AuditWindow, InformationAndErrorsInTheirListsInOrder) {
    auto* dlg = new CAuditDlg;
    CAppAuditInfo audit;
    XAuditHost host;
    // The callback holds a plain pointer to the dialog, so nothing may be reported after the
    // delete at the end.
    host.addReport = [dlg](const AuditInfo& c) { dlg->AddReport(c); };
    audit.m_pHostAppServices = &host;
    audit.printInfo("un");
    audit.printError("Calque", "x", "v", "0");
    audit.printInfo("deux");
    dlg->SetTitle("Informations de récupération plan.dxf");
    EXPECT_EQ(dlg->windowTitle(), "Informations de récupération plan.dxf");
    ASSERT_EQ(dlg->Summary()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->Summary()->topLevelItem(1)->text(0), "deux");
    ASSERT_EQ(dlg->Errors()->topLevelItemCount(), 1);
    // Column 3 is the default value, the fourth field passed to printError.
    EXPECT_EQ(dlg->Errors()->topLevelItem(0)->text(3), "0");
    EXPECT_EQ(dlg->Errors()->columnCount(), 4);
    // Every word of the window is French.
    QStringList words = {dlg->Summary()->headerItem()->text(0)};
    // The words are gathered in a fixed order: the summary's header, the four error headers, the
    // labels, then the buttons. The comparison is exact, so an added label or button also has to
    // be added to the expected list.
    for (int i = 0; i < 4; ++i)
        words << dlg->Errors()->headerItem()->text(i);
    for (const QLabel* label : dlg->findChildren<QLabel*>())
        words << label->text();
    for (const QPushButton* button : dlg->findChildren<QPushButton*>())
        words << button->text();
    EXPECT_EQ(words, QStringList({"Nom", "Nom", "Valeur", "Validation", "Valeur par défaut",
                                  "Résumé :", "Erreurs :", "Fermer"}));
    // A new window carries the general audit title until SetTitle gives it another one.
    EXPECT_EQ(CAuditDlg().windowTitle(), "Informations d'audit");
    delete dlg;
}
