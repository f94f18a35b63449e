// The value and weight of a sketch constraint (dialog 407), typed, keyed on
// its keypad or closed by a direction button that sets the exit code the
// constraint tool reads.
#pragma once

#include "ui/GDialog.h"

class XContrainte;

class CDialogContrainteValeur : public GDialog {
public:
    static constexpr unsigned kTemplateId = 407;
    enum Control : int {
        kValeur = 1024,
        kPoids = 3532,
        kPoint = 1142,
        kBackspace = 2156,
        kSup = 1315,
        kDown = 1625,
        kUp = 1354,
        kLeft = 1621,
        kRight = 1623,
    };
    // The exit code shared with the constraint tool: 0 plain, 1 close (down),
    // 2 ahead (up), 3 left, 6 right.
    static int s_exitCode;

    CDialogContrainteValeur(XContrainte& constraint, bool degrees, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void TypeKey(char key);

    XContrainte& m_constraint;
    bool m_bDegrees;
    int m_nCaret = 0;
};
