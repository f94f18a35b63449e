// "Sélection de visées": a list of observations in the point formula form
// ("100-110 115"), checked by the formula reader before the dialog closes.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CKestDoc;

class CSelectionParViseesDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 347;
    static constexpr int kListe = 1169;
    static constexpr int kMaxText = 255;

    CSelectionParViseesDialog(const CKestDoc& doc, std::string& text, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const CKestDoc& m_doc;
    std::string& m_strText;
};
