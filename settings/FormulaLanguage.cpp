#include "settings/FormulaLanguage.h"

#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include "platform/text/Text.h"

#include <array>

namespace {

struct Keyword {
    const char* word;
    XFormulaToken token;
};

constexpr std::array<Keyword, 21> kKeywords{{
    {"SI", kTokSi},           {"ALORS", kTokSi},        {"SINON", kTokSi},      {"ET", kTokAnd},
    {"OU", kTokOr},           {"ABS", kTokAbs},         {"PAPIER", kTokPapier}, {"EXP", kTokExp},
    {"LN", kTokLn},           {"LOG", kTokLog},         {"RACINE", kTokRacine}, {"COS", kTokCos},
    {"SIN", kTokSin},         {"TAN", kTokTan},         {"MOD", kTokMod},       {"MIN", kTokMin},
    {"MAX", kTokMax},         {"ARRONDI", kTokArrondi}, {"ENTIER", kTokEntier}, {"ENTIERP", kTokEntierP},
    {"ENTIERG", kTokEntierG},
}};

struct EntityWord {
    const char* word;
    std::uint16_t code;
};

constexpr std::array<EntityWord, 9> kEntityWords{{
    {"POLYLIGNE", 4},
    {"LIGNE", 0},
    {"ARC", 2},
    {"CERCLE", 5},
    {"SOLIDE", 8},
    {"POINT", 3},
    {"TEXTE", 1},
    {"ATTRIBUT", 10},
    {"SYMBOLE", 6},
}};

constexpr int kChoiceListMessage = 54537;

} // namespace

std::uint16_t GetEntityKindCode(std::string_view word) {
    for (const auto& e : kEntityWords)
        if (platform::text::EqualsNoCase(word, e.word)) return e.code;
    return 65535;
}

bool FindFormulaKeyword(std::string_view word, XFormulaToken& token) {
    for (const auto& k : kKeywords) {
        if (platform::text::EqualsNoCase(word, k.word)) {
            token = k.token;
            return true;
        }
    }
    return false;
}

bool FindFormulaKeywordBefore(std::string_view text, size_t& position) {
    if (position > text.size()) return false;
    const std::string_view before = text.substr(0, position);
    // The longest keyword that ends there wins, so "ENTIERP" is not read as "P".
    size_t best = 0;
    for (const auto& k : kKeywords) {
        const std::string_view w(k.word);
        if (w.size() > best && w.size() <= before.size() &&
            platform::text::EqualsNoCase(before.substr(before.size() - w.size()), w))
            best = w.size();
    }
    if (best == 0) return false;
    position -= best;
    return true;
}

size_t ReadChoiceListItem(std::string_view text, size_t position, std::string& item) {
    item.clear();
    while (position < text.size() && (text[position] == '[' || text[position] == ' '))
        ++position;
    const size_t end = text.find_first_of("|]", position);
    if (end == std::string_view::npos) {
        ShowUnterminatedChoiceList();
        return std::string_view::npos;
    }
    item.assign(text.substr(position, end - position));
    return end + 1;
}

void ShowUnterminatedChoiceList() {
    XShowMessage(kMbIconInformation, GetString(kChoiceListMessage));
}

bool TextMatchesLiteral(std::string_view text, std::string_view literal) {
    if (!literal.empty() && literal.front() == '[') {
        if (literal.back() != ']' || literal.size() < 2) return false;
        // Items are read as ReadChoiceListItem reads them, without its message.
        size_t pos = 0;
        while (pos < literal.size()) {
            while (pos < literal.size() && (literal[pos] == '[' || literal[pos] == ' '))
                ++pos;
            const size_t end = literal.find_first_of("|]", pos);
            if (end == std::string_view::npos) return false;
            if (text == literal.substr(pos, end - pos)) return true;
            if (literal[end] == ']') return false;
            pos = end + 1;
        }
        return false;
    }
    if (literal.find('%') != std::string_view::npos) {
        for (char c : literal)
            if (c != '%' && text.find(c) != std::string_view::npos) return true;
        return false;
    }
    return text == literal;
}
