/*
 * Carries building geometry to and from a line-based text, and checks the structure of an IFC file
 * in STEP form. WriteGeometryText and ReadGeometryText are the two ends of one format and must
 * change together. CheckStepFile cuts the file into statements, walks its sections in order, and
 * resolves the references once all instances are known. Both readers stop at the first problem by
 * throwing IfcError, so a caller gets a complete result or none.
 */
#include "platform/ifc/IfcGeometry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace platform::ifc {

namespace {

constexpr std::string_view kGeometryMagic = "KESTRANE-IFC 1";
// Farther than this from the model's origin is no building: a number of a
// damaged text, not a coordinate.
constexpr double kMaxCoordinate = 1e9;

// to_chars writes the shortest text that reads back as the same double, whatever the locale. That
// takes at most 24 characters, so the buffer cannot run out.
void AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

void AppendPoint(std::string& out, const Point& p) {
    for (double v : {p.x, p.y, p.z}) {
        out.push_back(' ');
        AppendNumber(out, v);
    }
}

// A name on one line, without the tab that separates the fields.
std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return out;
}

// Numbers a line of the converter's text, whereas BadFile numbers a line of the IFC file itself;
// the two messages differ so that the reader knows where to look.
[[noreturn]] void BadText(std::size_t line, const std::string& why) {
    throw IfcError("ligne " + std::to_string(line) + " du convertisseur : " + why);
}

// Reads numbers separated by one or more spaces. Each must use up its whole field, so "1.5x" is
// refused rather than read as 1.5, and infinities and NaN, which from_chars accepts, are refused
// too. Blank text gives an empty list; the caller checks the count.
std::vector<double> Numbers(std::string_view text, std::size_t line) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at == text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        double value = 0;
        const auto read = std::from_chars(text.data() + at, text.data() + end, value);
        if (read.ec != std::errc() || read.ptr != text.data() + end || !std::isfinite(value) ||
            std::fabs(value) > kMaxCoordinate)
            BadText(line, "nombre illisible « " + std::string(text.substr(at, end - at)) + " »");
        out.push_back(value);
        at = end;
    }
    return out;
}

// Accepts 1 to 64 ASCII letters, digits or underscores, tested by range so that the locale has no
// say.
bool IsClassName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

std::string WriteGeometryText(const Model& model) {
    std::string out(kGeometryMagic);
    out.push_back('\n');
    for (const Product& product : model.products) {
        // The tab after the class is written even when the name is empty. OneLine keeps a line
        // break inside a name from starting a new row, which the reader would refuse.
        out += "P\t" + OneLine(product.ifcClass) + "\t" + OneLine(product.name) + "\n";
        for (const auto& face : product.faces) {
            out.push_back('F');
            for (const Point& p : face)
                AppendPoint(out, p);
            out.push_back('\n');
        }
        for (const auto& polyline : product.polylines) {
            // The reader wants at least two points in a polyline, so a shorter one is left out
            // here instead of making the whole text unreadable.
            if (polyline.size() < 2) continue;
            out.push_back('L');
            for (const Point& p : polyline)
                AppendPoint(out, p);
            out.push_back('\n');
        }
    }
    out += "END\n";
    return out;
}

// Each row belongs to the last "P" row above it, so the order of rows carries the structure. The
// "END" row proves that the text was not cut off; after it only empty rows may follow.
Model ReadGeometryText(std::string_view text) {
    Model model;
    std::size_t line = 0, at = 0;
    bool ended = false;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last row without a line break is still read; the position then passes the end of the
        // text and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (ended) {
            if (!row.empty()) BadText(line, "texte après la fin");
            continue;
        }
        if (line == 1) {
            if (row != kGeometryMagic) throw IfcError("ce n'est pas une sortie du convertisseur IFC");
            continue;
        }
        if (row == "END") {
            ended = true;
        } else if (row.size() >= 2 && row[0] == 'P' && row[1] == '\t') {
            const std::size_t tab = row.find('\t', 2);
            // In "P\tIfcWall\tMur" the second tab is at 9, so the class is the 7 characters from 2
            // and the name starts at 10. Without a second tab the class runs to the end of the row
            // and the name stays empty.
            const std::string_view name = row.substr(2, tab == std::string_view::npos ? row.npos : tab - 2);
            if (!IsClassName(name)) BadText(line, "classe IFC illisible");
            Product product;
            product.ifcClass = std::string(name);
            if (tab != std::string_view::npos) product.name = std::string(row.substr(tab + 1));
            model.products.push_back(std::move(product));
        } else if (!row.empty() && (row[0] == 'F' || row[0] == 'L')) {
            if (model.products.empty()) BadText(line, "géométrie sans objet");
            const std::vector<double> v = Numbers(row.substr(1), line);
            Product& product = model.products.back();
            if (row[0] == 'F') {
                // Four points of three coordinates: corner 1, for instance, takes values 3, 4 and
                // 5.
                if (v.size() != 12) BadText(line, "une face a quatre sommets");
                std::array<Point, 4> face;
                for (std::size_t i = 0; i < 4; ++i)
                    face[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
                product.faces.push_back(face);
            } else {
                // Six values are the two points of the shortest line; a count that is no multiple
                // of 3 would leave a point without all its coordinates.
                if (v.size() < 6 || v.size() % 3 != 0) BadText(line, "polyligne illisible");
                std::vector<Point> polyline;
                polyline.reserve(v.size() / 3);
                for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                    polyline.push_back({v[i], v[i + 1], v[i + 2]});
                product.polylines.push_back(std::move(polyline));
            }
        } else {
            BadText(line, "ligne inconnue");
        }
    }
    // Tested before the missing "END", so that empty output gets its own message.
    if (line == 0) throw IfcError("le convertisseur IFC n'a rien écrit");
    if (!ended) throw IfcError("la sortie du convertisseur IFC est incomplète");
    return model;
}

