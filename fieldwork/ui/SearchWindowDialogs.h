// The search-window dialogs of the brands that do not take the plain one:
// openings with a search mode, and openings with a vertical centre.
#pragma once

#include "fieldwork/CFieldWork.h"
#include "instruments/trimble/ui/CDialogPlageDeRecherche.h"

#include <string>

// "Plage de recherche" with "Power Search" and "360". The mode is the text
// the driver reads: "DEFAUT", "POWERSEARCH" or "POWERSEARCH360". A SOKKIA
// station calls its power search "mode RC" and has no 360.
class CDialogPlageDeRechercheLEICA : public CDialogPlageDeRecherche {
public:
    static constexpr unsigned kTemplateId = 469;
    enum : int { kPowerSearchId = 3340, kSearch360Id = 4780 };
    CDialogPlageDeRechercheLEICA(int& horizontal, int& vertical, std::string& mode, bool sokkia,
                                 QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_mode;
    bool m_bSokkia;
};

// "Plage de recherche" on three sliders: the two openings and the vertical
// centre, all in grads.
class CDialogPlageDeRechercheGEOTRONICS : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 467;
    enum : int { kHorizontalId = 2557, kVerticalId = 2558, kCentreId = 3263 };
    CDialogPlageDeRechercheGEOTRONICS(int& horizontal, int& vertical, int& centre, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int& m_horizontal;
    int& m_vertical;
    int& m_centre;
};

// The family's dialog on the window, as the field work asks for it: true on OK.
bool RunSearchWindowDialog(CFieldWork::SearchWindow& window, QWidget* parent);
