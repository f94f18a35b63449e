// The sort dialog of the database grids: the program grid's sort key dialog
// on the recordset's sort text.
#pragma once

#include "grids/data/XAdoRecordset.h"
#include "grids/ui/XGridDialogs.h"

class CAdoTrierDialog : public CArrayTrierDialog {
public:
    CAdoTrierDialog(XAdoRecordset& recordset, std::string field, QWidget* parent = nullptr)
        : CArrayTrierDialog(recordset.m_strSort, std::move(field), parent) {}
};
