/*
 * Moves GIS data between the document and files, and keeps the tables, rules and points this
 * needs. Import reads a file's layers, turns them into GIS objects against the table directory,
 * publishes their records and adds them to the drawing; export refreshes geometry from the coded
 * objects before writing. The codification holds the table directory and the import rules, the
 * drawing holds the objects, and the field book holds the mode, the modified flag and the
 * observations.
 */
#include "document/GisFiles.h"

#include "codification/objects/XCode.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XShape.h"
#include "gis/XShapeOgr.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool ExportShapeTable(CKestDoc& doc, const XOgrFormat& format, const std::string& folder,
                      const std::string& layerName, const std::string& tableName,
                      const std::vector<const XShape*>& objects, int epsg, XGisExchangeServices& services,
                      int* failed, int* written) {
    XDocCodification& codification = *CodificationOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    // Zeroed before the first return, so a caller that sums the counts, as ExportTables does, adds
    // nothing for a refused table.
    if (failed) *failed = 0;
    if (written) *written = 0;
    if (objects.empty() || !objects.front() || !objects.front()->HasRecord()) return false;
    const CShapeRecordDesc* table = codification.m_shapeDirectory.Find(tableName);
    if (!table) return false;
    // The GIS objects of coded objects take their geometry from the coded
    // object at every export.
    for (XEntity* e : drawing.GetEntityList().Items()) {
        if (!e || e->m_nKind != XCode::kKind) continue;
        auto* code = static_cast<XCode*>(e);
        XShape* shape = code->GetShapeData();
        // The list holds const pointers, so the writable GIS object is taken from its coded
        // object. Only those being exported are rebuilt.
        if (shape && std::find(objects.begin(), objects.end(), shape) != objects.end())
            BuildMembersFromCodedObject(*shape, *code, &services);
    }
    const SOgrExportResult r = ExportShapeObjects(format, folder, layerName, *table, objects, epsg, services);
    if (failed) *failed = r.m_failed;
    if (written) *written = r.m_written;
    return r.m_ok && !r.m_cancelled;
}

bool ImportShapeFiles(CKestDoc& doc, const std::vector<std::string>& paths, XGisExchangeServices& services,
                      int* dxfSkipped) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    if (dxfSkipped) *dxfSkipped = 0;
    for (const std::string& path : paths) {
        if (IsDxfImportPath(path)) {
            if (dxfSkipped) ++*dxfSkipped;
            continue;
        }
        std::vector<SOgrLayerRead> layers;
        // The layers are read in full before any object is added, so an unreadable file leaves
        // nothing of itself in the drawing.
        if (!ReadOgrFile(path, layers, services)) return false;
        for (const SOgrLayerRead& layer : layers) {
            std::vector<std::unique_ptr<XShape>> shapes;
            // A layer the user would not merge into its table is skipped.
            if (!MakeShapesFromLayer(layer.m_table, codification.m_shapeDirectory, shapes, services))
                continue;
            for (auto& shape : shapes) {
                // Expects MakeShapesFromLayer to return objects that each have a record; the
                // pointer is not tested.
                shape->GetRecord()->PublishToDocument(*ShapeAttributesOf(&doc));
                XShape* raw = shape.get();
                drawing.AddEntity(std::move(shape));
                // The members are drawn on the GIS object's layer.
                for (const auto& member : raw->Members()) {
                    if (!member) continue;
                    // Only missing links are filled in, and before the members are drawn below; a
                    // member with its own document or layer keeps it.
                    if (!member->m_pDoc) member->m_pDoc = &drawing;
                    if (!member->m_pLayer) member->m_pLayer = raw->m_pLayer;
                }
                if (fieldBook.IsDwgMode())
                    raw->AddMembersToDwg();
                else
                    raw->AddMembersToDgn();
            }
        }
        fieldBook.SetModifiedFlag(true);
    }
    return true;
}

bool AddShapeToObjectRule(CKestDoc& doc, const CShapeToObjectRule& rule) {
    XDocCodification& codification = *CodificationOf(&doc);
    for (const CShapeToObjectRule* r : codification.m_arrShapeRules.Items())
        if (r && r->m_strLayer == rule.m_strLayer && r->m_strCondition == rule.m_strCondition &&
            r->m_strCode == rule.m_strCode)
            return true;
    // The fields copied are the same three the duplicate test compares; a field added to a rule
    // has to be added in both places.
    auto copy = std::make_unique<CShapeToObjectRule>();
    copy->m_strLayer = rule.m_strLayer;
    copy->m_strCondition = rule.m_strCondition;
    copy->m_strCode = rule.m_strCode;
    codification.m_arrShapeRules.Add(std::move(copy));
    return true;
}

