// 347: a point list of at most size - 1 characters that the site's parser reads.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XDocFieldBook;

class CSelectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 347, kList = 1169;
    CSelectionDialog(const XDocFieldBook& doc, std::string* list, int size, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    const XDocFieldBook& m_doc;
    std::string* m_pList;
    int m_nSize;
};
