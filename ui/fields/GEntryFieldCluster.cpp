/*
 * Turns each kind of variable into an entry field: an AddField overload picks a numeric type code,
 * a width and a decimals value, and Add appends the field and returns it so that options can be
 * chained. Width and decimals change meaning with the type, and the control and text code rely on
 * those conventions. Each field is allocated on its own, so returned pointers survive later
 * additions.
 */
#include "ui/fields/GEntryFieldCluster.h"

GEntryField* GEntryFieldCluster::Add(unsigned type, unsigned id, void* var, int width, int decimals) {
    m_fields.push_back(std::make_unique<GEntryField>(type, id, var, width, decimals));
    return m_fields.back().get();
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::string& var, int maxLength) {
    // Decimals of -1 marks the variable as a std::string rather than a char buffer. A width below
    // 1 means no limit, while a maxLength of 21 allows 20 characters.
    return Add(5, id, &var, maxLength - 1, -1);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, char* buffer, int size) {
    // One byte is kept for the NUL: size 20 gives width 19, and the terminator can land at index
    // 19.
    return Add(5, id, buffer, size - 1, 0);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, char* buffer, int size, int count,
                                          const char** texts) {
    return Add(5, id, buffer, size - 1, 0)->SetChoices(count, texts);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int16_t* var) {
    return Add(1, id, var, 8, 0);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int16_t* var, int bit, int invert) {
    // For a check box, width carries the bit number and decimals the invert flag.
    return Add(1, id, var, bit, invert)->SetCheckBit(1);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int16_t* var, int count, const char** texts) {
    return Add(1, id, var, 8, 0)->SetChoices(count, texts);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int32_t* var) {
    return Add(2, id, var, 8, 0);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int32_t* var, int bit, int invert) {
    return Add(2, id, var, bit, invert)->SetCheckBit(1);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::int32_t* var, int count, const char** texts) {
    return Add(2, id, var, 8, 0)->SetChoices(count, texts);
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, long* var) {
    GEntryField* f = Add(2, id, var, 8, 0);
    // Type 2 alone is read and written as 32 bits, but long may be wider.
    f->m_bLongVariable = true;
    return f;
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, long* var, int bit, int invert) {
    GEntryField* f = Add(2, id, var, bit, invert)->SetCheckBit(1);
    f->m_bLongVariable = true;
    return f;
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, std::uint32_t* colour, ColourCombo* combo) {
    GEntryField* f = Add(8, id, colour, 0, 0);
    f->m_pColourCombo = combo;
    return f;
}

GEntryField* GEntryFieldCluster::AddField(unsigned id, float* var) {
    return Add(3, id, var, 12, 2);
}
GEntryField* GEntryFieldCluster::AddField(unsigned id, double* var) {
    return Add(4, id, var, 12, 2);
}
GEntryField* GEntryFieldCluster::AddField(unsigned id, XDateTime* var) {
    return Add(9, id, var, 6, 0);
}
GEntryField* GEntryFieldCluster::AddField(unsigned id, XAngle* var) {
    return Add(10, id, var, 15, 6);
}
GEntryField* GEntryFieldCluster::AddField(unsigned id, XDate* var) {
    return Add(6, id, var, 6, 0);
}
GEntryField* GEntryFieldCluster::AddField(unsigned id, XTime* var) {
    return Add(7, id, var, 6, 0);
}

GEntryField* GEntryFieldCluster::AddFieldExt(int type, unsigned id, void* var, int width, int decimals) {
    return Add(static_cast<unsigned>(type), id, var, width, decimals);
}

GEntryField* GEntryFieldCluster::FindField(unsigned id) const {
    // Duplicate ids are not rejected by Add; the first one registered is found.
    for (const auto& f : m_fields)
        if (f->m_nId == id) return f.get();
    return nullptr;
}

GEntryField* GEntryFieldCluster::GetFieldAt(int index) const {
    if (index < 0 || index >= GetFieldCount()) return nullptr;
    return m_fields[static_cast<size_t>(index)].get();
}

GEntryField* GEntryFieldCluster::SetFieldAddress(unsigned id, void* var) {
    GEntryField* f = FindField(id);
    // The type code stays, so the new variable must be of the same type as the old one.
    if (f) f->m_pVar = var;
    return f;
}

void GEntryFieldCluster::RemoveAllFields() {
    m_fields.clear();
}
