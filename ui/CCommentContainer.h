// The comments typed so far for observations, most used first, which the
// keypad offers again for text values.
//
// The list keeps at most 51 comments; once it is full, a new comment takes
// the place of the least used one.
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
    };

    // Records one use of a comment (exact comparison) and keeps the list
    // sorted by use count, highest first; among equal counts the latest use
    // comes first.
    void AddComment(std::string_view text);

    const std::vector<Comment>& Comments() const { return m_comments; }
    void Clear() { m_comments.clear(); }

private:
    std::vector<Comment> m_comments;
};

// The application's comment list.
CCommentContainer& ApplicationComments();
