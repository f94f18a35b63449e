// The dialogs of the drawing view's regeneration and bulk edits: what each
// refuses before it closes, and what it gives back on OK.
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CDialogModifierEntites.h"
#include "view/ui/CDialogModifierPriorite.h"
#include "view/ui/CDialogRegenerer.h"
#include "view/ui/CDialogRemplacerCode.h"
#include "view/ui/CDrawingCommandsPart.h"
#include "view/ui/CModifierAltitudesDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct EditDialogs : ::testing::Test {
    EditDialogs() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return platform::kIdOk;
        });
        doc.OnNewDocument();
        doc.AddLayer("ALTI");
        doc.m_arrCodes.Add(std::make_unique<CCode>("ARB", CCode::kSymbol, &doc));
    }
    ~EditDialogs() override {
        SetXMessageBoxResponder(nullptr);
        GModalDialog::SetResponder(nullptr);
    }
    // Runs the dialog with the steps, then presses OK: the result.
    int RunWith(GModalDialog& dialog, const std::function<void(GModalDialog&)>& steps) {
        GModalDialog::SetResponder([&steps](GModalDialog& d) {
            steps(d);
            d.Press(platform::kIdOk);
            return d.Result();
        });
        return dialog.Run();
    }
    static void Type(GModalDialog& d, unsigned id, const char* text) {
        platform::SetControlText(d.GetDlgItem(id), QString::fromUtf8(text));
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> boxes;
};

TEST_F(EditDialogs, RegenerationNeedsAPositiveCountAndStoresBothSettings) {
    struct Case {
        const char* count;
        bool closes;
    } cases[] = {{"0", false}, {"-3", false}, {"1", true}, {"250", true}};
    for (const Case& c : cases) {
        boxes.clear();
        WriteKeyRegeneration(0, 7);
        CDialogRegenerer dialog;
        const int result = RunWith(dialog, [&c](GModalDialog& d) {
            if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogRegenerer::kLimited)))
                box->setChecked(true);
            Type(d, CDialogRegenerer::kCount, c.count);
        });
        std::int16_t limited = -1, count = -1;
        ReadKeyRegeneration(limited, count);
        if (c.closes) {
            EXPECT_EQ(result, platform::kIdOk) << c.count;
            EXPECT_TRUE(boxes.empty()) << c.count;
            EXPECT_EQ(limited, 1);
            EXPECT_EQ(count, std::stoi(c.count));
        } else {
            EXPECT_EQ(result, -1) << c.count << ": the dialog stays open";
            ASSERT_EQ(boxes.size(), 1u) << c.count;
            EXPECT_EQ(boxes[0], GetString(54207));
            EXPECT_EQ(limited, 0) << "nothing stored";
            EXPECT_EQ(count, 7);
        }
    }
}

