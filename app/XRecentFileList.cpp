#include "app/XRecentFileList.h"

#include "app/CKestApp.h"
#include "settings/SettingsStore.h"

#include <algorithm>

void XRecentFileList::ReadList() {
    m_files.clear();
    for (size_t i = 0; i < m_nSize; ++i) {
        std::string path;
        ReadKeyString(CKestApp::ProfilePath("Recent File List", "File" + std::to_string(i + 1)), path, 1024,
                      "");
        if (!path.empty()) m_files.push_back(path);
    }
}

void XRecentFileList::WriteList() const {
    for (size_t i = 0; i < m_nSize; ++i)
        WriteKeyString(CKestApp::ProfilePath("Recent File List", "File" + std::to_string(i + 1)),
                       i < m_files.size() ? m_files[i] : std::string());
}

void XRecentFileList::Add(const std::string& path) {
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > m_nSize) m_files.resize(m_nSize);
}

void XRecentFileList::Remove(size_t index) {
    if (index < m_files.size()) m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string XRecentFileList::GetDisplayName(size_t index) const {
    return index < m_files.size() ? m_files[index] : std::string();
}
