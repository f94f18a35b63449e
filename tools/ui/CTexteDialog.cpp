#include "tools/ui/CTexteDialog.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "gis/ui/XDMPCDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/text/Text.h"
#include "settings/DrawingGenerationSections.h"
#include "settings/Texts.h"
#include "tools/CTextTool.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaBitmap.h"
#include "ui/controls/VexaButton.h"
#include "ui/fields/GEntryField.h"

#include <QApplication>

#include <algorithm>

namespace {
// The size keypad (9283) over the dialog that asks it.
bool RunSizeKeypad(const QString& title, double& value) {
    GEntryField field(4, 0, &value, 15, 3);
    CDialogClavier keypad(title, field, true, QApplication::activeWindow());
    return keypad.DoModal() == platform::kIdOk;
}
} // namespace

CDialogClavier::CommentChooser CTexteDialog::s_chooseComment = &ShowCommentDialog;
std::function<bool(const QString&, double&)> CTexteDialog::s_sizeKeypad = &RunSizeKeypad;

namespace {
constexpr int kLetterA = 2663;
constexpr int kPicture = 1394, kPictureId = 128;
constexpr unsigned kKeyPicture = 905;
constexpr unsigned kKeyLabelFormat = 37;
constexpr std::uint32_t kNoStyle = 54100, kNoHeight = 25023, kKeypadTitle = 25024;
constexpr unsigned kIconError = 0x10, kIconInformation = 0x40;
constexpr int kStyleLength = 255, kTextLength = 255;

// Every key of the keyboard: the characters, then the editing keys.
template <typename F> void ForEachKey(const CTexteDialog& dialog, F action) {
    for (int id : keyboard::CharacterKeys())
        if (QWidget* key = dialog.GetDlgItem(id)) action(id, key);
    for (int id :
         {keyboard::kSignKey, keyboard::kBackspaceKey, keyboard::kDeleteKey, keyboard::kSecondSetKey})
        if (QWidget* key = dialog.GetDlgItem(id)) action(id, key);
}

void Message(std::uint32_t text, unsigned icon) {
    if (XAppServices* app = GetAppServices()) app->ShowMessage(::GetString(text), icon);
}
} // namespace

