/*
 * Turns the text of a report model into an XReportModel, line by line. CompileReportModel cuts a
 * line into words with SplitWords, and the first word decides what the rest means. A Line then
 * walks over the following words; Set, Rect and WritingOption take their values through it, and it
 * keeps the reason when one is refused. Page objects go to the section opened last, so the order
 * of the lines matters. The first refusal ends the work and is reported with its line number.
 */
#include "reports/engine/XReportModelText.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Blank-separated words; a quoted text is one word and keeps its quote mark
// in front so that it can be told from a keyword.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached only where a word would start: the # in A#1 stays part of the word, and one
            // between quotes stays in the text.
            break;
        } else if (c == '"') {
            std::string w = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // The character after a backslash is taken as it stands, so \" does not close the
                // text. A backslash that ends the line is kept as text, and the line is then
                // refused because the quote is still open.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    w += line[i++];
                }
            }
            if (!closed) return false;
            words.push_back(w);
        } else {
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
                ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

bool IsQuoted(const std::string& w) {
    return !w.empty() && w[0] == '"';
}

// Takes the whole word or refuses it: 0x1F gives 31 and 010 gives 8, as a leading zero means
// octal, while 12mm fails. strtol clamps a number too large for a long, and the range test in
// Line::Int then turns it down.
bool Number(const std::string& w, long& out) {
    if (w.empty() || IsQuoted(w)) return false;
    char* end = nullptr;
    out = std::strtol(w.c_str(), &end, 0);
    return *end == '\0';
}

// Refers to the caller's word list, which must outlive it and stay unchanged meanwhile. Reading
// starts at 1 because word 0 is the keyword, and a refused word is not passed over.
struct Line {
    explicit Line(const std::vector<std::string>& w) : words(w) {}
    const std::vector<std::string>& words;
    std::size_t at = 1;
    std::string error;

    bool More() const { return at < words.size(); }
    bool Int(long& v, long low, long high) {
        if (!More() || !Number(words[at], v) || v < low || v > high) {
            error = "nombre attendu";
            return false;
        }
        ++at;
        return true;
    }
    bool Text(std::string& v) {
        if (!More() || !IsQuoted(words[at])) {
            error = "texte entre guillemets attendu";
            return false;
        }
        v = words[at++].substr(1);
        return true;
    }
};

bool Rect(Line& l, XReportRect& r) {
    long v[4];
    for (auto& x : v)
        if (!l.Int(x, -32768, 32767)) return false;
    r = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    return true;
}

// The limits are what keeps the cast from cutting the value, so they must suit the type of the
// field. A refused number leaves the field as it was.
template <class T> bool Set(Line& l, T& field, long low, long high) {
    long v = 0;
    if (!l.Int(v, low, high)) return false;
    field = static_cast<T>(v);
    return true;
}

// The options of a text or variable; false on an unknown word.
bool WritingOption(Line& l, const std::string& w, XPageWriting& o) {
    if (w == "taille") return Set(l, o.m_Size, -32768, 32767);
    if (w == "police") return l.Text(o.m_Face);
    // The styles are bits of one field and add up: gras with souligne gives 1 | 4 = 5.
    if (w == "gras") return o.m_Flag |= 1, true;
    if (w == "italique") return o.m_Flag |= 2, true;
    if (w == "souligne") return o.m_Flag |= 4, true;
    if (w == "couleur") return Set(l, o.m_Color1, 0, 0xFFFFFF);
    l.error = "mot inconnu " + w;
    return false;
}

} // namespace

