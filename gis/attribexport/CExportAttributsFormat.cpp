/*
 * Keeps an attribute-export definition in memory and moves it to and from a versioned archive
 * file. Load and Save check the name, derive the path from folder and extension, and pass the
 * content through Read and Write, which must agree on field order. The definition takes the new
 * name only after the file operation has succeeded. During an export, FindLigne and GetSeparator
 * answer from the loaded state.
 */
#include "gis/attribexport/CExportAttributsFormat.h"

#include "platform/archive/Archive.h"
#include "settings/ProgramFolders.h"

#include <algorithm>
#include <system_error>

// Any extension other than .atb, with or without its dot, counts as multimedia; the comparison is
// case-sensitive.
CExportAttributsFormat::CExportAttributsFormat(std::string extension)
    : m_folder(GetConfigFolder()), m_strExtension(std::move(extension)) {
    m_bMultimedia = m_strExtension != ".atb" && m_strExtension != "atb";
}

void CExportAttributsFormat::Reset() {
    m_strName.clear();
    m_strDescription.clear();
    m_strParticular.clear();
    m_strDelimiter.clear();
    m_strReserved.clear();
    m_nOptions = 0;
    m_nSeparators = kSeparatorSemicolon;
}

// The layer part of the key is ignored here and left to the caller. The pointer belongs to
// m_arrLignes and dies when a successful Read replaces the lines.
CLigneDef* CExportAttributsFormat::FindLigne(std::string_view name) const {
    for (const auto& line : m_arrLignes) {
        if (!line || line->m_arrTexts.empty()) continue;
        std::string block, layer;
        CLigneDef::SplitKey(line->m_arrTexts.front(), block, layer);
        if (block == name) return line.get();
    }
    return nullptr;
}

// Several bits may be set: 9 is tab plus semicolon and gives a tab. Both 16 and 0 fall through to
// the particular text, which may be empty.
std::string CExportAttributsFormat::GetSeparator() const {
    if (m_nSeparators & kSeparatorTab) return "\t";
    if (m_nSeparators & kSeparatorSpace) return " ";
    if (m_nSeparators & kSeparatorComma) return ",";
    if (m_nSeparators & kSeparatorSemicolon) return ";";
    return m_strParticular;
}

bool CExportAttributsFormat::IsValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    return true;
}

std::filesystem::path CExportAttributsFormat::FileName(std::string_view name) const {
    std::string file(name);
    if (m_strExtension.empty() || m_strExtension.front() != '.') file += '.';
    file += m_strExtension;
    return m_folder / file;
}

// The leading 1 is the version Read insists on. A change in the fields or their order needs the
// same change there.
void CExportAttributsFormat::Write(platform::Archive& ar) const {
    ar.WriteU32(1);
    ar.WriteString(m_strDescription);
    ar.WriteU16(m_nOptions);
    ar.WriteU16(m_nSeparators);
    ar.WriteString(m_strParticular);
    ar.WriteString(m_strDelimiter);
    ar.WriteString(m_strReserved);
    ar.WriteObjectArray(m_arrLignes);
}

bool CExportAttributsFormat::Read(platform::Archive& ar) {
    if (ar.ReadU32() != 1) return false;
    // Everything is read into locals and moved into the members at the end, so an exception
    // halfway leaves the definition as it was.
    std::string description = ar.ReadString();
    const std::uint16_t options = ar.ReadU16();
    const std::uint16_t separators = ar.ReadU16();
    std::string particular = ar.ReadString();
    std::string delimiter = ar.ReadString();
    std::string reserved = ar.ReadString();
    std::vector<std::unique_ptr<CLigneDef>> lines;
    ar.ReadObjectArray(lines);
    // Null entries are dropped, so the lines kept from a file can be dereferenced.
    std::erase_if(lines, [](const auto& line) { return !line; });
    m_strDescription = std::move(description);
    m_nOptions = options;
    m_nSeparators = separators;
    m_strParticular = std::move(particular);
    m_strDelimiter = std::move(delimiter);
    m_strReserved = std::move(reserved);
    m_arrLignes = std::move(lines);
    return true;
}

bool CExportAttributsFormat::Load(std::string_view name, std::string* error) {
    if (!IsValidName(name)) {
        // An empty name fails silently here, whereas Save asks the user for one.
        if (error && !name.empty())
            *error = "Le nom de format " + std::string(name) +
                     " ne doit comporter ni répertoire ni caractère \\ / : * ? \" < > |";
        return false;
    }
    const std::filesystem::path file = FileName(name);
    std::error_code code;
    // The overload with an error code does not throw, so an unreachable path counts as a missing
    // file.
    if (!std::filesystem::is_regular_file(file, code)) return false;
    try {
        platform::Archive ar = platform::Archive::Load(file);
        if (!Read(ar)) return false;
    } catch (const std::exception&) {
        if (error) *error = "Le fichier de format " + file.string() + " est endommagé ou illisible";
        return false;
    }
    m_strName = std::string(name);
    return true;
}

bool CExportAttributsFormat::Save(std::string_view name, std::string* error) {
    if (!IsValidName(name)) {
        if (error)
            *error = name.empty() ? std::string("Vous devez saisir un nom de format")
                                  : "Le nom de format " + std::string(name) +
                                        " ne doit comporter ni répertoire ni caractère \\ / : * ? \" < > |";
        return false;
    }
    const std::filesystem::path file = FileName(name);
    // A failure while building or saving the archive arrives as an exception and becomes the
    // message; m_strName then keeps its old value.
    try {
        platform::Archive ar;
        Write(ar);
        ar.SaveTo(file);
    } catch (const std::exception&) {
        if (error) *error = "Impossible de créer le fichier de format " + file.string();
        return false;
    }
    m_strName = std::string(name);
    return true;
}

std::vector<std::string> CExportAttributsFormat::ListNames() const {
    std::vector<std::string> names;
    std::string extension = m_strExtension;
    if (extension.empty() || extension.front() != '.') extension.insert(extension.begin(), '.');
    std::error_code code;
    // A folder that cannot be opened gives an empty list, and an error while advancing ends the
    // loop with the names found so far.
    for (std::filesystem::directory_iterator it(m_folder, code), end; !code && it != end;
         it.increment(code)) {
        const std::string file = it->path().filename().string();
        // The size test leaves out a file called just .atb, whose name would be empty. With that
        // extension, a.b.atb gives a.b, because the cut is at the last dot.
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        names.push_back(file.substr(0, file.rfind('.')));
    }
    std::sort(names.begin(), names.end());
    return names;
}
