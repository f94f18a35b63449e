/*
 * Compiles a formula text to a postfix program and runs that program on a stack of doubles. The
 * lexer turns the text into tokens and stores values as leaves, the parser appends instructions in
 * the order they will run, and Evaluate walks them once from front to back. The context carries
 * the read position, the current word and the error state between these steps. The first error
 * clears m_bSuccess, after which the lexer returns only the end token and no second message is
 * shown. Evaluate gives a result only after a successful Parse.
 */
#include "settings/XFormule.h"

#include "settings/FormulaLanguage.h"
#include "settings/TextSubstitution.h"
#include "settings/Texts.h"
#include "settings/XFormuleContext.h"
#include "settings/XMessageHook.h"

#include "platform/text/Text.h"

#include <climits>
#include <cmath>

namespace {

// These values go into m_nErrorCode, and ReportFormulaError turns them into message ids. The two
// parenthesis codes are not stored by the parser; they are derived there from the "expected" flags
// of the context.
enum ErrorCode : int {
    kErrOpenParen = 1,
    kErrCloseParen = 2,
    kErrParameter = 3,
    kErrIdentifier = 5,
    kErrDivision = 6,
    kErrLogarithm = 7,
    kErrRoot = 8,
};

constexpr size_t kMaxOffending = 512;

// The integer value of a text, as the leading digits read.
std::int32_t IntegerValue(std::string_view text) {
    const long v = platform::text::ToLong(text);
    // Where long has 64 bits, a value beyond 32 bits is pinned to the nearest limit instead of
    // wrapping: 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only records the error; ReportFormulaError has to follow, because it shows the message and
// clears m_bSuccess.
void SetError(XFormuleContext& ctx, int code, std::string_view offending) {
    ctx.m_nErrorCode = code;
    ctx.m_strOffending = CutToChars(std::string(offending), kMaxOffending);
}

// The option read by "$" and a letter, as written: $l $D $G $A $L $R $P $X $Z $S.
int OptionOfLetter(char c) {
    // The place in this string plus one is the option number, so "l" is 1 and "S" is 10. Evaluate
    // subtracts the one again to index m_nOptions, so the order of the letters must match that
    // array.
    static constexpr char kLetters[] = "lDGALRPXZS";
    for (int i = 0; i < XFormuleContext::kOptionCount; ++i)
        if (kLetters[i] == c) return i + 1;
    return 0;
}

// What the parser knows about a value: a number (Expr) or a truth value (Cond). The distinction
// exists only while parsing; on the evaluation stack both are doubles.
enum class Kind { Fail, Expr, Cond };

} // namespace

// Reads the formula token by token and builds the postfix program, by
// precedence climbing: each operator has a binding power, and an operand is
// parsed with the power of the operator that waits for it.
class XFormuleParser {
public:
    XFormuleParser(XFormuleContext& ctx, XFormule& formula) : m_ctx(ctx), m_f(formula) {}

    XFormule::Status Run() {
        // The parser works with one token of lookahead in m_tok, which has to be filled before the
        // first rule looks at it.
        Next();
        const Kind k = ParseValue(0);
        // With the power 0 ParseValue takes every operator it can, so a token left over, as in "1
        // 2" or "1)", belongs to no rule.
        if (k != Kind::Fail && m_tok != kTokEnd) SyntaxError();
        if (m_exhausted) return XFormule::kExhausted;
        // A lexer error reaches the parser as an ordinary end token, and the rules may well finish
        // normally on it. Only m_bSuccess then tells that the formula was cut short.
        return m_ctx.m_bSuccess && k != Kind::Fail ? XFormule::kOk : XFormule::kError;
    }

private:
    // ---- the lexer ----

    // Leaves the next token in m_tok (and its leaf in m_leaf for a NUMBER).
    void Next() { m_tok = ReadFormulaToken(); }

