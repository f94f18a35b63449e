// The code text of an observation applied to the open codes: its tokens
// open, select or continue an open code, and each gives that code one node.
// With them, what the generators read of the document, the opening of a
// code for a station, the question before a second object of a code and
// the copying of an attribute default across the codification.
#include "document/CKestDoc.h"
#include "document/MacroExpansion.h"

#include "codification/CGenerationRun.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/DocumentMessages.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

using kst::document::FillText;
using kst::document::kIconError;
using kst::document::kIconInformation;
using kst::document::kIconQuestionYesNo;
constexpr unsigned kOkCancel = 1;

// The earliest of the positions that exist; npos when none.
std::size_t Earliest(std::initializer_list<std::size_t> positions) {
    std::size_t best = std::string::npos;
    for (std::size_t p : positions)
        best = std::min(best, p);
    return best;
}

// Where the code part of a text ends: at its first double quote or its
// first two blanks, whichever comes first; the text's size without either.
std::size_t CommentStart(const std::string& text) {
    return std::min({text.find('"'), text.find("  "), text.size()});
}

// Where the token at the head of rest ends: the first of '/', 'W', '=', '&'
// and, unless rest holds a '!', a blank; npos for the last token.
std::size_t TokenEnd(std::string_view rest) {
    const std::size_t slash = Earliest({rest.find('/'), rest.find('W')});
    const std::size_t blank = rest.find('!') != std::string_view::npos
                                  ? rest.find('=')
                                  : Earliest({rest.find('='), rest.find(' ')});
    return Earliest({slash, blank, rest.find('&')});
}

// The code a token names, found without the parser's messages: its name
// before the link, less the operators written after the name.
const CCode* QuietCodeOf(const CKestDoc& doc, std::string token) {
    token.resize(std::min(token.find('!'), token.size()));
    while (!token.empty() && token.back() == ' ')
        token.pop_back();
    // A final "N" (not levelled) may follow the operators, or end the name.
    if (!token.empty() && token.back() == 'N' && token.find('.') == std::string::npos)
        if (const CCode* code = QuietCodeOf(doc, token.substr(0, token.size() - 1))) return code;
    std::string name = token.substr(0, token.find('.'));
    for (;;) {
        if (const CCode* code = doc.FindCode(name)) return code;
        std::size_t i = name.size();
        while (i > 0 && (std::isdigit(static_cast<unsigned char>(name[i - 1])) || name[i - 1] == '-'))
            --i;
        if (i == name.size() || i < 2 || !std::strchr("DGASPZzLRX+", name[i - 1])) return nullptr;
        name.resize(i - 1);
    }
}

} // namespace

bool ExpandMacroCodes(CKestDoc& doc, std::string& text) {
    if (!kst::document::DocumentOptions().m_bInterpretGeocodif) return true;
    const std::size_t end = CommentStart(text);
    const std::string body = text.substr(0, end);
    const std::string comment = text.substr(end);
    std::string result;
    bool expanded = true;
    for (std::size_t start = 0;;) {
        const std::string_view rest = std::string_view(body).substr(start);
        const std::size_t cut = TokenEnd(rest);
        std::string token(rest.substr(0, cut));
        const CCode* code = QuietCodeOf(doc, token);
        if (code && code->m_nType == CCode::kMacro) {
            CKestDoc::CodeToken out;
            out.nLiaison = -1;
            std::unique_ptr<CCode> unused = doc.ParseCodeToken(token, out, false);
            if (out.nSelection == 0 && out.nError == 0) {
                CCode::MacroToken m;
                m.link = out.nLiaison;
                m.reference = CKestDoc::GetLastSurveyedLine().referenceCode;
                m.excentrement = out.dExcentrement;
                m.symetrie = out.dSymetrie;
                m.prolongement = out.dProlongement;
                m.perpendiculaire = out.dPerpendiculaire;
                m.ajoutDistance = out.dAjoutDistance;
                m.excLigne = out.dExcLigne;
                m.deltaZ = out.dDeltaZ;
                m.params = out.nParam;
                m.paramCount = out.nParamCount;
                m.values = out.arrTexts;
                if (!code->ExpandMacro(token, m)) {
                    // The macro has named itself to the user. Half expanded it
                    // would stop the application at its open bracket, so it
                    // leaves this copy with the separator that joined it, and
                    // the observation's other codes are still drawn.
                    expanded = false;
                    if (!result.empty()) result.pop_back();
                    if (cut == std::string_view::npos) break;
                    if (!result.empty()) result += rest[cut];
                    start += cut + 1;
                    continue;
                }
            }
        }
        result += token;
        if (cut == std::string_view::npos) break;
        result += rest[cut];
        start += cut + 1;
    }
    text = result + comment;
    return expanded;
}

