/*
 * Creates a GIS table under the given name, asking for one if it is empty, and gives null when the
 * name is missing or taken.
 */
#include "gis/ui/CShapeNomTableDialog.h"

#include "codification/CShapeDirectory.h"
#include "ui/XMessageBox.h"

#include <QString>

CShapeNomTableDialog::CShapeNomTableDialog(std::string* name, QWidget* parent)
    : CDialogSaisieCString(name, "Nom de la nouvelle table", parent) {}

CShapeRecordDesc* CreateShapeTable(CShapeDirectory& directory, std::string name, QWidget* parent) {
    if (name.empty()) {
        CShapeNomTableDialog dialog(&name, parent);
        // Cancel leaves the name empty, which makes no table below.
        if (dialog.DoModal() != 1) name.clear();
    }
    // Trimmed before both tests, so a name of blanks creates nothing and surrounding blanks cannot
    // hide a duplicate.
    name = QString::fromStdString(name).trimmed().toStdString();
    if (name.empty()) return nullptr;
    if (directory.Find(name)) {
        XMessageBox(64, "La table %s existe déjà", name.c_str());
        return nullptr;
    }
    return directory.CreateTable(name);
}