    XFormulaToken ReadFormulaToken() {
        XFormuleContext& c = m_ctx;
        if (!c.m_bSuccess) return kTokEnd;
        const std::string_view text = m_f.m_strText;
        size_t pos = static_cast<size_t>(c.m_nPosition);
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        c.m_nTokenStart = static_cast<std::int32_t>(pos);
        if (pos >= text.size()) {
            m_textMode = false;
            // A further call after the end would start again at the beginning of the text. No rule
            // consumes the end token, and new rules must not do so either.
            c.m_nPosition = 0;
            return kTokEnd;
        }
        const char ch = text[pos];

        // Entered after a text variable or a text attribute. "=" and "<>" are still operators and
        // leave the mode on; whatever comes next is taken as one literal, so a word that is
        // elsewhere a function or variable name is plain text here.
        if (m_textMode) {
            if (ch == '=') return Advance(pos + 1, kTokEq);
            if (text.substr(pos, 2) == "<>") return Advance(pos + 2, kTokNe);
            std::string literal;
            ReadToken(text, pos, literal, true, true);
            // An unclosed list brings up a message, but the literal is still returned and parsing
            // goes on.
            if (literal.front() == '[' && (literal.size() < 2 || literal.back() != ']'))
                ShowUnterminatedChoiceList();
            m_textMode = false;
            c.m_nPosition = static_cast<std::int32_t>(pos);
            return Number({XFormule::LeafKind::TextLiteral, 0.0, 0, false, std::move(literal)});
        }

        if (IsDigit(ch) || ch == '.') {
            size_t end = pos;
            int points = 0;
            while (end < text.size() && (IsDigit(text[end]) || (text[end] == '.' && points < 2))) {
                if (text[end] == '.') ++points;
                ++end;
            }
            c.m_nPosition = static_cast<std::int32_t>(end);
            return Constant(platform::text::ToDouble(text.substr(pos, end - pos)));
        }

        if (IsDelimiter(ch)) {
            // The two-character operators must be tried first, or "a<=b" would be read as "<"
            // followed by "=".
            const std::string_view two = text.substr(pos, 2);
            if (two == "<=") return Advance(pos + 2, kTokLe);
            if (two == "<>") return Advance(pos + 2, kTokNe);
            if (two == ">=") return Advance(pos + 2, kTokGe);
            switch (ch) {
            case '=':
                return Advance(pos + 1, kTokEq);
            case '<':
                return Advance(pos + 1, kTokLt);
            case '>':
                return Advance(pos + 1, kTokGt);
            case '+':
                return Advance(pos + 1, kTokPlus);
            case '-':
                return Advance(pos + 1, kTokMinus);
            case '*':
                return Advance(pos + 1, kTokStar);
            case '/':
                return Advance(pos + 1, kTokSlash);
            case '^':
                return Advance(pos + 1, kTokCaret);
            case '%':
                return Advance(pos + 1, kTokPercent);
            case '&':
                return Advance(pos + 1, kTokAnd);
            case '|':
                return Advance(pos + 1, kTokOr);
            case '(':
                return Advance(pos + 1, kTokOpen);
            case ')':
                return Advance(pos + 1, kTokClose);
            case ';':
                return Advance(pos + 1, kTokSemicolon);
            case '[':
                return Advance(pos + 1, kTokOpenBracket);
            default:
                return Advance(pos + 1, kTokCloseBracket);
            }
        }

        if (!IsAsciiLetter(ch) && ch != '$') {
            // the whole character, not one byte of it
            size_t end = pos;
            platform::text::NextCodePoint(text, end);
            return LexError(kErrIdentifier, text.substr(pos, end - pos));
        }

        std::string& word = c.m_strWord;
        ReadToken(text, pos, word, false, true);
        // Set before Word is called, which moves it one further for "$*".
        c.m_nPosition = static_cast<std::int32_t>(pos);
        return Word(text, pos);
    }