XCodeDocument::GenerationSettings CKestDoc::GetGenerationSettings() const {
    GenerationSettings s;
    s.pointX = m_labelOffsets[0];
    s.pointY = m_labelOffsets[1];
    s.altiX = m_labelOffsets[3];
    s.altiY = m_labelOffsets[4];
    s.precZ = m_nLabelPrecision;
    s.textAngle = m_header.m_dAngleDessin;
    const XGeneralOptions& options = kst::document::DocumentOptions();
    s.brouillon = options.m_bBrouillon != 0;
    s.invalideHP0 = options.m_bInvalideHP0 != 0;
    s.showOpenCode = options.m_bAfficherCodeOuvert != 0;
    s.scaleFactor = GetScaleFactor();
    return s;
}

void CKestDoc::ShowStatusMessage(const std::string& text) {
    kst::document::ShowStatus(text);
}

CVariableGlobale* CKestDoc::FindGlobalVariable(std::string_view name) const {
    for (const auto& variable : m_arrVariablesGlobales)
        if (variable && variable->m_strName == name) return variable.get();
    return nullptr;
}

namespace {

// An alignment whose nodes all stand on their own sights, with nothing hung
// on them, is built node by node exactly as a regeneration builds it, so it
// is not rebuilt: after every code that would make a long line quadratic.
// Nodes placed from another object's line or node, and the objects hung on
// the nodes, may move when the line goes on.
// In a run of nodes filed at once (every one of them the run's own), the
// nodes found standing alone stay so: only those filed since are looked at.
bool NeedsRebuild(const XCode& object) {
    static const XCode* checked = nullptr;
    static unsigned run = 0;
    static std::size_t alone = 0;
    if (!dynamic_cast<const XAlignement*>(&object)) return true;
    std::size_t from = 0;
    const unsigned current = CGenerationRun::Current();
    if (current && current == run && checked == &object && alone <= object.m_vertices.size()) from = alone;
    const bool hung = std::any_of(object.m_vertices.begin() + static_cast<std::ptrdiff_t>(from),
                                  object.m_vertices.end(), [](const auto& node) {
                                      return node->GetPivot() || node->GetReference() ||
                                             !node->GetDependants().empty() ||
                                             !node->GetSubVertices().empty();
                                  });
    checked = hung ? nullptr : &object;
    run = current;
    alone = hung ? 0 : object.m_vertices.size();
    return hung;
}

} // namespace

