/*
 * Lets the user enter a prism height or a point number on a touch keypad, and choose or edit a
 * target of the instrument link. Keypad clicks are looked up in one shared table, then edit the
 * field at the caret that CaretKeeper noted when the field lost focus. Values are shown when a
 * dialog opens and written back in OnOK, so closing it otherwise leaves them as they were.
 * Choosing a target is the exception: it acts on the link at once.
 */
#include "fieldwork/ui/CPrismHeightDialogs.h"

#include "fieldwork/ui/TargetIcons.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CTarget.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/MeasuringAidSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"
#include "ui/controls/XFont.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kBeepWarning = 0x30;

// Ties a button's control id to the character it types, or to one of the codes for sign, backspace
// and delete.
struct KeypadButton {
    int id;
    char key;
};
// The ids don't follow the digits ('1' is 2130 but '2' is 2101), so a key can't be computed from
// its id and has to be looked up here.
constexpr KeypadButton kKeypad[] = {{2109, '0'},
                                    {2130, '1'},
                                    {2101, '2'},
                                    {2102, '3'},
                                    {2103, '4'},
                                    {2104, '5'},
                                    {2105, '6'},
                                    {2106, '7'},
                                    {2107, '8'},
                                    {2108, '9'},
                                    {1142, '.'},
                                    {2111, kKeypadSign},
                                    {2156, kKeypadBackspace},
                                    {1315, kKeypadDelete}};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}

// The keys take no focus: the field keeps it with its selection, which the
// key then replaces, as with a keyboard.
void KeypadKeepsFocus(const GDialog& d) {
    for (const KeypadButton& b : kKeypad)
        if (QWidget* w = d.GetDlgItem(b.id)) w->setFocusPolicy(Qt::NoFocus);
}

// The caret where the field was left: the end of its selection.
class CaretKeeper : public QObject {
public:
    // The field is the QObject parent and deletes the filter with itself, so callers needn't keep
    // the pointer. The caret is written through a reference into the dialog, which KeypadKey then
    // reads.
    CaretKeeper(QLineEdit& field, int& caret) : QObject(&field), m_field(field), m_caret(caret) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // With three characters selected from position 2, the caret is noted as 5, wherever the
        // cursor stood in the selection.
        if (watched == &m_field && event->type() == QEvent::FocusOut)
            m_caret = m_field.hasSelectedText()
                          ? m_field.selectionStart() + static_cast<int>(m_field.selectedText().size())
                          : m_field.cursorPosition();
        // False lets the field go on to handle its own event; the filter just observes.
        return false;
    }

private:
    QLineEdit& m_field;
    int& m_caret;
};

void FillUsualHeights(const GDialog& d, int id) {
    auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(id));
    if (!list) return;
    XLogicalFont font;
    std::string choices;
    ReadKeyHpFont(font, choices);
    // Large enough to read and touch on the field tablet.
    list->setFont(PrismHeightFont(font));
    std::size_t start = 0;
    // The <= lets an empty string or a trailing bar through for one last, empty item, which is
    // skipped: "1.5| 2.0 ||" adds "1.5" and "2.0". The loop ends by the break once no bar is left.
    while (start <= choices.size()) {
        const auto bar = choices.find('|', start);
        const std::string item = std::string(
            platform::text::Trim(choices.substr(start, bar == std::string::npos ? bar : bar - start)));
        if (!item.empty()) list->addItem(Q(item));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

} // namespace

QFont PrismHeightFont(const XLogicalFont& stored) {
    XLogFont d;
    d.lfHeight = stored.lfHeight;
    d.lfWidth = stored.lfWidth;
    d.lfWeight = stored.lfWeight;
    d.lfItalic = stored.lfItalic;
    d.lfUnderline = stored.lfUnderline;
    d.lfStrikeOut = stored.lfStrikeOut;
    d.lfCharSet = stored.lfCharSet;
    d.lfPitchAndFamily = stored.lfPitchAndFamily;
    // A longer face name is cut to one byte less than the array, so the copy can't overrun it or
    // take the last byte, where the terminator goes.
    const std::size_t n = std::min(stored.lfFaceName.size(), sizeof d.lfFaceName - 1);
    std::memcpy(d.lfFaceName, stored.lfFaceName.data(), n);
    return XFont::MakeFont(d);
}

// On false, key is left untouched; callers test the result before using it.
bool PrismKeypadKeyOf(int id, char& key) {
    for (const KeypadButton& b : kKeypad)
        if (b.id == id) {
            key = b.key;
            return true;
        }
    return false;
}

// Outer blanks are dropped and each inner space or tab becomes an underscore: " Mini prisme "
// gives "Mini_prisme", and two spaces in a row give two underscores.
std::string TargetFileName(const std::string& name) {
    std::string out(platform::text::Trim(name));
    for (char& c : out)
        if (c == ' ' || c == '\t') c = '_';
    return out;
}