// The model is emptied first; after a false return it holds what was read before the error. The
// error text is written only on failure.
bool CompileReportModel(const std::string& text, XReportModel& model, std::string& error) {
    model = XReportModel();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    std::vector<std::string> words;
    auto fail = [&](const std::string& why) {
        error = "ligne " + std::to_string(number) + " : " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++number;
        if (!SplitWords(raw, words)) return fail("guillemet non fermé");
        if (words.empty()) continue;
        Line l(words);
        const std::string& kind = words[0];
        if (kind == "description") {
            std::string d;
            if (!l.Text(d)) return fail(l.error);
            model.m_header.SetDescription(d);
        } else if (kind == "orientation") {
            if (!l.More()) return fail("portrait ou paysage attendu");
            // PrintReport and OpenPreview take a value above 0 as portrait, hence 0 for landscape.
            model.m_header.m_Orientation = words[1] == "paysage" ? 0 : 1;
        } else if (kind == "section") {
            if (model.m_sections.size() >= kMaxSections) return fail("plus de 20 sections");
            XReportSection& s = model.m_sections.emplace_back();
            // The spool gives a section code as a single byte, and PeekNextCode returns 0 when no
            // section follows, so 0 cannot be a code.
            if (!Set(l, s.Code, 1, 255)) return fail(l.error);
            while (l.More()) {
                const std::string& w = words[l.at];
                if (IsQuoted(w)) {
                    // The text after rupture is taken by its own branch below, so it does not end
                    // up here as the description.
                    s.SetDescription(w.substr(1));
                    ++l.at;
                    continue;
                }
                ++l.at;
                std::string cond;
                if (w == "hauteur") {
                    if (!Set(l, s.Height, 0, 32767)) return fail(l.error);
                } else if (w == "nouvellepage") {
                    s.bPrintOnNewPage = 1;
                } else if (w == "rupture") {
                    if (!l.Text(cond)) return fail(l.error);
                    s.SetBreakCondition(cond);
                } else {
                    return fail("mot inconnu " + w);
                }
            }
        } else {
            // Tested before the keyword is known to be valid: an unknown word ahead of the first
            // section is also reported as an object outside a section.
            if (model.m_sections.empty()) return fail("objet hors d'une section");
            // Objects keep the order of the text, which is the order in which DrawSection draws
            // them.
            auto& objects = model.m_sections.back().m_objects;
            XReportRect r;
            if (kind == "texte" || kind == "variable") {
                std::unique_ptr<XPageWriting> o;
                if (kind == "texte")
                    o = std::make_unique<XPageText>();
                else
                    o = std::make_unique<XPageVar>();
                if (!Rect(l, r)) return fail(l.error);
                o->m_Rect = r;
                // A flag and not a test on m_Text, since "" is an accepted text. If several texts
                // are given, the last one stays.
                bool textSeen = false;
                while (l.More()) {
                    const std::string w = words[l.at];
                    if (IsQuoted(w)) {
                        o->m_Text = w.substr(1);
                        textSeen = true;
                        ++l.at;
                        continue;
                    }
                    ++l.at;
                    auto* t = dynamic_cast<XPageText*>(o.get());
                    auto* v = dynamic_cast<XPageVar*>(o.get());
                    // If the object is not of the type a word needs, the cast is null and the word
                    // falls through to WritingOption, which does not know centre, droite or format
                    // and refuses them.
                    if (t && w == "centre") {
                        t->m_wFormat = 1;
                    } else if (t && w == "droite") {
                        t->m_wFormat = 2;
                    } else if (v && w == "format") {
                        if (!l.Text(v->m_Format)) return fail(l.error);
                    } else if (!WritingOption(l, w, *o)) {
                        return fail(l.error);
                    }
                }
                if (!textSeen) return fail("texte entre guillemets attendu");
                objects.push_back(std::move(o));
            } else if (kind == "ligne" || kind == "rectangle" || kind == "cercle") {
                if (!Rect(l, r)) return fail(l.error);
                std::unique_ptr<XPageGeneric> object = CreatePageObject(kind == "ligne"       ? kPageLine
                                                                        : kind == "rectangle" ? kPageRect
                                                                                              : kPageCircle);
                object->m_Rect = r;
                auto* line = dynamic_cast<XPageLine*>(object.get());
                auto* rect = dynamic_cast<XPageRect*>(object.get());
                auto* circle = dynamic_cast<XPageCircle*>(object.get());
                while (l.More()) {
                    const std::string w = words[l.at++];
                    long v = 0;
                    bool ok = true;
                    if (w == "epaisseur") {
                        ok = l.Int(v, 0, 32767);
                        if (line) line->m_Width = static_cast<std::int16_t>(v);
                        if (circle) circle->m_Width = static_cast<std::int16_t>(v);
                        if (rect)
                            for (auto& x : rect->m_Width1)
                                x = static_cast<std::int16_t>(v);
                    } else if (w == "couleur") {
                        ok = l.Int(v, 0, 0xFFFFFF);
                        object->SetColor(static_cast<std::uint32_t>(v));
                    } else if (w == "fond" && (rect || circle)) {
                        // Giving a fill also clears m_bTransparent; without this word the shape
                        // keeps the setting it was created with.
                        ok = l.Int(v, 0, 0xFFFFFF);
                        if (rect) rect->m_Color2 = static_cast<std::uint32_t>(v), rect->m_bTransparent = 0;
                        if (circle)
                            circle->m_Color2 = static_cast<std::uint32_t>(v), circle->m_bTransparent = 0;
                    } else if (rect && w == "colonnes") {
                        ok = Set(l, rect->m_nCols, 0, 1000);
                    } else if (rect && w == "lignes") {
                        ok = Set(l, rect->m_nLines, 0, 1000);
                    } else if (rect && w == "arrondi") {
                        ok = Set(l, rect->m_Round, 0, 32767);
                    } else {
                        return fail("mot inconnu " + w);
                    }
                    if (!ok) return fail(l.error);
                }
                objects.push_back(std::move(object));
            } else {
                return fail("mot inconnu " + kind);
            }
        }
    }
    return true;
}
