// The data printing dialog of the print commands: a model of the kind, the
// number of copies and, for some kinds, what to print; it prints or
// previews and closes.
#pragma once

#include "ui/XModalDialog.h"

#include <string>

class CKestDoc;

class CImpressionDonneesDialog : public XModalDialog {
public:
    // listText: the caller's list of items ("-" for all), kept at 79
    // characters.
    CImpressionDonneesDialog(std::string& listText, int kind, CKestDoc& doc, QWidget* parent = nullptr);

    int m_nKind;
    int m_nCopies = 1;
    bool m_bPreview = false;
    std::string m_strTitle;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Reads the fields back and prints; false when the dialog stays open.
    bool Print();

    std::string& m_listText;
    CKestDoc& m_doc;
};

