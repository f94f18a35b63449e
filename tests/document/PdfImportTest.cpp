// A page of a PDF placed as a raster plan: its size on the ground follows the
// scale, the picture is kept beside the site, and a file that cannot be read
// leaves the drawing as it was with a message saying why.
#include "FakeAppServices.h"

#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "entities/XRaster.h"
#include "media/XPdfPages.h"
#include "tests/common/TempDir.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// An A4 page in portrait with a black frame 10 mm inside its edges, and an
// A3 page in landscape after it.
void WritePlan(const std::filesystem::path& file) {
    QPdfWriter pdf(QString::fromStdString(file.string()));
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(QRectF(28.35, 28.35, 595 - 56.7, 842 - 56.7));
    pdf.setPageSize(QPageSize(QPageSize::A3));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.newPage();
    painter.drawLine(0, 0, 1190, 842);
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::vector<XRaster*> Rasters(CKestDoc& doc) {
    std::vector<XRaster*> out;
    for (XEntity* e : doc.m_lstEntities.Items())
        if (auto* r = dynamic_cast<XRaster*>(e)) out.push_back(r);
    return out;
}

class PdfImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.SetPathName((dir / "Rue.kst").string());
        WritePlan(dir / "plan.pdf");
    }
    void TearDown() override { XEntityDocument::SetCurrent(nullptr); }

    kst::test::TempDir dir;
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

} // namespace

TEST(PdfInfoTest, PagesComeInTheirOrderWithTheirRotation) {
    const struct {
        const char* what;
        const char* text;
        std::vector<std::pair<double, double>> pages;
    } cases[] = {
        {"two pages, the second turned",
         "Pages:           2\nPage    1 size:  595.276 x 841.89 pts (A4)\nPage    1 rot:   0\n"
         "Page    2 size:  1190.55 x 841.89 pts (A3)\nPage    2 rot:   90\n",
         {{595.276, 841.89}, {841.89, 1190.55}}},
        {"a gap ends the list", "Pages: 3\nPage 1 size: 10 x 20 pts\nPage 3 size: 10 x 20 pts\n", {{10, 20}}},
        {"no more than declared", "Pages: 1\nPage 1 size: 10 x 20 pts\nPage 2 size: 10 x 20 pts\n", {{10, 20}}},
        {"a size that is no number", "Page 1 size: nan x 20 pts\n", {}},
        {"a size of nothing", "Page 1 size: 0 x 20 pts\n", {}},
        {"no pages", "Title: plan\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XPdfInfo info = ParsePdfInfo(c.text);
        ASSERT_EQ(info.pages.size(), c.pages.size());
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_DOUBLE_EQ(info.pages[i].widthPt, c.pages[i].first);
            EXPECT_DOUBLE_EQ(info.pages[i].heightPt, c.pages[i].second);
        }
    }
}

TEST_F(PdfImportTest, PagesAndTheirPaperSizesAreRead) {
    XPdfPages pages;
    std::string error;
    ASSERT_TRUE(pages.Open((dir / "plan.pdf").string(), error)) << error;
    ASSERT_EQ(pages.PageCount(), 2);
    EXPECT_NEAR(pages.PageSize(0).widthPt, 595.3, 0.5);
    EXPECT_NEAR(pages.PageSize(0).heightPt, 841.9, 0.5);
    EXPECT_NEAR(pages.PageSize(1).widthPt, 1190.6, 0.5);
    EXPECT_NEAR(pages.PageSize(1).heightPt, 841.9, 0.5);
    const QImage picture = pages.Render(0, 72, error);
    ASSERT_FALSE(picture.isNull()) << error;
    EXPECT_NEAR(picture.width(), 595, 1);
    // The frame is drawn, the paper is white.
    EXPECT_EQ(qGray(picture.pixel(28, 400)), 0);
    EXPECT_EQ(qGray(picture.pixel(300, 400)), 255);
    EXPECT_TRUE(pages.Render(2, 72, error).isNull());
    EXPECT_NE(error.find("pas de page 3"), std::string::npos) << error;
    EXPECT_TRUE(pages.Render(0, 2400, error).isNull());
    EXPECT_NE(error.find("résolution plus basse"), std::string::npos) << error;
}

TEST_F(PdfImportTest, APageIsPlacedAtItsScaleAndKeptBesideTheSite) {
    ASSERT_TRUE(doc.ImportPdfPage((dir / "plan.pdf").string(), 1, 100, 500)) << testing::PrintToString(app.messages);
    const auto rasters = Rasters(doc);
    ASSERT_EQ(rasters.size(), 1u);
    const XEntityExtents box = rasters[0]->GetExtents();
    // 420 x 297 mm of paper at 1/500: 210 x 148.5 m (the writer rounds the
    // page to whole points).
    EXPECT_NEAR(box.xmin, 0, 1e-9);
    EXPECT_NEAR(box.ymin, 0, 1e-9);
    EXPECT_NEAR(box.xmax - box.xmin, 1191.0 / 72 * 0.0254 * 500, 1e-6);
    EXPECT_NEAR(box.ymax - box.ymin, 842.0 / 72 * 0.0254 * 500, 1e-6);
    EXPECT_EQ(rasters[0]->GetFileName(), (dir / "plan-page2.png").string());
    const QImage kept(QString::fromStdString((dir / "plan-page2.png").string()));
    // 16.5 inches at 100 dots per inch.
    EXPECT_NEAR(kept.width(), 1654, 2);
    EXPECT_TRUE(app.messages.empty()) << testing::PrintToString(app.messages);
}

TEST_F(PdfImportTest, AFileThatCannotBeReadChangesNothingAndSaysWhy) {
    const std::string whole = Bytes(dir / "plan.pdf");
    std::ofstream(dir / "tronque.pdf", std::ios::binary) << whole.substr(0, whole.size() / 3);
    std::ofstream(dir / "texte.pdf", std::ios::binary) << "Ceci n'est pas un PDF.";
    // A standard security handler whose user password is not empty.
    std::ofstream(dir / "protege.pdf", std::ios::binary)
        << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
           "4 0 obj<</Filter/Standard/V 1/R 2/O(0123456789abcdef0123456789abcdef)"
           "/U(fedcba9876543210fedcba9876543210)/P -44>>endobj\n"
           "trailer<</Root 1 0 R/Size 5/Encrypt 4 0 R/ID[<00112233445566778899aabbccddeeff>"
           "<00112233445566778899aabbccddeeff>]>>\n%%EOF\n";
    const struct {
        const char* file;
        int page;
        double scale;
        const char* why;
    } cases[] = {
        {"tronque.pdf", 0, 500, "endommagé"},
        {"texte.pdf", 0, 500, "endommagé"},
        {"protege.pdf", 0, 500, "mot de passe"},
        {"absent.pdf", 0, 500, "Impossible d'ouvrir"},
        {"plan.pdf", 5, 500, "pas de page 6"},
        {"plan.pdf", 0, 0, "échelle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app.messages.clear();
        EXPECT_FALSE(doc.ImportPdfPage((dir / c.file).string(), c.page, 100, c.scale));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_NE(app.messages[0].find(c.why), std::string::npos) << app.messages[0];
        EXPECT_TRUE(Rasters(doc).empty());
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}
