// The engine's spool and the pagination on a recording printer.
#include "tests/reports/ReportTestSupport.h"

#include "tests/common/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kst::test;

namespace {

// The comma goes in only once the result holds text, so {"V", "0"} gives "V,0" and an empty list
// gives an empty string. One string to compare makes a failed order of tokens readable at once.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& t : v)
        s += (s.empty() ? "" : ",") + t;
    return s;
}

// Each test saves a model into dir, binds record to the report's dictionary, prints sections and
// then reads either the spool or the log of the recording printers. TearDown runs before the
// members are destroyed, so the queue is drained while the printers and the directory still exist.
class ReportEngine : public ::testing::Test {
protected:
    void TearDown() override { DrainQueue(); }
    // The default name is the same for every call, so a second model saved by one test takes the
    // path of the first. Pass another name when two different models must exist together.
    std::string Model(const XReportModel& m, const char* name = "essai.cnt") {
        return SaveModel(m, (dir / name).string());
    }
    TempDir dir;
    RecordingPrinters printers;
    TestRecord record;
};

} // namespace

TEST_F(ReportEngine, NoSectionSpoolsOneValuesRecordAndTheEnd) {
    XReportModel m;
    AddVar(AddSection(m, 10, 500), "<Titre>", {0, 0, 3000, 300});
    XReport report(Model(m), "Titre", 0);
    ASSERT_TRUE(report.IsValid());
    ASSERT_TRUE(report.EndFeed());
    // Nothing was printed, yet closing the feed still writes the values the header needs, then the
    // end mark.
    EXPECT_EQ(Join(SpoolTokens(report.GetSpoolPath())), "V,0");
}

TEST_F(ReportEngine, GroupBreaksFollowTheBreakVariable) {
    XReportModel m;
    AddSection(m, 100, 300);
    // The third argument makes section 200 a group footer: it comes out when ESSAI.CODE changes
    // between two detail lines.
    AddVar(AddSection(m, 200, 300, "ESSAI.CODE"), "<ESSAI.CODE>", {0, 0, 2000, 250});
    AddVar(AddSection(m, 50, 250), "<ESSAI.POINT>", {0, 0, 2000, 250});
    AddSection(m, 49, 200);
    XReport report(Model(m), "Groupes", 0);
    ASSERT_TRUE(report.IsValid());
    BindTestRecord(report.GetDico(), &record);
    for (const char* code : {"A", "A", "B"}) {
        // The dictionary was given the record's address, so changing the fields here is enough for
        // the next PrintSection to see the new values.
        record.code = code;
        record.point = std::string("P") + code;
        ASSERT_TRUE(report.PrintSection(50, nullptr, nullptr));
    }
    // An unknown section counts as success and leaves no trace: 77 is missing from the tokens
    // expected below.
    EXPECT_TRUE(report.PrintSection(77, nullptr, nullptr)); // no such section
    ASSERT_TRUE(report.EndFeed());
    // Traced by call: the first A gives V,100,50 and the second V,50. B first closes the old group
    // with 200, before its own V, so that the footer still goes with the values of A, then opens
    // its group with V,100,50. EndFeed closes the last group with 200 and adds 49 and 0.
    EXPECT_EQ(Join(SpoolTokens(report.GetSpoolPath())), "V,100,50,V,50,200,V,100,50,200,49,0");
}

TEST_F(ReportEngine, LongCommentPrintsOneFittingLineAPrintingAndStaysWhole) {
    XReportModel m;
    AddVar(AddSection(m, 50, 250), "<ESSAI.COMMENT>", {0, 0, 1500, 200}, -1);
    XReport report(Model(m), "Commentaires", 0);
    ASSERT_TRUE(report.IsValid());
    BindTestRecord(report.GetDico(), &record);
    record.comment = "une longue remarque sur la borne retrouvée au pied du mur mitoyen";
    const std::string whole = record.comment;
    ASSERT_TRUE(report.PrintSection(50, nullptr, nullptr));
    // The text is cut up over several printings of the section, but the bound record belongs to
    // the caller and must come back unchanged.
    EXPECT_EQ(record.comment, whole);
    ASSERT_TRUE(report.EndFeed());
    const auto tokens = SpoolTokens(report.GetSpoolPath());
    // 50 once, then the further printings between two markers.
    ASSERT_GE(tokens.size(), 7u);
    EXPECT_EQ(tokens[0], "V");
    EXPECT_EQ(tokens[1], "50");
    EXPECT_EQ(tokens[2], "C");
    // The search starts after tokens[2], the opening marker, or it would find that one again. The
    // shortest spool accepted is V,50,C,50,50,C,0, which is where the seven tokens come from; that
    // check also keeps begin() + 3 inside the vector.
    const auto second = std::find(tokens.begin() + 3, tokens.end(), "C");
    ASSERT_NE(second, tokens.end());
    EXPECT_GE(std::count(tokens.begin() + 3, second, "50"), 2);
}

