// The codification's directory of GIS table descriptors, kept by the
// document and stored in the codification file.
#pragma once

#include "settings/CShapeRecordDesc.h"

#include <memory>
#include <string_view>
#include <vector>

class CShapeDirectory {
public:
    // The first descriptor of exactly that name (case counts); null when none.
    CShapeRecordDesc* Find(std::string_view name) const;
    void RemoveAll() { m_arrRecords.clear(); }

    std::vector<std::unique_ptr<CShapeRecordDesc>> m_arrRecords;
};