    // Step 8 of the lexer: what a word stands for, in this order.
    XFormulaToken Word(std::string_view text, size_t pos) {
        XFormuleContext& c = m_ctx;
        const std::string& word = c.m_strWord;
        if (word == "$" && pos < text.size() && text[pos] == '*') {
            // The star was not part of the word; it is consumed here, or the next token would be a
            // multiplication.
            c.m_nPosition = static_cast<std::int32_t>(pos + 1);
            return Number({XFormule::LeafKind::ParamCount, 0.0, 0, false, {}});
        }
        if (word.size() == 2 && word[0] == '$' && IsAsciiLetter(word[1])) {
            // compared as written, so $l and $L are two options
            if (const int option = OptionOfLetter(text[static_cast<size_t>(c.m_nTokenStart) + 1]))
                return Number({XFormule::LeafKind::Option, 0.0, option, false, {}});
        }
        if (word.size() > 1 && word[0] == '$' && IsDigit(word[1])) {
            const std::int32_t n = IntegerValue(std::string_view(word).substr(1));
            // With two parameters given, "$2" is accepted and "$3" is an error, unless an SI was
            // read earlier in the text: from then on numbers up to 6 pass, even after that SI is
            // closed. The leaf remembers this, and Evaluate uses 0 for such a missing parameter.
            const bool given = n >= 1 && static_cast<std::uint32_t>(n) <= c.m_nParametres;
            if (!given && !(c.m_bSi && n <= 6)) return LexError(kErrParameter, word);
            return Number({XFormule::LeafKind::Parameter, 0.0, n, c.m_bSi != 0, word});
        }
        if (word == "ECHELLE") return Number({XFormule::LeafKind::Scale, 0.0, 0, false, {}});
        if (word == "GENERERALTI") return Number({XFormule::LeafKind::GenerateAlti, 0.0, 0, false, {}});
        // The name of an entity kind becomes its code as a constant, fixed at parse time; 65535
        // means that the word names no kind and the tests go on.
        if (const std::uint16_t kind = GetEntityKindCode(word); kind != 65535) return Constant(kind);
        if (word.starts_with("SHAPE.")) {
            // Only the type is checked here. The leaf keeps the word, and Evaluate resolves it
            // again to get the value of its own context. An attribute without a descriptor is
            // accepted and later counts as 0, and a word that does not resolve is tried as a
            // variable next.
            if (const CShapeAttribute* a = ResolveShapeReference(c, word)) {
                if (a->m_pDesc && a->m_nType == kShapeString)
                    m_textMode = true;
                else if (a->m_pDesc && !IsNumericShapeType(a->m_nType))
                    return LexError(kErrIdentifier, word);
                return Number({XFormule::LeafKind::Shape, 0.0, 0, false, word});
            }
        }
        // The dictionary is asked before the keywords, so a variable with the name of a function
        // hides that function.
        if (c.m_dico.GetVariable(word, c.m_variable)) {
            const int type = c.m_variable.m_nType;
            if (type == kVtString)
                m_textMode = true;
            else if (!IsNumericVariableType(type))
                // a date-time, an angle or a colour has no value here
                return LexError(kErrIdentifier, word);
            return Number({XFormule::LeafKind::Variable, 0.0, 0, false, word});
        }
        XFormulaToken token;
        if (FindFormulaKeyword(word, token)) {
            // Marks the rest of the formula as following an SI, which loosens the parameter check
            // above.
            if (token == kTokSi) c.m_bSi = 1;
            return token;
        }
        return LexError(kErrIdentifier, word);
    }

    XFormulaToken Advance(size_t pos, XFormulaToken token) {
        m_ctx.m_nPosition = static_cast<std::int32_t>(pos);
        return token;
    }
    XFormulaToken Constant(double value) {
        return Number({XFormule::LeafKind::Constant, value, 0, false, {}});
    }
    XFormulaToken Number(XFormule::Leaf leaf) {
        m_f.m_leaves.push_back(std::move(leaf));
        // The next value token overwrites this index, so the parser has to emit the leaf before it
        // reads on.
        m_leaf = static_cast<std::int32_t>(m_f.m_leaves.size() - 1);
        return kTokNumber;
    }
    // Reports at once and then ends the token stream, so that the parser unwinds without reading
    // more text.
    XFormulaToken LexError(int code, std::string_view offending) {
        SetError(m_ctx, code, offending);
        ReportFormulaError(m_ctx, "");
        return kTokEnd;
    }

    // ---- the grammar ----

    static constexpr int kBpLogic = 10;   // & |
    // A larger number binds tighter. An operator is taken only when its power is greater than that
    // of the operator waiting to the left, so "1<2=3<4" is read as (1<2)=(3<4).
    static constexpr int kBpCondEq = 20;  // = <> between conditions
    static constexpr int kBpCompare = 30; // comparisons of expressions
    static constexpr int kBpAdd = 40;
    static constexpr int kBpMul = 50;
    // Weaker than the minus sign but stronger than "*": in "2*50%" the percent applies to 50
    // alone, which gives 1.
    static constexpr int kBpPercent = 60;
    // Weaker than "^", so "-2^2" negates the finished power and gives -4.
    static constexpr int kBpUnary = 70;
    static constexpr int kBpPower = 80;

    void Emit(XFormule::Op op, std::int32_t leaf = -1) { m_f.m_code.push_back({op, leaf}); }

    Kind SyntaxError() {
        ReportFormulaError(m_ctx, "syntax error");
        return Kind::Fail;
    }
    Kind Exhausted() {
        // The flag makes Run return kExhausted instead of kError, so this limit can be told from a
        // mistake in the formula.
        if (!m_exhausted) {
            m_exhausted = true;
            ReportFormulaError(m_ctx, "memory exhausted");
        }
        return Kind::Fail;
    }
    bool Expect(XFormulaToken token) {
        if (m_tok != token) {
            SyntaxError();
            return false;
        }
        Next();
        return true;
    }

