// The streets and lieux-dits of the street directory, one record per row of
// its table "Voies"; every column is text and the table is only read.
#pragma once

#include "grids/data/XAdoRecordset.h"

#include <string>

class CAdoFantoirVoieSet : public XAdoRecordset {
public:
    explicit CAdoFantoirVoieSet(const ConnectionPtr& connection = nullptr, const char* select = nullptr,
                                const char* filter = nullptr, const char* sort = nullptr);
    const char* GetRuntimeClassName() const override { return "CAdoFantoirVoieSet"; }
    bool CreateTable(ConnectionPtr connection, bool createIfMissing, bool addMissingColumns) override;

    std::string m_VCodeDepartement;
    std::string m_VCodeCommune;
    std::string m_VCleRivoli;
    std::string m_VLibelle;
    std::string m_CodeNature;
    std::string m_IdVoie;
};
