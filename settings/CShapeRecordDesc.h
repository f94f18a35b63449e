// A table descriptor of the codification's GIS export directory: the table
// name, its fields, and how many codes name it in their TABLE.
//
// It lives beside the attribute descriptions because the GIS exchange
// stands above the codification, which keeps the directory.
#pragma once

#include "platform/archive/Serializable.h"
#include "settings/CShapeAttributeDesc.h"

#include <cstdint>
#include <memory>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CShapeRecordDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(CShapeRecordDesc)

public:
    CShapeRecordDesc() = default;
    explicit CShapeRecordDesc(std::string name) : m_strName(std::move(name)) {}

    // The fields, then the name.
    void Serialize(platform::Archive& ar) override;

    // The field of exactly that name (case counts); null when none.
    CShapeAttributeDesc* FindField(std::string_view name) const;
    // Inserts the field at the index, brought into 0..count (count appends);
    // the index it went to. The records of the table are the document's to
    // widen at the same index.
    std::size_t InsertField(std::ptrdiff_t index, std::unique_ptr<CShapeAttributeDesc> field);
    // "NAME:default" texts of the fields: with a negative index the list is
    // rebuilt, one per field; otherwise only that entry is replaced, when
    // both the table and the list have it.
    void BuildDefaultList(std::vector<std::string>& list, std::ptrdiff_t index = -1) const;
    // Each field whose name heads an entry of the list (the text before its
    // first ":") takes the text after that ":" as its default; the first
    // such entry counts.
    void SetDefaultsFromList(const std::vector<std::string>& list);

    std::string m_strName;
    std::vector<std::unique_ptr<CShapeAttributeDesc>> m_arrAttributes;
    std::int32_t m_nUseCount = 0; // not stored
};
