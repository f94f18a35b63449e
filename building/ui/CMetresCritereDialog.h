// Edits a selection criterion: its selection formula and its quantity (or,
// for a rule, check) formula, built by inserting entity kinds, record
// fields, operators, functions and names of the drawing at the caret of the
// formula field last active; the kind check boxes choose which record's
// fields the variables list offers.
//
// With showValues, OK measures the criterion on the drawing and shows the
// values instead of closing. With rule fields, the dialog edits a rule: its
// code and description, and the criterion's check formula.
#pragma once

#include "building/ui/BuildingAsks.h"
#include "ui/GDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCritere;
class XCritereDocument;
class QLineEdit;

class CMetresCritereDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 673;
    enum Control : int {
        kSelection = 2797,
        kFormule = 2785,
        kSelectionCaption = 3595,
        kFormuleCaption = 3596,
        kCodeCaption = 3597,
        kCode = 1432,
        kDescriptionCaption = 3598,
        kDescription = 1467,
        kVariables = 3522,
        kOperateurs = 3523,
        kFonctions = 3524,
        kCalque = 2484,
        kTypeLigne = 2486,
        kSymbole = 2304,
        kFirstKindButton = 2610,
    };
    // The kind check boxes, in the order of the kind buttons, and their bits.
    static constexpr int kKindChecks[10] = {1444, 3802, 3447, 2451, 2365, 1445, 1142, 503, 2502, 2452};
    static constexpr int kKindBits[10] = {4, 0, 2, 5, 7, 8, 3, 1, 10, 6};

    // What a rule shows beside its criterion.
    struct RuleFields {
        std::string* code = nullptr;
        std::string* description = nullptr;
    };
    // The names the pickers offer (building/ui/BuildingAsks.h).
    using Pickers = XCriterionNamePickers;
    static Pickers& NamePickers();
    // Shows the measured values (dialog 674 by default).
    using ValuesShower = std::function<void(const CCritere&, QWidget* parent)>;
    static ValuesShower& ShowValues();

    // Edits an existing criterion.
    CMetresCritereDialog(const XCritereDocument& drawing, CCritere& critere, bool hideQuantity,
                         QWidget* parent = nullptr, bool showValues = false, RuleFields* rule = nullptr);
    // Makes a new criterion, handed to the slot on OK; Cancel leaves the slot empty.
    CMetresCritereDialog(const XCritereDocument& drawing, std::unique_ptr<CCritere>& slot, bool hideQuantity,
                         QWidget* parent = nullptr, bool showValues = false, RuleFields* rule = nullptr);
    ~CMetresCritereDialog() override;

    // Inserts a text at the remembered caret of the active formula field.
    void InsertText(const std::string& text);
    // Refills the variables list for the active field and the kind bits.
    void FillVariables();
    bool IsQuantityActive() const { return m_bQuantityActive; }
    CCritere& GetCritere() { return *m_pCritere; }

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QLineEdit* Field(bool quantity) const;
    void ReadBack();
    void ReadKindBits();
    void InsertListSelection(int listId);
    void Pick(int button);

    const XCritereDocument& m_drawing;
    std::unique_ptr<CCritere> m_pOwned;
    std::unique_ptr<CCritere>* m_pSlot = nullptr;
    CCritere* m_pCritere;
    bool m_bHideQuantity;
    bool m_bShowValues;
    RuleFields* m_pRule;
    bool m_bQuantityActive = false;
    int m_nCaret[2] = {0, 0}; // selection, quantity
    bool m_bFilling = false;
};
