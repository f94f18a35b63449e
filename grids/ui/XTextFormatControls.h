// What the windows lend the text formats: a combo box as the list of
// formats, and the entry fields' reading of texts into variables (dates,
// times and sexagesimal angles included) for every format that reads a file.
#pragma once

#include "grids/data/XTextFormat.h"

class QComboBox;

class XFormatComboList : public XFormatList {
public:
    explicit XFormatComboList(QComboBox& combo) : m_combo(combo) {}
    void ResetContent() override;
    void AddName(const std::string& name) override;
    void SelectIndex(int index) override;

private:
    QComboBox& m_combo;
};

// Makes the text formats parse their fields as the entry fields do.
void InstallTextFormatFieldParser();
