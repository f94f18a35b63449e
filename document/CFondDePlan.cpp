/*
 * Keeps the background maps of a site and moves their drawings between files and the document. A
 * map is a number, state bits and a path, which come from SetDrawingPath, SetOpenedPath, GetId or
 * the stored record; Load then picks a reader by mode and extension, and Unload takes the entities
 * out again. Entities are matched to their map by number, which is why m_nCurrentId is set while a
 * file is read. Loading, unloading and saving do nothing without m_pDoc. Map 0 differs throughout:
 * its path is derived from the site path, and it is saved with the site.
 */
#include "document/CFondDePlan.h"

#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"

#include <cctype>
#include <filesystem>
#include <system_error>

KST_IMPLEMENT_SERIAL(CFondDePlan, "CFondDePlan", 1)

void CFondDePlan::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        // The record carries no field names, so both branches must keep this order. m_nKind,
        // m_strReadFrom and m_bUnwritable are left out and have their defaults on a map read back.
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
    // Only a lower-case ".kst" is cut: in DWG mode "/a/site.kst" gives "/a/site-fdp.dxf", but
    // "/a/site.KST" gives "/a/site.KST-fdp.dxf".
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".kst") == 0) base.resize(base.size() - 4);
    return base + "-fdp" + (dwgMode ? ".dxf" : ".dgn");
}

namespace {
// The extension of a path: from its last "." when that is not its first character.
std::string Extension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/jobs.old/plan" has no extension,
    // "/jobs.old/plan.dgn" has ".dgn".
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}
} // namespace

void CFondDePlanDictionary::SetDrawingPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening,
                                           bool copyFile) {
    std::string name = CompanionName(sitePath, dwgMode);
    CFondDePlan* map = Find(0);
    if (!map) {
        // A map 0 made here counts as loaded at once. LoadAtOpening clears the bit again before it
        // calls Load, which refuses a map marked as loaded.
        std::uint16_t state = CFondDePlan::kLoaded | (loadAtOpening ? CFondDePlan::kLoadAtOpening : 0);
        m_arrFonds.Add(std::make_unique<CFondDePlan>(0, state, name));
        return;
    }
    const std::string source = map->ReadPath();
    if (source != name && copyFile) {
        // A site that changes from ".dgn" to ".dxf" gets the new name but no copied file, since a
        // copy under another extension would not convert the content.
        std::string oldExt = Extension(source), newExt = Extension(name);
        if (!oldExt.empty() && oldExt == newExt) {
            // A drawing that cannot be copied leaves the new site without its
            // drawing yet; the map still names the new file.
            std::error_code ec;
            // Once the copy stands, ReadPath must return the new file, so the old source is
            // forgotten; after a failed copy m_strReadFrom keeps its value.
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
    // Without its own companion for the mode, the site's drawing is made
    // from its companion of the other mode, beside it too; a drawing of
    // another folder is another site's. A DXF companion has no reader into
    // a design file: the DGN site then starts from its observations.
    const std::string other = CompanionName(sitePath, !dwgMode);
    if (dwgMode && !std::filesystem::exists(name, ec) && std::filesystem::is_regular_file(other, ec))
        map->m_strReadFrom = other;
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
        // The old maps go only after the whole array was read, so an exception during the reading
        // leaves the list as it was. Null entries are dropped, because the loops here use the
        // pointers unchecked.
        m_arrFonds.DeleteAll();
        for (auto& f : read)
            if (f) m_arrFonds.Add(std::move(f));
    }
}

std::uint32_t CFondDePlan::NextIdent() {
    // Counts from 1 within one run of the program and is not stored, so a map's ident may differ
    // the next time its site is opened.
    static std::uint32_t next = 0;
    return ++next;
}

std::uint16_t CFondDePlanDictionary::GetId(const std::string& path, bool loadAtOpening) {
    for (CFondDePlan* f : m_arrFonds.Items())
        if (f->m_strPath == path) return f->m_nNumber;
    // Counting starts at 1, which keeps 0 for the site's own drawing: with maps 0, 1 and 3 the new
    // one gets 2. The map is only registered here, without kLoaded; reading its file is left to
    // Load.
    std::uint16_t number = 1;
    while (Find(number) && number < 0xFFFF)
        ++number;
    const std::uint16_t state = loadAtOpening ? CFondDePlan::kLoadAtOpening : 0;
    auto map = std::make_unique<CFondDePlan>(number, state, path);
    map->m_nKind = m_pDoc && !m_pDoc->IsDwgMode() ? 1 : 0;
    m_arrFonds.Add(std::move(map));
    return number;
}

bool CFondDePlanDictionary::Load(std::uint16_t number) {
    CFondDePlan* map = Find(number);
    if (!map || !m_pDoc || (map->m_nState & CFondDePlan::kLoaded)) return false;
    std::error_code ec;
    const std::string path = map->ReadPath();
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (number == 0) return false;
        constexpr unsigned int kYesNoQuestion = 4 | 32;
        constexpr int kIdYes = 6;
        const std::string question = kst::document::FillText(
            "Le fichier attaché %s est introuvable, voulez-vous le détacher?", {path});
        if (kst::document::TellUser(question, kYesNoQuestion) == kIdYes) {
            map->m_nState = static_cast<std::uint16_t>(map->m_nState & ~CFondDePlan::kModified);
            // This removes the map from the list, so the pointer must not be used afterwards.
            Unload(number, true);
        }
        return false;
    }
    m_nCurrentId = number;
    const bool dgnFile = m_pDoc->IsDwgMode() && (map->m_nKind == 1 || Extension(path) == ".dgn");
    m_pDoc->m_bReadingKeptDrawing = true;
    std::string extension = Extension(path);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lower-case extension lets "plan.IFC" match. IFC is tested first, ahead of m_nKind;
    // outside DWG mode neither ImportIfc nor ImportDgn is reached, and ImportDwgDxf gets the path.
    const bool read = extension == ".ifc" && m_pDoc->IsDwgMode() ? m_pDoc->ImportIfc(path)
                      : dgnFile                                  ? m_pDoc->ImportDgn(path)
                                                                 : m_pDoc->ImportDwgDxf(path);
    m_pDoc->m_bReadingKeptDrawing = false;
    m_nCurrentId = 0;
    return read;
}

