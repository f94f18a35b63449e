// Every text a surveyor reads is French with its accents: the string table,
// the dialog templates, the command line's prompts and echoes, the messages,
// reports and status lines, and the file-type lists of the file dialogs are
// read from the source tree and searched for English words and for French
// words written without accents; every literal of the program is searched
// for the misspellings and the English texts once found in it.
#include <gtest/gtest.h>

#include "tests/common/FileHelpers.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One text under examination with the place it came from, which every fault report starts with.
struct Text {
    std::string where; // file:line
    std::string text;
};

// Two levels above the test data folder, worked out once. The ".." parts are resolved so that
// relative paths made from it are short and comparable. The sources must be present when the tests
// run, not only when they are built.
const fs::path& SourceRoot() {
    static const fs::path root = fs::weakly_canonical(fs::path(KST_TEST_DATA) / ".." / "..");
    return root;
}

constexpr auto& Read = kst::test::ReadFile;

// Gives a path from the source root and a line, such as "ui/a.cpp:12".
std::string Where(const fs::path& path, int line) {
    return fs::relative(path, SourceRoot()).string() + ":" + std::to_string(line);
}

// Looks at the folder itself, not its subfolders, and expects the extension with its dot. The
// iterator's order is unspecified, so sorting keeps the fault reports in the same order from run
// to run. A missing folder throws.
std::vector<fs::path> Files(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Registry paths and section keys of the settings are names, not texts.
bool IsKey(const std::string& text) {
    // The text is tested as it stands in the file, where the separator of a path is written as two
    // backslashes. A text with a line break written as one backslash and "n" is therefore not
    // taken for a key.
    return text.rfind(".\\\\", 0) == 0 || text.find("\\\\") != std::string::npos;
}

std::vector<Text> StringTableTexts() {
    std::vector<Text> texts;
    for (const fs::path& file : Files(SourceRoot() / "settings" / "strings", ".txt")) {
        std::istringstream in(Read(file));
        std::string line;
        // Counts from 1 and counts the skipped lines too, so that the reported line is the one an
        // editor shows.
        for (int n = 1; std::getline(in, line); ++n) {
            const auto tab = line.find('\t');
            // A line without a tab must be dropped here: npos + 1 is 0, and the substr below would
            // return the whole line as a text. Only the first tab separates; later ones stay in
            // the text.
            if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
            std::string text = line.substr(tab + 1);
            if (!IsKey(text)) texts.push_back({Where(file, n), text});
        }
    }
    return texts;
}

// The quoted texts of each dialog's title and controls.
std::vector<Text> TemplateTexts() {
    std::vector<Text> texts;
    for (const fs::path& file : Files(SourceRoot() / "ui" / "templates", ".dlg")) {
        std::istringstream in(Read(file));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Both prefixes end in a blank and must open the line, so other lines of a template
            // are passed over even if they hold quotes.
            if (line.rfind("dialog ", 0) != 0 && line.rfind("control ", 0) != 0) continue;
            for (size_t open = line.find('"'); open != std::string::npos;) {
                size_t close = open + 1;
                // A backslash skips the character after it, so an escaped quote does not end the
                // text.
                while (close < line.size() && line[close] != '"')
                    close += line[close] == '\\' ? 2 : 1;
                // No closing quote on this line: the rest is dropped. This also catches a
                // backslash at the very end, which moves `close` one past the size.
                if (close >= line.size()) break;
                // The quotes are left out; everything between them is kept as written, including
                // what follows a "|" in a button's text.
                texts.push_back({Where(file, n), line.substr(open + 1, close - open - 1)});
                open = line.find('"', close + 1);
            }
        }
    }
    return texts;
}

// The literals of a C++ source with what precedes each on its line; a literal
// that follows another (the compiler joins them) continues it.
struct Literal {
    // For joined literals, `line` and `before` are those of the first piece. `before` runs from
    // the start of the source line to the opening quote.
    int line;
    std::string before;
    std::string text;
};