    // An operand parsed with `states` grammar symbols pending above it; the
    // count bounds the nesting, so the recursion can never run the stack out.
    Kind Operand(int bp, int states) {
        // Each caller passes the number of symbols its rule has already read: 1 for "(" or a minus
        // sign, 2 for a left operand and its operator. The amount is given back after the operand,
        // so the limit concerns depth and not the length of the formula.
        if (m_states + states > XFormule::kMaxStates) return Exhausted();
        m_states += states;
        const Kind k = ParseValue(bp);
        m_states -= states;
        return k;
    }
    Kind ExprOperand(int bp, int states) {
        const Kind k = Operand(bp, states);
        // This is also where a missing operand is caught. In "1+" the right side parses as the
        // empty condition, which is not in parentheses and so is refused. "2*(1<2)" is accepted
        // and gives 2, while ABS(1<2) needs a second pair of parentheses.
        if (k == Kind::Cond) {
            // A condition in parentheses is its value, 1 or 0, in arithmetic.
            if (m_parenCond) return Kind::Expr;
            return SyntaxError();
        }
        return k;
    }

    Kind ParseValue(int minBp) {
        // Noted now because ParsePrefix consumes the parenthesis.
        const bool opening = m_tok == kTokOpen;
        Kind left = ParsePrefix();
        // Whether left is a condition written in parentheses, and nothing more.
        bool parenCond = opening && left == Kind::Cond;
        while (left != Kind::Fail) {
            const XFormulaToken t = m_tok;
            if (t == kTokAnd || t == kTokOr) {
                // "&" and "|" have the same power and group from the left: "1=1|1=1&1=2" is (true
                // or true) and false, hence false.
                if (kBpLogic <= minBp) break;
                if (left != Kind::Cond) return SyntaxError();
                Next();
                if (Operand(kBpLogic, 2) != Kind::Cond) return Fail();
                Emit(t == kTokAnd ? XFormule::Op::And : XFormule::Op::Or);
            } else if ((t == kTokEq || t == kTokNe) && left == Kind::Cond) {
                // Equality between two conditions. It is told from equality of numbers by the kind
                // of the left side alone, since the token is the same.
                if (kBpCondEq <= minBp) break;
                Next();
                if (Operand(kBpCondEq, 2) != Kind::Cond) return Fail();
                Emit(t == kTokEq ? XFormule::Op::CondEq : XFormule::Op::CondNe);
            } else if (t == kTokEq || t == kTokNe || t == kTokLt || t == kTokLe || t == kTokGt ||
                       t == kTokGe) {
                if (kBpCompare <= minBp) break;
                if (left != Kind::Expr) return SyntaxError(); // 1<2<3
                Next();
                if (ExprOperand(kBpCompare, 2) == Kind::Fail) return Kind::Fail;
                Emit(CompareOp(t));
                // The result is now a truth value, which "&", "|" and SI require and a further "<"
                // refuses.
                left = Kind::Cond;
            } else if (t == kTokPlus || t == kTokMinus || t == kTokStar || t == kTokSlash) {
                const int bp = (t == kTokPlus || t == kTokMinus) ? kBpAdd : kBpMul;
                // Equality also stops the loop, and that makes these operators group from the
                // left: in "8-3-2" the operand 3 ends at the second "-", giving 5-2=3 and not
                // 8-1=7.
                if (bp <= minBp) break;
                if (left != Kind::Expr && !parenCond) return SyntaxError();
                left = Kind::Expr;
                Next();
                if (ExprOperand(bp, 2) == Kind::Fail) return Kind::Fail;
                Emit(t == kTokPlus    ? XFormule::Op::Add
                     : t == kTokMinus ? XFormule::Op::Sub
                     : t == kTokStar  ? XFormule::Op::Mul
                                      : XFormule::Op::Div);
            } else if (t == kTokPercent) {
                // A postfix operator: it has no right operand, so the loop simply goes on with the
                // token after it.
                if (kBpPercent <= minBp) break;
                if (left != Kind::Expr && !parenCond) return SyntaxError();
                left = Kind::Expr;
                Next();
                Emit(XFormule::Op::Percent);
            } else if (t == kTokCaret) {
                // "2^3^2" is 2^(3^2), or 512: the right operand is parsed with 79, and the power
                // 80 of the second "^" is still above that.
                if (kBpPower <= minBp) break;
                if (left != Kind::Expr && !parenCond) return SyntaxError();
                left = Kind::Expr;
                Next();
                // right-associative: the right operand takes a further "^"
                if (ExprOperand(kBpPower - 1, 2) == Kind::Fail) return Kind::Fail;
                Emit(XFormule::Op::Pow);
            } else {
                // Closing parentheses, semicolons and the end are left in m_tok for the calling
                // rule to check.
                break;
            }
            // Once an operator was applied, the value is more than the parenthesis it began with.
            parenCond = false;
        }
        // Stored last, because each nested operand has written its own answer here. ExprOperand
        // reads it directly after the return.
        m_parenCond = parenCond;
        return left;
    }

    // A wrong kind of operand whose error is not reported yet.
    Kind Fail() { return m_ctx.m_bSuccess ? SyntaxError() : Kind::Fail; }

