/*
 * Loads a report model, turns the sections a caller prints into a spool file of value changes and
 * section codes, and passes the finished report to a preview or a print queue. The constructor
 * links the model's objects to one table of variables sorted by name; PrintSection compares that
 * table with the dictionary to decide which groups close and open and which values need writing. A
 * failed write is remembered in m_bWriteFailed and blocks later writes, so some callers check it
 * only at the end. Feeding must come before EndFeed, which closes the spool; XReportJob's
 * destructor makes that call and then hands the report over. The queue is one object for the whole
 * program, and PrintNextQueued prints at most one report per call.
 */
#include "reports/engine/XReport.h"

#include "reports/engine/XPrinter.h"

#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr const char* kNoPrinter =
    "Pas d'imprimante par défaut.\nUtilisez le panneau de configuration pour installer et sélectionner une "
    "imprimante par défaut.";
constexpr unsigned kMbIconExclamation = 0x30;
constexpr unsigned kMbIconStop = 0x10;

// Section codes are grouped by range: 50 to 99 are details, 100 to 155 group headers for levels 0
// to 55, and 200 to 255 the matching group footers.
bool IsDetail(int code) {
    return code >= 50 && code <= 99;
}

// Without a space, find gives npos and the whole text is returned; "CODE x" gives "CODE".
std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The variable table is sorted with this order and searched with it, and SameName confirms the
// hit. Both must go on ignoring case in the same way, or lookups would miss existing variables.
bool LessName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Picks the smallest scroll step, in thousandths of an inch, that is a whole number of pixels. At
// 96 dpi, 200 gives 19.2 pixels and is refused, while 250 gives exactly 24 and is taken. At 97 dpi
// none of the three fits, so 1000 is used.
int ScrollStep(int dpi) {
    for (int v : {200, 250, 500})
        if (v * dpi % 1000 == 0) return v;
    return 1000;
}

} // namespace

// One long text being cut into lines that fit its variable.
struct XWrapRecord {
    std::string name;
    XFontRecord font;
    // In thousandths of an inch, the unit of XPrinter::TextWidth that it is compared with.
    int width = 0;
    // The text not yet cut; WrapNextLine shortens it from the front until it is empty.
    std::string rest;
    bool started = false;
};

void ReportFailure(const std::string& text) {
    std::cerr << "kestrane: " << text << '\n';
    XShowMessage(kMbIconExclamation, text);
}

std::string ReportModelPath(const std::string& modelName) {
    // A name with a drive or folder mark is used as it stands. A bare name is appended directly to
    // the configuration folder, with no separator added here.
    if (modelName.find(':') != std::string::npos || modelName.find('\\') != std::string::npos ||
        modelName.find('/') != std::string::npos)
        return modelName;
    return GetConfigFolder() + modelName;
}

std::string MakeReportTempFile(const char* prefix, std::FILE** file) {
    std::string pattern = (QDir::tempPath().toStdString() + "/") + prefix + "XXXXXX";
    // mkstemp overwrites the six X's in place, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data()); // mode 0600
    if (fd < 0) {
        *file = nullptr;
        return {};
    }
    *file = ::fdopen(fd, "w+b");
    // On this path the file already exists on disk, so it is closed and removed before the empty
    // name reports the failure; *file is null then too.
    if (!*file) {
        ::close(fd);
        ::unlink(name.data());
        return {};
    }
    return name.data();
}

