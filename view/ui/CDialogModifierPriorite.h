// "Changement de priorité": a code of the codification, typed or picked
// among the point symbols, the oriented symbols or the alignments, and the
// priority its objects take.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;

class CDialogModifierPriorite : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8573;
    static constexpr unsigned kCode = 1432, kPriority = 4218, kPonctuel = 2541, kOriente = 2809,
                              kAlignement = 2810;
    CDialogModifierPriorite(CKestDoc& doc, QWidget* parent = nullptr);

    std::string m_strCode;
    std::int32_t m_nPriorite = 0;
    // The pickers (symbols: the symbol and block picker; else the code
    // picker) of a kind; true with the name chosen. Without it the buttons
    // do nothing.
    std::function<bool(bool symbols, int kind, std::string& name)> m_pickCode;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    // An empty code beeps, an unknown one shows 53288; either stays.
    bool ValidateData() override;

private:
    CKestDoc& m_doc;
};
