// Walking one folder for its files or its sub-folders, with a name pattern,
// and the small file helpers that go with it.
//
// Entries come in the order the system lists them; listing sub-folders
// includes "." and "..". Paths are built with "/".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct dirent;
typedef struct __dirstream DIR;

class XFileEnum {
public:
    XFileEnum() = default;
    ~XFileEnum();
    XFileEnum(const XFileEnum&) = delete;
    XFileEnum& operator=(const XFileEnum&) = delete;

    // pattern: shell wildcards ("*.cod"), null for every entry. files: true
    // lists files, false sub-folders. False when nothing matches or the
    // folder cannot be read.
    bool FindFirst(const std::string& folder, const char* pattern, bool files);
    bool FindNext();
    // Appends the name of every match without folder and extension.
    static bool FindAll(std::vector<std::string>& list, const std::string& folder, const char* pattern,
                        bool files);

    std::string GetFileName(bool withoutExtension = false) const;
    const std::string& GetFilePath() const { return m_strPath; }
    // At most size - 1 characters and the terminating zero.
    void GetFilePathBuffer(char* buffer, size_t size) const;

private:
    bool Matches(const std::string& name) const;
    void Close();

    DIR* m_hFind = nullptr;
    std::string m_strFolder;
    std::string m_strPattern;
    bool m_bPattern = false;
    std::string m_strName;
    std::string m_strPath;
    bool m_bFiles = true;
};

// A file or a folder exists at the path.
bool FileExists(const std::string& path);
// Cuts the text at its last "." and returns that position, or -1 without one.
int StripExtension(std::string& text);
// Renames from over to in one step; to is replaced only when the rename
// succeeds. False, with both files as they were, on failure.
bool RenameReplace(const std::string& from, const std::string& to);

// A small text file written with printf-style formats.
class XTextFile {
public:
    XTextFile() = default;
    ~XTextFile() { Close(); }
    XTextFile(const XTextFile&) = delete;
    XTextFile& operator=(const XTextFile&) = delete;

    bool Create(const std::string& name);                 // creates or truncates
    bool Open(const std::string& name, const char* mode); // an existing file, fopen modes
    bool OpenTemp(const char* mode = "w+");               // a new temporary file "VEXA..."
    // The number of bytes written, 0 on failure; the whole text is written.
    size_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Name() const { return m_strName; }

private:
    std::string m_strName;
    std::FILE* m_file = nullptr;
};
