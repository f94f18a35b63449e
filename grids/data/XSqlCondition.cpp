/*
 * Turns a filter or sort text into SQL built piece by piece from what the reader recognises.
 * ParseSqlFilter and ParseSqlSort clear the result and run a Reader over the text: Next cuts one
 * token at a time into m_tok, and the grammar methods look at it, append their SQL to m_strSql and
 * move on. Or, And and Factor call one another by precedence, and Column and Literal handle the
 * operands. Each of these five expects its first token to be in m_tok already and leaves the
 * following one there. A false result travels straight up to the caller, with the reason in
 * m_error.
 */
#include "grids/data/XSqlCondition.h"

#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

enum class Tok { End, Name, Text, Number, Date, Op, Comma, Open, Close };

struct Token {
    Tok kind = Tok::End;
    std::string text; // a name as written, a text without its quotes, an operator
    // Set for [name], so that Is does not take a column written [ASC] or [OR] for a keyword.
    bool bracketed = false;
};

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 64;

// Keeps the text, the columns and the result without copying them, so all three must outlive it.
// An object reads one text once, as m_at is never wound back.
class Reader {
public:
    Reader(std::string_view text, const std::vector<std::string>& columns, XSqlCondition& out)
        : m_text(text), m_columns(columns), m_out(out) {}

    bool Filter() {
        if (!Next()) return false;
        if (!Or(0)) return false;
        // The grammar stops at the first token it cannot continue with, so a leftover such as the
        // second 1 in "[a] = 1 1" is caught here.
        return AtEnd();
    }

    bool Sort() {
        if (!Next()) return false;
        for (;;) {
            if (!Column()) return false;
            if (m_tok.kind == Tok::Name && !m_tok.bracketed && (Is("ASC") || Is("DESC"))) {
                m_out.m_strSql += Is("ASC") ? " ASC" : " DESC";
                if (!Next()) return false;
            }
            if (m_tok.kind != Tok::Comma) break;
            m_out.m_strSql += ", ";
            // A column must follow the comma: "[a]," reaches Column with an End token and is
            // refused.
            if (!Next()) return false;
        }
        return AtEnd();
    }

    std::string m_error;

private:
    bool Fail(std::uint32_t id, std::string_view detail = {}) {
        // Keeps the first reason given. The constant false result lets a caller fail and return in
        // one statement.
        if (m_error.empty()) m_error = FillMessage(GetString(id), {detail});
        return false;
    }

    bool AtEnd() {
        if (m_tok.kind == Tok::End) return true;
        return Fail(61174, m_tok.text);
    }

    // Keywords match in either case, given here in capitals, whereas Column compares names exactly
    // as written.
    bool Is(const char* keyword) const {
        if (m_tok.kind != Tok::Name || m_tok.bracketed) return false;
        std::string upper = m_tok.text;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper == keyword;
    }

    static bool NameChar(unsigned char c, bool first) {
        // Bytes from 0x80 up count as letters, so an accented name in UTF-8 can stand without
        // brackets. A digit is accepted only after the first character.
        return std::isalpha(c) || c == '_' || c >= 0x80 || (!first && std::isdigit(c));
    }

