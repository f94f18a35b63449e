// The drawing half of the survey document: the drawing header, the drawing
// tables (layers, line types, text styles, hatch patterns), the drawing scale,
// the current layer and line type, the snap settings and the paper size.
//
// Look-ups by name follow fixed rules that callers and stored files rely on:
// layers by exact name once the trailing blanks of the given name are cut;
// line types ignoring case, "continu" and "discontinu" retried as
// "continuous" and "discontinuous"; text styles and hatch patterns by exact,
// case-sensitive name. A name not found gives null and creates nothing.
//
// Used on the user-interface thread only.
#pragma once

#include "document/CCadHeader.h"
#include "document/XDocumentView.h"
#include "document/XHatchPattern.h"
#include "document/XLayer.h"
#include "document/XLineType.h"
#include "document/XNameList.h"
#include "document/XObArray.h"
#include "document/XStyle.h"
#include "entities/XBlock.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/SpatialIndex.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {
class Database;
class DgnDatabase;
} // namespace platform::drawing

class XCadDoc : public XEntityDocument {
public:
    XCadDoc();
    virtual ~XCadDoc();
    XCadDoc(const XCadDoc&) = delete;
    XCadDoc& operator=(const XCadDoc&) = delete;

    virtual bool IsModified() const { return m_bModified; }
    // A change marks the document modified: the entity index goes with it.
    virtual void SetModifiedFlag(bool modified = true) {
        m_bModified = modified;
        if (modified) InvalidateEntityIndex();
    }
    virtual double GetScaleFactor() const { return 1.0; }
    virtual void UpdatePaperSize();

    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(std::string path) { m_strPathName = std::move(path); }

    // Layers.
    XLayer* FindLayer(std::string_view name) const;
    // The layer of the name (its leading blanks skipped), made when missing
    // with the document's first line type, completed in the layer dialog
    // when asked, and put at the index when inside the table, else
    // appended; null when the document has no line type (with a beep) or
    // the dialog was cancelled.
    XLayer* AddLayer(std::string_view name, std::ptrdiff_t index = -1, bool showDialog = false);
    // "Voulez vous ajouter le plan %s?": a new layer second in the table, or
    // null for No or a name of blanks only.
    XLayer* AskAddLayer(std::string_view name);
    std::ptrdiff_t IndexOfLayer(const XLayer* layer) const { return m_arrLayers.IndexOf(layer); }
    // Moves the named layer so that it ends at the target index; false when
    // the target is outside the table or no layer has that name.
    bool MoveLayer(std::ptrdiff_t target, std::string_view name);
    // Makes the layer current and, where the drawing database has its
    // mirror, the database's current layer too.
    XLayer* SetCurrentLayer(XLayer* layer);
    XLayer* GetCurrentLayer() const { return m_pCurLayer; }

    // Line types.
    XLineType* FindLineType(std::string_view name) const override;
    // A line type of the same name takes the new one's name, description,
    // values and dashes, and the new one is dropped; otherwise it is appended.
    // Returns the table's line type.
    XLineType* AddLineType(std::unique_ptr<XLineType> lineType);

    XStyle* FindStyle(std::string_view name) const override;
    // The style of the name (leading blanks skipped); a new one is
    // completed in the style dialog first and put at the index when inside
    // the table, else appended. Null when the dialog was cancelled.
    XStyle* AddStyle(std::string_view name, std::ptrdiff_t index = -1);
    // "Voulez vous ajouter le style %s?", then AddStyle at the end.
    XStyle* AskAddStyle(std::string_view name);
    // A style of the same name takes the given one's names, height, values
    // and flags, and the given one is dropped; otherwise it is appended.
    // Returns the table's style.
    XStyle* MergeStyle(std::unique_ptr<XStyle> style);

