/*
 * Runs the clean-up commands over a whole drawing: polylines, inserts, blocks, text styles, text
 * conversion and the purge of unused table entries. Most are thin shells that obtain options, call
 * the editing function of the same name on the document's entities and refresh the views. An
 * adapter presents the document to the polyline and insert functions, which also run inside an
 * undo step. The purge does its work here, keeping the document's tables and the drawing database
 * in agreement.
 */
#include "surfaces/ui/DrawingCleanupCommands.h"

#include "document/DrawingTableRecords.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XLayer.h"
#include "document/XUndoRecording.h"
#include "entities/XInsert.h"
#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/XConversionFormat.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CDrawingCleanupDialogs.h"

#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kHintDrawing = 12;

// The stand-alone entities of a kind, which a clean-up of the whole drawing
// may change, cut or delete: copied for its undo step.
template <class T> std::vector<XEntity*> EntitiesOfKind(CKestDoc& doc) {
    std::vector<XEntity*> out;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items())
        if (e && !e->IsCodeObject() && !e->m_pParent && dynamic_cast<T*>(e)) out.push_back(e);
    return out;
}

} // namespace

XEntityDocument& CKestDocEntities::Document() {
    return *DrawingOf(&m_doc);
}

std::vector<XEntity*> CKestDocEntities::Entities() const {
    return DrawingOf(&m_doc)->GetEntityList().Items();
}

void CKestDocEntities::EraseEntities(const std::vector<XEntity*>& which) {
    if (which.empty()) return;
    // The set lets the removal test each entity of the drawing with one lookup instead of a search
    // through the whole list.
    const std::unordered_set<const XEntity*> set(which.begin(), which.end());
    DrawingOf(&m_doc)->RemoveEntities([&set](const XEntity& e) { return set.count(&e) > 0; });
}

int ModifyPolylines(CKestDoc& doc, const XModifyPolylinesOptions& options) {
    // A tolerance of 0 would stop every arc's chords short.
    if (options.arcsToChords && !(options.chordTolerance > 0)) {
        XShowMessage(kMbIconInformation, GetString(53383));
        return 1;
    }
    CKestDocEntities drawing(doc);
    // Opened before the change, since the step needs the polylines as they were, and committed
    // once the change is complete.
    XEntityEditStep step(doc, EntitiesOfKind<XPolyline>(doc));
    const int kept = ::ModifyPolylines(drawing, options);
    step.Commit();
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    // Says how many were kept, and stays quiet when the count is 0.
    if (kept > 0) XShowMessage(kMbIconInformation, platform::text::Format(GetString(54390).c_str(), kept));
    return 1;
}

void ExplodeAllInserts(CKestDoc& doc) {
    if (XShowMessage(kMbIconQuestion | kMbYesNo, GetString(54222)) != kIdYes) return;
    CKestDocEntities drawing(doc);
    // Only the inserts that stand alone go into the step; children of another entity and code
    // objects are filtered out.
    XEntityEditStep step(doc, EntitiesOfKind<XInsert>(doc));
    ::ExplodeAllInserts(drawing);
    step.Commit();
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}

void ModifyBlocks(CKestDoc& doc, QWidget* parent, const BlockDialogRunner& run) {
    XBlockModification values;
    // A given runner answers in place of the dialog; either way the choices arrive in values.
    const bool ok = run ? run(values) : [&] {
        CModifierBlocDialog dialog(*DrawingOf(&doc), values, parent);
        return dialog.DoModal() == platform::kIdOk;
    }();
    if (!ok) return;
    ::ModifyBlocks(values.blocks, values.changeColor, values.color, values.changeScale, values.factor);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}

void ApplyTextStyle(CKestDoc& doc, QWidget* parent, const StyleDialogRunner& run) {
    // State 0 means that no codification is loaded; the command ends without a dialog when loading
    // fails.
    if (CodificationOf(&doc)->m_nCodificationState == 0 && !CodificationOf(&doc)->LoadCodification(nullptr))
        return;
    XTextStyleChoice choice;
    const bool ok = run ? run(choice) : [&] {
        CAppliquerStyleDialog dialog(*DrawingOf(&doc), choice, parent);
        return dialog.DoModal() == platform::kIdOk;
    }();
    if (!ok) return;
    XLayer* layer = DrawingOf(&doc)->FindLayer(choice.layer);
    XStyle* style = DrawingOf(&doc)->FindStyle(choice.style);
    // A layer or style name that is not found leaves the texts unchanged.
    if (layer && style)
        ::ApplyTextStyle(DrawingOf(&doc)->GetEntityList().Items(), layer, style, choice.prefix);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}