int CKestDoc::ApplyObservationCodes(CVisee* visee, CCodeVertex* link, bool join) {
    if (!visee) return 1;
    if (join && link && link->GetPivot()) {
        const auto& subs = link->GetPivot()->GetSubVertices();
        if (std::find(subs.begin(), subs.end(), link) != subs.end()) link = link->GetPivot();
    }
    if (!kst::document::DocumentOptions().m_bInterpretGeocodif) return 1;
    // Sights on stations are not coded.
    if (FindStationByName(visee->m_strPoint)) return 1;

    // The macro codes are written out on a copy: the observation keeps its text.
    std::string text = visee->m_strCode;
    ExpandMacroCodes(*this, text);
    const std::size_t end = CommentStart(text);
    const std::string comment = end < text.size() ? text.substr(end + 1) : std::string();

    auto failed = [&](unsigned buttons) {
        kst::document::TellUser(FillText(GetString(53291), {visee->m_strStation, visee->m_strPoint}),
                                kIconInformation | buttons);
        return 0;
    };

    bool firstCode = true;
    bool firstToken = true;
    char separator = 0;
    CCodeVertex* previous = nullptr;
    std::size_t start = 0;
    for (;;) {
        const std::string_view rest = std::string_view(text).substr(start, end - start);
        const std::size_t cut = TokenEnd(rest);
        std::string token(rest.substr(0, cut));
        const char next = cut == std::string_view::npos ? 0 : rest[cut];

        CodeToken out;
        out.nLiaison = -1;
        // The parser marks a height given with "z"; a "z" elsewhere in the
        // token (in a code name) says nothing of the height.
        out.bMinuscule = false;
        std::unique_ptr<CCode> opened = ParseCodeToken(token, out, true);
        bool error = out.nError != 0;
        if (!error && out.nSelection != 0) {
            const std::size_t n = static_cast<std::size_t>(out.nSelection);
            if (out.nSelection > 0 && n < m_lstOpenCodes.size()) {
                const auto at = m_lstOpenCodes.end() - 1 - static_cast<std::ptrdiff_t>(n);
                std::unique_ptr<CCode> selected = std::move(*at);
                m_lstOpenCodes.erase(at);
                m_pCurrentOpenCode = selected.get();
                m_lstOpenCodes.push_back(std::move(selected));
            } else {
                kst::document::TellUser(FillText(GetString(53292), {std::to_string(out.nSelection + 1),
                                                                    std::to_string(m_lstOpenCodes.size())}),
                                        kIconInformation);
                error = true;
            }
        }
        if (error) return failed(0);
        if (opened) {
            opened->m_pLastVisee = visee;
            // The offsets' formulas for the new object, as OpenCode does.
            if (!opened->EvaluateAttributeFormulas()) {
                kst::document::TellUser(FillText(GetString(53289), {opened->m_strCode}), kIconError);
                return failed(0);
            }
            AddOpenCode(std::move(opened));
        }
        CCode* code = m_pCurrentOpenCode;
        if (!code) return failed(kOkCancel);
        code->m_nParam = out.nParam;
        code->m_nParamCount = out.nParamCount;
        code->m_nSensPerpendiculaire = out.nSensPerpendiculaire;
        if (code->m_nType >= CCode::kAlignment && std::abs(out.nLiaison) > 9) {
            std::unique_ptr<CCode> closed = code->CloseOpenCode();
            m_pCurrentOpenCode = nullptr;
            return failed(kOkCancel);
        }

        CCodeVertex* pivot = firstToken                                                   ? link
                             : (separator == ' ' || separator == '&' || separator == '=') ? previous
                                                                                          : nullptr;
        CCodeVertex::Distances distances;
        distances.excVisee = out.dExcentrement;
        distances.ajoutDist = out.dAjoutDistance;
        distances.deltaZ = out.dDeltaZ;
        distances.prolongement = out.dProlongement;
        distances.excLigne = out.dExcLigne;
        distances.symetrie = out.dSymetrie;
        distances.perpendiculaire = out.dPerpendiculaire;
        // The processing owns the node from here and discards it after a failure.
        auto* node = new CCodeVertex(visee, pivot, visee->m_dXpt, visee->m_dYpt, visee->m_dZpt, out.nLiaison,
                                     out.nParamCount, out.nParam, distances, 0.0, comment);
        CCodeVertex* parent = nullptr;
        if ((!firstToken || join) && (separator == '&' || join) && code->m_nType == CCode::kAlignment &&
            pivot && dynamic_cast<XAlignement*>(pivot->m_pObject)) {
            pivot->AddSubVertex(node);
            parent = pivot;
        }
        node->m_nNonNivele = out.nAltitude == 0 ? 1 : 0;

        CCodeVertex* result =
            code->ProcessVertex(node, firstCode ? 1 : 0, &out.arrTexts, out.nInverse != 0, &comment, 0);
        if (!result) return failed(kOkCancel);
        const bool stillOpen = std::any_of(m_lstOpenCodes.begin(), m_lstOpenCodes.end(),
                                           [code](const auto& c) { return c.get() == code; });
        if (parent) {
            if (stillOpen && code->m_pCode)
                if (auto* carrier = dynamic_cast<XAlignement*>(parent->m_pObject))
                    carrier->AddLinkedObject(code->m_pCode);
            previous = parent;
        } else {
            previous = result;
        }
        // The token's '+' orders the object among the drawing; the object is
        // reached through the node, as a closed code is gone by now.
        if (XCode* object = result->m_pObject) {
            if (out.nPlus >= 0) object->m_nDrawOrder = static_cast<std::int16_t>(out.nPlus);
            object->m_nZMarker = out.bMinuscule ? 1 : 0;
            // The drawing of a coded object is always the library's: what the
            // token built is rebuilt from the codes as a fresh regeneration
            // would, and a still open object goes on from that rebuild.
            if (NeedsRebuild(*object)) object->Regenerate(1);
        }
        firstCode = (GetGenerationFlags() & kEveryCodeFirst) != 0;
        firstToken = false;
        if (!next) return 1;
        separator = next;
        start += cut + 1;
    }
}

