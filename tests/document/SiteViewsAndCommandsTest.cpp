// The site's drawing views, its undo and redo of the drawing, the enabling of
// the drawing's copy and paste, and the picking of observations and stations
// beside the drawing's entities.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "document/DwgClipboardData.h"
#include "document/XClipboardFormats.h"
#include "document/XDocumentView.h"
#include "document/XUndoRecording.h"
#include "entities/XPoint.h"
#include "platform/drawing/Database.h"
#include "tests/common/TempDir.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the hint of each update in order of arrival, so a test can tell which commands reached the
// views and in what sequence.
class RecordingView : public XDocumentView {
public:
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// The application's undo records, as the document reaches them.
class FakeUndo : public XUndoRecording {
public:
    // Installing this fake hands back the recording that stood before, and the destructor puts
    // that one back. Fakes that overlap must therefore end in the reverse order of their making.
    explicit FakeUndo(const CKestDoc& doc) : m_doc(doc) { m_before = SetUndoRecording(this); }
    ~FakeUndo() override { SetUndoRecording(m_before); }
    void StartUndoRecord(CKestDoc&) override {}
    bool CanUndo(const CKestDoc&) const override { return undoable; }
    bool CanRedo(const CKestDoc&) const override { return redoable; }
    bool Undo(CKestDoc&) override {
        // The flag is read during the call, so the entry tells whether the document had raised
        // m_bUndoing before it handed over. A look after OnUndo has returned could not show that.
        calls.push_back(m_doc.m_bUndoing ? "undo while undoing" : "undo");
        return true;
    }
    bool Redo(CKestDoc&) override {
        calls.push_back(m_doc.m_bUndoing ? "redo while undoing" : "redo");
        return true;
    }
    bool undoable = false, redoable = false;
    std::vector<std::string> calls;

private:
    const CKestDoc& m_doc;
    XUndoRecording* m_before = nullptr;
};

class SiteViewsTest : public ::testing::Test {
protected:
    SiteViewsTest() {
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        app.currentDoc = &doc;
    }

    // Members are made in this order and destroyed in reverse, so the folders and the application
    // services are there before doc and outlive it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(SiteViewsTest, TheFirstDrawingViewIsFoundByItsClass) {
    RecordingView list, dgn, dwg;
    // The class of a view comes from this table and not from its C++ type, since all three are
    // RecordingView.
    app.viewClasses = {{&list, "CCarnetView"}, {&dgn, "CDgnViewer"}, {&dwg, "CDwgViewer"}};
    EXPECT_EQ(doc.FindFirstDrawingView(), nullptr);
    doc.AddView(&list);
    EXPECT_EQ(doc.FindFirstDrawingView(), nullptr);
    doc.AddView(&dgn);
    doc.AddView(&dwg);
    // Either drawing class counts and the order of adding decides: dgn comes before dwg, and the
    // list view, added before both, is passed over.
    EXPECT_EQ(doc.FindFirstDrawingView(), &dgn);
    doc.RemoveView(&dgn);
    EXPECT_EQ(doc.FindFirstDrawingView(), &dwg);
    // The views live on the test's stack while doc lives as long as the fixture, so they are taken
    // out before doc is left with pointers to dead objects.
    doc.RemoveView(&dwg);
    doc.RemoveView(&list);
}

TEST_F(SiteViewsTest, OtherFramesCloseUntilOneRefuses) {
    RecordingView kept, a, b, c;
    // The view to keep stands second, so the closing has to step over it and go on with b and c.
    for (RecordingView* v : {&a, &kept, &b, &c})
        doc.AddView(v);
    EXPECT_TRUE(doc.CloseOtherFrames(&kept));
    EXPECT_EQ(app.destroyed, (std::vector<const XDocumentView*>{&a, &b, &c}));

    app.destroyed.clear();
    // The views closed above are still in the document, as the fake only notes the requests, so
    // the second call starts again with a. A refused request is noted too, which is why b ends the
    // list.
    app.destroyRefused = {&b};
    EXPECT_FALSE(doc.CloseOtherFrames(&kept));
    // c is not tried once b stayed open.
    EXPECT_EQ(app.destroyed, (std::vector<const XDocumentView*>{&a, &b}));
    for (RecordingView* v : {&a, &kept, &b, &c})
        doc.RemoveView(v);
}

TEST_F(SiteViewsTest, ADrawingViewOpensWithTheModuleGivenOrTheRecentOne) {
    app.recentGs = "Ancien.txv";
    EXPECT_TRUE(doc.OpenDwgViewerRecent());
    // A module given by name also becomes the recent one, in place of Ancien.txv.
    EXPECT_TRUE(doc.OpenDwgViewer("Nouveau.txv"));
    EXPECT_EQ(app.recentGs, "Nouveau.txv");
    EXPECT_EQ(app.opened, (std::vector<std::string>{"CDwgViewer", "CDwgViewer"}));
}

TEST_F(SiteViewsTest, UndoAndRedoRunInEitherDrawingAndTellTheViews) {
    FakeUndo undo(doc);
    RecordingView view;
    doc.AddView(&view);
    EXPECT_FALSE(doc.OnUpdateUndo());
    EXPECT_FALSE(doc.OnUpdateRedo());
    undo.undoable = undo.redoable = true;
    EXPECT_TRUE(doc.OnUpdateUndo());
    EXPECT_TRUE(doc.OnUpdateRedo());

    doc.OnUndo();
    doc.OnRedo();
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"undo while undoing", "redo while undoing"}));
    // The records saw the flag raised; it has to be down again once the commands return.
    EXPECT_FALSE(doc.m_bUndoing);
    // One update for each command: hint 0 after the undo, hint 12 after the redo.
    EXPECT_EQ(view.hints, (std::vector<int>{0, 12}));

    // The records are the document's: the DGN drawing undoes and redoes
    // through the same ones.
    app.dwgMode = false;
    // Emptied so that the entry checked below can only come from the redo made in this mode.
    undo.calls.clear();
    EXPECT_TRUE(doc.OnUpdateUndo());
    EXPECT_TRUE(doc.OnUpdateRedo());
    doc.OnRedo();
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"redo while undoing"}));
    EXPECT_EQ(view.hints.back(), 12);
    doc.RemoveView(&view);
}