void CFondDePlanDictionary::LoadAtOpening() {
    if (!m_pDoc) return;
    if (!m_pDoc->GetPathName().empty())
        SetDrawingPath(m_pDoc->GetPathName(), m_pDoc->IsDwgMode(),
                       kst::document::DocumentOptions().m_bEnregistrement > 0, false);
    // The numbers are gathered first because Load can end in detaching a map whose file is
    // missing, which would change the list while a loop walks it.
    std::vector<std::uint16_t> numbers;
    for (CFondDePlan* map : m_arrFonds.Items()) {
        map->m_nState =
            static_cast<std::uint16_t>(map->m_nState & ~(CFondDePlan::kLoaded | CFondDePlan::kModified));
        // The site's own drawing always: without it the site is not whole.
        if (map->m_nNumber == 0 || (map->m_nState & CFondDePlan::kLoadAtOpening))
            numbers.push_back(map->m_nNumber);
    }
    for (std::uint16_t number : numbers)
        Load(number);
}

void CFondDePlanDictionary::Unload(std::uint16_t number, bool remove) {
    CFondDePlan* map = Find(number);
    if (!map || number == 0 || !m_pDoc) return;
    if (map->m_nState & CFondDePlan::kLoaded) {
        if (map->m_nState & CFondDePlan::kModified) {
            constexpr unsigned int kYesNoCancelQuestion = 3 | 32;
            constexpr int kIdCancel = 2, kIdYes = 6;
            const int answer = kst::document::TellUser(
                kst::document::FillText(GetString(26152), {map->m_strPath}), kYesNoCancelQuestion);
            // Cancel leaves before anything has changed and so skips the detaching too; No goes on
            // without saving.
            if (answer == kIdCancel) return;
            if (answer == kIdYes) m_pDoc->SaveBackgroundMap(*map);
        }
        m_pDoc->ClearSelection();
        // Removal changes the entity list, so the entities to remove are gathered first. The
        // number is compared as a signed 16-bit value: map 40000 matches entities marked -25536.
        std::vector<XEntity*> leaving;
        for (XEntity* e : m_pDoc->m_lstEntities.Items())
            if (e && e->m_nBackgroundMap == static_cast<std::int16_t>(number)) leaving.push_back(e);
        for (XEntity* e : leaving)
            m_pDoc->RemoveEntity(e);
    }
    map->m_nState =
        static_cast<std::uint16_t>(map->m_nState & ~(CFondDePlan::kLoaded | CFondDePlan::kModified));
    m_pDoc->UpdateAllViews(nullptr, 5);
    if (remove) m_arrFonds.Remove(map);
}

void CFondDePlanDictionary::SetModified(std::uint16_t number) {
    // The number is checked first, as SetBackgroundMapModified marks the site modified even when
    // it finds no map.
    if (m_pDoc && Find(number)) m_pDoc->SetBackgroundMapModified(number);
}

void CFondDePlanDictionary::Save(std::uint16_t number) {
    CFondDePlan* map = Find(number);
    if (!map || !m_pDoc) return;
    if (number == 0) {
        if (!m_pDoc->GetPathName().empty()) m_pDoc->OnSaveDocument(m_pDoc->GetPathName());
        return;
    }
    m_pDoc->SaveBackgroundMap(*map);
}

void CFondDePlanDictionary::SaveModified(bool ask) {
    if (m_pDoc) m_pDoc->SaveModifiedMaps(ask);
}

bool CFondDePlanDictionary::BuildXRefJson(std::uint16_t number) {
    CFondDePlan* map = Find(number);
    if (!map) return false;
    map->m_strJson.clear();
    if (!m_pDoc || !m_pDoc->IsJsonExchangeOn()) return false;
    std::string list;
    for (XEntity* e : m_pDoc->m_lstEntities.Items()) {
        const auto* layer = dynamic_cast<const XLayer*>(e->m_pLayer);
        if (!layer || !layer->IsOn() || layer->IsFrozen() ||
            e->m_nBackgroundMap != static_cast<std::int16_t>(number))
            continue;
        // The text is written anew on each call and then read. The comma goes in front of an
        // entity that follows another, so the list never ends with one, which JSON forbids.
        e->WriteJsonGeometry();
        if (e->GetJson().empty()) continue;
        if (!list.empty()) list += ",\n";
        list += e->GetJson();
    }
    if (list.empty()) return false;
    map->m_strJson = "{\n\"type\":\"XRef\",\n" +
                     platform::text::Format("\"ident\": %lu,\n", static_cast<unsigned long>(map->Ident())) +
                     "\"Rcolor\": 0,\n\"Gcolor\": 0,\n\"Bcolor\": 0,\n\"entities\": [\n" + list + "]\n}\n";
    return true;
}