CCode* CKestDoc::OpenCode(std::string_view name, int link) {
    CCode* code = FindCode(name);
    if (!code) {
        kst::document::TellUser(FillText(GetString(53288), {std::string(name)}), kIconError);
        return nullptr;
    }
    if (!code->CheckLinkValue(link)) return nullptr;
    std::unique_ptr<CCode> clone = code->Clone();
    clone->m_nNodeCount = 0;
    if (!clone->EvaluateAttributeFormulas()) {
        kst::document::TellUser(FillText(GetString(53289), {clone->m_strCode}), kIconError);
        return nullptr;
    }
    return AddOpenCode(std::move(clone));
}

bool CKestDoc::ConfirmNewOpenObject(const std::string& name, std::string& suffix) {
    const CCode* match = nullptr;
    for (std::size_t i = m_lstOpenCodes.size(); i-- > 0 && !match;) {
        const std::string& open = m_lstOpenCodes[i]->m_strCode;
        if (open.compare(0, name.size(), name) != 0) continue;
        if (open.size() == name.size() || (open.size() == name.size() + 1 && !FindCode(open)))
            match = m_lstOpenCodes[i].get();
    }
    if (!match) return false;
    if (kst::document::TellUser(FillText(GetString(25438), {match->m_strCode}), kIconQuestionYesNo) == 6) {
        suffix.clear();
        CCode temporary(name, CCode::kPoint, this);
        temporary.MakeObjectName(suffix);
    }
    return true;
}

bool CKestDoc::FillSymbolCodeList(XNameList& list, bool oriented, bool punctual) const {
    if (m_lstBlocks.IsEmpty() && IsDeveloperMode()) {
        kst::document::TellUser(GetString(53299), kIconError);
        return false;
    }
    std::vector<std::string> names;
    for (const CCode* code : m_arrCodes.Items())
        if (code && code->m_nType == CCode::kSymbol &&
            ((oriented && code->TestOption(CCode::kOriente)) ||
             (punctual && code->TestOption(CCode::kPonctuel))))
            names.push_back(code->m_strCode);
    // Blocks there are: an empty choice is no failure.
    return names.empty() || FillNameList(list, names, 53299);
}

int CKestDoc::GeneraliseAttribute(const std::vector<std::string>& themes, bool inCodes, bool inAssociated,
                                  bool copyValue, bool copyStyle, bool anyBlock,
                                  const CAttributDefaultValue* model) {
    if ((!inCodes && !inAssociated) || (!copyValue && !copyStyle) || !model) return 0;
    const bool everyBlock = anyBlock || model->m_strBlock.empty();
    int count = 0;
    auto copyInto = [&](std::vector<std::unique_ptr<CAttributDefaultValue>>& defaults) {
        for (auto& d : defaults) {
            if (!d || d->m_strTag != model->m_strTag || (!everyBlock && d->m_strBlock != model->m_strBlock))
                continue;
            if (d.get() != model) {
                if (copyValue) d->m_strValeur = model->m_strValeur, ++count;
                if (copyStyle) d->m_strStyle = model->m_strStyle, ++count;
            }
            return;
        }
    };
    for (std::ptrdiff_t i = 0; i < m_arrCodes.GetCount(); ++i) {
        CCode* code = m_arrCodes.GetAt(i);
        if (!code || code->m_nType == CCode::kMacro) continue;
        const bool inTheme = std::any_of(themes.begin(), themes.end(), [code](const std::string& theme) {
            return code->m_strTheme.find(theme) != std::string::npos;
        });
        if (!inTheme) continue;
        if (inCodes) copyInto(code->m_arrAttributDefaults);
        if (inAssociated)
            for (auto& associated : code->m_arrCodesAssocies)
                if (associated) copyInto(associated->m_arrAttributs);
    }
    return count;
}
