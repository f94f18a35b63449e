#include "ui/CDialogClavier.h"

#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

#include <QAbstractButton>

#include <array>

namespace {

struct Key {
    int id;
    const char* label;        // without shift
    const char* shiftedLabel; // with shift
};

// Digits, then the symbol keys; the letters follow in kLetterKeys.
constexpr std::array<Key, 17> kKeys{{
    {2109, "0", "="},
    {2130, "1", "("},
    {2101, "2", ")"},
    {2102, "3", "$"},
    {2103, "4", "*"},
    {2104, "5", ";"},
    {2105, "6", ":"},
    {2106, "7", "|"},
    {2107, "8", "["},
    {2108, "9", "]"},
    {3882, " ", "/"},
    {3757, "ST", "\\"},
    {1142, ".", ","},
    {3754, "-", "-"},
    {4941, "_", "_"},
    {4969, "ø", "ø"},
    {4970, "?", "?"},
}};

// A to Z.
constexpr std::array<int, 26> kLetterKeys{2663, 2652, 2788, 2564, 2830, 2565, 4832, 2745, 2819,
                                          3740, 2986, 2972, 3743, 3744, 3745, 3021, 2950, 3574,
                                          2751, 3750, 3751, 2747, 3753, 1401, 1402, 1403};

constexpr int kSignKey = 2111;
constexpr int kBackspaceKey = 2156;
constexpr int kDeleteKey = 1315;
constexpr int kLetterA = 2663;
constexpr unsigned kKeyPicture = 905;
constexpr unsigned kKeyLabelFormat = 37; // centred on one line

constexpr char32_t kBackspace = 8;
constexpr char32_t kDelete = 46;
constexpr char32_t kSignChange = U'm';

CDialogClavier::CommentChooser& Chooser() {
    static CDialogClavier::CommentChooser chooser;
    return chooser;
}

QString Label(const Key& k, bool shift) {
    return QString::fromUtf8(shift ? k.shiftedLabel : k.label);
}

} // namespace

CDialogClavier::CDialogClavier(const QString& title, const GEntryField& field, bool selectAll,
                               QWidget* parent)
    : GDialog(kTemplateId, parent), m_strTitle(title), m_bSelectAll(selectAll) {
    m_field.CopyFrom(field);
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
    m_field.ReleasePicture();
}

void CDialogClavier::SetCommentChooser(CommentChooser chooser) {
    Chooser() = std::move(chooser);
}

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
    setWindowTitle(m_strTitle);
    m_field.m_nId = kEditId;
    m_field.UpdateControl(0);

    const std::string shown = edit->text().toStdString();
    if (m_bSelectAll || platform::text::ToDouble(shown) == 0.0) edit->selectAll();

    ForEachKey([](QWidget* key) {
        if (auto* button = dynamic_cast<VexaButton*>(key)) button->SetPicture(kKeyPicture);
    });
    if (QWidget* comment = GetDlgItem(kCommentKey)) comment->setVisible(m_field.m_nType == 5);

    if (QWidget* a = GetDlgItem(kLetterA)) {
        m_keyFont = a->font();
        m_keyFont.setFamily(QStringLiteral("Arial Black"));
        m_keyFont.setPixelSize(std::max(1, a->width() * 4 / 5));
        auto setFont = [this](int id) {
            if (QWidget* key = GetDlgItem(id)) key->setFont(m_keyFont);
        };
        for (const Key& k : kKeys)
            setFont(k.id);
        for (int id : kLetterKeys)
            setFont(id);
        for (int id : {kSignKey, kBackspaceKey, kDeleteKey, kShiftKey, kCommentKey})
            setFont(id);
    }
    UpdateKeyLabels();
    if (m_bSelectAll) edit->selectAll();
    return result;
}

void CDialogClavier::ForEachKey(const std::function<void(QWidget*)>& action) const {
    auto apply = [&](int id) {
        if (QWidget* key = GetDlgItem(id)) action(key);
    };
    for (const Key& k : kKeys)
        apply(k.id);
    for (int id : kLetterKeys)
        apply(id);
    for (int id : {kSignKey, kBackspaceKey, kDeleteKey, kShiftKey, kCommentKey})
        apply(id);
}

