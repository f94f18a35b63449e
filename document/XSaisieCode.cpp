/*
 * Turns the fields of a code entry into the code text of one sighting, and a code text back into
 * fields. Open copies the open codes into m_entries and may prefill the fields; typing then goes
 * through OnFieldEdited or the key methods, which store text or move between fields. BuildCodeText
 * checks the fields and writes one term; Join adds that term and an operator to m_strPrefix and
 * clears the fields for the next one. OnValidate adds the last term, stores the whole in the
 * sighting and takes it back when the closing check keeps the entry open.
 */
#include "document/XSaisieCode.h"

#include "codification/CCode.h"
#include "codification/PenKeys.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XCodeEntryView.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

// Shared by all entries, so that the Z key offers the last value again on a later sighting. It is
// held as a height even when Z is typed as a depth: a depth of 15 is kept as -15 and offered again
// as 15.
int XSaisieCode::s_nLastDeltaZ = 0;

namespace {

using kst::document::DocumentOptions;
using kst::document::kIconInformation;
using kst::document::kIconQuestionYesNo;
constexpr int kYes = 6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}
std::string Trimmed(const std::string& s) {
    return std::string(platform::text::Trim(s));
}
long IntOf(const std::string& s) {
    return platform::text::ToLong(platform::text::Trim(s));
}
// "S" and a digit names an open object by its place, not a code.
bool IsSelectionName(const std::string& name) {
    // "S1" and "s12" pass; "S" alone and "SOL" do not, since a digit must follow the letter.
    return name.size() >= 2 && (name[0] == 'S' || name[0] == 's') && IsDigit(name[1]);
}

// The ring the "." and "*" letters walk: code, link, parameters, operators.
constexpr std::array<int, 17> kRing = {
    XSaisieCode::kCode, XSaisieCode::kLink, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr const char* kOperatorLetters = "DGAPSLRXZ"; // fields kD .. kZ

int RingIndex(int field) {
    for (std::size_t i = 0; i < kRing.size(); ++i)
        if (kRing[i] == field) return static_cast<int>(i);
    // Tells OnFieldEdited that the field is not on the ring: its text is then stored as typed,
    // with no key taken as a shortcut.
    return -1;
}

// The value an operator field takes when its key is pressed, from the options. kZ has no option
// here and would give 0: OnOperatorKey serves it from s_nLastDeltaZ before it comes to this.
int OperatorDefault(int field) {
    const XGeneralOptions& o = DocumentOptions();
    switch (field) {
    case XSaisieCode::kD:
        return o.m_nOperateurD;
    case XSaisieCode::kG:
        return o.m_nOperateurG;
    case XSaisieCode::kA:
        return o.m_nOperateurA;
    case XSaisieCode::kP:
        return o.m_nOperateurP;
    case XSaisieCode::kS:
        return o.m_nOperateurS;
    case XSaisieCode::kL:
        return o.m_nOperateurL;
    case XSaisieCode::kR:
        return o.m_nOperateurR;
    case XSaisieCode::kX:
        return o.m_nOperateurX;
    default:
        return 0;
    }
}

// The field a letter typed outside the code field leads to; -1 for none.
int FieldOfLetter(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'D':
        return XSaisieCode::kD;
    case 'G':
        return XSaisieCode::kG;
    case 'A':
        return XSaisieCode::kA;
    case 'P':
        return XSaisieCode::kP;
    case 'S':
        return XSaisieCode::kS;
    case 'L':
        return XSaisieCode::kL;
    case 'R':
        return XSaisieCode::kR;
    case 'X':
        return XSaisieCode::kX;
    case 'Z':
        return XSaisieCode::kZ;
    default:
        return -1;
    }
}

// True when Z is typed as a depth. The code text holds heights, so the sign is turned on the way
// in (Prefill) and on the way out (BuildCodeText).
bool DeltaZDepth() {
    return DocumentOptions().m_bDeltaZProfondeur != 0;
}

// The nodes are counted from 1, so the count itself is the index of the last one. Null for no
// object and for an object without nodes; callers test for it.
CCodeVertex* LastNode(const XCode* object) {
    return object && object->GetNodeCount() > 0 ? object->GetVertexAt(object->GetNodeCount()) : nullptr;
}

} // namespace

XCode* XSaisieCode::Entry::object() const {
    return code ? code->m_pCode : nullptr;
}

// An initial field out of range falls back to the code field. The field book, the links and the
// codification are dereferenced here, so the document must have all three; the view may be null
// and is tested at each use.
XSaisieCode::XSaisieCode(CVisee& visee, CKestDoc& document, XCodeEntryView* view, int initialField,
                         bool withTools, bool codeOnly, int addMode)
    : m_nCurrentField(initialField >= 0 && initialField < kFieldCount ? initialField : kCode), m_visee(visee),
      m_doc(document), m_fieldBook(*FieldBookOf(&document)), m_links(*LinksOf(&document)),
      m_codification(*CodificationOf(&document)), m_pView(view), m_bWithTools(withTools),
      m_bCodeOnly(codeOnly), m_nAddMode(addMode) {}

XSaisieCode::~XSaisieCode() = default;

namespace {
XCodeEntryDialogs& Dialogs() {
    static XCodeEntryDialogs dialogs;
    return dialogs;
}
} // namespace

// The swap leaves the dialogs in force until now in the argument, which goes back to the caller:
// it can restore them with a second call.
XCodeEntryDialogs SetCodeEntryDialogs(XCodeEntryDialogs dialogs) {
    std::swap(Dialogs(), dialogs);
    return dialogs;
}

const XCodeEntryDialogs& GetCodeEntryDialogs() {
    return Dialogs();
}

int XSaisieCode::Tell(const std::string& text, unsigned int type) {
    return kst::document::TellUser(text, type);
}

void XSaisieCode::Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// --- opening ---------------------------------------------------------------

void XSaisieCode::ReloadEntries() {
    // The entries are clones, so the reordering and erasing done while typing leave the
    // codification's list of open codes as it is. OnEffacer relies on this to start again from
    // that list.
    m_entries.clear();
    for (std::size_t i = 0; i < m_codification.GetOpenCodeCount(); ++i) {
        const CCode* open = m_codification.GetOpenCodeAt(i);
        if (!open) continue;
        Entry e;
        e.code = open->Clone();
        // The open state is set field by field on the clone. The object and the last sighting stay
        // shared with the open code: only their pointers are copied.
        e.code->m_strCode = open->m_strCode;
        e.code->m_pCode = open->m_pCode;
        e.code->m_pLastVisee = open->m_pLastVisee;
        e.code->m_nNodeCount = open->m_nNodeCount;
        e.code->m_strLiaison = open->m_strLiaison;
        m_entries.push_back(std::move(e));
    }
    // An object linked to another entry's alignment stands just before it.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        auto* alignment = dynamic_cast<XAlignement*>(m_entries[i].object());
        if (!alignment) continue;
        for (XCode* linked : alignment->GetLinkedObjects()) {
            auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.object() == linked; });
            const auto at = m_entries.begin() + static_cast<std::ptrdiff_t>(i);
            // Nothing to move when the linked object has no entry, or already stands just before
            // its alignment.
            if (it == m_entries.end() || it + 1 == at || it == at) continue;
            Entry moved = std::move(*it);
            m_entries.erase(it);
            // Searched again because the erasure may have shifted the alignment. With the linked
            // object at 0 and the alignment at 2, the alignment drops to 1, the object is inserted
            // there and the alignment is back at 2.
            auto target = std::find_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) { return e.object() == alignment; });
            m_entries.insert(target, std::move(moved));
        }
    }
}

