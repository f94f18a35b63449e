#include "ui/CCommentContainer.h"

#include <algorithm>

void CCommentContainer::AddComment(std::string_view text) {
    Comment comment{std::string(text), 1};
    const auto same =
        std::find_if(m_comments.begin(), m_comments.end(), [&](const Comment& c) { return c.text == text; });
    if (same != m_comments.end()) {
        comment.uses = same->uses + 1;
        m_comments.erase(same);
    }
    const auto before = std::find_if(m_comments.begin(), m_comments.end(),
                                     [&](const Comment& c) { return c.uses <= comment.uses; });
    if (before != m_comments.end())
        m_comments.insert(before, std::move(comment));
    else if (m_comments.size() < kMaxComments)
        m_comments.push_back(std::move(comment));
    else
        m_comments.back() = std::move(comment);
    // Inserting into a full list must not make it grow past its bound.
    if (m_comments.size() > kMaxComments) m_comments.resize(kMaxComments);
}

CCommentContainer& ApplicationComments() {
    static CCommentContainer comments;
    return comments;
}
