// The external references' buttons over the selection: delete with the
// block, transformed copies with the model's placement, merge.
#include "document/CFondDePlan.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XRef.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"
#include "view/CReferenceManager.h"
#include "view/ui/CChangementProjectionDialog.h"
#include "view/ui/CReferenceExterneDialog.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// The application's dialogs of the references dialog, put back after a test.
struct CReferenceExterneOthersGuard {
    CReferenceExterneDialog::OtherDialogs saved = CReferenceExterneDialog::Others();
    // A destructor does this because a failed ASSERT leaves the test early, and hooks that capture
    // its locals would stay in the shared set.
    ~CReferenceExterneOthersGuard() { CReferenceExterneDialog::Others() = saved; }
};

// Two lines from the origin, 10 long in x and 5 long in y. The extents are therefore centred on
// (5, 2.5), and a merge brings in two entities; later tests count on both.
void WritePlan(const fs::path& path) {
    Database db;
    auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
    space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
    space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(0, 5, 0)));
    // Closed first, so that the model space is no longer held open for writing when the writer
    // goes through the database.
    space.Close();
    DxfWriter::Write(db, path);
}

// Runs a reference manager on a fresh document in DWG mode, with its questions logged and answered
// by the test. The display settings, the message handler and the current document are shared by
// the whole program, so SetUp saves or replaces them and TearDown puts them back or clears them.
class ReferenceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = true;
        app.dwgMode = true;
        handler = SetXMessageHandler([](unsigned, const std::string&) { return kIdOk; });
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
        manager = std::make_unique<CReferenceManager>(*doc);
        // The answer is read when the question is asked, so a test sets it just before the call it
        // is meant for.
        manager->ask = [this](const std::string& q) {
            asked.push_back(q);
            return answer;
        };
        manager->refreshFrame = [this] { ++refreshes; };
    }
    // The manager works on the document and so goes before it. The message handler is put back
    // after both, so a message raised while they are destroyed still meets the quiet one.
    void TearDown() override {
        manager.reset();
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(handler);
        XDisplaySettings::Current() = saved;
    }
    // The reference joins the document before its file is loaded. The document owns it from then
    // on, and the pointer returned is good until the reference is deleted or merged.
    XRef* Attach(const fs::path& plan) {
        auto ref = std::make_unique<XRef>();
        XRef* raw = ref.get();
        EXPECT_TRUE(doc->AddEntityToLayer(doc->GetCurrentLayer()->m_strName, std::move(ref)));
        const std::string path = plan.string();
        EXPECT_TRUE(raw->LoadReference(&path));
        return raw;
    }
    // Counts by the kind of entity and passes over null entries of the list.
    int References() const {
        int n = 0;
        for (XEntity* e : doc->m_lstEntities.Items())
            if (e && e->m_nKind == XRef::kKind) ++n;
        return n;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    std::unique_ptr<CKestDoc> doc;
    std::unique_ptr<CReferenceManager> manager;
    std::vector<std::string> asked;
    int answer = kIdYes, refreshes = 0;
    XMessageHandler handler;
    XDisplaySettings saved;
};

} // namespace

// Both references use one block, named after the file without its extension. Deleting the first
// must leave that block to the second, and deleting the second must take it out of the database
// and the document.
TEST_F(ReferenceManagerTest, DeletingTheLastReferenceToAPlanTakesItsBlock) {
    WritePlan(dir / "plan.dxf");
    XRef* first = Attach(dir / "plan.dxf");
    XRef* second = Attach(dir / "plan.dxf");
    ASSERT_EQ(References(), 2);
    ASSERT_TRUE(doc->FindBlock("plan")) << first->m_blockName;
    EXPECT_EQ(first->m_blockName, "plan");

    answer = kIdNo;
    manager->Delete({first});
    EXPECT_EQ(References(), 2);
    EXPECT_EQ(refreshes, 1) << "refreshed whatever the answer";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Voulez-vous supprimer l'ensemble des références externes sélectionnées?\n"
                        "(l'ensemble des points homologues saisis sur ces références seront supprimés)");

    answer = kIdYes;
    manager->Delete({first});
    EXPECT_EQ(References(), 1);
    EXPECT_FALSE(doc->m_pDwgDatabase->BlockId("plan").IsNull()) << "the other one still uses it";
    EXPECT_TRUE(second->IsLoaded());
    manager->Delete({second});
    EXPECT_EQ(References(), 0);
    EXPECT_TRUE(doc->m_pDwgDatabase->BlockId("plan").IsNull());
    EXPECT_EQ(doc->FindBlock("plan"), nullptr);
    // One refresh for the refused deletion and one for each of the two that went through.
    EXPECT_EQ(refreshes, 3);
}

