#include "settings/AssociatedPrograms.h"

#include "platform/system/Associations.h"
#include "platform/system/Processes.h"

#include <algorithm>
#include <cstring>

namespace {

// The answer's room in the system's own query, in 16-bit characters with
// the terminating NUL.
constexpr std::size_t kAnswerRoom = 776;

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++units; // a lead byte starts a character
        if (c >= 0xF0) ++units;          // beyond the basic plane: a pair
    }
    return units;
}

// What a program receives as one argument: a text in double quotes loses
// them; a name beginning with '-' would be read as an option.
std::string OneArgument(std::string_view arguments) {
    std::string arg(arguments);
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"' && arg.find('"', 1) == arg.size() - 1)
        arg = arg.substr(1, arg.size() - 2);
    if (!arg.empty() && arg.front() == '-') arg.insert(0, "./");
    return arg;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                word += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                word += line[++i];
            else
                quoted = false;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            inWord = true; // "" alone is an empty word
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

bool LaunchProcess(const char* commandLine, int /*showState*/) {
    if (!commandLine || !*commandLine) return false;
    std::vector<std::string> words = SplitCommandLine(commandLine);
    if (words.empty() || words.front().empty()) return false;
    const std::string program = std::move(words.front());
    words.erase(words.begin());
    return platform::StartProgram(program, words) > 0;
}

std::uint32_t QueryAssociation(std::uint32_t /*flags*/, int kind, const char* key, const char* /*extra*/,
                               char* buffer, std::uint32_t* length) {
    if (!key || !*key || !buffer || !length || *length == 0) return kAssocFileNotFound;
    if (kind != kAssocStrExecutable) return kAssocInvalidArgument;
    const std::string answer = platform::AssociatedExecutable(key);
    if (answer.empty()) return kAssocNoAssociation;
    if (Utf16Length(answer) + 1 > kAnswerRoom) return kAssocBufferTooSmall;
    std::size_t n = std::min<std::size_t>(answer.size(), *length - 1);
    // A cut never splits a character.
    while (n > 0 && n < answer.size() && (static_cast<unsigned char>(answer[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, answer.data(), n);
    buffer[n] = '\0';
    *length = static_cast<std::uint32_t>(n);
    return kAssocOk;
}

bool FindAssociatedExecutable(const char* key, char* buffer, std::uint32_t* length) {
    return QueryAssociation(kAssocInitIgnoreUnknown | kAssocNoTruncate, kAssocStrExecutable, key, "open",
                            buffer, length) == kAssocOk &&
           buffer[0] != '\0';
}

bool OpenWithAssociatedProgram(const char* arguments, const char* key, int /*showState*/) {
    if (!key || !*key) return false;
    const std::string type = platform::MimeTypeOfKey(key);
    if (type.empty()) return false;
    const auto entry = platform::DefaultDesktopEntry(type);
    if (!entry) return false;
    std::vector<std::string> targets;
    if (arguments && *arguments) targets.push_back(OneArgument(arguments));
    auto words = platform::ExpandExecLine(*entry, targets, true);
    if (!words) return false;
    const std::string program = platform::FindProgramOnPath(words->front());
    if (program.empty()) return false;
    words->erase(words->begin());
    return platform::StartProgram(program, *words) > 0;
}
