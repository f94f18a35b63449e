// The filter dialog of the database grids: one criterion on a field, by
// operator and value (or by period for a date field), joined to the current
// filter with "ET" or "OU" or starting a new one. OK leaves the new filter
// text in the text it was given.
#pragma once

#include "grids/data/XAdoFilter.h"
#include "ui/XModalDialog.h"

#include <optional>
#include <string>

class CAdoFiltrerDialog : public XModalDialog {
public:
    // type: the dictionary's type code of the field, 0 when unknown.
    CAdoFiltrerDialog(std::string& filterText, std::string field, int type, QWidget* parent = nullptr);
    int DoModal() { return Run(); }
    // The day the periods count from; tests fix it.
    static void SetToday(std::optional<std::chrono::year_month_day> day);
    static std::chrono::year_month_day Today();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowOperatorFields();

    std::string& m_filter;
    std::string m_field;
    int m_type;
};
