// A report printed to PDF, read back by poppler's tools.
#include "tests/reports/ReportTestSupport.h"

#include "document/CKestDoc.h"
#include "reports/CImpressionDonnees.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <tuple>

using namespace kst::test;

namespace {

// Runs the command through the shell and returns its standard output. The exit status is not
// reported: a tool that fails shows up as empty or missing text, which the callers' searches then
// turn into a failed check.
std::string RunTool(const std::string& command) {
    std::string out;
    // The deleter is pclose because a stream from popen must not be closed with fclose. It is not
    // called for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    return out;
}

int PdfPages(const std::string& pdf) {
    const std::string info = RunTool("/usr/bin/pdfinfo '" + pdf + "' 2>/dev/null");
    const auto at = info.find("Pages:");
    // Six is the length of "Pages:", and atoi skips the blanks before the number. -1 can't be
    // mistaken for a page count when the tool gave nothing.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Each page position has its own header text, and only the last footer differs from the others, so
// the text of a page tells which sections were used. A header of 600, a footer of 400 and lines of
// 250 are the figures LinesFor25Pages counts with.
XReportModel FieldBookModel() {
    XReportModel m;
    for (auto [code, title] : {std::pair{10, "CARNET DEBUT"}, {20, "CARNET SUITE"}, {30, "CARNET FIN"}}) {
        auto& h = AddSection(m, code, 600);
        AddText(h, title, {200, 0, 3000, 250}, 200);
        AddText(h, "Page", {5000, 0, 5800, 250}, 200);
        // The number sits on the same line as the word "Page", so the extracted text has them side
        // by side and the test can read the number after the word.
        AddVar(h, "<Page>", {5900, 0, 6800, 250}, 200);
        AddLine(h, {200, 450, 7800, 450}, 20); // the rule under the header
    }
    AddText(AddSection(m, 19, 400), "A SUIVRE", {200, 50, 4000, 300}, 200);
    AddText(AddSection(m, 29, 400), "A SUIVRE", {200, 50, 4000, 300}, 200);
    AddText(AddSection(m, 39, 400), "FIN DU CARNET", {200, 50, 4000, 300}, 200);
    AddVar(AddSection(m, 50, 250), "<ESSAI.POINT>", {200, 0, 2500, 220}, 180);
    return m;
}

// Print does the whole way from model to file: it measures the page, spools the lines through a
// job, then has the queue print into the PDF. The tests afterwards read that file with the
// external tools, and are skipped when these are not installed.
class ReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/pdfinfo") || !std::filesystem::exists("/usr/bin/pdftoppm"))
            GTEST_SKIP() << "poppler-utils is missing (tools/install-deps installs it)";
    }
    void TearDown() override { DrainQueue(); }
    // Lines that make exactly 25 pages on this printer.
    int LinesFor25Pages() {
        // This printer lives only as long as the function. The queue waits while an XPrinter
        // exists, so one kept alive would hold back the print that follows.
        XPrinter p("mesure");
        // The division drops the part of a line that does not fit. With a printable height of
        // 10856 it gives 39 lines, and 24 * 39 + 5 = 941 lines end five lines into page 25.
        const int perPage = (p.m_printable[1] - 600 - 400) / 250;
        return 24 * perPage + 5;
    }
    void Print(int copies, const std::string& pdf) {
        // The PDF printer must be in place before the lines are counted, because the measure is
        // taken on the current printer.
        PdfPrinter printer(pdf);
        const int lines = LinesFor25Pages();
        {
            XReportJob job(SaveModel(FieldBookModel(), (dir / "carnet.cnt").string()), "Carnet", false, 0);
            // A failed ASSERT leaves Print alone, not the test that called it; the page count
            // checked afterwards fails in its turn.
            ASSERT_TRUE(job.IsValid());
            job.SetCopies(copies, false);
            BindTestRecord(job.GetDico(), &record);
            for (int i = 0; i < lines; ++i) {
                record.point = "PT" + std::to_string(1000 + i);
                ASSERT_TRUE(job.PrintSection(50));
            }
        }
        ASSERT_TRUE(PrintNextQueued());
        ASSERT_TRUE(IsQueueEmpty());
    }
    TempDir dir;
    TestRecord record;
};

} // namespace