// Each early return leaves m_bLoaded false, which makes IsValid false and PrintSection refuse to
// write. The user has been told of the cause by then, so callers need not show it again.
XReport::XReport(const std::string& modelName, const std::string& title, int printerPrompt)
    : m_strTitle(title.substr(0, 79)), m_nPrinterPrompt(printerPrompt) {
    m_dicoTitle = m_strTitle;
    int dpi = 96;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (app->primaryScreen()) dpi = static_cast<int>(app->primaryScreen()->logicalDotsPerInch());
    m_nHStep = m_nVStep = ScrollStep(dpi);

    m_measure = std::make_unique<XPrinter>(m_strTitle);
    if (m_measure->m_printable[0] < 1 || m_measure->m_printable[1] < 1) {
        std::cerr << "kestrane: " << kNoPrinter << '\n';
        XShowMessage(kMbIconExclamation, kNoPrinter);
        return;
    }
    m_strModelPath = ReportModelPath(modelName);
    std::error_code ec;
    if (!std::filesystem::exists(m_strModelPath, ec)) {
        std::string format = GetString(5002);
        const std::string text = format.empty() ? "Erreur n°5002" : FillMessage(format, {m_strModelPath});
        std::cerr << "kestrane: " << text << '\n';
        XShowMessage(kMbIconStop, text);
        return;
    }
    // These entries point at members of the report, so a later change to m_dicoPage, for instance,
    // can be seen through the dictionary without binding it again.
    m_dico.AddOwnString("Titre", &m_dicoTitle, 80);
    m_dico.AddOwnLong("Page", &m_dicoPage);
    m_dicoDate.SetToday();
    m_dicoTime.SetNow();
    m_dico.AddOwnDate32("Date", &m_dicoDate);
    m_dico.AddOwnTime("Heure", &m_dicoTime);

    std::string error;
    if (!m_model.Load(m_strModelPath, error)) {
        ReportFailure(error);
        return;
    }
    const auto& sections = m_model.m_sections;
    m_sectionVars.resize(sections.size());
    m_objectVars.resize(sections.size());
    // Pointers into m_variables stay valid: the records are on the heap.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        for (const auto& object : sections[i].m_objects) {
            std::string name;
            int op = 0;
            if (!GetVariableReference(*object, name, op)) {
                // Keeps m_objectVars[i] parallel to the section's objects; -1 marks an object that
                // refers to no variable.
                m_objectVars[i].push_back(-1);
                continue;
            }
            XSectionVariable v;
            v.fontHeight = object->GetFontHeight();
            v.face = object->GetFaceName();
            v.flags = object->GetFontFlags();
            v.width = std::abs(object->GetRect().Width());
            // A negative m_Size on a page variable asks for its long text to continue on further
            // lines, which PrintSection produces.
            v.autoContinuation = object->GetType() == kPageVar && static_cast<XPageVar&>(*object).m_Size < 0;
            v.PVarDet = AddVariable(name);
            v.Operateur = op;
            ResetAggregate(v);
            // The size before the push is the index the new entry is about to get, so this line
            // must stay ahead of the next one.
            m_objectVars[i].push_back(static_cast<int>(m_sectionVars[i].size()));
            m_sectionVars[i].push_back(v);
        }
        // A break variable may not be shown by any object, yet BreakHolds needs it in the table to
        // compare its last value.
        const std::string word = BreakVariableName(sections[i]);
        if (!word.empty()) AddVariable(word);
    }
    // Numbering waits until the table is complete, because AddVariable inserts in name order and
    // would shift earlier positions. It starts at 1 since a number of 0 ends the entries of a
    // values record.
    for (std::size_t i = 0; i < m_variables.size(); ++i)
        m_variables[i]->Num = static_cast<std::int16_t>(i + 1);

    auto has = [&](int code) { return m_model.FindSection(code) != nullptr; };
    int h10 = has(10) ? 10 : 0, h20 = has(20) ? 20 : 0, h30 = has(30) ? 30 : 0;
    int f19 = has(19) ? 19 : 0, f29 = has(29) ? 29 : 0, f39 = has(39) ? 39 : 0;
    // A missing header falls back to the one for earlier pages, a missing footer to the one for
    // later pages. The order lets a fallback chain: with only 10 and 39 in the model, the headers
    // become 10, 10, 10 and the footers 39, 39, 39.
    if (!h20) h20 = h10;
    if (!h30) h30 = h20;
    if (!f29) f29 = f39;
    if (!f19) f19 = f29;
    m_header[0] = h10, m_header[1] = h20, m_header[2] = h30;
    m_footer[0] = f19, m_footer[1] = f29, m_footer[2] = f39;

    // m_nDeepest is the highest group level in use, -1 without groups. m_nCarried is the lowest
    // level whose footer condition contains a form feed; 56, one past the last level, means there
    // is none.
    m_nDeepest = -1;
    m_nCarried = 56;
    for (const auto& s : sections) {
        if (s.Code >= 100 && s.Code <= 155) m_nDeepest = std::max(m_nDeepest, s.Code - 100);
        if (s.Code >= 200 && s.Code <= 255) {
            m_nDeepest = std::max(m_nDeepest, s.Code - 200);
            if (s.BreakCondition().find('\f') != std::string::npos)
                m_nCarried = std::min(m_nCarried, s.Code - 200);
        }
    }
    // From the carried level inward, sections lose their own new-page flag. With a form feed in
    // the condition of 201, sections 101, 201 and the details are cleared, while 100 and 200 keep
    // theirs.
    if (m_nCarried <= m_nDeepest) {
        for (auto& s : m_model.m_sections) {
            const int c = s.Code;
            if (IsDetail(c) || (c >= 100 + m_nCarried && c <= 155) || (c >= 200 + m_nCarried && c <= 255))
                s.bPrintOnNewPage = 0;
        }
    }
    m_strSpoolPath = MakeReportTempFile("rpt", &m_spool);
    if (!m_spool) {
        ReportFailure("Impossible de créer le fichier temporaire de l'impression.");
        return;
    }
    m_bLoaded = true;
}

