// A table descriptor of the codification's GIS export directory: the table
// name and how many codes name it in their TABLE.
//
// It lives beside the attribute descriptions because the GIS exchange
// stands above the codification, which keeps the directory.
#pragma once

#include <cstdint>
#include <string>

class CShapeRecordDesc {
public:
    CShapeRecordDesc() = default;
    explicit CShapeRecordDesc(std::string name) : m_strName(std::move(name)) {}
    virtual ~CShapeRecordDesc() = default;

    std::string m_strName;
    std::int32_t m_nUseCount = 0;
};
