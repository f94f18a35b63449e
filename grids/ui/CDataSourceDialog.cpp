/*
 * Lets the user pick a listed data source or type a connection text, and turns either into one
 * connection string. InstallDataSourceDialog registers a callback with CDataSet, which thus
 * reaches the dialog without naming it; each call builds a fresh dialog from the sources known at
 * that moment, and cancelling gives an empty string.
 */
#include "grids/ui/CDataSourceDialog.h"

#include "grids/data/CDataSet.h"
#include "platform/database/Database.h"
#include "settings/Texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

CDataSourceDialog::CDataSourceDialog(std::vector<std::pair<std::string, std::string>> sources,
                                     QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this)), m_pText(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(GetString(61181)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(GetString(61182)), this));
    for (const auto& [name, description] : sources) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(description.empty() ? name : name + " — " + description));
        // The visible label may carry a description, so the bare name is kept apart for
        // ConnectionText.
        item->setData(Qt::UserRole, QString::fromStdString(name));
        m_pList->addItem(item);
    }
    layout->addWidget(m_pList);
    layout->addWidget(new QLabel(QString::fromStdString(GetString(61183)), this));
    layout->addWidget(m_pText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
    if (m_pList->count() > 0) m_pList->setCurrentRow(0);
}

// Typed text wins over the selected row, but blanks alone count as nothing typed: with "Stock"
// selected and two spaces typed, the result is "DSN=Stock;".
std::string CDataSourceDialog::ConnectionText() const {
    const std::string typed = m_pText->text().trimmed().toStdString();
    if (!typed.empty()) return typed;
    const QListWidgetItem* item = m_pList->currentItem();
    if (!item) return {};
    return "DSN=" + item->data(Qt::UserRole).toString().toStdString() + ";";
}

void InstallDataSourceDialog() {
    CDataSet::SetDataSourceChooser([]() -> std::string {
        CDataSourceDialog dialog(platform::database::Connection::DataSources(), QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted ? dialog.ConnectionText() : std::string();
    });
}