    // The creation dialogs, installed by the window layer: true when the
    // user completed the layer or style. Without them a layer or a style is
    // made as it stands.
    std::function<bool(XLayer&, XCadDoc&)> m_layerDialog;
    std::function<bool(XStyle&, XCadDoc&)> m_styleDialog;
    int GetStyleCount() const override { return static_cast<int>(m_arrStyles.GetCount()); }
    XStyle* GetStyleAt(int index) const override { return m_arrStyles.GetAt(index); }
    CMotifHachure* FindHatchPattern(std::string_view name) const;
    // Reads a ".pat" file into the pattern table; 0 when it cannot be opened.
    int LoadHatchPatterns(const std::string& path);
    // Fills the outline (lines and polylines; others are left out, with one
    // "Rotation non implémentée" per call) with rows at the spacing from the
    // first-row offset, at the angle (radians); or with the pattern's
    // dashed families at the scale. The lines go to the coded object, else
    // to the drawing; with gather they go into a new anonymous block only,
    // which is returned (none otherwise). The outline is left as it was.
    XBlock* HatchWithLines(const std::vector<XEntity*>& outline, XLayer* layer, XLineType* lineType,
                           std::int16_t colour, double spacing, double offset, double angle, bool gather,
                           XEntity* owner, int* made = nullptr);
    XBlock* HatchWithPattern(const std::vector<XEntity*>& outline, XLayer* layer, XLineType* lineType,
                             const CMotifHachure& pattern, double scale, std::int16_t colour, double angle,
                             bool gather, XEntity* owner, int* made = nullptr);
    // The hatch lines to the coded object, to the drawing or into a block.
    XBlock* GiveHatchLines(const std::vector<XEntity*>& lines, XLayer* layer, bool gather, XEntity* owner);
    // The crossing of the outline nearest to the point along the line at the
    // angle (ahead only with forwardOnly, more than 0.0001 away); false when none.
    bool FindBoundaryIntersection(const std::vector<XEntity*>& outline, double px, double py, double angle,
                                  double& x, double& y, bool forwardOnly);

    // Level 1, 2, 3, 4 or more: line weights on, default 25, 35, 50, 70.
    void SetLineWeight(int level);

    // The document file's name, folder cut, with its extension replaced by
    // the given text; output unchanged when the path has no folder or no "."
    // after its first character.
    void GetFileNameWithExtension(std::string& output, std::string_view extension) const;

    // The tables emptied in the order the document requires: layers, line
    // types, text styles, hatch patterns, blocks.
    void DeleteTables();

    static void DegreesToRadians(double& angle);

    // What entities ask of their document.
    bool MirrorsDatabase() const override {
        return m_bMirrorToDatabase && (m_pDwgDatabase != nullptr || m_pDgnDatabase != nullptr);
    }
    // The application's back-end; DWG-style without an application.
    bool IsDwgMode() const override;
    platform::drawing::Database* GetDwgDatabase() const override { return m_pDwgDatabase.get(); }
    platform::drawing::DgnDatabase* GetDgnDatabase() const override { return m_pDgnDatabase.get(); }
    platform::drawing::DgnDatabase* GetCellLibrary() const override { return m_pCellLibrary.get(); }
    // The layer of a DGN level: the one bound to it, else one bound to a
    // level of the same number, else an unbound one whose name starts with
    // that number ("7abc" for level 7; "0" never binds), which gets bound.
    XEntityLayer* FindLayerByDgnLevel(const platform::drawing::DgElementId& level) const override;
    // The line type bound to the style, else an unbound one of the style's
    // name, which gets bound.
    XEntityLineType* FindLineTypeByDgnId(const platform::drawing::DgElementId& style) const override;
    // The style bound to the DGN text style, else an unbound one of the
    // style's name (exact), which gets bound; null for a null or invalid id,
    // an id of no text style, or no match.
    XStyle* FindStyleByDgnId(const platform::drawing::DgElementId& style) const;
    int GetLayerCount() const override { return static_cast<int>(m_arrLayers.GetCount()); }
    XEntityLayer* GetLayerAt(int index) const override;
    int GetLineTypeCount() const override { return static_cast<int>(m_arrLineTypes.GetCount()); }
    XEntityLineType* GetLineTypeAt(int index) const override;
    double GetScaleDenominator() const override { return m_nEchelle; }
    std::uint16_t GetEntityFormatVersion() const override;
    void AppendEntity(XEntity* entity, bool atHead = false) override;
    bool IsInEntityList(const XEntity* entity) const override { return m_lstEntities.Contains(entity); }
    XEntity* TakeEntity(XEntity* entity) override;
    void RemoveFromSelection(const XEntity* entity) override { m_lstSelection.RemoveAll(entity); }

