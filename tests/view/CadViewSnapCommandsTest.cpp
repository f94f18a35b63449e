// The drawing view's snap commands: the one-shot kinds stored alone with
// hint 39, the snap dialog writing the document's words only on OK, and the
// shared name conversions of the PGOC export and the layer counter.
#include "document/CKestDoc.h"
#include "platform/gui/Dialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GModalDialog.h"
#include "view/CCadView.h"
#include "view/PgocNames.h"
#include "view/ui/CDialogAccrochage.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends command numbers to a drawing view through OnCommand and reads the result back from the
// document's snap fields and from a list of the hints the view was told. The view subclass only
// records each hint and does not pass it on to its base. The snap dialog is the real one, run
// through the view's m_runSnapDialog hook and answered by a responder instead of a user. The
// naming tests need neither view nor document and call the free functions directly.
struct HintView : CCadView {
    using CCadView::CCadView;
    void OnViewerHint(int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

struct SnapCommands : ::testing::Test {
    SnapCommands() {
        kst::test::EnsureApplication();
        // Two kinds stand at once (0x0002 and 0x0004), so a command that touched the standing set
        // instead of the override would show.
        doc.m_nSnapMode = 0x0006;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    HintView view{&doc};
};

TEST_F(SnapCommands, EachOneShotCommandStoresItsKindAloneAndTellsTheViews) {
    const struct {
        int command, value;
    } cases[] = {{6825, 0x0002}, {6826, 0x0004}, {6827, 0x0008}, {6823, 0x0010},
                 {6824, 0x0020}, {6831, 0x0040}, {6833, 0x0080}, {6830, 0x0100},
                 {6828, 0x0400}, {6832, 0x0800}, {6829, 0x1000}, {35236, 0x4000}};
    for (const auto& c : cases) {
        // Another kind is already waiting, so a command that added its bit instead of replacing
        // the word would show: 6825 would leave 0x0802, not 0x0002.
        doc.SnapOverride = 0x0800;
        view.hints.clear();
        EXPECT_TRUE(view.OnCommand(c.command)) << c.command;
        EXPECT_EQ(doc.SnapOverride, c.value) << c.command;
        EXPECT_EQ(doc.m_nSnapMode, 0x0006) << c.command;
        EXPECT_EQ(view.hints, std::vector<int>{39}) << c.command;
    }
}

TEST_F(SnapCommands, TwoOneShotCommandsLeaveTheSecondAndAucunOverridesTheStandingSet) {
    view.OnCommand(6825);
    view.OnCommand(6831);
    EXPECT_EQ(doc.EffectiveSnapMode(), 0x0040);
    view.OnCommand(6829);
    EXPECT_EQ(doc.EffectiveSnapMode(), CKestDoc::kSnapNone);
}

TEST_F(SnapCommands, TheDialogWritesTheFourWordsOnOkOnly) {
    view.m_runSnapDialog = [this](CCadView::XSnapSettings& settings) {
        CDialogAccrochage dialog(settings);
        return dialog.Run() == platform::kIdOk;
    };
    // An override is pending before the dialog opens; it must still be there after OK.
    doc.SnapOverride = 0x0040;
    // Cancel: the boxes changed, nothing written, nothing told.
    GModalDialog::SetResponder([](GModalDialog& d) {
        if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(2681))) box->setChecked(true);
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    view.OnCommand(6266);
    EXPECT_EQ(doc.m_nSnapMode, 0x0006);
    EXPECT_FALSE(doc.m_bSnapRequired);
    EXPECT_EQ(doc.m_nSnapResolution3D, 0);
    EXPECT_TRUE(view.hints.empty());

    // OK with "Inactif", "Noeud", exclusive and 3D ticked, "Extrémité" cleared.
    std::vector<bool> shown;
    GModalDialog::SetResponder([&shown](GModalDialog& d) {
        // Read before anything is ticked: 3806 and 2330 stand for the bits of 0x0006, and 2681 is
        // the box ticked before Cancel, which must come up clear again.
        for (unsigned id : {3806u, 2330u, 2681u})
            if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id)))
                shown.push_back(box->isChecked());
        for (unsigned id : {2329u, 4976u, 3778u, 3996u})
            if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(id))) box->setChecked(true);
        if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(3806))) box->setChecked(false);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    view.OnCommand(6266);
    // The responder holds a reference to the local vector above, so it must not stay installed
    // after this test.
    GModalDialog::SetResponder(nullptr);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    // From 0x0006, clearing 3806 takes away 0x0002 and leaves 0x0004; the two kinds ticked add
    // 0x0001 and 0x4000, giving 0x4005.
    EXPECT_EQ(doc.m_nSnapMode, 0x0001 | 0x0004 | 0x4000);
    EXPECT_EQ(doc.m_nSnapType, doc.m_nSnapMode);
    EXPECT_TRUE(doc.m_bSnapRequired);
    EXPECT_EQ(doc.m_nSnapResolution3D, 1);
    EXPECT_EQ(doc.SnapOverride, 0x0040);
    EXPECT_EQ(view.hints, std::vector<int>{39});
}

