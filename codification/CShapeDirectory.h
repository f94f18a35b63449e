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
    // A new empty table of that name at the end; null when the name is
    // empty or taken.
    CShapeRecordDesc* CreateTable(std::string_view name);
    // Deletes the table of that name; false when there is none. The records
    // that pointed into it must be attached again or dropped first.
    bool RemoveTable(std::string_view name);
    // Moves in the tables whose name the directory lacks, in their order; a
    // table of a name it has (or an empty entry) is deleted, the directory
    // keeping its own. The list is left empty.
    void MergeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables);

    std::vector<std::unique_ptr<CShapeRecordDesc>> m_arrRecords;
};
