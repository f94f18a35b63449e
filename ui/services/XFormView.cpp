#include "ui/services/XFormView.h"

#include "ui/GDialog.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/fields/GEntryField.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>

XFormView::XFormView(unsigned templateId, QWidget* parent)
    : platform::Dialog(static_cast<int>(templateId), parent), m_nTemplateId(templateId) {
    BitmapRegistry::InitResources();
    RegisterCustomControls();
    // A view inside its frame, not a window of its own.
    setWindowFlags(Qt::Widget);
    m_nChangingField = -1;
}

XFormView::~XFormView() {
    for (int i = 0; i < GetFieldCount(); ++i)
        GetFieldAt(i)->DetachControl();
}

void XFormView::OnInitialUpdate() {
    Create();
}

bool XFormView::OnInitDialog() {
    RegisterGroups(*this);
    CreateGroupControls(*this);
    // The frame fits the form, 4 pixels larger.
    if (QWidget* frame = window(); frame != this) {
        adjustSize();
        const QSize extra = frame->size() - frame->contentsRect().size();
        frame->resize(size() + extra + QSize(4, 4));
    }
    if (!m_font) {
        QFont font(QString::fromStdString(GetString(54513)));
        font.setPointSize(8);
        font.setWeight(QFont::Normal);
        font.setStyleHint(QFont::SansSerif);
        m_font = font;
    }
    BindCaptionFields(*this, '<');
    // Buttons keep their own faces; edits, lists and static texts take the view's font.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || platform::IsControlClass(child, "BUTTON")) continue;
        if (platform::ControlId(child) != 0) child->setFont(*m_font);
    }
    SetMode(this, BrowseMode());
    DisplayFields(true);
    return true;
}

void XFormView::OnFieldChange(unsigned, unsigned) {
    if (m_nMode == kModeBrowse)
        SetMode(this, kModeModification);
    else if (m_nMode == kModeBrowseNoDelete)
        SetMode(this, kModeCreation);
}

bool XFormView::BeginModification() {
    SetMode(this, kModeModification);
    return true;
}

bool XFormView::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated()) return false;
    OnGroupCommand(wParam, sender);
    const unsigned id = platform::CommandId(wParam);
    const unsigned code = platform::CommandCode(wParam);
    auto report = [&] {
        if (m_bDisplaying || !FindField(id)) return;
        m_nChangingField = static_cast<int>(id);
        OnFieldChange(id, id);
        m_nChangingField = -1;
    };
    if (code == platform::kNotifySetFocus)
        m_nFocusedEdit = static_cast<int>(id);
    else if (code == platform::kNotifyClicked || code == platform::kNotifySelChange)
        report();
    else if (code == platform::kNotifyChange && static_cast<int>(id) == m_nFocusedEdit)
        report();
    if (code != platform::kNotifyClicked) return false;
    switch (id) {
    case platform::kIdOk:
        OnOK();
        return true;
    case platform::kIdCancel:
        OnCancel();
        return true;
    case kIdSortir:
        OnSortir();
        return true;
    case kIdCreer:
        OnCreer();
        return true;
    case kIdSup:
        OnSup();
        return true;
    default:
        return false;
    }
}

void XFormView::CloseFrame() {
    QWidget* frame = window();
    QMetaObject::invokeMethod(
        frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

void XFormView::OnOK() {
    if (m_nMode != kModeModification && m_nMode != kModeCreation) {
        CloseFrame();
        return;
    }
    if (const unsigned invalid = GetFirstInvalidField()) {
        if (QWidget* w = GetDlgItem(static_cast<int>(invalid))) {
            w->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
        }
        return;
    }
    DoDataExchange(true);
    OnValuesExchanged();
    if (ValidateData()) SetMode(this, BrowseMode());
}

void XFormView::OnCancel() {
    if (m_nMode != kModeModification && m_nMode != kModeCreation) {
        CloseFrame();
        return;
    }
    DisplayFields(true);
    DoDataExchange(false);
    OnValuesExchanged();
    SetMode(this, BrowseMode());
}

void XFormView::OnSortir() {
    CloseFrame();
}

void XFormView::OnCreer() {
    if (m_nMode == kModeModification || m_nMode == kModeCreation) platform::Beep();
    SetMode(this, kModeCreation);
    for (int i = 0; i < GetFieldCount(); ++i) {
        GEntryField* f = GetFieldAt(i);
        if (f->m_nEditMode == kEditModeCreationOnly) {
            if (QWidget* w = GetDlgItem(static_cast<int>(f->m_nId))) w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void XFormView::OnSup() {
    if (m_nMode == kModeModification || m_nMode == kModeCreation) platform::Beep();
    SetMode(this, kModeBrowse);
}
