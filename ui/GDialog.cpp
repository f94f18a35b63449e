#include "ui/GDialog.h"

#include "ui/DialogScaling.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"

#include <QLineEdit>

namespace {

QFont KitFont() {
    QFont font(IsLargeFontLayout() ? "Arial" : "Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(IsLargeFontLayout() ? 19 : 11);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

GDialog::GDialog(unsigned templateId, QWidget* parent)
    : platform::Dialog(static_cast<int>(templateId), parent), m_nTemplateId(templateId) {
    BitmapRegistry::InitResources();
    RegisterCustomControls();
    m_nMode = kModePlain;
    // Dialog units follow the kit's font, so the dialog has it before its controls.
    setFont(KitFont());
    if (IsLargeFontLayout()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
}

GDialog::~GDialog() {
    for (int i = 0; i < GetFieldCount(); ++i)
        GetFieldAt(i)->DetachControl();
}

bool GDialog::OnInitDialog() {
    if (!m_font) m_font = KitFont();
    RegisterGroups(*this);
    CreateGroupControls(*this);
    BindCaptionFields(*this);
    SetCustomControlFont(*this);
    TranslateCaptions(*this);
    if (GetDlgItem(kIdSortir) && GetDlgItem(platform::kIdOk) && GetDlgItem(platform::kIdCancel)) {
        m_bPlain = false;
        SetMode(this, kModeBrowse);
    }
    DisplayFields(true);
    if (HasCaption()) {
        std::string title;
        if (XLoadStringMessage(m_nTemplateId, title)) setWindowTitle(QString::fromStdString(title));
    }
    if (IsDialogScalingEnabled()) ScaleToScreen(this, false);
    return true;
}

void GDialog::ScaleToScreen(GDialog* dialog, bool fit) {
    ScaleDialogToScreen(dialog, dialog, fit);
}

void GDialog::SetFocusField(unsigned controlId, bool selectAll) {
    QWidget* w = GetDlgItem(static_cast<int>(controlId));
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void GDialog::OnFieldChange(unsigned controlId, unsigned extra) {
    if (m_nMode == kModeBrowse) SetMode(this, kModeModification);
    OnFieldChanged(controlId, extra);
}

bool GDialog::BeginModification() {
    SetMode(this, kModeModification);
    return true;
}

void GDialog::ReportFieldChange(unsigned id, QWidget*) {
    if (!FindField(id)) return;
    m_nChangingField = static_cast<int>(id);
    OnFieldChange(id, 0);
    m_nChangingField = -1;
}

bool GDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated()) return false; // controls still being made
    OnGroupCommand(wParam, sender);
    const unsigned id = platform::CommandId(wParam);
    const unsigned code = platform::CommandCode(wParam);
    if (code == platform::kNotifyClicked || code == platform::kNotifySelChange) {
        if (!m_bDisplaying) ReportFieldChange(id, sender);
    } else if (code == platform::kNotifySetFocus) {
        m_nFocusedEdit = id;
    } else if (code == platform::kNotifyChange && id == m_nFocusedEdit) {
        if (!m_bDisplaying) ReportFieldChange(id, sender);
    }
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
    case kIdSup:
        OnSup();
        return true;
    case kIdCreer:
        OnCreer();
        return true;
    default:
        return false;
    }
}

void GDialog::OnOK() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    if (m_bPlain) {
        if (!ValidateData()) return;
        DoDataExchange(true);
        EndDialog(platform::kIdOk);
        return;
    }
    if (m_nMode == kModeModification || m_nMode == kModeCreation) {
        DoDataExchange(true);
        if (!ValidateData()) return;
        ++m_nEntryCount;
        SetMode(this, kModeBrowse);
        return;
    }
    EndDialog(m_nEntryCount > 0 ? platform::kIdOk : platform::kIdCancel);
}

void GDialog::OnCancel() {
    if (m_bPlain) {
        EndDialog(platform::kIdCancel);
        return;
    }
    if (m_nMode == kModeModification || m_nMode == kModeCreation) {
        DisplayFields(true);
        DoDataExchange(false);
        SetMode(this, kModeBrowse);
        return;
    }
    platform::Beep();
    EndDialog(m_nEntryCount == 0 ? platform::kIdCancel : platform::kIdOk);
}

void GDialog::OnSortir() {
    EndDialog(m_nEntryCount > 0 ? platform::kIdOk : platform::kIdCancel);
}

void GDialog::OnSup() {
    if (m_nMode == kModeModification || m_nMode == kModeCreation) platform::Beep();
    SetMode(this, kModeBrowse);
}

void GDialog::OnCreer() {
    if (m_nMode == kModeModification || m_nMode == kModeCreation) platform::Beep();
    SetMode(this, kModeCreation);
    for (int i = 0; i < GetFieldCount(); ++i) {
        GEntryField* f = GetFieldAt(i);
        if (f->m_nEditMode == kEditModeCreationOnly) {
            SetFocusField(f->m_nId, false);
            break;
        }
    }
}
