// "Gestion des chevauchements de textes": the layers whose overlapping texts
// are searched, how much overlap counts, and the layer that receives the
// texts set aside.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;

class CDialogChevauchementTexte : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 398;
    static constexpr int kLayers = 1173, kPercent = 1102, kExclusion = 1166, kSelectAll = 1404;
    // On OK layers gets the chosen search layers the drawing holds, in list
    // order, then the exclusion layer last.
    CDialogChevauchementTexte(const CKestDoc* doc, std::vector<std::string>& layers, std::int32_t& percent,
                              QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const CKestDoc* m_pDoc;
    std::vector<std::string>& m_layers;
    std::int32_t& m_percent;
    std::int32_t m_nPercent;
};