std::vector<std::string> XSaisieCode::ListRows() const {
    std::vector<std::string> rows;
    // Read from the back, where BuildCodeText puts the code last used, so that it heads the list.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        std::string row;
        const XCode* object = it->object();
        const auto* alignment = dynamic_cast<const XAlignement*>(object);
        if (alignment && !alignment->GetLinkedObjects().empty()) {
            // The row's mark shows how the object is tied: "=>" for an alignment that has linked
            // objects, "&(name) " for an object whose last node hangs on a node of another one.
            // The first mark wins when both would apply.
            row = "=>";
        } else if (const CCodeVertex* last = LastNode(object)) {
            if (const CCodeVertex* pivot = last->GetPivot();
                pivot && pivot->m_pObject && last->m_nSubNodeOfPivot)
                row = "&(" + pivot->m_pObject->GetFullName() + ") ";
        }
        row += it->code->m_strCode + " ";
        if (it->code->m_pLastVisee) row += it->code->m_pLastVisee->m_strPoint;
        row += " " + it->code->m_strDescription;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives the number of parameters and how many are mandatory. The larger of the two counts serves
// as the total, as a mandatory parameter may have no name: 1 name and 2 mandatory read as 2 and 2,
// 3 names and 2 mandatory as 3 and 2.
std::string XSaisieCode::ParameterSummary(const CCode* code) {
    if (!code) return GetString(58814);
    int named = 0;
    for (const std::string& n : code->m_strNomParam)
        if (!n.empty()) ++named;
    const int mandatory = code->m_nNbParam;
    if (named == 0 && mandatory == 0) return GetString(58814);
    return FillText(GetString(58815),
                    {std::to_string(std::max(named, mandatory)), std::to_string(mandatory)});
}

// Fills the entry for the sighting, and returns true only when the text ended in "*" and passed
// OnValidate at once. The entries are loaded first, because the code offered by default is that of
// the current entry.
bool XSaisieCode::Open() {
    ReloadEntries();
    m_strPrefix.clear();
    m_strCommentaire.clear();
    if (m_visee.m_strPoint.empty()) {
        if (m_fieldBook.GetViseeCount() == 0)
            m_visee.m_strPoint = "1";
        else if (m_pView)
            m_pView->GetNextPointName(m_visee.m_strPoint);
    }
    // Kept to detect a renamed point: OnValidate compares with it before it asks about a point
    // already sighted and before it takes a position from another sighting.
    m_strPointAtOpening = m_visee.m_strPoint;
    m_fields[kPoint] = m_visee.m_strPoint;
    m_fields[kHp] = platform::text::Format("%.4f", m_visee.m_dHp);
    ClearFields();

    std::string text = m_pView ? m_pView->TakeCommandLineText() : std::string();
    // A sighting just measured may carry the code typed on the instrument
    // (a label instrument's "4=BORNE"): nothing typed here, it fills the
    // fields as a typed text would, so that OK keeps it.
    if (text.empty() && !m_nAddMode && m_bWithTools)
        text = std::string(platform::text::Trim(m_visee.m_strCode));
    bool validateNow = false;
    if (text.empty() || m_nAddMode) {
        // With no text to take over, the current object is offered for continuation and the cursor
        // goes to its link. In add mode the fields stay empty, since the text is to complete a
        // code that exists.
        if (!m_nAddMode && CurrentEntry()) {
            m_fields[kCode] = CurrentEntry()->code->m_strCode;
            EnterLinkField();
        }
    } else {
        // "BORNE.0*" fills the fields from "BORNE.0" and validates them. The star is taken off
        // first, so that it is not read as part of the code.
        if (text.back() == '*') {
            text.pop_back();
            validateNow = true;
        }
        Prefill(text);
    }
    ShowEntry(CurrentEntry());
    OnStateChanged();
    return validateNow && OnValidate();
}

// Splits a code text: all terms but the last go to the prefix as they stand, and only the last one
// is spread over the fields. The separators are tried in turn on what remains: "A.1/B.1=C.1" gives
// the prefix "A.1/", then "A.1/B.1=", and leaves "C.1" for the fields.
void XSaisieCode::Prefill(std::string text) {
    for (char separator : {'/', 'W', '=', ' '}) {
        const std::size_t at = text.rfind(separator);
        if (at == std::string::npos) continue;
        m_strPrefix += text.substr(0, at + 1);
        text.erase(0, at + 1);
    }
    XDocCodification::CodeToken token;
    // Set beforehand to mean that no link was read. The link field then stays empty, which differs
    // from a link 0.
    token.nLiaison = -1;
    token.bMinuscule = false;
    m_codification.ParseCodeToken(text, token, false);
    for (std::string& f : m_fields)
        if (&f != &m_fields[kHp] && &f != &m_fields[kPoint]) f.clear();
    m_fields[kCode] = token.strCode;
    m_bReverse = token.nInverse != 0;
    if (token.nLiaison != -1) {
        m_nLiaison = token.nLiaison;
        m_fields[kLink] = std::to_string(token.nLiaison);
        const int l = token.nLiaison;
        // Links 5 and 7, of either sign, lean on a line, so the code of the last surveyed line is
        // put behind the digit. ParseLink still reads the link, as it stops after one digit.
        if (l == 5 || l == -5 || l == 7 || l == -7)
            m_fields[kLink] += XDocCodification::GetLastSurveyedLine().referenceCode;
    }
    auto cm = [](double metres) { return platform::text::Format("%.0f", metres * 100.0); };
    // One signed offset of the token feeds two fields that hold positive centimetres: -0.25 puts
    // "25" in D, 0.25 puts "25" in G. L and R share the perpendicular in the same way, L taking
    // the positive side. BuildCodeText writes the letter back, so the side is not lost.
    if (token.dExcentrement < 0) m_fields[kD] = cm(-token.dExcentrement);
    if (token.dExcentrement > 0) m_fields[kG] = cm(token.dExcentrement);
    if (token.dPerpendiculaire > 0) m_fields[kL] = cm(token.dPerpendiculaire);
    if (token.dPerpendiculaire < 0) m_fields[kR] = cm(-token.dPerpendiculaire);
    if (token.dSymetrie != 0) m_fields[kS] = cm(token.dSymetrie);
    if (token.dProlongement != 0) m_fields[kP] = cm(token.dProlongement);
    if (token.dExcLigne != 0) m_fields[kX] = cm(token.dExcLigne);
    if (token.dAjoutDistance != 0) m_fields[kA] = cm(token.dAjoutDistance);
    if (token.dDeltaZ != 0) m_fields[kZ] = cm(DeltaZDepth() ? -token.dDeltaZ : token.dDeltaZ);
    for (int i = 0; i < token.nParamCount && i < 6; ++i)
        m_fields[kParam1 + i] = std::to_string(token.nParam[i]);
    m_bNonNivele = token.nAltitude == 0;
    m_bMinusculeZ = token.bMinuscule;
}

// --- the fields --------------------------------------------------------------

void XSaisieCode::SetCurrentField(int field) {
    if (field < 0 || field >= kFieldCount) return;
    m_nCurrentField = field;
    // The code field brings the list and the other fields the keypad. The link field leaves the
    // page alone, because EnterLinkField chooses it by the type of the code.
    if (field == kCode)
        m_nPage = kPageList;
    else if (field != kLink)
        m_nPage = kPageKeypad;
    // The whole text is selected, with the caret at its end.
    m_nSelStart = 0;
    m_nSelEnd = m_nCaret = static_cast<int>(m_fields[field].size());
    OnFocusField(field);
}

void XSaisieCode::ClearFields() {
    // In add mode an operator must stand before the term; when none is chosen yet it is 1, the
    // "/".
    if (m_nAddMode) m_nJoinOperator = m_nJoinOperator ? m_nJoinOperator : 1;
    for (int i = kParam1; i <= kZ; ++i)
        m_fields[i].clear();
    m_fields[kCode].clear();
    // The terms of a union keep the link of the first one, so the link survives here. Join
    // therefore has to set m_bUnion before it calls this.
    if (!m_bUnion) {
        m_nLiaison = 0;
        m_fields[kLink].clear();
    }
    m_bMinusculeZ = false;
    m_nPage = kPageList;
    SetCurrentField(kCode);
    OnStateChanged();
}

// Shows the parameters of the object's last node when the code has option 11, and empties them
// otherwise. Fields beyond the node's own count are emptied too; an object that has no node yet
// leaves the fields as they are.
void XSaisieCode::ShowEntry(Entry* entry) {
    CCode* code = entry ? entry->code.get() : nullptr;
    if (code && code->TestOption(11)) {
        if (const CCodeVertex* last = LastNode(entry->object()))
            for (int i = 0; i < 6; ++i)
                m_fields[kParam1 + i] =
                    i < last->m_nNbParam ? std::to_string(last->m_nParam[i]) : std::string();
    } else {
        for (int i = 0; i < 6; ++i)
            m_fields[kParam1 + i].clear();
    }
}

// Looks for the whole name first, then for the name without its last letter or digit, which tells
// apart several open objects of one code: with MUR in the codification and no MURB, "MURB" finds
// MUR. The whole name comes first so that a code which really ends that way is not cut.
CCode* XSaisieCode::LookupCode(const std::string& name) const {
    CCode* code = m_codification.FindCode(name);
    if (!code && !name.empty() && IsAlnum(name.back()))
        code = m_codification.FindCode(std::string_view(name).substr(0, name.size() - 1));
    return code;
}

// Searched from the back, so the entry used last wins. The pointer leads into m_entries and holds
// only until an entry is added, moved or erased.
XSaisieCode::Entry* XSaisieCode::FindEntry(const std::string& name) {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (SameName(it->code->m_strCode, name)) return &*it;
    return nullptr;
}

// An empty code field stands for the current entry, whatever the name passed; a typed name has to
// match an entry.
bool XSaisieCode::IsOpenObjectOf(const std::string& name) {
    return Trimmed(m_fields[kCode]).empty() ? CurrentEntry() != nullptr : FindEntry(name) != nullptr;
}

// Reads a sign and one digit and ignores what follows: "5MUR" gives 5, "-7MUR" gives -7, "12"
// gives 1. An empty or unreadable text gives 0, the same as a link 0, so a caller that must tell
// them apart tests the text itself.
int XSaisieCode::ParseLink(const std::string& text) const {
    const std::string t = Trimmed(text);
    if (t.size() >= 2 && t[0] == '-' && IsDigit(t[1])) return -(t[1] - '0');
    if (!t.empty() && IsDigit(t[0])) return t[0] - '0';
    return 0;
}

std::string XSaisieCode::CurrentCodeName() {
    const std::string typed = Trimmed(m_fields[kCode]);
    if (!typed.empty()) return typed;
    return CurrentEntry() ? CurrentEntry()->code->m_strCode : std::string();
}

// --- the code text -------------------------------------------------------------

int XSaisieCode::BuildCodeText(std::string& text) {
    // Builds one term, or returns 0 after telling the user, mostly with the cursor on the field at
    // fault. The steps run in order because each uses what the one before settled: code, then
    // link, then parameters. From step 7 on the entry list has changed, so a later refusal leaves
    // the code as the current entry.
    text.clear();
    for (std::string& f : m_fields)
        if (&f != &m_fields[kCode] && &f != &m_fields[kLink] && &f != &m_fields[kPoint]) f = Trimmed(f);
    const bool depth = DeltaZDepth();
    // A Z of 0 is not remembered, so the Z key goes on offering the last real difference.
    if (!m_fields[kZ].empty() && IntOf(m_fields[kZ]) != 0) {
        const int dz = static_cast<int>(IntOf(m_fields[kZ]));
        s_nLastDeltaZ = depth ? -dz : dz;
    }

    // 1. The code.
    const std::string typed = Trimmed(m_fields[kCode]);
    Entry* current = CurrentEntry();
    CCode* code = nullptr;
    std::string name;
    if (typed.empty()) {
        if (!current) {
            if (m_strPrefix.empty()) {
                // With nothing typed, no open object and no earlier term, the sighting is accepted
                // under the code "0" rather than refused. Without the tools the user is asked for
                // a code instead.
                if (m_bWithTools) {
                    text = "0";
                    return 1;
                }
                Tell(GetString(53362), kIconInformation);
            } else {
                Tell(GetString(53364), kIconInformation);
            }
            SetCurrentField(kCode);
            return 0;
        }
        name = current->code->m_strCode;
        code = LookupCode(name);
        // The codification's own code is preferred; the entry's clone serves when the name is not
        // found there.
        if (!code) code = current->code.get();
    } else {
        name = typed;
        code = LookupCode(name);
        if (!code && !IsSelectionName(name)) {
            Tell(GetString(53364), kIconInformation);
            SetCurrentField(kCode);
            return 0;
        }
    }
    if (code && code->m_nType == 12) {
        Tell(GetString(53363), kIconInformation);
        SetCurrentField(kCode);
        return 0;
    }
    // A selection name such as "S1" may have no code. It is then handled as an alignment, so it
    // needs a link like one.
    const int kind = code ? code->m_nType : CCode::kAlignment;
    const bool pointLike = kind != CCode::kSymbol && kind != CCode::kAlignment;

    // 2. The link.
    const std::string linkText = Trimmed(m_fields[kLink]);
    // An empty link would be read as 0, which finishes an alignment. It is asked for instead, so
    // that no line ends because a field was forgotten.
    if (linkText.empty() && !pointLike) {
        Beep();
        SetCurrentField(kLink);
        return 0;
    }
    int link = pointLike ? 0 : ParseLink(linkText);
    const bool noLRP = m_fields[kL].empty() && m_fields[kR].empty() && m_fields[kP].empty();

    // 3. The same object twice on the point, unless it is offset across.
    if (!m_strPrefix.empty() && typed.empty() && noLRP) {
        bool offset = false;
        // An X counts as an offset only before a digit or a minus: "MUR.1.X25/" has one, while the
        // X of "AXE.1./" is part of a name and does not count.
        for (std::size_t i = 1; i + 1 < m_strPrefix.size() && !offset; ++i)
            offset = m_strPrefix[i] == 'X' && (IsDigit(m_strPrefix[i + 1]) || m_strPrefix[i + 1] == '-');
        if (!offset) {
            Tell(FillText(GetString(58795), {GetString(25004)}), kIconInformation);
            return 0;
        }
    }

    // 4. The links each kind accepts.
    const bool selection = IsSelectionName(name);
    const bool open = IsOpenObjectOf(name);
    if (pointLike) {
        link = 0;
    } else if (kind == CCode::kSymbol) {
        // With no code typed the symbol is the current, already open one, and link 0 brings it no
        // further point.
        if (typed.empty() && link == 0) {
            Tell(GetString(53366), kIconInformation);
            SetCurrentField(kLink);
            return 0;
        }
        if (selection) {
            if (link == 0) {
                Tell(GetString(53366), kIconInformation);
                SetCurrentField(kLink);
                return 0;
            }
        } else {
            // A symbol that is not open may start only with one of these links. Link 2, for
            // instance, is refused until an earlier point has opened the object.
            const bool firstPointLink =
                link == 0 || link == 5 || link == -5 || link == 7 || link == -7 || link == 9 || link == -9;
            if (!firstPointLink && !open) {
                Tell(GetString(53367), kIconInformation);
                SetCurrentField(kLink);
                return 0;
            }
        }
    } else if (link == 0 && noLRP && !selection && !open) {
        // Link 0 ends an alignment, so there must be one open to end. A value in L, R or P lifts
        // the refusal, as does a selection name.
        Tell(GetString(53365), kIconInformation);
        SetCurrentField(kLink);
        return 0;
    }

    // 5. Union.
    if (m_bUnion) {
        // The current object cannot be joined to itself; this is tested before step 7 makes the
        // typed code the current one.
        if (current && SameName(current->code->m_strCode, name)) {
            Tell(FillText("Impossible d'unir l'objet %s", {name}), kIconInformation);
            return 0;
        }
        bool twice = m_strPrefix.rfind(name + ".", 0) == 0;
        for (std::size_t at = m_strPrefix.find('&'); !twice && at != std::string::npos;
             at = m_strPrefix.find('&', at + 1)) {
            // With the prefix "A.1.&B.1.&" and the name B, the link is read just behind "&B." and
            // gives 1, so B is refused a second time. With "A.1.&B.3.&" it gives 3, and B may come
            // again.
            if (m_strPrefix.compare(at + 1, name.size() + 1, name + ".") != 0) continue;
            const std::size_t l = at + 1 + name.size() + 1;
            const int joined = l < m_strPrefix.size() ? ParseLink(m_strPrefix.substr(l)) : 0;
            twice = !(joined == 0 || joined == 3 || joined == 8 || joined == 9);
        }
        if (twice) {
            Tell(FillText("Impossible d'unir deux fois l'objet %s", {name}), kIconInformation);
            return 0;
        }
    }

    // 6. Mandatory parameters.
    if (code && !(open && !code->TestOption(10))) {
        // Asked for on the point that opens the object. On an object already open they are asked
        // for again only if the code has option 10. The loop stops at 6, the number of parameter
        // fields.
        for (int i = 0; i < std::min(code->m_nNbParam, 6); ++i) {
            if (!m_fields[kParam1 + i].empty()) continue;
            std::string label = code->m_strNomParam[i];
            if (label.empty()) label = GetString(33737 + 2 * i);
            Tell(FillText(GetString(25151), {std::to_string(i + 1), label}), kIconInformation);
            SetCurrentField(kParam1 + i);
            return 0;
        }
    }

    // 7. The code becomes the current entry.
    const bool listed = !pointLike && !(kind == CCode::kSymbol && code && code->TestOption(CCode::kPonctuel));
    if (listed && !selection) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return SameName(e.code->m_strCode, name); });
        // An object already listed moves to the back and keeps its state; a new one is cloned
        // under the typed name, which may carry an extra letter that the code found for it lacks.
        if (it != m_entries.end()) {
            Entry moved = std::move(*it);
            m_entries.erase(it);
            m_entries.push_back(std::move(moved));
        } else if (code) {
            Entry e;
            e.code = code->Clone();
            e.code->m_strCode = name;
            e.code->m_pCode = code->m_pCode;
            e.code->m_pLastVisee = code->m_pLastVisee;
            m_entries.push_back(std::move(e));
        }
        // Moving or adding entries invalidates the pointer taken in step 1, so it is read again.
        current = CurrentEntry();
    }

    // 8. Values beyond the threshold.
    const long threshold = DocumentOptions().m_nSeuilValiditeSaisie;
    for (int i = 0; i < 6; ++i) {
        if (m_fields[kParam1 + i].empty() || IntOf(m_fields[kParam1 + i]) <= threshold) continue;
        if (Tell(FillText(GetString(58793), {std::to_string(i + 1)}), kIconQuestionYesNo) == kYes) {
            SetCurrentField(kParam1 + i);
            return 0;
        }
    }
    for (int f = kD; f <= kZ; ++f) {
        if (m_fields[f].empty() || IntOf(m_fields[f]) <= threshold) continue;
        if (Tell(FillText(GetString(58794), {std::string(1, kOperatorLetters[f - kD])}),
                 kIconQuestionYesNo) == kYes) {
            SetCurrentField(f);
            return 0;
        }
    }

    // 9. Empty parameters before the first filled one.
    int firstFilled = -1;
    for (int i = 0; i < 6 && firstFilled < 0; ++i)
        if (!m_fields[kParam1 + i].empty()) firstFilled = i;
    const bool sameOpenObject = current && current->object() && SameName(current->code->m_strCode, name);
    // Step 12 stops writing parameters at the first gap, so a lone third parameter of 40 would be
    // lost. The gaps before it are filled, here as 0, 0, 40, or with the object's last known
    // values when it is open. With no parameter filled, firstFilled is -1 and the loop does not
    // run.
    for (int i = 0; i < firstFilled; ++i) {
        std::string value = "0";
        if (sameOpenObject) {
            const XCode* object = current->object();
            // Walked back from the last node, since nodes may hold different numbers of
            // parameters: the latest one that has this parameter gives the value.
            for (int n = object->GetNodeCount(); n >= 1; --n) {
                const CCodeVertex* node = object->GetVertexAt(n);
                if (node && node->m_nNbParam >= i + 1) {
                    value = std::to_string(node->m_nParam[i]);
                    break;
                }
            }
        }
        m_fields[kParam1 + i] = value;
    }

    // 10. The point surveyed twice for one object.
    if (current && SameName(current->code->m_strCode, name)) {
        if (const CCodeVertex* last = LastNode(current->object())) {
            const CVisee* lv = last->GetVisee();
            // The position of the node's sighting is preferred, and the node's own coordinates
            // serve when it has none. Both axes must agree within 0.00001 for the point to count
            // as the same.
            const double lx = lv ? lv->m_dXpt : last->m_dX, ly = lv ? lv->m_dYpt : last->m_dY;
            if (std::fabs(m_visee.m_dXpt - lx) <= 1e-5 && std::fabs(m_visee.m_dYpt - ly) <= 1e-5) {
                Tell(FillText(GetString(58795), {name}), kIconInformation);
                return 0;
            }
        }
    }

    // 11. A finishing link takes the object's entries off the list.
    const bool finishes = (kind == CCode::kAlignment && link == 0) ||
                          (kind == CCode::kSymbol && current && current->code->m_nType == CCode::kSymbol &&
                           (link == 1 || link == 3 || link == 4 || link == 5 || link == -5 || link == 6 ||
                            link == 7 || link == -7));
    XAlignement* currentAlignment = current ? dynamic_cast<XAlignement*>(current->object()) : nullptr;
    std::vector<XCode*> linked =
        currentAlignment ? currentAlignment->GetLinkedObjects() : std::vector<XCode*>();
    // Collected while the entries still stand, because the erasure below takes the linked objects
    // off the list. Only an object that has a node and still has an entry is carried along with
    // the alignment.
    std::vector<std::pair<std::string, const XCode*>> linkedTerms;
    if (kind == CCode::kAlignment && currentAlignment)
        for (const XCode* object : linked)
            if (object && object->GetNodeCount() > 0)
                for (const Entry& e : m_entries)
                    if (e.object() == object || SameName(e.code->m_strCode, object->m_strCodeName)) {
                        linkedTerms.emplace_back(object->GetFullName(), object);
                        break;
                    }

    // 12. The text.
    const std::string linkOut = pointLike ? std::string("0") : linkText;
    // The term reads name, link, parameters, then operators: MUR with link 1, a parameter 20, 15
    // in G and 5 in Z gives "MUR.1.20G15Z5". A reversed object has "<" between name and link:
    // "MUR.<.1.".
    text = m_bReverse ? name + ".<." + linkOut : name + "." + linkOut;
    text += ".";
    text += m_fields[kParam1];
    // The first parameter is written even when empty, as the dot before it closes the link; the
    // others end at the first empty one.
    for (int i = 1; i < 6 && !m_fields[kParam1 + i].empty(); ++i)
        text += "." + m_fields[kParam1 + i];
    static constexpr int kLetterOrder[] = {kG, kD, kA, kP, kS, kL, kR, kX};
    for (int f : kLetterOrder)
        if (!m_fields[f].empty()) text += std::string(1, kOperatorLetters[f - kD]) + m_fields[f];
    if (!m_fields[kZ].empty()) {
        const long dz = IntOf(m_fields[kZ]);
        text += (m_bMinusculeZ ? "z" : "Z") + std::to_string(depth ? -dz : dz);
    }
    if (m_bNonNivele) text += "N";
    const bool addTyped = !m_strPrefix.empty() && m_strPrefix.back() == '&';
    for (const auto& [fullName, object] : linkedTerms) {
        // An object the prefix already names was joined by hand and is not added twice.
        if (m_strPrefix.find(fullName + ".") != std::string::npos) continue;
        const CCodeVertex* last = LastNode(object);
        // The linked object goes on at the offset of its last node, turned from metres to
        // centimetres. When the prefix ends in "&", the X typed now is added: 0.50 m and a typed
        // 20 give X70.
        const double x = last->m_distances.excLigne * 100.0 + (addTyped ? IntOf(m_fields[kX]) : 0);
        const double z = last->m_distances.deltaZ * 100.0 + (addTyped ? IntOf(m_fields[kZ]) : 0);
        text += platform::text::Format("&%s.%sX%.0fZ%.0f", fullName.c_str(), linkText.c_str(), x, z);
    }

    if (finishes && current) {
        const XCode* object = current->object();
        if (auto* alignment = dynamic_cast<const XAlignement*>(object))
            for (const XCode* l : alignment->GetLinkedObjects())
                std::erase_if(m_entries, [&](const Entry& e) { return e.object() && e.object() == l; });
        std::erase_if(m_entries,
                      [&](const Entry& e) { return &e == current || (object && e.object() == object); });
    }
    m_nLiaison = link;
    OnStateChanged();
    return 1;
}

