/*
 * Lets a combo box act as the text formats' list and gives XTextFormat a parser built on
 * GEntryField; install the parser before reading texts that need it.
 */
#include "grids/ui/XTextFormatControls.h"

#include "settings/XDico.h"
#include "ui/fields/GEntryField.h"

#include <QComboBox>

void XFormatComboList::ResetContent() {
    m_combo.clear();
}

void XFormatComboList::AddName(const std::string& name) {
    m_combo.addItem(QString::fromStdString(name));
}

void XFormatComboList::SelectIndex(int index) {
    m_combo.setCurrentIndex(index);
}

void InstallTextFormatFieldParser() {
    XTextFormat::SetFieldParser([](const XDicoVariable& variable, std::string_view text) {
        // A bit variable's address is a copy of its bit: nothing to write through.
        if (!variable.m_pAddress || variable.IsBit()) return 0;
        // The field works on the variable's own address, so an accepted text changes the variable
        // itself.
        GEntryField field(static_cast<unsigned>(variable.m_nType), 0, variable.m_pAddress, variable.m_nWidth,
                          variable.m_nDecimals);
        return field.SetValueFromText(text);
    });
}
