// The survey document's drawing in DGN mode: reading DGN files into its
// database, bringing its layers, line types and entities in line with the
// database, and writing its background maps back.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityRows.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/Texts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace platform::drawing;

namespace {

constexpr unsigned int kIconExclamation = 0x30;
constexpr unsigned int kYesNoQuestion = 4 | 32;
constexpr int kIdYes = 6;

void Status(const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
}

void ShowReadFailure(const std::string& path, const std::string& cause) {
    const std::string text = GetString(26064) + " " + path + "\n" + cause;
    std::fprintf(stderr, "%s: %s\n", GetString(26065).c_str(), text.c_str());
    if (XAppServices* app = GetAppServices()) app->ShowMessage(text, kIconExclamation);
}

// The ".bak" name of a path: its extension replaced, or ".bak" appended
// when it has none after its first character.
std::string BakName(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return path + ".bak";
    return path.substr(0, dot) + ".bak";
}

} // namespace

bool CKestDoc::ImportDgnDrawing(const std::string& path) {
    Status(GetString(26058));
    try {
        if (!m_pDgnDatabase) {
            m_pDgnDatabase = std::shared_ptr<DgnDatabase>(DgnReader::Read(path).release());
        } else {
            InsertDgnFile(path);
        }
    } catch (const DrawingError& e) {
        ShowReadFailure(path, e.what());
        Status(" ");
        return false;
    }
    RunDrawingUpdate();
    Status(" ");
    return true;
}

void CKestDoc::InsertDgnFile(const std::string& path) {
    const std::unique_ptr<DgnDatabase> source = DgnReader::Read(path);
    MergeDgnModel(*source, *m_pDgnDatabase);
}

int CKestDoc::MergeDgnModel(const DgnDatabase& source, DgnDatabase& target) {
    int count = 0;
    for (DgElementId id : source.ModelElements(source.DefaultModelId())) {
        if (!dynamic_cast<const DgGraphicsElement*>(source.Lookup(id.GetNumber()))) continue;
        source.CloneElement(id, target, target.DefaultModelId());
        ++count;
    }
    return count;
}

void CKestDoc::RunDrawingUpdate() {
    // Text styles and fonts, and cells, are not part of this drawing yet.
    Status(GetString(26058));
    Status(GetString(26059));
    LoadLineTypesFromDatabase();
    Status(GetString(26060));
    LoadLayersFromDatabase();
    Status(GetString(26061));
    Status(GetString(26062));
    LoadEntitiesFromDatabase();
    Status(GetString(26063));
}

void CKestDoc::LoadLineTypesFromDatabase() {
    if (!m_pDgnDatabase) return;
    for (DgElementId style : m_pDgnDatabase->LineStyles()) {
        auto* type = static_cast<XLineType*>(FindLineTypeByDgnId(style));
        if (!type) type = m_arrLineTypes.Add(std::make_unique<XLineType>());
        type->ReadDgn(style);
    }
    // Line types the database does not hold stay: entities and layers may
    // still point at them.
}

void CKestDoc::LoadLayersFromDatabase() {
    if (!m_pDgnDatabase) return;
    for (DgElementId level : m_pDgnDatabase->Levels()) {
        try {
            auto* layer = static_cast<XLayer*>(FindLayerByDgnLevel(level));
            if (!layer) layer = m_arrLayers.Add(std::make_unique<XLayer>(this));
            layer->ReadDgn(level);
            layer->m_pDoc = this;
        } catch (const DrawingError& e) {
            std::fprintf(stderr, "niveau %llu ignoré : %s\n",
                         static_cast<unsigned long long>(level.GetNumber()), e.what());
        }
    }
    // Layers of no level go, unless entities still stand on them.
    for (std::ptrdiff_t i = m_arrLayers.GetCount() - 1; i >= 0; --i) {
        XLayer* layer = m_arrLayers[i];
        const bool bound = layer && layer->m_idDgnLevel.GetDatabase() == m_pDgnDatabase.get() &&
                           layer->m_idDgnLevel.IsValid();
        if (bound || (layer && layer->m_nEntities > 0)) continue;
        if (m_pCurLayer == layer) m_pCurLayer = nullptr;
        m_arrLayers.RemoveAt(i);
    }
    // The current layer is the active level's.
    if (auto* active = static_cast<XLayer*>(FindLayerByDgnLevel(m_pDgnDatabase->ActiveLevelId())))
        m_pCurLayer = active;
    else if (!m_pCurLayer && m_arrLayers.GetCount() > 0)
        m_pCurLayer = m_arrLayers[0];
}