bool XSaisieCode::Join(char op) {
    // In add mode "/" and "=" only choose the operator to put in front, and no term is built yet.
    if (m_nAddMode && op != '&') {
        m_nJoinOperator = op == '/' ? 1 : 2;
        m_bUnion = false;
        ClearFields();
        return true;
    }
    if (op == '&') {
        const std::string name = CurrentCodeName();
        const CCode* code = name.empty() ? nullptr : LookupCode(name);
        // Only an alignment can start a union. The entry's clone stands in when the codification
        // does not find the current object's name.
        if (!code && CurrentEntry() && Trimmed(m_fields[kCode]).empty()) code = CurrentEntry()->code.get();
        if (!code || code->m_nType != CCode::kAlignment) {
            Tell(GetString(25354), kIconInformation);
            return false;
        }
    }
    std::string text;
    if (!BuildCodeText(text)) return false;
    // Reached only once the term is accepted: a refusal above leaves the prefix as it was, and the
    // user can correct the field and join again.
    m_strPrefix += text;
    m_strPrefix += op;
    m_bUnion = op == '&';
    m_nJoinOperator = op == '/' ? 1 : op == '=' ? 2 : 3;
    ClearFields();
    return true;
}

bool XSaisieCode::OnEffacer() {
    if (Tell(GetString(53370), kIconQuestionYesNo) != kYes) return false;
    // Brings back the entries that finishing links took off the list, and the order they had
    // before typing.
    ReloadEntries();
    if (m_nAddMode)
        m_strPrefix = m_nJoinOperator == 1 ? "/" : "=";
    else
        m_strPrefix.clear();
    m_bUnion = false;
    ClearFields();
    return true;
}