    // Called only for the six comparison tokens, so the default case is ">=".
    static XFormule::Op CompareOp(XFormulaToken t) {
        switch (t) {
        case kTokEq:
            return XFormule::Op::Eq;
        case kTokNe:
            return XFormule::Op::Ne;
        case kTokLt:
            return XFormule::Op::Lt;
        case kTokLe:
            return XFormule::Op::Le;
        case kTokGt:
            return XFormule::Op::Gt;
        default:
            return XFormule::Op::Ge;
        }
    }

    Kind ParsePrefix() {
        switch (m_tok) {
        case kTokNumber:
            // The operand goes out before any operator that uses it, and before Next can replace
            // m_leaf.
            Emit(XFormule::Op::Leaf, m_leaf);
            Next();
            return Kind::Expr;
        case kTokOpen: {
            Next();
            // The power starts again at 0 inside parentheses. The kind is passed through, so
            // "(1<2)" stays a condition and can still be joined with "&".
            const Kind k = Operand(0, 1);
            // A missing ")" is a general syntax error here; the message about the closing
            // parenthesis is only for functions and SI.
            if (k == Kind::Fail || !Expect(kTokClose)) return Kind::Fail;
            return k;
        }
        case kTokMinus:
            Next();
            if (ExprOperand(kBpUnary, 1) == Kind::Fail) return Kind::Fail;
            Emit(XFormule::Op::Neg);
            return Kind::Expr;
        case kTokSi:
            return ParseSi();
        case kTokAbs:
            return ParseFunction(XFormule::Op::Abs, 1);
        case kTokPapier:
            return ParseFunction(XFormule::Op::Papier, 1);
        case kTokExp:
            return ParseFunction(XFormule::Op::Exp, 1);
        case kTokLn:
            return ParseFunction(XFormule::Op::Ln, 1);
        case kTokLog:
            return ParseFunction(XFormule::Op::Log, 1);
        case kTokRacine:
            return ParseFunction(XFormule::Op::Racine, 1);
        case kTokCos:
            return ParseFunction(XFormule::Op::Cos, 1);
        case kTokSin:
            return ParseFunction(XFormule::Op::Sin, 1);
        case kTokTan:
            return ParseFunction(XFormule::Op::Tan, 1);
        case kTokMod:
            return ParseFunction(XFormule::Op::Mod, 2);
        case kTokMin:
            return ParseFunction(XFormule::Op::Min, 2);
        case kTokMax:
            return ParseFunction(XFormule::Op::Max, 2);
        // The token is not consumed, as it belongs to the rule outside. An empty formula thus
        // gives 1, and SI(;10;20) gives 10.
        case kTokEnd:
        case kTokClose:
        case kTokSemicolon:
        case kTokAnd:
        case kTokOr:
        case kTokEq:
        case kTokNe:
            // the empty condition, which is true
            Emit(XFormule::Op::True);
            return Kind::Cond;
        default:
            return SyntaxError();
        }
    }

    bool OpenParen() {
        // While the flag is up, an error without a code of its own is reported as a missing "(",
        // as for "COS 1". It must be cleared once the parenthesis is found, or later syntax errors
        // would carry that message.
        m_ctx.m_bOpenParenExpected = 1;
        Next();
        if (m_tok != kTokOpen) return Expect(kTokOpen);
        m_ctx.m_bOpenParenExpected = 0;
        Next();
        return true;
    }
    bool CloseParen() {
        // The argument has already read the token after itself, so unlike in OpenParen there is no
        // Next before the test.
        m_ctx.m_bCloseParenExpected = 1;
        if (m_tok != kTokClose) return Expect(kTokClose);
        m_ctx.m_bCloseParenExpected = 0;
        Next();
        return true;
    }

    // The arguments are emitted in the order written and the function last: MIN(3;5) becomes 3, 5,
    // Min. Evaluate relies on that order when it pops them.
    Kind ParseFunction(XFormule::Op op, int arguments) {
        if (!OpenParen()) return Kind::Fail;
        if (ExprOperand(0, 2) == Kind::Fail) return Kind::Fail;
        if (arguments == 2) {
            if (!Expect(kTokSemicolon)) return Kind::Fail;
            if (ExprOperand(0, 4) == Kind::Fail) return Kind::Fail;
        }
        if (!CloseParen()) return Kind::Fail;
        Emit(op);
        return Kind::Expr;
    }

