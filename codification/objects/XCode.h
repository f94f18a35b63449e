// A coded object ("objet topographique"): the ordered nodes that the coding
// of observations ties to one code of the library, and the drawing entities
// (its graphics) built from them. The object is the entity of kind 15 that
// the document lists and the user selects; its graphics are what the drawing
// shows. The three kinds, chosen by the code's type, are XCodePoint (point
// code), XSymbole (symbol code) and XAlignement (line code).
//
// Ownership: the object owns its nodes and its graphics and frees them
// whenever it goes; every graphic's parent and every node's owner designate
// it. The code is never held: it is looked up by name in the document's
// codification at each use, and a missing code means nothing to do. The
// links to other objects (linked objects, associated offsets, carriers of an
// alignment) are non-owning and forgotten on both sides when either object
// goes. Nodes added to any object are also recorded, oldest first, in the
// process-wide created-node list (CCodeVertex::GetCreatedVertices), from
// which the code-entry tools take back the last nodes entered.
//
// User-interface thread only; the created-node list and the clipping switch
// are process-wide and unsynchronised.
#pragma once

#include "entities/XEntity.h"
#include "entities/XEntityMesures.h"
#include "entities/XLabelSource.h"
#include "fieldbook/XViseeCodeNode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCode;
class CCodeVertex;
class XAlignement;
class XCodeDocument;
class XPolyline;
class XShape;

class XCode : public XEntity, public XViseeCodedObject, public XLabelOwner {
    KST_DECLARE_SERIAL(XCode)

public:
    static constexpr std::int16_t kKind = 15;
    // Document option bits read by the objects.
    static constexpr std::uint32_t kOptionGraphicsToDatabase = 0x40000;
    static constexpr std::uint32_t kOptionShapeDataAtFirstNode = 0x80000;

    // The form the archive and the copy operations fill.
    XCode();
    // An object of the code of that name.
    explicit XCode(std::string codeName);
    // Closes the open code that builds the object, deletes its nodes (and
    // the objects its associated codes made at them) and graphics, and
    // leaves every object it is linked with.
    ~XCode() override;

    // --- nodes -------------------------------------------------------------
    // Position 1 or more appends, a negative one prepends: the object then
    // owns the node (node is emptied) and answers true. Position 0 lists
    // the node nowhere: the caller keeps it and must let it go before the
    // object. Either way the object becomes its owner and the node enters
    // the created-node list. While regenerating nothing happens (false).
    bool AddVertex(std::unique_ptr<CCodeVertex>& node, int position);
    int GetNodeCount() const { return static_cast<int>(m_vertices.size()); }
    // Node n (1-based), or none.
    virtual CCodeVertex* GetVertexAt(int n) const;
    // Node n (1-based) with the nodes before and after it; none past the end.
    CCodeVertex* GetVertexNeighbours(int n, CCodeVertex*& previous, CCodeVertex*& next) const;
    // The number (1-based) of the first node within the tolerance in X and
    // in Y of the point; -2 when none.
    int FindVertexAt(const double point[2], double tolerance) const;
    // Takes the node out: asks first with ask (53487 when other objects hang
    // on it, 53488 otherwise; No changes nothing). The last node takes the
    // object with it: true then, and the object is gone. With associated,
    // the nodes an associated code generated on it go from their objects.
    virtual bool DeleteVertex(CCodeVertex* node, bool ask, bool withAssociated);
    // Graphics cleared, associated objects deleted, then every node; a
    // failure is logged and the list is emptied all the same.
    void DeleteAllVertices();
    // Deletes, recursively, the objects that the associated codes of the
    // object's code made at its nodes.
    void DeleteAssociatedObjects();
    // Gives the object another code (a trailing ".<" dropped), its missing
    // parameters asked, and rebuilds it; false for an unknown code or a
    // refused parameter entry.
    bool ChangeCode(const std::string& name);
    // Deletes every node equal in observation and X, Y, Z to the one after it.
    void RemoveDuplicateVertices();
    // Takes back the last nodes entered (the created-node list): one without
    // stop, else up to the stop node (included with includeStop).
    static void UndoLastVertices(const CCodeVertex* stop, bool includeStop);
    // Regenerates every object hung on the nodes of this one.
    void RegenerateLinkedObjects();
    // Adds, once each, the document index of the station of each node's
    // observation, then those of the objects of the nodes' pivots.
    void CollectStationIndices(std::vector<std::int32_t>& indices) const;
    // Flips the reversed flag; an alignment turns its nodes' tangents by pi.
    void ToggleSens();
    // True while the object cannot be drawn yet.
    bool HasTooFewVertices() const;

