// The attribute texts of a block placed for a coded node: global counters,
// choice lists with their default, and formulas over the node's records.
#include "codification/CCode.h"

#include "codification/CAttributDefaultValue.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/CStyleAttribut.h"
#include "codification/CVariableGlobale.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XAttDef.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XMLeader.h"
#include "fieldbook/CVisee.h"
#include "settings/FieldFormula.h"
#include "settings/FormulaLanguage.h"
#include "settings/TextSubstitution.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XFormuleContext.h"
#include "settings/XValueType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The counter's value as text, the counter then advanced.
std::string AdvanceCounter(CVariableGlobale& counter) {
    char buffer[64] = "";
    switch (counter.m_nType) {
    case kVtShort:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(counter.m_nShort));
        ++counter.m_nShort;
        return buffer;
    case kVtLong:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(counter.m_nLong));
        ++counter.m_nLong;
        return buffer;
    case kVtFloat:
    case kVtDouble:
        std::snprintf(buffer, sizeof buffer, "%.0f", counter.m_dDouble);
        counter.m_dDouble += 1.0;
        return buffer;
    case kVtString: {
        std::string result = counter.m_strValue;
        std::snprintf(buffer, sizeof buffer, "%ld", std::strtol(result.c_str(), nullptr, 10) + 1);
        counter.m_strValue = buffer;
        return result;
    }
    default:
        return {};
    }
}

} // namespace

std::string XCodeDocument::NextCounterValue(const std::string& text) {
    std::string name = text.empty() || text[0] != '#' ? text : text.substr(1);
    // "#NAME[format]": the value shown through the display format named.
    std::string format;
    if (const std::size_t open = name.find('['); open != std::string::npos && open > 0) {
        const std::size_t close = name.rfind(']');
        if (close != std::string::npos && close > open) format = name.substr(open + 1, close - open - 1);
        name.resize(open);
    }
    CVariableGlobale* counter = FindGlobalVariable(name);
    if (!counter) {
        // A translated text is data: the name fills its marker, nothing else.
        ShowMessage(
            FillText("Le compteur %s doit être créé dans les variables globales de la codification", {name}),
            64);
        return {};
    }
    std::string result = AdvanceCounter(*counter);
    XFormat display;
    if (!format.empty() && display.Create(format, kVtLong)) {
        const std::int32_t value = static_cast<std::int32_t>(std::strtol(result.c_str(), nullptr, 10));
        std::string shown;
        if (display.FormatValue(kVtLong, &value, shown, false)) result = shown;
    }
    return result;
}

namespace {

// The context a node's label lines and attribute values are evaluated in:
// the node's parameters, the drawing's scale, and the records a formula may
// name, each bound for as long as the context lives.
class NodeTextContext {
public:
    // node: the node the texts are for; records: the node whose record
    // "CVERTEX" shows (the pivot when the link asks for it); measured: the
    // object whose measures "CRITERE" shows (none: empty measures).
    NodeTextContext(CCode& code, CCodeVertex* node, CCodeVertex* records, const XEntity* measured)
        : m_context(node ? node->m_nParam.data() : code.m_nParam.data(),
                    static_cast<std::uint32_t>(node ? node->m_nNbParam : code.m_nParamCount), ScaleOf(code)) {
        XDico& dico = m_context.m_dico;
        dico.SetCategory("CODE", &code);
        if (CDeport* main = code.GetDeport(0)) dico.SetCategory("DEPORT", main);
        if (records) dico.SetCategory("CVERTEX", records);
        CVisee* visee = node ? node->GetVisee() : nullptr;
        if (visee) dico.SetCategory("VISEE", visee);
        m_context.SetContextObject(visee);
        auto* stations = dynamic_cast<CStationDocument*>(code.GetDocument());
        CStationVavo* station = stations && visee ? stations->FindStation(visee->m_strStation) : nullptr;
        dico.SetCategory("STATION", station ? station : &m_noStation);
        if (measured) measured->AccumulateMeasures(m_measures);
        dico.SetCategory("CRITERE", &m_measures);
    }
    XFormuleContext& Get() { return m_context; }
    // The text's value; false when it gave nothing and said no value was made.
    bool Evaluate(const std::string& text, std::string& value) {
        value.clear();
        bool produced = false;
        EvaluateFieldFormula(m_context, text, value, produced);
        return !value.empty() || produced;
    }

private:
    static double ScaleOf(const CCode& code) {
        const auto* drawing = dynamic_cast<const XEntityDocument*>(code.GetDocument());
        return drawing ? drawing->GetScaleDenominator() : 1.0;
    }
    XFormuleContext m_context;
    CStationVavo m_noStation;
    XEntityMesures m_measures;
};

} // namespace

