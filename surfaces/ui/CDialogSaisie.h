// Entry of one number on a keypad: digits, SUP, backspace, the decimal
// point and the sign, for a real or an integer target.
//
// The prompt is the title and the label; the value shows as "%.3lf" or
// "%d" (empty when 0), and OK writes the typed number back into the
// targets given. The decimal point is hidden for an integer alone.
//
// Clicking a key takes the focus from the field, so the keys act at the
// caret and selection saved when the field lost it.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CDialogSaisie : public GDialog {
public:
    static constexpr unsigned kTemplateId = 435;
    static constexpr int kPromptId = 2507;
    static constexpr int kEditId = 2100;
    static constexpr int kDeleteKey = 1315;
    static constexpr int kBackspaceKey = 2156;
    static constexpr int kPointKey = 1142;
    static constexpr int kMinusKey = 2111;
    // The key of a digit (the keypad's ids are not in digit order).
    static int DigitKey(int digit);
    // The prism height's own controls of the template, hidden here.
    static constexpr int kHeightControls[] = {4770, 6709, 6710, 7190, 7176};
    // Shown when OK is pressed on a text that is not a number.
    static constexpr int kNotANumberId = 47004;

    // The typed text read as the target's number: a comma stands for the
    // decimal point, an empty text is 0; false when it is not a number.
    static bool ParseReal(const std::string& text, double& value);
    static bool ParseInteger(const std::string& text, int& value);

    CDialogSaisie(QWidget* parent, const std::string& prompt, double* value, int* integer);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void PressKey(int keyId);
    int GetCaret() const { return m_nCaret; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_strPrompt;
    double* m_pValue;
    int* m_pInteger;
    // The field's caret and selection as they were when it lost the focus;
    // while it has the focus (or never lost it) its own are read.
    int m_nCaret = 0;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
    bool m_bSaved = false;
};