// The report owns its temporary files: they are closed first and then deleted. The error_code
// overload of remove keeps a failed deletion from throwing out of the destructor.
XReport::~XReport() {
    m_measure.reset();
    CloseFiles();
    std::error_code ec;
    if (!m_strSpoolPath.empty() && !std::filesystem::remove(m_strSpoolPath, ec))
        std::cerr << "kestrane: cannot delete " << m_strSpoolPath << '\n';
    if (!m_strPagePath.empty() && !std::filesystem::remove(m_strPagePath, ec))
        std::cerr << "kestrane: cannot delete " << m_strPagePath << '\n';
}

// Can be called again without harm, since closed handles become null. Once the spool is closed
// here, Write returns false.
void XReport::CloseFiles() {
    for (std::FILE** f : {&m_spool, &m_in, &m_pages}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
}

void XReport::SetCopies(int copies, bool manual) {
    m_nCopies = copies < 1 ? 1 : copies;
    m_bManualCopies = manual;
}

XReportVariable* XReport::FindVariable(const std::string& name) const {
    // lower_bound gives the first name not less than the one sought, which may be a different name
    // or the end, hence the test that follows.
    auto it = std::lower_bound(m_variables.begin(), m_variables.end(), name,
                               [](const auto& v, const std::string& n) { return LessName(v->Name, n); });
    return it != m_variables.end() && SameName((*it)->Name, name) ? it->get() : nullptr;
}

// Returns the existing record when the name, cut to 45 bytes, is already known in any letter case;
// otherwise inserts a new one at its sorted place.
XReportVariable* XReport::AddVariable(const std::string& rawName) {
    const std::string name = rawName.substr(0, 45);
    if (auto* v = FindVariable(name)) return v;
    auto it = std::lower_bound(m_variables.begin(), m_variables.end(), name,
                               [](const auto& v, const std::string& n) { return LessName(v->Name, n); });
    auto v = std::make_unique<XReportVariable>();
    v->Name = name;
    return m_variables.insert(it, std::move(v))->get();
}

int XReport::SectionIndex(int code) const {
    // Code 0 stands for an absent section, as in the header and footer tables, and is found
    // nowhere.
    if (code <= 0) return -1;
    for (std::size_t i = 0; i < m_model.m_sections.size(); ++i)
        if (m_model.m_sections[i].Code == code) return static_cast<int>(i);
    return -1;
}

const XReportSection* XReport::Section(int code) const {
    const int i = SectionIndex(code);
    return i < 0 ? nullptr : &m_model.m_sections[static_cast<std::size_t>(i)];
}

int XReport::SectionHeight(int code) const {
    const XReportSection* s = Section(code);
    return s ? s->Height : 0;
}

// The group variable is the first word of the break condition. An empty result, for no condition
// or one that starts with a form feed, means that no variable drives the break.
std::string XReport::BreakVariableName(const XReportSection& s) const {
    const std::string cond = s.BreakCondition();
    if (cond.empty() || cond[0] == '\f') return {};
    return FirstWord(cond);
}

// Sources are tried in order: the texts given for this section, the current wrapped lines, then
// the dictionary. A name containing '=' does not reach the dictionary and reads as 0.0. On a name
// found nowhere the result is false and out has been cleared.
bool XReport::LookupReportValue(const std::string& name, XReportValue& out) {
    out.Clear();
    for (const auto& [overridden, text] : m_overrides)
        if (SameName(name, overridden)) {
            out.SetText(text);
            return true;
        }
    for (const auto& [wrapName, line] : m_wrapLines) {
        if (SameName(wrapName, name)) {
            out.SetText(line);
            return true;
        }
    }
    if (name.find('=') != std::string::npos) {
        out.SetDouble(0.0);
        return true;
    }
    XDicoVariable record;
    if (!m_dico.GetVariable(name, record)) return false;
    return out.FromVariable(record);
}

// ---- The engine ------------------------------------------------------------

bool XReport::Write(const void* data, std::size_t n) {
    if (!m_spool || m_bWriteFailed) return false;
    // The failure sticks: after one short write nothing more is appended, so a damaged spool does
    // not grow and EndFeed can report it.
    if (n && std::fwrite(data, 1, n, m_spool) != n) m_bWriteFailed = true;
    return !m_bWriteFailed;
}

bool XReport::WriteByte(int b) {
    const auto c = static_cast<unsigned char>(b);
    return Write(&c, 1);
}

// Marks the whole table unsaved, changed or not, so that the first values record does not rely on
// anything written before. UpdateAll instead marks only what differs.
void XReport::RefreshAll() {
    for (auto& v : m_variables) {
        LookupReportValue(v->Name, v->LastValue);
        v->bSaved = false;
    }
}

void XReport::UpdateAll() {
    XReportValue now;
    for (auto& v : m_variables) {
        LookupReportValue(v->Name, now);
        if (!(now == v->LastValue)) {
            v->LastValue = now;
            v->bSaved = false;
        }
    }
}

namespace {

void PutU16(std::vector<unsigned char>& out, unsigned v) {
    // Low byte first, whatever the machine: 300 is written as 2C 01. Bits above the sixteenth are
    // dropped, so callers must stay within 65535.
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// Entries of one values record: u16 Num, the type byte, then the value (a
// text with a u16 length counting its NUL). The type travels with the value
// so that a variable that changes type still reads back as written.
void PutEntry(std::vector<unsigned char>& out, const XReportVariable& v) {
    // Variable 2 holding the text "AB" becomes 02 00, 05, 03 00, 41 42 00: number, type, length
    // with its NUL, text.
    PutU16(out, static_cast<std::uint16_t>(v.Num));
    out.push_back(static_cast<unsigned char>(v.LastValue.m_nType));
    if (v.LastValue.m_nType == 5) {
        const std::string& t = v.LastValue.m_strText;
        PutU16(out, static_cast<unsigned>(t.size() + 1));
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    } else {
        out.insert(out.end(), v.LastValue.m_data.raw, v.LastValue.m_data.raw + v.LastValue.SpoolSize());
    }
}

// A spooled text is cut so that one entry always fits a record.
constexpr std::size_t kMaxSpoolText = 60000;
// The largest length the record's u16 field can hold. The longest text entry takes 60006 bytes, or
// 60008 with the end mark, so a single entry fits in an empty record.
constexpr std::size_t kMaxRecordBody = 65535;

} // namespace

// Writes the unsaved values that the section may need, splitting them over several records when
// one would overflow. The last flush runs even with nothing to add, giving a record whose body is
// just the two-byte end mark.
bool XReport::WriteValues(int code) {
    std::vector<unsigned char> body;
    auto flush = [&]() {
        PutU16(body, 0);
        std::vector<unsigned char> record{static_cast<unsigned char>(kSpoolValues)};
        PutU16(record, static_cast<unsigned>(body.size()));
        record.insert(record.end(), body.begin(), body.end());
        body.clear();
        return Write(record.data(), record.size());
    };
    auto add = [&](XReportVariable* v) {
        if (!v || !v->LastValue.HasValue() || v->bSaved) return true;
        if (v->LastValue.m_nType == 5 && v->LastValue.m_strText.size() > kMaxSpoolText)
            v->LastValue.m_strText.resize(kMaxSpoolText);
        std::vector<unsigned char> entry;
        PutEntry(entry, *v);
        // The extra 2 keeps room for the end mark that flush appends.
        if (body.size() + entry.size() + 2 > kMaxRecordBody && !flush()) return false;
        body.insert(body.end(), entry.begin(), entry.end());
        v->bSaved = true;
        return true;
    };
    const auto& sections = m_model.m_sections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int c = sections[i].Code;
        // Variables used only by other detail sections stay unsaved, and go out when a section
        // that needs them is printed. Printing 50 thus does not spool what only 51 shows.
        if (IsDetail(c) && c != code) continue;
        for (auto& sv : m_sectionVars[i])
            if (!add(sv.PVarDet)) return false;
        const std::string word = BreakVariableName(sections[i]);
        if (!word.empty() && !add(FindVariable(word))) return false;
    }
    return flush();
}

// A code absent from the model counts as success and writes nothing, which lets callers loop over
// levels without checking which exist. The height and new-page totals grow only for sections that
// exist.
bool XReport::EmitCode(int code) {
    const XReportSection* s = Section(code);
    if (!s) return true;
    m_nTotalHeight += s->Height;
    if (s->bPrintOnNewPage) ++m_nNewPages;
    return WriteByte(code);
}

// Compares the dictionary with the value kept from the previous section, so it must run before
// UpdateAll replaces that value. A footer without a usable variable never breaks.
bool XReport::BreakHolds(const XReportSection& footer) {
    const std::string word = BreakVariableName(footer);
    if (word.empty()) return false;
    XReportVariable* v = FindVariable(word);
    if (!v) return false;
    XReportValue now;
    if (!LookupReportValue(word, now)) return false;
    return !(now == v->LastValue);
}

bool XReport::EmitSection(int code) {
    bool ok = true;
    if (m_bFirstSection) {
        RefreshAll();
        ok = WriteValues(code) && EmitCode(40);
        for (int l = 0; ok && l <= m_nDeepest; ++l)
            ok = EmitCode(100 + l);
    } else {
        int level = 56;
        // The search goes from the outermost level and stops at the first break, because a change
        // there also closes the groups inside it. Level 56 means no break, and then both loops
        // below do nothing.
        for (int l = 0; l <= 55; ++l) {
            const XReportSection* f = Section(200 + l);
            if (f && BreakHolds(*f)) {
                level = l;
                break;
            }
        }
        // Footers go out before the new values, so in the spool they still follow the values of
        // the group they close. With levels 0 to 2 and a break at level 1, the order is 202, 201,
        // values, 101, 102, then the section.
        for (int l = m_nDeepest; ok && l >= level; --l)
            ok = EmitCode(200 + l);
        UpdateAll();
        ok = ok && WriteValues(code);
        for (int l = level; ok && l <= m_nDeepest; ++l)
            ok = EmitCode(100 + l);
    }
    ok = ok && EmitCode(code);
    m_bFirstSection = false;
    return ok;
}

// Cuts the next line from wrap.rest and stores it for LookupReportValue; false once no text is
// left. Blanks are added without a width check, only words are tested. If 12 characters fit,
// "Total amount due" gives "Total amount " and leaves "due".
bool XReport::WrapNextLine(XWrapRecord& wrap) {
    const std::string& t = wrap.rest;
    std::size_t i = 0;
    int width = 0;
    std::string line;
    auto measure = [&](const std::string& s) { return XPrinter::TextWidth(wrap.font, s); };
    // Leading blanks are taken as they are.
    while (i < t.size() && t[i] == ' ')
        ++i;
    line = t.substr(0, i);
    width = measure(line);
    bool taken = i > 0;
    bool end = false;
    while (i < t.size() && !end) {
        const char c = t[i];
        if (c == '\t' || c == ' ') {
            line += ' ';
            ++i;
            taken = true;
            continue;
        }
        if (c == '\f') {
            // The break character becomes a blank, so an otherwise empty line is not an empty
            // string and does not end the continuation early. The CR LF case below gives two
            // blanks.
            line += ' ';
            ++i;
            taken = true;
            break;
        }
        if (c == '\r') {
            line += ' ';
            ++i;
            if (i < t.size() && t[i] == '\n') {
                line += ' ';
                ++i;
            }
            taken = true;
            break;
        }
        std::size_t j = i;
        while (j < t.size() && t[j] != '\t' && t[j] != '\f' && t[j] != '\r' && t[j] != ' ')
            ++j;
        const std::string word = t.substr(i, j - i);
        width = measure(line);
        if (width + measure(word) > wrap.width) {
            end = true;
            break;
        }
        line += word;
        i = j;
        taken = true;
    }
    if (!taken && i < t.size()) {
        // A word wider than the variable: cut it where it stops fitting, and
        // always advance by at least one character.
        std::size_t j = i;
        auto next = [&](std::size_t k) {
            ++k;
            // Skips UTF-8 continuation bytes, so a cut falls between characters: from the start of
            // "é", stored as C3 A9, it moves two bytes.
            while (k < t.size() && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80)
                ++k;
            return k;
        };
        std::size_t k = next(j);
        while (k <= t.size() && measure(t.substr(i, k - i)) <= wrap.width) {
            j = k;
            if (k == t.size()) break;
            k = next(k);
        }
        // Even the first character is too wide. Taking it anyway is what lets the loop in
        // PrintSection come to an end.
        if (j == i) j = next(i);
        line = t.substr(i, j - i);
        i = j;
    }
    // t refers to wrap.rest itself. substr builds its copy before the assignment, but afterwards t
    // is already the shortened text and i no longer applies to it.
    wrap.rest = t.substr(i);
    // The line goes to the report's own copy of the variable; the caller's
    // record keeps its whole text.
    bool found = false;
    for (auto& [name, value] : m_wrapLines)
        if (SameName(name, wrap.name)) value = line, found = true;
    // An empty line is stored too, so a variable whose text has run out prints blank beside a
    // longer one that continues.
    if (!found) m_wrapLines.emplace_back(wrap.name, line);
    return !line.empty();
}

bool XReport::PrintSection(int code, const char* name, const char* value) {
    Overrides overrides;
    // The override needs both pointers; with either null the section takes its values from the
    // dictionary.
    if (name && value) overrides.emplace_back(name, value);
    return PrintSection(code, overrides);
}

// Prints one section, and repeats it while a wrapped variable still has text. A code the model
// lacks returns true with nothing written, so a caller may print optional sections freely.
bool XReport::PrintSection(int code, const Overrides& overrides) {
    m_overrides = overrides;
    if (!m_bLoaded) return false;
    if (!Section(code)) return true;
    if (m_bFirstSection) RefreshAll();

    std::vector<XWrapRecord> wraps;
    const auto& sections = m_model.m_sections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        for (const auto& sv : m_sectionVars[i]) {
            if (!sv.autoContinuation || !sv.PVarDet) continue;
            XReportValue current;
            // m_wrapLines is still empty here, so this reads the whole text and not a line of it.
            // Only texts, type 5, can be wrapped.
            if (!LookupReportValue(sv.PVarDet->Name, current) || current.m_nType != 5) continue;
            bool known = false;
            for (const auto& w : wraps)
                known = known || SameName(w.name, sv.PVarDet->Name);
            // A variable shown by several objects is wrapped once, with the font and width of the
            // first one met; a second record would take lines from the same text twice.
            if (known) continue;
            XWrapRecord w;
            w.name = sv.PVarDet->Name;
            w.font = PageFont(sv.fontHeight, {0, 0, 0, sv.fontHeight}, sv.face, sv.flags, 0);
            w.width = sv.width;
            w.rest = current.m_strText;
            wraps.push_back(std::move(w));
        }
    }
    // The first lines must be in place before EmitSection, whose lookups would otherwise spool the
    // full texts.
    for (auto& w : wraps)
        WrapNextLine(w);
    bool ok = EmitSection(code);
    if (ok && !wraps.empty()) {
        bool any = false;
        for (auto& w : wraps)
            any = WrapNextLine(w) || any;
        if (any) {
            // The marker is written before and after the repeated rows. A text of three lines
            // gives: values, 50, marker, values, 50, values, 50, marker.
            ok = WriteByte(kSpoolContinuation);
            while (ok && any) {
                ok = EmitSection(code);
                any = false;
                for (auto& w : wraps)
                    any = WrapNextLine(w) || any;
            }
            ok = ok && WriteByte(kSpoolContinuation);
        }
    }
    m_wrapLines.clear();
    m_overrides.clear();
    return ok && !m_bWriteFailed;
}

