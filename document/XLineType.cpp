#include "document/XLineType.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

using namespace platform::drawing;

bool XLineType::WriteToDwg(Database& db) {
    try {
        auto record = std::make_unique<LinetypeTableRecord>();
        record->SetName(m_strName);
        record->SetComments(m_strDescription);
        record->SetDashes(m_arrDashes);
        auto table = db.Open<SymbolTable>(db.LinetypeTableId(), OpenMode::ForWrite);
        m_idDwg = table->Add(std::move(record));
        return true;
    } catch (const DrawingError&) {
        return false;
    }
}
