// The rules of one conversion table: the V3 cell names, sorted, and what
// the selected one becomes. Edits go back into the selected rule; OK writes
// the whole table to its file and keeps the dialog open.
#pragma once

#include "checker/lorvex/CConvertionV3V2Cell.h"
#include "checker/ui/CheckerAsks.h"
#include "ui/GDialog.h"

class CConvertionV3V2Table;

class CConvertionV3V2RulesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6009;
    enum Control : int {
        kCellules = 4999,
        kRemplacer = 4249,
        kDecomposer = 1176,
        kSupprimer = 3538,
        kRenommer = 4263,
        kNomV2 = 4250,
        kCalque = 2771,
        kCouleur = 1112,
        kTypeLigne = 1125,
        kEpaisseur = 3453,
    };

    explicit CConvertionV3V2RulesDialog(CConvertionV3V2Table& table, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnSelChangeCellules();
    const CConvertionV3V2Cell& Displayed() const { return m_displayed; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Refresh();
    // The controls into the displayed rule, and from it into the selected one.
    void TakeEdits();

    CConvertionV3V2Table& m_table;
    CConvertionV3V2Cell m_displayed;
    CConvertionV3V2Cell* m_pSelected = nullptr;
    bool m_bFilling = false;
};