TEST_F(SiteViewsTest, CopyNeedsAnObjectInTheWorkingSet) {
    EXPECT_FALSE(doc.OnUpdateCopy());
    platform::drawing::SelectionSet set;
    const platform::drawing::ObjectId id(doc.m_pDwgDatabase.get(), 42);
    // The test puts no object into the database: an id in the working set is enough to enable the
    // copy.
    set.Append({id, {id}});
    doc.SetSelectionSet(set);
    EXPECT_TRUE(doc.OnUpdateCopy());
}

TEST_F(SiteViewsTest, PasteNeedsASiteRecordOrADrawingRecordOnTheClipboard) {
    static int argc = 1;
    static char name[] = "tests_document";
    static char* argv[] = {name, nullptr};
    // The clipboard needs a QGuiApplication. Qt allows one application object in a program, so it
    // is made only if no earlier test has done so, and it is left alive for later ones. argc and
    // argv are static because Qt refers to them as long as the application lives.
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    const std::string visee =
        XClipboardFormats::GetFormatName(XClipboardFormats::GetId(XClipboardFormats::Visee));
    ASSERT_FALSE(visee.empty());
    const struct {
        std::string format;
        bool enabled;
    } cases[] = {
        {"text/plain", false},
        {visee, true},
        {"Kestrane: shapeData", true},
        {DwgClipboardData::kOldFormats[0], true},
        {DwgClipboardData::kNewFormats[4], true},
        {"AutoCAD.r99", false},
    };
    for (const auto& c : cases) {
        auto* data = new QMimeData;
        // The single byte is no readable record, yet the paste is enabled: the name of the format
        // decides, not its content.
        data->setData(QString::fromStdString(c.format), QByteArray("x"));
        // The clipboard takes ownership of data here, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        EXPECT_EQ(doc.OnUpdatePaste(), c.enabled) << c.format;
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(doc.OnUpdatePaste());
}

TEST_F(SiteViewsTest, PickingFindsTheObservationAndStationWhereNoEntityLies) {
    auto v = std::make_unique<CVisee>();
    v->m_strPoint = "12";
    v->m_dXpt = 5;
    v->m_dYpt = 5;
    CVisee* visee = v.get();
    doc.AddVisee(v, -1);
    doc.InsertNewStation(0);
    CStationVavo* station = doc.m_arrStations[0];
    station->m_dXst = 20;
    station->m_dYst = 20;

    // With a reach of 0.5, the first two points lie 0.1 off the observation at (5, 5) and the
    // station at (20, 20). The third is about 42 away from the station, the nearer of the two.
    const double atPoint[3] = {5.1, 5, 0}, atStation[3] = {20, 20.1, 0}, far[3] = {50, 50, 0};
    EXPECT_EQ(doc.PickEntity(atPoint, 0.5, 0), visee);
    EXPECT_EQ(doc.PickEntity(atStation, 0.5, 0), station);
    EXPECT_EQ(doc.PickEntity(far, 0.5, 0), nullptr);

    // An entity at the point comes first; a list collects both.
    auto p = std::make_unique<XPoint>(XEntityExtents{5, 5, 5, 5, 0, 0});
    XEntity* entity = p.get();
    doc.AddEntity(std::move(p));
    EXPECT_EQ(doc.PickEntity(atPoint, 0.5, 0), entity);
    std::vector<XEntity*> hits;
    // With a list to fill, the return value is null even when something is hit, so a caller has to
    // look at the list.
    EXPECT_EQ(doc.PickEntity(atPoint, 0.5, &hits, 0), nullptr);
    EXPECT_EQ(hits, (std::vector<XEntity*>{entity, visee}));
    hits.clear();
    doc.PickEntity(far, 0.5, &hits, 0);
    EXPECT_TRUE(hits.empty());
}

} // namespace
