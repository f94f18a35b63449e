#include "ui/services/XFileEnum.h"

#include "platform/system/FileReplace.h"
#include "platform/system/PlainFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

XFileEnum::~XFileEnum() {
    Close();
}

void XFileEnum::Close() {
    if (m_hFind) closedir(m_hFind);
    m_hFind = nullptr;
}

bool XFileEnum::Matches(const std::string& name) const {
    if (m_bPattern && fnmatch(m_strPattern.c_str(), name.c_str(), 0) != 0) return false;
    struct stat st {};
    const std::string path = m_strFolder + "/" + name;
    if (stat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) != m_bFiles;
}

bool XFileEnum::FindFirst(const std::string& folder, const char* pattern, bool files) {
    Close();
    m_strFolder = folder;
    while (m_strFolder.size() > 1 && m_strFolder.back() == '/')
        m_strFolder.pop_back();
    m_bFiles = files;
    m_bPattern = pattern != nullptr;
    m_strPattern = pattern ? pattern : "";
    m_hFind = opendir(m_strFolder.c_str());
    return m_hFind && FindNext();
}

bool XFileEnum::FindNext() {
    if (!m_hFind) return false;
    while (const dirent* entry = readdir(m_hFind)) {
        const std::string name = entry->d_name;
        if (!Matches(name)) continue;
        m_strName = name;
        m_strPath = (m_strFolder == "/" ? "" : m_strFolder) + "/" + name;
        return true;
    }
    return false;
}

bool XFileEnum::FindAll(std::vector<std::string>& list, const std::string& folder, const char* pattern,
                        bool files) {
    XFileEnum walk;
    for (bool more = walk.FindFirst(folder, pattern, files); more; more = walk.FindNext())
        list.push_back(walk.GetFileName(true));
    return true;
}

std::string XFileEnum::GetFileName(bool withoutExtension) const {
    std::string name = m_strName;
    if (withoutExtension) StripExtension(name);
    return name;
}

void XFileEnum::GetFilePathBuffer(char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    const size_t n = std::min(size - 1, m_strPath.size());
    m_strPath.copy(buffer, n);
    buffer[n] = '\0';
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

int StripExtension(std::string& text) {
    const auto dot = text.rfind('.');
    if (dot == std::string::npos) return -1;
    text.erase(dot);
    return static_cast<int>(dot);
}

bool RenameReplace(const std::string& from, const std::string& to) {
    return platform::ReplaceFile(from, to);
}

bool XTextFile::Create(const std::string& name) {
    return Open(name, "w");
}

bool XTextFile::Open(const std::string& name, const char* mode) {
    Close();
    m_strName = name;
    const std::string_view how(mode);
    if (how.find_first_of("wa") == std::string_view::npos) {
        m_file = std::fopen(name.c_str(), mode);
        return m_file != nullptr;
    }
    // Written or appended to: a link or another kind of file planted under
    // the name is not written through.
    const bool append = how.find('a') != std::string_view::npos;
    const int access = how.find('+') != std::string_view::npos ? O_RDWR : O_WRONLY;
    const int fd =
        platform::OpenPlainFileForWriting(name, access | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return false;
    m_file = fdopen(fd, mode);
    if (!m_file) ::close(fd);
    return m_file != nullptr;
}

bool XTextFile::OpenTemp(const char* mode) {
    Close();
    std::string name = (std::filesystem::temp_directory_path() / "VEXAXXXXXX").string();
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    m_file = fdopen(fd, mode);
    if (!m_file) {
        ::close(fd);
        return false;
    }
    m_strName = name;
    return true;
}

size_t XTextFile::Printf(const char* format, ...) {
    if (!m_file) return 0;
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    const int n = vasprintf(&text, format, args);
    va_end(args);
    if (n < 0) return 0;
    const size_t written = std::fwrite(text, 1, static_cast<size_t>(n), m_file);
    std::free(text);
    return written == static_cast<size_t>(n) ? written : 0;
}

void XTextFile::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}
