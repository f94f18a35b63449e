// Build tool: compiles the program's string table files into C++.
//
// Each input line is "<id><TAB><text>" (UTF-8); blank lines and lines that
// begin with "#" are skipped; in the text, "\n", "\t" and "\\" stand for a
// line feed, a tab and a backslash. An id given twice stops the build.
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

// Writes a text as a quoted C++ literal in plain ASCII, whatever its bytes. An octal escape ends
// after three digits, so a digit that follows in the text is not absorbed, as it would be after a
// hexadecimal one. For example, the two UTF-8 bytes C3 A9 become \303\251.
static std::string CLiteral(const std::string& s) {
    std::string out = "\"";
    char buf[8];
    // Unsigned, so that a byte above 0x7F prints as three octal digits and fits the buffer, not as
    // a sign-extended int.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: MakeStringTable <output.cpp> <table.txt>...\n";
        return 2;
    }
    // The map keeps the ids ascending, so the generated table is sorted whatever the order of the
    // input files and lines.
    std::map<unsigned long, std::pair<std::string, std::string>> table; // id -> text, origin
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::cerr << argv[a] << ": cannot be read\n";
            return 1;
        }
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Drops the carriage return of a file with Windows line ends, which would otherwise
            // become part of the text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            auto tab = line.find('\t');
            std::string origin = std::string(argv[a]) + ":" + std::to_string(n);
            // The test for a tab at position 0 is needed because all_of accepts an empty range,
            // and the one for npos must come before the iterator arithmetic.
            if (tab == std::string::npos || tab == 0 ||
                !std::all_of(line.begin(), line.begin() + tab, [](char c) { return c >= '0' && c <= '9'; })) {
                std::cerr << origin << ": expected <id><TAB><text>\n";
                return 1;
            }
            unsigned long id = std::stoul(line.substr(0, tab));
            // Only the first tab separates; later ones stay in the text. On a duplicate id emplace
            // keeps the earlier entry, whose origin the message can then name.
            auto [it, fresh] = table.emplace(id, std::make_pair(platform::text::UnescapeBackslashes(line.substr(tab + 1)), origin));
            if (!fresh) {
                std::cerr << origin << ": text " << id << " is already given at " << it->second.second << "\n";
                return 1;
            }
        }
    }
    // The output goes to a temporary name first, so a write failure caught below leaves the
    // existing target untouched. The inner block closes the stream before the rename.
    std::string tmp = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(tmp);
        out << "// Generated from settings/strings/*.txt: edit those files.\n"
               "#include \"settings/StringTableData.h\"\n\n"
               "namespace kst::strings {\n"
               "const StringEntry kOwnTable[] = {\n";
        for (auto& [id, v] : table) out << "    {" << id << "u, " << CLiteral(v.first) << "},\n";
        out << "};\nconst std::size_t kOwnTableSize = " << table.size() << ";\n}\n";
        if (!out) return 1;
    }
    return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
