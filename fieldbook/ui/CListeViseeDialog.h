// The observation chooser (766): the document's observations in field-book
// order, so that the row chosen is an index in the document's observation
// array.
#pragma once

#include "ui/XPickListDialog.h"

class CVisee;
class CViseeDocument;

class CListeViseeDialog : public XPickListDialog {
public:
    static constexpr unsigned kTemplateId = 766;
    static constexpr int kSearch = 1104, kNext = 31, kKeypad = 3939;

    // Without a document the current one is listed.
    CListeViseeDialog(int* index, QWidget* parent = nullptr, const CViseeDocument* document = nullptr);

    // The line of one observation: its point and plane coordinates.
    static std::string Line(const CVisee& visee);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    std::vector<std::string> Lines() const override;
    bool OnInitDialog() override;

private:
    // The field book's search text, from the row given on: the list's
    // current row becomes the match; false when none matched.
    bool Search(std::size_t start);

    const CViseeDocument* m_pDocument;
};