// The reference with a placement lends it to the one without, for the time of writing the copy.
// The model comes second in the selection, so it is found by its placement and not by its rank.
TEST_F(ReferenceManagerTest, AnUntransformedReferenceIsCopiedUnderTheModelsPlacementThenReset) {
    WritePlan(dir / "model.dxf");
    WritePlan(dir / "bare.dxf");
    XRef* model = Attach(dir / "model.dxf");
    XRef* bare = Attach(dir / "bare.dxf");
    model->SetInsertionX(652000.5);
    model->SetInsertionY(6862000.25);
    model->SetRotation(0.5);
    model->SetScaleX(2.0);
    model->SetScaleY(2.0);
    // A scale of 0 counts as 1: the reference is untransformed, and keeps it.
    bare->m_scaleY = 0;
    // The check treats the zero scale as 1 without writing it back, as the next line shows.
    EXPECT_TRUE(CReferenceManager::IsUntransformed(*bare));
    EXPECT_EQ(bare->m_scaleY, 0.0);
    EXPECT_FALSE(CReferenceManager::IsUntransformed(*model));

    ASSERT_TRUE(manager->WriteTransformedCopies({bare, model}));
    // Two questions were asked; the second names the file whose placement would be lent.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Voulez-vous appliquer la transformation " + (dir / "model.dxf").string() +
                            " aux références sans transformation?");
    // The copy lies beside the plan, with TRANS between the name and the extension.
    EXPECT_EQ(model->m_transformedFileName, (dir / "modelTRANS.dxf").string());
    EXPECT_EQ(bare->m_transformedFileName, (dir / "bareTRANS.dxf").string());
    EXPECT_TRUE(fs::exists(dir / "bareTRANS.dxf")) << "written with the model's placement";
    // The copied placement went back to the identity; the model kept its own.
    EXPECT_EQ(bare->m_insertion[0], 0);
    EXPECT_EQ(bare->m_rotation, 0);
    EXPECT_EQ(bare->m_scaleX, 1.0);
    // The zero scale set above has become 1: the reset writes a full identity and does not bring
    // back the former values.
    EXPECT_EQ(bare->m_scaleY, 1.0);
    EXPECT_EQ(model->m_insertion[0], 652000.5);
    EXPECT_EQ(model->m_scaleX, 2.0);

    // No to the second question: the untransformed one is the identity, no copy.
    fs::remove(dir / "bareTRANS.dxf");
    // The file and the name of the first copy are both removed, so that a copy found later could
    // come only from the second run.
    bare->m_transformedFileName.clear();
    answer = kIdNo;
    asked.clear();
    // Answers by rank: the log was just emptied, so the first question finds a size of 1 and gets
    // Yes, and the next one gets No.
    manager->ask = [this](const std::string& q) {
        asked.push_back(q);
        return asked.size() == 1 ? kIdYes : kIdNo;
    };
    // Refusing to lend the placement is no failure: the call still returns true.
    ASSERT_TRUE(manager->WriteTransformedCopies({bare, model}));
    EXPECT_FALSE(fs::exists(dir / "bareTRANS.dxf"));
}

// A refused merge leaves the reference alone. An accepted one replaces it by the plan's own
// entities, which carry the number of the background map registered under the plan's path.
TEST_F(ReferenceManagerTest, AMergeImportsThePlanAsABackgroundMapAndRemovesTheReference) {
    WritePlan(dir / "plan.dxf");
    XRef* ref = Attach(dir / "plan.dxf");
    answer = kIdNo;
    manager->Merge({ref});
    EXPECT_EQ(References(), 1);

    answer = kIdYes;
    manager->Merge({ref});
    EXPECT_EQ(References(), 0);
    const std::uint16_t map = doc->m_fondsDePlan.GetId((dir / "plan.dxf").string(), false);
    int lines = 0;
    for (XEntity* e : doc->m_lstEntities.Items())
        if (e && e->m_nBackgroundMap == map) ++lines;
    // The two lines of WritePlan, now entities of the document.
    EXPECT_EQ(lines, 2);
}

