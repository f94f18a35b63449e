/*
 * Edits a named export definition: its lines, separator, delimiter and description. The name box
 * drives the dialog, since a name chosen or typed goes through OnNameChanged, which offers to save
 * pending changes, loads the definition into m_format and shows it again. Changes to the lines go
 * into m_format at once, while the text fields and buttons are read only by ReadFields, so that
 * call must come before a save. m_bModified records line changes still to be saved, and m_bFilling
 * keeps the refilling of the name box from being taken for a choice.
 */
#include "gis/ui/CExportAttributsDialog.h"

#include "gis/attribexport/CExportAttributsFormat.h"
#include "gis/ui/CExportAttributsEditerDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>

#include <system_error>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The order matters to ShowFields, which checks the button of the first bit it finds: with both
// the comma and the semicolon set, the comma is shown.
constexpr std::pair<int, std::uint16_t> kSeparatorButtons[] = {
    {CExportAttributsDialog::kTab, CExportAttributsFormat::kSeparatorTab},
    {CExportAttributsDialog::kSpace, CExportAttributsFormat::kSeparatorSpace},
    {CExportAttributsDialog::kComma, CExportAttributsFormat::kSeparatorComma},
    {CExportAttributsDialog::kSemicolon, CExportAttributsFormat::kSeparatorSemicolon},
    {CExportAttributsDialog::kParticular, CExportAttributsFormat::kSeparatorParticular},
};

} // namespace

CExportAttributsDialog::CExportAttributsDialog(CKestDoc* doc, CExportAttributsFormat& format, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDoc(doc), m_format(format) {
    // The line editor and the name question are held as callables, so they can be replaced without
    // touching the handlers. The editor's answer is true only when the line was confirmed.
    m_editLine = [this](CLigneDef& line) {
        CExportAttributsEditerDialog editor(m_pDoc, line, m_format.IsMultimedia(), this);
        return editor.DoModal() == kIdOk;
    };
    m_askName = [this] {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, QStringLiteral("Sauvegarde du format"),
                                  QStringLiteral("Nom du format :"), QLineEdit::Normal, {}, &ok);
        // Cancel and a blank name both give an empty string, which OnNameChanged takes as a
        // decision not to save.
        return ok ? name.trimmed().toStdString() : std::string();
    };
}

CExportAttributsDialog::~CExportAttributsDialog() = default;

QComboBox* CExportAttributsDialog::NameCombo() const {
    return qobject_cast<QComboBox*>(GetDlgItem(kName));
}

QListWidget* CExportAttributsDialog::LineList() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kLines));
}

bool CExportAttributsDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_bModified = false;
    if (QListWidget* lines = LineList()) {
        // The tab stop is given in dialog units and converted to pixels, so the columns follow the
        // dialog's font.
        platform::SetListTabStops(lines, {MapDialogRect(QRect(0, 0, 75, 0)).width()});
        QObject::connect(lines, &QListWidget::itemDoubleClicked, this, [this] { OnModify(); });
    }
    FillNameCombo(m_format.m_strName);
    QComboBox* combo = NameCombo();
    // The name is read back from the box because FillNameCombo may have selected another entry
    // than the one asked for.
    LoadByName(combo ? combo->currentText().toStdString() : std::string());
    RefreshLines();
    ShowFields();
    // Connected after the first load, and to textEdited, which Qt emits for the user's typing but
    // not for text set by the program.
    if (combo && combo->lineEdit())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                         [this](const QString& text) { OnNameChanged(text.toStdString()); });
    return result;
}

