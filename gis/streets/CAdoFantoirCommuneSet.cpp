/*
 * Maps each row of the "Communes" table onto the text members: the constructor names the table,
 * the connection text and the columns, and XAdoRecordset does the rest.
 */
#include "gis/streets/CAdoFantoirCommuneSet.h"

#include "gis/streets/XStreetDirectory.h"

CAdoFantoirCommuneSet::CAdoFantoirCommuneSet(const ConnectionPtr&, const char* select, const char* filter,
                                             const char* sort)
    : XAdoRecordset(select, filter, sort) {
    m_strTable = "Communes";
    // The connection argument is left unused; streets::ConnectionText() decides which database the
    // set reads.
    m_strConnection = streets::ConnectionText();
    AddColumnDesc("CCodeDepartement", &m_CCodeDepartement, -1);
    AddColumnDesc("CCleRivoli", &m_CCleRivoli, -1);
    AddColumnDesc("CLibelle", &m_CLibelle, -1);
    AddColumnDesc("CCodeCommune", &m_CCodeCommune, -1);
    AddColumnDesc("ZIPCode", &m_ZIPCode, -1);
}

bool CAdoFantoirCommuneSet::CreateTable(ConnectionPtr connection, bool createIfMissing,
                                        bool addMissingColumns) {
    return XAdoRecordset::CreateTable(std::move(connection), createIfMissing, addMissingColumns);
}
