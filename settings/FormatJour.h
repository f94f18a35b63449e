// The display format of dates: day numbers (type 6) and date-time values
// (type 9), with French day and month names, and the hours, minutes and
// seconds of a date-time value.
#pragma once

#include "settings/FormatBase.h"
#include "settings/XDateTime.h"

#include <cstdint>

class FormatJour : public FormatBase {
public:
    bool Parse(std::string_view definition) override;
    bool GetDefinition(std::string& out) const override;
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    // Empty outside 1 January 1900 to 1 January 2100.
    void FormatDayNumber(std::uint32_t dayNumber, std::string& out) const;
    // Empty for the value 0; an invalid value prints its parts as -1.
    void FormatDateTime(const XDateTime& value, std::string& out) const;

    unsigned m_nColour = 0;
    bool m_bRight = false;
    std::string m_strPattern;

private:
    void Print(int day, int month, int year, int weekDay, int hour, int minute, int second, bool withTime,
               std::string& out) const;
};
