#include "document/XLayer.h"

#include <cstdio>

#include "document/XAppServices.h"
#include "document/XCadDoc.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveDocument.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

using namespace platform::drawing;

KST_IMPLEMENT_SERIAL(XLayer, "XLayer", 0)

void XLayer::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteString(m_strLineType);
        ar.WriteU16(m_nFlags);
        ar.WriteU16(m_bOn);
        ar.WriteU16(m_nColor);
    } else {
        m_strName = ar.ReadString();
        m_strLineType = ar.ReadString();
        m_nFlags = ar.ReadU16();
        m_bOn = ar.ReadU16();
        m_nColor = ar.ReadU16();
        if (auto* doc = dynamic_cast<XCadDoc*>(ar.GetDocument())) m_pDoc = doc;
    }
}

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
        // A record of the name already there is the layer's.
        if (ObjectId existing = db.Open<SymbolTable>(db.LayerTableId())->GetAt(m_strName);
            !existing.IsNull()) {
            m_idDwgLayer = existing;
            return true;
        }
        auto record = std::make_unique<LayerTableRecord>();
        record->SetName(m_strName);
        // A layer made without a colour draws in the drawing's foreground.
        record->SetColor(m_nColor >= 1 && m_nColor <= 255 ? static_cast<short>(m_nColor) : 7);
        if (!lineType.IsNull()) record->SetLinetypeId(lineType);
        auto layers = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        m_idDwgLayer = layers->Add(std::move(record));
        return true;
    } catch (const DrawingError&) {
        return false;
    }
}

void XLayer::ReadDgn(const DgElementId& level) {
    auto record = level.Open<DgLevelTableRecord>();
    DgnDatabase* db = level.GetDatabase();
    m_idDgnLevel = level;
    m_strName = std::to_string(record->m_number);
    m_nColor = static_cast<std::uint16_t>(record->m_color);
    m_bOn = record->m_hidden ? 0 : 1;
    m_nFlags = static_cast<std::uint16_t>(record->m_frozen ? (m_nFlags | kFrozen) : (m_nFlags & ~kFrozen));
    m_strNameDgn = record->m_name;
    // The standard codes 0 to 7 name the line types "0" to "7".
    const DgElementId style = db->LineStyleByNumber(record->m_style);
    m_strLineType =
        style.IsNull() ? std::to_string(record->m_style) : style.Open<DgLineStyleTableRecord>()->m_name;
    m_nLineWeight = static_cast<std::int32_t>(record->m_weight);
}

void XLayer::SetOn(std::uint16_t on) {
    m_bOn = on;
    try {
        if (!m_idDgnLevel.IsNull()) {
            m_idDgnLevel.Open<DgLevelTableRecord>(DgOpenMode::ForWrite)->m_hidden = on == 0;
        } else if (!m_idDwgLayer.IsNull() && m_pDoc && m_pDoc->m_pDwgDatabase) {
            m_pDoc->m_pDwgDatabase->Open<LayerTableRecord>(m_idDwgLayer, OpenMode::ForWrite)
                ->SetIsOff(on == 0);
        }
    } catch (const DrawingError& error) {
        // The switch holds; the drawing shows the layer as it was.
        std::fprintf(stderr, "kestrane: layer %s: %s\n", m_strName.c_str(), error.what());
    }
}