void CExportAttributsDialog::FillNameCombo(const std::string& name) {
    QComboBox* combo = NameCombo();
    if (!combo) return;
    m_bFilling = true;
    combo->clear();
    int selected = -1;
    for (const std::string& entry : m_format.ListNames()) {
        // The first entry that begins with the name is taken: "Plan" selects "Plan2" if that comes
        // first in the list. An empty name matches the first entry.
        if (selected < 0 && entry.compare(0, name.size(), name) == 0) selected = combo->count();
        combo->addItem(Q(entry));
    }
    // Without a match the first entry is selected; with no entries the index stays -1 and the text
    // is cleared.
    if (selected < 0 && combo->count() > 0) selected = 0;
    combo->setCurrentIndex(selected);
    if (selected < 0) combo->setEditText(QString());
    m_bFilling = false;
}

void CExportAttributsDialog::LoadByName(const std::string& name) {
    std::string error;
    if (!m_format.Load(name, &error)) {
        // Without the reset, the lines of the previous definition could remain under a name that
        // did not load.
        m_format.Reset();
        // A damaged file or a refused name is said; a new name is not.
        if (!error.empty()) XMessageBox(kMbIconInformation, "%s", error.c_str());
    }
}

// Typing brings this up at each edit of the name. If "A" has pending changes and "B" is typed, Yes
// saves "A", puts "A" back in the box and loads it again, so "B" is dropped. After No, or a save
// that failed, "B" is loaded and the changes to "A" are lost.
void CExportAttributsDialog::OnNameChanged(const std::string& typed) {
    if (m_bFilling) return;
    std::string name = typed;
    if (m_bModified) {
        const std::string current = m_format.m_strName;
        if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 59029, current.c_str()) == kIdYes) {
            // A definition that has no name yet is saved under one asked for.
            const std::string target = current.empty() && m_askName ? m_askName() : current;
            // The text fields and the separator are still only in the controls, so they are read
            // before the save.
            ReadFields();
            if (!target.empty() && SaveDefinition(target)) {
                m_bModified = false;
                // The name just typed or chosen gives way to the saved definition.
                FillNameCombo(target);
                if (QComboBox* combo = NameCombo()) name = combo->currentText().toStdString();
            }
        }
    }
    // Cleared whatever the answer was, since the load below replaces the definition that had
    // changed.
    m_bModified = false;
    LoadByName(name);
    RefreshLines();
    ShowFields();
}

bool CExportAttributsDialog::SaveDefinition(const std::string& name) {
    std::string error;
    if (m_format.Save(name, &error)) return true;
    XMessageBox(kMbIconInformation, "%s", error.c_str());
    return false;
}

void CExportAttributsDialog::RefreshLines() {
    QListWidget* list = LineList();
    if (!list) return;
    list->clear();
    // Rows follow the order of m_arrLignes, so OnModify and OnRemove can use a row number as an
    // index.
    for (const auto& line : m_format.m_arrLignes)
        list->addItem(Q(line->GetListText()));
}

void CExportAttributsDialog::ShowFields() {
    if (QWidget* w = GetDlgItem(kDescription)) platform::SetControlText(w, Q(m_format.m_strDescription));
    if (QWidget* w = GetDlgItem(kParticularText)) platform::SetControlText(w, Q(m_format.m_strParticular));
    if (QWidget* w = GetDlgItem(kDelimiter)) platform::SetControlText(w, Q(m_format.m_strDelimiter));
    // Exactly one button: the first set bit, the particular one without any.
    int checked = kParticular;
    for (const auto& [id, bit] : kSeparatorButtons)
        if (m_format.m_nSeparators & bit) {
            checked = id;
            break;
        }
    for (const auto& [id, bit] : kSeparatorButtons)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) button->setChecked(id == checked);
}

void CExportAttributsDialog::ReadFields() {
    if (QWidget* w = GetDlgItem(kDescription))
        m_format.m_strDescription = platform::ControlText(w).toStdString();
    if (QWidget* w = GetDlgItem(kParticularText))
        m_format.m_strParticular = platform::ControlText(w).toStdString();
    if (QWidget* w = GetDlgItem(kDelimiter)) m_format.m_strDelimiter = platform::ControlText(w).toStdString();
    // The bit is assigned and not added to the others, so a definition loaded with several
    // separators keeps only the one whose button is checked.
    for (const auto& [id, bit] : kSeparatorButtons)
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)); button && button->isChecked())
            m_format.m_nSeparators = bit;
}

