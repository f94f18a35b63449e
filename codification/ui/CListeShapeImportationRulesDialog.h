// The document's list of GIS import rules: each rule (table, criteria,
// code) added after the selected one, edited, removed after a question, or
// moved one place. The rule's own editor belongs to the GIS tables' dialogs
// and is reached through EditRule.
#pragma once

#include "ui/GDialog.h"

#include <functional>

class CKestDoc;
class CShapeToObjectRule;

class CListeShapeImportationRulesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8621;
    enum Control : int {
        kList = 1173,
        kAdd = 4343,
        kModify = 4513,
        kDelete = 4374,
        kUp = 58812,
        kDown = 58813
    };

    explicit CListeShapeImportationRulesDialog(CKestDoc& doc, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The rule editor; true on OK. None installed: nothing is edited.
    using RuleEditor = std::function<bool(CShapeToObjectRule& rule, QWidget* parent)>;
    static RuleEditor SetRuleEditor(RuleEditor editor);

    int Selected() const;
    void Select(int index);
    void Add();
    void Modify();
    void Delete();
    void Move(bool up);

protected:
    bool OnInitDialog() override;

private:
    void Refill(int select);

    CKestDoc& m_doc;
};
