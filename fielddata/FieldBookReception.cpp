#include "fielddata/FieldBookReception.h"

#include "fielddata/FieldBookFile.h"
#include "fielddata/FieldBookReaders.h"

#include "document/CKestDoc.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"

#include <filesystem>

std::string ReceptionExtension(int family) {
    switch (family) {
    case 0:
        return ".aga";
    case 1:
        return ".sdr";
    case 2:
        return ".gif";
    case 3:
        return ".gts";
    case 4:
    case 5:
    case 6:
        return ".rec";
    case 7:
        return ".nik";
    case 8:
        return ".pst";
    case 9:
        return ".dr2";
    case 11:
        return ".ats";
    default:
        return ".brt";
    }
}

int ReadFieldBookOfFamily(CKestDoc& doc, int family, const std::string& path) {
    switch (family) {
    case 0:
        return ImportCarnetGeotronics(doc, path);
    case 1:
        return ImportCarnetSokkia(doc, path);
    case 2:
        return ImportCarnetLeica(doc, path);
    case 3:
        return ImportCarnetTopcon(doc, path);
    case 4:
    case 5:
    case 6:
        return ImportCarnetZeiss(doc, path);
    case 7:
        return ImportCarnetNikon(doc, path);
    case 8:
        return MergeCarnetPsion(doc, path);
    case 9:
        return ImportCarnetNikonDr2(doc, path);
    default:
        return -1;
    }
}

std::string ReceptionBaseName(const CKestDoc& doc) {
    const std::string& path = doc.GetPathName();
    if (!path.empty()) {
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            return path.substr(0, dot);
        return path;
    }
    // An untitled site: its receptions go where the program keeps sites of
    // its own, not wherever the program happened to be started.
    const std::filesystem::path folder = platform::folders::UserData() / "Quorvane" / "Chantiers";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / "").string();
}

std::string StoreFieldBookReception(CKestDoc& doc, std::string_view received, int family) {
    if (received.empty()) return {};
    const std::string base = ReceptionBaseName(doc);
    const std::string extension = ReceptionExtension(family);
    for (int n = 1; n <= 9999; ++n) {
        const std::string candidate = base + std::to_string(n) + extension;
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec) || ec) continue;
        if (!platform::WriteFileReplacing(candidate, received)) {
            AskFieldBook(platform::text::Format("Erreur lors de l'écriture du fichier %s", candidate.c_str()),
                         kMbIconError);
            return {};
        }
        return candidate;
    }
    AskFieldBook("Impossible de créer le fichier carnet", kMbIconError);
    return {};
}

std::string FinishFieldBookReception(CKestDoc& doc, std::string_view received, int family) {
    std::string path = StoreFieldBookReception(doc, received, family);
    if (!path.empty()) ReadFieldBookOfFamily(doc, family, path);
    return path;
}
