// One rule of the GIS import: the table whose features it turns into coded
// objects (its fields shown in the grid), the code, and the condition the
// features meet. The rule changes only on OK, which needs a code.
#pragma once

#include "ui/GDialog.h"

class CKestDoc;
class XDocCodification;
class CShapeRecordView;
class CShapeToObjectRule;
class QComboBox;

class CShapeImportRuleDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11343;
    enum Control : int { kGrid = 1173, kTable = 4366, kCode = 1432, kCondition = 4720 };

    CShapeImportRuleDialog(CKestDoc* doc, CShapeToObjectRule& rule, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnSelChangeTable();
    CShapeRecordView* Grid() const { return m_pView; }
    QComboBox* Combo(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* m_pDoc;
    XDocCodification* m_pCodification = nullptr;
    CShapeToObjectRule& m_rule;
    CShapeRecordView* m_pView = nullptr;
};
