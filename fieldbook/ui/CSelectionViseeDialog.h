// The criterion editor (11351): the text of a criterion over the variables
// of the record "VISEE", built by hand or by picking variables, operators and
// functions, and how the selection treats coded objects. The caller owns
// the criterion: OK writes its text and the mode, Cancel leaves both alone.
// Selection and deletion share it, each under the title of its own command.
#pragma once

#include "ui/GDialog.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CCritere;

class CSelectionViseeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11351;
    static constexpr unsigned kCritere = 2797, kVariables = 3522, kOperateurs = 3523, kFonctions = 3524;
    static constexpr unsigned kIndependant = 11094, kInclusif = 4535, kExclusif = 3778;

    CSelectionViseeDialog(CCritere* critere, int* mode, QWidget* parent = nullptr, bool deletion = false);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // Inserts a list's item at the remembered caret (what choosing it does).
    void InsertItem(const std::string& item);
    std::size_t RememberedCaret() const { return m_nCaret; }
    const std::string& Text() const { return m_strText; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CCritere* m_pCritere;
    int* m_pMode;
    bool m_bDeletion;
    std::string m_strText;
    std::size_t m_nCaret = 0;
};
