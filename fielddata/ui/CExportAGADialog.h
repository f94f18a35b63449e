// The export selection "Exportation du carnet": a point formula ("-" for
// every sight) and whether the stations go too. OK closes only when the
// formula parses; the export parses it again into the list it writes.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XDocFieldBook;

class CExportAGADialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 20650;
    static constexpr int kFormulaId = 100;
    static constexpr int kStationsId = 101;
    static constexpr int kFormulaLength = 255;

    CExportAGADialog(XDocFieldBook& doc, bool withStations, QWidget* parent = nullptr);

    const std::string& Formula() const { return m_strFormula; }
    bool WithStations() const { return m_bStations; }
    // The formula and the box as the user leaves them (tests fill them so).
    void SetFormula(const std::string& formula);
    void SetWithStations(bool on);
    bool ValidateData() override;

protected:
    bool OnInitDialog() override;

private:
    XDocFieldBook& m_doc;
    std::string m_strFormula = "-";
    bool m_bStations;
};
