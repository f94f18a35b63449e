// The library check of a code, its conversion into a label code and the
// collection of an associated code's block attributes.
#include "codification/CodeMaintenance.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/CDeport.h"
#include "codification/XCodeDocument.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "fieldbook/CViseeDocument.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A block named after the model space (found anywhere but at its start, as
// in "*MODEL_SPACE") would insert the drawing into itself.
bool IsModelSpaceName(const std::string& name) {
    const std::size_t at = name.find("MODEL_SPACE");
    return at != std::string::npos && at > 0;
}

class DefinitionCheck {
public:
    explicit DefinitionCheck(const CCode& code)
        : m_code(code), m_drawing(dynamic_cast<XEntityDocument*>(code.GetDocument())),
          m_report(dynamic_cast<CViseeDocument*>(code.GetDocument())) {}

    // A line of the report: "Code <name>: " then the message.
    void Line(const std::string& message, bool prefixed = true) {
        m_found = true;
        if (!m_report) return;
        std::string text = prefixed ? FillText(GetString(25265), {m_code.m_strCode}) : std::string();
        text += message;
        text += '\n';
        m_report->PrintReport(0, "%s", text.c_str());
    }
    void Layer(const std::string& name) {
        if (!m_drawing || !m_drawing->FindLayerByName(name)) Line(FillText(GetString(53269), {name}));
    }
    void Style(const std::string& name) {
        if (!m_drawing || !m_drawing->FindStyle(name)) Line(FillText(GetString(53270), {name}));
    }
    void LineType(const std::string& name) {
        if (!m_drawing || !m_drawing->FindLineType(name)) Line(FillText(GetString(25410), {name}));
    }
    void Block(const std::string& name, int missing) {
        if (m_drawing && m_drawing->FindBlock(name)) {
            if (IsModelSpaceName(name)) Line(GetString(25409));
        } else {
            Line(FillText(GetString(missing), {name}));
        }
    }
    bool Found() const { return m_found; }

private:
    const CCode& m_code;
    XEntityDocument* m_drawing;
    CViseeDocument* m_report;
    bool m_found = false;
};

} // namespace

bool CheckDefinition(CCode& code) {
    if (code.m_nType == CCode::kMacro) return true;
    DefinitionCheck check(code);
    for (const std::string* layer :
         {&code.m_strPlanPoint, &code.m_strPlanNumero, &code.m_strPlanAlti, &code.m_strPlanCommentaire})
        check.Layer(*layer);
    const bool attribute = code.TestOption(CCode::kAttribut);
    if (attribute) check.Layer(code.m_strPlanAttribut);
    for (const std::string* style :
         {&code.m_strStyleNumero, &code.m_strStyleAlti, &code.m_strStyleCommentaire})
        check.Style(*style);
    if (attribute) check.Block(code.m_strSymbAttribut, 53274);

    CDeport* main = code.GetDeport(0);
    // The main offset of an alignment is its line; the repair stands
    // whatever the check finds.
    if (code.m_nType == CCode::kAlignment && main) {
        main->m_nType |= 1u << CDeport::kLigne;
        main->m_nType &= ~((1u << CDeport::kBloc) | (1u << CDeport::kHachures) | (1u << CDeport::kAmorces));
    }

    const XCodeDocument* document = code.GetDocument();
    for (const auto& associated : code.m_arrCodesAssocies) {
        const CCode* found = document ? document->FindCode(associated->m_strCode) : nullptr;
        if (!found)
            check.Line(FillText(GetString(53247), {code.m_strCode, associated->m_strCode}), false);
        else if (found->m_nType != CCode::kSymbol || !found->TestOption(CCode::kPonctuel))
            check.Line(FillText(GetString(53248), {code.m_strCode, associated->m_strCode}), false);
    }

    if (code.m_nType == CCode::kSymbol && main) {
        check.Layer(main->m_strPlan);
        if (!code.IsLabel()) check.Block(main->m_strBlock, 53275);
    }
    if (code.m_nType == CCode::kAlignment && main) {
        main->m_strBlock.clear();
        for (std::size_t i = 0; i < code.m_lstDeports.size(); ++i) {
            const CDeport& offset = *code.m_lstDeports[i];
            if (i > 0 && (offset.m_nType >> CDeport::kConstruction) & 1u) continue;
            check.Layer(offset.m_strPlan);
            check.LineType(offset.m_strTypeDeLigne);
            if (i > 0 && (offset.m_nType >> CDeport::kBloc) & 1u) check.Block(offset.m_strBlock, 53275);
        }
    }
    return !check.Found();
}

bool ConvertToLabel(CCode& code) {
    if (!code.TestOption(CCode::kPonctuel) || code.m_arrAttributDefaults.empty() || code.IsLabel())
        return false;
    code.SetOption(CCode::kEtiquette, true);
    if (CDeport* main = code.GetDeport(0)) {
        main->m_strEchelleX = main->m_strEchelleY = main->m_strEchelleZ = "1.0";
        main->m_dEchelleX = main->m_dEchelleY = main->m_dEchelleZ = 1.0;
        main->m_strEchelleSousBloc[0] = "1.0";
        main->m_dEchelleSousBloc[0] = 1.0;
        // Width and depth of the third reference point: the label's text
        // height in paper millimetres.
        main->m_ptRef[2][0] = 0.0;
        main->m_ptRef[2][1] = 1.8;
        const auto* drawing = dynamic_cast<XEntityDocument*>(code.GetDocument());
        const XEntityStyle* first =
            drawing && drawing->GetStyleCount() > 0 ? drawing->GetStyleAt(0) : nullptr;
        main->m_strStyleAttribut = first ? first->GetStyleName() : std::string();
    }
    for (const auto& value : code.m_arrAttributDefaults) {
        value->m_nEtiquette = 1;
        value->m_strBlock.clear();
        value->m_bKeep = 0;
    }
    code.ResetReferencingAttributeValues();
    return true;
}

int CollectBlockAttributes(CCodeAssocieDesc& desc, const XCodeDocument& document) {
    auto& values = desc.m_arrAttributs;
    const CCode* code = document.FindCode(desc.m_strCode);
    if (!code || code->m_nType != CCode::kSymbol) return 0;
    const CDeport* main = code->GetDeport(0);
    const std::string block = main ? main->m_strBlock : std::string();
    for (const auto& value : values)
        value->m_bKeep = value->m_nEtiquette == 1 ? 1 : 0;
    std::vector<std::pair<std::string, std::string>> definitions;
    if (!document.GetBlockAttributeDefinitions(block, definitions)) return 0;
    int count = 0;
    for (const auto& definition : definitions) {
        auto match = std::find_if(values.begin(), values.end(), [&](const auto& value) {
            return (block.empty() || value->m_strBlock == block) && value->m_strTag == definition.first;
        });
        if (match != values.end()) {
            (*match)->m_bKeep = 1;
        } else {
            auto fresh = std::make_unique<CAttributDefaultValue>();
            fresh->m_strBlock = block;
            fresh->m_strTag = definition.first;
            fresh->m_strValeur = std::string(platform::text::Trim(definition.second));
            fresh->m_bKeep = 1;
            values.push_back(std::move(fresh));
        }
        ++count;
    }
    for (std::size_t i = values.size(); i-- > 0;)
        if (!values[i]->m_bKeep) values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
    return count;
}