// Follows the dialog through one session, so each step starts from the order and the selection
// left by the one before.
TEST_F(ReferenceManagerTest, TheDialogListsSortsAndActsOnTheSelection) {
    kst::test::EnsureApplication();
    RegisterCustomControls();
    WritePlan(dir / "b.dxf");
    WritePlan(dir / "a.dxf");
    XRef* b = Attach(dir / "b.dxf");
    XRef* a = Attach(dir / "a.dxf");
    const double raw[3] = {0, 0, 0}, field[3] = {1, 1, 0};
    // Gives b one pair and leaves a with none, so the first order puts a in row 0 although b was
    // attached first.
    b->AddHomologousPoint(std::make_unique<CPointHomologue>(raw, field, false));

    CReferenceExterneDialog d(*doc);
    ASSERT_TRUE(d.Create());
    QTreeWidget* list = d.List();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(2).toStdString(), "Fichiers attachés");
    // Sorted by the pairs: fewer first.
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), a->m_fileName);
    EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "1");
    EXPECT_EQ(list->topLevelItem(0)->background(1).color(), QColor(176, 218, 234));
    EXPECT_EQ(list->topLevelItem(1)->background(2).color(), QColor(253, 241, 249));
    // The first click sorts by file name and the second reverses it. From here on b is row 0 and a
    // is row 1, which the row numbers below rely on.
    d.ClickHeader(CReferenceManager::kColFile);
    d.ClickHeader(CReferenceManager::kColFile);
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), b->m_fileName) << "by name, turned over";

    for (int id : {CReferenceExterneDialog::kDetach, CReferenceExterneDialog::kChangeSystem,
                   CReferenceExterneDialog::kGeoref, CReferenceExterneDialog::kZoom})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(d.GetDlgItem(CReferenceExterneDialog::kAttach)->isEnabled()) << "without a selection";
    list->topLevelItem(1)->setSelected(true);
    ASSERT_EQ(d.Selected(), (std::vector<XRef*>{a}));
    EXPECT_TRUE(d.GetDlgItem(CReferenceExterneDialog::kDetach)->isEnabled());
    // All the selected show: the button hides them.
    ASSERT_TRUE(a->IsLoaded());
    // The caption names what a click would do, not the present state: "&Off" while the selected
    // plan shows, "&Voir" once it is hidden.
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CReferenceExterneDialog::kShow)).toStdString(), "&Off");
    // Hidden, it is shown again by the button.
    d.ClickCell(1, CReferenceManager::kColOn);
    ASSERT_FALSE(a->IsLoaded());
    EXPECT_EQ(list->topLevelItem(1)->data(0, CReferenceExterneDialog::kImageRole).toInt(), 5);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CReferenceExterneDialog::kShow)).toStdString(), "&Voir");
    d.ClickCell(1, CReferenceManager::kColOn);
    ASSERT_TRUE(a->IsLoaded());
    EXPECT_FALSE(d.GetDlgItem(CReferenceExterneDialog::kGeoref)->isEnabled()) << "no fit dialog given: greyed";
    EXPECT_TRUE(d.GetDlgItem(CReferenceExterneDialog::kChangeSystem)->isEnabled());
    // Cancel of the change of system carries nothing.
    int changes = 0;
    // Returning false plays the part of Cancel, and the counter shows that the dialog was really
    // asked for.
    d.m_askProjectionChange = [&changes](XProjectionChange&) {
        ++changes;
        return false;
    };
    d.OnCommand(platform::MakeCommand(CReferenceExterneDialog::kChangeSystem, platform::kNotifyClicked),
                nullptr);
    EXPECT_EQ(changes, 1);

    // The dialog was given the document alone and has a manager of its own, so the question set up
    // by the fixture does not reach it. The cancelled change left a selected, and a is what gets
    // detached.
    d.Manager().ask = [](const std::string&) { return kIdYes; };
    d.OnCommand(platform::MakeCommand(CReferenceExterneDialog::kDetach, platform::kNotifyClicked), nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), (dir / "b.dxf").string());
    EXPECT_EQ(References(), 1);
}

