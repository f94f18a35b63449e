/*
 * Edits one value through keys on the screen, working on a copy of the caller's entry field
 * attached to the keypad's own edit. OnInitDialog shows the variable's value there; each key then
 * arrives in OnCommand and changes the text through TypeText, where keyboard::Apply computes the
 * new text and caret. OnOK reads the edit back into the variable before the mask is returned,
 * while OnCancel only returns the mask. The destructor returns it too, for a keypad that ends in
 * neither way.
 */
#include "ui/CDialogClavier.h"

#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/XKeyboardText.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QAbstractButton>

#include <array>

namespace {

using keyboard::kBackspaceKey;
using keyboard::kDeleteKey;
using keyboard::kSignKey;
// The key whose font and width serve as the model for the font of all the keys.
constexpr int kLetterA = 2663;
constexpr unsigned kKeyPicture = 905;
constexpr unsigned kKeyLabelFormat = 37; // centred on one line

// These codes count as editing keys only with isVirtualKey; 46 is also the character "." and "m"
// is also a letter, so the flag decides.
constexpr char32_t kBackspace = 8;
constexpr char32_t kDelete = 46;
constexpr char32_t kSignChange = U'm';

// One chooser serves all keypads; as a local static it is built at first use, whatever the order
// of static initialisation.
CDialogClavier::CommentChooser& Chooser() {
    static CDialogClavier::CommentChooser chooser;
    return chooser;
}

} // namespace

CDialogClavier::CDialogClavier(const QString& title, const GEntryField& field, bool selectAll,
                               QWidget* parent)
    : GDialog(kTemplateId, parent), m_strTitle(title), m_bSelectAll(selectAll) {
    m_field.CopyFrom(field);
    // The mask's control is noted here, before OnInitDialog attaches the field to the keypad's
    // edit.
    if (field.m_pPicture) m_pMaskHome = field.m_pPicture->GetControl();
}

CDialogClavier::~CDialogClavier() {
    GiveMaskBack();
    m_field.DetachControl();
}

void CDialogClavier::GiveMaskBack() {
    // The mask always belongs to the described field, however the keypad ends,
    // and goes back to the control it had: the keypad's edit dies with it.
    if (XPicture* mask = m_field.m_pPicture) mask->SetControl(m_pMaskHome);
    // Released only after the control is restored, since the mask is reached through m_field.
    m_field.ReleasePicture();
}

void CDialogClavier::SetCommentChooser(CommentChooser chooser) {
    Chooser() = std::move(chooser);
}

// Null when the control is absent or of another class; callers test for it.
platform::EditControl* CDialogClavier::Edit() const {
    return dynamic_cast<platform::EditControl*>(GetDlgItem(kEditId));
}

bool CDialogClavier::OnInitDialog() {
    if (QWidget* title = GetDlgItem(kTitleId)) platform::SetControlText(title, m_strTitle);
    setWindowTitle(m_strTitle);
    platform::EditControl* edit = Edit();
    if (!edit) return false;
    m_field.AttachControl(edit, false);
    const bool result = GDialog::OnInitDialog();
    // Set again after the base initialisation, so that this title has the last word.
    setWindowTitle(m_strTitle);
    m_field.m_nId = kEditId;
    m_field.UpdateControl(0);

    const std::string shown = edit->text().toStdString();
    // A value of zero is selected even when the caller did not ask for it, so typing 5 over "0.00"
    // gives "5" instead of adding a digit.
    if (m_bSelectAll || platform::text::ToDouble(shown) == 0.0) edit->selectAll();

    ForEachKey([](QWidget* key) {
        if (auto* button = dynamic_cast<VexaButton*>(key)) button->SetPicture(kKeyPicture);
    });
    // Type 5 is also the one whose confirmed text OnOK adds to the comment list.
    if (QWidget* comment = GetDlgItem(kCommentKey)) comment->setVisible(m_field.m_nType == 5);

    if (QWidget* a = GetDlgItem(kLetterA)) {
        m_keyFont = a->font();
        m_keyFont.setFamily(QStringLiteral("Arial Black"));
        // Four fifths of the key's width, so a key 50 wide gets 40 pixels; the minimum of 1 is
        // there because Qt wants a pixel size above zero.
        m_keyFont.setPixelSize(std::max(1, a->width() * 4 / 5));
        auto setFont = [this](int id) {
            if (QWidget* key = GetDlgItem(id)) key->setFont(m_keyFont);
        };
        for (int id : keyboard::CharacterKeys())
            setFont(id);
        for (int id : {kSignKey, kBackspaceKey, kDeleteKey, kShiftKey, kCommentKey})
            setFont(id);
    }
    UpdateKeyLabels();
    if (m_bSelectAll) edit->selectAll();
    return result;
}

