// Saving the drawing by themes: the associations of a theme of the
// codification library with the extension of its files and the template DGN
// file whose levels those files take, read from the theme file the user
// writes beside the library ("<library>.thm").
//
// The theme file is outside input: a line is taken only when it gives
// exactly a name and an extension, and an extension that could lead the
// file elsewhere (a separator, "..", a control character, empty) is refused
// with a message naming it, so that a theme file never writes outside the
// folder the user chose.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CThemeAssoc {
public:
    CThemeAssoc() = default;
    CThemeAssoc(std::string name, std::string extension, std::string templatePath)
        : m_strName(std::move(name)), m_strExtension(std::move(extension)),
          m_strTemplate(std::move(templatePath)) {}

    std::string m_strName;
    std::string m_strExtension; // without the dot
    std::string m_strTemplate;  // the template DGN file beside the library
};

// The library's path up to its last dot: empty when it has none in its file name.
std::string ThemeLibraryBase(const std::string& libraryPath);
// "<base>.thm"; empty without a base.
std::string ThemeFilePath(const std::string& libraryPath);
// An extension usable as it stands after a dot in a file name.
bool IsPlainThemeExtension(std::string_view extension);
// The name the theme files are built on: the chosen name up to its last
// dot, or the whole name when it has none or more than four characters
// follow it.
std::string ThemeBaseName(const std::string& chosen);

// What the reading of a theme file found: the associations kept, in file
// order, and the messages to show, in the order met (empty with a first
// line other than "VERSION=1.0").
struct XThemeFileReading {
    std::vector<CThemeAssoc> associations;
    std::vector<std::string> messages;
};
// Reads the text of a theme file (UTF-8, lines ended by LF or CR LF):
// themes names the library's themes, libraryBase the library's path up to
// its last dot, exists tells whether a template file exists.
XThemeFileReading ReadThemeFile(std::string_view text, const std::vector<std::string>& themes,
                                const std::string& libraryBase, const std::string& themeFilePath,
                                const std::function<bool(const std::string&)>& exists);
