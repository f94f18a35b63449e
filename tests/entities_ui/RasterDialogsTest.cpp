// The raster's windows: the station and observation pickers, the ground
// point of a clicked point (481) and the calibration list (480), driven
// through the modal responder, and their pictures written beside the test
// program.
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "compute/ui/CStationView.h"
#include "entities/XRaster.h"
#include "entities/ui/CRasterCalibration.h"
#include "entities/ui/CRasterSaisiePointHomologue.h"
#include "entities/ui/XRasterWindows.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/XCoord.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
#include "ui/XMessageBox.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A site seen from the entities and from the computations, as the survey
// document is.
class Site : public kst::test::FakeDocument, public CStationDocument {
public:
    // Each station is made with this site as its document. The site keeps it through a unique_ptr,
    // so pointers given out by GetStationAt() stay good when the vector grows.
    void AddStation(const std::string& name, double x, double y) {
        auto s = std::make_unique<CStationVavo>(this);
        s->m_strNumSt = name;
        s->m_dXst = x;
        s->m_dYst = y;
        stations.push_back(std::move(s));
    }
    // The sight is put in the list first and then filled through back(); it gets its document
    // before its values.
    void AddVisee(const std::string& point, double x, double y) {
        visees.push_back(std::make_unique<CVisee>());
        visees.back()->SetDocument(this);
        visees.back()->m_strPoint = point;
        visees.back()->m_dXpt = x;
        visees.back()->m_dYpt = y;
    }
    // The pickers read the site through these four methods. The index is not checked, so callers
    // must stay below the count, and the pointers remain the site's own.
    std::size_t GetStationCount() const override { return stations.size(); }
    CStationVavo* GetStationAt(std::size_t i) const override { return stations[i].get(); }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    // Nothing is drawn in these tests, so there is nothing to bring up to date.
    void UpdateDrawing(CStationVavo&) override {}

    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::vector<std::unique_ptr<CVisee>> visees;
};

// Gives null when the control is not a list widget; the callers use the result directly.
QListWidget* List(GModalDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}

std::string Text(GModalDialog& d, int id) {
    return platform::ControlText(d.GetDlgItem(id)).toStdString();
}

// The dialog as a user sees it, beside the test program.
void Picture(GModalDialog& d, const std::string& name) {
    d.show();
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/" + name));
    d.hide();
}

// A picture of w × h pixels, plain.
std::string Png(const kst::test::TempDir& dir, int w, int h) {
    // The size matters more than the content: the calibration test works with positions inside
    // these w × h pixels. The file name is fixed, so a second call in the same folder replaces the
    // first picture.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const std::string path = (dir / "plan.png").string();
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

// Two stations, two sights and a table of answers by template number. A window opened from another
// window is answered in the same way, so a test must set the answer for each one it expects to
// open.
class RasterDialogsTest : public ::testing::Test {
protected:
    RasterDialogsTest() {
        site.AddStation("S1", 1000.25, 2000.5);
        site.AddStation("S2", 1100, 2100);
        site.AddVisee("101", 1050.125, 2050.75);
        site.AddVisee("102", 1200, 2300);
        GModalDialog::SetResponder([this](GModalDialog& d) {
            // A dialog without an answer in the table is cancelled, so an unexpected window ends
            // at once instead of waiting for a user.
            auto it = answers.find(d.TemplateId());
            return it == answers.end() ? platform::kIdCancel : it->second(d);
        });
        // Message boxes are noted and closed with OK, so a test can check which ones came and in
        // which order.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    // Both responders hold a pointer to this fixture and must be removed before it goes. The
    // raster dialogs are global as well and are cleared even for tests that did not install them.
    ~RasterDialogsTest() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        XRasterDialogs::Set(nullptr);
    }
    // The list of that template answers OK on row k (Cancel when k < 0).
    void Choose(int templateId, int k) {
        // The lambda copies k, as it runs long after this call has returned. A second call for the
        // same template replaces the former answer.
        answers[templateId] = [k](GModalDialog& d) {
            if (k < 0) return platform::kIdCancel;
            // The station picker is the station list; the others are lists.
            if (auto* stations = dynamic_cast<CListeStationDialog*>(&d))
                stations->List()->SetCurrentRecord(k);
            else
                List(d, 1173)->setCurrentRow(k);
            // Press() runs the dialog's own OK handling, which writes the chosen row; returning
            // kIdOk alone would skip it.
            d.Press(platform::kIdOk);
            return d.Result();
        };
    }
    Site site;
    std::map<int, std::function<int(GModalDialog&)>> answers;
    std::vector<std::string> messages;
};

TEST_F(RasterDialogsTest, PickersListTheSiteAndGiveTheChosenRow) {
    {
        // Neither a row nor the -1 used for "no choice", so a picker that writes nothing is
        // noticed.
        int index = -7;
        CListeStationDialog d(&index, nullptr, &site);
        // Create() builds the window without running it, so the responder plays no part and the
        // test presses the buttons itself.
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle(), "Stations");
        ASSERT_EQ(d.List()->GetArray()->GetCount(), 2u);
        EXPECT_EQ(d.List()->GetRowStation(0)->m_strNumSt, "S1");
        Picture(d, "dialog-739.png");
        d.List()->SetCurrentRecord(1);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        EXPECT_EQ(index, 1);
    }
    {
        int index = -7;
        CListeViseeDialog d(&index, nullptr, &site);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle(), "Structure");
        QListWidget* list = List(d, XPickListDialog::kList);
        ASSERT_EQ(list->count(), 2);
        // The line shows the point's name and its coordinates to three decimals.
        EXPECT_EQ(list->item(1)->text(), "102 (1200.000, 2300.000)");
        Picture(d, "dialog-766.png");
        list->setCurrentRow(0);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), platform::kIdOk);
        EXPECT_EQ(index, 0);
    }
    // With nothing to choose OK beeps and the dialog stays open.
    Site empty;
    int index = 5;
    CListeStationDialog stations(&index, nullptr, &empty);
    CListeViseeDialog visees(&index, nullptr, &empty);
    // Both pickers share one index. It is set to 5 again in each round, because the OK of the
    // round before has left -1 in it.
    for (GModalDialog* d : {static_cast<GModalDialog*>(&stations), static_cast<GModalDialog*>(&visees)}) {
        ASSERT_TRUE(d->Create());
        index = 5;
        // The counter runs on over the whole program, so the difference is checked, not the count.
        const int beeps = platform::BeepCount();
        d->Press(platform::kIdOk);
        // -1 is the result of a dialog that has not been closed.
        EXPECT_EQ(d->Result(), -1);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
    }
}

