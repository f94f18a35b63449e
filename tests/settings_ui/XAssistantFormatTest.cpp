// The format assistant: the definitions its rules build, the page chain,
// the checks of OK in order with the page each returns to, and what it hands
// back.
#include "settings/ui/XAssistantFormat.h"

#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XFormatStore.h"
#include "settings/ui/XFormatSetup.h"
#include "tests/settings/FormatStoreFixture.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

namespace {

XFormatChoices Number() {
    XFormatChoices c;
    c.copy = 0;
    c.number = 1;
    return c;
}

TEST(FormatChoices, NumberPartsFollowTheDigitAndSectionRules) {
    struct Case {
        const char* what;
        XFormatChoices choices;
        std::string built;
    };
    std::vector<Case> cases;
    cases.push_back({"defaults", Number(), "# #0.#########"});
    {
        XFormatChoices c = Number();
        c.bySign = 1;
        c.brackets = 1;
        c.zeroHidden = 1;
        cases.push_back(
            {"by sign, parentheses, zero hidden", c, "# #0.#########_);[Rouge](# #0.#########);"});
    }
    {
        XFormatChoices c = Number();
        c.bySign = 1;
        c.positive = 0;
        c.negative = 3;
        c.zero = 7;
        c.thousands = 0;
        c.maxDecimals = 2;
        cases.push_back({"by sign, minus, colours", c, "#0.##;[Bleu]-#0.##;[Blanc]#0.##"});
    }
    {
        XFormatChoices c = Number();
        c.colour = 1;
        c.numberLeft = 1;
        c.currencyBefore = 1;
        c.currencyNone = 0;
        c.thousands = 0;
        c.minIntegers = 2;
        c.minDecimals = 1;
        c.maxDecimals = 3;
        c.divisions = 1;
        c.percent = 1;
        cases.push_back({"colour, left, currency before", c, "[Rouge]<F#00.0## %"});
    }
    {
        XFormatChoices c = Number();
        c.currencyAfter = 1;
        c.currencyNone = 0;
        c.thousands = 0;
        c.maxDecimals = 0;
        c.minIntegers = 30; // capped at 20
        c.divisions = 9;    // capped at 5
        cases.push_back({"caps, currency after", c, "#" + std::string(20, '0') + "     F"});
    }
    for (const Case& k : cases)
        EXPECT_EQ(BuildNumberDefinition(k.choices), k.built) << k.what;
    XFormatChoices none;
    EXPECT_EQ(BuildNumberDefinition(none), "");
}

TEST(FormatChoices, DateAndTimePartsFollowTheirRules) {
    XFormatChoices c;
    c.date = 1;
    c.weekday = 2;
    c.day = 2;
    c.month = 4;
    c.year = 2;
    EXPECT_EQ(BuildDateDefinition(c), "jjjj jj mmmm aaaa");
    c.weekday = 1;
    c.day = 1;
    c.month = 1;
    c.year = 1;
    c.rightAligned = 1;
    c.dateColour = 2;
    EXPECT_EQ(BuildDateDefinition(c), "[Vert]>jjj j/m/aa");
    c = XFormatChoices{};
    c.date = 1; // the initial choices
    EXPECT_EQ(BuildDateDefinition(c), "jj/mm/aa");
    c.day = 0;
    c.year = 0;
    EXPECT_EQ(BuildDateDefinition(c), " mm ");

    XFormatChoices t;
    t.time = 1;
    EXPECT_EQ(BuildTimeDefinition(t), " hh:mm:ss");
    t.days = 1;
    t.hours = 1;
    t.minutes = 1;
    t.seconds = 0;
    EXPECT_EQ(BuildTimeDefinition(t), "j:h:m ");
    t.hours = 0;
    EXPECT_EQ(BuildTimeDefinition(t), "j :m ");
    EXPECT_EQ(BuildDateDefinition(t), "");
}

// The assistant run as a window; message boxes are answered and recorded.
class AssistantFormat : public kst::test::FormatStoreFixture {
protected:
    AssistantFormat() : assistant(name, definition) {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~AssistantFormat() override { SetXMessageBoxResponder(nullptr); }
    void SetUp() override {
        FormatStoreFixture::SetUp();
        ASSERT_TRUE(assistant.Create());
        kst::test::ShowActive(assistant);
    }
    void Click(int id) {
        auto* b = qobject_cast<QAbstractButton*>(assistant.GetDlgItem(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    bool Visible(int id) {
        QWidget* w = assistant.GetDlgItem(id);
        return w && w->isVisibleTo(&assistant);
    }
    // OK: the dialog's result, -1 while it stays open.
    int Ok() { return kst::test::PressButton(assistant, 1); }
    void Shot(const char* file) {
        QDir(KST_TEST_OUTPUT).mkpath("screenshots");
        EXPECT_TRUE(assistant.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(file)));
    }

    std::string name, definition;
    XAssistantFormat assistant;
    std::vector<std::string> messages;
};

TEST_F(AssistantFormat, OpensOnTheCopyOfStandardNombreAndWalksThePagesOfTheChoice) {
    EXPECT_EQ(assistant.GetCurrentPage(), 0);
    EXPECT_TRUE(Visible(1));
    auto* models = qobject_cast<QComboBox*>(assistant.GetDlgItem(105));
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(models->count(), static_cast<int>(GetFormatCount()));
    EXPECT_EQ(models->currentText(), "StandardNombre");
    EXPECT_TRUE(models->isEnabled());
    Shot("format-assistant-0.png");

    Click(104); // copy off: no model, nothing to finish on this page
    EXPECT_FALSE(models->isEnabled());
    EXPECT_FALSE(assistant.GetDlgItem(1)->isEnabled());
    Click(99);
    EXPECT_EQ(assistant.GetCurrentPage(), 1);
    EXPECT_TRUE(assistant.GetDlgItem(108)->isEnabled());
    EXPECT_FALSE(assistant.GetDlgItem(109)->isEnabled());
    Click(107); // by sign: the three colours and the sign choices
    EXPECT_FALSE(assistant.GetDlgItem(108)->isEnabled());
    EXPECT_TRUE(assistant.GetDlgItem(114)->isEnabled());
    auto* single = qobject_cast<QAbstractButton*>(assistant.GetDlgItem(106));
    EXPECT_FALSE(single->isChecked()); // the other box of the pair follows
    Shot("format-assistant-1.png");
    EXPECT_EQ(assistant.ShowNextPage(), 2);
    EXPECT_TRUE(Visible(1));
    EXPECT_TRUE(assistant.GetDlgItem(1)->isEnabled());
    Shot("format-assistant-2.png");
    EXPECT_EQ(assistant.ShowNextPage(), -1);
    EXPECT_EQ(assistant.ShowPreviousPage(), 1);
    EXPECT_EQ(assistant.ShowPreviousPage(), 0);
    EXPECT_EQ(assistant.ShowPreviousPage(), -1);

    Click(99); // number off, date on: page 0 leads to the date
    Click(102);
    EXPECT_EQ(assistant.GetCurrentPage(), 3);
    Shot("format-assistant-3.png");
    EXPECT_EQ(assistant.GetPreviousPage(3), 0);
    Click(103);
    EXPECT_EQ(assistant.GetCurrentPage(), 4);
    Shot("format-assistant-4.png");
    EXPECT_EQ(assistant.GetPreviousPage(4), 0);
    // The alignment of the date page and of the time page is one choice.
    Click(39);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(assistant.GetDlgItem(50000))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(assistant.GetDlgItem(49999))->isChecked());
    EXPECT_EQ(assistant.m_choices.rightAligned, 1);
}

TEST_F(AssistantFormat, OkChecksInOrderAndReturnsToThePageOfTheFault) {
    struct Step {
        std::function<void(XFormatChoices&)> change;
        unsigned text;
        int page;
    };
    const Step steps[] = {
        {[](XFormatChoices&) {}, 54505, 0},
        {[](XFormatChoices& c) { c.name = "standardnombre"; }, 54506, 0},
        {[](XFormatChoices& c) {
             c.name = "Nouveau";
             c.model.clear();
         },
         54507, 0},
        {[](XFormatChoices& c) {
             c.copy = 0;
             c.number = 1;
             c.date = 1;
             c.time = 1;
             c.minDecimals = 4;
             c.maxDecimals = 3;
         },
         54508, 2},
        {[](XFormatChoices& c) {
             c.maxDecimals = 4;
             c.weekday = c.day = c.month = c.year = 0;
         },
         54509, 3},
        {[](XFormatChoices& c) {
             c.day = 1;
             c.days = c.hours = c.minutes = c.seconds = 0;
         },
         54510, 4},
    };
    for (const Step& s : steps) {
        s.change(assistant.m_choices);
        assistant.DisplayFields(true);
        if (assistant.m_choices.model.empty())
            qobject_cast<QComboBox*>(assistant.GetDlgItem(105))->setCurrentIndex(-1);
        assistant.ShowPage(1);
        messages.clear();
        EXPECT_EQ(Ok(), -1) << s.text;
        ASSERT_EQ(messages.size(), 1u) << s.text;
        EXPECT_EQ(messages[0], GetString(s.text));
        EXPECT_EQ(assistant.GetCurrentPage(), s.page) << s.text;
    }
    EXPECT_TRUE(name.empty());
}

TEST_F(AssistantFormat, TheDefaultNumberIsHandedBackInItsNormalForm) {
    Click(104);
    Click(99);
    assistant.m_choices.name = "Nouveau";
    assistant.DisplayFields(true);
    EXPECT_EQ(Ok(), platform::kIdOk);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(name, "Nouveau");
    EXPECT_EQ(definition, "# ##0.#########");
}

TEST_F(AssistantFormat, ATimeOrADateIsNormalisedByItsOwnKind) {
    XFormatChoices& c = assistant.m_choices;
    c.name = "Duree";
    c.copy = 0;
    c.time = 1;
    assistant.DisplayFields(true);
    EXPECT_EQ(Ok(), platform::kIdOk);
    std::string expected = " hh:mm:ss";
    ASSERT_TRUE(NormaliseDefinition(expected, 7));
    EXPECT_EQ(definition, expected);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AssistantFormat, TheCopyHandsBackTheModelsDefinition) {
    assistant.m_choices.name = "Copie";
    assistant.m_choices.model = "Comptable";
    assistant.DisplayFields(true);
    EXPECT_EQ(Ok(), platform::kIdOk);
    EXPECT_EQ(definition, "# ##0,00_);[Rouge](# ##0,00);");
}

TEST_F(AssistantFormat, ADefinitionTooLongOrIncorrectBecomesStandard) {
    XFormatChoices& c = assistant.m_choices;
    c.name = "Long";
    c.copy = 0;
    c.number = 1;
    c.bySign = 1;
    c.minIntegers = 20;
    c.maxDecimals = 20;
    assistant.DisplayFields(true);
    EXPECT_EQ(Ok(), platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetString(54512));
    EXPECT_EQ(definition, "Standard");
}

TEST_F(AssistantFormat, AnIncorrectMixOfKindsBecomesStandard) {
    XFormatChoices& c = assistant.m_choices;
    c.name = "Mélange";
    c.copy = 0;
    c.number = 1;
    c.date = 1;
    c.colour = 1;
    c.dateColour = 2;
    assistant.DisplayFields(true);
    EXPECT_EQ(Ok(), platform::kIdOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetString(54511));
    EXPECT_EQ(definition, "Standard");
}

} // namespace