// The observation takes what another observation of the same point knows.
void XSaisieCode::TakeMatchingPosition() {
    const std::string& name = m_visee.m_strPoint;
    for (std::size_t i = 0; i < m_fieldBook.GetViseeCount(); ++i) {
        // A point that bears a station's name takes nothing from other sightings. The test is part
        // of the loop's condition but gives the same answer for each sighting.
        CVisee* other = m_fieldBook.GetViseeAt(i);
        if (!other || other == &m_visee || other->m_strPoint != name || m_fieldBook.FindStationByName(name))
            continue;
        bool changed = false;
        // A position the sighting has of its own is not overwritten: known coordinates, unless
        // they are those of a stake-out, or a GNSS position. Plan and height are judged apart, so
        // one sighting may give the plan and another the height.
        const bool ownPosition =
            ((m_visee.m_nFlags & CVisee::kKnownXY) && !(m_visee.m_nFlags & CVisee::kStakeOut)) ||
            m_visee.IsGPS();
        if (!ownPosition && other->IsGeoreferenced()) {
            m_visee.m_dXpt = other->m_dXpt;
            m_visee.m_dYpt = other->m_dYpt;
            if (other->IsKnownXY())
                m_visee.m_nFlags |= CVisee::kKnownXY;
            else
                other->CopyGnssPosition(m_visee);
            changed = true;
        }
        if (!m_visee.IsZGeoreferenced() && other->IsZGeoreferenced()) {
            m_visee.m_dZpt = other->m_dZpt;
            if (!other->IsGPS()) m_visee.m_nFlags |= CVisee::kKnownZ;
            changed = true;
        }
        if (changed) m_visee.UpdateMirror();
    }
}