void CDialogClavier::UpdateKeyLabels() {
    auto label = [this](int id, const QString& text) {
        if (QWidget* key = GetDlgItem(id)) SetControlTextLayout(key, text, kKeyLabelFormat, 0);
    };
    for (const Key& k : kKeys)
        label(k.id, Label(k, m_bShift));
    for (size_t i = 0; i < kLetterKeys.size(); ++i)
        label(kLetterKeys[i], QString(QChar(static_cast<char16_t>((m_bShift ? u'a' : u'A') + i))));
    label(kSignKey, QStringLiteral("+/-"));
    label(kBackspaceKey, QStringLiteral("<-"));
    label(kDeleteKey, QStringLiteral("Sup"));
    label(kShiftKey, QStringLiteral("2nd"));
    label(kCommentKey, QStringLiteral("..."));
}

void CDialogClavier::PressKey(char32_t character, bool isVirtualKey) {
    platform::EditControl* edit = Edit();
    if (!edit) return;
    QString text = edit->text();
    int start = std::min(edit->SelStart(), edit->SelEnd());
    const int end = std::max(edit->SelStart(), edit->SelEnd());
    const bool selection = end > start;
    int caret = start;
    if (isVirtualKey && character == kDelete) {
        if (selection)
            text.remove(start, end - start);
        else if (start < text.size())
            text.remove(start, 1);
    } else if (isVirtualKey && character == kBackspace) {
        if (selection) {
            text.remove(start, end - start);
        } else if (start > 0) {
            text.remove(start - 1, 1);
            caret = start - 1;
        }
    } else if (isVirtualKey && character == kSignChange) {
        if (text.isEmpty()) {
        } else if (!text.startsWith(QLatin1Char('-'))) {
            text.prepend(QLatin1Char('-'));
            ++caret;
        } else {
            text.remove(0, 1);
            caret = std::max(0, caret - 1);
        }
    } else {
        const QString inserted = QString::fromUcs4(&character, 1);
        text.replace(start, end - start, inserted);
        caret = start + static_cast<int>(inserted.size());
    }
    edit->SetText(text);
    edit->setFocus();
    caret = std::clamp(caret, 0, static_cast<int>(edit->text().size()));
    edit->SetSel(caret, caret);
}

void CDialogClavier::OnChooseComment() {
    platform::EditControl* edit = Edit();
    QWidget* key = GetDlgItem(kCommentKey);
    if (!edit || !key) return;
    const QRect rect(edit->geometry().topLeft(), QPoint(key->geometry().right(), edit->geometry().bottom()));
    std::string text = edit->text().toStdString();
    const bool chosen = Chooser() ? Chooser()(ApplicationComments(), text, rect, this)
                                  : ShowCommentDialog(ApplicationComments(), text, rect, this);
    if (chosen) edit->SetText(QString::fromStdString(text));
}

bool CDialogClavier::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) != platform::kNotifyClicked || id == platform::kIdOk ||
        id == platform::kIdCancel)
        return GDialog::OnCommand(wParam, sender);
    for (const Key& k : kKeys) {
        if (k.id != id) continue;
        if (id == 3757 && !m_bShift) {
            PressKey(U'S', false);
            PressKey(U'T', false);
        } else {
            const QString label = Label(k, m_bShift);
            PressKey(label.toUcs4().value(0), false);
        }
        return true;
    }
    for (size_t i = 0; i < kLetterKeys.size(); ++i) {
        if (kLetterKeys[i] != id) continue;
        PressKey(static_cast<char32_t>((m_bShift ? U'a' : U'A') + i), false);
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
    m_field.ReadControl();
    if (m_field.m_nType == 5) {
        std::string text;
        if (m_field.FormatValue(text) && !text.empty()) ApplicationComments().AddComment(text);
    }
    GiveMaskBack();
    GDialog::OnOK();
}

void CDialogClavier::OnCancel() {
    GiveMaskBack();
    GDialog::OnCancel();
}
