// Chooses the report model ("*.dev" of the configuration folder) and the
// number of copies of a quote's print; "&Ok" prints, "&Voir" previews.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CImpressionMetresDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 676;
    enum Control : int { kModeles = 1169, kCopies = 1172, kVoir = 3 };

    // The models of the folder; the named one selected, else the first.
    CImpressionMetresDialog(std::string folder, std::string model = {}, QWidget* parent = nullptr);

    const std::string& GetModel() const { return m_strModel; } // the file's full name
    int GetCopies() const { return m_nCopies; }
    bool IsPreview() const { return m_bPreview; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override { Validate(false); }

private:
    void Validate(bool preview);

    std::string m_strFolder;
    std::string m_strModel;
    int m_nCopies = 1;
    bool m_bPreview = false;
};
