#include "document/CFondDePlan.h"

#include "platform/archive/Archive.h"

#include <filesystem>
#include <system_error>

KST_IMPLEMENT_SERIAL(CFondDePlan, "CFondDePlan", 1)

void CFondDePlan::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteU16(m_nNumber);
        ar.WriteU16(m_nState);
        ar.WriteString(m_strPath);
    } else {
        m_nNumber = ar.ReadU16();
        m_nState = ar.ReadU16();
        m_strPath = ar.ReadString();
    }
}

CFondDePlan* CFondDePlanDictionary::Find(std::uint16_t number) const {
    for (CFondDePlan* f : m_arrFonds.Items())
        if (f->m_nNumber == number) return f;
    return nullptr;
}

std::string CFondDePlanDictionary::CompanionName(const std::string& sitePath, bool dwgMode) {
    std::string base = sitePath;
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".kst") == 0) base.resize(base.size() - 4);
    return base + "-fdp" + (dwgMode ? ".dxf" : ".dgn");
}

namespace {
// The extension of a path: from its last "." when that is not its first character.
std::string Extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}
} // namespace

void CFondDePlanDictionary::SetDrawingPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening,
                                           bool copyFile) {
    std::string name = CompanionName(sitePath, dwgMode);
    CFondDePlan* map = Find(0);
    if (!map) {
        std::uint16_t state = CFondDePlan::kLoaded | (loadAtOpening ? CFondDePlan::kLoadAtOpening : 0);
        m_arrFonds.Add(std::make_unique<CFondDePlan>(0, state, name));
        return;
    }
    const std::string source = map->ReadPath();
    if (source != name && copyFile) {
        std::string oldExt = Extension(source), newExt = Extension(name);
        if (!oldExt.empty() && oldExt == newExt) {
            // A drawing that cannot be copied leaves the new site without its
            // drawing yet; the map still names the new file.
            std::error_code ec;
            if (std::filesystem::copy_file(source, name, std::filesystem::copy_options::overwrite_existing,
                                           ec))
                map->m_strReadFrom.clear();
        }
    }
    map->m_strPath = name;
}

void CFondDePlanDictionary::SetOpenedPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening) {
    const std::string name = CompanionName(sitePath, dwgMode);
    CFondDePlan* map = Find(0);
    if (!map) {
        SetDrawingPath(sitePath, dwgMode, loadAtOpening, false);
        return;
    }
    std::error_code ec;
    map->m_strReadFrom.clear();
    if (map->m_strPath != name && !map->m_strPath.empty() && !std::filesystem::exists(name, ec) &&
        std::filesystem::is_regular_file(map->m_strPath, ec))
        map->m_strReadFrom = map->m_strPath;
    map->m_strPath = name;
}

void CFondDePlanDictionary::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint64_t>(m_arrFonds.GetCount()));
        for (CFondDePlan* f : m_arrFonds.Items())
            ar.WriteObject(f);
    } else {
        std::vector<std::unique_ptr<CFondDePlan>> read;
        ar.ReadObjectArray(read);
        m_arrFonds.DeleteAll();
        for (auto& f : read)
            if (f) m_arrFonds.Add(std::move(f));
    }
}
