// The multimedia explorer: the media folders of the site on the right, the
// files of the chosen one on the left, and the photo, text note and sound
// note for that folder.
//
// An action works through a temporary object named after the folder, at
// (0, 0, 0) and without sight, so that the media land in that folder and a
// naming formula sees those values.
#pragma once

#include "ui/GDialog.h"

#include <string>

class QFileSystemModel;
class QListView;
class QListWidget;
class XEntityDocument;
class XMultimedia;

class CMultimediaExplorerDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8547;
    static constexpr int kShellList = 11232;
    static constexpr int kFolderList = 1173;

    // Neither is owned; name: the folder to select (any case).
    CMultimediaExplorerDialog(XEntityDocument* doc, std::string name, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void ShowSelectedFolder();
    void OnPhoto();
    void OnNote();
    void OnSound();

    QListWidget* Folders() const;
    QListView* Files() const;
    QString ShownFolder() const;

protected:
    bool OnInitDialog() override;

private:
    template <class Action> void ForSelectedFolder(Action action);

    XEntityDocument* m_pDoc;
    std::string m_strName;
    std::string m_strRoot;
};

// The control class of the shell list: icons of a folder's files, each
// opened by a double click.
void RegisterShellListControl();