    // Emits condition, SiBegin, first value, SiElse, second value, SiEnd. There are no jumps: both
    // values are computed, and SiEnd picks one.
    Kind ParseSi() {
        if (!OpenParen()) return Kind::Fail;
        const Kind cond = Operand(0, 2);
        if (cond == Kind::Fail) return Kind::Fail;
        // A plain number is no condition, so SI(1;2;3) is refused while SI(1<2;2;3) is accepted.
        if (cond != Kind::Cond) return SyntaxError();
        Emit(XFormule::Op::SiBegin);
        if (!Expect(kTokSemicolon)) return Kind::Fail;
        if (ExprOperand(0, 4) == Kind::Fail) return Kind::Fail;
        Emit(XFormule::Op::SiElse);
        if (!Expect(kTokSemicolon)) return Kind::Fail;
        // Six symbols are pending by now: SI, the parenthesis, the condition, a semicolon, the
        // first value and another semicolon.
        if (ExprOperand(0, 6) == Kind::Fail) return Kind::Fail;
        if (!CloseParen()) return Kind::Fail;
        Emit(XFormule::Op::SiEnd);
        return Kind::Expr;
    }

    // Together with the text type this list must match the types Evaluate handles; a type added
    // only here would pass the parser and fail at each evaluation.
    static bool IsNumericShapeType(std::int32_t type) {
        return type == kShapeInteger || type == kShapeInteger64 || type == kShapeReal || type == kShapeDate ||
               type == kShapeTime || type == kShapeDateTime;
    }
    // The same agreement holds with the variable types in Evaluate.
    static bool IsNumericVariableType(int type) {
        return type == kVtShort || type == kVtLong || type == kVtFloat || type == kVtDouble ||
               type == kVtDate32 || type == kVtTime;
    }

