// "Regénération": the whole drawing or only its last observations; the
// choice is kept in the regeneration settings.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>

class CDialogRegenerer : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 484;
    static constexpr int kLimited = 3359, kCount = 1407;
    // Shows the stored choice (limited, count), which OK stores and gives back.
    CDialogRegenerer(std::int16_t& limited, std::int16_t& count, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    // A count of 0 or less shows 54207 and the dialog stays, nothing stored.
    bool ValidateData() override;
    void DoDataExchange(bool save) override;

private:
    std::int16_t& m_limited;
    std::int16_t& m_count;
    std::int16_t m_nLimited = 0, m_nCount = 0;
};
