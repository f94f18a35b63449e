// The codification at work in the survey document: code look-ups, the open
// codes, the fallback codes, the taking apart of one code token, the list
// fillers of the code dialogs and the global variables.
#include "document/CKestDoc.h"

#include "codification/CCodeGenerationState.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XHatchPattern.h"
#include "document/XLayer.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XEntityStyle.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XGeneralOptions.h"

#include <cctype>
#include <cstdlib>

namespace {

using kst::document::FillText;

// Looks codes up in the document's list and turns one written token into a code ready for use.
// ParseCodeToken peels the token from its right end, stores the pieces in a CodeToken and hands
// back a clone, so the listed code remains the model and the caller owns the copy. With repetitive
// codification the open codes, held oldest to newest, are matched before the listed code is used.
// The link part also sets the reference code of the last surveyed line, which CloseAllOpenCodes
// clears. Global variables are registered by address, so a merge ends by registering them again.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The cast matters because isalnum is undefined for a negative char. Bytes from 0x80 up are
// refused even where the locale counts them as letters, so an accented last letter is never taken
// for an index.
bool IsAsciiAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

// The operator letters of a code token and what each stores.
bool ApplyOperator(char letter, long n, CKestDoc::CodeToken& out) {
    // Numbers are written in hundredths: D50 stores -0.5 and G50 stores 0.5, both in
    // dExcentrement. The caller works from the right, so the leftmost of two operators sharing a
    // field wins: 12D50G20 ends at -0.5.
    const double metres = static_cast<double>(n) / 100.0;
    switch (letter) {
    case 'D':
        out.dExcentrement = -metres;
        return true;
    case 'G':
        out.dExcentrement = metres;
        return true;
    case 'A':
        out.dAjoutDistance = metres;
        return true;
    case 'S':
        out.dSymetrie = metres;
        return true;
    case '+':
        // Kept as written, not divided: +3 stores 3. ParseCodeToken resets the field to -1, which
        // therefore means that no + was given.
        out.nPlus = static_cast<std::int32_t>(n);
        return true;
    case 'P':
        out.dProlongement = metres;
        return true;
    case 'Z':
    case 'z':
        out.dDeltaZ = metres;
        out.bMinuscule = letter == 'z';
        return true;
    case 'R':
        out.dPerpendiculaire = -metres;
        out.nSensPerpendiculaire = out.dPerpendiculaire > 0 ? -1 : 1;
        return true;
    case 'L':
        out.dPerpendiculaire = metres;
        out.nSensPerpendiculaire = out.dPerpendiculaire > 0 ? 1 : -1;
        return true;
    case 'X':
        out.dExcLigne = metres;
        return true;
    default:
        return false;
    }
}

// S, '+', P, Z and z are no operators as the second character of a token.
bool IsOperatorAt(char c, std::size_t pos) {
    // The position counts from 0. In "1P20" the P stands at 1 and remains part of the name, while
    // "12P20" gives up P20 and leaves "12"; "1D20" is split at its D.
    switch (c) {
    case 'S':
    case '+':
    case 'P':
    case 'Z':
    case 'z':
        return pos != 1;
    case 'D':
    case 'G':
    case 'A':
    case 'R':
    case 'L':
    case 'X':
        return true;
    default:
        return false;
    }
}

} // namespace

bool CKestDoc::IsCodifRepetitive() const {
    return kst::document::DocumentOptions().m_bCodifRepetitive != 0;
}

bool CKestDoc::IsCodifIndexation() const {
    return kst::document::DocumentOptions().m_bCodifIndexation != 0;
}

bool CKestDoc::IsDwgMode() const {
    return XCadDoc::IsDwgMode();
}

double CKestDoc::RadianToAngleUnit(double radian) const {
    // Without application services the conversion of the base document class is used.
    const XAppServices* app = GetAppServices();
    return app ? app->RadianToAngleUnit(radian) : XCodeDocument::RadianToAngleUnit(radian);
}

int CKestDoc::ShowMessage(const std::string& text, unsigned int type) {
    return kst::document::TellUser(text, type);
}

