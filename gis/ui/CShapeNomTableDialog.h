// The naming of a new GIS table: one text entered on the dialog of a single
// text, and the table made in the directory under that name.
#pragma once

#include "surfaces/ui/CDialogSaisieCString.h"

#include <string>

class CShapeDirectory;
class CShapeRecordDesc;

class CShapeNomTableDialog : public CDialogSaisieCString {
public:
    explicit CShapeNomTableDialog(std::string* name, QWidget* parent = nullptr);
};

// A new table of the name, asked for when it is empty, blanks trimmed; none
// for an empty name or a cancelled dialog, and none with "La table %s
// existe déjà" for a name the directory has (exactly).
CShapeRecordDesc* CreateShapeTable(CShapeDirectory& directory, std::string name, QWidget* parent = nullptr);
