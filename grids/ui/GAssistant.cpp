/*
 * Drives a wizard by showing one control group at a time. Moves from the navigation keys find
 * their target through the virtual page order and end in ShowPage, which updates title, visible
 * group and key states together. m_nCurrentPage starts at -1, so the first ShowPage always differs
 * from it and brings up its group.
 */
#include "grids/ui/GAssistant.h"

#include "platform/gui/Commands.h"
#include "platform/text/Text.h"

#include <QWidget>

GAssistant::GAssistant(std::string title, unsigned firstGroup, int pageCount, unsigned templateId,
                       QWidget* parent)
    : GDialog(templateId, parent), m_strTitle(std::move(title)), m_nFirstGroup(firstGroup),
      m_nPageCount(pageCount) {}

bool GAssistant::OnInitDialog() {
    // Every page starts hidden: none is the group's first.
    for (int page = 0; page < m_nPageCount; ++page)
        AddGroup(kPageGroup, m_nFirstGroup + static_cast<unsigned>(page), false);
    GDialog::OnInitDialog();
    ShowFirstPage();
    return false;
}

bool GAssistant::ShowPage(int page) {
    if (page < 0 || page >= m_nPageCount) return false;
    // position is the page's place counted from 1, count the chain's length: with an order of 0,
    // 2, 3 among four pages, page 2 is titled (2/3). A page off the chain is given place 1.
    int count = 0, position = 0;
    // The chain is walked at most once per page, whatever a derived order does.
    for (int p = GetFirstPage(); p >= 0 && count < m_nPageCount; p = GetNextPage(p)) {
        ++count;
        if (p == page) position = count;
    }
    if (position == 0) position = 1;
    const std::string title = m_strTitle.empty() ? std::string("Assistant") : m_strTitle;
    setWindowTitle(
        QString::fromStdString(platform::text::Format("%s (%d/%d)", title.c_str(), position, count)));
    // Showing the current page again refreshes the title and keys without switching groups.
    if (page != m_nCurrentPage) {
        m_nCurrentPage = page;
        ShowGroup(kPageGroup, GetPageGroup(page));
    }
    const bool hasPrevious = GetPreviousPage(page) >= 0, hasNext = GetNextPage(page) >= 0;
    for (auto [id, enabled] : {std::pair{kFirstKey, hasPrevious},
                               {kPreviousKey, hasPrevious},
                               {kNextKey, hasNext},
                               {kLastKey, hasNext}})
        if (QWidget* key = GetDlgItem(id)) key->setEnabled(enabled);
    // This goes by page number, not by the chain, so a derived order has to reach page
    // m_nPageCount - 1 for OK to appear.
    if (QWidget* ok = GetDlgItem(1)) ok->setVisible(page == m_nPageCount - 1);
    return true;
}

bool GAssistant::ShowLastPage() {
    int last = GetFirstPage();
    // The step limit ends the walk when a derived order loops.
    for (int p = last, steps = 0; p >= 0 && steps <= m_nPageCount; p = GetNextPage(p), ++steps)
        last = p;
    return ShowPage(last);
}

int GAssistant::ShowNextPage() {
    // At the end of the chain nothing changes and -1 comes back.
    const int next = GetNextPage(m_nCurrentPage);
    if (next < 0) return -1;
    ShowPage(next);
    return next;
}

int GAssistant::ShowPreviousPage() {
    const int previous = GetPreviousPage(m_nCurrentPage);
    if (previous < 0) return -1;
    ShowPage(previous);
    return previous;
}

bool GAssistant::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (platform::CommandId(wParam)) {
        case kFirstKey:
            ShowFirstPage();
            return true;
        case kLastKey:
            ShowLastPage();
            return true;
        case kPreviousKey:
            ShowPreviousPage();
            return true;
        case kNextKey:
            ShowNextPage();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}
