// 348: numeric (bit 0 set) or alphanumeric order.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>

// Points to the caller's 16-bit word, which must outlive the dialog and whose bits other than the
// lowest are preserved.
class CTrierViseesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 348, kNumeric = 1491, kAlpha = 1492;
    CTrierViseesDialog(std::int16_t* numeric, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    std::int16_t* m_pNumeric;
};
