// The observation being coded, corrected while it is coded (506): its
// measurement, its target point, and nine operators that move the point
// from its station (D, G, A), from a reference observation (P, L, R, S, X)
// and in height (Z). The operators are applied once, when OK has closed
// the dialog.
#pragma once

#include "ui/GDialog.h"

#include <array>
#include <string>

class CKestDoc;
class CStationVavo;
class CVisee;
class QLineEdit;

class CDialogModifierVisee : public GDialog {
public:
    static constexpr unsigned kTemplateId = 506;
    // The operator fields in the typing ring's order D G A P S L R X Z.
    static constexpr std::array<int, 9> kOperatorIds = {2295, 2636, 2204, 2205, 2206, 2207, 2208, 2282, 4963};
    static constexpr int kX = 1401, kY = 1402, kZ = 1403, kStation = 1101, kReference = 3485;

    CDialogModifierVisee(CKestDoc* doc, CVisee* visee, unsigned templateId = kTemplateId,
                         QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    QLineEdit* OperatorField(int index) const;
    const CVisee* Reference() const { return m_pReference; }
    // The operators read at OK, in centimetres, in the ring's order.
    const std::array<int, 9>& Operators() const { return m_nOperators; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OperatorEdited(int index);
    void FillDefault(int index);
    bool IsGnss() const;

    CKestDoc* m_pDoc;
    CVisee* m_pVisee;
    CStationVavo* m_pStation = nullptr;
    CVisee* m_pReference = nullptr;
    std::array<std::string, 9> m_strOperators;
    std::array<int, 9> m_nOperators{};
    bool m_bTyping = false;
};