// Questions a sighting from one station to another while an instrument is linked; GNSS sightings
// are let through. False with keepOpen set means that the user chose to go back, and OnValidate
// then undoes what it stored.
bool XSaisieCode::CheckClosing(bool& keepOpen) {
    keepOpen = false;
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const bool gnss =
        m_visee.m_dLatitude != 0.0 && m_visee.m_dLongitude != 0.0 && !(m_visee.m_nFlags & CVisee::kLocalisee);
    if (link.m_bRunning && !gnss) {
        if (CStationVavo* target = m_fieldBook.FindStationByName(m_visee.m_strPoint)) {
            if (CStationVavo* own = m_fieldBook.FindStationByName(m_visee.m_strStation)) {
                const double computed =
                    std::hypot(target->m_dXst - own->m_dXst, target->m_dYst - own->m_dYst);
                // Distance between the station coordinates less the measured one: 25.340 computed
                // and 25.300 measured give 0.040, compared without its sign with the tolerance for
                // that length.
                const double gap = computed - m_visee.m_dDh;
                const CViseeDocument::Tolerances tol = m_fieldBook.GetTolerances();
                if (std::fabs(gap) > tol.Length(m_visee.m_dDh)) {
                    const std::string text = FillText(
                        GetString(25252), {platform::text::Format("%.3f", gap), own->m_strNumSt,
                                           target->m_strNumSt, platform::text::Format("%.3f", m_visee.m_dDh),
                                           platform::text::Format("%.3f", computed)});
                    if (Tell(text, kIconQuestionYesNo) == kYes) {
                        keepOpen = true;
                        return false;
                    }
                }
            }
            const std::string& stationCode = DocumentOptions().m_szCodeStation;
            // The name is compared before the question is put, so the OK that follows a Yes finds
            // the station code in place and is not asked again.
            if (!SameName(Trimmed(m_fields[kCode]), stationCode) &&
                Tell(GetString(25253), kIconQuestionYesNo) == kYes) {
                // The text is built again for the station code on the next OK.
                m_fields[kCode] = stationCode;
                // Cleared because the link typed belonged to the former code.
                m_fields[kLink].clear();
                SetCurrentField(kLink);
                keepOpen = true;
                return false;
            }
        }
    }
    return true;
}