TEST_F(RasterDialogsTest, GroundPointIsTypedOrTakenFromAStationOrASight) {
    // The dialog changes this array in place; the third value, 7, is there to show that the height
    // is left alone.
    double point[3] = {12.5, -3.25, 7};
    CRasterSaisiePointHomologue d(point, &site);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle(), "Point homologue");
    EXPECT_EQ(Text(d, 58618), "Saisir les coordonnées du point homologue au point désigné sur l'image  pour "
                              "calibration de l'image");
    EXPECT_EQ(Text(d, CRasterSaisiePointHomologue::kX), "12.5000");
    EXPECT_EQ(Text(d, CRasterSaisiePointHomologue::kY), "-3.2500");
    Picture(d, "dialog-481.png");

    // A cancelled list changes nothing; a chosen station gives x and y only.
    Choose(CListeStationDialog::kTemplateId, -1);
    // Opens the station list from within this dialog; the responder answers it with the row set by
    // Choose().
    d.Press(CRasterSaisiePointHomologue::kAssignStation);
    EXPECT_EQ(point[0], 12.5);
    Choose(CListeStationDialog::kTemplateId, 1);
    d.Press(CRasterSaisiePointHomologue::kAssignStation);
    // The array already holds the station's position, before OK is pressed. Row 1 is S2 at (1100,
    // 2100).
    EXPECT_EQ(point[0], 1100);
    EXPECT_EQ(point[1], 2100);
    EXPECT_EQ(point[2], 7);
    EXPECT_EQ(Text(d, CRasterSaisiePointHomologue::kX), "1100.0000");
    Choose(CListeViseeDialog::kTemplateId, 0);
    d.Press(CRasterSaisiePointHomologue::kAssignVisee);
    EXPECT_EQ(Text(d, CRasterSaisiePointHomologue::kY), "2050.7500");

    // Typed values are taken on OK; a value that does not read keeps it open.
    platform::SetControlText(d.GetDlgItem(CRasterSaisiePointHomologue::kY), "abc");
    // "abc" is not a number, so OK is refused and the result stays -1; the same dialog can go on
    // being used below.
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    platform::SetControlText(d.GetDlgItem(CRasterSaisiePointHomologue::kX), "345.6789");
    platform::SetControlText(d.GetDlgItem(CRasterSaisiePointHomologue::kY), "-12");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_DOUBLE_EQ(point[0], 345.6789);
    EXPECT_DOUBLE_EQ(point[1], -12);
}

