// The choice of the observations whose codes are interpreted in one pass
// ("-" for all), with the document's "Générer les stations" and "Ignorer la
// codification" bits. OK and Assist both keep the dialog open until the list
// is given and parses; Assist hands the observations to the view, which
// interprets them one by one.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CKestDoc;

class CGenererDessinDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 432;
    static constexpr int kListId = 1173;
    static constexpr int kStationsId = 1174;
    static constexpr int kIgnoreId = 3815;
    static constexpr int kKeepId = 2633;
    static constexpr int kLabelsId = 2126;
    static constexpr int kAssistId = 2127;
    // The document's option bits behind the two check boxes.
    static constexpr std::int32_t kStationsBit = 0x20;
    static constexpr std::int32_t kIgnoreBit = 0x2;

    CGenererDessinDialog(CKestDoc& doc, std::string& listText, bool& assisted, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Accept(bool assist);

    CKestDoc& m_doc;
    std::string& m_strList;
    bool& m_bAssisted;
};

// Makes the document's interpretation command ask through the dialog.
void InstallGenererDessinDialog(CKestDoc& doc, QWidget* parent);