// Appends tag and text pairs to defs without clearing it. False means that the block does not
// exist; a block without attribute definitions gives true and adds nothing.
bool CKestDoc::GetBlockAttributeDefinitions(const std::string& block,
                                            std::vector<std::pair<std::string, std::string>>& defs) const {
    XBlock* found = FindBlock(block);
    if (!found) return false;
    for (XEntity* member : found->GetEntities())
        if (const auto* definition = dynamic_cast<const XAttDef*>(member))
            defs.emplace_back(definition->m_tag, definition->m_text);
    return true;
}

CStyleAttribut* CKestDoc::FindCodeStyle(std::string_view name) const {
    for (CStyleAttribut* style : m_arrStylesAttribut.Items())
        if (style && style->m_strName == name) return style;
    return nullptr;
}

// Leaves out untouched when the style is unknown. The layer is looked up by name at each call, so
// out.layer is the result of FindLayer at that moment.
bool CKestDoc::FindCodeStyle(std::string_view name, XCodeTextStyle& out) const {
    const CStyleAttribut* style = FindCodeStyle(name);
    if (!style) return false;
    out.textStyleName = style->m_strStyle;
    out.layer = FindLayer(style->m_strPlan);
    out.height = style->m_dHauteur;
    out.width = style->m_dLargeur;
    out.color = style->m_nCouleur;
    return true;
}

// Compares whole names without regard to case and returns the first match, still owned by the
// document. An empty name stands for code "0", and a trailing ".<" is dropped, so "12.<" finds
// "12".
CCode* CKestDoc::FindCode(std::string_view name) const {
    if (name.empty()) name = "0";
    if (name.size() > 2 && name.substr(name.size() - 2) == ".<") name.remove_suffix(2);
    for (std::ptrdiff_t i = 0; i < m_arrCodes.GetCount(); ++i) {
        CCode* code = m_arrCodes[i];
        if (code && code->m_strCode.size() == name.size() &&
            platform::text::EqualsNoCase(code->m_strCode, name))
            return code;
    }
    return nullptr;
}

// The index is a single last letter or digit: with both options on and no code "12A", the search
// is repeated for "12". An exact match comes first, so a code really named "12A" hides the base
// code.
CCode* CKestDoc::FindCodeOrBase(std::string_view name) const {
    CCode* code = FindCode(name);
    if (!code && IsCodifRepetitive() && IsCodifIndexation() && !name.empty() && IsAsciiAlnum(name.back()))
        code = FindCode(name.substr(0, name.size() - 1));
    return code;
}

// Unlike FindCode, this gives an empty name no meaning and does not drop ".<". The index holds
// only until the list is changed or sorted.
std::ptrdiff_t CKestDoc::FindCodeIndex(std::string_view name) const {
    for (std::ptrdiff_t i = 0; i < m_arrCodes.GetCount(); ++i) {
        const CCode* code = m_arrCodes[i];
        if (code && code->m_strCode.size() == name.size() &&
            platform::text::EqualsNoCase(code->m_strCode, name))
            return i;
    }
    return -1;
}

// The document takes ownership and the newest code becomes the current one. The raw pointer is
// taken before the move, which empties the argument. A null code changes nothing and returns the
// code that is current already.
CCode* CKestDoc::AddOpenCode(std::unique_ptr<CCode> code) {
    if (!code) return m_pCurrentOpenCode;
    m_pCurrentOpenCode = code.get();
    m_lstOpenCodes.push_back(std::move(code));
    ReloadCommandBar();
    return m_pCurrentOpenCode;
}

// Hands ownership to the caller, or returns null when the code is not open. If the current code is
// the one removed, the newest remaining code takes its place; otherwise the current code does not
// change.
std::unique_ptr<CCode> CKestDoc::RemoveOpenCode(CCode* code) {
    for (std::size_t i = m_lstOpenCodes.size(); i-- > 0;) {
        if (m_lstOpenCodes[i].get() != code) continue;
        std::unique_ptr<CCode> out = std::move(m_lstOpenCodes[i]);
        m_lstOpenCodes.erase(m_lstOpenCodes.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_pCurrentOpenCode == code)
            m_pCurrentOpenCode = m_lstOpenCodes.empty() ? nullptr : m_lstOpenCodes.back().get();
        return out;
    }
    return nullptr;
}

