// The print dialog (449): what the print covers, as bits of the caller's
// flags (the shown area, the extents, a window chosen with two corners, the
// scale, fitted to the paper), and the scale denominator. The caller's
// values change on OK only.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>

class CDialogImprimer : public GDialog {
public:
    static constexpr unsigned kTemplate = 449;
    static constexpr int kAffichage = 2368, kEtendu = 2366, kFenetre = 2367, kEchelle = 2372, kAjustee = 2371;
    static constexpr int kScale = 1438;

    CDialogImprimer(std::int32_t& flags, std::int32_t& scale, QWidget* parent = nullptr);
    // Runs the dialog on the values; false on Cancel.
    static bool Run(std::int32_t& flags, std::int32_t& scale);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    std::int32_t& m_rFlags;
    std::int32_t& m_rScale;
    std::int32_t m_nFlags, m_nScale;
};