TEST_F(EditDialogs, AltitudeDialogListsTheLayersAndNeedsAnExistingOne) {
    CModifierAltitudesDialog refused(doc);
    EXPECT_EQ(RunWith(refused,
                      [](GModalDialog& d) {
                          auto* combo =
                              qobject_cast<QComboBox*>(d.GetDlgItem(CModifierAltitudesDialog::kLayer));
                          ASSERT_NE(combo, nullptr);
                          EXPECT_GE(combo->findText("ALTI"), 0);
                          combo->setEditable(true);
                          combo->setEditText("ABSENT");
                      }),
              -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Le plan ABSENT n'existe pas");

    CModifierAltitudesDialog accepted(doc);
    EXPECT_EQ(RunWith(accepted,
                      [](GModalDialog& d) {
                          auto* combo =
                              qobject_cast<QComboBox*>(d.GetDlgItem(CModifierAltitudesDialog::kLayer));
                          combo->setCurrentIndex(combo->findText("ALTI"));
                          Type(d, CModifierAltitudesDialog::kTranslation, "0.3");
                      }),
              platform::kIdOk);
    EXPECT_EQ(accepted.m_strLayer, "ALTI");
    EXPECT_DOUBLE_EQ(accepted.m_dTranslation, 0.3);
}

TEST_F(EditDialogs, PriorityDialogRefusesEmptyAndUnknownCodesAndTakesAPickedOne) {
    const int beeps = platform::BeepCount();
    CDialogModifierPriorite empty(doc);
    EXPECT_EQ(RunWith(empty, [](GModalDialog&) {}), -1);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_TRUE(boxes.empty());

    CDialogModifierPriorite unknown(doc);
    EXPECT_EQ(RunWith(unknown, [](GModalDialog& d) { Type(d, CDialogModifierPriorite::kCode, "XYZ"); }), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Le code XYZ n'est pas défini");

    CDialogModifierPriorite picked(doc);
    std::vector<std::pair<bool, int>> asked;
    picked.m_pickCode = [&asked](bool symbols, int kind, std::string& name) {
        asked.push_back({symbols, kind});
        name = "ARB";
        return true;
    };
    EXPECT_EQ(RunWith(picked,
                      [](GModalDialog& d) {
                          for (unsigned id :
                               {CDialogModifierPriorite::kAlignement, CDialogModifierPriorite::kOriente,
                                CDialogModifierPriorite::kPonctuel})
                              d.Press(static_cast<int>(id));
                          Type(d, CDialogModifierPriorite::kPriority, "12");
                      }),
              platform::kIdOk);
    EXPECT_EQ(asked, (std::vector<std::pair<bool, int>>{{false, 2}, {true, 1}, {true, -1}}));
    EXPECT_EQ(picked.m_strCode, "ARB");
    EXPECT_EQ(picked.m_nPriorite, 12);
}

TEST_F(EditDialogs, ReplacementListAddsRemovesAndCopiesBackInOrder) {
    std::vector<std::string> entries{"A > B"};
    CDialogRemplacerCode dialog(entries);
    const int beeps = platform::BeepCount();
    EXPECT_EQ(RunWith(dialog,
                      [&](GModalDialog& d) {
                          auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogRemplacerCode::kList));
                          ASSERT_NE(list, nullptr);
                          ASSERT_EQ(list->count(), 1);
                          // No file chooser given: the list buttons are greyed.
                          EXPECT_FALSE(d.GetDlgItem(CDialogRemplacerCode::kLoad)->isEnabled());
                          EXPECT_FALSE(d.GetDlgItem(CDialogRemplacerCode::kSave)->isEnabled());
                          list->setCurrentRow(-1);
                          d.Press(CDialogRemplacerCode::kRemove); // none current: beep
                          for (auto [from, to] : {std::pair{"C", "D"}, {"E", "F"}, {"C", "D"}, {"", "G"}}) {
                              Type(d, CDialogRemplacerCode::kOld, from);
                              Type(d, CDialogRemplacerCode::kNew, to);
                              d.Press(CDialogRemplacerCode::kAdd);
                          }
                          list->setCurrentRow(0);
                          d.Press(CDialogRemplacerCode::kRemove);
                      }),
              platform::kIdOk);
    EXPECT_EQ(entries, (std::vector<std::string>{"C > D", "E > F"}));
    EXPECT_EQ(platform::BeepCount(), beeps + 3) << "no current row, a listed pair, an empty code";
}

TEST_F(EditDialogs, PolylineDialogStartsFromItsDefaults) {
    CDialogModifierEntites dialog;
    EXPECT_EQ(RunWith(dialog, [](GModalDialog& d) { Type(d, CDialogModifierEntites::kMaxVertices, "20"); }),
              platform::kIdOk);
    EXPECT_EQ(dialog.m_bArcs, 1);
    EXPECT_DOUBLE_EQ(dialog.m_dChord, 0.05);
    EXPECT_EQ(dialog.m_bCut, 1);
    EXPECT_EQ(dialog.m_nMaxVertices, 20);
    EXPECT_EQ(dialog.m_bTwoVertices, 1);
}

TEST_F(EditDialogs, MeshTakesTheWholeFieldBookBelowThreeSelectedObservations) {
    std::vector<CVisee*> visees;
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = std::to_string(i + 1);
        visees.push_back(doc.m_arrVisees.Add(std::move(v)));
    }
    doc.Select(visees[0]);
    doc.Select(visees[1]);
    EXPECT_TRUE(CDrawingCommandsPart::MeshObservations(doc).empty());
    doc.Select(visees[2]);
    EXPECT_EQ(CDrawingCommandsPart::MeshObservations(doc).size(), 3u);
}

} // namespace

namespace {

TEST_F(EditDialogs, PolylineCommandHandsTheDialogsChoicesToTheCleanUp) {
    kst::test::PlanView view(&doc);
    CDrawingCommandsPart part(doc, view, nullptr);
    auto twoVertices = [this] {
        auto line = std::make_unique<XPolyline>();
        line->AddVertex(std::make_unique<XVertex>(0, 0, 0));
        line->AddVertex(std::make_unique<XVertex>(10, 0, 0));
        doc.AddEntity(std::move(line));
    };
    auto polylines = [this] {
        int n = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            n += e->m_nKind == XPolyline::kKind ? 1 : 0;
        return n;
    };
    twoVertices();
    // The two-vertex pass unticked: the polyline stays.
    GModalDialog::SetResponder([](GModalDialog& d) {
        if (auto* box = qobject_cast<QAbstractButton*>(d.GetDlgItem(CDialogModifierEntites::kTwoVertices)))
            box->setChecked(false);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 1);
    // Cancel: nothing runs.
    GModalDialog::SetResponder([](GModalDialog& d) {
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 1);
    // The defaults: it becomes a line.
    GModalDialog::SetResponder([](GModalDialog& d) {
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(part.OnViewCommand(CDrawingCommandsPart::kCmdModifyPolylines));
    EXPECT_EQ(polylines(), 0);
    EXPECT_FALSE(part.OnViewCommand(6247)) << "the view's own commands are not the part's";
}

} // namespace
