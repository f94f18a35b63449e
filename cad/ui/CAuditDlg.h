// "Audit info": the findings of a drawing recovery, information lines under
// "Summary:" (list 32846, one column "Name") and errors under "Errors:"
// (list 32845: "Name", "Value", "Validation", "Default value"). Modeless;
// closing it deletes it. A size grip sits in its bottom-right corner and
// the lists follow its size.
#pragma once

#include "cad/exchange/CAppAuditInfo.h"

#include <QDialog>

class QTreeWidget;

class CAuditDlg : public QDialog, public XAuditWindow {
public:
    explicit CAuditDlg(QWidget* parent = nullptr);

    void AddReport(const platform::drawing::AuditInfo& collector) override;
    void SetTitle(const std::string& title) override;
    void Show() override;

    QTreeWidget* Summary() const { return m_pSummary; }
    QTreeWidget* Errors() const { return m_pErrors; }

private:
    QTreeWidget* m_pSummary = nullptr;
    QTreeWidget* m_pErrors = nullptr;
};
