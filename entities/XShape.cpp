#include "entities/XShape.h"

#include "entities/XEntityDocument.h"
#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(XShape, "XShape", 0)

namespace {

int SiteVersion(const platform::Archive& ar) {
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    return doc ? doc->GetHeaderVersion() : ar.FileVersion();
}

// The name part of a "NAME:value" text: before its first ':', the whole
// text when it has none or begins with it.
std::string_view NamePart(std::string_view text) {
    const std::size_t colon = text.find(':');
    return colon == std::string_view::npos || colon == 0 ? text : text.substr(0, colon);
}

} // namespace

std::int32_t ShpTypeToWkbType(std::int32_t shapeType) {
    switch (shapeType) {
    case 1:
        return 1;
    case 3:
        return 2;
    case 5:
        return 3;
    case 8:
        return 4;
    case 11:
        return 3001;
    case 13:
        return 3002;
    case 15:
        return 3003;
    case 18:
        return 3004;
    case 21:
        return 2001;
    case 23:
        return 2002;
    case 25:
        return 2003;
    case 28:
        return 2004;
    case 31:
        return 5;
    default:
        return 0;
    }
}

XShape::XShape() {
    m_nKind = kKind;
}

XShape::XShape(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

XShape::~XShape() = default;

CShapeRecord& XShape::CreateRecord(const CShapeRecordDesc& table) {
    if (m_pRecord && m_pRecord->m_strTable == table.m_strName) {
        m_pRecord->Reattach(table);
        return *m_pRecord;
    }
    const bool first = !m_pRecord;
    m_pRecord = std::make_unique<CShapeRecord>();
    m_pRecord->BindTable(table);
    m_pRecord->ApplyPlainDefaults();
    if (first) ApplyPendingValues();
    m_arrPendingTexts.clear();
    m_strPendingTable.clear();
    return *m_pRecord;
}

void XShape::ApplyPendingValues() {
    if (!m_pRecord || m_arrPendingTexts.empty()) return;
    std::vector<CShapeField>& fields = m_pRecord->m_arrFields;
    if (m_bPendingPositional) {
        // Old sites kept the bare values in field order: a count that no
        // longer matches the table says nothing about which is which.
        if (m_arrPendingTexts.size() == fields.size())
            for (std::size_t i = 0; i < fields.size(); ++i)
                CShapeRecord::SetValueFromText(fields[i], m_arrPendingTexts[i]);
    } else {
        for (CShapeField& field : fields)
            for (const std::string& text : m_arrPendingTexts)
                if (NamePart(text) == field.m_strName) {
                    const std::size_t skip = std::min(text.size(), field.m_strName.size() + 1);
                    CShapeRecord::SetValueFromText(field, std::string_view(text).substr(skip));
                    break;
                }
    }
    m_arrPendingTexts.clear();
}

bool XShape::HasFieldTexts() const {
    if (m_pRecord) return !m_pRecord->m_arrFields.empty();
    return !m_bPendingPositional && !m_arrPendingTexts.empty();
}

std::vector<std::string> XShape::GetFieldTexts() const {
    std::vector<std::string> texts;
    if (m_pRecord)
        for (const CShapeField& field : m_pRecord->m_arrFields)
            texts.push_back(field.m_strName + ":" + field.m_strText);
    return texts;
}

void XShape::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(static_cast<std::uint32_t>(m_nGeometryType));
        // Values still waiting for their table (its codification not
        // loaded) are written back as they were read, never dropped.
        const bool waiting = !m_pRecord && !m_bPendingPositional && !m_arrPendingTexts.empty();
        ar.WriteString(m_pRecord ? m_pRecord->m_strTable : waiting ? m_strPendingTable : std::string());
        const std::vector<std::string> texts = waiting ? m_arrPendingTexts : GetFieldTexts();
        ar.WriteCount(texts.size());
        for (const std::string& text : texts)
            ar.WriteString(text);
        ar.WriteCount(m_arrMembers.size());
        for (const auto& member : m_arrMembers)
            ar.WriteObject(member.get());
        return;
    }
    m_nKind = kKind;
    const int d = SiteVersion(ar);
    m_nGeometryType = static_cast<std::int32_t>(ar.ReadU32());
    if (d < 53) m_nGeometryType = ShpTypeToWkbType(m_nGeometryType);
    const std::string table = ar.ReadString();
    m_pRecord.reset();
    m_arrPendingTexts.clear();
    for (std::size_t i = 0, n = ar.ReadCount(1); i < n; ++i)
        m_arrPendingTexts.push_back(ar.ReadString());
    // Without a table name there is no record to fill.
    if (table.empty()) m_arrPendingTexts.clear();
    m_strPendingTable = table;
    m_bPendingPositional = d <= 50;
    m_arrMembers.clear();
    for (std::size_t i = 0, n = ar.ReadCount(2); i < n; ++i)
        if (std::unique_ptr<XEntity> member = ar.ReadObject<XEntity>()) {
            member->m_pParent = this;
            m_arrMembers.push_back(std::move(member));
        }
}

std::vector<XEntity*>* XShape::GetChildList() {
    m_memberView.clear();
    for (const auto& member : m_arrMembers)
        m_memberView.push_back(member.get());
    return &m_memberView;
}
