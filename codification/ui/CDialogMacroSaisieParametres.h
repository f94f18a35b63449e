// The parameters of a palette macro typed on the keypad (365): one row per
// parameter, at most six, with its prompt; a parameter whose default
// formula names another one follows the values typed into it.
#pragma once

#include "codification/ui/CDialogCodeSaisieParametres.h"

#include <array>
#include <string>

class XDocDrawing;
class CMacro;

class CDialogMacroSaisieParametres : public CParameterKeypadDialog {
public:
    CDialogMacroSaisieParametres(XDocDrawing* doc, CMacro& macro, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void ShowParameters();
    // The macro takes the typed values, then every other parameter whose
    // default formula names parameter n ("$n"; any "$" when n is outside
    // the parameters) takes that formula's value.
    void UpdateDefaults(int n = 0);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void StoreValues();

    XDocDrawing* m_pDoc;
    CMacro& m_macro;
    std::array<std::string, 6> m_strValues;
    int m_nFirst = 0; // first parameter shown
};

// Makes dialog 365 the palette macros' parameter entry.
void InstallMacroParameterDialog(QWidget* parent);
