/*
 * Opens the calculator dialogs without a user, fills their fields, sends them commands and reads
 * back the texts they show. A shared fixture prepares the application, finds controls by id and
 * collects the messages a dialog raises. The dialog tests follow one path: create, set the inputs,
 * trigger the calculation, then compare fields, members or the latest message. The last test
 * checks which command ids are answered with and without a current document.
 */
#include "compute/CStationVavo.h"
#include "compute/ui/CDialogDistance.h"
#include "compute/ui/CDialogTriangle.h"
#include "compute/ui/CHydrauliqueDialogs.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/CustomControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

namespace {

class CalculatorDialogs : public ::testing::Test {
protected:
    CalculatorDialogs() {
        // The application must exist before any widget is built, and the custom controls are
        // registered before a test calls Create.
        kst::test::EnsureApplication();
        RegisterCustomControls();
        // The handler answers OK at once, so a refusal leaves its text in messages instead of
        // waiting for a user. It captures this fixture, so the destructor has to put the former
        // handler back.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
    }
    ~CalculatorDialogs() override { SetXMessageHandler(previous); }

    static QLineEdit* Edit(platform::Dialog& d, int id) { return qobject_cast<QLineEdit*>(d.GetDlgItem(id)); }
    // Reads an edit or a label alike, without padding. A missing control or one of another kind
    // gives "?", which cannot pass for an empty field.
    static QString Text(platform::Dialog& d, int id) {
        QWidget* w = d.GetDlgItem(id);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text().trimmed();
        return "?";
    }
    // As the program sets a text: through the field's mask.
    static void Set(platform::Dialog& d, int id, const char* text) {
        // When the control is missing or of another class, the assertion leaves only this helper;
        // the calling test runs on.
        auto* edit = dynamic_cast<platform::EditControl*>(d.GetDlgItem(id));
        ASSERT_TRUE(edit) << id;
        edit->SetText(text);
    }
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    static void Shoot(QWidget& w, const char* name) {
        w.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/" + name));
    }