bool XReport::SetDefaultFormat(const std::string& text) {
    // At most 39 bytes, 40 with the NUL. The format "0.00" is spooled as 04, 05 00, the four
    // characters and 00.
    if (text.size() > 39 || !m_spool) return false;
    std::vector<unsigned char> record{static_cast<unsigned char>(kSpoolFormat)};
    PutU16(record, static_cast<unsigned>(text.size() + 1));
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
    return Write(record.data(), record.size());
}

bool XReport::EndFeed() {
    m_overrides.clear();
    m_measure.reset();
    if (!m_bLoaded) return false;
    // With no section printed, the spool still gets a values record, but no section codes.
    if (m_bFirstSection) {
        RefreshAll();
        WriteValues(0);
    } else {
        // Open groups close from the innermost outward. The values are not refreshed first, so
        // these footers go with those of the last printed section.
        for (int l = m_nDeepest; l >= 0; --l)
            EmitCode(200 + l);
        EmitCode(49);
    }
    WriteByte(kSpoolEnd);
    // stdio may have held data back until now, so a full disk can show up only at this flush.
    if (m_spool && std::fflush(m_spool) != 0) m_bWriteFailed = true;
    if (m_spool) std::fclose(m_spool);
    m_spool = nullptr;
    return !m_bWriteFailed;
}

