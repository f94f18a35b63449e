// The survey document's drawing in DGN mode: reading DGN files into its
// database, bringing its layers, line types and entities in line with the
// database, and writing its background maps back.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/PlanContent.h"
#include "document/XAppServices.h"
#include "entities/XArcRows.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityRows.h"
#include "entities/XRef.h"
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/Texts.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace platform::drawing;

using kst::document::ShowDrawingReadFailure;
using kst::document::ShowStatus;

namespace {

// The plan of a V3 deliverable comes with its companions ("x.fp2" with
// "x.el2", "x.gz2" and "x.ar2"; any of these with "x.fp2"), each shown as a
// reference; one that cannot be loaded is dropped.
void AttachV3Companions(CKestDoc& doc, const std::string& path) {
    std::vector<std::string> companions;
    const size_t fp2 = path.find(".fp2");
    if (fp2 != std::string::npos && fp2 >= 1) {
        for (const char* extension : {".el2", ".gz2", ".ar2"})
            companions.push_back(path.substr(0, fp2) + extension);
    } else {
        size_t at = std::string::npos;
        for (const char* extension : {".el2", ".gz2", ".ar2"})
            if (at == std::string::npos) at = path.find(extension);
        if (at != std::string::npos && at >= 1) companions.push_back(path.substr(0, at) + ".fp2");
    }
    for (const std::string& companion : companions) {
        std::error_code error;
        if (!std::filesystem::exists(companion, error)) continue;
        auto made = std::make_unique<XRef>();
        XRef* reference = made.get();
        XLayer* layer = doc.GetCurrentLayer();
        if (!layer || !doc.AddEntityToLayer(layer->m_strName, std::move(made))) continue;
        if (reference->LoadReference(&companion)) continue;
        reference->RemoveFromDatabase();
        delete reference;
    }
}

// The observations' and stations' drawing a design file holds is made
// again by the site once open.
void DropSurveyDrawing(DgnDatabase& db) {
    if (!db.DefaultModelId().IsValid()) return;
    for (DgElementId id : db.ModelElements(db.DefaultModelId())) {
        const auto* element = dynamic_cast<const DgGraphicsElement*>(db.Lookup(id.GetNumber()));
        if (element && !element->IsErased() &&
            ReadClassLinkage(element->GetLinkages()) == CKestDoc::kSurveyDrawingMark)
            id.Open(DgOpenMode::ForWrite)->Erase();
    }
}

} // namespace

bool CKestDoc::ImportDgnDrawing(const std::string& path) {
    ShowStatus(GetString(26058));
    try {
        if (!m_pDgnDatabase) {
            m_pDgnDatabase = std::shared_ptr<DgnDatabase>(DgnReader::Read(path).release());
            DropSurveyDrawing(*m_pDgnDatabase);
        } else {
            InsertDgnFile(path);
        }
    } catch (const DrawingError& e) {
        ShowDrawingReadFailure(path, e.what());
        ShowStatus(" ");
        return false;
    }
    AttachV3Companions(*this, path);
    RunDrawingUpdate();
    ShowStatus(" ");
    return true;
}

void CKestDoc::InsertDgnFile(const std::string& path) {
    const std::unique_ptr<DgnDatabase> source = DgnReader::Read(path);
    MergeDgnModel(*source, *m_pDgnDatabase);
}

int XDocDrawing::MergeDgnModel(const DgnDatabase& source, DgnDatabase& target) {
    int count = 0;
    for (DgElementId id : source.ModelElements(source.DefaultModelId())) {
        if (!dynamic_cast<const DgGraphicsElement*>(source.Lookup(id.GetNumber()))) continue;
        source.CloneElement(id, target, target.DefaultModelId());
        ++count;
    }
    return count;
}

bool XDocDrawing::CopyDgnLevelNames(const DgnDatabase& source, DgnDatabase& destination) {
    try {
        for (DgElementId level : destination.Levels()) {
            auto target = level.Open<DgLevelTableRecord>(DgOpenMode::ForWrite);
            const DgElementId match = source.LevelByNumber(target->m_number);
            if (!match.IsNull()) target->m_name = match.Open<DgLevelTableRecord>()->m_name;
        }
    } catch (const DrawingError& e) {
        std::fprintf(stderr, "kestrane: copie des noms des niveaux : %s\n", e.what());
        kst::document::TellUser("Erreur de copie des noms des niveaux");
        return false;
    }
    return true;
}