void CKestDoc::CloseAllOpenCodes() {
    while (!m_lstOpenCodes.empty())
        m_lstOpenCodes.pop_back();
    // The pointer does not own its code, so it must be dropped together with the list that does.
    m_pCurrentOpenCode = nullptr;
    GetLastSurveyedLine().Clear();
}

void CKestDoc::DeleteCodes() {
    while (!m_arrCodes.IsEmpty()) {
        if (!m_arrCodes.GetLast()) break;
        m_arrCodes.RemoveAt(m_arrCodes.GetCount() - 1);
        // ConvertToCodedObject loads a codification when this state is 0 and the list is empty, so
        // emptying the list must reset it too.
        m_nCodificationState = 0;
    }
}

void CKestDoc::DeleteFallbackCodes() {
    m_pDefaultCode1.reset();
    m_pDefaultCode2.reset();
    m_pDefaultCode3.reset();
}

// Null when BuildFallbackCodes has not run or found no code of that sort. The pointer is good only
// until the fallback codes are built or deleted again.
CCode* CKestDoc::GetSubstituteCode(int which) const {
    switch (which) {
    case kSubstituteSymbol:
        return m_pDefaultCode1.get();
    case kSubstituteMultiSymbol:
        return m_pDefaultCode2.get();
    case kSubstituteAlignment:
        return m_pDefaultCode3.get();
    default:
        return nullptr;
    }
}

// Keeps a simplified clone of the first point symbol, the first oriented symbol and the first
// alignment in the list. As they are clones, they outlive the listed codes and must be built again
// after another codification is read.
void CKestDoc::BuildFallbackCodes() {
    DeleteFallbackCodes();
    auto simplified = [](const CCode& code) {
        std::unique_ptr<CCode> c = code.Clone();
        for (int bit : {CCode::kAttribut, CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude,
                        CCode::kDrawComment})
            c->SetOption(bit, false);
        c->m_strCodeAssocie.clear();
        return c;
    };
    for (CCode* code : m_arrCodes.Items()) {
        if (m_pDefaultCode1 && m_pDefaultCode2 && m_pDefaultCode3) break;
        if (!code) continue;
        // A symbol with both options counts as kPonctuel only, even when that fallback is already
        // filled, because the second test is an else branch.
        if (code->m_nType == CCode::kSymbol && code->TestOption(CCode::kPonctuel)) {
            if (!m_pDefaultCode1) m_pDefaultCode1 = simplified(*code);
        } else if (code->m_nType == CCode::kSymbol && code->TestOption(CCode::kOriente)) {
            if (!m_pDefaultCode2) m_pDefaultCode2 = simplified(*code);
        } else if (code->m_nType == CCode::kAlignment && !m_pDefaultCode3) {
            // At most the first offset line is kept: three become one, and an empty list remains
            // empty.
            m_pDefaultCode3 = simplified(*code);
            m_pDefaultCode3->m_lstDeports.resize(
                std::min<std::size_t>(1, m_pDefaultCode3->m_lstDeports.size()));
        }
    }
}