bool CExportAttributsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kName && code == platform::kNotifySelChange) {
        // A box without a selection has index -1 and names no definition to load.
        if (QComboBox* combo = NameCombo(); combo && combo->currentIndex() >= 0)
            OnNameChanged(combo->currentText().toStdString());
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kDeleteFile:
            OnDeleteFile();
            return true;
        case kAdd:
            OnAdd();
            return true;
        case kRemove:
            OnRemove();
            return true;
        case kModify:
            OnModify();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CExportAttributsDialog::OnDeleteFile() {
    const std::string name = m_format.m_strName;
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 59030, name.c_str()) != kIdYes) return;
    // Only a valid name is turned into a path, so a name with a directory part cannot lead to a
    // file elsewhere. The error code overload keeps a file that is missing or locked from
    // throwing.
    if (CExportAttributsFormat::IsValidName(name)) {
        std::error_code error;
        std::filesystem::remove(m_format.FileName(name), error);
    }
    m_format.m_strName.clear();
    // The empty name selects the first remaining definition, which the call below then loads.
    FillNameCombo(std::string());
    QComboBox* combo = NameCombo();
    OnNameChanged(combo ? combo->currentText().toStdString() : std::string());
}

void CExportAttributsDialog::OnAdd() {
    auto line = std::make_unique<CLigneDef>();
    // The line joins the definition only once confirmed; on Cancel it is destroyed with its
    // pointer.
    if (!m_editLine || !m_editLine(*line)) return;
    m_format.m_arrLignes.push_back(std::move(line));
    RefreshLines();
    m_bModified = true;
}

void CExportAttributsDialog::OnModify() {
    QListWidget* list = LineList();
    const int row =
        list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_format.m_arrLignes.size())) {
        XMessageBoxId(kMbIconInformation, 59031);
        return;
    }
    // The line is edited in place, and the list is rebuilt because its text may have changed.
    if (m_editLine && m_editLine(*m_format.m_arrLignes[static_cast<std::size_t>(row)])) RefreshLines();
}

void CExportAttributsDialog::OnRemove() {
    QListWidget* list = LineList();
    const int row =
        list && list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_format.m_arrLignes.size())) {
        XMessageBoxId(kMbIconInformation, 59031);
        return;
    }
    const std::string text = m_format.m_arrLignes[static_cast<std::size_t>(row)]->GetListText();
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 59032, text.c_str()) != kIdYes) return;
    m_format.m_arrLignes.erase(m_format.m_arrLignes.begin() + row);
    RefreshLines();
    m_bModified = true;
}

void CExportAttributsDialog::OnOK() {
    QComboBox* combo = NameCombo();
    const std::string name = combo ? combo->currentText().trimmed().toStdString() : std::string();
    if (name.empty()) {
        XMessageBoxId(kMbIconInformation, 59033);
        return;
    }
    if (!CExportAttributsFormat::IsValidName(name)) {
        XMessageBox(kMbIconInformation,
                    "Le nom de format %s ne doit comporter ni répertoire ni caractère \\ / : * ? \" < > |",
                    name.c_str());
        return;
    }
    // The name is checked before anything is read, so a refused one leaves both m_format and the
    // dialog as they were.
    ReadFields();
    m_format.m_strName = name;
    GDialog::OnOK();
    if (QWidget* owner = parentWidget()) owner->update();
    // A file that cannot be written is said; the export still uses the definition.
    SaveDefinition(name);
}

bool ExportAttributs(CExportAttributsFormat& format, CKestDoc* doc, QWidget* parent) {
    CExportAttributsDialog dialog(doc, format, parent);
    // The result tells only whether the dialog was confirmed. OnOK ignores the outcome of
    // SaveDefinition, so a definition that could not be written still gives true.
    return dialog.DoModal() == kIdOk;
}
