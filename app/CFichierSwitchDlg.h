// The start dialog: the recent sites, and the choice to open a site, create
// one or quit. It only tells which button closed it; the caller acts.
#pragma once

#include "ui/GDialog.h"

#include <string>

class XRecentFileList;

class CFichierSwitchDlg : public GDialog {
public:
    static constexpr unsigned kTemplateId = 627;
    static constexpr int kIdRecent = 1173;
    static constexpr int kIdOpen = 4871;
    static constexpr int kIdCreate = 2879;
    static constexpr int kIdQuit = 4369;

    CFichierSwitchDlg(std::string* result, const XRecentFileList* recent, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // A click on the list row (what the list's signals call).
    void ChooseRecent(int row);

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;

private:
    std::string* m_pstrResult;
    const XRecentFileList* m_pRecentFiles;
    bool m_bChosen = false;
};

// Asked when the drawing view opens a site: connect to the instrument or
// consult the site without it.
class CFichierConnectionDlg : public GDialog {
public:
    static constexpr unsigned kTemplateId = 585;
    static constexpr int kIdConnect = 3946;
    static constexpr int kIdConsult = 3947;

    explicit CFichierConnectionDlg(QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
};