void CCode::BuildLeaderTexts(CCodeVertex* node, const CCodeAssocieDesc* description, XMLeader* leader) {
    if (!leader) return;
    const auto& lines = description ? description->m_arrAttributs : m_arrAttributDefaults;
    // The pivot's node, code and object stand for the node's when the link asks for them.
    CCodeVertex* pivot = node ? node->GetPivot() : nullptr;
    CCode* pivotCode = pivot && pivot->m_pObject ? pivot->m_pObject->GetCCode() : nullptr;
    const bool onPivot = description && (description->m_nFlags & CCodeAssocieDesc::kAccesNoeud) && pivotCode;
    CCode& code = onPivot ? *pivotCode : *this;
    NodeTextContext context(code, node, onPivot ? pivot : node, node ? node->m_pObject : nullptr);
    for (const auto& line : lines) {
        if (!line || line->m_nEtiquette != 1) continue;
        if (!line->m_strValidite.empty()) {
            std::int16_t count = 0;
            const std::vector<double> valid =
                context.Get().EvaluateList("SI(" + line->m_strValidite + ";1;0)", count);
            if (!valid.empty() && valid.front() == 0) continue;
        }
        const CStyleAttribut* style = m_pDoc ? m_pDoc->FindCodeStyle(line->m_strStyle) : nullptr;
        std::string text;
        context.Evaluate(line->m_strValeur, text);
        leader->m_lines.push_back(std::make_unique<XMLeaderTextDesc>(text, style));
    }
}

bool CCode::EvaluateInsertAttributes(XInsert& insert, CCodeVertex* node) {
    auto* symbol = node ? dynamic_cast<XSymbole*>(node->m_pObject) : nullptr;
    // Counter values once taken are kept: a rebuild takes no new number.
    std::vector<std::string>* remembered = symbol ? &symbol->m_arrAttributes
                                           : node ? &node->m_arrCounterValues
                                                  : nullptr;
    // The formulas' records, made once for the insert: the pivot's node and
    // object when the link to it asks for them, the insert itself otherwise.
    std::optional<NodeTextContext> context;
    auto formulas = [&]() -> NodeTextContext& {
        if (context) return *context;
        const CCodeAssocieDesc* link = symbol ? symbol->m_pCreatingAssociated : nullptr;
        CCodeVertex* pivot = node ? node->GetPivot() : nullptr;
        if (link && (link->m_nFlags & CCodeAssocieDesc::kAccesNoeud) && pivot)
            context.emplace(*this, node, pivot, pivot->m_pObject);
        else
            context.emplace(*this, node, node, &insert);
        context->Get().m_dico.SetCategory("SYMBOLE", &insert);
        return *context;
    };
    for (const auto& entity : insert.GetAttributes()) {
        auto* attribute = dynamic_cast<XAttrib*>(entity.get());
        if (!attribute) continue;
        const std::string& d = attribute->m_defaultText;
        if (d.empty()) continue;
        if (d[0] == '#') {
            if (attribute->m_text.rfind('#', 0) != 0) continue;
            if (remembered) {
                const std::string key = attribute->m_tag + ":";
                bool known = false;
                for (const std::string& entry : *remembered)
                    if (entry.rfind(key, 0) == 0) {
                        attribute->SetTextAndHeight(attribute->m_height, entry.substr(key.size()));
                        known = true;
                        break;
                    }
                if (known) continue;
            }
            const std::string value = m_pDoc ? m_pDoc->NextCounterValue(d) : std::string();
            attribute->SetTextAndHeight(attribute->m_height, value);
            if (remembered) remembered->push_back(attribute->m_tag + ":" + value);
        } else if (d[0] == '=' || d[0] == '?') {
            std::string value;
            if (formulas().Evaluate(d, value)) attribute->SetTextAndHeight(attribute->m_height, value);
        } else if (d[0] == '[' && d.back() == '}') {
            if (!attribute->m_text.empty()) continue;
            const std::size_t brace = d.rfind('{');
            if (brace != std::string::npos && brace > 0)
                attribute->SetTextAndHeight(attribute->m_height, d.substr(brace + 1, d.size() - brace - 2));
        }
    }
    return true;
}

