// The recently opened sites, newest first, kept in the program's profile
// under "Recent File List" ("File1" ...).
#pragma once

#include <string>
#include <vector>

class XRecentFileList {
public:
    explicit XRecentFileList(size_t size = 4) : m_nSize(size) {}

    void ReadList();
    void WriteList() const;
    // Moves the path to the front; the oldest entry drops off a full list.
    void Add(const std::string& path);
    void Remove(size_t index);
    size_t GetSize() const { return m_files.size(); }
    const std::string& operator[](size_t i) const { return m_files[i]; }
    // What a list shows of an entry: the file name with its folder.
    std::string GetDisplayName(size_t index) const;

private:
    size_t m_nSize;
    std::vector<std::string> m_files;
};
