/*
 * Matches street names against the directory in two ways. MatchStreetName is tolerant: it scores
 * every street of a postal code by shared words and returns display lines, best first.
 * FindStreetByName is strict: it splits a label into type codes and name, queries for equality and
 * settles several hits by locality. Both rest on splitting text at spaces and on the type handler
 * to tell type words from name words.
 */
#include "gis/streets/XStreetMatching.h"

#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "gis/streets/CAdoFantoirVoieSet.h"
#include "gis/streets/XStreetDirectory.h"
#include "grids/data/XSqlCondition.h"

#include <algorithm>
#include <map>
#include <set>

namespace streets {
namespace {

// Written in lower case because words are compared after FoldAccents, so "DE" and "Des" are
// recognised too.
const char* const kArticles[] = {"le", "la", "les", "de", "du", "des"};

// Works on ASCII letters alone, so the bytes of a UTF-8 sequence pass through intact whatever the
// locale.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    // Runs of spaces give no empty words. In "a  b" (size 4) i goes 0, 2, 3, 5: "a" is taken, the
    // second space yields nothing, "b" is taken, and 5 ends the loop.
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end > i) words.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

std::string LowerWord(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace

// "Hélène" becomes "helene". Letters outside the table, such as "É" or "ç", keep their two bytes.
std::string FoldAccents(std::string_view word) {
    // The letters as UTF-8: two bytes, 0xC3 and the code's low six bits.
    static const std::map<unsigned char, char> kPlain = {{0xA0, 'a'}, {0xA1, 'a'}, {0xA2, 'a'}, {0xA3, 'a'},
                                                         {0xA4, 'a'}, {0xA8, 'e'}, {0xA9, 'e'}, {0xAA, 'e'},
                                                         {0xAB, 'e'}, {0xAE, 'i'}, {0xAF, 'i'}, {0xB4, 'o'},
                                                         {0xB6, 'o'}, {0xBB, 'u'}, {0xBC, 'u'}};
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // The length test keeps a final lone 0xC3 from reading past the end; it is copied as it
        // is.
        if (c == 0xC3 && i + 1 < word.size()) {
            const auto it = kPlain.find(static_cast<unsigned char>(word[i + 1]));
            if (it != kPlain.end()) {
                out += it->second;
                // Skips the second byte of the pair, which the plain letter has already replaced.
                ++i;
                continue;
            }
        }
        out += LowerAscii(word[i]);
    }
    return out;
}

std::string FormatStreetLabel(std::string_view typeLabel, std::string_view name) {
    std::string text = std::string(typeLabel) + " " + std::string(name);
    // Only a to z are raised; an accented letter keeps its case.
    for (char& c : text)
        c = UpperAscii(c);
    return text;
}

// Scores one point per shared name word and one per matching type word. If "rue" is a known type,
// "rue de la Paix" leaves "paix" as name and "rue" as type: a street "PAIX" labelled "RUE" scores
// 2, the same name under another type 1.
MatchLines MatchStreetName(std::string_view searched, std::string_view postalCode,
                           CFantoirNatureHandler& types) {
    MatchLines out;
    std::vector<std::string> nameWords, typeWords;
    for (const std::string& raw : Words(searched)) {
        const std::string word = FoldAccents(raw);
        if (std::find(std::begin(kArticles), std::end(kArticles), word) != std::end(kArticles)) continue;
        if (!types.FindCode(word).empty())
            typeWords.push_back(word);
        else
            nameWords.push_back(word);
    }
    std::string department;
    const std::vector<Commune> communes = FindCommunesOfPostalCode(postalCode, department);
    if (communes.empty()) return out;
    // Lets the caller tell a postal code without communes from one whose streets do not match.
    out.communeFound = true;
    struct Candidate {
        std::string text;
        int score;
    };
    std::vector<Candidate> candidates;
    int best = 0;
    for (const Commune& commune : communes) {
        for (const Street& street : FindStreetsOfCommune(department, commune.code)) {
            int score = 0;
            for (const std::string& piece : Words(street.name)) {
                const std::string lower = LowerWord(piece);
                // Counts repeats: a word given twice in the search adds two points for each time
                // it occurs in the street's name.
                score += static_cast<int>(std::count(nameWords.begin(), nameWords.end(), lower));
            }
            // A type alone never qualifies, so searching just "rue" lists nothing; this also
            // spares the label look-up for unrelated streets.
            if (score == 0) continue;
            const std::string label = types.GetLabel(street.nature);
            for (const std::string& type : typeWords)
                if (EqualNoCase(type, label)) ++score;
            candidates.push_back({FormatStreetLabel(label, street.name), score});
            best = std::max(best, score);
        }
    }
    std::set<std::string> seen;
    std::vector<Candidate> unique;
    for (Candidate& c : candidates)
        if (seen.insert(c.text).second) unique.push_back(std::move(c));
    // One pass per score, from the best down, keeps the directory's order among equal scores. With
    // no candidate best is 0 and the loop does not run.
    for (int score = best; score >= 1; --score)
        for (const Candidate& c : unique)
            if (c.score == score) out.lines.push_back(c.text);
    return out;
}

// Lines follow the order of communes and records; names are kept as stored and repeated ones are
// not merged.
MatchLines ListLieuxDits(std::string_view postalCode) {
    MatchLines out;
    std::string department;
    const std::vector<Commune> communes = FindCommunesOfPostalCode(postalCode, department);
    if (communes.empty()) return out;
    out.communeFound = true;
    for (const Commune& commune : communes)
        for (const Street& street : FindStreetsOfCommune(department, commune.code, true))
            out.lines.push_back("LIEUDIT " + street.name);
    return out;
}

std::string FindStreetTypeCode(std::string_view word, CFantoirNatureHandler& types) {
    return types.FindCode(word);
}

// Type words are recognised anywhere in the label, not only at its start, and articles stay in the
// name, unlike in MatchStreetName. If only "RUE" is a type, "RUE DE LA PAIX" gives its code and
// "DE LA PAIX".
void SplitStreetLabel(std::string_view label, std::string& typeCodes, std::string& name,
                      CFantoirNatureHandler& types) {
    typeCodes.clear();
    name.clear();
    for (const std::string& word : Words(label)) {
        const std::string code = FindStreetTypeCode(word, types);
        if (!code.empty())
            typeCodes += code + " ";
        else
            name += word + " ";
    }
    // Removes the separator left after the last word, since both results are compared for equality
    // in a query.
    if (!typeCodes.empty()) typeCodes.pop_back();
    if (!name.empty()) name.pop_back();
}

bool FindStreetByName(std::string_view label, std::string_view postalCode, std::string_view locality,
                      FoundStreet& out, CFantoirNatureHandler& types) {
    const ConnectionPtr connection = Connection();
    if (!connection) return false;
    std::string department = DepartmentOfPostalCode(postalCode);
    struct Place {
        std::string code, name;
    };
    std::vector<Place> communes;
    {
        CAdoFantoirCommuneSet set(connection);
        set.m_strFilter = "ZIPCode=" + QuoteSqlText(postalCode);
        if (!set.Open(connection, ConnectionText().c_str())) return false;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext()) {
            // The directory files Corsica under "2A" or "2B", so the first record's department
            // replaces "20"; after that the test no longer holds.
            if (department == "20") department = set.m_CCodeDepartement;
            communes.push_back({set.m_CCodeCommune, set.m_CLibelle});
        }
    }
    std::string typeCodes, name;
    SplitStreetLabel(label, typeCodes, name, types);
    std::vector<std::pair<FoundStreet, std::string>> matches; // street, commune name
    CAdoFantoirVoieSet set(connection);
    for (const Place& commune : communes) {
        set.m_strFilter =
            StreetsOfCommuneFilter(department, commune.code) + " AND VLibelle=" + QuoteSqlText(name);
        // A label without a type word searches by name alone, across all types.
        if (!typeCodes.empty()) set.m_strFilter += " AND CodeNature=" + QuoteSqlText(typeCodes);
        // A refused query gives up the whole search, including matches from earlier communes.
        if (!set.Open(connection, ConnectionText().c_str())) return false;
        for (bool more = set.MoveFirst(); more; more = set.MoveNext())
            matches.push_back({{commune.name, commune.code, set.m_IdVoie}, commune.name});
        set.Close();
    }
    if (matches.empty()) return false;
    // A single hit is accepted without comparing localities, so a town the geocoding service
    // spells differently does not lose it.
    if (matches.size() == 1) {
        out = matches.front().first;
        return true;
    }
    // Among several hits the first whose commune name equals the locality exactly, letter case
    // included, wins. Without one the answer is false and out stays untouched.
    for (const auto& m : matches)
        if (m.second == locality) {
            out = m.first;
            return true;
        }
    return false;
}

} // namespace streets