    // The entity list. The document owns what is in it.
    // On its own layer, or on the current one when it has none, at the end.
    void AddEntity(std::unique_ptr<XEntity> entity);
    // On the named layer; false (and the entity dropped) when there is no such layer.
    bool AddEntityToLayer(std::string_view layer, std::unique_ptr<XEntity> entity);
    // At the head or tail, or next to an entity of the list, with its mirror
    // made or refreshed; the layer stays.
    void AddEntityHead(std::unique_ptr<XEntity> entity);
    void AddEntityTail(std::unique_ptr<XEntity> entity);
    void InsertEntityAfter(const XEntity* position, std::unique_ptr<XEntity> entity);
    void InsertEntityBefore(const XEntity* position, std::unique_ptr<XEntity> entity);
    // Erases its mirrors and takes it out of the list; the caller gets it back.
    std::unique_ptr<XEntity> RemoveEntity(XEntity* entity);
    // The same for every entity the predicate takes, in one pass; they come
    // back in list order.
    std::vector<std::unique_ptr<XEntity>> RemoveEntities(const std::function<bool(const XEntity&)>& which);
    // To the end of the drawing order (after the reference when given), or
    // to its start (before the reference).
    void BringToFront(XEntity* entity, const XEntity* reference = nullptr);
    void SendToBack(XEntity* entity, const XEntity* reference = nullptr);
    // The raster commands' names for the same moves.
    void MoveEntityToTop(XEntity* entity, const XEntity* other = nullptr) { BringToFront(entity, other); }
    void MoveEntityInDrawOrder(XEntity* entity, const XEntity* other = nullptr) { SendToBack(entity, other); }
    const XObArray<XEntity>& GetEntityList() const { return m_lstEntities; }
    // The plan boxes of the entity list, keyed by place in it, for searches
    // about a point or a window (the snap, a click, a window selection).
    // Built when asked after a change: a list of another length or other
    // ends, a modified flag set, a hint of changed content
    // (UpdateAllViews 0, 1, 2, 5, 7, 8, 12), or InvalidateEntityIndex after
    // an edit that tells none of them. A member of a block, whose extents
    // are in its block's frame, and an entity without finite extents meet
    // every query.
    const platform::drawing::SpatialIndex& GetEntityIndex() const;
    void InvalidateEntityIndex() const { m_entityIndex.Clear(); }

    // Block definitions, looked up by exact name (same length).
    XBlock* FindBlock(std::string_view name) const override;
    // Fill a list or drop-down list with the block (line type) names; false,
    // with a message, for an empty table while the developer switch is on.
    bool FillBlockList(XNameList& list) const;
    bool FillLineTypeList(XNameList& list) const;
    // Fills a list with names in order, widening a drop-down list to the
    // widest; an empty table with the developer switch on shows the message
    // and gives false.
    static bool FillNameList(XNameList& list, const std::vector<std::string>& names,
                             std::uint32_t emptyMessage);
    // Takes the block over. A block that places a block of its own name is
    // refused and destroyed (the definition of that name stays); otherwise it
    // replaces the block of its name, at the end of the list. Returns 1.
    int AddBlock(std::unique_ptr<XBlock> block);
    // Destroys the blocks that no reference or coded object of the entity
    // list uses, directly or through other blocks, until none is left.
    void PurgeBlocks();
    // The same purge under the name the drawing clean-ups call it by.
    void PurgeUnusedBlocks() { PurgeBlocks(); }
    XBlock* TakeBlock(XBlock* block) override;
    XBlock* AdoptBlock(std::unique_ptr<XBlock> block) override;
    XEntityLayer* FindLayerByName(std::string_view name) const override;
    std::int32_t* GetAnonymousBlockCounter() override { return &m_nAnonymousBlock; }
    XEntityLayer* GetCurrentEntityLayer() const override;

    // The box of the entities (minimum x, minimum y, maximum x, maximum y,
    // maximum z, minimum z), of every entity on a layer that is not frozen
    // unless includeFrozen; all 0 when there is none.
    std::array<double, 6> GetExtents(bool includeFrozen) const;
    // The first entity, from the head, that answers the hit test; entities
    // without a layer or on a layer off or frozen are skipped unless all.
    virtual XEntity* PickEntity(const double point[3], double tolerance, int vertexTest, bool all = false);

    // Every entity that answers the hit test at the point, from the head,
    // with the same layer rule.
    void CollectEntitiesAt(const double point[3], double tolerance, std::vector<XEntity*>& hits);
    // What lies under a click: with a list, every entity hit, the drawing's
    // newest first (layers off or frozen skipped unless includeHidden), then
    // the observations and the stations in document order; the first of them
    // is returned either way, its hit point in hit. Boxes that cannot meet
    // the pick square are passed over before any hit test.
    virtual XEntity* FindEntitiesAt(const double point[3], double hit[3], double tolerance,
                                    std::vector<XEntity*>* list, const XEntityView* view, bool includeHidden);
    // Partitions the visible entities into at most maxGroups groups of
    // neighbours (boxes closer than distance join one group; beyond the
    // limit the two closest groups merge) and gives one box per group (x
    // min, y min, x max, y max, z max, z min), in the order of their first
    // entity. Returns the number of groups.
    int GetGroupExtents(std::vector<std::array<double, 6>>& extents, int maxGroups, double distance) const;