void CollectRuleShapes(const CKestDoc& doc, std::vector<XShape*>& out, const CShapeToObjectRule& rule,
                       const std::vector<XShape*>* candidates) {
    const XDocDrawing& drawing = *DrawingOf(&doc);
    // The result is cleared before the candidates are read, so candidates must not point to the
    // same vector as out.
    out.clear();
    std::vector<XShape*> all;
    if (!candidates) {
        for (XEntity* e : drawing.GetEntityList().Items()) {
            if (!e || e->m_nKind != XShape::kKind) continue;
            auto* shape = static_cast<XShape*>(e);
            if (shape->HasRecord() && shape->GetRecord()->m_strTable == rule.m_strLayer) all.push_back(shape);
        }
        // From here both cases share one loop. Given candidates are not checked against the rule's
        // table; only the list gathered above is.
        candidates = &all;
    }
    for (XShape* shape : *candidates) {
        const CShapeRecord* record = shape ? shape->GetRecord() : nullptr;
        if (!record) continue;
        // The false return tells a field the record lacks apart from one that is there with an
        // empty text.
        const auto valueOf = [record](const std::string& name, std::string& value) {
            const CShapeField* field = record->Find(name);
            if (!field) return false;
            value = field->m_strText;
            return true;
        };
        if (MatchRuleCondition(rule.m_strCondition, valueOf)) out.push_back(shape);
    }
}

namespace {

std::unique_ptr<CShapeAttributeDesc> TextField(const std::string& name) {
    auto field = std::make_unique<CShapeAttributeDesc>(name, kShapeString);
    field->m_nWidth = 255;
    field->m_nEditable = 1;
    return field;
}

} // namespace

CShapeRecordDesc* AddTextTable(CKestDoc& doc, const std::string& name, std::vector<std::string>& names,
                               std::vector<std::string>& values, XGisExchangeServices& services) {
    XDocCodification& codification = *CodificationOf(&doc);
    const std::string tableName(platform::text::Trim(name));
    if (tableName.empty()) return nullptr;
    // Keeps the two lists parallel: missing values become empty and surplus ones are dropped.
    values.resize(names.size());
    CShapeRecordDesc* table = codification.m_shapeDirectory.Find(tableName);
    if (!table) {
        table = codification.m_shapeDirectory.CreateTable(tableName);
        if (!table) return nullptr;
        for (const std::string& field : names) table->m_arrAttributes.push_back(TextField(field));
        return table;
    }
    // Noted before the loops below, since the second one can add to names.
    const bool noNames = names.empty();
    for (const std::string& field : names)
        if (!table->FindField(field))
            codification.InsertShapeField(*table, std::ptrdiff_t(table->m_arrAttributes.size()),
                                          TextField(field));
    // Completes the lists from the table. With fields A and B, names {B, C} and values {1, 2}, the
    // loop above adds C to the table, and this one appends A, giving {B, C, A} and {1, 2, ""}.
    for (const auto& field : table->m_arrAttributes) {
        bool listed = false;
        // Compares the field found, not the text, so names match here exactly as FindField matches
        // them.
        for (const std::string& n : names) listed = listed || table->FindField(n) == field.get();
        if (!listed) {
            names.push_back(field->m_strName);
            values.emplace_back();
        }
    }
    if (noNames && table->m_arrAttributes.empty()) {
        char text[512];
        std::snprintf(text, sizeof text, "Le dessin de l'enregistrement %s est différent de celui déjà existant",
                      tableName.c_str());
        services.ShowMessage(text, XGisExchangeServices::Icon::Warning);
        return nullptr;
    }
    return table;
}

void FindOrCreateObservationAt(CKestDoc& doc, double point[3], std::vector<CVisee*>& list, bool heights,
                               bool duplicate) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CVisee* found = fieldBook.FindViseeXY(point[0], point[1], false, 0.0001);
    if (found && heights && std::fabs(found->m_dZpt - point[2]) > 0.0001) found = nullptr;
    if (found) {
        // The caller's point snaps to the observation, which also makes the list test below work.
        // For a point at x 10.0 and an observation at 10.00005, the unsnapped gap of 0.00005 would
        // exceed 0.00001 and the same observation could be listed twice.
        point[0] = found->m_dXpt, point[1] = found->m_dYpt, point[2] = found->m_dZpt;
        // The snapped coordinates are kept, so the duplicate lies exactly over the existing point.
        if (duplicate) found = nullptr;
    }
    // Compares x and y only, so a point at another height over a listed one adds nothing, even
    // when heights is set.
    for (const CVisee* v : list)
        if (v && std::fabs(v->m_dXpt - point[0]) <= 0.00001 && std::fabs(v->m_dYpt - point[1]) <= 0.00001) return;
    if (found) {
        list.push_back(found);
        return;
    }
    auto made = std::make_unique<CVisee>();
    fieldBook.GetNextFreePointName(made->m_strPoint, true);
    made->m_dXpt = point[0], made->m_dYpt = point[1], made->m_dZpt = point[2];
    made->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    CVisee* kept = nullptr;
    // The list takes the pointer AddVisee hands back, not the local one; if it stays null, nothing
    // is appended.
    fieldBook.AddVisee(made, fieldBook.m_arrVisees.GetCount(), 0, &kept);
    if (kept) list.push_back(kept);
}
