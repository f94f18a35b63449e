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

    // Without a document the current one is listed.
    CListeViseeDialog(int* index, QWidget* parent = nullptr, const CViseeDocument* document = nullptr);

    // The line of one observation: its point and plane coordinates.
    static std::string Line(const CVisee& visee);

protected:
    std::vector<std::string> Lines() const override;

private:
    const CViseeDocument* m_pDocument;
};
