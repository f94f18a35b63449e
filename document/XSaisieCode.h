// The working state of the code-entry assistant and the rules that turn it
// into an observation's code text.
//
// The surveyor fills a code, its link, six parameters, the operators and a
// comment; several codes may be joined on one point. This class holds those
// fields as texts (indexed as the assistant's fields are), the codes open
// for the point, and the rules: the text each code becomes, the joins, the
// validation that writes the observation, the pre-filling from the command
// line, the letters typed into the fields, the distance-meter readings and
// the remote values. It needs no window: the assistant's dialog derives
// from it and shows what it holds; messages, beeps and the focus go through
// virtual members the dialog overrides. The text it writes is the grammar
// the code-token parser reads back.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCode;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class XDocCodification;
class CStationVavo;
class CVisee;
class XCode;
class XCodeEntryView;
struct XPenText;

class XSaisieCode {
public:
    // The fields, by their index as current field.
    enum Field : int {
        kParam1 = 0, // .. kParam1 + 5
        kD = 6,
        kG = 7,
        kA = 8,
        kP = 9,
        kS = 10,
        kL = 11,
        kR = 12,
        kX = 13,
        kZ = 14,
        kHp = 15,
        kPoint = 16,
        kCode = 17,
        kLink = 18,
        kFieldCount = 19,
    };
    // The pages of the wizard.
    enum Page : int { kPageList = 0, kPageLine = 1, kPageSymbol = 2, kPageKeypad = 3, kPageNoParameter = 4 };
    // What a typed character did beyond filling its field.
    enum class Typed { kFilled, kMoved, kJoined, kOpenVisee, kIgnored };

    // One code open for the point: a clone of its library code that keeps
    // the coded object it builds and that object's last observation.
    struct Entry {
        std::unique_ptr<CCode> code;
        XCode* object() const;
    };

    XSaisieCode(CVisee& visee, CKestDoc& document, XCodeEntryView* view, int initialField, bool withTools,
                bool codeOnly, int addMode = 0);
    virtual ~XSaisieCode();
    XSaisieCode(const XSaisieCode&) = delete;
    XSaisieCode& operator=(const XSaisieCode&) = delete;

    // --- opening ---------------------------------------------------------
    // The entries rebuilt from the document's open codes, the point named
    // when it has no name, the fields reset, then the command line's text
    // parsed into the fields. True when that text ended with "*" and the
    // code was validated at once (the dialog then closes with OK).
    bool Open();
    // The text of a command line (or any code text) into the fields: the
    // part up to the last "/", "W", "=" or blank joins the prefix, the rest
    // is parsed as one code token.
    void Prefill(std::string text);
    void ReloadEntries();
    // The list's rows, most recent entry first.
    std::vector<std::string> ListRows() const;
    // Label 4222: the count of named and mandatory parameters of the code.
    static std::string ParameterSummary(const CCode* code);

    // --- the code text ---------------------------------------------------
    // 1 with the token of the current code in text, or 0 after one message
    // (the state kept, the focus on the field concerned).
    int BuildCodeText(std::string& text);
    // The join keys: &Et (1), &Egal (2), &Union (3). True when the code was
    // accepted and the fields cleared for the next one.
    bool OnEt() { return Join('/'); }
    bool OnEgal() { return Join('='); }
    bool OnUnion() { return Join('&'); }
    // &Effacer: asks 53370; Yes clears all.
    bool OnEffacer();
    // &Ok: true when the observation received its code and the dialog may
    // close with OK.
    bool OnValidate();
    // Ctrl+Z: the previous observation takes this one's Z; true when done
    // (the dialog is then cancelled).
    bool CorrectPreviousZ();

    // --- typing ----------------------------------------------------------
    // The field's text changed to text (one character typed or a keypad
    // key): the letter rules of the ring, else the text is taken.
    Typed OnFieldEdited(int field, const std::string& text);
    // A letter key: the operator's field takes its default and the focus.
    void OnOperatorKey(int field);
    // The link of a link key; the keys of links 5, -5, 7, -7, 9, -9 then
    // append an alignment name chosen by the caller.
    void OnLinkKey(int link, const std::string& alignment = {});
    // Entering the link field: its text and the page for the code's kind.
    // A macro whose link mask allows one symbol link only takes it; the
    // command it posts (3489 &Projection, 2172 &Parallele) or 0.
    int EnterLinkField();
    // The keypad's keys on the current field: a digit, BACKSPACE (before
    // the caret), SUP (after the caret), MOINS (the leading sign) and POINT
    // (only in the prism height).
    void TypeKey(char key);
    void Backspace();
    void DeleteAfterCaret();
    void ToggleMinus();