// ---------------------------------------------------------------------------

CDialogHt::CDialogHt(const CRecepThreadInfo& link, double& height, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link), m_dHeight(height) {}

QLineEdit* CDialogHt::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kHeightId));
}

bool CDialogHt::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (QLineEdit* field = Field()) {
        field->setText(Q(platform::text::Format("%.3lf", m_dHeight)));
        // With everything selected, the first key typed replaces the old height instead of adding
        // to it.
        field->selectAll();
        // The field hasn't lost focus yet, so nothing has noted a caret: it is set by hand to the
        // end of the selection, which here is the length of the text.
        m_nCaret = static_cast<int>(field->text().size());
        field->installEventFilter(new CaretKeeper(*field, m_nCaret));
        field->setFocus();
    }
    KeypadKeepsFocus(*this);
    const std::pair<int, const char*> modes[] = {{kReflecteurOff, "CMDreflecteurOff"},
                                                 {kReflecteurOn, "CMDreflecteurOn"},
                                                 {kReflecteur360On, "CMDreflecteur360On"},
                                                 {kReflecteurSheetOn, "CMDreflecteurSheetOn"}};
    // A reflector button shows only if the link has a command text under its key, so an instrument
    // lacking a mode doesn't offer it.
    for (const auto& [id, key] : modes)
        if (QWidget* w = GetDlgItem(id)) w->setVisible(!m_link.Command(key).empty());
    FillUsualHeights(*this, kUsualId);
    return true;
}

void PrismHeightBeep() {
    XMessageBeep(kBeepWarning);
}

void CDialogHt::OnKeypadKey(char key) {
    QLineEdit* field = Field();
    if (!field) return;
    // Allows one decimal point. The test covers the whole text, selected part included, and a
    // refused point leaves the field unchanged.
    if (key == '.' && field->text().contains('.')) {
        if (beep) beep();
        return;
    }
    KeypadKey(*field, m_nCaret, key, true);
}

bool CDialogHt::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        char key = 0;
        if (IsClick(wParam) && PrismKeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
        // Touching a usual height is a complete entry: its text goes into the field, OnOK reads it
        // from there, and the dialog closes without a further confirmation.
        if (id == kUsualId && platform::CommandCode(wParam) == platform::kNotifySelChange) {
            auto* list = qobject_cast<QListWidget*>(GetDlgItem(kUsualId));
            if (list && list->currentItem() && Field()) {
                Field()->setText(list->currentItem()->text());
                OnOK();
            }
            return true;
        }
        if (IsClick(wParam) && (id == kReflecteurOn || id == kReflecteurOff || id == kReflecteur360On ||
                                id == kReflecteurSheetOn)) {
            // The question is put for kReflecteurOff alone. Yes puts 0.0001 in the field in place
            // of the height, No keeps what was typed; in both cases the command goes out and the
            // dialog closes.
            if (id == kReflecteurOff &&
                XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(52096).c_str()) == kIdYes && Field())
                Field()->setText("0.0001");
            // The command is posted before OnOK stores the height, so its receiver can't count on
            // the new height having been written back yet.
            if (postCommand) postCommand(id);
            OnOK();
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// The field is the one source of the result: whatever set it, key, list or mode button, is
// converted here. Without a field the old height stands.
void CDialogHt::OnOK() {
    if (const QLineEdit* field = Field()) m_dHeight = platform::text::ToDouble(field->text().toStdString());
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------

CDialogNumPt::CDialogNumPt(std::string& number, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_strNumber(number) {}

QLineEdit* CDialogNumPt::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kNumberId));
}

bool CDialogNumPt::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (QLineEdit* field = Field()) {
        field->setText(Q(m_strNumber));
        field->selectAll();
        // As in CDialogHt, the caret starts at the end of the selected text, since no loss of
        // focus has noted one.
        m_nCaret = static_cast<int>(field->text().size());
        field->installEventFilter(new CaretKeeper(*field, m_nCaret));
        field->setFocus();
    }
    KeypadKeepsFocus(*this);
    return true;
}