CTexteDialog::CTexteDialog(CKestDoc* doc, std::string* text, std::int32_t* angleFlag, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_pText(text), m_pAngle(angleFlag) {}

platform::EditControl* CTexteDialog::TextEdit() const {
    return dynamic_cast<platform::EditControl*>(GetDlgItem(kText));
}

bool CTexteDialog::OnInitDialog() {
    ReadKeyTexte(m_strStyle, m_dSize);
    CTextTool::s_strStyle = m_strStyle;
    CTextTool::s_dSize = m_dSize;
    AddField(kSize, &m_dSize);
    AddField(kStyle, m_strStyle, kStyleLength)->UseControlList();
    AddField(kText, *m_pText, kTextLength);
    AddField(kDrawingAngle, m_pAngle, 0, 0);
    if (m_pDoc) {
        XDialogNameList styles(this, kStyle);
        DrawingOf(m_pDoc)->FillStyleList(styles);
    }
    const bool result = GDialog::OnInitDialog();
    if (*m_pAngle == -1)
        if (QWidget* box = GetDlgItem(kDrawingAngle)) box->setVisible(false);
    platform::EditControl* edit = TextEdit();
    if (edit && platform::text::ToDouble(edit->text().toStdString()) == 0.0) edit->selectAll();

    ForEachKey(*this, [](int, QWidget* key) {
        if (auto* button = dynamic_cast<VexaButton*>(key)) button->SetPicture(kKeyPicture);
    });
    if (QWidget* comment = GetDlgItem(kComment)) comment->setVisible(true);
    if (auto* picture = dynamic_cast<VexaBitmap*>(GetDlgItem(kPicture))) picture->SetPicture(kPictureId);
    if (QWidget* a = GetDlgItem(kLetterA)) {
        m_keyFont = a->font();
        m_keyFont.setFamily(QStringLiteral("Arial Black"));
        m_keyFont.setPixelSize(std::max(1, a->width() * 4 / 5));
        ForEachKey(*this, [this](int, QWidget* key) { key->setFont(m_keyFont); });
    }
    UpdateKeyLabels();
    return result;
}

void CTexteDialog::UpdateKeyLabels() {
    auto label = [this](int id, const QString& text) {
        if (QWidget* key = GetDlgItem(id)) SetColoredControlText(key, text, kKeyLabelFormat, 0);
    };
    for (int id : keyboard::CharacterKeys())
        label(id, keyboard::KeyText(id, m_bSecondSet));
    // The editing keys keep their labels in both sets.
    label(keyboard::kSignKey, QStringLiteral("+/-"));
    label(keyboard::kBackspaceKey, QStringLiteral("<-"));
    label(keyboard::kDeleteKey, QStringLiteral("Sup"));
    label(keyboard::kSecondSetKey, QStringLiteral("2nd"));
}

void CTexteDialog::TypeKey(keyboard::Edit kind, const QString& typed) {
    platform::EditControl* edit = TextEdit();
    if (!edit) return;
    const keyboard::Result r = keyboard::Apply(edit->text(), edit->SelStart(), edit->SelEnd(), kind, typed);
    edit->SetText(r.text);
    edit->setModified(true);
    edit->setFocus();
    const int caret = std::clamp(r.caret, 0, static_cast<int>(edit->text().size()));
    edit->SetSel(caret, caret);
}

void CTexteDialog::OnSecondSet() {
    m_bSecondSet = !m_bSecondSet;
    UpdateKeyLabels();
}

void CTexteDialog::OnSizeKeypad() {
    QWidget* size = GetDlgItem(kSize);
    if (!size) return;
    // A text that is no number reads as 0.
    double value = platform::text::ToDouble(platform::ControlText(size).toStdString());
    const QString title = QString::fromStdString(::GetString(kKeypadTitle));
    bool accepted = false;
    if (s_sizeKeypad) {
        accepted = s_sizeKeypad(title, value);
    } else {
        GEntryField field(4, 0, &value, 15, 3);
        CDialogClavier keypad(title, field, true, this);
        accepted = keypad.DoModal() == platform::kIdOk;
    }
    if (accepted)
        platform::SetControlText(size, QString::fromStdString(platform::text::Format("%.3lf", value)));
}

void CTexteDialog::OnChooseComment() {
    platform::EditControl* edit = TextEdit();
    QWidget* key = GetDlgItem(kComment);
    if (!edit || !key) return;
    // Over the dialog from the text field to the comment button.
    const QRect rect(edit->geometry().topLeft(), key->geometry().bottomRight());
    std::string text = edit->text().toStdString();
    const bool chosen = s_chooseComment ? s_chooseComment(ApplicationComments(), text, rect, this)
                                        : ShowCommentDialog(ApplicationComments(), text, rect, this);
    if (chosen) edit->SetText(QString::fromStdString(text));
}

bool CTexteDialog::ValidateData() {
    const XStyle* style = m_pDoc ? DrawingOf(m_pDoc)->FindStyle(m_strStyle) : nullptr;
    if (!style) {
        Message(kNoStyle, kIconError);
        return false;
    }
    if (style->GetScaledHeight() == 0 && m_dSize == 0) {
        Message(kNoHeight, kIconInformation);
        return false;
    }
    WriteKeyTexte(m_strStyle, m_dSize);
    CTextTool::s_strStyle = m_strStyle;
    CTextTool::s_dSize = m_dSize;
    return true;
}

bool CTexteDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked || id == platform::kIdOk ||
        id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    if (const QString typed = keyboard::KeyText(id, m_bSecondSet); !typed.isEmpty() && GetDlgItem(id)) {
        TypeKey(keyboard::Edit::kType, typed);
        return true;
    }
    switch (id) {
    case keyboard::kSignKey:
        TypeKey(keyboard::Edit::kSign);
        return true;
    case keyboard::kBackspaceKey:
        TypeKey(keyboard::Edit::kBackspace);
        return true;
    case keyboard::kDeleteKey:
        TypeKey(keyboard::Edit::kDelete);
        return true;
    case keyboard::kSecondSetKey:
        OnSecondSet();
        return true;
    case kSizeKeypad:
        OnSizeKeypad();
        return true;
    case kComment:
        OnChooseComment();
        return true;
    default:
        return GDialog::OnCommand(wParam, sender);
    }
}

void InstallTextToolDialogs() {
    CTextTool::s_enterText = [](CKestDoc& doc, std::string& text, std::int32_t& angleFlag) {
        CTexteDialog dialog(&doc, &text, &angleFlag);
        return dialog.DoModal() == platform::kIdOk;
    };
    CTextTool::s_chooseDmpc = [](CKestDoc& doc) {
        int index = -1;
        XDMPCSelectionDialog dialog(doc, index);
        return dialog.DoModal() == platform::kIdOk ? index : -1;
    };
}