TEST_F(ReportEngine, NoDefaultPrinterIsToldAndTheJobIsInvalid) {
    RecordingPrinters none(false);
    MessageCatcher messages;
    XReportModel m;
    AddSection(m, 50, 250);
    XReportJob job(Model(m), "Sans imprimante", false, 0);
    EXPECT_FALSE(job.IsValid());
    EXPECT_FALSE(job.PrintSection(50));
    // One message for both calls: the constructor or the first failure tells the user, and
    // PrintSection on the invalid job adds no second box.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0],
              "Pas d'imprimante par défaut.\nUtilisez le panneau de configuration pour installer "
              "et sélectionner une imprimante par défaut.");
}

namespace {

// Headers and footers that say which they are, and n detail lines.
XReportModel PagedModel(int headerHeight = 500, int footerHeight = 500) {
    XReportModel m;
    AddText(AddSection(m, 10, headerHeight), "PREMIERE", {0, 0, 3000, 300}, 200);
    AddText(AddSection(m, 20, headerHeight), "SUIVANTE", {0, 0, 3000, 300}, 200);
    AddText(AddSection(m, 30, headerHeight), "DERNIERE", {0, 0, 3000, 300}, 200);
    AddText(AddSection(m, 19, footerHeight), "PIED1", {0, 0, 3000, 300}, 200);
    AddText(AddSection(m, 29, footerHeight), "PIEDN", {0, 0, 3000, 300}, 200);
    AddText(AddSection(m, 39, footerHeight), "PIEDFIN", {0, 0, 3000, 300}, 200);
    AddVar(AddSection(m, 50, 250), "<ESSAI.POINT>", {0, 0, 2000, 200});
    return m;
}

// The whole event must match, so "doc Vingt-cinq" does not count a document whose title merely
// starts the same way.
int CountEvents(const platform::print::RecordingDevice::Log& log, const std::string& what) {
    return static_cast<int>(std::count(log.events.begin(), log.events.end(), what));
}

} // namespace

TEST_F(ReportEngine, PagesGoInDocumentsOfTenAndCopiesAsPasses) {
    // 10856 thousandths a page: 500 + 500 of header and footer leave room
    // for 39 lines of 250.
    XPrinter::SetSupplementaryMargins(500, 0, 0, 0);
    {
        // The inner block ends the job before the queue is looked at; the printing itself waits
        // for PrintNextQueued.
        XReportJob job(Model(PagedModel()), "Vingt-cinq", false, 0);
        ASSERT_TRUE(job.IsValid());
        BindTestRecord(job.GetDico(), &record);
        // (10856 - 1000) / 250 gives 39 whole lines. 24 * 39 + 10 = 946 lines therefore fill 24
        // pages and leave 10 lines for the 25th.
        for (int i = 0; i < 24 * 39 + 10; ++i) {
            record.point = std::to_string(i);
            ASSERT_TRUE(job.PrintSection(50));
        }
    }
    ASSERT_EQ(QueuedCount(), 1);
    EXPECT_TRUE(PrintNextQueued());
    EXPECT_TRUE(IsQueueEmpty());
    EXPECT_EQ(printers.log->pages.size(), 25u);
    EXPECT_EQ(CountEvents(*printers.log, "doc Vingt-cinq"), 3);
    // Pages 1-9, 10-19, 20-25.
    std::vector<int> pagesPerDocument;
    for (const auto& e : printers.log->events) {
        // A "doc " event opens a new counter and the "page" events after it add to that one. The
        // document has to come first in the log, since back() needs an element.
        if (e.rfind("doc ", 0) == 0) pagesPerDocument.push_back(0);
        if (e == "page") ++pagesPerDocument.back();
    }
    EXPECT_EQ(pagesPerDocument, (std::vector<int>{9, 10, 6}));

    // The log goes on growing from one print to the next, so it is emptied before the second job
    // is counted.
    printers.log->pages.clear();
    printers.log->events.clear();
    {
        XReportJob job(Model(PagedModel()), "Copies", false, 0);
        job.SetCopies(3, false);
        BindTestRecord(job.GetDico(), &record);
        record.point = "1";
        job.PrintSection(50);
    }
    EXPECT_TRUE(PrintNextQueued());
    EXPECT_EQ(printers.log->pages.size(), 3u); // no device copies: three passes
    EXPECT_EQ(printers.log->copiesAsked, 1);
    // The margins are static and would otherwise change the page height in the tests that follow.
    XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
}