bool CDialogNumPt::OnCommand(std::uint32_t wParam, QWidget* sender) {
    char key = 0;
    if (IsCreated() && IsClick(wParam) &&
        PrismKeypadKeyOf(static_cast<int>(platform::CommandId(wParam)), key)) {
        // Unlike for a height, a second '.' is accepted, as a point number is text and not a
        // value.
        if (QLineEdit* field = Field()) KeypadKey(*field, m_nCaret, key, true);
        return true;
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogNumPt::OnOK() {
    // Taken as typed, with no trimming and no conversion, so letters and leading zeros survive.
    if (const QLineEdit* field = Field()) m_strNumber = field->text().toStdString();
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------

CConfigureTargetDialog::CConfigureTargetDialog(CTarget& target, int icons, bool sokkia, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_target(target), m_nIcons(icons), m_bSokkia(sokkia) {}

bool CConfigureTargetDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (auto* nom = qobject_cast<QLineEdit*>(GetDlgItem(kNom))) nom->setText(Q(m_target.nom));
    if (auto* c = qobject_cast<QLineEdit*>(GetDlgItem(kConstante)))
        c->setText(Q(platform::text::Format("%.3lf", m_target.constante)));
    if (auto* o = qobject_cast<QLineEdit*>(GetDlgItem(kOffset)))
        o->setText(Q(platform::text::Format("%.3lf", m_target.gnssOffset)));
    if (auto* icons = qobject_cast<QComboBox*>(GetDlgItem(kIcone))) {
        // The last icon first; each entry keeps its index.
        icons->setIconSize(QSize(32, 32));
        // Row and icon index run in opposite directions: with five icons, row 0 shows icon 4. The
        // index therefore travels as the entry's data, and OnOK reads that and not the row.
        for (int i = m_nIcons - 1; i >= 0; --i)
            icons->addItem(TargetIcon(i), QString::number(i), i);
        // findData gives -1 for a type without an icon here, which leaves no entry selected; OnOK
        // then keeps the target's type.
        icons->setCurrentIndex(icons->findData(m_target.type));
    }
    if (auto* type = qobject_cast<QComboBox*>(GetDlgItem(kType))) {
        // The position in this list is what workingMode stores, so the order of the texts must not
        // change and an addition belongs at the end, as with the optional fourth.
        for (std::uint32_t id : {26441u, 26442u, 26443u})
            type->addItem(Q(GetString(id)));
        if (m_bSokkia) type->addItem(Q(GetString(26449)));
        if (m_target.workingMode >= 0 && m_target.workingMode < type->count())
            type->setCurrentIndex(m_target.workingMode);
    }
    // A target that isn't editable can still be looked at: its values are shown in disabled
    // controls.
    for (int id : {kNom, kConstante, kOffset, kIcone, kType})
        if (QWidget* w = GetDlgItem(id)) w->setEnabled(m_target.editable != 0);
    return true;
}

void CConfigureTargetDialog::OnOK() {
    // The same test as for enabling the controls, so a target that isn't editable gets nothing
    // written, not even values rounded to three decimals. The dialog still ends as confirmed.
    if (m_target.editable) {
        if (auto* icons = qobject_cast<QComboBox*>(GetDlgItem(kIcone)); icons && icons->currentIndex() >= 0)
            m_target.type = icons->currentData().toInt();
        // The name is stored in its TargetFileName form, so it may differ from what was typed:
        // "Prisme 2" becomes "Prisme_2".
        if (auto* nom = qobject_cast<QLineEdit*>(GetDlgItem(kNom)))
            m_target.nom = TargetFileName(nom->text().toStdString());
        if (auto* c = qobject_cast<QLineEdit*>(GetDlgItem(kConstante)))
            m_target.constante = platform::text::ToDouble(c->text().toStdString());
        if (auto* o = qobject_cast<QLineEdit*>(GetDlgItem(kOffset)))
            m_target.gnssOffset = platform::text::ToDouble(o->text().toStdString());
        if (auto* type = qobject_cast<QComboBox*>(GetDlgItem(kType)); type && type->currentIndex() >= 0)
            m_target.workingMode = type->currentIndex();
    }
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------

namespace {


// Gives -1 for a missing list as well as for no current item, so callers have one case to test.
int SelectedRow(const GDialog& d, int id) {
    const auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(id));
    return list && list->currentItem() ? list->currentRow() : -1;
}

} // namespace

CChoixTargetDialog::CChoixTargetDialog(CRecepThreadInfo& link, double& height, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_link(link), m_dHeight(height) {}

QLineEdit* CChoixTargetDialog::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kHeightId));
}

void CChoixTargetDialog::FillTargets() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTargets));
    if (!list) return;
    list->clear();
    list->setIconSize(QSize(32, 32));
    // An empty entry still gets a row, with a blank name and icon -1. Skipping it would shift the
    // rows below, and SelectTarget and Configure use the row as the index into Targets.
    for (const auto& target : m_link.Targets)
        list->addItem(new QListWidgetItem(TargetIcon(target ? target->type : -1),
                                          Q(target ? target->nom : std::string())));
    // Clearing the list lost its current row, so it is set again from the link if the index has a
    // row.
    if (m_link.CurTargetIndex >= 0 && m_link.CurTargetIndex < list->count())
        list->setCurrentRow(m_link.CurTargetIndex);
}

