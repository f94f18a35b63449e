// The communes of the street directory, one record per row of its table
// "Communes", each with its postal code; every column is text and the table
// is only read.
#pragma once

#include "grids/data/XAdoRecordset.h"

#include <string>

class CAdoFantoirCommuneSet : public XAdoRecordset {
public:
    explicit CAdoFantoirCommuneSet(const ConnectionPtr& connection = nullptr, const char* select = nullptr,
                                   const char* filter = nullptr, const char* sort = nullptr);
    const char* GetRuntimeClassName() const override { return "CAdoFantoirCommuneSet"; }
    bool CreateTable(ConnectionPtr connection, bool createIfMissing, bool addMissingColumns) override;

    std::string m_CCodeDepartement;
    std::string m_CCodeCommune;
    std::string m_CCleRivoli;
    std::string m_CLibelle;
    std::string m_ZIPCode;
};
