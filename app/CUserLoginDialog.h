// The operators of the session, chosen in the list of those offered: any
// number of them, joined by "/" in the list's order.
#pragma once

#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

class QListWidget;

class CUserLoginDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 631;
    static constexpr int kListId = 1173;

    // names: offered, in order; target: the "/"-joined choice, whose names
    // are preselected and which OK replaces; with required, OK needs one.
    CUserLoginDialog(const std::vector<std::string>* names, std::string* target, bool required,
                     QWidget* parent = nullptr);

    QListWidget* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>* m_pNames;
    std::vector<std::string> m_arrSelected;
    std::string* m_pTarget;
    QListWidget* m_pList = nullptr;
    bool m_bRequired;
};

// The application's login seam runs the dialog over its main window.
class XCadApp;
void InstallUserLoginDialog(XCadApp& app, std::function<QWidget*()> parent);