void CKestDoc::LoadStylesFromDgn() {
    if (!m_pDgnDatabase) return;
    DgnDatabase& db = *m_pDgnDatabase;
    for (DgElementId record : db.TextStyles()) {
        XStyle* style = FindStyleByDgnId(record);
        if (!style) style = m_arrStyles.Add(std::make_unique<XStyle>());
        style->ReadDgn(record);
    }
    // A font the table holds and no style names makes a style of its own:
    // the table's fonts, then those its numbers 0 to 100 give.
    std::vector<DgElementId> fonts = db.Fonts();
    for (std::uint32_t number = 0; number <= 100; ++number)
        if (DgElementId font = db.FontByNumber(number); !font.IsNull()) fonts.push_back(font);
    for (DgElementId id : fonts) {
        const auto font = id.Open<DgFontTableRecord>();
        if (FindStyle(font->m_name)) continue;
        auto style = std::make_unique<XStyle>(font->m_name);
        style->m_idDgn = id;
        style->m_strPolice = std::to_string(font->m_number);
        style->m_nFontNumber = static_cast<std::int32_t>(font->m_number);
        style->m_strDisplayFace = "Courier New";
        m_arrStyles.Add(std::move(style));
    }
    // Styles stay in DGN mode: texts may still name them.
}

void CKestDoc::LoadLineTypesFromDgn() {
    if (!m_pDgnDatabase) return;
    for (DgElementId style : m_pDgnDatabase->LineStyles()) {
        auto* type = static_cast<XLineType*>(FindLineTypeByDgnId(style));
        if (!type) type = m_arrLineTypes.Add(std::make_unique<XLineType>());
        type->ReadDgn(style);
    }
    // Line types the database does not hold stay: entities and layers may
    // still point at them.
}

void CKestDoc::LoadLayersFromDgn() {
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

void CKestDoc::LoadEntitiesFromDgn() {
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
        id.Open<DgElement>()->AddReactor(placed->DgnReactor());
    }
}

std::unique_ptr<DgnDatabase> CKestDoc::BuildDgnMapDrawing(const CFondDePlan& map, bool fromFile,
                                                          bool everyMap) {
    std::unique_ptr<DgnDatabase> target;
    if (fromFile) {
        // The file keeps its own levels, styles and header; its graphics
        // give way to the map's entities.
        target = DgnReader::Read(map.m_strPath);
        for (DgElementId id : target->ModelElements(target->DefaultModelId())) {
            const DgElement* e = target->Lookup(id.GetNumber());
            // The attachments of plans are the references', written below.
            const auto* plan = dynamic_cast<const DgReferenceAttachmentHeader*>(e);
            if (dynamic_cast<const DgGraphicsElement*>(e) || (plan && !plan->m_fileName.empty()))
                id.Open(DgOpenMode::ForWrite)->Erase();
        }
    } else {
        // No prototype drawing to start from: the empty drawing.
        target = std::make_unique<DgnDatabase>(m_pDgnDatabase->Is3d());
    }
    for (std::ptrdiff_t i = 0; i < m_lstEntities.GetCount(); ++i) {
        const XEntity* e = m_lstEntities[i];
        if (!e) continue;
        // An entity of no map (-1, the coded objects among them) is the
        // site's own drawing, as in the DXF companion.
        const int number = e->m_nBackgroundMap < 0 ? 0 : e->m_nBackgroundMap;
        if (!everyMap && number != map.m_nNumber) continue;
        // A sighting its code draws is in the drawing by its code's elements;
        // its mirror is only the mark the screen shows.
        if (IsDrawnByItsCode(e)) continue;
        // A sheet box is its cells, which are no entities of the list.
        if (e->m_nKind == XCase::kKind)
            if (const auto* box = dynamic_cast<const XCase*>(e)) {
                for (const auto& member : box->Members()) {
                    const DgElementId cell = member ? member->DgnId() : DgElementId();
                    if (cell.IsNull() || cell.GetDatabase() != m_pDgnDatabase.get() || !cell.IsValid() ||
                        cell.IsErased())
                        continue;
                    m_pDgnDatabase->CloneElement(cell, *target, target->DefaultModelId());
                }
                continue;
            }
        const auto* reference = e->m_nKind == XRef::kKind ? dynamic_cast<const XRef*>(e) : nullptr;
        std::vector<DgElementId> ids{reference ? reference->m_attachmentId : e->DgnId()};
        // A coded object has no element of its own: its drawing is its
        // graphics', which are no entities of the list.
        if (!reference && ids.front().IsNull())
            if (std::vector<XEntity*>* children = const_cast<XEntity*>(e)->GetChildList())
                for (const XEntity* child : *children)
                    if (child) ids.push_back(child->DgnId());
        for (const DgElementId& id : ids) {
            if (id.IsNull() || id.GetDatabase() != m_pDgnDatabase.get() || !id.IsValid() || id.IsErased())
                continue;
            // A 3D element keeps its heights: the file it goes to becomes 3D.
            if (!target->Is3d())
                if (const auto* g =
                        dynamic_cast<const DgGraphicsElement*>(m_pDgnDatabase->Lookup(id.GetNumber()));
                    g && g->Is3d())
                    static_cast<DgModel*>(target->Lookup(target->DefaultModelId().GetNumber()))->Set3d(true);
            m_pDgnDatabase->CloneElement(id, *target, target->DefaultModelId());
        }
    }
    const std::uint32_t active = m_pDgnDatabase->LevelNumber(m_pDgnDatabase->ActiveLevelId());
    if (DgElementId level = target->LevelByNumber(active); !level.IsNull()) target->SetActiveLevelId(level);
    return target;
}
