/*
 * Reads dialog descriptions from text, taken from a table filled at run time or else from the Qt
 * resources. LoadDialogTemplate picks the source and hands it to ParseDialogTemplate, which cuts
 * it into lines, has Tokenize split each one into words and checks their number and kind. ToInt
 * and ReadStyles then convert the fields. The first malformed line ends the parse, so a caller
 * gets a whole template or none.
 */
#include "platform/gui/DialogTemplate.h"

#include <QFile>
#include <QString>

#include <cstdlib>
#include <map>

namespace platform {

namespace {

// The table is built on first use, so templates may be registered even while other static objects
// are being initialised.
std::map<int, std::string>& Registered() {
    static std::map<int, std::string> templates;
    return templates;
}

struct StyleWord {
    const char* word;
    std::uint32_t bit;
};
constexpr StyleWord kStyleWords[] = {
    {"hidden", kStyleHidden},     {"disabled", kStyleDisabled},   {"default", kStyleDefault},
    {"checkbox", kStyleCheckBox}, {"radio", kStyleRadio},         {"groupbox", kStyleGroupBox},
    {"readonly", kStyleReadOnly}, {"border", kStyleBorder},       {"multiline", kStyleMultiLine},
    {"password", kStylePassword}, {"dropdown", kStyleDropDown},   {"right", kStyleRight},
    {"center", kStyleCenter},     {"nocaption", kStyleNoCaption},
};

// Splits one line into words; a quoted word keeps its blanks and escapes.
bool Tokenize(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
              std::string& error) {
    // The two vectors grow in step: quoted[i] tells whether words[i] stood between quotes, which
    // lets the parser insist on a quoted caption. An empty caption "" still yields a word, so the
    // fields after it keep their positions.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Counting '\r' as a blank makes files with CRLF line ends read like the others.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Starts a comment only where a word would begin; inside a word or a caption, '#' is an
        // ordinary character.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    // Only n is translated; any other escaped character stands for itself, which
                    // covers the quote and the backslash.
                    word += e == 'n' ? '\n' : e;
                } else {
                    word += d;
                }
            }
            if (!closed) {
                error = "unterminated caption";
                return false;
            }
            words.push_back(word);
            quoted.push_back(true);
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            word += line[i++];
        words.push_back(word);
        quoted.push_back(false);
    }
    return true;
}

bool ToInt(const std::string& s, int& out) {
    // strtol consumes nothing from an empty string and leaves end at the terminator, so without
    // this test "" would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Anything left after the digits refuses the word: "12px" stops at 'p'.
    if (*end) return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadStyles(const std::vector<std::string>& words, size_t from, std::uint32_t& style,
                std::string& error) {
    // Matching is exact and case-sensitive. Bits are added to what style already holds, so a
    // repeated word changes nothing.
    for (size_t i = from; i < words.size(); ++i) {
        bool known = false;
        for (const auto& sw : kStyleWords) {
            if (words[i] == sw.word) {
                style |= sw.bit;
                known = true;
            }
        }
        if (!known) {
            error = "unknown style \"" + words[i] + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    // With duplicate ids the first control wins. The pointer leads into the controls vector and
    // lasts only until that vector changes or the template goes away.
    for (const auto& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* errorOut) {
    DialogTemplate result;
    bool haveDialog = false;
    int lineNo = 0;
    std::string error;
    auto fail = [&](const std::string& what) -> std::optional<DialogTemplate> {
        if (errorOut) *errorOut = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    size_t pos = 0;
    // The <= lets a last line without a line break, and an empty text, get their pass. For
    // "ab\ncd" (size 5) the second line starts at 3 and ends at 5, then pos becomes 6 and the loop
    // stops.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        std::vector<std::string> w;
        std::vector<bool> q;
        if (!Tokenize(line, w, q, error)) return fail(error);
        if (w.empty()) continue;
        if (w[0] == "dialog") {
            if (haveDialog) return fail("second dialog line");
            // The size test must come first, as it guards q[2]. Seven words are the keyword, id,
            // title and four numbers, so styles start at index 7; a control line has the class as
            // well and starts them at 8.
            if (w.size() < 7 || !q[2]) return fail("dialog <id> \"title\" <x> <y> <w> <h> expected");
            if (!ToInt(w[1], result.id) || !ToInt(w[3], result.x) || !ToInt(w[4], result.y) ||
                !ToInt(w[5], result.width) || !ToInt(w[6], result.height))
                return fail("bad number");
            result.title = w[2];
            if (!ReadStyles(w, 7, result.style, error)) return fail(error);
            haveDialog = true;
        } else if (w[0] == "control") {
            if (!haveDialog) return fail("control before the dialog line");
            ControlTemplate c;
            if (w.size() < 8 || !q[3])
                return fail("control <id> <class> \"caption\" <x> <y> <w> <h> expected");
            // The class name is taken as it stands; whether anybody registered it shows only when
            // the control is created.
            c.className = w[2];
            if (!ToInt(w[1], c.id) || !ToInt(w[4], c.x) || !ToInt(w[5], c.y) || !ToInt(w[6], c.width) ||
                !ToInt(w[7], c.height))
                return fail("bad number");
            c.caption = w[3];
            if (!ReadStyles(w, 8, c.style, error)) return fail(error);
            result.controls.push_back(std::move(c));
        } else {
            return fail("unknown line \"" + w[0] + "\"");
        }
    }
    if (!haveDialog) {
        lineNo = 0;
        return fail("no dialog line");
    }
    return result;
}

void RegisterDialogTemplate(int id, std::string text) {
    // The text is stored unparsed, so a mistake in it shows up at LoadDialogTemplate, as nullopt.
    // Removing it makes the resource of that id visible again.
    if (text.empty())
        Registered().erase(id);
    else
        Registered()[id] = std::move(text);
}

std::optional<DialogTemplate> LoadDialogTemplate(int id) {
    auto it = Registered().find(id);
    // A registered text that fails to parse yields nullopt; the resource is not tried in its
    // place.
    if (it != Registered().end()) return ParseDialogTemplate(it->second);
    QFile file(QStringLiteral(":/templates/%1.dlg").arg(id));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The view points into bytes, which lives until the parse returns; the template keeps its own
    // string copies.
    return ParseDialogTemplate(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace platform
