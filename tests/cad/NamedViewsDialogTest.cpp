// VIEW's dialog in the DWG view's window: a view made of what is shown, one
// chosen to be shown, a bad name refused, and Cancel that changes nothing.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/CNamedViewsDlg.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/NamedViews.h"

#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The viewer is built on a document that already has its database, then handed to the widget,
// which owns it from there on.
struct NamedViewsDialog : ::testing::Test {
    NamedViewsDialog() {
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        auto owned = std::make_unique<CDwgViewer>(&doc);
        viewer = owned.get();
        widget = std::make_unique<XDwgViewWidget>(std::move(owned));
        widget->resize(400, 300);
        // Replaces the posting of redraws by a no-op, so the tests need no running event loop.
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        // Looks straight down at (200, 150) with a 400 by 300 field in a 400 by 300 window: one
        // drawing unit per pixel. The tests compare against these figures.
        viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
        viewer->StoreExtents();
    }
    // The responder is set through GModalDialog itself and stays after Run returns, still holding
    // references to Run's arguments, so it must not outlive the test.
    ~NamedViewsDialog() override { GModalDialog::SetResponder({}); }
    // Runs VIEW's dialog with the user's actions; what the view answered.
    bool Run(const std::function<void(CNamedViewsDlg&)>& act) {
        // Stands in for the user while the dialog is up. The cast is to a reference, so any other
        // dialog throws std::bad_cast instead of passing unnoticed.
        GModalDialog::SetResponder([&](GModalDialog& d) {
            auto& dialog = dynamic_cast<CNamedViewsDlg&>(d);
            act(dialog);
            return d.Result();
        });
        return viewer->ShowNamedViews();
    }
    static void Type(CNamedViewsDlg& d, const char* name) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(CNamedViewsDlg::kName))->setText(QString::fromUtf8(name));
    }
    static QListWidget& List(CNamedViewsDlg& d) {
        return *qobject_cast<QListWidget*>(d.GetDlgItem(CNamedViewsDlg::kList));
    }
    // Reads the database afresh on each call, so it shows what was really written and not what the
    // dialog lists.
    std::vector<platform::drawing::NamedView> Views() {
        return platform::drawing::NamedViews(*doc.m_pDwgDatabase);
    }

    // Declared first and so destroyed last: the viewer, which was given this document's address,
    // goes before it.
    CKestDoc doc;
    CDwgViewer* viewer;
    std::unique_ptr<XDwgViewWidget> widget;
};

TEST_F(NamedViewsDialog, ANewViewIsWhatTheViewShowsAndTheCurrentOneIsShownOnOk) {
    ASSERT_TRUE(viewer->m_namedViewsDialog) << "the window opens the dialog";
    EXPECT_TRUE(Run([](CNamedViewsDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Vues nommées");
        Type(d, "Mairie");
        d.Press(CNamedViewsDlg::kNew);
        // A bad name and a name already there are refused, and lose nothing.
        Type(d, "Nord/Sud");
        d.Press(CNamedViewsDlg::kNew);
        // Differs from "Mairie" in case alone: names are compared without regard to case.
        Type(d, "MAIRIE");
        d.Press(CNamedViewsDlg::kNew);
        EXPECT_EQ(List(d).count(), 1);
        // A name typed then confirmed by OK is a new view.
        Type(d, "Eglise");
        d.Press(1);
    }));
    // One view from the New button and one from the name left in the edit when OK was pressed.
    ASSERT_EQ(Views().size(), 2u);
    EXPECT_EQ(Views()[0].name, "Mairie");
    EXPECT_DOUBLE_EQ(Views()[0].center.x(), 200);
    EXPECT_DOUBLE_EQ(Views()[0].width, 400);

    // Divides the field by 4, 400 to 100, and the pan moves the target away, so showing Mairie
    // again has to restore both.
    viewer->RunCommandText("zoom 4x ", false);
    viewer->GetGsView()->PanDevice(120, -40);
    ASSERT_NEAR(viewer->GetGsView()->FieldWidth(), 100, 1e-9);
    // Mairie chosen and OK: the view shows it again; Eglise deleted.
    EXPECT_TRUE(Run([](CNamedViewsDlg& d) {
        ASSERT_EQ(List(d).count(), 2);
        // Rows follow the order of creation, so row 1 is Eglise. Deleting it first leaves Mairie's
        // row number unchanged.
        List(d).setCurrentRow(1);
        d.Press(CNamedViewsDlg::kDelete);
        List(d).setCurrentRow(0);
        d.Press(CNamedViewsDlg::kCurrent);
        d.Press(1);
    }));
    EXPECT_NEAR(viewer->GetGsView()->FieldWidth(), 400, 1e-9);
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 200, 1e-9);
    EXPECT_NEAR(viewer->GetGsView()->Target().y(), 150, 1e-9);
    ASSERT_EQ(Views().size(), 1u);
}

TEST_F(NamedViewsDialog, CancelLeavesTheDrawingAndTheViewAsTheyWere) {
    // Centred and sized unlike the current view, so that showing it by mistake would be seen below
    // as a field of 50 or a target at 500.
    platform::drawing::SetNamedViews(*doc.m_pDwgDatabase,
                                     {platform::drawing::NamedView{"Pont", {500, 500}, 50, 50}});
    EXPECT_FALSE(Run([](CNamedViewsDlg& d) {
        Type(d, "Neuve");
        d.Press(CNamedViewsDlg::kNew);
        List(d).setCurrentRow(0);
        d.Press(CNamedViewsDlg::kCurrent);
        d.Press(CNamedViewsDlg::kDelete);
        d.Press(2);
    }));
    // The count alone is not enough: one view added and one deleted also leaves one, hence the
    // check of the name.
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0].name, "Pont");
    EXPECT_NEAR(viewer->GetGsView()->FieldWidth(), 400, 1e-9);
    EXPECT_NEAR(viewer->GetGsView()->Target().x(), 200, 1e-9);
}

} // namespace
