#include "surfaces/ui/CDrawingCleanupDialogs.h"

#include "document/XDocDrawing.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/DrawingCleanup.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QComboBox>
#include <QListWidget>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

using namespace surfaces_ui;

namespace {

std::string Text(const QWidget* control) {
    return control ? platform::ControlText(control).toStdString() : std::string();
}

// An integer field: false for a text that is not a whole number.
bool ReadInt(const QWidget* control, long& value) {
    const std::string text(platform::text::Trim(Text(control)));
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

void Enable(QWidget* control, bool on) {
    if (control) control->setEnabled(on);
}

// The first n characters (code points) of a text.
std::string Cut(const std::string& text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

bool Clicked(std::uint32_t wParam, int id) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked &&
           static_cast<int>(platform::CommandId(wParam)) == id;
}

} // namespace

// ---- Block modification ----

CModifierBlocDialog::CModifierBlocDialog(XDocDrawing& doc, XBlockModification& values, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_values(values) {}

bool CModifierBlocDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kBlocksId))) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        XDialogNameList names(this, kBlocksId);
        m_doc.FillBlockList(names);
    }
    SetChecked(GetDlgItem(kChangeColorId), m_values.changeColor);
    SetChecked(GetDlgItem(kChangeScaleId), m_values.changeScale);
    SetText(GetDlgItem(kColorId), platform::text::Format("%d", m_values.color));
    SetReal(GetDlgItem(kFactorId), "%.2lf", m_values.factor);
    UpdateControls();
    return result;
}

void CModifierBlocDialog::UpdateControls() {
    Enable(GetDlgItem(kColorId), IsChecked(GetDlgItem(kChangeColorId)));
    Enable(GetDlgItem(kFactorId), IsChecked(GetDlgItem(kChangeScaleId)));
}

bool CModifierBlocDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool handled = GDialog::OnCommand(wParam, sender);
    if (IsCreated() && (Clicked(wParam, kChangeColorId) || Clicked(wParam, kChangeScaleId))) UpdateControls();
    return handled;
}

void CModifierBlocDialog::OnOK() {
    std::vector<std::string> chosen;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kBlocksId)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) chosen.push_back(list->item(i)->text().toStdString());
    const bool changeColor = IsChecked(GetDlgItem(kChangeColorId));
    const bool changeScale = IsChecked(GetDlgItem(kChangeScaleId));
    long color = 0;
    // A colour that is no whole number is no colour either.
    if (!ReadInt(GetDlgItem(kColorId), color) || color < -2147483647L || color > 2147483647L) color = -2;
    const double factor = ReadReal(GetDlgItem(kFactorId));
    if (const std::uint32_t refused = CheckBlockModification(!chosen.empty(), changeColor,
                                                             static_cast<int>(color), changeScale, factor)) {
        XShowMessage(kMbIconInformation, GetString(refused));
        return;
    }
    m_values.changeColor = changeColor;
    m_values.changeScale = changeScale;
    m_values.color = static_cast<int>(color);
    m_values.factor = factor;
    m_values.blocks.clear();
    for (const std::string& name : chosen)
        if (XBlock* block = m_doc.FindBlock(name)) m_values.blocks.push_back(block);
    GDialog::OnOK();
}

// ---- Text style of a layer ----

CAppliquerStyleDialog::CAppliquerStyleDialog(XDocDrawing& doc, XTextStyleChoice& choice, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice) {}

bool CAppliquerStyleDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    XDialogNameList layers(this, kLayerId);
    m_doc.FillLayerList(layers);
    XDialogNameList styles(this, kStyleId);
    m_doc.FillStyleList(styles);
    SetText(GetDlgItem(kLayerId), m_choice.layer);
    SetText(GetDlgItem(kStyleId), m_choice.style);
    SetText(GetDlgItem(kPrefixId), m_choice.prefix);
    return result;
}

void CAppliquerStyleDialog::OnOK() {
    const std::string layer = LayerText(GetDlgItem(kLayerId));
    const std::string style = LayerText(GetDlgItem(kStyleId));
    const std::string prefix = Cut(Text(GetDlgItem(kPrefixId)), 19);
    if (!m_doc.FindLayer(layer)) {
        XShowMessage(kMbIconError, platform::text::Format(GetString(53240).c_str(), layer.c_str()));
        return;
    }
    if (!m_doc.FindStyle(style)) {
        XShowMessage(kMbIconError, platform::text::Format(GetString(53315).c_str(), style.c_str()));
        return;
    }
    m_choice = {layer, style, prefix};
    GDialog::OnOK();
}

// ---- Format editor ----

CDialogEditerFormat::CDialogEditerFormat(CConversionFormat& format, std::string folder, bool nameEditable,
                                         bool modified, QWidget* parent)
    : GDialog(kTemplateId, parent), m_format(format), m_folder(std::move(folder)),
      m_bNameEditable(nameEditable), m_bModified(modified) {}

