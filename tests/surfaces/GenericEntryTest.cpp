#include "surfaces/ui/GenericEntry.h"
#include "surfaces/ui/CDialogSaisie.h"
#include "surfaces/ui/CDialogSaisieCString.h"

#include "document/CKestDoc.h"
#include "tests/document/FakeAppServices.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class GenericEntryTest : public ::testing::Test {
protected:
    // Runs the action on the next modal dialog once it is shown.
    static void OnNextModal(std::function<void(platform::Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            if (auto* d = dynamic_cast<platform::Dialog*>(QApplication::activeModalWidget())) action(*d);
        });
    }
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }
    QApplication& app = kst::test::EnsureApplication();
};

} // namespace

TEST_F(GenericEntryTest, NumberTypedOnTheKeysIsWrittenBackOnOk) {
    double value = 0.0;
    QString shown = "unset";
    OnNextModal([&](platform::Dialog& d) {
        shown = platform::ControlText(d.GetDlgItem(CDialogSaisie::kEditId));
        EXPECT_EQ(d.windowTitle(), QString("Hauteur de voyant"));
        EXPECT_FALSE(d.GetDlgItem(CDialogSaisie::kPointKey)->isHidden());
        for (int key : {1, 2, 9})
            Click(d, CDialogSaisie::DigitKey(key));
        Click(d, CDialogSaisie::kBackspaceKey);
        Click(d, CDialogSaisie::kPointKey);
        Click(d, CDialogSaisie::DigitKey(5));
        Click(d, CDialogSaisie::kMinusKey);
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGenerique("Hauteur de voyant", value));
    EXPECT_EQ(shown, QString()) << "0 shows as an empty field";
    EXPECT_DOUBLE_EQ(value, -12.5);
}

TEST_F(GenericEntryTest, CancelLeavesTheValueUnchanged) {
    double value = 1.25;
    QString shown;
    OnNextModal([&](platform::Dialog& d) {
        shown = platform::ControlText(d.GetDlgItem(CDialogSaisie::kEditId));
        Click(d, CDialogSaisie::kDeleteKey);
        Click(d, CDialogSaisie::DigitKey(7));
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGenerique("Valeur", value));
    EXPECT_EQ(shown, QString("1.250"));
    EXPECT_DOUBLE_EQ(value, 1.25);
}

TEST_F(GenericEntryTest, IntegerEntryHasNoDecimalPoint) {
    int count = 42;
    CDialogSaisie dialog(nullptr, "Nombre", nullptr, &count);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetDlgItem(CDialogSaisie::kPointKey)->isHidden());
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(CDialogSaisie::kEditId)), QString("42"));
    dialog.PressKey(CDialogSaisie::DigitKey(1));
    Click(dialog, 1);
    EXPECT_EQ(count, 421);
}

TEST_F(GenericEntryTest, WholeNumberEntryAsksWithItsTitle) {
    int code = 0;
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Valeur EPSG"));
        for (int key : {2, 1, 5, 4})
            Click(d, CDialogSaisie::DigitKey(key));
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGeneriqueEntier("Valeur EPSG", code));
    EXPECT_EQ(code, 2154);
    OnNextModal([&](platform::Dialog& d) {
        Click(d, CDialogSaisie::DigitKey(9));
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGeneriqueEntier("Valeur EPSG", code));
    EXPECT_EQ(code, 2154);
}

TEST_F(GenericEntryTest, TextEntryStoresTheTextOnOk) {
    std::string name = "Points";
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Nom de la table"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieCString::kPromptId)),
                  QString("Nom de la table"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieCString::kEditId)), QString("Points"));
        platform::SetControlText(d.GetDlgItem(CDialogSaisieCString::kEditId), "Stations");
        Click(d, 1);
    });
    EXPECT_TRUE(SaisieGeneriqueTexte(name, "Nom de la table"));
    EXPECT_EQ(name, "Stations");
    OnNextModal([&](platform::Dialog& d) {
        platform::SetControlText(d.GetDlgItem(CDialogSaisieCString::kEditId), "Autre");
        Click(d, 2);
    });
    EXPECT_FALSE(SaisieGeneriqueTexte(name, "Nom de la table"));
    EXPECT_EQ(name, "Stations");
}

namespace {

struct KeypadCase {
    const char* start;
    int selStart, selLength; // a selection, or the caret alone when selLength is 0
    int key;                 // a digit, or one of the keypad's own ids
    const char* text;
    int caret;
};

} // namespace