    // The selection, in selection order; it refers to entities of the list.
    // A member of a coded object or map-sheet box selects its parent. With a
    // pick point the selected object remembers it, else forgets its own.
    virtual void Select(XEntity* entity, const double* pickPoint = nullptr);
    void Deselect(XEntity* entity);
    // Select for an entity not yet selected; notify tells the views (hint 11).
    void AddToSelection(XEntity* entity, const double* pickPoint, bool notify, int option);
    void ClearSelection() { m_lstSelection.RemoveAll(); }
    bool IsSelected(const XEntity* entity) const { return m_lstSelection.Contains(entity); }
    const XRefArray<XEntity>& GetSelection() const { return m_lstSelection; }
    // The handles of the selected entities on a drawing view: with exactly
    // one selected, the vertex the drawing tool of its kind is at shown
    // active; else none active. The survey document adds its overlays.
    virtual void DrawSelectionHandles(XDeviceContext& dc, const XEntityView& view);
    // The current vertex of the drawing tool registered for a kind code,
    // none without such a tool: set by the tools, which live above.
    static std::function<std::optional<int>(int kind)>& ToolVertexHook();

    // The views that show the document, told of its changes by hints. A view
    // adds itself when built and removes itself before it is destroyed.
    void AddView(XDocumentView* view);
    void RemoveView(XDocumentView* view);
    void UpdateAllViews(const void* sender, int hint, const void* object = nullptr);
    const std::vector<XDocumentView*>& GetViews() const { return m_views; }

    // Deletes the generated drawing: coded objects (kind 15) with coded,
    // constraint-network members (11, 12) with constraints, every other
    // entity but attributes (10) and profiles (16) with others.
    void DeleteGeneratedEntities(bool coded, bool others, bool force, bool constraints);
    void DeleteArcs() { DeleteKind(2); }
    void DeleteLines() { DeleteKind(0); }
    // Lines shorter than 1e-5 in x and in y become points at their first end.
    void ConvertNullLines();

    CCadHeader m_cadHeader{this};
    XObArray<XLayer> m_arrLayers;
    XObArray<XLineType> m_arrLineTypes;
    XObArray<XStyle> m_arrStyles;
    XObArray<CMotifHachure> m_arrHatchPatterns;
    std::int32_t m_nEchelle = 0;
    std::int32_t m_nAnonymousBlock = 0;
    XObArray<XEntity> m_lstEntities;
    XRefArray<XEntity> m_lstSelection;
    XLayer* m_pCurLayer = nullptr;
    XLineType* m_pCurLineType = nullptr;
    // The drawing database of the back-end's kind; null until one is opened.
    std::shared_ptr<platform::drawing::Database> m_pDwgDatabase;
    std::vector<XDocumentView*> m_views;
    std::shared_ptr<platform::drawing::DgnDatabase> m_pDgnDatabase;
    // DGN mode: the cell library whose cells are the document's blocks; null
    // until one is attached.
    std::shared_ptr<platform::drawing::DgnDatabase> m_pCellLibrary;
    bool m_bDrawingLwDisplay = false;
    std::int32_t m_nDrawingLwDefault = 0;
    std::uint16_t m_nSnapType = 0;
    std::uint16_t m_nSnapAux = 0;
    std::int16_t m_nSnapExclusif = 0;
    std::int16_t m_nSnapResolution3D = 0;
    bool m_bMirrorToDatabase = true;
    std::int32_t m_nPaperWidth = 0;
    std::int32_t m_nPaperHeight = 0;
    // Last of the members, so that the blocks' entities go while the
    // database they mirror into still exists.
    XObArray<XBlock> m_lstBlocks;

protected:
    // Told of every hint before the views, so that the document's own
    // references to entities follow even without a view.
    virtual void OnDocumentHint(int hint) { static_cast<void>(hint); }
    void DeleteKind(std::int16_t kind);
    // The entity's drawing mirror after it joined the list.
    void MakeMirror(XEntity& entity);

    bool m_bModified = false;
    std::string m_strPathName;

private:
    mutable platform::drawing::SpatialIndex m_entityIndex;
    mutable std::size_t m_nIndexedCount = 0;
    mutable const XEntity* m_pIndexedFirst = nullptr;
    mutable const XEntity* m_pIndexedLast = nullptr;
};
