// The comment chooser: the comments typed so far, most used first, and the
// text being chosen, placed over the edit it fills.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CCommentContainer;
class QRect;

class CCommentDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8602;
    static constexpr int kText = 4001;
    static constexpr int kList = 4002;

    CCommentDialog(const CCommentContainer& comments, std::string& text, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const CCommentContainer& m_comments;
    std::string& m_strText;
};

// Runs the chooser at rect (the parent's client coordinates) starting from
// text; true when a comment was confirmed, which text then holds.
bool ShowCommentDialog(const CCommentContainer& comments, std::string& text, const QRect& rect,
                       QWidget* parent);