    XFormuleContext& m_ctx;
    XFormule& m_f;
    XFormulaToken m_tok = kTokEnd;
    std::int32_t m_leaf = -1;
    bool m_textMode = false;  // after a text value: the next word is a literal
    bool m_parenCond = false; // the last value parsed was a condition in parentheses
    int m_states = 1;
    bool m_exhausted = false;
};

XFormule::Status XFormule::Parse(XFormuleContext& context, std::string_view text) {
    // Copied first, because EvaluateFormula passes a view of context.m_strFormule, which the next
    // statement assigns. The lexer and the error messages then work on texts with the same
    // content.
    m_strText.assign(text);
    context.m_strFormule = m_strText;
    m_leaves.clear();
    m_code.clear();
    m_bParsed = false;
    context.Reset();
    context.m_bOpenParenExpected = 0;
    context.m_bCloseParenExpected = 0;
    const Status status = XFormuleParser(context, *this).Run();
    m_bParsed = status == kOk;
    // A failed parse leaves half a program behind; it is dropped so that neither leaves nor
    // instructions outlast the error.
    if (!m_bParsed) {
        m_leaves.clear();
        m_code.clear();
    }
    return status;
}

namespace {

// One SI being evaluated: whether its enclosing branches are evaluated, and
// its condition.
struct SiFrame {
    bool parentEvaluates;
    bool condition;
};

XFormule::Status Fail(XFormuleContext& ctx, int code, std::string_view offending = {}) {
    SetError(ctx, code, offending);
    ReportFormulaError(ctx, "");
    return XFormule::kError;
}

// The value of a text for a comparison, and the text remembered for it.
double TextValue(const std::string& text, std::string& lastText) {
    // The text is worth its leading integer, "12B" being 12, and it is kept whole for a literal
    // that may follow.
    lastText = text;
    return IntegerValue(text);
}

} // namespace

// The formula itself is not changed, so one parsed formula can be run again with other parameters,
// variables or shapes. On an error m_dResult keeps its former value.
XFormule::Status XFormule::Evaluate(XFormuleContext& ctx) const {
    if (!m_bParsed) return kError;
    ctx.m_strFormule = m_strText;
    // Cleared for each run, or an error of an earlier run would suppress the message of a new one.
    ctx.m_bSuccess = 1;
    ctx.m_nErrorCode = 0;
    ctx.m_bEvaluate = 1;

    std::vector<double> stack;
    stack.reserve(16);
    std::vector<SiFrame> si;
    bool evaluate = true;
    std::string lastText; // the text value a text literal is compared with

    // There is no check for an empty stack: the parser emits an operator only after its operands.
    auto pop = [&stack] {
        const double v = stack.back();
        stack.pop_back();
        return v;
    };

    for (const Instr& in : m_code) {
        double a = 0.0, b = 0.0;
        switch (in.op) {
        case Op::Leaf: {
            const Leaf& leaf = m_leaves[static_cast<size_t>(in.leaf)];
            double v = 0.0;
            switch (leaf.kind) {
            case LeafKind::Constant:
                v = leaf.value;
                break;
            case LeafKind::ParamCount:
                v = ctx.m_nParametres;
                break;
            case LeafKind::Option:
                v = ctx.m_nOptions[leaf.index - 1];
                break;
            case LeafKind::Parameter:
                // Checked again because the context may now hold fewer parameters than the one the
                // formula was parsed with. The tolerated missing ones keep the 0 set above.
                if (leaf.index >= 1 && static_cast<std::uint32_t>(leaf.index) <= ctx.m_nParametres)
                    v = ctx.m_pParametres[leaf.index - 1];
                else if (!(leaf.siRead && leaf.index <= 6))
                    return Fail(ctx, kErrParameter, leaf.word);
                break;
            case LeafKind::Scale:
                v = ctx.m_dEchelle;
                break;
            case LeafKind::GenerateAlti:
                v = (XFormuleContext::GenerationFlags() & (0x8 | 0x10000)) != 0 ? 1.0 : 0.0;
                break;
            case LeafKind::Variable: {
                // Looked up by name at each run, so the current value counts. The type is also
                // taken anew, from what GetValue returns.
                if (!ctx.m_dico.GetVariable(leaf.word, ctx.m_variable))
                    return Fail(ctx, kErrIdentifier, leaf.word);
                XDicoValue value;
                switch (ctx.m_variable.GetValue(value)) {
                case kVtShort:
                    v = value.m_nShort;
                    break;
                case kVtLong:
                    v = value.m_nLong;
                    break;
                case kVtDate32:
                    v = value.m_nDay;
                    break;
                case kVtFloat:
                    v = value.m_fFloat;
                    break;
                case kVtDouble:
                    v = value.m_dDouble;
                    break;
                case kVtTime:
                    v = value.m_time.GetSeconds();
                    break;
                case kVtString:
                    v = TextValue(value.m_strText, lastText);
                    break;
                default:
                    return Fail(ctx, kErrIdentifier, leaf.word);
                }
                break;
            }
            case LeafKind::Shape: {
                const CShapeAttribute* attr = ResolveShapeReference(ctx, leaf.word);
                if (!attr) return Fail(ctx, kErrIdentifier, leaf.word);
                if (!attr->m_pDesc) break;
                switch (attr->m_nType) {
                case kShapeInteger:
                    // Only the low byte of a boolean counts, and only 1 is true: 0x101 gives 1 and
                    // 2 gives 0.
                    v = attr->m_pDesc->m_nSubType == kShapeSubtypeBoolean
                            ? ((attr->m_nValue & 0xFF) == 1 ? 1 : 0)
                            : attr->m_nValue;
                    break;
                case kShapeInteger64:
                    v = static_cast<double>(attr->m_lValue);
                    break;
                case kShapeReal:
                case kShapeDate:
                case kShapeTime:
                case kShapeDateTime:
                    v = attr->m_dValue;
                    break;
                case kShapeString:
                    v = TextValue(attr->m_strValue, lastText);
                    break;
                default:
                    return Fail(ctx, kErrIdentifier, leaf.word);
                }
                break;
            }
            case LeafKind::TextLiteral: {
                // The text on the left is already on the stack as its integer. A match pushes the
                // same integer, so "=" holds; otherwise a number that must differ is pushed. For
                // "12B" that is 12 or 0, for "Paris" 0 or 1. This needs the text value to have
                // been evaluated just before.
                const std::int32_t l = IntegerValue(lastText);
                v = TextMatchesLiteral(lastText, leaf.word) ? l : (l == 0 ? 1 : 0);
                break;
            }
            }
            stack.push_back(v);
            continue;
        }
        case Op::True:
            stack.push_back(1.0);
            continue;
        case Op::SiBegin: {
            // Read but not popped: the condition stays under the two values until SiEnd.
            const bool c = stack.back() != 0.0;
            si.push_back({evaluate, c});
            // A nested SI inside a branch that is not selected stays off, whatever its own
            // condition says.
            evaluate = evaluate && c;
            ctx.m_bEvaluate = evaluate;
            continue;
        }
        case Op::SiElse:
            // Built from the saved outer state, because evaluate itself was changed by the first
            // branch.
            evaluate = si.back().parentEvaluates && !si.back().condition;
            ctx.m_bEvaluate = evaluate;
            continue;
        case Op::SiEnd: {
            // The values come off in reverse order. For SI(1<2;10;20) the stack holds 1, 10, 20,
            // and 10 is pushed back.
            b = pop();
            a = pop();
            const bool c = pop() != 0.0;
            stack.push_back(c ? a : b);
            evaluate = si.back().parentEvaluates;
            ctx.m_bEvaluate = evaluate;
            si.pop_back();
            continue;
        }
        default:
            break;
        }

        // operators and functions
        switch (in.op) {
        case Op::Neg:
            stack.back() = -stack.back();
            continue;
        case Op::Percent:
            stack.back() *= 0.01;
            continue;
        case Op::Abs:
            stack.back() = std::fabs(stack.back());
            continue;
        case Op::Papier:
            // With a scale of 2000, PAPIER(5) is 5*2000/1000=10.
            stack.back() = stack.back() * ctx.m_dEchelle / 1000.0;
            continue;
        case Op::Exp:
            stack.back() = std::exp(stack.back());
            continue;
        // The trigonometric functions take radians.
        case Op::Cos:
            stack.back() = std::cos(stack.back());
            continue;
        case Op::Sin:
            stack.back() = std::sin(stack.back());
            continue;
        case Op::Tan:
            stack.back() = std::tan(stack.back());
            continue;
        case Op::Ln:
            // outside the selected branch of an SI, LN and RACINE never fail
            if (!evaluate)
                stack.back() = 0.0;
            else if (stack.back() <= 0.0)
                return Fail(ctx, kErrLogarithm);
            else
                stack.back() = std::log(stack.back());
            continue;
        case Op::Racine:
            if (!evaluate)
                stack.back() = 0.0;
            else if (stack.back() < 0.0)
                return Fail(ctx, kErrRoot);
            else
                stack.back() = std::sqrt(stack.back());
            continue;
        case Op::Log:
            if (stack.back() <= 0.0) return Fail(ctx, kErrLogarithm);
            stack.back() = std::log10(stack.back());
            continue;
        default:
            break;
        }

        // Everything left takes two operands. The right one is on top: for "8-3", b is 3 and a is
        // 8.
        b = pop();
        a = pop();
        double r = 0.0;
        switch (in.op) {
        case Op::Add:
            r = a + b;
            break;
        case Op::Sub:
            r = a - b;
            break;
        case Op::Mul:
            r = a * b;
            break;
        case Op::Div:
            if (b == 0.0) return Fail(ctx, kErrDivision);
            r = a / b;
            break;
        case Op::Pow:
            r = std::pow(a, b);
            break;
        case Op::Eq:
            // The numbers are compared exactly, with no tolerance.
            r = a == b;
            break;
        case Op::Ne:
            r = a != b;
            break;
        case Op::Lt:
            r = a < b;
            break;
        case Op::Le:
            r = a <= b;
            break;
        case Op::Gt:
            r = a > b;
            break;
        case Op::Ge:
            r = a >= b;
            break;
        case Op::CondEq:
            // Compares truth values, so two different numbers other than 0 would count as equal.
            r = (a != 0.0) == (b != 0.0);
            break;
        case Op::CondNe:
            r = (a != 0.0) != (b != 0.0);
            break;
        case Op::And:
            r = a != 0.0 && b != 0.0;
            break;
        case Op::Or:
            r = a != 0.0 || b != 0.0;
            break;
        case Op::Mod:
            // a remainder by 0 would be a NaN that no later step notices
            if (b == 0.0) return Fail(ctx, kErrDivision);
            // The remainder takes the sign of the first argument: MOD(-7;3) is -1.
            r = std::fmod(a, b);
            break;
        case Op::Min:
            r = a < b ? a : b;
            break;
        default:
            r = a > b ? a : b; // Max
            break;
        }
        stack.push_back(r);
    }
    // Each operator replaces its operands by one value, so a complete formula leaves exactly one.
    ctx.m_dResult = stack.empty() ? 1.0 : stack.back();
    return kOk;
}

// Parses anew on every call and returns the status,
int EvaluateFormula(XFormuleContext& context) {
    XFormule formula;
    const XFormule::Status status = formula.Parse(context, context.m_strFormule);
    if (status != XFormule::kOk) return status;
    return formula.Evaluate(context);
}

void ReportFormulaError(XFormuleContext& context, const char* /*parserMessage*/) {
    if (!context.m_bSuccess) return;
    context.m_bSuccess = 0;
    int code = context.m_nErrorCode;
    if (code == 0)
        code = context.m_bOpenParenExpected    ? kErrOpenParen
               : context.m_bCloseParenExpected ? kErrCloseParen
                                               : 0;
    std::uint32_t id = 54530;
    switch (code) {
    case kErrOpenParen:
        id = 54521;
        break;
    case kErrCloseParen:
        id = 54522;
        break;
    case kErrParameter:
        id = 54523;
        break;
    case kErrIdentifier:
        id = 54525;
        break;
    case kErrDivision:
        id = 54527;
        break;
    case kErrLogarithm:
        id = 54528;
        break;
    case kErrRoot:
        id = 54529;
        break;
    default:
        break;
    }
    const bool withWord = code == kErrParameter || code == kErrIdentifier;
    XShowMessage(kMbIconError,
                 FillMessage(GetString(id),
                             {context.m_strFormule, withWord ? context.m_strOffending : std::string()}));
}
