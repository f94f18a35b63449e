// A calendar date held as a day number, the storage of value type 6.
//
// Day 1 is 1 January of year 1 in the proleptic Gregorian calendar (the leap
// rule applies before 1582 too); 0 means that no date is set. The French day
// and month names are fixed texts of the program, not taken from the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class XDate {
public:
    XDate() = default;
    explicit XDate(std::uint32_t dayNumber) : m_nDay(dayNumber) {}

    std::uint32_t GetDayNumber() const { return m_nDay; }
    void SetDayNumber(std::uint32_t dayNumber) { m_nDay = dayNumber; }
    bool IsSet() const { return m_nDay != 0; }

    // Months above 12 count as December and below 1 as January; the day is
    // capped at the month's length but a day of 0 or below reaches back into
    // the previous month. 0, 0, 0 gives no date.
    void SetDate(int day, int month, int year);
    // Day number 0 converts to 30 December of year 0.
    void GetDate(int& day, int& month, int& year) const;
    // Years, then months stepped one by one, then days stepped one by one
    // from the old day (31 January plus one month and one day is 1 March).
    void Add(int days, int months, int years);
    void SetToday();
    // 0 Monday to 6 Sunday; dates before 5 October 1582 are Julian.
    int GetDayOfWeek() const;

    static bool IsValid(int day, int month, int year);
    // 31 for every month number outside 2, 4, 6, 9 and 11, also above 12.
    static int DaysInMonth(int month, int year);
    static bool IsLeapYear(int year);
    // Index clamped to 0..6.
    static const std::string& GetDayName(int index);
    // Months clamped to 1..12.
    static const std::string& GetMonthName(int month);
    static const std::string& GetMonthShortName(int month);
    // 1..12 for a full month name spelled exactly as in the table, else 0.
    static int FindMonth(std::string_view name);

    friend bool operator==(XDate a, XDate b) { return a.m_nDay == b.m_nDay; }

private:
    std::uint32_t m_nDay = 0;
};

static_assert(sizeof(XDate) == 4, "a date is stored as a 32-bit day number");