    // Reads the token at m_at and moves m_at past it. The end of the text is a token of its own,
    // so true with Tok::End is no failure; false means an unclosed or unknown piece.
    bool Next() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        m_tok = Token{};
        if (m_at >= m_text.size()) return true;
        const char c = m_text[m_at];
        if (c == '\'') {
            std::string value;
            for (std::size_t i = m_at + 1;; ++i) {
                if (i >= m_text.size()) return Fail(61175);
                if (m_text[i] == '\'') {
                    // A doubled quote is one quote of the value and does not close it: 'l''eau'
                    // gives l'eau.
                    if (i + 1 < m_text.size() && m_text[i + 1] == '\'') {
                        value += '\'';
                        ++i;
                        continue;
                    }
                    m_at = i + 1;
                    break;
                }
                value += m_text[i];
            }
            m_tok = {Tok::Text, std::move(value)};
            return true;
        }
        if (c == '#') {
            // A date: #yyyymmdd#, eight digits, bound as a date.
            const auto close = m_text.find('#', m_at + 1);
            if (close == std::string_view::npos) return Fail(61175);
            const std::string_view digits = m_text.substr(m_at + 1, close - m_at - 1);
            // Exactly eight digits are required here, so the fixed substr and stoi calls in
            // Literal cannot throw.
            if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), [](char d) {
                    return std::isdigit(static_cast<unsigned char>(d));
                }))
                return Fail(61174, m_text.substr(m_at, close - m_at + 1));
            m_tok = {Tok::Date, std::string(digits)};
            m_at = close + 1;
            return true;
        }
        if (c == '[') {
            const auto close = m_text.find(']', m_at + 1);
            if (close == std::string_view::npos) return Fail(61175);
            m_tok = {Tok::Name, std::string(m_text.substr(m_at + 1, close - m_at - 1)), true};
            m_at = close + 1;
            return true;
        }
        if (NameChar(static_cast<unsigned char>(c), true)) {
            std::size_t end = m_at + 1;
            while (end < m_text.size() && NameChar(static_cast<unsigned char>(m_text[end]), false))
                ++end;
            m_tok = {Tok::Name, std::string(m_text.substr(m_at, end - m_at))};
            m_at = end;
            return true;
        }
        // The number is cut loosely and judged in Literal. In 1e-5 the minus follows an e and
        // stays inside; 1-2 falls apart into the tokens 1 and -2.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            std::size_t end = m_at + 1;
            while (end < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[end])) ||
                                           m_text[end] == '.' || m_text[end] == 'e' || m_text[end] == 'E' ||
                                           ((m_text[end] == '-' || m_text[end] == '+') &&
                                            (m_text[end - 1] == 'e' || m_text[end - 1] == 'E'))))
                ++end;
            m_tok = {Tok::Number, std::string(m_text.substr(m_at, end - m_at))};
            m_at = end;
            return true;
        }
        // The two-character operators come first, otherwise <= would be read as < followed by a
        // stray =.
        static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            if (m_text.substr(m_at).starts_with(op)) {
                m_tok = {Tok::Op, op};
                m_at += std::char_traits<char>::length(op);
                return true;
            }
        }
        if (c == ',' || c == '(' || c == ')') {
            m_tok = {c == ',' ? Tok::Comma : c == '(' ? Tok::Open : Tok::Close, std::string(1, c)};
            ++m_at;
            return true;
        }
        // One byte is enough for the message: bytes from 0x80 up were taken as names above, so
        // this one is a whole ASCII character.
        return Fail(61174, m_text.substr(m_at, 1));
    }

    bool Column() {
        if (m_tok.kind != Tok::Name) return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
        if (std::find(m_columns.begin(), m_columns.end(), m_tok.text) == m_columns.end())
            return Fail(61173, m_tok.text);
        // The name cannot contain a closing bracket: a bare name has no such character and a
        // bracketed one ends at the first.
        m_out.m_strSql += "[" + m_tok.text + "]";
        return Next();
    }

    // Adds the parameter and its "?" together, so the nth marker in the SQL always belongs to the
    // nth parameter.
    bool Literal() {
        if (m_tok.kind == Tok::Text) {
            m_out.m_params.emplace_back(m_tok.text);
        } else if (m_tok.kind == Tok::Date) {
            const std::string& d = m_tok.text;
            platform::database::Timestamp t;
            t.year = std::stoi(d.substr(0, 4));
            t.month = std::stoi(d.substr(4, 2));
            t.day = std::stoi(d.substr(6, 2));
            // Eight digits can still be no date: #20241301# has month 13 and is refused here.
            if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31) return Fail(61174, "#" + d + "#");
            m_out.m_params.emplace_back(t);
        } else if (m_tok.kind == Tok::Number) {
            const std::string& n = m_tok.text;
            // from_chars accepts a leading minus but no plus, so the plus is stepped over.
            const char* first = n.data() + (n[0] == '+' ? 1 : 0);
            const char* last = n.data() + n.size();
            std::int64_t i = 0;
            double d = 0;
            // An integer is tried first and must use up the whole token. 1e5, or a value beyond 64
            // bits, becomes a double; 1.2.3 leaves a rest both times and is refused.
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last)
                m_out.m_params.emplace_back(i);
            else if (auto r2 = std::from_chars(first, last, d); r2.ec == std::errc() && r2.ptr == last)
                m_out.m_params.emplace_back(d);
            else
                return Fail(61174, n);
        } else {
            return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
        }
        m_out.m_strSql += "?";
        return Next();
    }

    // AND binds tighter than OR because each side of an OR is a whole And. The depth is passed on
    // unchanged, since only a parenthesis deepens the recursion.
    bool Or(int depth) {
        if (!And(depth)) return false;
        while (Is("OR")) {
            m_out.m_strSql += " OR ";
            if (!Next() || !And(depth)) return false;
        }
        return true;
    }

    bool And(int depth) {
        if (!Factor(depth)) return false;
        while (Is("AND")) {
            m_out.m_strSql += " AND ";
            if (!Next() || !Factor(depth)) return false;
        }
        return true;
    }

    bool Factor(int depth) {
        if (m_tok.kind == Tok::Open) {
            // The outermost parenthesis comes with depth 0, so 64 nested ones pass and the 65th is
            // refused. Each level costs a call of Or, And and Factor.
            if (depth >= kMaxDepth) return Fail(61174, "(");
            m_out.m_strSql += "(";
            if (!Next() || !Or(depth + 1)) return false;
            if (m_tok.kind != Tok::Close) return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
            m_out.m_strSql += ")";
            return Next();
        }
        // Outside a parenthesis a comparison must begin with a column, so "1 = 1" is refused.
        if (!Column()) return false;
        if (m_tok.kind == Tok::Op) {
            m_out.m_strSql += " " + m_tok.text + " ";
            return Next() && Literal();
        }
        if (Is("IS")) {
            if (!Next()) return false;
            const bool negated = Is("NOT");
            if (negated && !Next()) return false;
            if (!Is("NULL")) return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
            m_out.m_strSql += negated ? " IS NOT NULL" : " IS NULL";
            return Next();
        }
        // After a column, NOT leads only to LIKE; IS NOT NULL has been handled above.
        const bool negated = Is("NOT");
        if (negated && !Next()) return false;
        if (Is("LIKE")) {
            m_out.m_strSql += negated ? " NOT LIKE " : " LIKE ";
            if (!Next()) return false;
            // Literal would also take a number or a date, so the text is demanded before calling
            // it.
            if (m_tok.kind != Tok::Text) return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
            return Literal();
        }
        return Fail(m_tok.kind == Tok::End ? 61176 : 61174, m_tok.text);
    }

    std::string_view m_text;
    const std::vector<std::string>& m_columns;
    XSqlCondition& m_out;
    std::size_t m_at = 0;
    Token m_tok;
};

} // namespace

bool ParseSqlFilter(std::string_view text, const std::vector<std::string>& columns, XSqlCondition& out,
                    std::string& error) {
    // The reader only appends, so an earlier result has to go first.
    out = {};
    Reader reader(text, columns, out);
    if (reader.Filter()) return true;
    // The caller's error text is written only on failure and keeps its old content on success.
    error = reader.m_error;
    return false;
}

bool ParseSqlSort(std::string_view text, const std::vector<std::string>& columns, XSqlCondition& out,
                  std::string& error) {
    out = {};
    Reader reader(text, columns, out);
    if (reader.Sort()) return true;
    error = reader.m_error;
    return false;
}

// Matches the way Next reads a text: O'Brien becomes 'O''Brien' and is read back as O'Brien.
std::string QuoteSqlText(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}