TEST_F(GenericEntryTest, KeysActAtTheCaretAfterRemovingTheSelection) {
    const KeypadCase cases[] = {
        {"12.5", 2, 0, CDialogSaisie::kMinusKey, "-12.5", 3},
        {"-12.5", 3, 0, CDialogSaisie::kMinusKey, "12.5", 2},
        {"12.5", 1, 3, 7, "17", 2},
        {"12.5", 1, 0, CDialogSaisie::kDeleteKey, "1.5", 1},
        {"12.5", 4, 0, CDialogSaisie::kDeleteKey, "12.5", 4},
        {"12.5", 1, 0, CDialogSaisie::kBackspaceKey, "2.5", 0},
        {"12.5", 0, 0, CDialogSaisie::kBackspaceKey, "12.5", 0},
        {"125", 2, 0, CDialogSaisie::kPointKey, "12.5", 3},
        {"", 0, 0, CDialogSaisie::kMinusKey, "", 0},
        {"12.5", 0, 4, CDialogSaisie::kBackspaceKey, "", 0},
    };
    for (const KeypadCase& c : cases) {
        double value = 0.0;
        CDialogSaisie dialog(nullptr, "Valeur", &value, nullptr);
        ASSERT_TRUE(dialog.Create());
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDialogSaisie::kEditId));
        ASSERT_NE(edit, nullptr);
        edit->setText(c.start);
        if (c.selLength)
            edit->setSelection(c.selStart, c.selLength);
        else
            edit->setCursorPosition(c.selStart);
        dialog.PressKey(c.key < 10 ? CDialogSaisie::DigitKey(c.key) : c.key);
        EXPECT_EQ(edit->text(), QString(c.text)) << c.start << " key " << c.key;
        EXPECT_EQ(edit->cursorPosition(), c.caret) << c.start << " key " << c.key;
        EXPECT_EQ(dialog.GetCaret(), c.caret);
    }
}

TEST_F(GenericEntryTest, KeysUseTheCaretSavedWhenTheFieldLostTheFocus) {
    double value = 0.0;
    CDialogSaisie dialog(nullptr, "Valeur", &value, nullptr);
    ASSERT_TRUE(dialog.Create());
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDialogSaisie::kEditId));
    edit->setText("12.5");
    edit->setSelection(1, 3);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(edit, &out);
    edit->deselect();
    edit->setCursorPosition(0); // what a click elsewhere may leave behind
    dialog.PressKey(CDialogSaisie::DigitKey(7));
    EXPECT_EQ(edit->text(), QString("17"));
    EXPECT_EQ(edit->cursorPosition(), 2);
}

TEST_F(GenericEntryTest, OkReadsACommaAndRefusesWhatIsNotANumber) {
    int shown = 0;
    const XMessageHandler old = SetXMessageHandler([&](unsigned, const std::string& text) {
        EXPECT_EQ(text, GetString(CDialogSaisie::kNotANumberId));
        ++shown;
        return kIdOk;
    });
    double value = 3.0;
    CDialogSaisie dialog(nullptr, "Valeur", &value, nullptr);
    ASSERT_TRUE(dialog.Create());
    QWidget* edit = dialog.GetDlgItem(CDialogSaisie::kEditId);
    platform::SetControlText(edit, "12a");
    Click(dialog, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(dialog.result(), platform::kIdOk) << "the dialog stays open";
    EXPECT_DOUBLE_EQ(value, 3.0);
    platform::SetControlText(edit, "12,5");
    Click(dialog, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.result(), platform::kIdOk);
    EXPECT_DOUBLE_EQ(value, 12.5);

    int code = 5;
    CDialogSaisie whole(nullptr, "Valeur EPSG", nullptr, &code);
    ASSERT_TRUE(whole.Create());
    platform::SetControlText(whole.GetDlgItem(CDialogSaisie::kEditId), "21.5");
    Click(whole, 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(code, 5);
    platform::SetControlText(whole.GetDlgItem(CDialogSaisie::kEditId), "");
    Click(whole, 1);
    EXPECT_EQ(code, 0) << "an empty field gives 0";
    SetXMessageHandler(old);
}

TEST_F(GenericEntryTest, DocumentAsksAWholeNumberThroughTheApplication) {
    struct Services : FakeAppServices {
        bool AskInteger(const std::string& prompt, int& value) override {
            asked = prompt;
            value = 2154;
            return true;
        }
        std::string asked;
    } services;
    XAppServices* old = GetAppServices();
    CKestDoc doc;
    int code = 0;
    SetAppServices(&services);
    EXPECT_TRUE(doc.SaisieGeneriqueEntier("Valeur EPSG", code));
    EXPECT_EQ(services.asked, "Valeur EPSG");
    EXPECT_EQ(code, 2154);
    SetAppServices(nullptr);
    code = 7;
    EXPECT_FALSE(doc.SaisieGeneriqueEntier("Valeur EPSG", code)) << "nobody to answer is a Cancel";
    EXPECT_EQ(code, 7);
    SetAppServices(old);
}
