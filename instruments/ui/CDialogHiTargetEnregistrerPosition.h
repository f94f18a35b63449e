// "Enregistrements": the name, period, elevation filter and height of a
// static recording of a Hi-Target receiver.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CDialogHiTargetEnregistrerPosition : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8618;
    enum : int { kNameId = 3868, kPeriodId = 1334, kMaskId = 3660, kHeightId = 1161 };
    struct XRequest {
        std::string name;
        std::int16_t period = 0;
        std::uint16_t mask = 0;
        std::uint16_t heightMm = 0;
    };
    CDialogHiTargetEnregistrerPosition(XRequest& request, QWidget* parent = nullptr);
    // The message of a refused request, empty when it is accepted.
    static std::string Refusal(std::int16_t period, std::uint16_t mask);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XRequest& m_request;
};