// The file prompt is shared by all references, hence the swap and the return of the former one. Of
// two selected references the first alone gets the new file, after a single prompt; the second
// keeps the old plan.
TEST_F(ReferenceManagerTest, BrowsingBindsTheFirstSelectedReferenceToTheChosenFile) {
    WritePlan(dir / "old.dxf");
    WritePlan(dir / "new.dxf");
    XRef* first = Attach(dir / "old.dxf");
    XRef* second = Attach(dir / "old.dxf");
    std::vector<std::string> filters;
    const XRef::FilePrompt before = XRef::SetFilePrompt([&](const std::string& filter) {
        filters.push_back(filter);
        return (dir / "new.dxf").string();
    });
    manager->Browse({});
    EXPECT_TRUE(filters.empty()) << "nothing selected: nothing asked";
    EXPECT_EQ(refreshes, 0);
    manager->Browse({first, second});
    XRef::SetFilePrompt(before);
    EXPECT_EQ(filters.size(), 1u);
    EXPECT_EQ(first->m_fileName, (dir / "new.dxf").string());
    EXPECT_EQ(second->m_fileName, (dir / "old.dxf").string());
    EXPECT_EQ(refreshes, 1);
}

// Attaches plans through the dialog's button, with the file choice and the place of the screen
// supplied by the test.
TEST_F(ReferenceManagerTest, AttachingPlansLoadsEachOneOffersToMoveItAndDropsWhatCannotBeRead) {
    kst::test::EnsureApplication();
    RegisterCustomControls();
    WritePlan(dir / "p1.dxf");
    WritePlan(dir / "p2.dxf");
    CReferenceExterneDialog d(*doc);
    ASSERT_TRUE(d.Create());
    // Counts the refreshes of the dialog's own manager in the counter of the fixture.
    d.Manager().refreshFrame = [this] { ++refreshes; };
    std::vector<bool> modes;
    std::vector<std::string> files;
    // Captures the list by reference: filling it later changes what the next press receives, and
    // an empty list stands for Cancel.
    d.m_askReferenceFiles = [&](bool dwgMode) {
        modes.push_back(dwgMode);
        return files;
    };
    // The plans are 10 m wide about (5, 2.5): the screen looks 1 km away.
    d.m_site = [] {
        XReferenceSite site;
        site.screenCentre[0] = 1000, site.screenCentre[1] = 2.5;
        return site;
    };

    // Cancel: nothing attached, nothing refreshed.
    d.Press(CReferenceExterneDialog::kAttach);
    EXPECT_EQ(modes, (std::vector<bool>{true}));
    EXPECT_EQ(References(), 0);
    EXPECT_EQ(refreshes, 0);

    // The missing plan stands between two good ones, which shows that a failed load does not stop
    // those that follow.
    files = {(dir / "p1.dxf").string(), (dir / "missing.dxf").string(), (dir / "p2.dxf").string()};
    // The offer to move a plan goes through the application services, not through the manager's
    // question, so the answer is set there.
    app.answer = kIdNo;
    d.Press(CReferenceExterneDialog::kAttach);
    EXPECT_EQ(References(), 2) << "the missing plan is dropped";
    EXPECT_EQ(d.List()->topLevelItemCount(), 2);
    EXPECT_EQ(refreshes, 1) << "once, after the last file";
    const std::string question = GetString(61963);
    // Asked once for each plan that loaded, and not for the missing one.
    EXPECT_EQ(std::count(app.messages.begin(), app.messages.end(), question), 2);

    // Yes moves the next one onto the screen centre.
    app.answer = kIdYes;
    files = {(dir / "p1.dxf").string()};
    d.Press(CReferenceExterneDialog::kAttach);
    ASSERT_EQ(References(), 3);
    XRef* moved = nullptr;
    // The loop runs on to the end without a break: the last reference in the list is the one just
    // attached.
    for (XEntity* e : doc->m_lstEntities.Items())
        if (e && e->m_nKind == XRef::kKind) moved = static_cast<XRef*>(e);
    ASSERT_TRUE(moved);
    const XEntityExtents& box = moved->GetExtents();
    // The plan's centre was (5, 2.5), so the move is 995 in x and nothing in y.
    EXPECT_NEAR((box.xmin + box.xmax) / 2, 1000, 1e-6);
    EXPECT_NEAR((box.ymin + box.ymax) / 2, 2.5, 1e-6);
}

