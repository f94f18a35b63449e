/*
 * Ranks the used comments by their use count and stores them as a text file in code page 1252.
 * AddComment takes a known comment out of the list and puts it back at its new rank, which keeps
 * the order without sorting. Load reads the file line by line in either of two layouts, and Save
 * writes the second of them. Callers share one list through ApplicationComments.
 */
#include "ui/CCommentContainer.h"

#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

void CCommentContainer::AddComment(std::string_view text) {
    Comment comment{std::string(text), 1, {}, {}};
    const auto same =
        std::find_if(m_comments.begin(), m_comments.end(), [&](const Comment& c) { return c.text == text; });
    if (same != m_comments.end()) {
        // The whole entry is taken out, so its qualifiers move along with the text.
        comment = std::move(*same);
        ++comment.uses;
        m_comments.erase(same);
    }
    // The first entry with no more uses marks the place: with A 5, B 3, C 3 and D 2, another use
    // of D makes it 3 and gives A, D, B, C.
    const auto before = std::find_if(m_comments.begin(), m_comments.end(),
                                     [&](const Comment& c) { return c.uses <= comment.uses; });
    if (before != m_comments.end())
        m_comments.insert(before, std::move(comment));
    else if (m_comments.size() < kMaxComments)
        m_comments.push_back(std::move(comment));
    else {
        // The least used one gives way; its qualifiers stay.
        m_comments.back().text = std::move(comment.text);
        // Reached only when every kept comment has more uses than this one, as with 51 comments
        // used at least twice and a new one with 1.
        m_comments.back().uses = comment.uses;
    }
    // Inserting into a full list must not make it grow past its bound.
    if (m_comments.size() > kMaxComments) m_comments.resize(kMaxComments);
}

std::vector<std::string> CCommentContainer::FilterChoices() const {
    std::vector<std::string> choices;
    for (const Comment& c : m_comments)
        if (!c.qualifier1.empty() && std::find(choices.begin(), choices.end(), c.qualifier1) == choices.end())
            choices.push_back(c.qualifier1);
    return choices;
}

std::string CCommentContainer::FileOf(const std::string& codificationPath) {
    const std::size_t dot = codificationPath.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return {};
    return codificationPath.substr(0, dot) + ".cmt";
}

void CCommentContainer::Load(const std::string& codificationPath) {
    m_comments.clear();
    const std::string file = FileOf(codificationPath);
    if (file.empty()) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Each default enters with one use and goes ahead of the earlier ones, so "Cable EDF" ends
        // up first and "mur mitoyen" last.
        for (const char* text :
             {"mur mitoyen", "limite présumée", "Canalisation eau potable", "Canalisation gaz", "Cable EDF"})
            AddComment(text);
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // The file is read in binary mode, so the CR that Save writes before each LF has to be
        // removed here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(platform::text::FromCp1252(line));
        start = end + 1;
    }
    if (lines.empty()) return;
    const long version = std::strtol(lines[0].c_str(), nullptr, 10);
    if (version != 1 && version != 2) return;
    if (version == 2) {
        const std::size_t semi = lines[0].find(';');
        // "2;Voirie" sets the filter to "Voirie", and "2;" sets it to empty.
        if (semi != std::string::npos && semi > 0) m_strFilter = lines[0].substr(semi + 1);
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Only the first semicolon separates, so the text may hold others; a line with nothing
        // before it is skipped.
        const std::size_t p = line.find(';');
        if (p == std::string::npos || p == 0) continue;
        Comment comment;
        // A count beyond an int is no count.
        const long uses = std::strtol(line.c_str(), nullptr, 10);
        comment.uses = uses >= 0 && uses <= 0x7FFFFFFF ? static_cast<int>(uses) : 0;
        std::string text = line.substr(p + 1);
        if (version == 2) {
            // The last "[" is taken, so brackets inside the text survive: "3;borne [nord][A|b]"
            // gives the text "borne [nord]" and the qualifiers "A" and "b".
            const std::size_t q = text.find_last_of('[');
            if (q != std::string::npos && !text.empty() && text.back() == ']') {
                const std::string qualifiers = text.substr(q + 1, text.size() - q - 2);
                text.resize(q);
                const std::size_t bar = qualifiers.find('|');
                if (bar != std::string::npos) {
                    comment.qualifier1 = qualifiers.substr(0, bar);
                    comment.qualifier2 = qualifiers.substr(bar + 1);
                }
            }
        }
        comment.text = std::move(text);
        m_comments.push_back(std::move(comment));
    }
}

bool CCommentContainer::Save(const std::string& codificationPath) const {
    const std::string file = FileOf(codificationPath);
    if (file.empty()) return false;
    // The layout is version 2 whichever version was loaded; the qualifiers' brackets and bar are
    // written even when both are empty.
    std::string text = "2;" + m_strFilter + "\r\n";
    for (const Comment& c : m_comments)
        text += std::to_string(c.uses) + ";" + c.text + "[" + c.qualifier1 + "|" + c.qualifier2 + "]\r\n";
    return platform::WriteFileReplacing(file, platform::text::ToCp1252(text));
}

CCommentContainer& ApplicationComments() {
    // Built at the first call; a comment or filter changed through one reference is seen by every
    // other caller.
    static CCommentContainer comments;
    return comments;
}
