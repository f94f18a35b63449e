// "Changement de priorité": a code, typed or picked, and its new priority.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class CKestDoc;

class CDialogModifierPriorite : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 8573;
    static constexpr int kCode = 1432, kPriority = 4218, kPunctual = 2541, kOriented = 2809, kAlignment = 2810;
    // The codification's pickers: symbols and blocks (symbols true) or
    // alignment codes, of a kind (-1 punctual, 1 oriented, 2 alignment);
    // true with the picked name.
    using Picker = std::function<bool(bool symbols, int kind, std::string& name)>;
    // The code is checked against the document's codification.
    CDialogModifierPriorite(const CKestDoc* doc, std::string& code, std::int32_t& priority, Picker picker,
                            QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    // An empty code beeps, one the codification lacks shows 53288; either
    // way the dialog stays.
    bool ValidateData() override;
    void DoDataExchange(bool save) override;

private:
    const CKestDoc* m_pDoc;
    std::string& m_code;
    std::int32_t& m_priority;
    Picker m_picker;
    std::string m_strCode;
    std::int32_t m_nPriority;
};