// Proposes a code for a point already known. The station code comes first: for a point in the
// station table, or one with a sighting flagged kLocalisee. The reference code follows if the
// options name one and the sighting has coordinates; otherwise the code field is left alone.
void XSaisieCode::TakeKnownPoint() {
    m_fields[kPoint] = m_visee.m_strPoint;
    m_strPointAtOpening = m_visee.m_strPoint;
    const XGeneralOptions& options = DocumentOptions();
    bool station = m_fieldBook.FindStation(m_visee.m_strPoint) != nullptr;
    if (!station) {
        std::vector<CVisee*> found;
        m_fieldBook.FindVisees({}, m_visee.m_strPoint, false, &found);
        for (const CVisee* v : found)
            if (v->m_nFlags & CVisee::kLocalisee) station = true;
    }
    if (station)
        m_fields[kCode] = options.m_szCodeStation;
    else if (!options.m_strCodeReference.empty() && m_visee.IsGeoreferenced())
        m_fields[kCode] = options.m_strCodeReference;
}

// Ends the entry. All that can refuse without a trace in the sighting comes first, the term and
// the question on the name; then the code is stored, and the closing check, which may still send
// the user back, restores the prefix and the code. The prism and antenna heights are set only
// after that check.
bool XSaisieCode::OnValidate() {
    std::string text;
    if (!BuildCodeText(text)) return false;
    const std::string name = m_fields[kPoint].empty() ? m_visee.m_strPoint : Trimmed(m_fields[kPoint]);
    const bool renamed = name != m_strPointAtOpening || m_visee.m_strPoint != m_strPointAtOpening;
    if (renamed) {
        for (std::size_t i = 0; i < m_fieldBook.GetViseeCount(); ++i) {
            const CVisee* other = m_fieldBook.GetViseeAt(i);
            // Asked only after a rename and only once, at the first other sighting of that point.
            // A station's name raises no question, as stations are sighted again as a matter of
            // course.
            if (other && other != &m_visee && other->m_strPoint == name &&
                !m_fieldBook.FindStationByName(name)) {
                if (Tell(FillText("Le point %s existe déjà, confirmez vous la visée sur ce point?", {name}),
                         kIconQuestionYesNo) != kYes)
                    return false;
                break;
            }
        }
    }
    // What this OK may have to give back.
    const std::string prefixBefore = m_strPrefix;
    const std::string codeBefore = m_visee.m_strCode;
    Entry* current = CurrentEntry();
    auto* alignment = current ? dynamic_cast<XAlignement*>(current->object()) : nullptr;
    // A copy of the list, because removing the links below changes the alignment's own.
    std::vector<XCode*> linkedBefore = alignment ? alignment->GetLinkedObjects() : std::vector<XCode*>();
    // A prefix ending in "&" means the union was typed by hand; the alignment's former links are
    // dropped in favour of the ones the text names.
    if (!m_strPrefix.empty() && m_strPrefix.back() == '&' && alignment)
        for (XCode* l : linkedBefore)
            alignment->RemoveLinkedObject(l);

    m_strPrefix += text;
    const std::string comment = Trimmed(m_strCommentaire);
    std::string code = m_strPrefix;
    // The comment follows a double quote at the end of the code: "MUR.1." with the comment "angle"
    // is stored as MUR.1."angle, with no closing quote.
    if (!m_strCommentaire.empty()) code += "\"" + m_strCommentaire;
    m_visee.m_strCode = code;
    if (!m_bCodeOnly && !m_nAddMode) m_visee.m_strPoint = name;
    // Called after the point name is stored, since it looks for other sightings by the name in the
    // sighting.
    if (renamed) TakeMatchingPosition();

    bool keepOpen = false;
    if (!CheckClosing(keepOpen)) {
        // Without this the next OK would add its term behind the one refused now, and the code
        // would hold both.
        m_strPrefix = prefixBefore;
        m_visee.m_strCode = codeBefore;
        if (alignment)
            for (XCode* l : linkedBefore)
                alignment->AddLinkedObject(l);
        return false;
    }
    if (!comment.empty()) OnCommentAccepted(comment);
    if (!m_nAddMode && !m_bCodeOnly) {
        const double hp = m_bZ0 ? 0.0 : platform::text::ToDouble(Trimmed(m_fields[kHp]));
        // Set before the GNSS height below, which uses it.
        m_visee.m_dHp = hp;
        if (DocumentOptions().m_bHpPersistante && m_links.m_linkInstrument.m_bRunning && m_pView)
            m_pView->SetPrismHeight(hp);
    }
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.m_bRunning && !link.IsGPS() && m_visee.IsGPS() && !(m_visee.m_nFlags & CVisee::kKnownZ)) {
        for (std::size_t i = 0; i < m_fieldBook.GetViseeCount(); ++i) {
            const CVisee* other = m_fieldBook.GetViseeAt(i);
            if (!other || other == &m_visee || other->m_strPoint != m_visee.m_strPoint || !other->IsGPS())
                continue;
            // Takes the other sighting's height down to the ground by its prism height and antenna
            // constant, then up by this one's prism height: 120.00 - 2.00 - 0.10 + 1.50 gives
            // 119.40. The first GNSS sighting of the same point serves.
            m_visee.m_dHauteur = other->m_dHauteur - other->m_dHp - other->m_dCsteAntenne + m_visee.m_dHp;
            break;
        }
    }
    return true;
}

