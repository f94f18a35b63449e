// Naming a new document, made for touch screens: a proposed name of the day,
// a keypad button beside the name and, when the caller gives one, the
// ordinary file dialog behind "Parcourir...".
//
// Confirming adds the document extension unless the name already ends with
// it (exact case), refuses an empty name and asks before replacing an
// existing file; the result is folder + name, a "/" of the name becoming "-".
#pragma once

#include "ui/GDialog.h"

#include "settings/XDate.h"

#include <string>

class QFileDialog;

class CFileNewDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 605;
    static constexpr int kPromptId = 3942;
    static constexpr int kNameId = 3944;
    static constexpr int kKeypadId = 3939;
    static constexpr int kBrowseId = 1054;

    CFileNewDialog(const std::string& prompt, const std::string& folder, const std::string& prefix,
                   const std::string& extension, QFileDialog* browseDialog = nullptr,
                   QWidget* parent = nullptr);

    const std::string& GetPath() const { return m_strPath; }
    // "<prefix>-<year>-<month>-<day>", month and day on two digits.
    static std::string ProposedName(const std::string& prefix, const XDate& day);
    // The name with the extension added unless it already ends with it.
    static std::string WithExtension(const std::string& name, const std::string& extension);

    void OnBrowse();
    void OnKeypad();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_strFolder;
    std::string m_strExtension;
    std::string m_strPrompt;
    std::string m_strPath;
    std::string m_strPrefix;
    QFileDialog* m_pBrowseDialog;
};
