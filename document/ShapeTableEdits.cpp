#include "document/ShapeTableEdits.h"

#include "document/CKestDoc.h"

void GeneraliseShapeDefaults(CKestDoc& doc, const CShapeRecordDesc& table, std::ptrdiff_t fieldIndex) {
    bool changed = false;
    for (CCode* code : doc.m_arrCodes.Items()) {
        if (!code || code->m_strTable != table.m_strName) continue;
        const std::vector<std::string> before = code->m_arrChamps;
        table.BuildDefaultList(code->m_arrChamps, fieldIndex);
        changed = changed || before != code->m_arrChamps;
    }
    if (changed) {
        doc.SetModifiedFlag(true);
        doc.m_bCodificationModified = true;
    }
}
