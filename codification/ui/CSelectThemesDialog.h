// The theme chooser of the code pickers, shown over the picker's theme
// button: one theme taken at a click, or, with "Multi", several marked and
// joined by "|"; "TOUS" takes every theme.
#pragma once

#include "ui/GDialog.h"

#include <QRect>

#include <string>
#include <vector>

class CSelectThemesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8600;
    enum Control : int { kThemes = 1173, kMulti = 4777, kAll = 4741 };

    // The themes offered, the current theme (in: the filter, out on IDOK:
    // the chosen one), the place over which it opens (empty: centred) and
    // the multi-theme switch, kept between openings by the caller.
    CSelectThemesDialog(std::string& theme, std::vector<std::string> themes, const QRect& place, bool& multi,
                        QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A row clicked.
    void OnSelectionChanged();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_strTheme;
    std::vector<std::string> m_arrThemes;
    QRect m_place;
    bool& m_bMulti;
    bool m_bFilling = false;
};

// Whether the theme text holds that theme as a whole "|" item; "Tous"
// holds every theme.
bool ThemeTextHolds(const std::string& text, const std::string& theme);
