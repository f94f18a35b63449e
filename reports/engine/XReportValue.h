// A typed value of a report variable, as the dictionary hands it out and as
// the spool and page index keep it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class XDicoVariable;

struct XReportValue {
    std::int16_t m_nType = 0; // dictionary type code: 0 none, 1-7, 9
    union {
        std::int16_t s;
        std::int32_t l;
        float f;
        double d;
        std::uint32_t u; // dates and times
        struct {
            double day;
            std::int32_t status;
        } dt;
        unsigned char raw[16];
    } m_data{};
    std::string m_strText; // type 5

    bool HasValue() const { return m_nType != 0; }
    bool IsNumber() const { return m_nType >= 1 && m_nType <= 4; }
    void Clear() {
        m_nType = 0;
        std::memset(m_data.raw, 0, sizeof m_data.raw);
        m_strText.clear();
    }
    // The value as the aggregates take it.
    double AsDouble() const;
    // What the display formats draw from.
    const void* Address() const;
    // The value of a dictionary variable; false (no value) for the types a
    // report does not print.
    bool FromVariable(const XDicoVariable& v);
    void SetText(std::string text) {
        Clear();
        m_nType = 5;
        m_strText = std::move(text);
    }
    void SetDouble(double d) {
        Clear();
        m_nType = 4;
        m_data.d = d;
    }
    // Bytes of the value in the spool (a text counts its NUL).
    std::size_t SpoolSize() const;
};

// Bytes of a value of a fixed-size type in the spool; 0 for texts and types
// without a value.
std::size_t ReportValueSize(int type);

// Equality of report values, as a break condition compares them.
bool operator==(const XReportValue& a, const XReportValue& b);