namespace {

// One statement of the file: its text up to its ";" and the line it
// begins on.
struct Statement {
    // A view into the caller's bytes, not a copy: it holds only as long as they do.
    std::string_view text;
    std::size_t line = 0;
};

[[noreturn]] void BadFile(std::size_t line, const std::string& why) {
    throw IfcError("ligne " + std::to_string(line) + " : " + why);
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// The statements, split at each ";" outside strings, comments and lists.
// Comments are kept in the text; the parts that read it skip them again.
std::vector<Statement> SplitStatements(std::string_view bytes) {
    // One pass that keeps the line count right through strings and comments. While "leading" is
    // true no character of the next statement has been met; the first one fixes the line its
    // errors will name.
    std::vector<Statement> out;
    std::size_t line = 1, start = 0, startLine = 1;
    int depth = 0;
    bool leading = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool comment = c == '/' && i + 1 < bytes.size() && bytes[i + 1] == '*';
        if (leading && !comment && !(c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            leading = false;
            startLine = line;
        }
        if (c == '\n') {
            ++line;
        } else if (c == '\'') {
            // An unclosed string is noticed only at the end of the file, so the line of its
            // opening quote is kept for the message.
            const std::size_t opened = line;
            for (++i;; ++i) {
                if (i >= bytes.size()) BadFile(opened, "chaîne de caractères non fermée");
                if (bytes[i] == '\n') ++line;
                if (bytes[i] != '\'') continue;
                // A doubled quote stands for one quote inside the string: 'l''axe' is a single
                // string, and a ";" in it splits nothing.
                if (i + 1 < bytes.size() && bytes[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (comment) {
            const std::size_t opened = line;
            const std::size_t close = bytes.find("*/", i + 2);
            if (close == std::string_view::npos) BadFile(opened, "commentaire non fermé");
            for (std::size_t k = i; k < close; ++k)
                line += bytes[k] == '\n';
            // Stops on the closing "/", and the loop's own step then moves past it.
            i = close + 1;
            // A comment before a statement is no part of it.
            if (leading) start = i + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) BadFile(line, "parenthèse fermante en trop");
        } else if (c == ';' && depth == 0) {
            out.push_back({Trim(bytes.substr(start, i - start)), startLine});
            start = i + 1;
            leading = true;
        }
    }
    // An unclosed list hides every later ";", so it is reported before the unfinished statement it
    // also causes.
    if (depth != 0) BadFile(line, "liste non fermée à la fin du fichier");
    if (!Trim(bytes.substr(start)).empty()) BadFile(startLine, "instruction sans « ; » à la fin du fichier");
    return out;
}

// The character after the word must end it: "DATA" and "DATA(" match, "DATABASE" does not. A "/"
// counts because a comment may follow directly.
bool StartsWithWord(std::string_view s, std::string_view word) {
    if (s.substr(0, word.size()) != word) return false;
    if (s.size() == word.size()) return true;
    const char next = s[word.size()];
    return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '(' || next == '/';
}

bool IsKeywordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The instance numbers a statement's parameters refer to, strings and
// comments left out.
void CollectReferences(std::string_view body, std::vector<std::string_view>& refs) {
    // From "(#12,$,'#3')" only 12 is collected. A "#" without digits gives an empty view, which
    // the caller reports with the line of the statement.
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\'') {
            for (++i; i < body.size(); ++i) {
                if (body[i] != '\'') continue;
                if (i + 1 < body.size() && body[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == '/' && i + 1 < body.size() && body[i + 1] == '*') {
            const std::size_t close = body.find("*/", i + 2);
            i = close == std::string_view::npos ? body.size() : close + 1;
        } else if (c == '#') {
            std::size_t end = i + 1;
            while (end < body.size() && body[end] >= '0' && body[end] <= '9')
                ++end;
            refs.push_back(body.substr(i + 1, end - i - 1));
            // Steps back to the last digit, or to the "#" itself when there is none, because the
            // loop advances by one.
            i = end - 1;
        }
    }
}

std::string FirstString(std::string_view s) {
    const std::size_t open = s.find('\'');
    if (open == std::string_view::npos) return {};
    const std::size_t close = s.find('\'', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(s.substr(open + 1, close - open - 1));
}

} // namespace

StepSummary CheckStepFile(std::string_view bytes) {
    // Looked at before splitting, so that a file of another kind is told so instead of being
    // blamed for an unclosed string or list.
    if (Trim(bytes).substr(0, 13) != "ISO-10303-21;")
        throw IfcError("ce n'est pas un fichier IFC (ISO 10303-21)");
    const std::vector<Statement> statements = SplitStatements(bytes);
    if (statements.empty() || statements.front().text != "ISO-10303-21")
        throw IfcError("ce n'est pas un fichier IFC (ISO 10303-21)");
    StepSummary summary;
    std::size_t i = 1;
    // Takes the next statement if it starts with the word, else reports what is missing at that
    // statement, or at the last one when the file has run out. The check above guarantees there is
    // a last one.
    const auto expect = [&](std::string_view word, const char* missing) {
        if (i >= statements.size() || !StartsWithWord(statements[i].text, word))
            BadFile(i < statements.size() ? statements[i].line : statements.back().line, missing);
        ++i;
    };
    expect("HEADER", "section HEADER manquante");
    // Stops at "ENDSEC" or at the end of the file; the expect that follows tells the two apart.
    // For FILE_SCHEMA(('IFC4')) the schema becomes IFC4.
    for (; i < statements.size() && statements[i].text != "ENDSEC"; ++i)
        if (StartsWithWord(statements[i].text, "FILE_SCHEMA"))
            summary.schema = FirstString(statements[i].text);
    expect("ENDSEC", "fin de la section HEADER manquante");
    if (summary.schema.empty()) throw IfcError("le schéma du fichier (FILE_SCHEMA) n'est pas donné");
    // Shared by all DATA sections, so a number may not be given twice across them and one section
    // may refer to another.
    std::unordered_set<std::string_view> numbers;
    std::vector<std::pair<std::string_view, std::size_t>> references;
    std::vector<std::string_view> refs;
    bool data = false;
    while (i < statements.size() && StartsWithWord(statements[i].text, "DATA")) {
        data = true;
        for (++i; i < statements.size() && statements[i].text != "ENDSEC"; ++i) {
            const Statement& s = statements[i];
            std::string_view t = s.text;
            if (t.empty() || t[0] != '#') BadFile(s.line, "instance illisible");
            std::size_t digits = 1;
            while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9')
                ++digits;
            const std::string_view number = t.substr(1, digits - 1);
            if (number.empty() || number.size() > 18) BadFile(s.line, "numéro d'instance illisible");
            std::string_view rest = Trim(t.substr(digits));
            if (rest.empty() || rest[0] != '=')
                BadFile(s.line, "« = » manquant après #" + std::string(number));
            rest = Trim(rest.substr(1));
            std::size_t name = 0;
            // The type name may be empty: in "#5=(A()B())" the parameters begin at once and hold
            // several typed parts. In "#7=IFCWALL(#2)" the name ends at 7 and the body is "(#2)".
            while (name < rest.size() && IsKeywordChar(rest[name]))
                ++name;
            const std::string_view body = Trim(rest.substr(name));
            if (body.size() < 2 || body.front() != '(' || body.back() != ')')
                BadFile(s.line, "paramètres de l'instance #" + std::string(number) + " illisibles");
            if (!numbers.insert(number).second)
                BadFile(s.line, "l'instance #" + std::string(number) + " est donnée deux fois");
            refs.clear();
            CollectReferences(body, refs);
            for (std::string_view r : refs) {
                if (r.empty()) BadFile(s.line, "référence illisible");
                // Kept with its line and looked up only at the end, because an instance may refer
                // to one given further down.
                references.emplace_back(r, s.line);
            }
            ++summary.instances;
        }
        expect("ENDSEC", "fin de la section DATA manquante");
    }
    if (!data)
        BadFile(i < statements.size() ? statements[i].line : statements.back().line,
                "section DATA manquante");
    if (i >= statements.size() || statements[i].text != "END-ISO-10303-21")
        throw IfcError("fin du fichier avant « END-ISO-10303-21; »");
    // At this point i is the closing statement, which must also be the last.
    if (i + 1 != statements.size()) BadFile(statements[i + 1].line, "texte après « END-ISO-10303-21; »");
    for (const auto& [r, line] : references)
        if (!numbers.count(r))
            BadFile(line, "référence à l'instance #" + std::string(r) + " absente du fichier");
    return summary;
}

} // namespace platform::ifc