    XMessageHandler previous;
    std::vector<std::string> messages;
};

// Fields are addressed by offset: kIn + 1 is the second input, kOut + 1 the second result.
constexpr int kIn = CHydrauliqueDialog::kFirstInput, kOut = CHydrauliqueDialog::kFirstResult;

TEST_F(CalculatorDialogs, PipeProposesItsHeightAndKeepsResultsOnARefusal) {
    CManningCirculaireDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle(), "Dimensionnement de canalisations circulaires");
    EXPECT_EQ(Text(d, kIn), "0.0100");
    EXPECT_EQ(Text(d, kIn + 1), "100");
    d.show();
    QLineEdit* diameter = Edit(d, CManningCirculaireDialog::kDiametre);
    diameter->setFocus();
    // With the old text selected, the typed 1.0 replaces it. These are key events, not Set, and
    // the proposed height is read before any OK, so the dialog must react to the typing itself.
    diameter->selectAll();
    QTest::keyClicks(diameter, "1.0");
    ASSERT_EQ(diameter->text().trimmed(), "1.0");
    EXPECT_EQ(Text(d, CManningCirculaireDialog::kHauteur), "0.8880");
    // Still editable before "&Ok": the full pipe.
    Set(d, CManningCirculaireDialog::kHauteur, "1");
    Click(d, platform::kIdOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(d.isVisible() || !d.result()) << "stays open";
    // With the height equal to the diameter of 1, the section is pi * 0.5 * 0.5 = 0.7854 and the
    // perimeter pi * 1 = 3.1416.
    EXPECT_NEAR(d.m_values.S, std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(d.m_values.P, std::numbers::pi, 1e-9);
    EXPECT_EQ(Text(d, kOut), "0.7854");
    EXPECT_EQ(Text(d, kOut + 1), "3.1416");
    Shoot(d, "canalisation-circulaire.png");

    Set(d, CManningCirculaireDialog::kHauteur, "1.5");
    Click(d, platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Le remplissage de la canalisation doit être inférieur au diamètre et positif");
    EXPECT_EQ(Text(d, kOut), "0.7854") << "the previous results stay shown";
}

TEST_F(CalculatorDialogs, EveryCalculatorComputesInPlaceOrTellsItsCheck) {
    {
        CBassinRetenuDialog d;
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Text(d, kIn + 3), "6.10");
        EXPECT_EQ(Text(d, kIn + 4), "-0.44");
        Set(d, kIn, "0.05");
        Set(d, kIn + 2, "2");
        Click(d, platform::kIdOk);
        // The second input is still zero here, so the check refuses. messages grows across the
        // blocks, hence back() for the latest text.
        EXPECT_EQ(messages.back(), "S et Ca doivent être non nuls");
        Set(d, kIn + 1, "0.6");
        Click(d, platform::kIdOk);
        // 0.6 * 2 = 1.20, then 6 * 0.05 / 1.20 = 0.25.
        EXPECT_EQ(Text(d, kOut), "1.20");
        EXPECT_EQ(Text(d, kOut + 1), "0.25");
    }
    {
        CCaquotDialog d;
        ASSERT_TRUE(d.Create());
        Set(d, kIn, "0.01");
        Set(d, kIn + 1, "0.5");
        Set(d, kIn + 2, "10");
        // This exponent brings the divisor 1 + 0.287 * b to about -0.0000001, so the powers that
        // divide by it have no usable value.
        Set(d, kIn + 4, "-3.484321");
        Click(d, platform::kIdOk);
        EXPECT_EQ(messages.back(), "Calcul impossible");
    }
    {
        COrificeDialog d;
        ASSERT_TRUE(d.Create());
        Set(d, kIn, "1");
        Set(d, kIn + 1, "1");
        Click(d, platform::kIdOk);
        EXPECT_EQ(Text(d, kOut), "0.2822");
    }
    {
        CManningCadreDialog d;
        ASSERT_TRUE(d.Create());
        // Nothing is typed: the opening values already contain a zero that the check refuses.
        Click(d, platform::kIdOk);
        EXPECT_EQ(messages.back(), "I, L, l et H doivent être non nuls");
    }
}

TEST_F(CalculatorDialogs, TriangleCasesAndFailures) {
    CDialogTriangle d;
    ASSERT_TRUE(d.Create());
    // Inputs run a, b, c, alpha, beta, gamma. Results start at b, because a is entered in all five
    // cases.
    const int in = CDialogTriangle::kFirstInput, out = CDialogTriangle::kFirstResult;
    struct Case {
        int kase;
        const char* a;
        const char* second;
        const char* third;
        std::vector<QString> results; // b c alpha beta gamma, visible ones
    };
    // The inputs of each case, in field order.
    const int inputs[5][3] = {{0, 1, 2}, {0, 1, 5}, {0, 1, 3}, {0, 3, 4}, {0, 4, 5}};
    // Angles are in gon: a triangle totals 200 and a right angle is 100. An empty result is not
    // compared, and ##### is what a failed solution shows. In case 2, b sin alpha = 3 * sin(50
    // gon) = 2.12, longer than a = 1, so no triangle closes.
    const Case cases[] = {
        {0, "1", "1", "1", {"", "", "66.667", "66.667", "66.667"}},
        {0, "3", "4", "5", {"", "", "40.967", "59.033", "100.000"}},
        {0, "1", "1", "3", {"", "", "#####", "#####", "#####"}},
        {1, "3", "4", "100", {"", "5.000", "40.967", "59.033", ""}},
        {2, "1", "3", "50", {"", "#####", "", "#####", "#####"}},
        {3, "3", "40.97", "59.03", {"4.000", "5.000", "", "", "100.000"}},
        {4, "3", "59.03", "100", {"4.000", "5.000", "40.970", "", ""}},
    };
    for (const Case& k : cases) {
        // The case must be chosen before the values are set, since choosing one empties the
        // inputs.
        Click(d, CDialogTriangle::kCase0 + k.kase);
        ASSERT_EQ(d.Case(), k.kase);
        const char* values[] = {k.a, k.second, k.third};
        for (int i = 0; i < 3; ++i) {
            ASSERT_FALSE(Edit(d, in + inputs[k.kase][i])->isHidden());
            Set(d, in + inputs[k.kase][i], values[i]);
        }
        Click(d, CDialogTriangle::kCalculer);
        for (int i = 0; i < 5; ++i)
            if (!k.results[static_cast<std::size_t>(i)].isEmpty()) {
                EXPECT_FALSE(d.GetDlgItem(out + i)->isHidden()) << k.kase << " result " << i;
                EXPECT_EQ(Text(d, out + i), k.results[static_cast<std::size_t>(i)])
                    << k.kase << " result " << i;
            }
        if (k.kase == 1) Shoot(d, "triangle.png");
    }
    // A new case empties the inputs and results.
    Click(d, CDialogTriangle::kCase0);
    EXPECT_EQ(d.m_triangle.a, 0.0);
    EXPECT_EQ(Text(d, out + 2), "");
}

TEST_F(CalculatorDialogs, DistancesBetweenListedPoints) {
    CKestDoc doc;
    // S2 is added before S1, so the station list further down proves sorting and not insertion
    // order.
    for (const char* name : {"S2", "S1"}) {
        doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc));
        doc.m_arrStations[doc.m_arrStations.GetCount() - 1]->m_strNumSt = name;
    }
    doc.m_arrStations[0]->m_dYst = 10; // S2
    const auto visee = [&](const char* station, const char* point, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        v->m_dXpt = x;
        v->m_dYpt = y;
        doc.m_arrVisees.Add(std::move(v));
    };
    visee("S1", "P1", 0, 0);
    visee("S1", "P2", 0, 10);
    visee("", "P5", 10, 0);
    CDialogDistance d(doc);
    ASSERT_TRUE(d.Create());
    auto* left = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogDistance::kLeft));
    auto* right = qobject_cast<QListWidget*>(d.GetDlgItem(CDialogDistance::kRight));
    ASSERT_EQ(left->count(), 3);
    EXPECT_EQ(left->item(0)->text(), " -> P5");
    EXPECT_EQ(left->item(1)->text(), "S1 -> P1");

    // Selecting a row is enough to recompute; no button is involved.
    left->setCurrentRow(1);
    EXPECT_EQ(d.m_strDistance, ".......") << "one list only";
    EXPECT_EQ(d.m_strPente, ".......");
    right->setCurrentRow(2); // S1 -> P2
    EXPECT_EQ(Text(d, CDialogDistance::kDistance), "10.000");
    EXPECT_EQ(Text(d, CDialogDistance::kGisement), ".......") << "bearing 0";
    EXPECT_EQ(Text(d, CDialogDistance::kPente), "10.000");
    right->setCurrentRow(0); // " -> P5" from any station
    // From (0, 0) to (10, 0): bearings turn from the y axis towards x, so this direction is 100
    // gon.
    EXPECT_EQ(Text(d, CDialogDistance::kGisement), "100.0000");

    Click(d, CDialogDistance::kMode0 + 2);
    ASSERT_EQ(left->count(), 2);
    EXPECT_EQ(left->item(0)->text(), "S1");
    EXPECT_EQ(right->item(1)->text(), "S2");
    // Changing the mode drops the selection, so both sides must be chosen again.
    EXPECT_EQ(left->currentRow(), -1);
    left->setCurrentRow(0);
    right->setCurrentRow(1);
    EXPECT_EQ(Text(d, CDialogDistance::kDistance), "10.000");
}

} // namespace

