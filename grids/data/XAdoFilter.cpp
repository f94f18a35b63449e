/*
 * Turns one choice of field, operator and value into a piece of filter text and joins it to the
 * filter. Dates become ranges of whole days, empty text a null test, values with wildcards a LIKE,
 * and other values a comparison with a checked literal. The new piece is built completely before
 * the filter is touched, so a refused choice leaves it as it was.
 */
#include "grids/data/XAdoFilter.h"

#include "grids/data/XSqlCondition.h"

#include <charconv>
#include <cstdio>

using namespace std::chrono;

// The position in these lists is the op of XAdoFilterChoice, and the date cases of
// AddAdoFilterCriterion depend on that order. The value operators carry their own spaces because
// they are joined directly to field and literal.
const std::vector<std::string>& AdoFilterOperators(bool date) {
    static const std::vector<std::string> values{" = ", " <> ", " > ", " < ", " >= ", " <= "};
    static const std::vector<std::string> dates{"le mois de", "le trimestre", "depuis le", "jusqu'au",
                                                "entre le"};
    return date ? dates : values;
}

namespace {

std::string DateLiteral(const year_month_day& d) {
    char text[16];
    std::snprintf(text, sizeof text, "#%04d%02u%02u#", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

// The field on the whole days from..to: a date column may hold a time of
// day, so the last day is taken up to the next midnight.
std::string DayRange(const std::string& field, const year_month_day* from, const year_month_day* to) {
    std::string text;
    // A null bound leaves that side of the range open.
    if (from) text = field + " >= " + DateLiteral(*from);
    if (to) {
        // Adding the day through sys_days carries over month and year ends: 31 December 2023 gives
        // < #20240101#.
        const year_month_day next{sys_days{*to} + days{1}};
        text += (text.empty() ? "" : " AND ") + field + " < " + DateLiteral(next);
    }
    return text;
}

// An opening bracket counts only together with a closing one.
bool HasWildcard(const std::string& v) {
    return v.find_first_of("%*?#") != std::string::npos ||
           (v.find('[') != std::string::npos && v.find(']') != std::string::npos);
}

} // namespace

bool AddAdoFilterCriterion(std::string& filter, const XAdoFilterChoice& c) {
    const bool date = c.type == 9;
    const auto& ops = AdoFilterOperators(date);
    if (c.op < 0 || c.op >= static_cast<int>(ops.size())) return false;
    std::string criterion;
    if (date) {
        year_month_day from{}, to{};
        const year y = c.today.year();
        switch (c.op) {
        case 0: { // the month
            if (c.period < 1 || c.period > 12) return false;
            const month m{static_cast<unsigned>(c.period)};
            // A month later than the current one is taken from last year: in March 2024, period 5
            // means May 2023, while period 3 means March 2024.
            const year in = m > c.today.month() ? y - years{1} : y;
            from = in / m / 1;
            to = year_month_day{in / m / last};
            break;
        }
        case 1: { // the quarter
            if (c.period < 1 || c.period > 4) return false;
            // Quarter 2 starts in month 3 * 2 - 2 = 4 and ends in month 6. A quarter that has not
            // begun yet is last year's.
            const month first{static_cast<unsigned>(3 * c.period - 2)};
            const year in = first > c.today.month() ? y - years{1} : y;
            from = in / first / 1;
            to = year_month_day{in / month{static_cast<unsigned>(3 * c.period)} / last};
            break;
        }
        case 2:
            from = c.date;
            break;
        case 3:
            to = c.date;
            break;
        default:
            from = c.date;
            to = c.date2;
            break;
        }
        // Only the bounds that the operator uses are checked; op 2 has no end and op 3 no start.
        if ((c.op != 3 && !from.ok()) || (c.op != 2 && !to.ok())) return false;
        criterion = DayRange(c.field, c.op == 3 ? nullptr : &from, c.op == 2 ? nullptr : &to);
    } else if (c.type == 5 && c.value.empty()) {
        // Empty text is looked for as null: "=" gives IS NULL and each other operator IS NOT NULL.
        criterion = c.field + (c.op == 0 ? " IS NULL" : " IS NOT NULL");
    } else if (HasWildcard(c.value)) {
        // The value becomes a LIKE pattern whichever operator was chosen, with * rewritten as the
        // SQL wildcard %.
        std::string pattern = c.value;
        for (char& ch : pattern)
            if (ch == '*') ch = '%';
        criterion = c.field + " LIKE " + QuoteSqlText(pattern);
    } else {
        std::string literal;
        if (c.type == 1 || c.type == 2) {
            long n = 0;
            const char* end = c.value.data() + c.value.size();
            // The whole text must be a number; "12a" and an empty value are refused.
            if (auto r = std::from_chars(c.value.data(), end, n); r.ec != std::errc() || r.ptr != end)
                return false;
            literal = std::to_string(n);
        } else if (c.type == 3 || c.type == 4) {
            double d = 0;
            const char* end = c.value.data() + c.value.size();
            if (auto r = std::from_chars(c.value.data(), end, d); r.ec != std::errc() || r.ptr != end)
                return false;
            // Written under no locale: the grammar reads "." only.
            char text[64];
            const auto r = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed, 6);
            literal.assign(text, r.ptr);
        } else if (c.type == 5) {
            literal = QuoteSqlText(c.value);
        } else {
            return false;
        }
        criterion = c.field + ops[static_cast<std::size_t>(c.op)] + literal;
    }
    // Every refusal has returned by now, so clearing the old filter here cannot lose it to a bad
    // value.
    if (c.join == XAdoFilterChoice::kNew) filter.clear();
    if (!filter.empty()) filter += c.join == XAdoFilterChoice::kOr ? " OR " : " AND ";
    filter += criterion;
    return true;
}
