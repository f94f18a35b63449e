/*
 * Shows the messages of a drawing audit in two lists, information apart from errors.
 * NewAuditWindow hands the dialog out as an XAuditWindow, through which each AddReport call adds
 * one row and Show brings the window up. The dialog deletes itself once closed, so it must be
 * created with new, and a pointer to it is good only until then.
 */
#include "cad/ui/CAuditDlg.h"

#include "cad/ui/DrawingExchangeAsks.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CAuditDlg::CAuditDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Informations d'audit"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    m_pSummary = new QTreeWidget;
    m_pSummary->setObjectName("32846");
    m_pSummary->setRootIsDecorated(false);
    m_pSummary->setHeaderLabels({QStringLiteral("Nom")});
    m_pSummary->setColumnWidth(0, 400);
    m_pErrors = new QTreeWidget;
    m_pErrors->setObjectName("32845");
    m_pErrors->setRootIsDecorated(false);
    // The four headings stand in the order in which AddReport fills an error row; changing one
    // order means changing the other.
    m_pErrors->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Valeur"), QStringLiteral("Validation"),
                                QStringLiteral("Valeur par défaut")});
    for (int i = 0; i < 4; ++i)
        m_pErrors->setColumnWidth(i, 100);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fermer"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Résumé :")));
    layout->addWidget(m_pSummary, 1);
    layout->addWidget(new QLabel(QStringLiteral("Erreurs :")));
    layout->addWidget(m_pErrors, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

void CAuditDlg::AddReport(const platform::drawing::AuditInfo& collector) {
    // Only the collector's latest message is read, so this has to be called once per message; an
    // earlier one that was skipped does not reach the lists.
    const platform::drawing::AuditInfo::MsgInfo& m = collector.getLastInfo();
    if (!m.isError) {
        // An item built with a tree as parent appends itself to it and belongs to it, so the
        // pointer is not kept.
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

XAuditWindow* NewAuditWindow(QWidget* parent) {
    return new CAuditDlg(parent);
}