// ---- The job ---------------------------------------------------------------

namespace {

XReport::PreviewOpener& Opener() {
    static XReport::PreviewOpener opener;
    return opener;
}

} // namespace

// Returns the opener that was installed before, so that a caller can put it back.
XReport::PreviewOpener XReport::SetPreviewOpener(PreviewOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}

void XReport::HandOver(std::unique_ptr<XReport> report, bool preview) {
    // A preview asked for while no opener is installed goes to the print queue instead of being
    // lost.
    if (preview && Opener()) {
        Opener()(std::move(report));
        return;
    }
    QueueReport(std::move(report));
}

XReportJob::XReportJob(const std::string& modelName, const std::string& title, bool preview,
                       int printerPrompt)
    : m_bPreview(preview), m_report(std::make_unique<XReport>(modelName, title, printerPrompt)) {}

// An invalid report is dropped silently, its cause having been shown at construction. When EndFeed
// fails, the report stays with the job and is destroyed with it, along with its temporary files.
XReportJob::~XReportJob() {
    if (!m_report->IsValid()) return;
    if (!m_report->EndFeed()) {
        ReportFailure("Impossible d'écrire le fichier temporaire de l'impression " + m_report->GetTitle() +
                      ".");
        return;
    }
    XReport::HandOver(std::move(m_report), m_bPreview);
}

