#include "codification/ui/CShapeDataDialog.h"

#include "codification/CCode.h"
#include "codification/objects/XCode.h"
#include "entities/XShape.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/ShapeDataSection.h"
#include "settings/Texts.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

constexpr unsigned kKeyPicture = 905;
constexpr unsigned kComputedHiddenPicture = 918, kComputedShownPicture = 919;
constexpr unsigned kKeyLabelFormat = 37; // centred on one line
constexpr int kStringListFont = 53360;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

void Notify(QWidget* control, std::uint32_t code) {
    platform::SendCommand(
        control->parentWidget(),
        platform::MakeCommand(static_cast<std::uint32_t>(platform::ControlId(control)), code), control);
}

// The month calendar and the time picker of the templates, which the
// dialog kit does not make itself.
void RegisterDateControls() {
    static const bool once = [] {
        platform::RegisterControlClass(
            "SysMonthCal32", [](const platform::ControlTemplate&, QWidget* parent) {
                auto* calendar = new QCalendarWidget(parent);
            // Its month and day names in French whatever the system's locale.
            calendar->setLocale(QLocale(QLocale::French, QLocale::France));
                QObject::connect(calendar, &QCalendarWidget::clicked, calendar,
                                 [calendar] { Notify(calendar, platform::kNotifySelChange); });
                return static_cast<QWidget*>(calendar);
            });
        platform::RegisterControlClass("SysDateTimePick32",
                                       [](const platform::ControlTemplate&, QWidget* parent) {
                                           auto* time = new QTimeEdit(parent);
                                           time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
                                           return static_cast<QWidget*>(time);
                                       });
        return true;
    }();
    (void)once;
}

} // namespace

CShapeDataDialog::CShapeDataDialog(XShape& shape, std::vector<std::string> definitions, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_shape(shape) {
    RegisterDateControls();
    static CShapeRecord none;
    m_pEntry =
        std::make_unique<CShapeDataEntry>(shape.HasRecord() ? *shape.GetRecord() : none, std::move(definitions));
}

CShapeDataDialog::~CShapeDataDialog() = default;

bool CShapeDataDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (const auto* object = dynamic_cast<const XCode*>(m_shape.m_pParent))
        if (const CCode* code = object->GetCCode())
            setWindowTitle(Q(platform::text::Format("Saisie Shape Objet %s - %s", code->m_strCode.c_str(),
                                                    code->m_strDescription.c_str())));
    for (int id : CShapeDataEntry::KeyIds())
        if (auto* key = dynamic_cast<VexaButton*>(GetDlgItem(id))) key->SetPicture(kKeyPicture);
    if (QWidget* a = GetDlgItem(2663)) {
        m_keyFont = a->font();
        m_keyFont.setFamily(QStringLiteral("Arial Black"));
        m_keyFont.setPixelSize(std::max(1, a->width() * 4 / 5));
        for (int id : CShapeDataEntry::KeyIds())
            if (QWidget* key = GetDlgItem(id)) key->setFont(m_keyFont);
    }
    if (IsLargeFontLayout()) {
        ApplyListFont();
    } else {
        for (int id : {kLarger, kSmaller})
            if (QWidget* w = GetDlgItem(id)) w->hide();
    }
    if (QWidget* entry = GetDlgItem(kEntry)) entry->installEventFilter(this);
    ShowKeyCaptions();
    m_pEntry->ShowRow(m_pEntry->GetFirstRow());
    Show(true);
    return result;
}

void CShapeDataDialog::ApplyListFont() {
    int height = ReadKeyShapeData();
    if (height < 10) height = 28;
    m_listFont = font();
    m_listFont.setFamily(Q(GetString(kStringListFont)));
    m_listFont.setWeight(QFont::Bold);
    m_listFont.setPixelSize(height);
    for (int id : {kFields, kChoices, kEntry})
        if (QWidget* w = GetDlgItem(id)) w->setFont(m_listFont);
}

void CShapeDataDialog::ShowKeyCaptions() {
    for (int id : CShapeDataEntry::KeyIds())
        if (QWidget* key = GetDlgItem(id))
            SetControlTextLayout(key, Q(m_pEntry->KeyCaption(id)), kKeyLabelFormat, 0);
    if (auto* toggle = dynamic_cast<VexaButton*>(GetDlgItem(kComputed)))
        toggle->SetPicture(m_pEntry->AreComputedHidden() ? kComputedHiddenPicture : kComputedShownPicture);
}