TEST_F(RasterDialogsTest, RasterCalibratedThroughItsWindows) {
    kst::test::TempDir dir;
    // From here on the raster opens its windows through these dialogs, and the fixture's table
    // answers them.
    InstallRasterDialogs(nullptr);
    XRaster r(XEntityExtents{}, Png(dir, 100, 50));
    r.m_pDoc = &site;
    // Point 1 on station S1 through dialog 481: a translation.
    answers[CRasterSaisiePointHomologue::kTemplateId] = [](GModalDialog& d) {
        // Dialog 481 opens the station list in turn, so two answers are needed for one point: this
        // one and the list's, set just below.
        d.Press(CRasterSaisiePointHomologue::kAssignStation);
        d.Press(platform::kIdOk);
        return d.Result();
    };
    Choose(CListeStationDialog::kTemplateId, 0);
    const double first[3] = {10, 10, 0};
    r.AddHomologousPoint(first);
    // The pixel (10, 10) now lies on S1 at (1000.25, 2000.5). Without turn or scale, the corner
    // (0, 0) goes to 1000.25 - 10 = 990.25 and 2000.5 - 10 = 1990.5.
    EXPECT_NEAR(r.m_corners[0][0], 990.25, 1e-9);
    EXPECT_NEAR(r.m_corners[0][1], 1990.5, 1e-9);
    // Point 2 typed; a click off the image is refused with 33319.
    answers[CRasterSaisiePointHomologue::kTemplateId] = [](GModalDialog& d) {
        platform::SetControlText(d.GetDlgItem(CRasterSaisiePointHomologue::kX), "1000.25");
        platform::SetControlText(d.GetDlgItem(CRasterSaisiePointHomologue::kY), "2160.5");
        d.Press(platform::kIdOk);
        return d.Result();
    };
    // Clicks are given in ground coordinates. After the translation, 1080.25 - 990.25 = 90 and
    // 2000.5 - 1990.5 = 10, so the second click is the pixel (90, 10). The last one lies far
    // outside the 100 × 50 image.
    const double second[3] = {1080.25, 2000.5, 0}, outside[3] = {2000, 2000, 0};
    r.AddHomologousPoint(second);
    r.AddHomologousPoint(outside);
    // One message for three clicks: the two good points pass silently, and the refused one is not
    // added to the list.
    EXPECT_EQ(messages, std::vector<std::string>{GetString(33319)});
    ASSERT_EQ(r.HomologousPoints().GetCount(), 2u);
    // The brackets hold the position in the image, not on the ground. Two points are met exactly,
    // so both remainders are 0.00.
    const std::vector<std::string> lines{"1 (10.00, 10.00) 0.00 m", "2 (90.00, 10.00) 0.00 m"};
    EXPECT_EQ(r.CalibrationLines(), lines);
    double opened[4][3];
    // The corners are four rows of three numbers in one block, so a single copy of 12 values takes
    // them all for the comparison after Cancel.
    std::copy(&r.m_corners[0][0], &r.m_corners[0][0] + 12, &opened[0][0]);

    // The list: a button without a selected line does nothing; a sight
    // given to point 2 moves its ground point only; Cancel puts all back.
    {
        // The dialog works on the raster itself: the test reads the changes from r while the
        // window is still open.
        CRasterCalibration d(r, &site);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.windowTitle(), "Calibration ");
        QListWidget* list = List(d, CRasterCalibration::kList);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "2 (90.00, 10.00) 0.00 m");
        Picture(d, "dialog-480.png");
        Choose(CListeViseeDialog::kTemplateId, 1);
        // The answer for the sight list is already set, so it is the lack of a selected line alone
        // that must stop both buttons.
        list->clearSelection();
        d.Press(CRasterCalibration::kAssignVisee);
        d.Press(CRasterCalibration::kDelete);
        EXPECT_EQ(r.HomologousPoints().GetCount(), 2u);
        list->setCurrentRow(1);
        d.Press(CRasterCalibration::kAssignVisee);
        XCoord s, t;
        r.HomologousPoints().GetPoint(1, s, t);
        // The image side of the pair stays at 90, while the ground side takes the position of
        // sight 102.
        EXPECT_EQ(s.x, 90);
        EXPECT_EQ(t.x, 1200);
        EXPECT_EQ(t.y, 2300);
        // The 16 characters are the number and the image position; the remainder after them is
        // left out of the comparison.
        EXPECT_EQ(list->item(1)->text().left(16), "2 (90.00, 10.00)");
        list->setCurrentRow(0);
        // A second change, of another kind, before Cancel: both the moved point and the deleted
        // one have to come back.
        d.Press(CRasterCalibration::kDelete);
        EXPECT_EQ(list->count(), 1);
        d.Press(platform::kIdCancel);
        EXPECT_EQ(d.Result(), platform::kIdCancel);
    }
    EXPECT_EQ(r.CalibrationLines(), lines);
    // The points alone are not enough: the raster's placing has to return too, here within 1e-9 in
    // x and y.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.m_corners[i][0], opened[i][0], 1e-9) << i;
        EXPECT_NEAR(r.m_corners[i][1], opened[i][1], 1e-9) << i;
    }
    // Through the seam, OK keeps what the buttons did.
    answers[CRasterCalibration::kTemplateId] = [](GModalDialog& d) {
        List(d, CRasterCalibration::kList)->setCurrentRow(1);
        d.Press(CRasterCalibration::kDelete);
        d.Press(platform::kIdOk);
        return d.Result();
    };
    // The raster opens window 480 itself this time, and the answer above deletes the second line
    // and presses OK.
    r.EditCalibration();
    // The first point is left and its line reads as before, with a remainder of 0.00, since a
    // single point is met exactly.
    EXPECT_EQ(r.CalibrationLines(), std::vector<std::string>{lines[0]});
}

} // namespace
