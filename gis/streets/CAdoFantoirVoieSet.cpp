/*
 * Maps each row of the "Voies" table onto the text members, with XAdoRecordset doing the work
 * behind them.
 */
#include "gis/streets/CAdoFantoirVoieSet.h"

#include "gis/streets/XStreetDirectory.h"

CAdoFantoirVoieSet::CAdoFantoirVoieSet(const ConnectionPtr&, const char* select, const char* filter,
                                       const char* sort)
    : XAdoRecordset(select, filter, sort) {
    m_strTable = "Voies";
    m_strConnection = streets::ConnectionText();
    // This order is the column order of every query.
    AddColumnDesc("VCodeDepartement", &m_VCodeDepartement, -1);
    // VCleRivoli comes before VCodeCommune here, the reverse of the member order in the header; go
    // by these calls when matching a query's columns.
    AddColumnDesc("VCleRivoli", &m_VCleRivoli, -1);
    AddColumnDesc("VLibelle", &m_VLibelle, -1);
    AddColumnDesc("VCodeCommune", &m_VCodeCommune, -1);
    AddColumnDesc("CodeNature", &m_CodeNature, -1);
    AddColumnDesc("IdVoie", &m_IdVoie, -1);
}

bool CAdoFantoirVoieSet::CreateTable(ConnectionPtr connection, bool createIfMissing, bool addMissingColumns) {
    return XAdoRecordset::CreateTable(std::move(connection), createIfMissing, addMissingColumns);
}