bool CCode::ExpandMacro(std::string& token, const MacroToken& m) const {
    std::string text = m_strCodeAssocie;
    auto replaceAll = [&text](const std::string& key, const std::string& value) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    };
    // Centimetres, truncated.
    auto cm = [](double metres) {
        // A typed offset can be any number: beyond the range it is the range's
        // end, kept symmetric so that a right offset can be written negated.
        const double c = metres * 100.0;
        if (!(c == c)) return std::int32_t{0};
        return static_cast<std::int32_t>(std::clamp(c, -double(INT32_MAX), double(INT32_MAX)));
    };
    auto number = [](std::int32_t n) { return std::to_string(n); };
    const std::int32_t left = m.excentrement >= 0 ? cm(m.excentrement) : 0;
    const std::int32_t right = m.excentrement < 0 ? cm(m.excentrement) : 0;
    const std::int32_t perpLeft = m.perpendiculaire >= 0 ? cm(m.perpendiculaire) : 0;
    const std::int32_t perpRight = m.perpendiculaire < 0 ? cm(m.perpendiculaire) : 0;
    // Parallel and projection links name the code they follow.
    const bool named = m.link == 5 || m.link == 7 || m.link == -5 || m.link == -7;
    replaceAll("$l", number(m.link) + (named ? m.reference : std::string()));
    for (std::size_t i = 0; i < 6; ++i)
        replaceAll("$" + std::to_string(i + 1), number(m.params[i]));
    replaceAll("$A", number(cm(m.ajoutDistance)));
    replaceAll("$Z", number(cm(m.deltaZ)));
    replaceAll("$G", number(left));
    replaceAll("$D", number(-right));
    replaceAll("$S", number(cm(m.symetrie)));
    replaceAll("$P", number(cm(m.prolongement)));
    replaceAll("$X", number(cm(m.excLigne)));
    replaceAll("$L", number(perpLeft));
    replaceAll("$R", number(-perpRight));
    if (const CCode* current = m_pDoc ? m_pDoc->GetCurrentOpenCode() : nullptr) {
        for (std::size_t i = 0; i < 6; ++i)
            replaceAll("$C" + std::to_string(i + 1), number(current->m_nParam[i]));
        replaceAll("$C", current->m_strCode);
    }

    // Each bracketed expression, with the function it belongs to, becomes
    // its value.
    auto* drawing = dynamic_cast<XEntityDocument*>(m_pDoc);
    const double scale = drawing ? drawing->GetScaleDenominator() : 1.0;
    for (std::size_t open; (open = text.find('(')) != std::string::npos;) {
        std::size_t start = open;
        FindFormulaKeywordBefore(text, start);
        std::size_t close = std::string::npos;
        for (std::size_t i = open + 1, depth = 1; i < text.size(); ++i) {
            if (text[i] == '(') ++depth;
            if (text[i] == ')' && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close == std::string::npos) {
            // Named, since the observation may carry several macros.
            if (m_pDoc) m_pDoc->ShowMessage(GetString(58804) + " (macro " + m_strCode + ")", 64);
            token = text;
            return false;
        }
        XFormuleContext context(m.params.data(), static_cast<std::uint32_t>(m.paramCount), scale, m.link,
                                left, right, cm(m.ajoutDistance), perpLeft, perpRight, cm(m.prolongement),
                                cm(m.excLigne), cm(m.deltaZ), cm(m.symetrie));
        std::int16_t count = 0;
        const std::vector<double> values = context.EvaluateList(text.substr(start, close - start + 1), count);
        if (values.empty()) {
            token = text;
            return false;
        }
        text.replace(start, close - start + 1, number(static_cast<std::int32_t>(values.front())));
    }
    token = text;
    if (!m.values.empty()) {
        token += '!';
        for (const std::string& value : m.values)
            token += value + '!';
    }
    return true;
}
