// A site opened through the program's start-up shows its first view, painted,
// as soon as its drawing is in memory: the observations' and stations' mirrors
// are written after that first picture, with the user's input held, and the
// site comes out as a site opened all at once.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/XOpeningHold.h"
#include "cad/dwgview/CDwgViewer.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/CStatistiqueUser.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/GsView.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/FileHelpers.h"
#include "ui/DialogScaling.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWheelEvent>

#include <sstream>

namespace {

constexpr auto& Bytes = kst::test::ReadFile;

int Mirrored(const CKestDoc& doc) {
    int n = 0;
    for (const CVisee* v : doc.m_arrVisees.Items())
        n += !v->m_idDwg.IsNull();
    for (const CStationVavo* s : doc.m_arrStations.Items())
        n += !s->m_idDwg.IsNull();
    return n;
}

// Watches the first paint of the site's first view: what the site holds at
// that moment. The wheel is turned over the view then, as a user would at
// once; a drawing view that heard it would write its zoom into the
// companion's viewport.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(CKestApp& app) : m_app(app) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted = false;
    int mirroredThen = -1;
    int viseesThen = -1;
    QPointer<QWidget> view;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (painted || event->type() != QEvent::Paint) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        CKestDoc* doc = m_app.GetCurrentDocument();
        CMainFrame* frame = m_app.m_pRuntime ? m_app.m_pRuntime->MainFrame() : nullptr;
        if (!widget || !doc || !frame || frame->MdiArea()->subWindowList().isEmpty()) return false;
        QWidget* first = frame->MdiArea()->subWindowList().front()->widget();
        if (widget != first && !first->isAncestorOf(widget)) return false;
        painted = true;
        mirroredThen = Mirrored(*doc);
        viseesThen = static_cast<int>(doc->m_arrVisees.GetCount());
        view = first;
        const QPointF at(first->width() / 2.0, first->height() / 2.0);
        QCoreApplication::postEvent(first, new QWheelEvent(at, QPointF(first->mapToGlobal(at.toPoint())),
                                                           QPoint(), QPoint(0, 480), Qt::NoButton,
                                                           Qt::NoModifier, Qt::NoScrollPhase, false));
        return false;
    }

private:
    CKestApp& m_app;
};

struct LayoutCase {
    const char* name;
    bool largeFont;
    const char* firstView;
};

class SiteFirstPictureTest : public StartupTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Lines near the origin and, far from them, a station with its sightings
    // that came after the companion drawing was saved: a window measured
    // before the sightings' mirrors are written leaves them out.
    void SaveSite(const fs::path& site) {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        CKestDoc* doc = app.GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        const std::string layer = doc->GetCurrentLayer()->m_strName;
        for (int i = 0; i < 40; ++i)
            doc->AddEntityToLayer(
                layer, std::make_unique<XLine>(XEntityExtents{i * 0.25, 0, i * 0.25, 10, 0, 0}, 0));
        const fs::path earlier = m_dir / "avant";
        fs::create_directories(earlier);
        ASSERT_TRUE(doc->OnSaveDocument((earlier / site.filename()).string()));
        doc->InsertNewStation(0);
        doc->m_arrStations[0]->m_strNumSt = "S1";
        doc->m_arrStations[0]->m_dXst = 300;
        doc->m_arrStations[0]->m_dYst = 200;
        for (int i = 0; i < 6; ++i) {
            auto visee = std::make_unique<CVisee>();
            visee->m_strStation = "S1";
            visee->m_strPoint = std::to_string(100 + i);
            visee->m_dAz = 0.5 * i;
            visee->m_dDsp = 20 + i;
            visee->m_dXpt = 300 + 10 * i;
            visee->m_dYpt = 200 + 5 * i;
            doc->AddVisee(visee, -1);
        }
        ASSERT_TRUE(doc->OnSaveDocument(site.string()));
        app.ExitInstance();
        const fs::path companion = site.parent_path() / (site.stem().string() + "-fdp.dxf");
        fs::copy_file(earlier / companion.filename(), companion, fs::copy_options::overwrite_existing);
    }
};