TEST_F(ReportEngine, FillersFillDownToTheFooter) {
    XReportModel m;
    AddSection(m, 10, 6356); // 10856 - 6356 = 4500 left
    AddSection(m, 19, 1000);
    AddSection(m, 39, 1000);
    AddSection(m, 50, 1000);
    AddLine(AddSection(m, 9, 600), {0, 300, 7000, 300}, 10);
    XPrinter::SetSupplementaryMargins(500, 0, 0, 0);
    {
        XReportJob job(Model(m), "Remplissage", false, 0);
        BindTestRecord(job.GetDico(), &record);
        job.PrintSection(50); // 3500 left, footer 1000
    }
    ASSERT_EQ(QueuedCount(), 1);
    auto& queued = *printers.log;
    // The filler's line is drawn once per filler: count them on the page.
    PrintNextQueued();
    XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
    ASSERT_EQ(queued.pages.size(), 1u);
    // 827 by 1170 pixels with a scale of 0.1 show the page at 100 dots per inch, since the model
    // counts in thousandths of an inch.
    QImage image(827, 1170, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(0.1, 0.1);
    queued.pages[0].play(&p);
    p.end();
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        // Column 400 is 4000 in model units, within the rule that runs from 0 to 7000. A run of
        // dark pixels counts once, however many rows the stroke covers.
        const bool dark = qGray(image.pixel(400, y)) < 128;
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    EXPECT_EQ(lines, 4);
}

TEST_F(ReportEngine, UnboundVariableShowsItsReferenceInALightFrame) {
    XReportModel m;
    // BindTestRecord does not provide this variable, so the report has no value to put in its
    // place.
    AddVar(AddSection(m, 50, 1000), "<ESSAI.INCONNU>", {1000, 100, 4000, 600});
    {
        XReportJob job(Model(m), "Non lié", false, 0);
        BindTestRecord(job.GetDico(), &record);
        job.PrintSection(50);
    }
    PrintNextQueued();
    ASSERT_EQ(printers.log->pages.size(), 1u);
    QImage image(827, 1170, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(0.1, 0.1);
    printers.log->pages[0].play(&p);
    p.end();
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += (image.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
    EXPECT_GT(grey, 100);
}

TEST_F(ReportEngine, OnePageTakesTheFirstHeaderAndTheLastFooter) {
    XReport report(Model(PagedModel()), "Une page", 0);
    BindTestRecord(report.GetDico(), &record);
    record.point = "1";
    report.PrintSection(50, nullptr, nullptr);
    report.EndFeed();
    ASSERT_TRUE(report.OpenPreview());
    // The image is never read here: the test looks at the state that drawing leaves in the report.
    // A single detail line makes one page that is both first and last.
    report.SetRealPageMode(true);
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter p(&image);
    XReportDC dc(p, false, 96, 96);
    report.SetPreviewPageHeight(0);
    ASSERT_TRUE(report.DrawPreviewPage(dc, {0, 0, 100000, 100000}, 1, 1));
    EXPECT_TRUE(report.IsPreviewLastPageReached());
    EXPECT_EQ(report.GetPageNumber(), 1);
}

TEST_F(ReportEngine, PreviewIndexesPagesAndGoesToATypedPage) {
    XPrinter::SetSupplementaryMargins(500, 0, 0, 0);
    XReport report(Model(PagedModel()), "Aperçu", 0);
    BindTestRecord(report.GetDico(), &record);
    // 39 * 6 = 234 lines fill six pages exactly, with no line left over for a seventh.
    for (int i = 0; i < 39 * 6; ++i) {
        record.point = std::to_string(i);
        report.PrintSection(50, nullptr, nullptr);
    }
    report.EndFeed();
    ASSERT_TRUE(report.OpenPreview());
    XPrinter::SetSupplementaryMargins(0, 0, 0, 0);
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter p(&image);
    XReportDC dc(p, false, 96, 96);
    report.SetPreviewPageHeight(0);
    ASSERT_TRUE(report.DrawPreviewPage(dc, {0, 0, 2000, 2000}, 1, 1)); // page 1 indexes page 2
    ASSERT_TRUE(report.NextPage());
    ASSERT_TRUE(report.DrawPreviewPage(dc, {0, 0, 2000, 2000}, 1, 1));
    EXPECT_EQ(report.IndexedPages(), 3);
    // Drawing a page indexes the one after it. From page 2 the first step reaches page 3, but that
    // page has not been drawn, so the start of page 4 is unknown and the second step must fail.
    EXPECT_FALSE(report.NextPage() && report.NextPage());
    // A number below the first page is brought back to page 1 instead of being refused.
    ASSERT_TRUE(report.GoToPage(0, dc, 0));
    EXPECT_EQ(report.GetPageNumber(), 1);
    // Page 5 lies beyond the three indexed so far, so the pages between are indexed on the way.
    ASSERT_TRUE(report.GoToPage(5, dc, 0));
    EXPECT_EQ(report.GetPageNumber(), 5);
    EXPECT_EQ(report.IndexedPages(), 5);
    ASSERT_TRUE(report.LastPage(dc, 0));
    EXPECT_EQ(report.GetPageNumber(), 6);
    EXPECT_TRUE(report.IsPreviewLastPageReached());
}

TEST_F(ReportEngine, QueuedReportsPrintInOrderAndDiscardDropsTheWaiting) {
    for (const char* title : {"Premier", "Second"}) {
        XReportJob job(Model(PagedModel()), title, false, 0);
        BindTestRecord(job.GetDico(), &record);
        job.PrintSection(50);
    }
    ASSERT_EQ(QueuedCount(), 2);
    {
        XPrinter alive("occupé");
        // True here means that work remains, not that a report was printed: the count stays at 2.
        // False comes back once the queue is empty.
        EXPECT_TRUE(PrintNextQueued()); // waits while a printer exists
        EXPECT_EQ(QueuedCount(), 2);
    }
    EXPECT_TRUE(PrintNextQueued());
    EXPECT_TRUE(PrintNextQueued());
    EXPECT_FALSE(PrintNextQueued());
    std::vector<std::string> docs;
    for (const auto& e : printers.log->events)
        if (e.rfind("doc ", 0) == 0) docs.push_back(e);
    EXPECT_EQ(docs, (std::vector<std::string>{"doc Premier", "doc Second"}));

    for (int i = 0; i < 3; ++i) {
        XReportJob job(Model(PagedModel()), "Attente", false, 0);
        BindTestRecord(job.GetDico(), &record);
        job.PrintSection(50);
    }
    DiscardQueued();
    EXPECT_TRUE(IsQueueEmpty());
    EXPECT_TRUE(XPrinter::IsAborted());
    // DiscardQueued leaves the static abort flag raised; it is lowered so that later prints are
    // not taken for aborted.
    XPrinter::SetAbort(false);
}

TEST(ReportDrawing, WideBlackRulesAreFilledAndGridLinesFallAtTheirFractions) {
    // 1000 dpi: one unit is one pixel.
    QImage image(1200, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    XReportDC dc(p, false, 1000, 1000);
    XPageLine line;
    line.m_Rect = {100, 100, 1100, 100};
    line.m_Width = 60;
    line.Draw(dc, 0);
    XPageRect grid;
    grid.m_Rect = {100, 200, 1100, 1100};
    // Three lines cut the height of 900 into bands of 300, so the inner rules fall at 200 + 300 =
    // 500 and 200 + 600 = 800. Row 650 is the middle of a band and must stay white.
    grid.m_nLines = 3;
    grid.Draw(dc, 0);
    p.end();
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int thick = 0;
    // The count stops short of row 200, where the grid's own top edge begins.
    for (int y = 0; y < 200; ++y)
        thick += dark(600, y);
    EXPECT_EQ(thick, 60);
    EXPECT_TRUE(dark(600, 500));
    EXPECT_TRUE(dark(600, 800));
    EXPECT_FALSE(dark(600, 650));
}
