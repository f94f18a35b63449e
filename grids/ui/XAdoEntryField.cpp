/*
 * Builds the entry field for a bound variable by finding the recordset column that holds the same
 * address and deriving width and decimals from that column's kind.
 */
#include "grids/ui/XAdoEntryField.h"

#include "ui/fields/GEntryField.h"

std::unique_ptr<GEntryField> MakeEntryField(const XAdoRecordset& recordset, unsigned controlId,
                                            void* variable, bool checkBox) {
    for (const auto& c : recordset.Columns()) {
        if (c->m_pVariable != variable) continue;
        const int kind = c->m_nKind;
        const bool integer = kind == kAdoShort || kind == kAdoLong;
        if (checkBox) {
            if (!integer) return nullptr;
            auto field = std::make_unique<GEntryField>(kind, controlId, variable, 8, 0);
            field->SetCheckBit(1);
            return field;
        }
        // Kinds that match no branch keep 6 and 0; a text column of size 30 gives width 30 and
        // decimals -1.
        int width = 6, decimals = 0;
        if (integer)
            width = 8;
        else if (kind == kAdoFloat || kind == kAdoDouble)
            width = 12, decimals = 2;
        else if (kind == kAdoText)
            width = c->m_nSize, decimals = -1;
        return std::make_unique<GEntryField>(kind, controlId, variable, width, decimals);
    }
    return nullptr;
}
