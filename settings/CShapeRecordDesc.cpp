#include "settings/CShapeRecordDesc.h"

#include "platform/archive/Archive.h"

#include <algorithm>

KST_IMPLEMENT_SERIAL(CShapeRecordDesc, "CShapeRecordDesc", 1)

void CShapeRecordDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(m_arrAttributes);
        ar.WriteString(m_strName);
        return;
    }
    ar.ReadObjectArray(m_arrAttributes);
    for (const auto& field : m_arrAttributes)
        if (!field) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "champ SIG absent");
    m_strName = ar.ReadString();
}

namespace {

// The name part of a "NAME:value" text: the whole text when it has no ":"
// or begins with one.
std::string_view NamePart(std::string_view entry) {
    const std::size_t colon = entry.find(':');
    return colon == std::string_view::npos || colon == 0 ? entry : entry.substr(0, colon);
}

} // namespace

CShapeAttributeDesc* CShapeRecordDesc::FindField(std::string_view name) const {
    for (const auto& field : m_arrAttributes)
        if (field && field->m_strName == name) return field.get();
    return nullptr;
}

std::size_t CShapeRecordDesc::InsertField(std::ptrdiff_t index, std::unique_ptr<CShapeAttributeDesc> field) {
    const std::size_t at =
        index < 0 ? 0 : std::min(static_cast<std::size_t>(index), m_arrAttributes.size());
    m_arrAttributes.insert(m_arrAttributes.begin() + static_cast<std::ptrdiff_t>(at), std::move(field));
    return at;
}

void CShapeRecordDesc::BuildDefaultList(std::vector<std::string>& list, std::ptrdiff_t index) const {
    const auto text = [](const CShapeAttributeDesc* field) {
        return field ? field->m_strName + ":" + field->m_strDefault : std::string(":");
    };
    if (index >= 0) {
        const auto i = static_cast<std::size_t>(index);
        if (i < m_arrAttributes.size() && i < list.size()) list[i] = text(m_arrAttributes[i].get());
        return;
    }
    list.clear();
    for (const auto& field : m_arrAttributes)
        list.push_back(text(field.get()));
}

void CShapeRecordDesc::SetDefaultsFromList(const std::vector<std::string>& list) {
    for (const auto& field : m_arrAttributes) {
        if (!field) continue;
        for (const std::string& entry : list) {
            if (NamePart(entry) != field->m_strName) continue;
            const std::size_t colon = entry.find(':');
            // An entry with no ":" names the field and gives it no text.
            field->m_strDefault = colon == std::string::npos ? std::string() : entry.substr(colon + 1);
            break;
        }
    }
}