TEST_F(ReportPdf, TwentyFivePagesWithTheirHeadersNumbersAndLastFooter) {
    const std::string pdf = (dir / "carnet.pdf").string();
    Print(1, pdf);
    ASSERT_EQ(PdfPages(pdf), 25);
    for (int page = 1; page <= 25; ++page) {
        const std::string text = RunTool("/usr/bin/pdftotext -layout -f " + std::to_string(page) + " -l " +
                                         std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
        // Page 25 is the last, so it takes the closing header, while every page between the first
        // and it takes the following one.
        const char* header = page == 1 ? "CARNET DEBUT" : page == 25 ? "CARNET FIN" : "CARNET SUITE";
        EXPECT_NE(text.find(header), std::string::npos) << "page " << page;
        const auto at = text.find("Page ");
        ASSERT_NE(at, std::string::npos) << "page " << page;
        // at + 4 is the blank after "Page"; the search skips the padding that -layout puts before
        // the number.
        EXPECT_EQ(std::atoi(text.c_str() + text.find_first_not_of(' ', at + 4)), page) << text.substr(at, 40);
        // Comparing the two booleans checks both sides: the closing footer must be on page 25 and
        // on no other page.
        EXPECT_EQ(text.find("FIN DU CARNET") != std::string::npos, page == 25) << "page " << page;
    }
    // The rule under the header is black where the model puts it: 0.45 inch
    // below the top margin, from 0.2 to 7.8 inches.
    const std::string png = (dir / "page").string();
    RunTool("/usr/bin/pdftoppm -r 100 -f 2 -l 2 -png '" + pdf + "' '" + png + "'");
    QImage image;
    // pdftoppm pads the page number according to the length of the document, so both spellings are
    // tried.
    for (const char* name : {"page-02.png", "page-2.png"})
        if (image.isNull()) image.load(QString::fromStdString((dir / name).string()));
    ASSERT_FALSE(image.isNull());
    // The file's own top margin, as the print took it.
    PdfPrinter measured((dir / "mesure.pdf").string());
    XPrinter p("mesure");
    EXPECT_GT(p.m_margins[1], 0) << "a page without its border";
    // At 100 dots per inch a pixel is ten thousandths of an inch: a top margin of 250 would put
    // the rule at (250 + 450) / 10 = 70.
    const int y = (p.m_margins[1] + 450) / 10;
    int dark = 0;
    // Two rows either way allow for rounding in the printer and in the rasteriser.
    for (int dy = -2; dy <= 2; ++dy)
        dark += qGray(image.pixel(400, y + dy)) < 80;
    EXPECT_GE(dark, 1);
    // Twenty pixels lower is past the header, and column 400 lies to the right of the detail text,
    // which ends at 2500. White there shows that the dark row was a rule and not a filled area.
    EXPECT_GT(qGray(image.pixel(400, y + 20)), 200);
}

TEST_F(ReportPdf, ThreeCopiesMakeSeventyFivePages) {
    const std::string pdf = (dir / "copies.pdf").string();
    Print(3, pdf);
    // The copies go into the same file one after the other, 3 * 25 pages.
    EXPECT_EQ(PdfPages(pdf), 75);
}

// The field book printed with the program's own model: the first page's
// header shows the site's texts, as the following pages' do.
TEST_F(ReportPdf, TheFieldBookHeaderShowsTheSiteTexts) {
    // The site record and the sighting as the application's dictionary has them.
    static CHeader registration;
    // The dictionary holds on to these addresses beyond the test, hence the static storage.
    static CVisee sighting;
    // The categories outlive the local XDico, so they are registered just once per process, and
    // left alone if something else has done it before.
    if (!XDico::FindCategory("DOSSIER")) {
        XDico d;
        d.AddCategory("DOSSIER", &registration);
        d.AddString("DOSSIER", &CHeader::m_strInfo1, 256);
        d.AddString("LIEUDIT", &CHeader::m_strInfo2, 256);
        d.AddString("REFERENCE", &CHeader::m_strReference, 256);
        d.AddString("OPERATEUR", &CHeader::m_strInfo4, 256);
        d.AddCategory("VISEE", &sighting);
        d.AddString("POINT", &CVisee::m_strPoint, 256);
    }
    FakeAppServices app;
    CKestDoc doc;
    doc.m_header.m_strInfo1 = "Lotissement des Pins";
    doc.m_header.m_strInfo2 = "La Garenne";
    // The reference is stored in the job texts, while the dictionary reads m_strReference. Finding
    // REF-07 in the PDF shows that printing brought it across.
    doc.m_header.m_jobTexts[0] = "REF-07";
    doc.m_header.m_strInfo4 = "J. Martin";
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "P1";
    doc.m_arrVisees.Add(std::move(v));
    const std::string pdf = (dir / "entete.pdf").string();
    {
        PdfPrinter printer(pdf);
        XDataPrintRequest request;
        ASSERT_TRUE(RunDataPrint(doc, request, KST_BUILD_ROOT "/share/kestrane/config/carnet.cnt", "Carnet",
                                 1, false));
        ASSERT_TRUE(PrintNextQueued());
    }
    const std::string text = RunTool("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("Lotissement des Pins"), std::string::npos) << text;
    EXPECT_NE(text.find("La Garenne"), std::string::npos) << text;
    // The reference the site's information holds, and the operator.
    EXPECT_NE(text.find("REF-07"), std::string::npos) << text;
    EXPECT_NE(text.find("J. Martin"), std::string::npos) << text;
    // A variable without a value prints its own reference, so a leftover "<DOSSIER" would betray a
    // field that was not bound.
    EXPECT_EQ(text.find("<DOSSIER"), std::string::npos) << text;
}

// The shares table printed with the program's own model: the table's name
// and base head the page, and every row shows its unit, room and share.
TEST_F(ReportPdf, TheSharesTablePrintsEveryRowUnderItsTable) {
    XDico d;
    if (!XDico::FindCategory("COPROPRIETE")) {
        static CTantieme table;
        CTantieme::BindRecord(d, &table);
    }
    if (!XDico::FindCategory("TANTIEME")) {
        static CElement row;
        CElement::BindRecord(d, &row);
    }
    FakeAppServices app;
    CKestDoc doc;
    auto table = std::make_unique<CTantieme>();
    table->m_strName = "Résidence du Parc";
    table->m_nBase = 10000;
    // The areas add up to 60 for a base of 10000, so with equal coefficients the rows get 5000,
    // 2000 and 3000.
    for (const auto& [lot, room, area] :
         {std::tuple{"L12", "Séjour", 30.0}, std::tuple{"L12", "Chambre", 12.0},
          std::tuple{"L14", "Studio", 18.0}}) {
        auto row = std::make_unique<CElement>();
        row->m_strLot = lot;
        row->m_strDesignation = room;
        row->m_dSurfBrute = area;
        row->m_dCoeff = 1.0;
        table->m_arrElements.push_back(std::move(row));
    }
    // The shares must be computed before the table is moved into the document, since the pointer
    // is null afterwards.
    table->ComputeShares();
    doc.m_arrTantiemes.Add(std::move(table));
    const std::string pdf = (dir / "tantiemes.pdf").string();
    {
        PdfPrinter printer(pdf);
        XDataPrintRequest request;
        request.kind = 7;
        ASSERT_TRUE(RunDataPrint(doc, request, KST_BUILD_ROOT "/share/kestrane/config/tantieme.tan",
                                 "Tantièmes", 1, false));
        ASSERT_TRUE(PrintNextQueued());
    }
    const std::string text = RunTool("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // 7000 is the total of the two L12 rows, 5000 + 2000, and 3000 is the share of L14.
    for (const char* shown :
         {"Résidence du Parc", "10000", "Séjour", "Chambre", "Studio", "L14", "7000", "3000"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find("<TANTIEME"), std::string::npos) << text;
}
