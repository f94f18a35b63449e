// The filter of a palette icon: "TYPE=<word> THEME=<themes> CLASSE=<class>",
// the kind of the codes it offers, their themes joined by '|' (or "Tous")
// and one class. The class list follows the kind and themes chosen.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CKestDoc;

class CEditerFiltreDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9242;
    enum Control : int {
        kPoints = 4645,
        kPunctual = 913,
        kOriented = 4551,
        kSymbols = 11249,
        kLines = 4762,
        kThemes = 4226,
        kClass = 11265,
    };
    CEditerFiltreDialog(CKestDoc& doc, std::string& filter, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    int Type() const { return m_nType; }
    const std::string& Themes() const { return m_strThemes; }
    void FillClasses();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ThemesChanged();

    CKestDoc& m_doc;
    std::string& m_filter;
    int m_nType = kLines;
    std::string m_strThemes;
    std::string m_strClass;
};
