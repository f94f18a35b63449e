// The choice dialogs of the properties pane's general group (layer 560,
// line type 563, colour 562), which change the document's selected entities
// on OK, and the list choice 853 of list-valued attributes.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;

class CChoixCalquePropDialog : public GModalDialog {
public:
    explicit CChoixCalquePropDialog(CKestDoc& doc, QWidget* parent = nullptr);
    std::string m_strName;

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;
    CKestDoc& m_doc;
};

class CChoixTypeLignePropDialog : public GModalDialog {
public:
    explicit CChoixTypeLignePropDialog(CKestDoc& doc, QWidget* parent = nullptr);
    std::string m_strName;

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;
    CKestDoc& m_doc;
};

class CChoixCouleurPropDialog : public GModalDialog {
public:
    CChoixCouleurPropDialog(CKestDoc& doc, std::int16_t& colour, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool ValidateData() override;
    CKestDoc& m_doc;
    std::int16_t& m_nColour;
};

class CChoixListeDialog : public GModalDialog {
public:
    // text: the current value in, the choice out (kept without a selection).
    CChoixListeDialog(const std::vector<std::string>& items, std::string& text, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnOK() override;
    const std::vector<std::string>& m_items;
    std::string& m_strText;
};

// Makes these the dialogs the properties grid runs.
void InstallPropertiesDialogs();