void XReportJob::SetCopies(int copies, bool manual) {
    m_report->SetCopies(copies, manual);
}

bool XReportJob::PrintSection(int code, const char* name, const char* value) {
    return m_report->PrintSection(code, name, value);
}

bool XReportJob::PrintSection(int code, const XReport::Overrides& overrides) {
    return m_report->PrintSection(code, overrides);
}

bool XReportJob::SetDefaultFormat(const std::string& text) {
    return m_report->SetDefaultFormat(text);
}

// ---- The print queue -------------------------------------------------------

namespace {

// The report being printed remains at the front of reports while busy is true; PrintNextQueued and
// DiscardQueued both depend on this.
struct PrintQueue {
    std::deque<std::unique_ptr<XReport>> reports;
    bool busy = false;
};

PrintQueue& Queue() {
    static PrintQueue queue;
    return queue;
}

} // namespace

void QueueReport(std::unique_ptr<XReport> report) {
    if (report) Queue().reports.push_back(std::move(report));
}

bool PrintNextQueued() {
    auto& q = Queue();
    // Printing lets the program run, so an idle call can arrive in the middle of a print; busy
    // turns it away. It answers true because work remains, and only an empty queue gives false.
    if (q.busy || XPrinter::LiveCount() > 0) return true;
    if (q.reports.empty()) return false;
    q.busy = true;
    XReport* report = q.reports.front().get();
    if (!report->PrintReport()) ReportFailure("L'impression de " + report->GetTitle() + " a échoué.");
    // DiscardQueued may have run meanwhile; the printed report is the front.
    if (!q.reports.empty() && q.reports.front().get() == report) q.reports.pop_front();
    q.busy = false;
    return true;
}

// The report being printed still counts, here and in QueuedCount, until its print ends.
bool IsQueueEmpty() {
    return Queue().reports.empty();
}

int QueuedCount() {
    return static_cast<int>(Queue().reports.size());
}

void DiscardQueued() {
    auto& q = Queue();
    if (!q.reports.empty()) {
        // The oldest may be printing: it stays until its print ends.
        if (q.busy)
            q.reports.erase(q.reports.begin() + 1, q.reports.end());
        else
            q.reports.clear();
    }
    // Set even when no report was waiting. Erasing alone would not stop the report at the front,
    // which is kept because PrintNextQueued still holds a plain pointer to it.
    XPrinter::SetAbort(true);
}
