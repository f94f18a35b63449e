/*
 * Finds the picture of a palette item, first as a file and then as a built-in icon number.
 * GetCodeIconFolders gives the two folders, FindPaletteIconFile searches them with the
 * codification's first, and BuiltInPaletteIcon serves when no file is found. Both searches fall
 * back to the name less its last character.
 */
#include "properties/palette/PaletteIcons.h"

#include "codification/CCode.h"
#include "document/XDocCodification.h"
#include "settings/ProgramFolders.h"

#include <system_error>

namespace {

bool Exists(const std::filesystem::path& p) {
    // The error_code form answers false where the other overload would throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The file itself, then its ".bmp" form when it names an ".svg".
std::filesystem::path TryBoth(const std::filesystem::path& folder, const std::string& icon) {
    // An unknown folder is skipped; joined with an empty path, the icon would be looked up in the
    // current directory.
    if (folder.empty()) return {};
    const auto path = folder / icon;
    if (Exists(path)) return path;
    const std::string text = path.string();
    const auto svg = text.find(".svg", 1);
    if (svg != std::string::npos && Exists(text.substr(0, svg) + ".bmp")) return text.substr(0, svg) + ".bmp";
    return {};
}

} // namespace

PaletteIconFolders GetCodeIconFolders(const XDocCodification* document) {
    PaletteIconFolders folders;
    if (document && document->m_nCodificationState != 0 && !document->m_strCodificationPath.empty())
        folders.codification =
            std::filesystem::path(document->m_strCodificationPath).replace_extension() / "icon48";
    const std::string program = GetModulePath();
    if (!program.empty()) folders.program = std::filesystem::path(program) / "Symb" / "icon48";
    return folders;
}

std::filesystem::path FindPaletteIconFile(const std::string& icon, const PaletteIconFolders& folders) {
    // A name that would leave the icon folders is no icon of theirs.
    if (icon.empty() || icon.find('/') != std::string::npos || icon.find('\\') != std::string::npos)
        return {};
    for (const auto* folder : {&folders.codification, &folders.program})
        if (auto found = TryBoth(*folder, icon); !found.empty()) return found;
    const auto dot = icon.rfind('.');
    // At least two characters must stand before the dot, or nothing would be left of the name. In
    // "AR12.svg" the dot is at 4 and the base is the first 3 characters.
    if (dot == std::string::npos || dot < 2) return {};
    const std::string base = icon.substr(0, dot - 1);
    for (const auto* folder : {&folders.codification, &folders.program}) {
        if (folder->empty()) continue;
        // The extension asked for no longer counts here: each folder is tried with ".svg", then
        // ".bmp".
        for (const char* ext : {".svg", ".bmp"})
            if (Exists(*folder / (base + ext))) return *folder / (base + ext);
    }
    return {};
}

unsigned BuiltInPaletteIcon(const XDocCodification* document, const std::string& name) {
    const CCode* code = document ? document->FindCode(name) : nullptr;
    // The shortened name is tried only when the full one is unknown, and never when it would be
    // empty.
    if (!code && document && name.size() >= 2)
        code = document->FindCode(std::string_view(name).substr(0, name.size() - 1));
    if (!code) return kPaletteDefaultIcon;
    switch (code->m_nType) {
    case CCode::kPoint:
        return 15182;
    case CCode::kSymbol:
        return code->TestOption(CCode::kPonctuel) ? 15183 : 15184;
    case CCode::kAlignment:
        return 15185;
    default:
        return kPaletteDefaultIcon;
    }
}