// Walks the source once, character by character. Each branch consumes one whole element (newline,
// comment, character, raw string, string) and goes on from its end, so quotes inside comments or
// characters never open a literal. Branches that may cross lines add the newlines they skip, or
// every later line number would be too low.
std::vector<Literal> Literals(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    size_t lineStart = 0;
    // True while only blanks, newlines or comments have passed since the last literal, the
    // condition under which the compiler joins two of them.
    bool joinable = false;
    for (size_t i = 0; i < src.size();) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            lineStart = ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            // Stops at the newline without consuming it, so that the branch above counts the line.
            while (i < src.size() && src[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            const size_t end = src.find("*/", i + 2);
            // An unclosed comment runs to the end of the source.
            const size_t stop = end == std::string::npos ? src.size() : end + 2;
            line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
            i = stop;
            continue;
        }
        // Without this branch the character '"' would open a string and swallow the code after it.
        // A backslash again skips two, for '\''.
        if (c == '\'') {
            i += 1;
            while (i < src.size() && src[i] != '\'')
                i += src[i] == '\\' ? 2 : 1;
            ++i;
            joinable = false;
            continue;
        }
        if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            const size_t paren = src.find('(', i + 2);
            // A raw string ends with its own delimiter: R"x( is closed by )x", and a plain quote
            // inside it ends nothing. Its content is skipped and gives no Literal.
            const std::string close = ")" + src.substr(i + 2, paren - i - 2) + "\"";
            const size_t end = src.find(close, paren);
            const size_t stop = end == std::string::npos ? src.size() : end + close.size();
            line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
            i = stop;
            joinable = false;
            continue;
        }
        if (c == '"') {
            std::string text;
            size_t j = i + 1;
            while (j < src.size() && src[j] != '"' && src[j] != '\n') {
                if (src[j] == '\\' && j + 1 < src.size()) {
                    // A line break stays as backslash and "n", the form the string table uses, so
                    // that Words() can split there. Every other escape loses its backslash: an
                    // escaped quote becomes a quote, a doubled backslash a single one.
                    text += src[j + 1] == 'n' ? std::string("\\n") : std::string(1, src[j + 1]);
                    j += 2;
                } else {
                    text += src[j++];
                }
            }
            // The continuation keeps the first piece's place, so the second half of a prompt is
            // still judged by the call in front of the first half.
            if (joinable && !out.empty()) {
                out.back().text += text;
            } else {
                out.push_back({line, src.substr(lineStart, i - lineStart), text});
            }
            i = j + 1;
            joinable = true;
            continue;
        }
        // Anything else, a comma for instance, separates two literals: they are two arguments and
        // not one text.
        if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
        ++i;
    }
    return out;
}

bool EndsWithCall(const std::string& before);

// The calls whose texts reach the user: message boxes, status lines, link
// reports, report lines, menus and window titles.
bool InShowingCall(const std::string& before) {
    // The name may stand anywhere before the literal on its line, so a text given as a second or
    // third argument is found as well. EndsWithCall() is stricter and wants the call directly in
    // front.
    static const char* const kCalls[] = {
        "XMessageBox(",   "XShowMessage(",   "XMessageBeep(",  "ShowMessage(",  "LinkMessage(",
        "LinkReport(",    "SlatevMsg(",      "SlatevMsgText(", "SlatevMsgEx(",  "Inform(",
        "TellUser(",      "Tell(",           "Info(",          "ShowAndSpeak(", "TextToSpeech(",
        "ReportFailure(", "return Error(",   "NoGraph(",       "Fail(",         "PrintReportText(",
        "AppendItem(",    "setWindowTitle(", "m_errorBox(",    "m_statusText(", "need(",
        "addItem("};
    // Tested first, so a log line is left out even when it also names one of the calls.
    if (before.find("LOG(") != std::string::npos || before.find("stderr") != std::string::npos) return false;
    for (const char* call : kCalls)
        if (before.find(call) != std::string::npos) return true;
    return false;
}

