// The comment chooser: the comments typed so far, most used first, and the
// text being chosen, placed over the edit it fills.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CCommentContainer;
class QListWidgetItem;
class QRect;

class CCommentDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8602;
    static constexpr int kText = 4001;
    static constexpr int kList = 4002;
    static constexpr int kFilter = 4631;

    CCommentDialog(CCommentContainer& comments, std::string& text, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The comments that pass the filter, and the filter on its button.
    void FillList();

    CCommentContainer& m_comments;
    std::string& m_strText;
};

// The filter of the comment chooser: "Aucun" or one of the comments' groups;
// choosing an entry sets the container's filter ("Aucun" clears it) and
// closes.
class CCommentFiltreDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8603;
    static constexpr int kList = 4002;

    explicit CCommentFiltreDialog(CCommentContainer& comments, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    void Choose(QListWidgetItem* item);

    CCommentContainer& m_comments;
};

// Runs the chooser at rect (the parent's client coordinates) starting from
// text; true when a comment was confirmed, which text then holds.
bool ShowCommentDialog(CCommentContainer& comments, std::string& text, const QRect& rect, QWidget* parent);
