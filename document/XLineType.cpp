#include "document/XLineType.h"

#include "document/CadFormatVersion.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

using namespace platform::drawing;

KST_IMPLEMENT_SERIAL(XLineType, "XLineType", 0)

void XLineType::Serialize(platform::Archive& ar) {
    const bool fixed = GetCadFormatVersion() < 10;
    if (ar.IsStoring()) {
        fixed ? ar.WriteFixedText(m_strName, 20) : ar.WriteString(m_strName);
        fixed ? ar.WriteFixedText(m_strDescription, 20) : ar.WriteString(m_strDescription);
        ar.WriteU16(m_bScaledToFit);
        ar.WriteU16(m_nAux1);
        ar.WriteI32(static_cast<std::int32_t>(m_arrDashes.size()));
        for (double d : m_arrDashes)
            ar.WriteF64(d);
        return;
    }
    m_strName = fixed ? ar.ReadFixedText(20) : ar.ReadString();
    m_strDescription = fixed ? ar.ReadFixedText(20) : ar.ReadString();
    m_bScaledToFit = ar.ReadU16();
    m_nAux1 = ar.ReadU16();
    m_arrDashes.clear();
    if (ar.FileVersion() >= 32) {
        std::int32_t n = ar.ReadI32();
        if (n < 0 || static_cast<std::size_t>(n) > ar.Remaining() / 8)
            throw platform::ArchiveError(platform::ArchiveCause::EndOfFile,
                                         "line type dash count beyond the file");
        for (std::int32_t i = 0; i < n; ++i)
            m_arrDashes.push_back(ar.ReadF64());
    }
}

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

void XLineType::ReadDgn(const DgElementId& style) {
    auto record = style.Open<DgLineStyleTableRecord>();
    m_idDgn = style;
    m_strName = record->m_name;
    m_strDescription = "DGN";
}
