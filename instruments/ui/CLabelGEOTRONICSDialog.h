// "Label (lire/écrire)": one register of a GEOTRONICS read or written.
#pragma once

#include "instruments/CAppareil.h"
#include "ui/GModalDialog.h"

#include <string>

class QLineEdit;

class CLabelGEOTRONICSDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 696;
    enum : int {
        kLabelsId = 1009,
        kValueId = 1106,
        kReadId = 3830,
        kWriteId = 3831,
        kMinusId = 2111,
        kPointId = 1142,
        kDeleteId = 2157,
    };

    CLabelGEOTRONICSDialog(CAppareil& driver, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnKeypadKey(char key);
    // The value the instrument holds as last read or written, as a number.
    double Value() const { return m_dValue; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* Field() const;
    std::string SelectedLabel() const;
    CAppareil& m_driver;
    int m_nCaret = 0;
    double m_dValue = 0;
};
