#include "document/XLayer.h"

#include "document/XAppServices.h"
#include "document/XCadDoc.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

using namespace platform::drawing;

bool XLayer::WriteToDwg() {
    XAppServices* app = GetAppServices();
    if (app && !app->IsDwgMode()) return true;
    if (!m_pDoc || !m_pDoc->m_pDwgDatabase) return false;
    Database& db = *m_pDoc->m_pDwgDatabase;
    try {
        ObjectId lineType;
        {
            auto lineTypes = db.Open<SymbolTable>(db.LinetypeTableId());
            lineType = lineTypes->GetAt(m_strLineType);
            if (lineType.IsNull()) {
                std::vector<ObjectId> records = lineTypes->Records();
                if (!records.empty()) lineType = records.front();
            }
        }
        auto record = std::make_unique<LayerTableRecord>();
        record->SetName(m_strName);
        record->SetColor(static_cast<short>(m_nColor));
        if (!lineType.IsNull()) record->SetLinetypeId(lineType);
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        m_idDwgLayer = layers->Add(std::move(record));
        return true;
    } catch (const DrawingError&) {
        return false;
    }
}