TEST(PgocNames, ProjectionCodes) {
    int asked = 0;
    // Answers empty twice and gives a code the third time, so a name that needs the dialog must
    // count exactly three asks.
    const auto ask = [&asked] { return ++asked < 3 ? std::string() : std::string("LZ9"); };
    // A Roman numeral gives the zone (IV becomes LZ4) and CC42 to CC50 are taken as they stand.
    // CC51, or Lambert without a zone, has to be asked for.
    const struct {
        const char* name;
        const char* code;
        int asks;
    } cases[] = {{"NTF - Lambert I", "LZ1", 0}, {"NTF - Lambert IV", "LZ4", 0}, {"RGF93 - CC42", "CC42", 0},
                 {"RGF93 - CC50", "CC50", 0},   {"RGF93 - CC51", "LZ9", 3},     {"NTF - Lambert", "LZ9", 3}};
    for (const auto& c : cases) {
        asked = 0;
        std::string code = "old";
        PgocProjectionCode(code, c.name, ask);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(asked, c.asks) << c.name; // each Cancel brings the dialog back
    }
}

TEST(PgocNames, ObjectClasses) {
    // The match is on the start of the layer name, case included, and needs no separator: ACC_BPX
    // gives ACC_BP. A known class may give an empty result, and an unknown name is left untouched.
    const struct {
        const char* layer;
        const char* result;
        bool known;
    } cases[] = {{"C_HTA_2", "C_HTA", true},     {"ACC_BPX", "ACC_BP", true}, {"AFF_REF1", "", true},
                 {"AB_BRCHT", "AB_BRCHT", true}, {"c_hta", "c_hta", false},   {"X_C_HTA", "X_C_HTA", false}};
    for (const auto& c : cases) {
        std::string name = c.layer;
        EXPECT_EQ(PgocObjectClass(name), c.known) << c.layer;
        EXPECT_EQ(name, c.result) << c.layer;
    }
}

TEST(PgocNames, UniqueNamesNumberTheLaterUses) {
    // The register carries the counts from call to call, one per name: B's second use is B-1
    // although A has already reached A-2.
    XUniqueNameRegister names;
    std::string result;
    const char* expected[] = {"A", "B", "A-1", "A-2", "B-1"};
    const char* given[] = {"A", "B", "A", "A", "B"};
    for (int i = 0; i < 5; ++i) {
        MakeUniqueName(names, result, given[i]);
        EXPECT_EQ(result, expected[i]) << i;
    }
}

TEST(PgocNames, CountByLayerCountsTheFirstRecordOfALayer) {
    struct Record {
        const int* layer = nullptr;
        const void* second = nullptr;
        int count = 0;
    };
    // Equal values at two addresses: layers are told apart by pointer, not by content.
    const int a = 0, b = 0;
    std::vector<Record> counters;
    for (const int* layer : {&a, &b, &a, &a})
        CountByLayer(counters, layer);
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].layer, &a);
    EXPECT_EQ(counters[0].count, 3);
    EXPECT_EQ(counters[1].count, 1);
}

} // namespace
