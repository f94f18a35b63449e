/*
 * Drives a small record form and an owner-drawn list with real key and mouse events. The form is
 * built from a template registered by number, placed in a frame and switched between browsing and
 * entry by typing, OK and Cancel; the tests follow its mode, its buttons, the frame's title and
 * the bound value. The list test scrolls both ways and checks what reaches the drawing method.
 */
#include "ui/services/XFormView.h"
#include "ui/services/XListOwnerDraw.h"

#include "platform/gui/DialogTemplate.h"
#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

namespace {

// Buttons 20 and 1 share the same rectangle at 96 34.
constexpr const char* kFormTemplate = R"(dialog 9401 "Fiche" 0 0 220 60
control 1401 EDIT "" 8 8 80 12
control 22 VexaButton "&Créer|0x2A,2" 8 34 40 16
control 23 VexaButton "&Sup|0x2A,3" 52 34 40 16
control 20 VexaButton "S&ortir|0x2A,2" 96 34 40 16
control 1 VexaButton "&Ok|6,3" 96 34 40 16
control 2 VexaButton "&Annuler|6,3" 140 34 40 16
)";

// A form with one field bound to `name`. It reports a fixed new-record state and counts the
// exchanges, so a test can tell that OK stored the value once.
class PointForm : public XFormView {
public:
    explicit PointForm(bool newRecord, QWidget* parent) : XFormView(9401, parent), m_bNew(newRecord) {}
    std::string name = "P1";
    int exchanges = 0;

protected:
    bool OnInitDialog() override {
        // The field is registered before the base class initialises the dialog, and `name` must
        // live as long as the form because the entry is written back into it.
        AddField(1401, name, 20);
        return XFormView::OnInitDialog();
    }
    bool IsNewRecord() override { return m_bNew; }
    void OnValuesExchanged() override { ++exchanges; }

private:
    bool m_bNew;
};

class FormViewTest : public ::testing::Test {
protected:
    FormViewTest() {
        // Must precede Open(), which builds its form from template 9401.
        platform::RegisterDialogTemplate(9401, kFormTemplate);
        frame.setWindowTitle("Fiche");
        new QVBoxLayout(&frame);
    }
    ~FormViewTest() override { platform::RegisterDialogTemplate(9401, ""); }

    // The frame is the parent and deletes the form, so the returned reference is good until the
    // fixture ends. The frame is shown active because the tests give the edit field the focus and
    // type into it.
    PointForm& Open(bool newRecord) {
        auto* form = new PointForm(newRecord, &frame);
        frame.layout()->addWidget(form);
        form->OnInitialUpdate();
        kst::test::ShowActive(frame);
        return *form;
    }
    static platform::EditControl* Edit(XFormView& f) {
        return dynamic_cast<platform::EditControl*>(f.GetDlgItem(1401));
    }
    static void Click(XFormView& f, int id) {
        QTest::mouseClick(f.GetDlgItem(id), Qt::LeftButton, {}, QPoint(4, 4));
    }

    // Declared before `frame`: members are built in this order, and a QWidget cannot be created
    // without an application.
    QApplication& app = kst::test::EnsureApplication();
    QWidget frame;
};

} // namespace

TEST_F(FormViewTest, NewRecordFormStartsACreationAtTheFirstChange) {
    PointForm& form = Open(true);
    EXPECT_EQ(form.GetMode(), kModeBrowseNoDelete);
    EXPECT_FALSE(form.GetDlgItem(22)->isHidden());
    EXPECT_FALSE(form.GetDlgItem(20)->isHidden());
    EXPECT_TRUE(form.GetDlgItem(23)->isHidden());
    EXPECT_EQ(Edit(form)->text(), "P1");

    Edit(form)->setFocus();
    // The key is added after "P1", and this first change alone moves the form from browsing to
    // creation.
    QTest::keyClicks(Edit(form), "2");
    EXPECT_EQ(form.GetMode(), kModeCreation);
    EXPECT_EQ(frame.windowTitle(), QString("[Création] Fiche"));
    Click(form, 1);
    EXPECT_EQ(form.GetMode(), kModeBrowseNoDelete);
    EXPECT_EQ(frame.windowTitle(), QString("Fiche"));
    EXPECT_EQ(form.name, "P12");
    EXPECT_EQ(form.exchanges, 1);
    // OK ended an entry here, so the frame stays; OK while browsing closes it, as the next test
    // shows.
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(FormViewTest, CancelRestoresAndOkInBrowseModeClosesTheFrame) {
    PointForm& form = Open(false);
    EXPECT_EQ(form.GetMode(), kModeBrowse);
    EXPECT_FALSE(form.GetDlgItem(23)->isHidden());
    Edit(form)->setFocus();
    QTest::keyClicks(Edit(form), "9");
    EXPECT_EQ(form.GetMode(), kModeModification);
    // The field reads "P19" at this point; Cancel puts "P1" back in it, and `name` has kept its
    // value.
    Click(form, 2);
    EXPECT_EQ(form.GetMode(), kModeBrowse);
    EXPECT_EQ(Edit(form)->text(), "P1");
    EXPECT_EQ(form.name, "P1");
    Click(form, 1);
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible()) << "OK outside an entry closes the frame";
}

namespace {

// Records which lines were drawn, by their data value, and the horizontal position in force at the
// last drawing.
class Lines : public XListOwnerDraw {
public:
    using XListOwnerDraw::XListOwnerDraw;
    std::set<std::uintptr_t> drawn;
    int lastPosition = -1;
    void DrawLine(QPainter&, const QRect&, std::uintptr_t data) override {
        drawn.insert(data);
        lastPosition = Position();
    }
};

} // namespace

TEST_F(FormViewTest, OwnerDrawnListKeepsItsHorizontalBar) {
    Lines list;
    // The data values run from 10 to 2000, so 10 stands for the first line; 200 lines in a height
    // of 120 force vertical scrolling.
    for (std::uintptr_t i = 1; i <= 200; ++i)
        list.AddLine(i * 10);
    list.resize(200, 120);
    kst::test::ShowActive(list);
    QApplication::processEvents();
    list.repaint();
    EXPECT_TRUE(list.drawn.count(10));
    EXPECT_GT(list.LineHeight(), 0);
    QScrollBar* h = list.horizontalScrollBar();
    for (int step = 0; step < 3; ++step) {
        list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QApplication::processEvents();
        EXPECT_TRUE(h->isEnabled()) << "after vertical scroll " << step;
    }
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One page step and one single step from 0 together make 11.
    EXPECT_EQ(list.Position(), 11);
    // repaint() draws at once, so the recorded position is current on the next line.
    list.repaint();
    EXPECT_EQ(list.lastPosition, 11);
}
