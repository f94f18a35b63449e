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
#include <string>
#include <vector>

class CShapeRecordDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(CShapeRecordDesc)

public:
    CShapeRecordDesc() = default;
    explicit CShapeRecordDesc(std::string name) : m_strName(std::move(name)) {}

    // The fields, then the name.
    void Serialize(platform::Archive& ar) override;

    std::string m_strName;
    std::vector<std::unique_ptr<CShapeAttributeDesc>> m_arrAttributes;
    std::int32_t m_nUseCount = 0; // not stored
};
