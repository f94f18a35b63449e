// Choosing a folder, in the desktop's folder browser.
//
// DoModal returns IDOK with the chosen folder in GetFolderPath, IDCANCEL
// when nothing was chosen, and -1 when the choice has no file-system path.
// While the browser is open, the virtual hooks may adjust it (its OK text,
// the folder shown expanded, its root).
#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

class CFolderDialog {
public:
    static constexpr unsigned kOnlyFileSystemFolders = 1;
    static constexpr unsigned kStatusText = 4;

    CFolderDialog(const std::string& title, const std::string& initialFolder = {}, QWidget* parent = nullptr,
                  unsigned flags = kOnlyFileSystemFolders);
    virtual ~CFolderDialog();
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    virtual int DoModal();
    const std::string& GetFolderPath() const { return m_strResult; }

    // Available while the browser is open.
    void SetOKText(const std::string& text);
    void SetExpanded(const std::string& path);
    // The browser cannot go above the root; an empty path gives the whole
    // file system back. False when the path is not a folder.
    bool SetRoot(const std::string& path);
    QFileDialog* Browser() const { return m_browser; }

    // Tests answer the browser themselves: the responder gets the open
    // browser and returns its result in place of the modal run.
    using Responder = std::function<int(QFileDialog&)>;
    static void SetResponder(Responder responder);

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(const QString& path);
    // A typed name that is no folder: the error sound, and the browser stays.
    virtual bool OnValidateFailed(const QString& name);

private:
    std::string m_strTitle;
    std::string m_strInitial;
    std::string m_strResult;
    std::string m_strRoot;
    QWidget* m_parent;
    unsigned m_flags;
    QPointer<QFileDialog> m_browser;
};
