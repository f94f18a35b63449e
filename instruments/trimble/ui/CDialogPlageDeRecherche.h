// "Plage de recherche": the two openings, in whole grads, of the window a
// motorised station searches its prism in.
#pragma once

#include "ui/GModalDialog.h"

class CDialogPlageDeRecherche : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 466;
    enum : int { kHorizontalId = 2645, kVerticalId = 2783, kHorizontalSpinId = 2393, kVerticalSpinId = 2394 };
    // The openings are shown and, on OK, read back into the two values.
    CDialogPlageDeRecherche(int& horizontal, int& vertical, QWidget* parent = nullptr);

protected:
    CDialogPlageDeRecherche(unsigned templateId, int& horizontal, int& vertical, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    // OK's reading of the openings, for the dialogs that read more.
    void ReadOpenings();

private:
    int& m_horizontal;
    int& m_vertical;
};

// The search window of the settings in that dialog; on OK with both openings
// above 0 they are written back. True on such an OK.
bool EditSearchWindow(QWidget* parent);