bool XSaisieCode::CorrectPreviousZ() {
    const std::size_t count = m_fieldBook.GetViseeCount();
    if (count < 2) return false;
    CVisee* previous = m_fieldBook.GetViseeAt(count - 2);
    // The sighting being coded is normally the last, so the one before it is corrected. If it
    // stands next to last itself, the last one is taken: of 5 sightings, index 3, or index 4 when
    // index 3 is this one.
    if (previous == &m_visee) previous = m_fieldBook.GetViseeAt(count - 1);
    return previous && CVisee::ReplaceZ(*previous, m_visee);
}

// --- typing ------------------------------------------------------------------

void XSaisieCode::OnOperatorKey(int field) {
    if (field < kD || field > kZ) return;
    if (field == kZ) {
        // The last difference is stored as a height, so its sign is turned when the field shows
        // depths.
        m_fields[kZ] = std::to_string(DeltaZDepth() ? -s_nLastDeltaZ : s_nLastDeltaZ);
    } else {
        m_fields[field] = std::to_string(OperatorDefault(field));
    }
    SetCurrentField(field);
    OnStateChanged();
}

void XSaisieCode::OnLinkKey(int link, const std::string& alignment) {
    m_nLiaison = link;
    // The line's code goes right behind the digit, as ParseLink and Prefill expect: link 5 on MUR
    // shows "5MUR".
    m_fields[kLink] = std::to_string(link) + alignment;
    SetCurrentField(kParam1);
    OnStateChanged();
}

// Moves to the link field, with the page and the default link that suit the type of the code. The
// return value is a command for the caller to run, 0 for none.
int XSaisieCode::EnterLinkField() {
    const std::string typed = Trimmed(m_fields[kCode]);
    // Set directly and not through SetCurrentField, as the selection and the focus must come after
    // the default link is written; they are set at the end.
    m_nCurrentField = kLink;
    if (typed.empty() && !CurrentEntry()) {
        m_fields[kLink] = "0";
        m_nPage = kPageNoParameter;
        return 0;
    }
    const std::string name = CurrentCodeName();
    CCode* code = LookupCode(name);
    if (!code && CurrentEntry() && typed.empty()) code = CurrentEntry()->code.get();
    if (!code) return 0;
    int command = 0;
    switch (code->m_nType) {
    case CCode::kPoint:
        m_fields[kLink] = "0";
        m_nPage = kPageNoParameter;
        break;
    case CCode::kAlignment:
        m_nPage = kPageLine;
        // A default only: a link already there, such as the one a union keeps, is not replaced.
        if (m_fields[kLink].empty()) m_fields[kLink] = "1";
        break;
    case CCode::kSymbol: {
        m_nPage = kPageSymbol;
        const std::string& first = code->m_strLiaison[0];
        if (m_fields[kLink].empty())
            m_fields[kLink] =
                !first.empty() && (IsDigit(first[0]) || first[0] == '-') ? first.substr(0, 1) : "0";
        break;
    }
    case CCode::kMacro: {
        // Each of the bits 0 to 7 allows the link of that number. When a single bit is set the
        // link is known without asking: a mask of 8 has only bit 3 and writes "3".
        const unsigned mask = code->m_nLiaisonsMacro;
        if (code->m_nMacroType == 0) {
            m_nPage = kPageLine;
            break;
        }
        m_nPage = kPageSymbol;
        int only = -1, count = 0;
        for (int bit = 0; bit <= 7; ++bit)
            if (mask & (1u << bit)) only = bit, ++count;
        if (count == 1) {
            const std::string& t = m_fields[kLink];
            // Links 5 and 7 need more than a digit, so a command is returned instead of a text. A
            // field that already starts with 7 or a minus is kept as it is.
            const bool kept = !t.empty() && (t[0] == '7' || t[0] == '-');
            if (only == 7 && !kept)
                command = 3489;
            else if (only == 5 && !kept)
                command = 2172;
            else if (only != 7 && only != 5)
                m_fields[kLink] = std::to_string(only);
        }
        if (m_fields[kLink].empty() || m_fields[kLink] == "-1") m_fields[kLink] = "0";
        break;
    }
    default:
        Tell(GetString(53368), kIconInformation);
        m_fields[kCode].clear();
        m_nPage = kPageList;
        SetCurrentField(kCode);
        return 0;
    }
    // Read back from the text, so that m_nLiaison agrees with the field whichever case filled it.
    m_nLiaison = ParseLink(m_fields[kLink]);
    m_nSelStart = 0;
    m_nSelEnd = m_nCaret = static_cast<int>(m_fields[kLink].size());
    OnFocusField(kLink);
    return command;
}

void XSaisieCode::NewObjectName() {
    const std::string typed = Trimmed(m_fields[kCode]);
    if (typed.empty()) {
        SetCurrentField(kCode);
        return;
    }
    const CCode* code = LookupCode(typed);
    // The name found in the codification is the base, so a letter typed earlier does not pile up:
    // with MUR known and MURB open, typing "MURB" proposes "MURC". An unknown name is its own
    // base. With B to Z all open the field stays as typed.
    const std::string base = code ? code->m_strCode : typed;
    for (char c = 'B'; c <= 'Z'; ++c)
        if (!FindEntry(base + c)) {
            m_fields[kCode] = base + c;
            break;
        }
    EnterLinkField();
    OnStateChanged();
}