TEST_P(SiteFirstPictureTest, TheFirstViewPaintsBeforeTheMirrorsAndTheSiteOpensAsAWhole) {
    const LayoutCase& c = GetParam();
    // The usage records stamp the moment of each open.
    CStatistiqueUser::SetClock([] { return platform::DateTime::FromParts(2026, 3, 14, 9, 30); });
    struct ClockBack {
        ~ClockBack() { CStatistiqueUser::SetClock(nullptr); }
    } clockBack;
    const fs::path site = m_dir / "Rue.kst";
    SaveSite(site);
    ASSERT_FALSE(HasFailure());

    // The site as the open made it before its view came first: every step
    // in turn on a document with no window.
    const fs::path alone = m_dir / "seul", shown = m_dir / "vu";
    fs::create_directories(alone);
    fs::create_directories(shown);
    std::size_t entities = 0;
    {
        // The program's services, no site: the start dialog is left at once.
        CKestApp app;
        Start(app, "");
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.OpenSiteFile(site.string()));
        ASSERT_TRUE(doc.LoadCodificationAtOpening());
        doc.LoadDrawingAtOpening();
        doc.RegenerateCodeObjects(0);
        doc.WriteViseesToDrawing();
        doc.WriteStationsToDrawing();
        doc.ForgetOpeningChanges();
        entities = static_cast<std::size_t>(doc.m_lstEntities.GetCount());
        ASSERT_TRUE(doc.OnSaveDocument((alone / "Rue.kst").string()));
        XEntityDocument::SetCurrent(nullptr);
        app.ExitInstance();
    }

    SetLargeFontLayout(c.largeFont);
    CKestApp app;
    auto watch = std::make_unique<FirstPaint>(app);
    const bool started = Start(app, site.string());
    SetLargeFontLayout(false);
    ASSERT_TRUE(started);
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(watch->painted) << "the first view was never painted";
    EXPECT_EQ(watch->viseesThen, 6) << "the view showed before the site was read";
    EXPECT_EQ(watch->mirroredThen, 0) << "the mirrors were written before the first picture";
    EXPECT_EQ(Mirrored(*doc), 7) << "the open returned before it was finished";
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    QWidget* first = frame->MdiArea()->subWindowList().front()->widget();
    EXPECT_EQ(dynamic_cast<platform::FrameView*>(first)->ViewClassName(), c.firstView);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor outlived the open";

    if (auto* drawing = dynamic_cast<XCadViewWidget*>(first)) {
        EXPECT_GT(drawing->PaintCount(), 1) << "what the rest drew was not painted";
        // Aimed at the lines and the sightings both, though it was made
        // before the sightings' mirrors.
        auto* dwg = dynamic_cast<CDwgViewer*>(drawing->View());
        ASSERT_NE(dwg, nullptr);
        const platform::drawing::Extents3d box = dwg->GetGsView()->VisibleWorldBox();
        EXPECT_LE(box.MinPoint().x(), 0.0);
        EXPECT_LE(box.MinPoint().y(), 0.0);
        EXPECT_GE(box.MaxPoint().x(), 350.0);
        EXPECT_GE(box.MaxPoint().y(), 225.0);
    }

    EXPECT_EQ(static_cast<std::size_t>(doc->m_lstEntities.GetCount()), entities);
    EXPECT_FALSE(doc->m_bDataModified);
    ASSERT_TRUE(doc->OnSaveDocument((shown / "Rue.kst").string()));
    for (const char* file : {"Rue.kst", "Rue-fdp.dxf"}) {
        const std::string bytes = Bytes(alone / file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_TRUE(Bytes(shown / file) == bytes) << file << " differs from the site opened all at once";
    }
    watch.reset();
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SiteFirstPictureTest,
                         ::testing::Values(LayoutCase{"FieldBook", false, "CCarnetView"},
                                           LayoutCase{"LargeFontDrawing", true, "CDwgViewer"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What is typed while the hold lasts is dropped, not kept for later; a
// question the open asks meanwhile is answered as ever.
TEST(OpeningHoldTest, InputIsDroppedButTheOpensOwnQuestionIsAnswered) {
    kst::test::EnsureApplication();
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    {
        XOpeningHold hold;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTest::keyClicks(field, "ab");
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c"));
        hold.Breathe();
        EXPECT_EQ(field->text().toStdString(), "");
        QDialog question(&window);
        auto* answer = new QLineEdit(&question);
        QTimer::singleShot(0, &question, [&] {
            QTest::keyClicks(answer, "oui");
            question.accept();
        });
        EXPECT_EQ(question.exec(), QDialog::Accepted);
        EXPECT_EQ(answer->text().toStdString(), "oui");
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d"));
    }
    EXPECT_EQ(field->text().toStdString(), "") << "input sent during the hold came through after it";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::keyClicks(field, "e");
    EXPECT_EQ(field->text().toStdString(), "e");
}

} // namespace
