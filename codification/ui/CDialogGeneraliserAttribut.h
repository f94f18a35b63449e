// The filter with which one attribute default is copied to the codes of
// chosen themes (9252): which defaults, what is copied, and the themes.
#pragma once

#include "ui/GDialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CKestDoc;

class CDialogGeneraliserAttribut : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9252;
    // The flags in order: symbols' attributes, associated codes'
    // attributes, value, style, every symbol whatever its block.
    static constexpr int kFlagIds[5] = {1432, 4769, 4686, 1427, 1434};
    enum Control : int { kThemes = 4224, kAll = 4241, kNone = 4242 };

    CDialogGeneraliserAttribut(CKestDoc* doc, std::array<std::int16_t*, 5> flags,
                               std::vector<std::string>* themes, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectAll(bool on);

    CKestDoc* m_pDoc;
    std::array<std::int16_t*, 5> m_flags;
    std::vector<std::string>* m_pThemes;
};
