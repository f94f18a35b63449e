/*
 * Derives an icon folder's path from the codification file or the program's folder; the two public
 * functions differ only in the leaf name.
 */
#include "document/CodeIconFolder.h"

#include "document/XDocCodification.h"
#include "settings/ProgramFolders.h"

#include <filesystem>

namespace {

bool IconFolder(const XDocCodification& doc, std::string& path, bool programOwn, bool create,
                const char* leaf) {
    path.clear();
    if (programOwn) {
        const std::string base = GetModulePath();
        // The base is joined as it stands, so it must end in a separator.
        if (!base.empty()) path = base + "SYMB/" + leaf + "/";
    } else if (!doc.m_strCodificationPath.empty()) {
        std::filesystem::path file(doc.m_strCodificationPath);
        // A file /a/b.ext gives /a/b/icon48/.
        path = (file.parent_path() / file.stem()).string() + "/" + leaf + "/";
    }
    if (path.empty()) return false;
    // The outcome of the creation is not looked at: true means a path was formed.
    if (create) CreatePath(path, true);
    return true;
}

} // namespace

bool GetCodeIconFolder(const XDocCodification& doc, std::string& path, bool programOwn, bool create) {
    return IconFolder(doc, path, programOwn, create, "icon48");
}

bool GetCodeIconFolder115x95(const XDocCodification& doc, std::string& path, bool programOwn, bool create) {
    return IconFolder(doc, path, programOwn, create, "icon115x95");
}