XSaisieCode::Typed XSaisieCode::OnFieldEdited(int field, const std::string& text) {
    if (field < 0 || field >= kFieldCount) return Typed::kIgnored;
    // Moving to a field or refreshing the state can write to the fields and come back here; such a
    // call is ignored while an edit is being handled.
    if (m_bGuard) return Typed::kIgnored;
    m_bGuard = true;
    // Frees the guard on each way out; left set, it would make the entry ignore all later typing.
    struct Release {
        bool& guard;
        ~Release() { guard = false; }
    } release{m_bGuard};

    const std::string& old = m_fields[field];
    // The character typed: the one the new text holds beyond the old.
    char typed = 0;
    // Exactly one character more is taken as a key: "12" become "1.2" differs first at index 1 and
    // gives ".". A paste or a deletion leaves typed at 0 and is stored as plain text.
    if (text.size() == old.size() + 1) {
        std::size_t at = 0;
        while (at < old.size() && old[at] == text[at])
            ++at;
        typed = text[at];
    }
    const int ring = RingIndex(field);
    if (typed && ring >= 0) {
        if (typed == '.' && !(field == kHp)) {
            // The dot moves on and is not stored; the remainder makes the last field of the ring
            // lead back to the code. The prism height is exempt, as it needs its decimal point.
            SetCurrentField(kRing[(ring + 1) % kRing.size()]);
            if (m_nCurrentField == kLink) EnterLinkField();
            OnStateChanged();
            return Typed::kMoved;
        }
        if (typed == '*') {
            // One step back, with the ring's size added before the subtraction so that the
            // unsigned index cannot fall below 0. From the code field there is no step back.
            if (field != kCode) SetCurrentField(kRing[(ring + kRing.size() - 1) % kRing.size()]);
            OnStateChanged();
            return Typed::kMoved;
        }
        if (typed == '/' || typed == '+') {
            // Lifted before joining, so that edits which joining causes are handled and not
            // ignored.
            m_bGuard = false;
            (typed == '/' ? OnEt() : OnEgal());
            return Typed::kJoined;
        }
        // In the code field letters belong to the name; elsewhere they are shortcuts and are not
        // stored.
        if (field != kCode) {
            if (typed == 'v' || typed == 'V') {
                OnStateChanged();
                return m_bWithTools ? Typed::kOpenVisee : Typed::kIgnored;
            }
            if (typed == 'c' || typed == 'C') {
                SetCurrentField(kCode);
                OnStateChanged();
                return Typed::kMoved;
            }
            const int target = FieldOfLetter(typed);
            if (target >= 0) {
                // A letter typed in its own field fills in the default of that operator; typed
                // elsewhere it only leads to the field. X and Z never fill this way: D in the D
                // field writes the option's value, Z in the Z field just selects it again.
                const bool fills = target == field && target != kX && target != kZ;
                if (fills) {
                    m_fields[field] = std::to_string(OperatorDefault(field));
                    SetCurrentField(field);
                    OnStateChanged();
                    return Typed::kFilled;
                }
                SetCurrentField(target);
                OnStateChanged();
                return Typed::kMoved;
            }
        }
    }
    m_fields[field] = text;
    // Kept in step with the text at each key, for whoever reads the link before OK.
    if (field == kLink) m_nLiaison = ParseLink(text);
    return Typed::kFilled;
}

XPenText XSaisieCode::CurrentPenText() const {
    XPenText t;
    t.text = m_fields[m_nCurrentField];
    t.selStart = m_nSelStart;
    t.selEnd = m_nSelEnd;
    t.caret = m_nCaret;
    return t;
}

// Edits a copy of the field's text and selection, then writes both back. It does not pass through
// OnFieldEdited, so a letter sent this way is text and not a shortcut.
void XSaisieCode::TypeIntoCurrentField(char key) {
    if (m_nCurrentField < 0 || m_nCurrentField > kPoint) return;
    XPenText t = CurrentPenText();
    TypePenKey(t, key);
    m_fields[m_nCurrentField] = t.text;
    m_nCaret = t.caret;
    m_nSelStart = t.selStart;
    m_nSelEnd = t.selEnd;
    OnStateChanged();
}

void XSaisieCode::TypeKey(char key) {
    if (key == '.' && m_nCurrentField != kHp) return;
    TypeIntoCurrentField(key);
}

void XSaisieCode::Backspace() {
    TypeIntoCurrentField(8);
}

void XSaisieCode::DeleteAfterCaret() {
    TypeIntoCurrentField(12);
}

void XSaisieCode::ToggleMinus() {
    TypeIntoCurrentField('-');
}

// --- outside values ------------------------------------------------------------

bool XSaisieCode::ApplyDistanceReading(double distance, int keyCode) {
    // Cut to whole centimetres and not rounded: 1.239 m gives 123.
    const long cm = static_cast<long>(std::trunc(distance * 100.0));
    int field = -1;
    std::string value = std::to_string(cm);
    switch (keyCode) {
    case 1:
        field = kA;
        break;
    case 2:
        field = kP;
        break;
    case 3:
        field = kX;
        break;
    case 4:
        field = kL;
        break;
    case 6:
        field = kX;
        // The same field as key 3 with a minus in front, for the other side: 1.20 m gives "-120".
        value = platform::text::Format("-%ld", cm);
        break;
    case 8:
        field = kR;
        break;
    case 10:
        field = kD;
        break;
    case 15:
        field = kG;
        break;
    default:
        // A key without a field of its own fills the field in use if that one takes a value; from
        // the code or link field the reading is dropped and false returned.
        if (m_nCurrentField >= kParam1 && m_nCurrentField <= kZ) field = m_nCurrentField;
        break;
    }
    if (field < 0) return false;
    m_fields[field] = value;
    SetCurrentField(field);
    OnStateChanged();
    return true;
}

bool XSaisieCode::ApplyIntersection(double distance, double heightDifference, double instrumentHeight,
                                    int keyCode) {
    // A reading no field takes is dropped, height and all.
    if (!ApplyDistanceReading(distance, keyCode)) return false;
    // Height difference plus instrument height, cut to centimetres: -2.00 and 1.50 give -50, shown
    // as 50 when Z is typed as a depth. The cursor stays on the field that took the distance.
    long dz = static_cast<long>(std::trunc((heightDifference + instrumentHeight) * 100.0));
    if (DocumentOptions().m_bDeltaZProfondeur) dz = -dz;
    m_fields[kZ] = std::to_string(dz);
    OnStateChanged();
    return true;
}

bool XSaisieCode::ApplyRemoteValue(char key, const std::string& value) {
    int field = -1;
    if (key >= '1' && key <= '3') {
        field = kParam1 + (key - '1');
    } else if (key == 'H') {
        // Goes straight to the sighting's height, past the fields, so the cursor does not move.
        m_visee.m_dZpt = platform::text::ToDouble(value);
        return true;
    } else if (std::strchr("ADGLPRSX", key) && key) {
        field = FieldOfLetter(key);
    }
    if (field < 0) return false;
    m_fields[field] = value;
    SetCurrentField(field);
    OnStateChanged();
    return true;
}