    // --- graphics ----------------------------------------------------------
    // The object takes the entity: its parent, ordering word and offset
    // index become the object's; it goes to the drawing database when it has
    // no mirror, the object is not regenerating and the document asks so.
    void AddGraphic(XEntity* entity);
    // The entity leaves the graphics (not deleted): the node references to
    // it are cleared and it has no parent any more. False when not one.
    bool RemoveGraphic(XEntity* entity);
    // An outline is also one of the graphics.
    void AddOutline(XEntity* entity) { m_outlines.push_back(entity); }
    const std::vector<XEntity*>& GetGraphics() const { return m_graphics; }
    const std::vector<XEntity*>& GetOutlines() const { return m_outlines; }
    // Deletes every graphic (with an anonymous block made for the object)
    // and clears the node references and outlines.
    virtual void ClearGraphics();
    // CCodeVertex::PlaceSegmentLabels at every node.
    void PlaceAllSegmentLabels();
    // Cuts the graphics of the other alignments and symbols by the outlines
    // of this object (the clipping setting and switch on).
    virtual void ClipOtherObjects();

    // --- XLabelOwner: the label of a symbol -------------------------------
    void AddLabelGraphic(std::unique_ptr<XEntity> graphic) override { AddGraphic(graphic.release()); }
    // Only a symbol displaces its label: false here.
    bool GetLabelDisplacement(double& dx, double& dy) const override { return false; }
    void SetLabelDisplacement(double dx, double dy) override {}
    bool IsRegeneratingLabel() const override { return m_bRegenerating != 0; }

    // --- the code ----------------------------------------------------------
    // The document's code of the object's code name; none.
    CCode* GetCCode() const;
    // The open code that builds the object; none.
    CCode* GetOpenCode() const;
    // The code name followed by the object name.
    std::string GetFullName() const { return m_strCodeName + m_strObjectName; }
    // Whether the object still takes nodes.
    virtual bool IsOpen() const { return false; }
    // Rebuilds the graphics from the nodes and the current library; true
    // when every node was processed. A nested request (the object busy)
    // answers false at once; so does the base, which runs only the common
    // part (shape data and the associated codes of each node).
    virtual bool Regenerate(int mode);
    // The graphics not yet in the drawing database go there.
    void WriteGraphicsToDatabase();
    // The object's measures: its graphics' sums (never an alignment's
    // axis) and the mean slope of its polylines by offset.
    void AccumulateMeasures(XEntityMesures& measures) const override;
    // Before a counter is renumbered: the symbol attribute texts whose
    // definition reads the counter ("#NAME" or "#NAME[format]") give their
    // value back; the count reset.
    int ResetCounterReferences(const std::string& name);
    // "Grouper" (code option 7): the graphics the code groups, two or more,
    // join one anonymous block "*X%d" of the document and stay the object's
    // graphics. Cleared with them.
    void GroupGraphicsInBlock();
    // Turns the symbol inserts of the nodes along the object, never upside
    // down (never strictly between pi/2 and 3 pi/2); nothing here.
    virtual void OrientNodeSymbols() {}

    // Run when the object's open code is closed, after the pending text was
    // emptied: the object is complete and clips the others.
    virtual void OnCodeClosed() { ClipOtherObjects(); }