    // --- outside values --------------------------------------------------
    // A distance-meter reading in metres with the meter's key code: true
    // when a field took it.
    bool ApplyDistanceReading(double distance, int keyCode);
    // A reading with an inclination, as the intersection accepted it: the
    // distance goes as a reading does, the height difference plus the
    // instrument height (centimetres, truncated, reversed under
    // "DeltaZProfondeur") into delta Z.
    bool ApplyIntersection(double distance, double heightDifference, double instrumentHeight, int keyCode);
    // A remote value for the field of the key character; false when the key
    // names none.
    bool ApplyRemoteValue(char key, const std::string& value);

    // --- state -----------------------------------------------------------
    std::array<std::string, kFieldCount> m_fields;
    std::string m_strCommentaire;
    bool m_bNonNivele = false;
    bool m_bZ0 = false;
    // Button 4606: the delta Z letter is a lower-case "z".
    bool m_bMinusculeZ = false;
    std::string m_strPrefix;
    std::vector<Entry> m_entries; // the current entry is the last
    int m_nLiaison = 0;
    int m_nJoinOperator = 1;
    bool m_bUnion = false;
    bool m_bReverse = false;
    int m_nCurrentField = kCode;
    int m_nPage = kPageList;
    // The caret and the selection of the current field, as the keypad types.
    int m_nCaret = 0, m_nSelStart = 0, m_nSelEnd = 0;
    // Survives every assistant of the run.
    static int s_nLastDeltaZ;

    CVisee& Visee() const { return m_visee; }
    CKestDoc& Document() const { return m_doc; }
    XCodeEntryView* View() const { return m_pView; }
    Entry* CurrentEntry() { return m_entries.empty() ? nullptr : &m_entries.back(); }
    bool IsCodeOnly() const { return m_bCodeOnly; }
    // The Code key: a new object of the typed code, named by the code and
    // the first letter B to Z that no open entry holds.
    void NewObjectName();
    // The sighted point accepted in its dialog: its name shown and taken as
    // the name at opening; the code field takes the station code for a
    // station or a point located by a station (0x100), else the reference
    // code when one is set and the observation carries its own position.
    void TakeKnownPoint();
    // The field gets the focus (page following), the whole text selected.
    void SetCurrentField(int field);

protected:
    // The user's box (16, 36 or 64 as MB_ bits); the answer (6 Yes, 7 No).
    virtual int Tell(const std::string& text, unsigned int type);
    virtual void Beep();
    // The field that must get the focus; the dialog moves its focus there.
    virtual void OnFocusField(int field) {}
    // The fields and the list changed: the dialog redisplays them.
    virtual void OnStateChanged() {}
    // The comment of an accepted code joins the application's history.
    virtual void OnCommentAccepted(const std::string& comment) {}

private:
    bool Join(char op);
    XPenText CurrentPenText() const;
    void TypeIntoCurrentField(char key);
    void ClearFields();
    void ShowEntry(Entry* entry);
    CCode* LookupCode(const std::string& name) const;
    Entry* FindEntry(const std::string& name);
    bool IsOpenObjectOf(const std::string& name);
    int ParseLink(const std::string& text) const;
    bool CheckClosing(bool& keepOpen);
    void TakeMatchingPosition();
    std::string CurrentCodeName();

    CVisee& m_visee;
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocCodification& m_codification;
    XCodeEntryView* m_pView;
    bool m_bWithTools;
    bool m_bCodeOnly;
    int m_nAddMode;
    std::string m_strPointAtOpening;
    bool m_bGuard = false;
};

// The code-entry windows, installed by the codification's windows: the
// assistant on (observation, view, initial field, with tools, code only)
// and the short code dialog on (observation, the one before it, its
// station). Each answers true when the code was accepted. Without them a
// code counts as refused.
struct XCodeEntryDialogs {
    std::function<bool(CKestDoc&, CVisee&, XCodeEntryView*, int, bool, bool)> assistant;
    std::function<bool(CKestDoc&, CVisee&, CVisee*, CStationVavo*)> shortCode;
    // The code chooser of a kind (2: line codes), the name chosen written
    // into name; false, name untouched, when it was left without a code.
    std::function<bool(CKestDoc&, int kind, std::string& name)> chooseCode;
};
// Installs them; the ones they replace come back.
XCodeEntryDialogs SetCodeEntryDialogs(XCodeEntryDialogs dialogs);
const XCodeEntryDialogs& GetCodeEntryDialogs();
