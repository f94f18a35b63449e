// The filter and sort texts of a recordset, read by a grammar of our own.
//
// Filters and sorts reach the recordsets as texts: from the settings' default
// filters and sorts, from the grids' dialogs, from the recordset's own LIKE
// conditions. None of them is ever sent as it stands: the text is read here
// into an SQL text whose every value is a "?" marker with its bound
// parameter, and whose every name is a declared column. What the grammar
// does not know (another statement, a function, a comment) is refused.
//
// Filter: comparisons (=, <>, !=, <, <=, >, >=) of a column with a literal,
// [NOT] LIKE a text, IS [NOT] NULL, joined by AND and OR, with parentheses.
// Sort: columns, each optionally ASC or DESC, separated by commas. Columns
// are written bare or between brackets; texts between single quotes with a
// quote doubled inside; numbers in decimal with "." as separator; dates as
// #yyyymmdd#, bound as dates.
#pragma once

#include "platform/database/Database.h"

#include <string>
#include <string_view>
#include <vector>

struct XSqlCondition {
    std::string m_strSql; // with "?" markers; columns as [name]
    std::vector<platform::database::Value> m_params;
};

// On success fills out and returns true; otherwise returns false with a
// French reason in error (out is then left unusable).
bool ParseSqlFilter(std::string_view text, const std::vector<std::string>& columns, XSqlCondition& out,
                    std::string& error);
bool ParseSqlSort(std::string_view text, const std::vector<std::string>& columns, XSqlCondition& out,
                  std::string& error);

// A text as a quoted SQL literal with its quotes doubled: the form a filter
// text shows; it is read back as one literal, never as SQL.
std::string QuoteSqlText(std::string_view text);