void CShapeDataDialog::Show(bool withEntry) {
    const CShapeDataEntry& e = *m_pEntry;
    using Panel = CShapeDataEntry::Panel;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFields))) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const std::string& row : e.GetRows())
            list->addItem(Q(row));
        list->setCurrentRow(e.GetCurrentRow());
    }
    const Panel panel = e.GetPanel();
    for (int id : CShapeDataEntry::KeyIds())
        if (QWidget* key = GetDlgItem(id)) key->setVisible(panel == Panel::kKeypad);
    if (auto* choices = qobject_cast<QListWidget*>(GetDlgItem(kChoices))) {
        const QSignalBlocker quiet(choices);
        choices->clear();
        if (panel == Panel::kChoices)
            for (const std::string& text : e.GetChoices().texts)
                choices->addItem(Q(text));
        choices->setCurrentRow(e.GetChoiceRow());
        choices->setVisible(panel == Panel::kChoices);
    }
    if (auto* calendar = qobject_cast<QCalendarWidget*>(GetDlgItem(kCalendar))) {
        int y = 0, m = 0, d = 0;
        const QSignalBlocker quiet(calendar);
        if (panel == Panel::kDate && e.GetDate(y, m, d)) calendar->setSelectedDate(QDate(y, m, d));
        calendar->setVisible(panel == Panel::kDate);
    }
    if (QWidget* time = GetDlgItem(kTime)) time->setVisible(panel == Panel::kTime);
    if (QWidget* invalidate = GetDlgItem(kInvalidate))
        invalidate->setVisible(panel == Panel::kDate || panel == Panel::kTime);
    if (QWidget* label = GetDlgItem(kLabel)) platform::SetControlText(label, Q(e.GetLabel()));
    for (int id : {kEntry, kComment})
        if (QWidget* w = GetDlgItem(id)) {
            w->setVisible(e.IsEntryVisible());
            w->setEnabled(e.IsEntryEnabled());
        }
    if (auto* entry = qobject_cast<QLineEdit*>(GetDlgItem(kEntry)); entry && withEntry) {
        const QSignalBlocker quiet(entry);
        entry->setText(Q(e.GetEntryText()));
        entry->setSelection(e.GetSelStart(), e.GetSelEnd() - e.GetSelStart());
        if (e.WantsEntryFocus() && e.IsEntryEnabled()) entry->setFocus();
    }
}

bool CShapeDataDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<QLineEdit*>(GetDlgItem(kEntry));
    if (entry && watched == entry && event->type() == QEvent::FocusOut) {
        const int start = entry->hasSelectedText() ? entry->selectionStart() : entry->cursorPosition();
        const int end = entry->hasSelectedText() ? start + static_cast<int>(entry->selectedText().size())
                                                 : entry->cursorPosition();
        m_pEntry->OnEntryFocusLost(start, end);
    }
    return GModalDialog::eventFilter(watched, event);
}

void CShapeDataDialog::ChooseComment() {
    auto* entry = qobject_cast<QLineEdit*>(GetDlgItem(kEntry));
    QWidget* key = GetDlgItem(kComment);
    if (!entry || !key || !m_pEntry->IsEntryEnabled()) return;
    const QRect rect(entry->geometry().topLeft(),
                     QPoint(key->geometry().right(), entry->geometry().bottom()));
    std::string text = entry->text().toStdString();
    if (ShowCommentDialog(ApplicationComments(), text, rect, this)) {
        m_pEntry->SetEntryFromComment(text);
        Show(true);
    }
}

bool CShapeDataDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (!IsCreated() || id == platform::kIdOk || id == platform::kIdCancel)
        return GModalDialog::OnCommand(wParam, sender);
    CShapeDataEntry& e = *m_pEntry;
    switch (id) {
    case kFields:
        if (code != platform::kNotifySelChange) break;
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kFields))) e.ShowRow(list->currentRow());
        Show(true);
        return true;
    case kChoices:
        if (code != platform::kNotifySelChange) break;
        if (auto* choices = qobject_cast<QListWidget*>(GetDlgItem(kChoices)))
            e.ChooseChoice(choices->currentRow());
        Show(true);
        return true;
    case kEntry:
        if (code == platform::kNotifyChange) {
            if (auto* entry = qobject_cast<QLineEdit*>(GetDlgItem(kEntry)))
                e.OnEntryChange(entry->text().toStdString());
            Show(false);
        } else if (code == platform::kNotifySetFocus && e.GetPanel() == CShapeDataEntry::Panel::kChoices) {
            e.OnEntryFocus();
            Show(true);
        }
        return true;
    case kCalendar:
        if (code != platform::kNotifySelChange) break;
        if (auto* calendar = qobject_cast<QCalendarWidget*>(GetDlgItem(kCalendar))) {
            const QDate date = calendar->selectedDate();
            e.PickDate(date.year(), date.month(), date.day());
        }
        Show(true);
        return true;
    case kInvalidate:
        e.InvalidateDate();
        Show(true);
        return true;
    case kComment:
        ChooseComment();
        return true;
    case kNext:
        if (!e.NextField()) XMessageBeep(0);
        Show(true);
        return true;
    case kComputed:
        e.ToggleComputed();
        ShowKeyCaptions();
        Show(true);
        return true;
    case kLarger:
    case kSmaller:
        WriteKeyShapeDataHauteur(ReadKeyShapeData() + (id == kLarger ? 1 : -1));
        ApplyListFont();
        return true;
    default:
        if (code != platform::kNotifyClicked || e.KeyCaption(id).empty()) break;
        if (!e.PressKey(id)) {
            XMessageBeep(0);
            return true;
        }
        ShowKeyCaptions();
        Show(true);
        if (QWidget* entry = GetDlgItem(kEntry); entry && e.IsEntryEnabled()) entry->setFocus();
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CShapeDataDialog::OnOK() {
    const std::string refusal = m_pEntry->Ok();
    if (!refusal.empty()) {
        XMessageBox(64, "%s", refusal.c_str());
        return;
    }
    EndDialog(platform::kIdOk);
}

void CShapeDataDialog::OnCancel() {
    m_pEntry->Cancel();
    EndDialog(platform::kIdCancel);
}

void InstallShapeDataDialog() {
    XCode::SetShapeDataEditor([](XShape& shape, const std::vector<std::string>& definitions) {
        if (!shape.HasRecord()) return false;
        CShapeDataDialog dialog(shape, definitions);
        return dialog.Run() == platform::kIdOk;
    });
}