// Null has several meanings that the caller must tell apart: nError is 1 after a failure, while a
// token with only a link, an old selection or the name of an open code gives null with nError 0. A
// clone is returned only when a listed code is to be started.
std::unique_ptr<CCode> CKestDoc::ParseCodeToken(std::string& token, CodeToken& out, bool mayAskParameters) {
    // The token itself is never changed: the work is done on a copy.
    out.strCode.clear();
    // nLiaison, arrTexts and bMinuscule are not reset here, so the CodeToken must come in fresh.
    // The tests below take a link of -1 as no link given.
    out.nPlus = -1;
    out.dExcentrement = out.dSymetrie = out.dProlongement = out.dPerpendiculaire = 0.0;
    out.dAjoutDistance = out.dExcLigne = out.dDeltaZ = 0.0;
    out.nSensPerpendiculaire = 1;
    out.nSelection = out.nError = out.nInverse = 0;
    out.nAltitude = 1;
    out.nParam = {};
    out.nParamCount = 0;

    std::string t = token;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    bool cutN = false;
    // A final N clears nAltitude and must go first, since the operator loop expects the token to
    // end in a number. cutN remembers it in case the N proves to be part of the name.
    if (!t.empty() && t.back() == 'N') {
        t.pop_back();
        cutN = true;
        out.nAltitude = 0;
    }

    // The texts are cut off before the operators are sought; otherwise letters and digits inside a
    // text could be read as operators.
    if (const std::size_t bang = t.find('!'); bang != std::string::npos) {
        // Each text between two '!' is one text; what follows the last is not taken.
        std::size_t start = bang + 1;
        for (std::size_t next; (next = t.find('!', start)) != std::string::npos; start = next + 1)
            out.arrTexts.push_back(t.substr(start, next - start));
        t.resize(bang);
    }

    // Operators, from the end backwards: a letter followed by a number.
    // In sites older than version 20 a token of 'S' and digits alone is the
    // selection of an open code, never the S operator.
    const bool oldSite = GetSiteFileVersion() < 20;
    int digits = 0;
    for (std::size_t i = t.size(); i-- > 0;) {
        const char c = t[i];
        // The minus sign counts as part of the number, so 12G-25 gives an offset of -0.25 and
        // leaves "12".
        if (IsDigit(c) || c == '-') {
            ++digits;
            continue;
        }
        if (i == 0 && c == 'S' && oldSite && digits > 0 && digits == static_cast<int>(t.size()) - 1 &&
            t.find('-') == std::string::npos)
            break;
        if (digits == 0 || !IsOperatorAt(c, i)) break;
        // A first letter that begins the name of a code is that code's name,
        // not an operator ("A12" with a code A12).
        if (i == 0 && FindCode(t)) break;
        ApplyOperator(c, platform::text::ToLong(std::string_view(t).substr(i + 1)), out);
        // The token shrinks with each operator taken, so the next one is read up to the new end.
        // "12.5D50" stores -0.5, then stops at the dot with "12.5" left for the name and the link.
        t.resize(i);
        digits = 0;
    }

    bool lookup = true;
    if (!t.empty() && (t[0] == '.' || t[0] == '-')) {
        lookup = false;
    } else {
        const std::string name = t.substr(0, t.find('.'));
        // In an old site "S12" selects open code 12 and no listed code is looked up, so the method
        // ends with null and no error.
        const bool oldSelection = oldSite && name.size() > 1 && name[0] == 'S' &&
                                  std::all_of(name.begin() + 1, name.end(), IsDigit);
        if (oldSelection) {
            out.nSelection =
                static_cast<std::int32_t>(platform::text::ToLong(std::string_view(name).substr(1)));
            lookup = false;
        } else {
            out.strCode = name;
        }
    }

    // The link part follows the first dot, or a dash that opens the token. "12.5B7.3.4" gives name
    // 12, link 5, reference B7 and parameters 3 and 4. With "<" the link moves one field on:
    // "12.<.5" sets nInverse and link 5.
    const std::size_t linkStart = !t.empty() && t[0] == '-' ? 0 : t.find('.');
    if (linkStart != std::string::npos) {
        std::size_t pos = linkStart + 1;
        std::size_t end = t.find('.', pos);
        if (pos < t.size() && t[pos] == '<') {
            out.nInverse = 1;
            if (end != std::string::npos) {
                pos = end + 1;
                end = t.find('.', pos);
            } else {
                pos = t.size();
            }
        }
        const std::size_t stop = end == std::string::npos ? t.size() : end;
        while (pos < stop && t[pos] == ' ')
            ++pos;
        if (pos < stop) {
            if (t[pos] == '-' && pos + 1 < stop) {
                // Only one digit is read after the minus sign: "12.-3" gives link -3.
                out.nLiaison = '0' - t[pos + 1];
                pos += 2;
            } else {
                out.nLiaison = t[pos] - '0';
                ++pos;
            }
        }
        while (pos < stop && t[pos] == ' ')
            ++pos;
        std::string reference = pos < stop ? t.substr(pos, stop - pos) : std::string();
        // Reference 0 stands for the newest open alignment, so "12.50" is link 5 to that line.
        // With no alignment open the reference is left empty.
        if (reference == "0") {
            reference.clear();
            for (std::size_t i = m_lstOpenCodes.size(); i-- > 0;)
                if (m_lstOpenCodes[i]->m_nType == CCode::kAlignment) {
                    reference = m_lstOpenCodes[i]->m_strCode;
                    break;
                }
        }
        // Written for each token with a link part, even with an empty reference, so that the one
        // from an earlier token does not linger.
        GetLastSurveyedLine().referenceCode = reference;

        // The parameters: the fields after the link part, by position.
        for (std::size_t field = 0; end != std::string::npos && field < 6; ++field) {
            const std::size_t begin = end + 1;
            end = t.find('.', begin);
            const std::string_view text =
                std::string_view(t).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            // An empty field leaves its parameter at 0 and is not counted: "12.5..4" sets
            // nParam[1] to 4 and nParamCount to 1.
            if (!text.empty() && (IsDigit(text[0]) || text[0] == '-')) {
                out.nParam[field] = static_cast<std::int32_t>(platform::text::ToLong(text));
                ++out.nParamCount;
            }
        }
    }
    if (!lookup) return nullptr;

    CCode* code = FindCode(out.strCode);
    // The final N may belong to the name: for "BORN" without a link, "BOR" is tried first, then
    // "BORN", and nAltitude returns to 1.
    if (!code && out.nLiaison == -1 && cutN) {
        out.strCode += 'N';
        out.nAltitude = 1;
        code = FindCode(out.strCode);
    }
    if (IsCodifRepetitive()) {
        // Searches from the newest open code, so nSelection 0 is the newest and 1 the one before
        // it. A match needs no clone, as the caller goes on with the open code.
        for (std::size_t i = m_lstOpenCodes.size(), count = 0; i-- > 0; ++count) {
            const CCode* open = m_lstOpenCodes[i].get();
            if (open->m_strCode != out.strCode) continue;
            out.nSelection = static_cast<std::int32_t>(count);
            if (out.nLiaison == -1) {
                // Without a link of its own the point repeats the previous link of the open code,
                // or takes 1 when the codification is ignored.
                out.nLiaison = (GetGenerationFlags() & kIgnoreCodification) ? 1 : open->m_nPrevLiaison;
                GetLastSurveyedLine().referenceCode.clear();
            }
            return nullptr;
        }
    }
    // Tried only after the open codes, so "12A" continues an open line of that name before it is
    // traced back to code "12".
    if (!code && IsCodifRepetitive() && IsCodifIndexation() && !out.strCode.empty() &&
        IsAsciiAlnum(out.strCode.back()))
        code = FindCode(std::string_view(out.strCode).substr(0, out.strCode.size() - 1));
    if (!code) {
        ShowMessage(FillText(GetString(53288), {out.strCode}), kst::document::kIconError);
        out.nError = 1;
        return nullptr;
    }
    int link = out.nLiaison;
    // A plain line code with no line of its name open starts one, straight:
    // field books that write plain codes give no link on the first point.
    if (link == -1 && code->m_nType == CCode::kAlignment) link = 1;
    const bool linkAccepted = code->CheckLinkValue(link);
    // The link is stored before the check result is acted on, so the caller sees the value even
    // when it is refused.
    out.nLiaison = link;
    if (!linkAccepted) {
        out.nError = 1;
        return nullptr;
    }
    // A code with a node count is not asked about when the token gives no parameters at all. If
    // mayAskParameters is false, the clone simply carries the parameters that were written.
    if (code->m_nNbParam > out.nParamCount && !(code->m_nNodeCount != 0 && out.nParamCount == 0) &&
        mayAskParameters) {
        if (!code->EnterParameters()) {
            out.nError = 1;
            return nullptr;
        }
        // The entry is made on the listed code, so its values are copied out before the clone
        // receives them below.
        out.nParam = code->m_nParam;
        out.nParamCount = code->m_nParamCount;
    }
    std::unique_ptr<CCode> clone = code->Clone();
    clone->m_nParam = out.nParam;
    clone->m_nParamCount = out.nParamCount;
    clone->m_nNodeCount = 0;
    for (const auto& deport : clone->m_lstDeports)
        if (!deport->m_bHasDeportValues) {
            deport->m_dDeports.assign(deport->m_dDeports.size(), 0.0);
            deport->m_bHasDeportValues = true;
        }
    // The clone takes the name as written: one made from code "12" for "12A" is called "12A", the
    // name later tokens are compared with once it is open.
    clone->m_strCode = out.strCode;
    return clone;
}

