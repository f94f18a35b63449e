// Field formula texts: the attribute values, shape field defaults and label
// texts of the codes. A text that starts with neither "=" nor "?" stands as
// it is; otherwise it is a run of segments, each introduced by "=" (a quoted
// literal or a record field reference) or "?" (an expression of the formula
// language), each with an optional "[format]" at its end. An introducer
// inside double quotes, square brackets or parentheses starts nothing.
#pragma once

#include <string>
#include <string_view>

class XFormuleContext;

// Appends the value of the text to result and returns it. shapeFieldUsed is
// set when a segment read a shapefile field or computed an expression.
std::string& EvaluateFieldFormula(XFormuleContext& context, std::string_view text, std::string& result,
                                  bool& shapeFieldUsed);
