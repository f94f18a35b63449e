// "Regénération": the regeneration of the whole drawing or of the last
// observations only, on the two settings it reads at opening and stores
// when the count it is given is usable.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>

class CDialogRegenerer : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 484;
    static constexpr unsigned kLimited = 3359, kCount = 1407;
    explicit CDialogRegenerer(QWidget* parent = nullptr);

    std::int16_t m_bSeuil = 0;
    std::int16_t m_nVisees = 0;

protected:
    bool OnInitDialog() override;
    // A count of 0 or less is refused with 54207 and the dialog stays.
    bool ValidateData() override;
};
