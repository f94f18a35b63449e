// A recordset's bookmark, as the recordset grid keeps one per shown row. A
// bookmark names one record of the open cursor and stays valid across moves,
// edits and deletions until the recordset is opened or requeried again.
#pragma once

#include <optional>

class CObVariant {
public:
    CObVariant() = default;
    explicit CObVariant(long record) : m_record(record) {}
    bool IsEmpty() const { return !m_record; }
    long Record() const { return m_record.value_or(-1); }
    void Clear() { m_record.reset(); }
    friend bool operator==(const CObVariant&, const CObVariant&) = default;

private:
    std::optional<long> m_record;
};
