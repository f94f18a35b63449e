// A formula of the codification's formula language, parsed once and
// evaluated any number of times.
//
// The language is French-flavoured arithmetic over doubles: comparisons and
// logical operators, the conditional SI, a handful of functions, the
// parameters $1 to $6 and $*, the ten options, ECHELLE, fields of the
// program's records named through the context's dictionary, GIS attributes
// and comparisons of texts. Parsing reads the text with the context, because
// a word's meaning (keyword, variable, text value) depends on what the
// context's dictionary holds; the values themselves are read again at each
// evaluation. Every error is shown once, through the message box, and leaves
// the context failed with no result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XFormuleContext;

class XFormule {
public:
    enum Status : int { kOk = 0, kError = 1, kExhausted = 2 };
    // Deepest nesting the parser takes, counted in pending grammar symbols.
    static constexpr int kMaxStates = 10000;

    // Parses text with the context's names. An error is reported and leaves
    // the formula unusable.
    Status Parse(XFormuleContext& context, std::string_view text);
    // Evaluates the parsed formula; on success the context's result holds
    // its value.
    Status Evaluate(XFormuleContext& context) const;

    bool IsParsed() const { return m_bParsed; }
    const std::string& Text() const { return m_strText; }

    enum class LeafKind : std::uint8_t {
        Constant,
        ParamCount,
        Option,
        Parameter,
        Scale,
        GenerateAlti,
        Variable,
        Shape,
        TextLiteral,
    };
    struct Leaf {
        LeafKind kind = LeafKind::Constant;
        double value = 0.0;  // Constant
        int index = 0;       // option or parameter number
        bool siRead = false; // Parameter: SI had been read before it
        std::string word;    // Variable, Shape, Parameter: the name; TextLiteral: the literal
    };
    enum class Op : std::uint8_t {
        Leaf,
        True,
        Neg,
        Percent,
        Add,
        Sub,
        Mul,
        Div,
        Pow,
        Eq,
        Ne,
        Lt,
        Le,
        Gt,
        Ge,
        CondEq,
        CondNe,
        And,
        Or,
        Abs,
        Papier,
        Exp,
        Ln,
        Log,
        Racine,
        Cos,
        Sin,
        Tan,
        Mod,
        Min,
        Max,
        SiBegin,
        SiElse,
        SiEnd,
    };
    struct Instr {
        Op op;
        std::int32_t leaf; // Op::Leaf
    };

private:
    friend class XFormuleParser;
    std::string m_strText;
    std::vector<Leaf> m_leaves;
    std::vector<Instr> m_code; // postfix, evaluated on a value stack
    bool m_bParsed = false;
};

// Parses and evaluates the context's formula text: 0 when it finished (the
// value is the context's result), 1 on an error, 2 when the formula nests
// deeper than the parser takes.
int EvaluateFormula(XFormuleContext& context);

// Shows the message of the context's error code (or of the parenthesis that
// was expected) for the first error of a formula and marks the context
// failed; later calls show nothing. The parser message is not shown.
void ReportFormulaError(XFormuleContext& context, const char* parserMessage);
