// The text entry dialog "Saisie d'un texte" (template 8535) of the text
// tool: the text of a new or edited single-line text, its style and its size
// in millimetres of paper, and for a new text whether it takes the drawing
// angle. Made for a pen or a finger: a keyboard of large keys in two sets,
// a keypad for the size and the choice of a stored comment as the text.
//
// The style and the size are remembered for the program (the text tool's
// values): read from the settings at opening, stored on OK.
#pragma once

#include "tools/ui/ToolAsks.h"
#include "ui/CDialogClavier.h"
#include "ui/GDialog.h"
#include "ui/XKeyboardText.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;
namespace platform {
class EditControl;
}

class CTexteDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8535;
    enum Control : int {
        kText = 1106,
        kStyle = 1427,
        kSize = 3472,
        kDrawingAngle = 1091,
        kSizeKeypad = 3939,
        kComment = 32925,
    };

    // angleFlag: bit 0 is the "Angle du dessin" box, -1 hides it.
    CTexteDialog(CKestDoc* doc, std::string* text, std::int32_t* angleFlag, QWidget* parent = nullptr);

    // One key of the keyboard on the text field's text and selection.
    void TypeKey(keyboard::Edit kind, const QString& typed = {});
    void OnSecondSet();
    void OnSizeKeypad();
    void OnChooseComment();
    bool SecondSet() const { return m_bSecondSet; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The comment chooser and the size keypad: the program's own (dialogs
    // 8602 and 9283) unless a test replaces them, and also while a test has
    // emptied them. The keypad returns true with the value changed on OK.
    static CDialogClavier::CommentChooser s_chooseComment;
    static std::function<bool(const QString& title, double& value)> s_sizeKeypad;

protected:
    bool OnInitDialog() override;
    // The style must be known and give, with the size, a height.
    bool ValidateData() override;

private:
    platform::EditControl* TextEdit() const;
    void UpdateKeyLabels();

    CKestDoc* m_pDoc;
    std::string* m_pText;
    std::int32_t* m_pAngle;
    std::string m_strStyle;
    double m_dSize = 2.0;
    QFont m_keyFont;
    // The keyboard opens on its first set (the capitals).
    bool m_bSecondSet = false;
};