TEST_F(ReferenceManagerTest, ZoomCentresOnTheFirstSelectedAndTheFitAndLevelsGoThroughTheirDialogs) {
    kst::test::EnsureApplication();
    RegisterCustomControls();
    WritePlan(dir / "a.dxf");
    XRef* a = Attach(dir / "a.dxf");
    CReferenceExterneOthersGuard guard;
    int fits = 0, levels = 0;
    bool fitAnswer = false;
    CReferenceExterneDialog::Others().georef = [&](XRef& ref, CKestDoc&, QWidget*) {
        EXPECT_EQ(&ref, a);
        ++fits;
        return fitAnswer;
    };
    CReferenceExterneDialog::Others().levels = [&](platform::drawing::DgnDatabase&, CKestDoc&, QWidget*) {
        ++levels;
    };

    CReferenceExterneDialog d(*doc);
    std::vector<double> centred;
    d.m_centreView = [&](const double world[3]) { centred = {world[0], world[1], world[2]}; };
    ASSERT_TRUE(d.Create());
    d.Manager().refreshFrame = [this] { ++refreshes; };
    EXPECT_TRUE(d.GetDlgItem(CReferenceExterneDialog::kLevels)->isHidden()) << "DWG mode";
    EXPECT_FALSE(d.GetDlgItem(CReferenceExterneDialog::kZoom)->isEnabled()) << "nothing selected";
    d.List()->topLevelItem(0)->setSelected(true);
    // The fit button is enabled this time because a fit dialog was supplied as well as a
    // selection.
    for (int id : {CReferenceExterneDialog::kZoom, CReferenceExterneDialog::kGeoref})
        EXPECT_TRUE(d.GetDlgItem(id)->isEnabled()) << id;

    // No to the question: the view stays, the dialog too.
    std::vector<std::string> questions;
    int reply = kIdNo;
    // The zoom question is put through the message handler, which therefore replaces the silent
    // one of the fixture; TearDown restores the handler found at the start.
    SetXMessageHandler([&](unsigned, const std::string& text) {
        questions.push_back(text);
        return reply;
    });
    d.Press(CReferenceExterneDialog::kZoom);
    EXPECT_TRUE(centred.empty());
    // -1 means that the dialog has not been ended.
    EXPECT_EQ(d.Result(), -1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Voulez-vous zoomer sur la première référence externe sélectionnée dans la liste?");

    // The fit dialog: Cancel refreshes nothing, OK the frame.
    d.Press(CReferenceExterneDialog::kGeoref);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(refreshes, 0);
    fitAnswer = true;
    // The refresh after a button rebuilds the rows: chosen again.
    d.List()->topLevelItem(0)->setSelected(true);
    d.Press(CReferenceExterneDialog::kGeoref);
    EXPECT_EQ(fits, 2);
    EXPECT_EQ(refreshes, 1);
    // The accepted fit refreshed the list as well, so the row is selected once more for the steps
    // below.
    d.List()->topLevelItem(0)->setSelected(true);

    // A DWG plan has no attachment to take levels from.
    d.ShowLevels(d.Selected());
    EXPECT_EQ(levels, 0);

    // Yes: centred on the middle of its extents, the dialog closed as cancelled.
    reply = kIdYes;
    // The reply is read when the question comes, so this press takes the other branch with the
    // same handler.
    d.Press(CReferenceExterneDialog::kZoom);
    const XEntityExtents& box = a->GetExtents();
    ASSERT_EQ(centred.size(), 3u);
    // The plan was not moved, so the centre expected is the (5, 2.5) of the file.
    EXPECT_DOUBLE_EQ(centred[0], (box.xmin + box.xmax) / 2);
    EXPECT_DOUBLE_EQ(centred[1], (box.ymin + box.ymax) / 2);
    EXPECT_EQ(d.Result(), platform::kIdCancel);
}
