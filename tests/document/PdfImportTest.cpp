// A page of a PDF placed as a raster plan: its size on the ground follows the
// scale, the picture is kept beside the site, and a file that cannot be read
// leaves the drawing as it was with a message saying why.
#include "FakeAppServices.h"

#include "document/CKestDoc.h"
#include "entities/XEntityDocument.h"
#include "entities/XRaster.h"
#include "media/XPdfPages.h"
#include "tests/common/TempDir.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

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
        {"no more than declared",
         "Pages: 1\nPage 1 size: 10 x 20 pts\nPage 2 size: 10 x 20 pts\n",
         {{10, 20}}},
        {"a size that is no number", "Page 1 size: nan x 20 pts\n", {}},
        {"a size of nothing", "Page 1 size: 0 x 20 pts\n", {}},
        {"no pages", "Title: plan\n", {}},
        {"every quarter turn",
         "Page 1 size: 10 x 20 pts\nPage 1 rot: 270\nPage 2 size: 10 x 20 pts\nPage 2 rot: 180\n",
         {{20, 10}, {10, 20}}},
        // A rotation that is no quarter turn ends the list as a bad size does.
        {"a huge rotation",
         "Page 1 size: 10 x 20 pts\nPage 2 size: 10 x 20 pts\nPage 2 rot: 1e300\n",
         {{10, 20}}},
        {"a rotation past the int range", "Page 1 size: 10 x 20 pts\nPage 1 rot: 99999999999999999990\n", {}},
        {"a rotation between quarters", "Page 1 size: 10 x 20 pts\nPage 1 rot: 45\n", {}},
        {"a negative turn", "Page 1 size: 10 x 20 pts\nPage 1 rot: -90\n", {}},
        {"a rotation in decimals", "Page 1 size: 10 x 20 pts\nPage 1 rot: 90.0\n", {}},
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

namespace {

// A PDF of 5 KB whose page draws a form that draws the next one ten times,
// nine deep: a billion squares for Poppler to draw.
std::string FanOutPdf() {
    std::vector<std::string> objects;
    objects.push_back("<</Type/Catalog/Pages 2 0 R>>");
    objects.push_back("<</Type/Pages/Kids[3 0 R]/Count 1>>");
    objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</XObject<</F 5 0 R>>>>"
                      "/Contents 4 0 R>>");
    auto stream = [](const std::string& dictionary, const std::string& content) {
        return "<<" + dictionary + "/Length " + std::to_string(content.size()) + ">>\nstream\n" + content +
               "\nendstream";
    };
    objects.push_back(stream("", "q 595 0 0 842 0 0 cm /F Do Q"));
    constexpr int kDepth = 9;
    for (int level = 0; level <= kDepth; ++level) {
        const int self = 5 + level;
        std::string content;
        if (level < kDepth)
            for (int i = 0; i < 10; ++i)
                content += "q 0.5 0 0 0.5 " + std::to_string(i % 2 * 0.5) + " " +
                           std::to_string(i / 2 * 0.1) + " cm /G Do Q\n";
        else
            content = "0 0 1 1 re f";
        const std::string resources =
            level < kDepth ? "/Resources<</XObject<</G " + std::to_string(self + 1) + " 0 R>>>>" : "";
        objects.push_back(stream("/Type/XObject/Subtype/Form/BBox[0 0 1 1]" + resources, content));
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The pdftoppm processes this program started that still run.
std::vector<pid_t> RunningPdftoppm() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (line.substr(open + 1, close - open - 1) == "pdftoppm" && parent == ::getpid() && state != 'Z')
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// Answers the events posted to it and keeps how long each one waited.
class AnswerTimer : public QObject {
public:
    void Post() {
        m_posted.push_back(std::chrono::steady_clock::now());
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        m_waits.push_back(std::chrono::steady_clock::now() - m_posted[m_waits.size()]);
        return true;
    }
    std::size_t Answered() const { return m_waits.size(); }
    std::chrono::steady_clock::duration Longest() const {
        return m_waits.empty() ? std::chrono::steady_clock::duration{}
                               : *std::max_element(m_waits.begin(), m_waits.end());
    }

private:
    std::vector<std::chrono::steady_clock::time_point> m_posted;
    std::vector<std::chrono::steady_clock::duration> m_waits;
};

} // namespace

TEST_F(PdfImportTest, APageOfNestedFormsLeavesTheWindowAnsweringAndCancelEndsPoppler) {
    static int argc = 1;
    static char name[] = "tests_document";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    const std::string pdf = FanOutPdf();
    EXPECT_LT(pdf.size(), 6000u); // some 5 KB
    std::ofstream(dir / "gerbe.pdf", std::ios::binary) << pdf;

    // An event every 100 ms while the page is drawn, answered in its turn.
    AnswerTimer answers;
    QTimer ticks;
    ticks.setInterval(100);
    QObject::connect(&ticks, &QTimer::timeout, &answers, [&answers] { answers.Post(); });
    ticks.start();
    // The user presses Cancel once the drawing has gone on for 3 s.
    std::vector<pid_t> drawing;
    app.onProgress = [&] {
        if (app.progress.size() < 4) return;
        drawing = RunningPdftoppm();
        app.cancelled = true;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc.ImportPdfPage((dir / "gerbe.pdf").string(), 0, 100, 500));
    const auto took = std::chrono::steady_clock::now() - start;
    ticks.stop();

    ASSERT_EQ(drawing.size(), 1u) << "Poppler was not drawing when Cancel was pressed";
    EXPECT_TRUE(RunningPdftoppm().empty());
    EXPECT_NE(::kill(drawing[0], 0), 0) << "the program drawing the page still runs";
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_GE(answers.Answered(), 25u);
    EXPECT_LT(answers.Longest(), std::chrono::seconds(1));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("annulé"), std::string::npos) << app.messages[0];
    EXPECT_TRUE(Rasters(doc).empty());
}
