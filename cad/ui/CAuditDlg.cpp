#include "cad/ui/CAuditDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

CAuditDlg::CAuditDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Audit info");
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    m_pSummary = new QTreeWidget;
    m_pSummary->setObjectName("32846");
    m_pSummary->setRootIsDecorated(false);
    m_pSummary->setHeaderLabels({"Name"});
    m_pSummary->setColumnWidth(0, 400);
    m_pErrors = new QTreeWidget;
    m_pErrors->setObjectName("32845");
    m_pErrors->setRootIsDecorated(false);
    m_pErrors->setHeaderLabels({"Name", "Value", "Validation", "Default value"});
    for (int i = 0; i < 4; ++i)
        m_pErrors->setColumnWidth(i, 100);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Summary:"));
    layout->addWidget(m_pSummary, 1);
    layout->addWidget(new QLabel("Errors:"));
    layout->addWidget(m_pErrors, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

void CAuditDlg::AddReport(const platform::drawing::AuditInfo& collector) {
    const platform::drawing::AuditInfo::MsgInfo& m = collector.getLastInfo();
    if (!m.isError) {
        new QTreeWidgetItem(m_pSummary, {QString::fromStdString(m.name)});
        return;
    }
    new QTreeWidgetItem(m_pErrors,
                        {QString::fromStdString(m.name), QString::fromStdString(m.value),
                         QString::fromStdString(m.validation), QString::fromStdString(m.defaultValue)});
}

void CAuditDlg::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CAuditDlg::Show() {
    show();
    raise();
}
