#include "settings/DocumentTypeRegistration.h"

#include "platform/system/FileReplace.h"
#include "platform/system/Processes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A key value of a desktop entry: no line break may end the key early.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

bool SafeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

// Whether the file holds exactly the text.
bool Holds(const fs::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held == text;
}

} // namespace

std::string DocumentMimeType(const XDocumentType& type) {
    return Lower("application/x-" + type.applicationName + "-" + type.extension);
}

std::string DesktopExecLine(const fs::path& executable) {
    // The program's path as one quoted argument, with the characters that
    // the quoting rules reserve escaped, and "%" doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : executable.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\" %f";
}

bool RegisterDocumentTypes(const fs::path& dataHome, const XDocumentType& type) {
    if (!SafeName(type.applicationName) || !SafeName(type.extension) || type.description.empty())
        return false;
    const std::string base = Lower(type.applicationName);
    const std::string mime = DocumentMimeType(type);
    std::error_code ec;
    fs::create_directories(dataHome / "mime" / "packages", ec);
    fs::create_directories(dataHome / "applications", ec);

    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"" +
                            mime +
                            "\">\n"
                            "    <comment>" +
                            XmlEscaped(type.description) +
                            "</comment>\n"
                            "    <glob pattern=\"*." +
                            type.extension +
                            "\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n";
    const std::string entry = "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" +
                              EntryValue(type.applicationName) +
                              "\n"
                              "Comment=" +
                              EntryValue(type.description) +
                              "\n"
                              "Exec=" +
                              DesktopExecLine(type.executable) +
                              "\n"
                              "MimeType=" +
                              mime +
                              ";\n"
                              "Terminal=false\n"
                              "NoDisplay=false\n";
    // Every start registers the documents again: files that already say the
    // same need neither writing nor the caches' tools, which take longer than
    // the rest of the start-up's reading of its settings.
    const fs::path xmlFile = dataHome / "mime" / "packages" / (base + ".xml");
    const fs::path entryFile = dataHome / "applications" / (base + ".desktop");
    if (Holds(xmlFile, xml) && Holds(entryFile, entry)) return true;
    if (!platform::WriteFileReplacing(xmlFile, xml)) return false;
    if (!platform::WriteFileReplacing(entryFile, entry)) return false;
    // The caches are a convenience of the desktop: their absence is no failure.
    platform::RunProgram("update-mime-database", {(dataHome / "mime").string()});
    platform::RunProgram("update-desktop-database", {(dataHome / "applications").string()});
    return true;
}