bool CChoixTargetDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    if (QLineEdit* field = Field()) {
        field->setText(Q(platform::text::Format("%.3lf", m_dHeight)));
        field->selectAll();
        m_nCaret = static_cast<int>(field->text().size());
        field->installEventFilter(new CaretKeeper(*field, m_nCaret));
        field->setFocus();
    }
    KeypadKeepsFocus(*this);
    FillUsualHeights(*this, kUsualId);
    FillTargets();
    // Connected once, after the first fill: refills clear the items but keep the widget, so the
    // connection holds. The list is also the context object, which ends the connection when it is
    // destroyed.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTargets)))
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [this, list](QListWidgetItem* item) { OnDoubleClick(item ? list->row(item) : -1); });
    return true;
}

// Makes the row's target current on the link at once, whether or not the dialog is later
// confirmed. False means no row was given, and the caller decides on a message.
bool CChoixTargetDialog::SelectTarget(int row) {
    if (row < 0) return false;
    m_link.SetCurTarget(row);
    // Tested after the switch, so the question goes with the new target. Yes puts 0.0001 in the
    // field, which reaches the caller when OnOK runs.
    if (m_link.ReflectorlessMode &&
        XMessageBox(kMbYesNo | kMbIconQuestion, "%s", GetString(52096).c_str()) == kIdYes && Field())
        Field()->setText("0.0001");
    // The link may end up on another target than the one asked for; the list then follows the
    // link, so it doesn't show a choice that wasn't taken.
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTargets));
    if (list && m_link.CurTargetIndex != row && m_link.CurTargetIndex >= 0 &&
        m_link.CurTargetIndex < list->count())
        list->setCurrentRow(m_link.CurTargetIndex);
    return true;
}

void CChoixTargetDialog::OnDoubleClick(int row) {
    if (row < 0) {
        XMessageBox(kMbIconInformation, "%s", GetString(33129).c_str());
        return;
    }
    // The row is made current first, then the link is switched, and OnOK last reads the height,
    // which SelectTarget may just have changed.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kTargets))) list->setCurrentRow(row);
    SelectTarget(row);
    OnOK();
}

void CChoixTargetDialog::Configure() {
    const int row = SelectedRow(*this, kTargets);
    // An empty entry has a row but no target to edit, so it gets the same message as no selection.
    // These tests must come before the dereference below.
    if (row < 0 || row >= static_cast<int>(m_link.Targets.size()) || !m_link.Targets[row]) {
        XMessageBox(kMbIconInformation, "%s", GetString(33128).c_str());
        return;
    }
    // The dialog edits the link's own target in place, so nothing has to be copied back; any
    // result but 1 leaves without writing the file.
    CConfigureTargetDialog dialog(*m_link.Targets[row], kTargetIconCount, m_link.FormatFichier == 1, this);
    if (dialog.Run() != 1) return;
    // The file is written first, then the list is rebuilt, since the name or icon may have
    // changed. The rebuild moves the selection to the current target, which need not be the one
    // edited.
    m_link.WritePilotFile();
    FillTargets();
    // Editing the current target selects it again, so the link takes up the changed values;
    // another target has no effect on the link until it is chosen.
    if (row == m_link.CurTargetIndex) SelectTarget(row);
}

void CChoixTargetDialog::OnKeypadKey(char key) {
    QLineEdit* field = Field();
    if (!field) return;
    // Same rule as in CDialogHt: a height takes one decimal point, and the refused one can be
    // heard if beep is set.
    if (key == '.' && field->text().contains('.')) {
        if (beep) beep();
        return;
    }
    KeypadKey(*field, m_nCaret, key, true);
}

bool CChoixTargetDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated()) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        char key = 0;
        if (IsClick(wParam) && PrismKeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
        if (IsClick(wParam) && id == kSelect) {
            // Selecting leaves the dialog open, so the height can still be typed; a double click
            // does both steps and closes.
            if (!SelectTarget(SelectedRow(*this, kTargets)))
                XMessageBox(kMbIconInformation, "%s", GetString(33128).c_str());
            return true;
        }
        if (IsClick(wParam) && id == kConfigure) {
            Configure();
            return true;
        }
        if (id == kUsualId && platform::CommandCode(wParam) == platform::kNotifySelChange) {
            auto* list = qobject_cast<QListWidget*>(GetDlgItem(kUsualId));
            // Needs a field to pass the text through, as OnOK takes the height from there; without
            // one the choice is consumed and the dialog stays open.
            if (list && list->currentItem() && Field()) {
                Field()->setText(list->currentItem()->text());
                OnOK();
            }
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CChoixTargetDialog::OnOK() {
    if (const QLineEdit* field = Field()) m_dHeight = platform::text::ToDouble(field->text().toStdString());
    // Posted after the height is stored, so whoever reacts to the message finds the new value
    // already in place.
    m_link.Post(CRecepThreadInfo::kMsgInformation, 10, 0);
    GModalDialog::OnOK();
}
