// The criterion the filter dialog of the database grids adds to a
// recordset's filter text: the user's field, operator and value turned into
// the text the recordset's filter grammar reads (XSqlCondition), so every
// value the user typed reaches the driver as a bound parameter.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The operators offered for a field that is not a date, and for a date.
const std::vector<std::string>& AdoFilterOperators(bool date);

struct XAdoFilterChoice {
    enum Join { kNew, kAnd, kOr };
    Join join = kNew;
    std::string field;
    int type = 0;      // the dictionary's type codes: 1, 2, 3, 4, 5 or 9
    int op = -1;       // index into AdoFilterOperators; -1 none chosen
    std::string value; // the value typed, for a field that is not a date
    std::chrono::year_month_day date{}, date2{};
    int period = 1; // the month (1..12) or the quarter (1..4) chosen
    std::chrono::year_month_day today{};
};

// Appends the criterion to filter (emptied first for a new filter). False,
// with filter unchanged, when no operator is chosen, the type is none of
// those above or the value cannot be read as the field's number.
bool AddAdoFilterCriterion(std::string& filter, const XAdoFilterChoice& choice);

// The quarter (1..4) of a month.
inline int QuarterOfMonth(unsigned month) {
    return static_cast<int>((month - 1) / 3 + 1);
}
