// The comments typed so far for observations, most used first, which the
// keypad offers again for text values.
//
// The list keeps at most 51 comments; once it is full, a new comment takes
// the place of the least used one. Each codification library has its own
// list, kept in a text file beside it (its name with ".cmt").
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CCommentContainer {
public:
    static constexpr size_t kMaxComments = 51;

    struct Comment {
        std::string text;
        int uses = 0;
        // The group the filter compares with, and a second free text.
        std::string qualifier1;
        std::string qualifier2;
    };

    // Records one use of a comment (exact comparison) and keeps the list
    // sorted by use count, highest first; among equal counts the latest use
    // comes first.
    void AddComment(std::string_view text);

    const std::vector<Comment>& Comments() const { return m_comments; }
    void Clear() { m_comments.clear(); }

    // The comment file of a codification: its path up to the last "." with
    // ".cmt"; empty when the path has no "." after its first character.
    static std::string FileOf(const std::string& codificationPath);
    // Empties the list and fills it from the codification's comment file,
    // or with the five default comments when there is none. An unreadable
    // file or one of another version leaves the list empty.
    void Load(const std::string& codificationPath);
    // Writes the list and its filter to the codification's comment file
    // (through a temporary file); false, silently, when it cannot be.
    bool Save(const std::string& codificationPath) const;

    // Comments whose first qualifier equals the filter; empty for all.
    std::string m_strFilter;
    bool Passes(const Comment& comment) const {
        return m_strFilter.empty() || comment.qualifier1 == m_strFilter;
    }
    // What the filter can be set to: the distinct non-empty first
    // qualifiers, in order of first appearance.
    std::vector<std::string> FilterChoices() const;

private:
    std::vector<Comment> m_comments;
};

// The application's comment list.
CCommentContainer& ApplicationComments();
