// The parameters of a palette macro typed on the keypad (365): one row per
// parameter, at most six, with its prompt; a parameter whose default
// formula names another one follows the values typed into it.
#pragma once

#include "ui/GDialog.h"

#include <array>
#include <string>

class CKestDoc;
class CMacro;
class QLineEdit;

class CDialogMacroSaisieParametres : public GDialog {
public:
    static constexpr unsigned kTemplateId = 365;
    static constexpr int kFields[6] = {2221, 2222, 2223, 2224, 2225, 2226};
    static constexpr int kLabels[6] = {3502, 3206, 3207, 3208, 3210, 3209};

    CDialogMacroSaisieParametres(CKestDoc* doc, CMacro& macro, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QLineEdit* Field(int index) const;
    int CurrentField() const { return m_nFocus; }
    void ShowParameters();
    // The macro takes the typed values, then every other parameter whose
    // default formula names parameter n ("$n"; any "$" when n is outside
    // the parameters) takes that formula's value.
    void UpdateDefaults(int n = 0);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StoreValues();

    CKestDoc* m_pDoc;
    CMacro& m_macro;
    int m_nFocus = 0;
    std::array<std::string, 6> m_strValues;
    int m_nFirst = 0; // first parameter shown
};

// Makes dialog 365 the palette macros' parameter entry.
void InstallMacroParameterDialog(QWidget* parent);