bool CKestDoc::FillLayerList(XNameList& list) const {
    std::vector<std::string> names;
    for (const XLayer* layer : m_arrLayers.Items())
        if (layer) names.push_back(layer->m_strName);
    return FillNameList(list, names, 53266);
}

bool CKestDoc::FillStyleList(XNameList& list) const {
    std::vector<std::string> names;
    for (const XStyle* style : m_arrStyles.Items())
        if (style) names.push_back(style->m_strName);
    return FillNameList(list, names, 53267);
}

bool CKestDoc::FillHatchPatternList(XNameList& list) const {
    for (const CMotifHachure* pattern : m_arrHatchPatterns.Items())
        if (pattern) list.AddName(pattern->m_strName);
    // The list ends with an empty name, even when the document has no pattern.
    list.AddName(std::string());
    return true;
}

bool CKestDoc::AddAttributeStyle(std::unique_ptr<CStyleAttribut> style) {
    if (!style) return false;
    m_arrStylesAttribut.Add(std::move(style));
    return true;
}

// Variables are matched by exact name and incoming is left empty. A new one is added; a known one
// stays as it is unless replace is set. Null entries must not enter the list, since both the
// search and the registration dereference each element.
void CKestDoc::MergeGlobalVariables(std::vector<std::unique_ptr<CVariableGlobale>>& incoming, bool replace,
                                    bool convert) {
    for (auto& variable : incoming) {
        if (!variable) continue;
        auto found = std::find_if(m_arrVariablesGlobales.begin(), m_arrVariablesGlobales.end(),
                                  [&](const auto& v) { return v->m_strName == variable->m_strName; });
        if (found == m_arrVariablesGlobales.end()) {
            if (convert) variable->ApplyDefaultValue();
            m_arrVariablesGlobales.push_back(std::move(variable));
        } else if (replace) {
            // The new definition takes over the present value before it replaces the old variable,
            // which is destroyed by the assignment below.
            variable->CopyValue(**found);
            if (convert) variable->ApplyDefaultValue();
            *found = std::move(variable);
        }
    }
    incoming.clear();
    RegisterGlobalVariables();
}

// The dictionary is given the addresses of the values, so a variable that is replaced or removed
// must be followed by a new registration. Growth of the vector does no harm, because it holds
// pointers to the variables.
void CKestDoc::RegisterGlobalVariables() {
    const std::string& category = GetString(25314);
    XDico dico;
    dico.AddCategory(category.c_str());
    // The category is emptied first so that no entry for a variable that has gone remains in it.
    XDico::ClearCategory(category);
    dico.SetCategory(category.c_str());
    for (const auto& v : m_arrVariablesGlobales) {
        switch (v->m_nType) {
        case kVtShort:
            dico.AddShort(v->m_strName, &v->m_nShort);
            break;
        case kVtLong:
            dico.AddLongWide(v->m_strName, &v->m_nLong);
            break;
        case kVtDouble:
            if (XDicoVariable* d = dico.AddDouble(v->m_strName, &v->m_dDouble)) d->SetDecimals(4);
            break;
        default:
            dico.AddString(v->m_strName, &v->m_strValue, 256);
            break;
        }
    }
}
