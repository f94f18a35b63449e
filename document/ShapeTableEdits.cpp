/*
 * Keeps the codes and the GIS records of the drawing in step with edits to a table's field list.
 * Codes and records are matched to the table by name, and the records are found by walking the
 * drawing's entities. A field edit changes the records' values first and the table's field
 * descriptions last, since the old descriptions and their count tell which values to change.
 * MoveShapeField only builds an order and leaves the work to ReorderShapeFields.
 */
#include "document/ShapeTableEdits.h"

#include "codification/objects/XCode.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XShape.h"
#include "settings/CShapeRecord.h"

#include <algorithm>
#include <memory>
#include <numeric>

void GeneraliseShapeDefaults(CKestDoc& doc, const CShapeRecordDesc& table, std::ptrdiff_t fieldIndex) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    bool changed = false;
    for (CCode* code : codification.m_arrCodes.Items()) {
        if (!code || code->m_strTable != table.m_strName) continue;
        // The copy lets the list be compared after the rebuild: when no code's list changes,
        // neither modified flag is set.
        const std::vector<std::string> before = code->m_arrChamps;
        table.BuildDefaultList(code->m_arrChamps, fieldIndex);
        changed = changed || before != code->m_arrChamps;
    }
    if (changed) {
        fieldBook.SetModifiedFlag(true);
        codification.m_bCodificationModified = true;
    }
}

CShapeRecord* ShapeRecordOfTable(XEntity* entity, const std::string& table) {
    if (!entity) return nullptr;
    XShape* shape = nullptr;
    if (entity->m_nKind == XShape::kKind)
        shape = static_cast<XShape*>(entity);
    else if (entity->m_nKind == XCode::kKind)
        shape = static_cast<XCode*>(entity)->GetShapeData();
    CShapeRecord* record = shape ? shape->GetRecord() : nullptr;
    // A record of another table gives null, so callers can test the pointer alone.
    return record && record->m_strTable == table ? record : nullptr;
}

namespace {

std::vector<CShapeRecord*> RecordsOfTable(CKestDoc& doc, const std::string& table) {
    XDocDrawing& drawing = *DrawingOf(&doc);
    std::vector<CShapeRecord*> records;
    for (XEntity* entity : drawing.GetEntityList().Items())
        if (CShapeRecord* record = ShapeRecordOfTable(entity, table)) records.push_back(record);
    return records;
}

} // namespace

bool RemoveShapeField(CKestDoc& doc, CShapeRecordDesc& table, std::size_t index) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    auto& fields = table.m_arrAttributes;
    if (index >= fields.size()) return false;
    // Kept as an identity to compare with each value's m_pDesc; it stays valid until the erase
    // below destroys the description.
    const CShapeAttributeDesc* removed = fields[index].get();
    // The count before the removal, which tells whether a record still matches the table by
    // position.
    const std::size_t count = fields.size();
    for (CShapeRecord* record : RecordsOfTable(doc, table.m_strName)) {
        auto& values = record->m_arrFields;
        // A value bound to the field goes wherever it stands; a record that
        // matches the table goes by position.
        const auto bound = std::find_if(values.begin(), values.end(),
                                        [removed](const CShapeField& v) { return v.m_pDesc == removed; });
        // With fields A, B, C and B removed, a value bound to B goes wherever it stands. Three
        // values, none bound to B, lose the second; two values, none bound to B, are left alone.
        if (bound != values.end())
            values.erase(bound);
        else if (values.size() == count)
            values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Last, because the table owns the descriptions: the values bound to this one must be gone
    // before it is destroyed.
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    fieldBook.SetModifiedFlag(true);
    return true;
}

bool ReorderShapeFields(CKestDoc& doc, CShapeRecordDesc& table, const std::vector<std::size_t>& order) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    auto& fields = table.m_arrAttributes;
    const std::size_t count = fields.size();
    if (order.size() != count) return false;
    // Checked before anything moves: the right size, every index in range and none twice make a
    // permutation. A repeated index would move the same field out twice and leave a null
    // description.
    std::vector<bool> seen(count, false);
    for (std::size_t i : order) {
        if (i >= count || seen[i]) return false;
        seen[i] = true;
    }
    for (CShapeRecord* record : RecordsOfTable(doc, table.m_strName)) {
        if (record->m_arrFields.size() != count) continue;
        std::vector<CShapeField> values;
        values.reserve(count);
        for (std::size_t i : order)
            values.push_back(std::move(record->m_arrFields[i]));
        record->m_arrFields = std::move(values);
    }
    // Only the owning pointers move. The descriptions keep their addresses, so the values' m_pDesc
    // still point to them.
    std::vector<std::unique_ptr<CShapeAttributeDesc>> reordered;
    reordered.reserve(count);
    for (std::size_t i : order)
        reordered.push_back(std::move(fields[i]));
    fields = std::move(reordered);
    fieldBook.SetModifiedFlag(true);
    return true;
}

bool MoveShapeField(CKestDoc& doc, CShapeRecordDesc& table, std::size_t from, std::size_t to) {
    const std::size_t count = table.m_arrAttributes.size();
    if (from >= count) return false;
    // No underflow here: from < count has already ruled out an empty table.
    to = std::min(to, count - 1);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const std::size_t moved = order[from];
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
    // The place is counted after the removal, so the field ends at index to. With four fields,
    // from 0 and to 2: 0,1,2,3 becomes 1,2,3, then 1,2,0,3.
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), moved);
    return ReorderShapeFields(doc, table, order);
}