// Keys that the dialog does not contain are skipped.
void CDialogClavier::ForEachKey(const std::function<void(QWidget*)>& action) const {
    auto apply = [&](int id) {
        if (QWidget* key = GetDlgItem(id)) action(key);
    };
    for (int id : keyboard::CharacterKeys())
        apply(id);
    for (int id : {kSignKey, kBackspaceKey, kDeleteKey, kShiftKey, kCommentKey})
        apply(id);
}

void CDialogClavier::UpdateKeyLabels() {
    auto label = [this](int id, const QString& text) {
        if (QWidget* key = GetDlgItem(id)) SetControlTextLayout(key, text, kKeyLabelFormat, 0);
    };
    // Only the character keys depend on the "2nd" state; the labels below stay the same.
    for (int id : keyboard::CharacterKeys())
        label(id, keyboard::KeyText(id, m_bShift));
    label(kSignKey, QStringLiteral("+/-"));
    label(kBackspaceKey, QStringLiteral("<-"));
    label(kDeleteKey, QStringLiteral("Sup"));
    label(kShiftKey, QStringLiteral("2nd"));
    label(kCommentKey, QStringLiteral("..."));
}

void CDialogClavier::PressKey(char32_t character, bool isVirtualKey) {
    keyboard::Edit kind = keyboard::Edit::kType;
    if (isVirtualKey && character == kDelete)
        kind = keyboard::Edit::kDelete;
    else if (isVirtualKey && character == kBackspace)
        kind = keyboard::Edit::kBackspace;
    else if (isVirtualKey && character == kSignChange)
        kind = keyboard::Edit::kSign;
    // A virtual key with any other code is typed as a character. fromUcs4 also handles characters
    // beyond 16 bits, which become two QString units.
    TypeText(kind, kind == keyboard::Edit::kType ? QString::fromUcs4(&character, 1) : QString());
}

void CDialogClavier::TypeText(keyboard::Edit kind, const QString& typed) {
    platform::EditControl* edit = Edit();
    if (!edit) return;
    const keyboard::Result r = keyboard::Apply(edit->text(), edit->SelStart(), edit->SelEnd(), kind, typed);
    edit->SetText(r.text);
    edit->setFocus();
    // The caret is limited by the text the edit holds after SetText, which may differ from r.text:
    // a caret of 7 in a text of 5 characters goes to 5.
    const int caret = std::clamp(r.caret, 0, static_cast<int>(edit->text().size()));
    edit->SetSel(caret, caret);
}

void CDialogClavier::OnChooseComment() {
    platform::EditControl* edit = Edit();
    QWidget* key = GetDlgItem(kCommentKey);
    if (!edit || !key) return;
    // The chooser covers the edit and extends to the right end of the comment key: an edit
    // starting at x 10 and a key ending at 149 give a width of 140.
    const QRect rect(edit->geometry().topLeft(), QPoint(key->geometry().right(), edit->geometry().bottom()));
    std::string text = edit->text().toStdString();
    const bool chosen = Chooser() ? Chooser()(ApplicationComments(), text, rect, this)
                                  : ShowCommentDialog(ApplicationComments(), text, rect, this);
    if (chosen) edit->SetText(QString::fromStdString(text));
}

bool CDialogClavier::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    // OK, Cancel and everything other than a click stay with the base class.
    if (platform::CommandCode(wParam) != platform::kNotifyClicked || id == platform::kIdOk ||
        id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    // Character keys are tried first; an empty text means the id is not one of them, and the
    // switch handles it.
    if (const QString typed = keyboard::KeyText(id, m_bShift); !typed.isEmpty()) {
        TypeText(keyboard::Edit::kType, typed);
        return true;
    }
    switch (id) {
    case kSignKey:
        PressKey(kSignChange, true);
        return true;
    case kBackspaceKey:
        PressKey(kBackspace, true);
        return true;
    case kDeleteKey:
        PressKey(kDelete, true);
        return true;
    case kShiftKey:
        // The second character set stays on until this key is pressed again; typing a character
        // does not end it.
        m_bShift = !m_bShift;
        UpdateKeyLabels();
        return true;
    case kCommentKey:
        OnChooseComment();
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void CDialogClavier::OnOK() {
    // The value is read and formatted while the field still has its mask, so GiveMaskBack must
    // come after both.
    m_field.ReadControl();
    if (m_field.m_nType == 5) {
        std::string text;
        // Each confirmation counts as one use, also for a text picked from the list: a comment at
        // 3 uses goes to 4.
        if (m_field.FormatValue(text) && !text.empty()) ApplicationComments().AddComment(text);
    }
    GiveMaskBack();
    GDialog::OnOK();
}

void CDialogClavier::OnCancel() {
    // The edit is not read here, so the typed text is dropped.
    GiveMaskBack();
    GDialog::OnCancel();
}