bool CDialogEditerFormat::OnInitDialog() {
    m_bOpening = true;
    const bool result = GDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTableId)); list && m_format.valid) {
        for (std::size_t i = 0; i < m_format.table.size(); ++i)
            list->addItem(
                QString::fromStdString(platform::text::Format("%d\t%d", int(i), int(m_format.table[i]))));
        if (list->count() > 0) list->setCurrentRow(0);
    }
    SetText(GetDlgItem(kNameId), m_format.name);
    SetText(GetDlgItem(kDescriptionId), m_format.description);
    Enable(GetDlgItem(kNameId), m_bNameEditable);
    ShowSelectedEntry();
    m_bOpening = false;
    return result;
}

void CDialogEditerFormat::ShowSelectedEntry() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTableId));
    if (!list || list->currentRow() < 0) return;
    int code = 0, value = 0;
    if (std::sscanf(list->currentItem()->text().toStdString().c_str(), "%d\t%d", &code, &value) != 2) return;
    const bool opening = m_bOpening;
    m_bOpening = true;
    SetText(GetDlgItem(kCodeId), platform::text::Format("%d", value));
    m_bOpening = opening;
}

void CDialogEditerFormat::CodeChanged() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTableId));
    const int row = list ? list->currentRow() : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= m_format.table.size()) return;
    long value = 0;
    if (!ReadInt(GetDlgItem(kCodeId), value)) return;
    // What is stored is what the row shows: a byte, nothing wider.
    if (value < 0 || value > 255) {
        XShowMessage(kMbIconInformation, GetString(54392));
        ShowSelectedEntry();
        return;
    }
    m_format.table[row] = static_cast<std::uint8_t>(value);
    list->currentItem()->setText(QString::fromStdString(platform::text::Format("%d\t%d", row, int(value))));
    m_bModified = true;
}

bool CDialogEditerFormat::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool handled = GDialog::OnCommand(wParam, sender);
    if (!IsCreated() || m_bOpening) return handled;
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kTableId && code == platform::kNotifySelChange) ShowSelectedEntry();
    if (id == kCodeId && code == platform::kNotifyChange) CodeChanged();
    return handled;
}

void CDialogEditerFormat::OnOK() {
    const std::string name(platform::text::Trim(Cut(Text(GetDlgItem(kNameId)), 29)));
    if (name.empty()) {
        XShowMessage(kMbIconInformation, GetString(53338));
        return;
    }
    // The name becomes a file name: it must not lead out of the folder.
    if (!IsSafeFormatName(name)) {
        XShowMessage(kMbIconInformation, GetString(54391));
        return;
    }
    m_format.name = name;
    m_format.description = Cut(Text(GetDlgItem(kDescriptionId)), 29);
    // A format that could not be written is not saved: the editor stays.
    if (m_format.valid && !SaveConversionFormat(m_format, m_folder)) return;
    GDialog::OnOK();
}

// ---- Conversion dialog ----

CDialogConvertirText::CDialogConvertirText(CConversionFormat& format, std::string folder, QWidget* parent)
    : GDialog(kTemplateId, parent), m_format(format), m_folder(std::move(folder)) {}

bool CDialogConvertirText::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    FillList();
    ShowFields();
    return result;
}

void CDialogConvertirText::FillList() {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kFormatId));
    if (!combo) return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const std::string& name : ListConversionFormats(m_folder))
        combo->addItem(QString::fromStdString(name));
    combo->setCurrentIndex(-1);
}

void CDialogConvertirText::ShowFields() {
    SetText(GetDlgItem(kFormatId), m_format.valid ? m_format.name : std::string());
    SetText(GetDlgItem(kDescriptionId), m_format.valid ? m_format.description : std::string());
    for (int id : {kEditId, kDeleteId, static_cast<int>(platform::kIdOk)})
        Enable(GetDlgItem(id), m_format.valid);
}

void CDialogConvertirText::LoadChosen() {
    const std::string name = Text(GetDlgItem(kFormatId));
    if (!name.empty()) LoadConversionFormat(m_format, name, m_folder);
    ShowFields();
}

void CDialogConvertirText::RunEditor(bool created) {
    if (created) m_format.MakeNew();
    CDialogEditerFormat editor(m_format, m_folder, created, created, this);
    if (editor.DoModal() != platform::kIdOk) {
        EndDialog(platform::kIdCancel);
        return;
    }
    if (m_format.valid) FillList();
    ShowFields();
}

void CDialogConvertirText::DeleteCurrent() {
    if (!m_format.valid) return;
    if (XShowMessage(kMbIconQuestion | kMbYesNo, GetString(53339)) != kIdNo) {
        if (IsSafeFormatName(m_format.name)) {
            std::error_code ec;
            std::filesystem::remove(m_folder + ConversionFileName(m_format.name), ec);
        }
        m_format.valid = false;
    }
    FillList();
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kFormatId)); combo && combo->count() > 0) {
        combo->setCurrentIndex(0);
        LoadChosen();
        return;
    }
    ShowFields();
}

bool CDialogConvertirText::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const std::uint32_t code = platform::CommandCode(wParam);
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (IsCreated() && code == platform::kNotifyClicked) {
        if (id == kCreateId) return RunEditor(true), true;
        if (id == kEditId) return RunEditor(false), true;
        if (id == kDeleteId) return DeleteCurrent(), true;
    }
    const bool handled = GDialog::OnCommand(wParam, sender);
    if (IsCreated() && id == kFormatId && code == platform::kNotifySelChange) LoadChosen();
    return handled;
}