// True when the literal directly follows one of these beginnings: `x = io.GetPoint(` qualifies,
// `io.GetPoint(p, ` does not. Text elsewhere on the line has no influence.
bool EndsWithCall(const std::string& before) {
    static const char* const kCalls[] = {"GetPoint(",   "GetString(",        "GetInput(",      "GetKeyword(",
                                         "PutString(",  "GetReal(",          "GetDistance(",   "GetAngle(",
                                         "GetInteger(", "RequestPoint(io, ", "m_strPrompt = ", "kPrompt ="};
    std::string trimmed = before;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    for (const char* call : kCalls) {
        // Blanks are cut from both sides of the comparison, so "m_strPrompt = " matches however
        // many blanks follow the equals sign.
        std::string c = call;
        while (!c.empty() && c.back() == ' ')
            c.pop_back();
        // The size test comes first because the subtraction is unsigned and would wrap for a
        // shorter text.
        if (trimmed.size() >= c.size() && trimmed.compare(trimmed.size() - c.size(), c.size(), c) == 0)
            return true;
    }
    return false;
}

// The command line's prompts and echoes, and the file-type lists, of the
// program's own folders.
std::vector<Text> SourceTexts() {
    static const char* const kSkipped[] = {"tests", "bench", "build", "cmake", "tools/stringtable"};
    std::vector<Text> texts;
    for (auto it = fs::recursive_directory_iterator(SourceRoot()); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path rel = fs::relative(it->path(), SourceRoot());
        if (it->is_directory()) {
            // The name is the path from the source root, so "tests" is skipped at the top level
            // only, not a folder of that name deeper down. Any path beginning with "build" is
            // skipped as well, for example "build-debug".
            const std::string name = rel.string();
            if (name.empty() || name[0] == '.' ||
                std::any_of(std::begin(kSkipped), std::end(kSkipped),
                            [&](const char* s) { return name == s; }) ||
                name.rfind("build", 0) == 0)
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const Literal& l : Literals(Read(it->path()))) {
            // A pattern in brackets such as "(*.dwg)" marks a file-type list, which is taken
            // whatever stands before it.
            const bool fileTypes = l.text.find("(*.") != std::string::npos;
            if (fileTypes || EndsWithCall(l.before) || InShowingCall(l.before))
                texts.push_back({Where(it->path(), l.line), l.text});
        }
    }
    return texts;
}

// Every literal of the program's own folders that holds a blank (a text,
// not a key or a name), log lines and the typed keywords of prompts aside.
std::vector<Text> AllSourceTexts() {
    // The same folders are left out as in SourceTexts(); a change to one list usually concerns the
    // other.
    static const char* const kSkipped[] = {"tests", "bench", "build", "cmake", "tools/stringtable"};
    std::vector<Text> texts;
    for (auto it = fs::recursive_directory_iterator(SourceRoot()); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path rel = fs::relative(it->path(), SourceRoot());
        if (it->is_directory()) {
            const std::string name = rel.string();
            if (name.empty() || name[0] == '.' ||
                std::any_of(std::begin(kSkipped), std::end(kSkipped),
                            [&](const char* s) { return name == s; }) ||
                name.rfind("build", 0) == 0)
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const Literal& l : Literals(Read(it->path()))) {
            // Literals() has already turned doubled backslashes into single ones, so a settings
            // path begins here with a dot and one backslash, whereas IsKey() looks for two in the
            // raw table.
            if (l.text.find(' ') == std::string::npos || l.text.rfind(".\\", 0) == 0) continue;
            if (l.before.find("LOG(") != std::string::npos || l.before.find("stderr") != std::string::npos ||
                l.before.find("Keywords") != std::string::npos)
                continue;
            texts.push_back({Where(it->path(), l.line), l.text});
        }
    }
    return texts;
}

