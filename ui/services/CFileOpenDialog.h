// Picking a document from a folder, made for touch screens: the folder's
// files that match the pattern in a two-column list, where one tap chooses.
//
// "Parcourir..." hands over to the ordinary file dialog the caller gives.
#pragma once

#include "ui/GDialog.h"

#include <string>

class QFileDialog;
class QListWidget;

class CFileOpenDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 606;
    static constexpr int kPromptId = 3942;
    static constexpr int kListId = 1173;
    static constexpr int kBrowseId = 1054;

    CFileOpenDialog(const std::string& prompt, const std::string& folder, const std::string& pattern,
                    QFileDialog* browseDialog = nullptr, QWidget* parent = nullptr);

    const std::string& GetPath() const { return m_strPath; }
    QListWidget* FileList() const { return m_fileList; }

    void OnBrowse();
    void OnSelectFile();
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void FillList();

    std::string m_strFolder;
    std::string m_strPattern;
    std::string m_strPrompt;
    std::string m_strPath;
    QFileDialog* m_pBrowseDialog;
    QListWidget* m_fileList = nullptr;
};