#include "compute/ui/CalculatorCommands.h"
#include "settings/XCommandRegistry.h"
#include "tests/document/FakeAppServices.h"

namespace {

TEST(CalculatorCommands, TheRibbonReachesEveryCalculatorAndTheSiteOnesNeedASite) {
    FakeAppServices app;
    const std::uint32_t alone[] = {6033, 6538, 6698, 6699, 6871, 6933};
    for (std::uint32_t id : alone)
        EXPECT_TRUE(XCommandRegistry::IsAnswered(id, nullptr)) << id;
    EXPECT_FALSE(XCommandRegistry::IsAnswered(6167, nullptr));
    EXPECT_FALSE(XCommandRegistry::IsAnswered(6040, nullptr));
    CKestDoc doc;
    // The document is found through the application services: the calls below still pass a null
    // second argument.
    app.currentDoc = &doc;
    EXPECT_TRUE(XCommandRegistry::IsAnswered(6167, nullptr));
    EXPECT_TRUE(XCommandRegistry::IsAnswered(6040, nullptr));
    // Probing is a shared switch and must be off again for later tests. The checks in between are
    // EXPECT, so a failed one still lets the reset run.
    XCommandRegistry::SetProbing(true);
    EXPECT_TRUE(RunCalculatorCommand(6167, &doc, nullptr));
    EXPECT_FALSE(RunCalculatorCommand(6041, &doc, nullptr));
    XCommandRegistry::SetProbing(false);
}

} // namespace
