// "Sélection de codes": the open alignment codes of a list, after "Dernier";
// a click on a row chooses it and closes the dialog as with OK.
#pragma once

#include "codification/ui/CodificationAsks.h"
#include "ui/GModalDialog.h"

#include <string>
#include <vector>

class CCode;
class XDocCodification;

class CDialogSelectAlignement : public GModalDialog {
public:
    static constexpr int kTemplate = 490;
    static constexpr int kList = 1169;
    // On OK the name is the chosen alignment's, empty for "Dernier"; it is
    // left as it was when no row is chosen.
    CDialogSelectAlignement(XDocCodification& document, std::string& name, QWidget* parent,
                            std::vector<const CCode*> entries);

protected:
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

private:
    std::string& m_strName;
    std::vector<const CCode*> m_entries;
};
