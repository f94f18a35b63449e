// The choice of an outside data source for the point tables: the data
// sources the driver manager knows, or a connection text typed in full.
#pragma once

#include "grids/ui/GridsAsks.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;

class CDataSourceDialog : public QDialog {
    Q_OBJECT
public:
    // sources: name and description of each known data source.
    CDataSourceDialog(std::vector<std::pair<std::string, std::string>> sources, QWidget* parent = nullptr);

    // The typed text when there is one, else "DSN=<name>;" of the chosen
    // source; empty when neither.
    std::string ConnectionText() const;
    QListWidget* SourceList() const { return m_pList; }
    QLineEdit* TextField() const { return m_pText; }

private:
    QListWidget* m_pList;
    QLineEdit* m_pText;
};
