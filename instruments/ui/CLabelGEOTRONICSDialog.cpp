/*
 * Reads or writes one instrument register picked from a fixed list of labels, with a value field
 * that a keypad can edit. Clicks arrive in OnCommand: a keypad button edits the field at m_nCaret,
 * while the read and write buttons pass the selected label and the field's text to the driver. OK
 * turns the field's text into the number Value() returns.
 */
#include "instruments/ui/CLabelGEOTRONICSDialog.h"

#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Commands.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

namespace {

// Each entry is passed to the driver as the whole text shown, number and wording together, so
// changing a label here also changes what the driver receives.
constexpr const char* kLabels[] = {"13: batterie",      "20: offset",         "30; PPM",
                                   "32: Informations",  "33: Cte prisme",     "43: facteur d'échelle",
                                   "123; beep (1-255)", "142; volume (0-99)", "157: modèle",
                                   "201: version"};

} // namespace

// ---------------------------------------------------------------------------
// The label of a GEOTRONICS.

CLabelGEOTRONICSDialog::CLabelGEOTRONICSDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

QLineEdit* CLabelGEOTRONICSDialog::Field() const {
    return qobject_cast<QLineEdit*>(GetDlgItem(kValueId));
}

bool CLabelGEOTRONICSDialog::OnInitDialog() {
    m_nCaret = 0;
    if (QLineEdit* field = Field()) {
        field->clear();
        // The filter holds a reference to m_nCaret and updates it when the field loses the focus,
        // which gives the next keypad key its place.
        KeepCaretOnFocusOut(*field, m_nCaret);
    }
    KeypadButtonsKeepFocus(*this);
    if (!GModalDialog::OnInitDialog()) return false;
    if (auto* labels = qobject_cast<QComboBox*>(GetDlgItem(kLabelsId)))
        for (const char* label : kLabels)
            labels->addItem(QString::fromUtf8(label));
    return true;
}

std::string CLabelGEOTRONICSDialog::SelectedLabel() const {
    const auto* labels = qobject_cast<QComboBox*>(GetDlgItem(kLabelsId));
    // A missing list or an empty selection gives an empty label, and the caller still passes it to
    // the driver.
    return labels && labels->currentIndex() >= 0 ? labels->currentText().toStdString() : std::string();
}

void CLabelGEOTRONICSDialog::OnKeypadKey(char key) {
    if (QLineEdit* field = Field()) KeypadKey(*field, m_nCaret, key, false);
}

bool CLabelGEOTRONICSDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        const int id = static_cast<int>(platform::CommandId(wParam));
        char key = 0;
        if (KeypadKeyOf(id, key)) {
            OnKeypadKey(key);
            return true;
        }
        if (id == kReadId || id == kWriteId) {
            QLineEdit* field = Field();
            std::string value = field ? field->text().toStdString() : std::string();
            // A read changes the field only when the driver returns true, so a failed read leaves
            // the typed text in place. The comma expression makes the write branch true whatever
            // the call does, so the field is then set from value.
            if (id == kReadId ? m_driver.ReadGeotronicsLabel(SelectedLabel(), value)
                              : (m_driver.WriteGeotronicsLabel(SelectedLabel(), value), true))
                if (field) field->setText(Q(value));
            return true;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CLabelGEOTRONICSDialog::OnOK() {
    // atof takes the leading number: "12abc" gives 12, and an empty field gives 0. Without a
    // field, m_dValue keeps its former value.
    if (const QLineEdit* field = Field()) m_dValue = std::atof(field->text().toStdString().c_str());
    GModalDialog::OnOK();
}
