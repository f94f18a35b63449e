// The themes of codes whose drawing definitions (blocks, layers, text
// styles, line types, or the drawing of the whole codification) are
// generated: every theme of the codification in its order, all chosen at
// opening.
#pragma once

#include "ui/GDialog.h"

#include <string>
#include <vector>

class XDocCodification;

class CDialogFiltreGenererObjets : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8614;
    enum Control : int { kThemes = 4224, kAll = 4241, kNone = 4242 };

    // themes: the codification's themes in its order; chosen: the caller's
    // array, to which OK appends the selected themes in list order.
    CDialogFiltreGenererObjets(std::vector<std::string> themes, std::vector<std::string>& chosen,
                               QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectAll(bool selected);

    std::vector<std::string> m_arThemes;
    std::vector<std::string>& m_arChosen;
};

// The dialog over the document's themes: true on OK, the chosen themes
// appended to themes; false on Annuler, themes untouched.
bool ChooseGenerationThemes(XDocCodification& doc, std::vector<std::string>& themes, QWidget* parent);