void ConvertTexts(CKestDoc& doc, QWidget* parent, const ConversionDialogRunner& run,
                  const std::string& folder) {
    const std::string where = folder.empty() ? GetConfigFolder() : folder;
    CConversionFormat format;
    const bool ok = run ? run(format, where) : [&] {
        CDialogConvertirText dialog(format, where, parent);
        return dialog.DoModal() == platform::kIdOk;
    }();
    if (!ok) return;
    // Tested after OK, because the dialog or the runner fills the format; an invalid one beeps and
    // converts nothing.
    if (!format.valid) {
        DrawingOf(&doc)->WarningBeep();
        return;
    }
    ::ConvertTexts(DrawingOf(&doc)->GetEntityList().Items(), format);
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}

// The order matters, because each removal can free what comes later. Blocks go first, so that
// their contents no longer count as use, then layers, which name line types, then line types and
// styles.
void PurgeDrawing(CKestDoc& doc) {
    using kst::document::EraseTableRecords;
    using kst::document::TableRecordRemoval;
    // The number of purged blocks is the difference between the two counts.
    const std::ptrdiff_t blocksBefore = DrawingOf(&doc)->m_lstBlocks.GetCount();
    DrawingOf(&doc)->PurgeUnusedBlocks();
    const std::ptrdiff_t blocks = blocksBefore - DrawingOf(&doc)->m_lstBlocks.GetCount();
    std::ptrdiff_t layersGone = 0, typesGone = 0, stylesGone = 0;
    // Collected after the block purge, from the entities and the blocks that remain.
    const XUsedTables used =
        CollectUsedTables(DrawingOf(&doc)->GetEntityList().Items(), DrawingOf(&doc)->m_lstBlocks.Items());
    platform::drawing::Database* db = DrawingOf(&doc)->m_pDwgDatabase.get();
    // A record goes from the drawing database with its table entry, or the
    // next read of the drawing brings it back. One the database still uses,
    // or cannot do without ("0", "Continuous"), stays in both; the user is
    // told of the first kind.
    std::string kept;
    // Joins the names with commas: "A" then "B" gives "A, B".
    auto keep = [&kept](const std::string& name) { kept += (kept.empty() ? "" : ", ") + name; };
    // The current layer and line type stay: the document draws with them.
    auto layerUsed = [&](const XLayer* layer) {
        return used.layers.count(layer) > 0 || layer == DrawingOf(&doc)->GetCurrentLayer();
    };
    // layers, ids and the answers run in parallel: entry k of each concerns the same layer. The
    // line types and styles below follow the same pattern.
    std::vector<std::ptrdiff_t> layers;
    std::vector<platform::drawing::ObjectId> ids;
    // Walked from the end so that the indices collected are descending. With 5 and 2 unused,
    // removing 5 leaves 2 pointing at the same layer; ascending order would shift the later ones.
    for (std::ptrdiff_t i = DrawingOf(&doc)->m_arrLayers.GetCount() - 1; i >= 0; --i) {
        XLayer* layer = DrawingOf(&doc)->m_arrLayers.GetAt(i);
        if (!layer || layerUsed(layer)) continue;
        layer->DeleteEntities(false);
        layers.push_back(i);
        ids.push_back(layer->m_idDwgLayer);
    }
    std::vector<TableRecordRemoval> answers = EraseTableRecords(ids);
    for (std::size_t k = 0; k < layers.size(); ++k) {
        // A refused record keeps its table entry without a word; one in use also stays, but its
        // name is reported.
        if (answers[k] == TableRecordRemoval::kRefused) continue;
        if (answers[k] == TableRecordRemoval::kInUse) {
            keep(DrawingOf(&doc)->m_arrLayers.GetAt(layers[k])->m_strName);
            continue;
        }
        DrawingOf(&doc)->m_arrLayers.RemoveAt(layers[k]);
        ++layersGone;
    }
    // A layer that stays names its line type.
    std::unordered_set<const XEntityLineType*> lineTypes = used.lineTypes;
    // Done after the layers are removed, so that a line type named only by a removed layer can go
    // as well.
    for (const XLayer* layer : DrawingOf(&doc)->m_arrLayers.Items())
        if (layer && !layer->m_strLineType.empty())
            if (const XEntityLineType* t = DrawingOf(&doc)->FindLineType(layer->m_strLineType))
                lineTypes.insert(t);
    if (DrawingOf(&doc)->m_pCurLineType) lineTypes.insert(DrawingOf(&doc)->m_pCurLineType);
    std::vector<std::ptrdiff_t> types;
    ids.clear();
    for (std::ptrdiff_t i = DrawingOf(&doc)->m_arrLineTypes.GetCount() - 1; i >= 0; --i) {
        const XLineType* type = DrawingOf(&doc)->m_arrLineTypes.GetAt(i);
        if (!type || lineTypes.count(type) != 0) continue;
        // Every entity of the drawing refers to these two, and the database
        // cannot do without them.
        if (strcasecmp(type->m_strName.c_str(), "ByLayer") == 0 ||
            strcasecmp(type->m_strName.c_str(), "ByBlock") == 0)
            continue;
        types.push_back(i);
        ids.push_back(type->m_idDwg);
    }
    answers = EraseTableRecords(ids);
    for (std::size_t k = 0; k < types.size(); ++k) {
        if (answers[k] == TableRecordRemoval::kRefused) continue;
        if (answers[k] == TableRecordRemoval::kInUse) {
            keep(DrawingOf(&doc)->m_arrLineTypes.GetAt(types[k])->m_strName);
            continue;
        }
        DrawingOf(&doc)->m_arrLineTypes.RemoveAt(types[k]);
        ++typesGone;
    }
    std::vector<std::ptrdiff_t> styles;
    // Emptied before each table, or the ids would no longer match the indices.
    ids.clear();
    for (std::ptrdiff_t i = DrawingOf(&doc)->m_arrStyles.GetCount() - 1; i >= 0; --i) {
        const XStyle* style = DrawingOf(&doc)->m_arrStyles.GetAt(i);
        if (!style || used.styles.count(style) != 0) continue;
        styles.push_back(i);
        // The style's identifier needs the database to form an ObjectId, whereas layers and line
        // types pass theirs as stored.
        ids.push_back(platform::drawing::ObjectId(db, style->m_idDwg));
    }
    answers = EraseTableRecords(ids);
    for (std::size_t k = 0; k < styles.size(); ++k) {
        if (answers[k] == TableRecordRemoval::kRefused) continue;
        if (answers[k] == TableRecordRemoval::kInUse) {
            keep(DrawingOf(&doc)->m_arrStyles.GetAt(styles[k])->m_strName);
            continue;
        }
        DrawingOf(&doc)->m_arrStyles.RemoveAt(styles[k]);
        ++stylesGone;
    }
    // The user is told what went, or that nothing did.
    std::string told = blocks + layersGone + typesGone + stylesGone == 0
                           ? GetString(59891)
                           : platform::text::Format(GetString(59890).c_str(), static_cast<int>(blocks),
                                                    static_cast<int>(layersGone), static_cast<int>(typesGone),
                                                    static_cast<int>(stylesGone));
    // The names kept are added on a line of their own, even when nothing was removed.
    if (!kept.empty()) told += "\n" + FillText(GetString(59784), {kept});
    XShowMessage(kMbIconInformation, told);
    if (CodificationOf(&doc)->m_nCodificationState != 0) {
        // The library is read again; when that fails the loader has said
        // why and the library loaded before stays.
        const std::string name = CodificationOf(&doc)->GetCodificationName();
        const auto state = CodificationOf(&doc)->m_nCodificationState;
        CodificationOf(&doc)->m_nCodificationState = 0;
        if (!CodificationOf(&doc)->LoadCodification(name.c_str()))
            CodificationOf(&doc)->m_nCodificationState = state;
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}
