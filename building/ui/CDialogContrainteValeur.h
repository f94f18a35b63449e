// The value and weight of a sketch constraint (dialog 407), typed, keyed on
// its keypad or closed by a direction button that sets the exit code the
// constraint tool reads. With a document, the distance meter's readings
// come to the value field while it is open and go back to their receiver
// when it closes.
#pragma once

#include "instruments/CDistoNotify.h"
#include "ui/GDialog.h"

#include <memory>

class CKestDoc;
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

    CDialogContrainteValeur(XContrainte& constraint, bool degrees, QWidget* parent = nullptr,
                            CKestDoc* doc = nullptr);
    ~CDialogContrainteValeur() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A reading of the meter: its distance in the value field.
    void TakeReading(const XDistoReading& reading);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void TypeKey(char key);
    void OnPosted(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void StopReadings();

    XContrainte& m_constraint;
    bool m_bDegrees;
    int m_nCaret = 0;
    CKestDoc* m_pDoc;
    std::unique_ptr<CDistoNotify> m_pDisto;
    platform::WindowHandle m_hWindow = 0;
};
