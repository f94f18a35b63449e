// The base of the program's wizards: a dialog whose pages are control
// groups of its template, shown one at a time inside control group 1072,
// with first, previous, next and last keys, a title telling the page's place
// on the page chain, and OK shown on the last page only. A derived wizard
// may change the page chain by overriding the page order.
#pragma once

#include "ui/GDialog.h"

#include <string>

class GAssistant : public GDialog {
public:
    static constexpr unsigned kPageGroup = 1072;
    static constexpr int kFirstKey = 28, kLastKey = 29, kPreviousKey = 30, kNextKey = 31;

    // Page i is the group (template) firstGroup + i.
    GAssistant(std::string title, unsigned firstGroup, int pageCount, unsigned templateId,
               QWidget* parent = nullptr);

    virtual bool ShowPage(int page);
    virtual int GetFirstPage() { return 0; }
    virtual int GetNextPage(int page) { return page < m_nPageCount - 1 ? page + 1 : -1; }
    virtual int GetPreviousPage(int page) { return page >= 1 ? page - 1 : -1; }
    virtual unsigned GetPageGroup(int page) { return m_nFirstGroup + static_cast<unsigned>(page); }
    virtual bool ShowFirstPage() { return ShowPage(GetFirstPage()); }
    virtual bool ShowLastPage();
    virtual int ShowNextPage();
    virtual int ShowPreviousPage();

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return m_nPageCount; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;

    std::string m_strTitle;
    unsigned m_nFirstGroup;
    int m_nPageCount;
    int m_nCurrentPage = -1;
};
