/*
 * Holds the state a formula is evaluated against and finds the GIS attributes that its words name.
 * The constructor and setters supply the inputs, then Reset puts back the working flags before
 * EvaluateFormula runs and leaves its value in m_dResult; EvaluateList repeats that cycle over the
 * pieces of one text. The generation flags come from a reader shared by all contexts, whereas
 * ResolveShapeReference starts from the owner and observation set on the one context it is given.
 */
#include "settings/XFormuleContext.h"

#include "settings/XFormule.h"

#include "platform/text/Text.h"

#include <climits>

namespace {

std::function<std::int32_t()>& GenerationFlagsReader() {
    static std::function<std::int32_t()> reader;
    return reader;
}

// What a table reference that finds nothing on a known observation gives: an
// attribute without a description, read as 0.
CShapeAttribute& SharedEmptyAttribute() {
    static CShapeAttribute empty;
    return empty;
}

} // namespace

XFormuleContext::XFormuleContext(const std::int32_t* parameters, std::uint32_t count, double scale,
                                 std::int32_t option1, std::int32_t option2, std::int32_t option3,
                                 std::int32_t option4, std::int32_t option5, std::int32_t option6,
                                 std::int32_t option7, std::int32_t option8, std::int32_t option9,
                                 std::int32_t option10)
    : m_pParametres(parameters), m_nParametres(count), m_dEchelle(scale) {
    SetOptions(option1, option2, option3, option4, option5, option6, option7, option8, option9, option10);
}

void XFormuleContext::SetParametres(const std::int32_t* parameters, std::uint32_t count) {
    m_pParametres = parameters;
    // A null array counts as no parameters, whatever count says.
    m_nParametres = parameters ? count : 0;
}

void XFormuleContext::SetOptions(std::int32_t option1, std::int32_t option2, std::int32_t option3,
                                 std::int32_t option4, std::int32_t option5, std::int32_t option6,
                                 std::int32_t option7, std::int32_t option8, std::int32_t option9,
                                 std::int32_t option10) {
    const std::int32_t options[kOptionCount] = {option1, option2, option3, option4, option5,
                                                option6, option7, option8, option9, option10};
    std::copy(std::begin(options), std::end(options), m_nOptions);
}

// Parameters, options, dictionary, owner, observation and m_dResult are left alone, which lets
// several formulas share one context.
void XFormuleContext::Reset() {
    m_bSuccess = 1;
    m_nPosition = 0;
    m_nErrorCode = 0;
    m_bSi = 0;
    m_bEvaluate = 1;
}

std::vector<double> XFormuleContext::EvaluateList(std::string_view text, std::int16_t& count) {
    size_t pieces = 1;
    for (char c : text)
        if (c == '!') ++pieces;
    count = 0;
    // The count is returned in 16 bits, so a text of more than 32767 pieces is refused before
    // anything is evaluated.
    if (pieces > static_cast<size_t>(INT16_MAX)) return {};

    std::vector<double> values;
    values.reserve(pieces);
    bool failed = false;
    size_t start = 0;
    // Empty pieces keep their place: "3!!5" gives 3, 0 and 5, and an empty text gives a single 0.
    // Each piece overwrites m_strFormule, so text must not be a view of that string.
    while (true) {
        const size_t bang = text.find('!', start);
        const std::string_view piece =
            text.substr(start, bang == std::string_view::npos ? text.npos : bang - start);
        m_strFormule.assign(piece);
        Reset();
        if (piece.empty()) {
            values.push_back(0.0);
        } else {
            // A failure does not stop the loop. Reset has cleared the previous one, so each faulty
            // piece can report its own error.
            failed |= EvaluateFormula(*this) != XFormule::kOk;
            values.push_back(m_dResult);
        }
        if (bang == std::string_view::npos) break;
        start = bang + 1;
    }
    if (failed) return {};
    count = static_cast<std::int16_t>(values.size());
    return values;
}

void XFormuleContext::SetGenerationFlagsReader(std::function<std::int32_t()> reader) {
    GenerationFlagsReader() = std::move(reader);
}

std::int32_t XFormuleContext::GenerationFlags() {
    const auto& reader = GenerationFlagsReader();
    return reader ? reader() : 0;
}

CShapeAttribute* ResolveShapeReference(XFormuleContext& context, std::string_view word) {
    if (!word.starts_with("SHAPE.")) return nullptr;
    std::string rest(word.substr(6));

    int order = 1;
    std::string sortField;
    bool ascending = true;
    const size_t open = rest.find('(');
    const size_t close = open == std::string::npos ? std::string::npos : rest.find(')', open + 1);
    // Takes out the selector in parentheses: "SHAPE.ROUTE(2,DATE DESC).NOM" leaves "ROUTE.NOM" in
    // rest, with sortField "DATE" and ascending false. This comes before the search for the dot,
    // so that a dot inside the parentheses cannot split the name.
    if (open != std::string::npos && open > 0 && close != std::string::npos) {
        const std::string inside = rest.substr(open + 1, close - open - 1);
        rest = rest.substr(0, open) + rest.substr(close + 1);
        order = static_cast<int>(std::clamp<long>(platform::text::ToLong(inside), INT_MIN, INT_MAX));
        const size_t comma = inside.find(',');
        if (comma != std::string::npos && comma > 0) {
            std::string_view sort = std::string_view(inside).substr(comma + 1);
            if (const size_t desc = sort.find(" DESC"); desc != std::string_view::npos) {
                sort = sort.substr(0, desc);
                ascending = false;
            }
            sortField.assign(platform::text::Trim(sort));
        }
    }

    const size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0) {
        // a bare field: the owner's own attributes
        return context.m_pOwner ? context.m_pOwner->FindNamedAttribute(rest) : nullptr;
    }
    const std::string table = rest.substr(0, dot);
    const std::string field = rest.substr(dot + 1);
    // With ".END" the search starts from the owner's end observation: "T.F.END" looks up F in
    // table T there, and a miss stays null.
    if (const size_t end = field.find(".END"); end != std::string::npos && end > 0) {
        XFormuleObservation* last = context.m_pOwner ? context.m_pOwner->GetEndObservation() : nullptr;
        if (!last) return nullptr;
        return last->FindLinkedShapeAttribute(table, field.substr(0, end), order, sortField, ascending);
    }
    // No observation gives null, which callers can tell apart from a known observation without a
    // match, answered below by the empty attribute.
    if (!context.m_pObservation) return nullptr;
    if (CShapeAttribute* found =
            context.m_pObservation->FindLinkedShapeAttribute(table, field, order, sortField, ascending))
        return found;
    return &SharedEmptyAttribute();
}
