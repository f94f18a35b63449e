// The on-screen keypad: one value typed with a finger or a pen.
//
// The value is described by an entry field; the keypad edits the text of
// that field's variable in its own edit (1106), with a key for each digit and
// letter, a few symbols and editing keys and a "2nd" key that switches to a
// second set of characters, and reads it back into the variable on OK. For a
// text value a further key picks one of the comments already typed, and a
// confirmed text joins that list. The keypad borrows the described field's
// input mask while it is open and gives it back on OK and on Cancel.
#pragma once

#include "ui/GDialog.h"
#include "ui/XKeyboardText.h"
#include "ui/fields/GEntryField.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string>

class CCommentContainer;
class QRect;

class CDialogClavier : public GDialog {
public:
    static constexpr int kTemplateId = 9283;
    static constexpr int kEditId = 1106;
    static constexpr int kTitleId = 2507;
    static constexpr int kShiftKey = 4874;
    static constexpr int kCommentKey = 32925;

    CDialogClavier(const QString& title, const GEntryField& field, bool selectAll, QWidget* parent = nullptr);
    ~CDialogClavier() override;

    // One key: a character inserted at the caret (replacing the selection),
    // or, with isVirtualKey, Backspace (8), Delete (46) or the sign change
    // ('m').
    void PressKey(char32_t character, bool isVirtualKey);
    void UpdateKeyLabels();
    void OnChooseComment();

    bool Shifted() const { return m_bShift; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The comment chooser over a list, placed at a rectangle of the parent;
    // true with the chosen text in text. ShowCommentDialog while none is set.
    using CommentChooser = std::function<bool(CCommentContainer& comments, std::string& text,
                                              const QRect& rect, QWidget* parent)>;
    static void SetCommentChooser(CommentChooser chooser);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    platform::EditControl* Edit() const;
    // The key's edit of the text and selection written back, the caret placed.
    void TypeText(keyboard::Edit kind, const QString& typed);
    void ForEachKey(const std::function<void(QWidget*)>& action) const;
    void GiveMaskBack();

    QString m_strTitle;
    bool m_bSelectAll;
    GEntryField m_field;
    platform::EditControl* m_pMaskHome = nullptr; // where the borrowed mask was attached
    bool m_bShift = false;
    QFont m_keyFont;
};