    // --- shape data --------------------------------------------------------
    // The object's GIS record, attached (or attached again) to its code's
    // table with the code's geometry type; none for a missing code, a code
    // without table or geometry type, or a table the document lacks (after
    // "Impossible de trouver la table %s").
    XShape* CreateShapeData();
    XShape* GetShapeData() const { return m_pShapeData.get(); }
    // Fills the shape data from the code's "NAME:default" entries: a counter
    // ("#NAME") numbers a field still empty or "0", a formula ("=" or "?")
    // evaluated at the first node sets it when it gives something, a list's
    // default ("[...]{value}") fills an empty field. False without shape
    // data, code or node.
    bool InitShapeData();
    // Opens the entry of the shape data on the code's field specifications
    // when an entry is installed and the object has shape data; unless
    // forced, only when the code has fields to enter. True when the entry
    // was accepted.
    virtual bool EditShapeData(bool force);
    // The entry of the shape data, which lives with the windows above the
    // objects; the one before is returned.
    using ShapeDataEditor = std::function<bool(XShape& shape, const std::vector<std::string>& definitions)>;
    static ShapeDataEditor SetShapeDataEditor(ShapeDataEditor editor);

    // --- process-wide state ----------------------------------------------
    // Set by the end-of-generation pass, cleared at the start of a full
    // generation; clipping runs only while it is set.
    static bool SetClippingSwitch(bool on);
    static bool GetClippingSwitch();
    // How the codification walks a document's entity list, which lives
    // above it: the document installs its lister; the one before is returned.
    using EntityLister = std::function<void(const XEntityDocument&, std::vector<XEntity*>&)>;
    static EntityLister SetEntityLister(EntityLister lister);

    // --- archive -----------------------------------------------------------
    // The object's record in the site file: the common entity record, the
    // code name, the graphics (written empty: regeneration rebuilds them),
    // the nodes, the shape data flag and the object flags word. Reading
    // resolves what the object can alone (node owners, graphic references);
    // the ties between objects wait for RelinkArchivedObjects.
    void Serialize(platform::Archive& ar) override;
    // Reading step 27 for the objects just read (the document's coded
    // objects): pivots, references and sub-nodes through the node
    // identities, the alignments' offsets through the object identities.
    static void RelinkArchivedObjects(const std::vector<XCode*>& objects);

    // --- XEntity -----------------------------------------------------------
    // The graphics whose layer is shown; vector output also skips those not
    // displayed.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IsCodeObject() const override { return true; }
    bool IsCodeLineOrSymbol() const override { return false; }
    std::vector<XEntity*>* GetChildList() override { return &m_graphics; }
    bool RemoveMember(XEntity* member) override { return RemoveGraphic(member); }
    bool AddMember(XEntity* member) override;
    bool IsEntityOf(const platform::drawing::ObjectId& id) const override;
    int GetVertexCount() const override { return GetNodeCount(); }
    // X, Y, Z of node n (1-based); zeros outside.
    std::array<double, 3> GetVertex(int number) const override;
    HandleCursor GetHandleCursor(int handle) const override;
    int IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const override {
        out.clear();
        return 0;
    }
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    // Deletes the block references whose block fails its check; false then.
    bool CheckDefinition() override;
    // Explodes the object: displayable graphics stay as free entities (when
    // the document keeps them), the others and the object are deleted.
    void ReleaseDependents() override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    void Rotate2(const double centre[2], double angle) override;
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override { return nullptr; }
    void Flatten() override;
    // The box of the graphics.
    void UpdateExtents() override;

    // --- edits from the drawing (XCodeEdits.cpp) ---------------------------
    // Moves what the object is generated from (an alignment or a code
    // point: its nodes' X and P along and across its last tangent); the
    // graphics follow at the next regeneration.
    void Move(const double from[3], const double to[3]) override;
    // The node under the point within the tolerance (-2, the hit point at
    // the node in plan, Z 0), else the first graphic's answer; 0 none.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    // The number (1-based) of the node nearest to the point; -2 for none.
    int FindNearestVertex(const double point[3]) const override;
    // Each graphic in turn, true when one stops the search; a symbol's are
    // asked in a view raised by its first node's height. When the graphics
    // listed entries, the object is listed after them.
    bool GatherRelated(const double pick[3], double point[3], double tolerance, const XEntityView* view,
                       std::vector<XEntity*>* list) override;