void CKestDoc::LoadEntitiesFromDatabase() {
    if (!m_pDgnDatabase) return;
    DgnDatabase& db = *m_pDgnDatabase;
    if (!db.DefaultModelId().IsValid()) return;
    for (DgElementId id : db.ModelElements(db.DefaultModelId())) {
        const auto* element = dynamic_cast<const DgGraphicsElement*>(db.Lookup(id.GetNumber()));
        if (!element || element->IsErased() || XEntity::FromDgElement(element)) continue;
        std::unique_ptr<XEntity> entity = XEntityRows::ForDgn(*element, true);
        entity->m_pDoc = this;
        entity->ReadDgn(id);
        auto* layer = static_cast<XLayer*>(entity->m_pLayer);
        if (!layer) {
            entity->DetachOdaObject();
            continue;
        }
        entity->m_pLayer = nullptr;
        XEntity* placed = entity.release();
        layer->AddEntity(placed, false, true);
        id.Open<DgElement>()->AddReactor(&placed->m_dgnReactor);
    }
}

bool CKestDoc::LoadDrawingAtOpening() {
    if (XDisplaySettings::Current().dwgBackEnd) return true;
    m_bDrawingUnreadable = false;
    const CFondDePlan* map0 = m_fondsDePlan.Find(0);
    const std::string path = map0 ? map0->m_strPath : std::string();
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec) && !m_pDgnDatabase) {
        if (ImportDgnDrawing(path)) return true;
        m_bDrawingUnreadable = true;
    }
    // No companion (or none readable): the empty drawing, so that the site
    // can still be drawn on.
    if (!m_pDgnDatabase) m_pDgnDatabase = std::make_shared<DgnDatabase>(Is3D());
    RunDrawingUpdate();
    return !m_bDrawingUnreadable;
}

bool CKestDoc::SaveBackgroundMap(CFondDePlan& map) {
    if (!m_pDgnDatabase || XDisplaySettings::Current().dwgBackEnd) return false;
    if (map.m_nNumber == 0 && m_bDrawingUnreadable) {
        std::fprintf(stderr, "%s : le dessin n'a pas pu être lu, il n'est pas réécrit\n",
                     map.m_strPath.c_str());
        return false;
    }
    const std::string& path = map.m_strPath;
    if (path.empty()) return false;
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (!exists && map.m_nNumber != 0) return false;
    std::unique_ptr<DgnDatabase> target;
    try {
        if (exists) {
            std::filesystem::copy_file(path, BakName(path), std::filesystem::copy_options::overwrite_existing,
                                       ec);
            if (ec)
                std::fprintf(stderr, "%s : copie .bak impossible : %s\n", path.c_str(), ec.message().c_str());
            target = DgnReader::Read(path);
            for (DgElementId id : target->ModelElements(target->DefaultModelId()))
                if (dynamic_cast<DgGraphicsElement*>(target->Lookup(id.GetNumber())))
                    id.Open(DgOpenMode::ForWrite)->Erase();
        } else {
            // No prototype drawing to start from: the empty drawing.
            target = std::make_unique<DgnDatabase>(m_pDgnDatabase->Is3d());
        }
        for (std::ptrdiff_t i = 0; i < m_lstEntities.GetCount(); ++i) {
            const XEntity* e = m_lstEntities[i];
            if (!e || e->m_nBackgroundMap != map.m_nNumber) continue;
            const DgElementId id = e->m_idDgn;
            if (id.IsNull() || id.GetDatabase() != m_pDgnDatabase.get() || !id.IsValid() || id.IsErased())
                continue;
            m_pDgnDatabase->CloneElement(id, *target, target->DefaultModelId());
        }
        const std::uint32_t active = m_pDgnDatabase->LevelNumber(m_pDgnDatabase->ActiveLevelId());
        if (DgElementId level = target->LevelByNumber(active); !level.IsNull())
            target->SetActiveLevelId(level);
        DgnWriter::Write(*target, path);
    } catch (const DrawingError& e) {
        ShowReadFailure(path, e.what());
        return false;
    }
    map.m_nState = static_cast<std::uint16_t>(map.m_nState & ~CFondDePlan::kModified);
    return true;
}

bool CKestDoc::SaveModifiedMaps(bool ask) {
    bool all = true;
    for (std::ptrdiff_t i = 0; i < m_fondsDePlan.m_arrFonds.GetCount(); ++i) {
        CFondDePlan* map = m_fondsDePlan.m_arrFonds[i];
        if (!map) continue;
        // A new site's drawing has no file yet: it is saved with the site,
        // or the elements drawn before the site had a name would be lost.
        std::error_code ec;
        const bool firstWrite =
            map->m_nNumber == 0 && !map->m_strPath.empty() && !std::filesystem::exists(map->m_strPath, ec);
        if (!(map->m_nState & CFondDePlan::kModified) && !firstWrite) continue;
        if (ask && i != 0) {
            XAppServices* app = GetAppServices();
            const std::string question = kst::document::FillText(GetString(54148), {map->m_strPath});
            if (!app || app->ShowMessage(question, kYesNoQuestion) != kIdYes) continue;
        }
        all = SaveBackgroundMap(*map) && all;
    }
    return all;
}