// Bytes from 0x80 up belong to UTF-8 letters. "é" is two such bytes, and without this test
// "Relevé" would be cut short and accented words would break into pieces.
bool WordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Keyword lists of a prompt ("[Tout/Centre/...]") are what the user types.
std::string WithoutKeywordLists(std::string text) {
    // Removes a bracketed group only if a slash stands inside it: "[Tout/Echelle]" goes, "[m]"
    // stays. With no slash after the bracket the find gives npos, which is greater than `close`,
    // so the group is kept.
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
        const size_t close = text.find(']', open);
        if (close == std::string::npos) break;
        if (text.find('/', open) < close) text.erase(open, close - open + 1);
    }
    return text;
}

// The words of a text; "\n" and "\t" written in the table separate words.
std::vector<std::string> Words(const std::string& raw) {
    std::string text = WithoutKeywordLists(raw);
    // Both characters become blanks. Otherwise the "n" would stick to the next word, and
    // "X\nEcart" would give "nEcart", which no list contains.
    for (size_t p = 0; (p = text.find('\\', p)) != std::string::npos; ++p)
        if (p + 1 < text.size() && (text[p + 1] == 'n' || text[p + 1] == 't')) text[p] = text[p + 1] = ' ';
    std::vector<std::string> words;
    std::string word;
    // The added blank ends the last word, which would otherwise be lost when the text stops on a
    // letter.
    for (unsigned char c : text + " ") {
        if (WordByte(c)) {
            word += static_cast<char>(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Meant for comparison with the English list, whose words are plain ASCII; the bytes of accented
// letters are left alone in the "C" locale.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// English words that French never writes, compared without case.
const std::set<std::string>& EnglishWords() {
    // Words are lowered before the lookup, so an entry with a capital would never match. Whole
    // words are compared: "invalide" does not count as "invalid".
    static const std::set<std::string> words = {
        "the",       "and",       "with",     "without",  "from",     "please",   "cannot",   "specify",
        "select",    "enter",     "corner",   "next",     "first",    "command",  "files",    "error",
        "failed",    "fail",      "unknown",  "invalid",  "warning",  "not",      "only",     "ready",
        "available", "detected",  "result",   "setup",    "search",   "button",   "start",    "disable",
        "toggle",    "handshake", "network",  "reset",    "status",   "sighting", "password", "window",
        "lookup",    "unused",    "reserved", "power",    "gauge",    "contrast", "clear",    "bubble",
        "light",     "backup",    "beep",     "requires", "keyword",  "opposite", "fence",    "close",
        "open",      "save",      "delete",   "cancel",   "settings", "help",     "print",    "none",
    };
    return words;
}

// French words written without their accents, compared as written.
const std::set<std::string>& UnaccentedWords() {
    // Case matters, so each form needs its own entry: "Video" is reported, "video" is not. A word
    // entered twice does no harm in a set.
    static const std::set<std::string> words = {
        "Specifiez",  "specifiez",     "Resultat",     "Resultats",    "resultat",    "Parametre",
        "Parametres", "parametre",     "parametres",   "Icones",       "icones",      "Icone",
        "icone",      "selectionner",  "Selectionner", "driveur",      "Regénérer",   "Echelle",
        "Echelles",   "echelle",       "Ecart",        "Ecarts",       "Epaisseur",   "epaisseur",
        "Editer",     "Etat",          "Generer",      "Echec",        "Operateurs",  "Etiquette",
        "Acces",      "Executer",      "Rafraichir",   "Edition",      "Parallele",   "Precision",
        "precision",  "Creer",         "creer",        "Visee",        "visee",       "Etes",
        "execution",  "Planimetrique", "Altimetrique", "Critere",      "critere",     "Energie",
        "Cloturer",   "entrainer",     "entrainera",   "tantieme",     "Eteindre",    "Scenes",
        "incomplete", "element",       "Tolerance",    "elevation",    "Elevation",   "Fleche",
        "Facades",    "Verifiez",      "Deplacer",     "parallelisme", "repondre",    "Editable",
        "Apercu",     "Etendu",        "Ecritures",    "Video",        "Creation",    "Ecrire",
        "Methode",    "Resolution",    "Editeur",      "Eclater",      "blocks",      "selectionnée",
        "Numero",     "numero",        "Systeme",      "systeme",      "Modele",      "modele",
        "visee",      "visees",        "Visees",       "geoide",       "Geoide",      "electronique",
        "Etes",       "etes",          "Controle",     "bibliotheque", "tantiemes",   "touts",
        "occurences", "occurence",     "shapesfiles",  "Sélectiooner", "Paramètrage", "Regénération",
        "Convertion", "côtée",         "arrêtes",      "TrimBle",      "synthaxe",    "chainage",
    };
    return words;
}

// Words and phrases misspelt, compared as written.
const std::vector<std::string>& MisspeltPhrases() {
    // Searched as parts of a text, so blanks and punctuation count. The blank that ends "l'icône
    // existant " keeps the correct "l'icône existante" from matching.
    static const std::vector<std::string> phrases = {
        "RFG93",
        "Unexport",
        "Trés",
        "métres",
        "Paramétres",
        "Seul les",
        "Voulez l'ajouter",
        "Voulez vous",
        "voulez vous",
        "Etes vous",
        "Êtes vous",
        "êtes vous",
        "A Propos de",
        "Configurer imprimante..",
        "toute les manipulations",
        "Annul pour",
        "Ok pour",
        "l'icône existant ",
        "un icône",
        "A gauche",
        "A droite",
    };
    return phrases;
}

// The unaccented and misspelt words once found in the program's messages and
// reports, which no literal of the program holds (file keywords such as a
// PLY header's "element" are not among them).
const std::set<std::string>& OnceFoundWords() {
    // Compared as whole words with their case, like UnaccentedWords(), but looked up in every
    // literal that holds a blank. A word that is also valid in a file format or a keyword must
    // stay out, or it would be reported there.
    static const std::set<std::string> words = {
        "visee",       "visees",       "Visees",      "geoide",       "Geoide",     "electronique",
        "Etes",        "etes",         "Controle",    "bibliotheque", "tantiemes",  "Icones",
        "icones",      "Icone",        "icone",       "touts",        "occurences", "occurence",
        "shapesfiles", "Sélectiooner", "Paramètrage", "Regénération", "Regénérer",  "Convertion",
        "côtée",       "arrêtes",      "TrimBle",     "synthaxe",     "chainage",   "Driveur",
        "Echec",       "Ecart",        "Ecarts",      "Echelle",      "echelle",    "echelleX",
        "Epaisseur",   "Etat",         "Specifiez",   "Rafraichir",   "Creation",   "numero",
        "Numero",      "entrainera",   "Editer",      "Methode",      "Cannaux",
    };
    return words;
}

// A list of the keywords a prompt offers ("Tout Centre Echelle"): typed
// by the user as they stand.
bool IsKeywordList(const std::string& text) {
    bool wordStart = true;
    int words = 0;
    for (unsigned char c : text) {
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            // Each word must start with an ASCII capital or a byte of an accented letter. "Voulez
            // vous" fails at its second word and so remains a text to check.
            if (!std::isupper(c) && c < 0x80) return false;
            wordStart = false;
            ++words;
        } else if (!WordByte(c)) {
            return false;
        }
    }
    // A single word is not a list: "Echelle" alone is still checked as a text.
    return words >= 2;
}

// English texts the program once showed, compared as written.
const std::vector<std::string>& EnglishTexts() {
    // Found anywhere in a text and with their case, so a short entry also reports every longer
    // sentence that contains it.
    static const std::vector<std::string> texts = {
        "Requires a distance",
        "Unknown command",
        "Rendering aborted",
        "Unknown exception",
        "Are you sure",
        "printer configuraion",
        "No plotter is assigned",
        "Grabber is no exist",
        "Grabber instance",
        "Toughbook API Error",
        "Invalid Argument",
        "Scalable Vector Graphics",
        "MS Office Open XML",
        "Standard deviation not",
        "Tilt out of range",
        "Failed to save",
        "Scan resolution not",
        "Error while parsing",
        "Error in the nmcli",
        "RE-MEASURE",
        "Device is busy",
        "Please make leveling",
        "is newer than this program",
        "cannot be kept by this version",
        "Unknown error occurred",
        "Save Image",
        "Can't ",
        "No such file or directory",
        "Incorrect command",
        "Connect() failed",
        "Send() failed",
        "Out of range: ",
        "Time out: ",
        "There is no camera",
        "Firmware Version",
        "Radio Enable",
        "Elevation Mask",
        "Modem Dial Status",
        "Source List",
        "Preview instance",
        "invalid response",
    };
    return texts;
}

// The misspellings and the English texts once found, in any literal.
std::vector<std::string> PastFaults(const std::vector<Text>& texts) {
    // Looks only for faults already met, which lets it run over every literal. The general English
    // list is not used here.
    std::vector<std::string> faults;
    for (const Text& t : texts) {
        if (IsKeywordList(t.text)) continue;
        // Phrases are searched with the bracketed keywords removed; Words() removes them itself
        // for the word lookup.
        const std::string typed = WithoutKeywordLists(t.text);
        for (const std::string& w : Words(t.text))
            if (OnceFoundWords().count(w))
                faults.push_back(t.where + ": \"" + w + "\" in \"" + t.text + "\"");
        // Pointers are listed so that the two vectors are walked in place and not copied.
        for (const std::vector<std::string>* list : {&MisspeltPhrases(), &EnglishTexts()})
            for (const std::string& p : *list)
                if (typed.find(p) != std::string::npos)
                    faults.push_back(t.where + ": \"" + p + "\" in \"" + t.text + "\"");
    }
    return faults;
}

// The full check, for texts known to reach the user. Unlike PastFaults() it applies the general
// English and accent lists, does not excuse bare keyword lists, and searches the phrases in the
// whole text, brackets included. A text may give several faults, words first and then phrases.
std::vector<std::string> Faults(const std::vector<Text>& texts) {
    std::vector<std::string> faults;
    for (const Text& t : texts) {
        for (const std::string& w : Words(t.text))
            if (EnglishWords().count(Lower(w)) || UnaccentedWords().count(w))
                faults.push_back(t.where + ": \"" + w + "\" in \"" + t.text + "\"");
        for (const std::string& p : MisspeltPhrases())
            if (t.text.find(p) != std::string::npos)
                faults.push_back(t.where + ": \"" + p + "\" in \"" + t.text + "\"");
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

TEST(FrenchTexts, TheScanFindsWhatItLooksFor) {
    // The scanner itself, on a small source: the prompt and the filter are
    // taken, the comment, the key and the unrelated literal are not.
    const std::vector<Literal> literals = Literals("// GetPoint(\"Specify\")\n"
                                                   "x = io.GetPoint(\"Specify first corner:\", 2);\n"
                                                   "f = \"Fichiers DWG (*.dwg)|*.dwg|\"\n"
                                                   "    \"All Files (*.*)|*.*||\";\n"
                                                   "log(\"the end\"); c = '\"';\n");
    // The prompt, the two joined filter pieces and "the end". The commented prompt is absent, and
    // the quote character at the end opened nothing.
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_TRUE(EndsWithCall(literals[0].before));
    EXPECT_EQ(literals[1].text, "Fichiers DWG (*.dwg)|*.dwg|All Files (*.*)|*.*||");
    EXPECT_FALSE(EndsWithCall(literals[2].before));
    const std::vector<Text> texts = {{"a", literals[1].text},
                                     {"b", "Echelle en X\\nEcart"},
                                     {"c", "Spécifiez le coin [Tout/Echelle/Fenêtre]:"},
                                     {"d", "Écart Type"},
                                     {"e", "Fichier SDR invalide: Seul les grades sont pris en compte"}};
    const std::vector<std::string> faults = Faults(texts);
    // One from "a", two from "b" on either side of the line break, one from "e". In "c" the
    // keyword stands inside brackets, and in "d" the word has its accent.
    ASSERT_EQ(faults.size(), 4u) << Joined(faults);
    EXPECT_NE(faults[0].find("\"Files\""), std::string::npos);
    EXPECT_NE(faults[1].find("\"Echelle\""), std::string::npos);
    EXPECT_NE(faults[2].find("\"Ecart\""), std::string::npos);
    EXPECT_NE(faults[3].find("\"Seul les\""), std::string::npos);
    // In this literal each four backslashes are two in the text, the form a key has in the string
    // table.
    EXPECT_TRUE(IsKey(".\\\\Initialisation\\\\Impression\\\\Parametre"));
}

TEST(FrenchTexts, TheEnglishAndTheMisspellingsOnceFoundDoNotComeBack) {
    // The search itself: a fault in a message is found, a keyword the user
    // types and a key are not.
    const std::vector<Text> sample = {
        {"a", "Voulez vous continuer?"},    {"b", "Requires a distance, numberX, or option keyword."},
        {"c", "Spécifiez [Tout/Echelle]:"}, {"d", "La visee de la station %s"},
        {"e", "Voulez-vous continuer ?"},   {"f", "Tout Centre Echelle Fenêtre"}};
    const std::vector<std::string> found = PastFaults(sample);
    // "c" is clean once its brackets are removed, "e" has the hyphen that the phrase lacks, and
    // "f" is a list of four capitalised keywords.
    ASSERT_EQ(found.size(), 3u) << Joined(found);
    // rfind with position 0 tests whether the report begins with this place name.
    EXPECT_EQ(found[0].rfind("a:", 0), 0u);
    EXPECT_EQ(found[1].rfind("b:", 0), 0u);
    EXPECT_EQ(found[2].rfind("d:", 0), 0u);

    std::vector<Text> texts = StringTableTexts();
    // The two collectors are called through their addresses and their texts added to the string
    // table's, so one search covers all three sources.
    for (auto* more : {&TemplateTexts, &AllSourceTexts}) {
        const std::vector<Text> m = more();
        texts.insert(texts.end(), m.begin(), m.end());
    }
    // Finding nothing to read would also give no faults; the minimum keeps the test from passing
    // on a wrong path or a scanner that stopped collecting.
    ASSERT_GT(texts.size(), 10000u);
    const std::vector<std::string> faults = PastFaults(texts);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(FrenchTexts, StringTableIsFrench) {
    const std::vector<Text> texts = StringTableTexts();
    // StringTableTexts() returns an empty list when the folder holds no matching file, hence the
    // floor before the search.
    ASSERT_GT(texts.size(), 1000u) << "the string table was not found under " << SourceRoot();
    const std::vector<std::string> faults = Faults(texts);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(FrenchTexts, DialogTemplatesAreFrench) {
    const std::vector<Text> texts = TemplateTexts();
    ASSERT_GT(texts.size(), 1000u) << "the dialog templates were not found under " << SourceRoot();
    const std::vector<std::string> faults = Faults(texts);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(FrenchTexts, CommandLineAndFileTypesAreFrench) {
    const std::vector<Text> texts = SourceTexts();
    ASSERT_GT(texts.size(), 50u);
    // Not const, because the loop below adds its own finding: a text such as "Fichiers DWG (*.dwg)
    // (*)" is reported even if all its words are French.
    std::vector<std::string> faults = Faults(texts);
    // A file-type list shows each description once with its own patterns:
    // no "(*)" after a description that already gives its patterns twice.
    for (const Text& t : texts)
        if (t.text.find(") (*)") != std::string::npos)
            faults.push_back(t.where + ": doubled patterns in \"" + t.text + "\"");
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

} // namespace