    // --- outlines (XCodeOutline.cpp) ---------------------------------------
    // A polyline (the caller's, not in the drawing) round the vertices of
    // the graphics other than the nodes' own; none with fewer than four
    // distinct points or when they lie on one line.
    std::unique_ptr<XPolyline> BuildOutline() const;
    // The outline as a closed polyline of plain vertices, colour 10. With
    // add it is one of the object's outlines and graphics (the object's),
    // otherwise the caller's. None without an outline.
    XPolyline* BuildClosedPolyline(bool add);
    // Inside (or on) the outline; false without one.
    bool ContainsPoint(const double point[3]) const;
    // The shape values of another object of the same table, field by field.
    void CopyShapeValues(const XCode& source);
    // A copy made by Copy, its nodes added: listed among its document's
    // entities (which own it) and regenerated; null, and nothing left on its
    // layer, when it got no node.
    static XEntity* ListCopy(std::unique_ptr<XCode> copy);
    // Reverses the order of the nodes, their links following; 1 done, 0
    // refused (its message shown when interactive), nothing changed then.
    // The caller regenerates.
    int Invert(bool interactive);
    // Frees a node from its pivot: its position then comes from its own
    // station operators. True when dissociated; the caller regenerates.
    bool DissociateVertex(CCodeVertex* node, bool ask);
    // The point of the last hit test.
    double m_dLastHit[3] = {0, 0, 0};

    // --- XViseeCodedObject -------------------------------------------------
    Kind GetCodedKind() const override { return Kind::Other; }
    std::string GetCodedName() const override { return m_strCodeName; }
    CodeInfo GetCodeInfo() const override;
    std::vector<const XViseeCodeNode*> GetCodeNodes() const override;
    // The attribute texts of the first graphic when it is a block reference.
    bool GetFirstBlockAttributes(std::vector<std::string>& texts) const override;
    // The table and values of the shape data, when it has a record.
    bool GetShapeRecord(std::string& table, std::vector<const CShapeAttribute*>& attributes) const override;
    // DeleteVertex without question, nor the associated nodes; true when
    // the object went with it, false when it must be rebuilt without it.
    bool DeleteVertexNode(XViseeCodeNode* node) override;
    void RegenerateFromLibrary(int mode) override { Regenerate(mode); }
    // Out of the drawing database, then destroyed.
    void DeleteObject() override;

    // --- links between objects (kept by the alignments) -------------------
    // An alignment that lists this object (linked object or associated
    // offset) notes it here, once per entry, so that either side may go first.
    void NoteReferrer(XAlignement* alignment) { m_referrers.push_back(alignment); }
    void ForgetReferrer(XAlignement* alignment);

    std::string m_strCodeName;
    // Tells objects of one code apart; not kept in the site file.
    std::string m_strObjectName;
    // The text the object is waiting to place (a label text entered before
    // its last node).
    std::string m_strPendingText;
    std::uint8_t m_bRegenerating = 0;
    std::vector<std::unique_ptr<CCodeVertex>> m_vertices;
    std::int32_t m_nReversed = 0;
    std::int32_t m_nSens = 0; // SENS
    double m_dXInsert = 0, m_dYInsert = 0, m_dZInsert = 0;
    double m_dInsertRotation = 0; // radians
    std::uint8_t m_nCodeTextOption = 0;
    std::uint8_t m_bFixedOrientation = 0;
    // 1 when the last token that built the object gave its height with "z".
    std::uint8_t m_nZMarker = 0;
    XEntityMesures m_measures;

protected:
    // The graphics, owned, in generation order (a vector of raw pointers
    // because the entities reach it as their parent's member list).
    std::vector<XEntity*> m_graphics;
    std::vector<XEntity*> m_outlines;

private:
    void DeleteGraphic(XEntity* entity);
    std::vector<XAlignement*> m_referrers;
    // Its parent is the object, its document the object's.
    std::unique_ptr<XShape> m_pShapeData;
};
