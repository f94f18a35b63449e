// A node of a coded object: one coded point with the values its code token
// gave (link, parameters, distance operators, comment), tied to its
// observation, and possibly hung on another node (its pivot, for offsets,
// parallels and associated codes) or oriented towards one (its reference).
//
// Ownership: the object that lists the node owns it; the node's five
// graphic references point into that object's graphics, which the object
// owns. Every other tie is non-owning and kept symmetric by the node
// itself: a node naming a pivot or a reference is in that node's dependants
// (or, hung by a union of codes, in its sub-nodes), a node naming an
// observation is in the observation's code-vertex list. Whichever side goes
// first, the other forgets it, so no pointer is left dangling. An
// observation handed over with AdoptVisee is not the document's: the node
// owns it and destroys it with itself.
//
// Polyline vertices are tied to a node by the node's link identity
// (XVertex::m_codeNode), never by a pointer, so that a polyline may go
// before or after the node; the vertices found are those of the owner's
// axis polyline.
#pragma once

#include "fieldbook/XViseeCodeNode.h"
#include "platform/archive/Serializable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCode;
class CCodeAssocieDesc;
class CVisee;
class XCode;
class XEntity;
class XVertex;
struct AltitudeTextRequest;

class CCodeVertex : public XViseeCodeNode, public platform::Serializable {
    KST_DECLARE_SERIAL(CCodeVertex)

public:
    struct Distances {
        double excVisee = 0.0;        // D / G: across the sighting, left positive
        double ajoutDist = 0.0;       // A: along the sighting
        double deltaZ = 0.0;          // Z / z
        double prolongement = 0.0;    // P
        double excLigne = 0.0;        // X: across the object
        double symetrie = 0.0;        // S
        double perpendiculaire = 0.0; // L positive, R negative
    };

    // Every field at its default, tied to nothing.
    CCodeVertex();
    // A node of the observation, computed from the pivot (none for a node
    // placed on its observation); the tangent goes through SetAngleXY.
    CCodeVertex(CVisee* visee, CCodeVertex* pivot, double x, double y, double z, std::int32_t liaison,
                std::int32_t paramCount, const std::array<std::int32_t, 6>& params,
                const Distances& distances, double angle, std::string comment);
    // Leaves its pivot, reference, dependants, sub-nodes, observation and the
    // created-node list; destroys an adopted observation.
    ~CCodeVertex() override;
    CCodeVertex(const CCodeVertex&) = delete;
    CCodeVertex& operator=(const CCodeVertex&) = delete;

    // --- links -----------------------------------------------------------
    // Leaves the current observation's list, then joins the new one's; none
    // leaves the node without observation.
    void SetVisee(CVisee* visee);
    // The observation, which the node then owns (one not in the document).
    void AdoptVisee(std::unique_ptr<CVisee> visee);
    CVisee* GetVisee() const { return m_pVisee; }
    // Without keep, leaves the old pivot's dependants first; joins the new
    // pivot's dependants.
    void SetPivot(CCodeVertex* pivot, bool keep = false);
    CCodeVertex* GetPivot() const { return m_pPivot; }
    // The same for the reference; a symbol node that loses its reference
    // turns link 7 into 5 and -7 into -5.
    void SetReference(CCodeVertex* reference, bool keep = false);
    CCodeVertex* GetReference() const { return m_pReference; }
    // The link kind of this node and, recursively, of its sub-nodes.
    void SetLiaison(std::int32_t kind);

    void AddDependant(CCodeVertex* node);
    // Removes the first entry of the node and answers true; when it is not
    // a dependant, removes it from the sub-nodes instead and answers false.
    bool RemoveDependant(CCodeVertex* node);
    const std::vector<CCodeVertex*>& GetDependants() const { return m_dependants; }
    // Ties a node of another alignment (a union of codes) to this one: it
    // takes this node as pivot and sits in the sub-nodes.
    void AddSubVertex(CCodeVertex* node);
    // Out of the sub-nodes and the dependants; when this node is the last
    // of its owner, the sub-node's object leaves the owner's linked objects.
    void RemoveSubVertex(CCodeVertex* node);
    const std::vector<CCodeVertex*>& GetSubVertices() const { return m_subVertices; }

    // The first associated code of this node's owner's code that names the
    // code of the other node's owner; none when an owner or code is missing.
    const CCodeAssocieDesc* FindAssociatedCodeDesc(const CCodeVertex& other) const;
    // The name is among the associated codes unticked for this node.
    bool IsAssociatedCodeExcluded(const std::string& name) const;
    // Applies each associated code of the code to this node; nothing while
    // the node's object regenerates, unless forced.
    void GenerateAssociatedCodes(CCode& code, const std::array<std::int32_t, 6>& parameters, std::int32_t* count,
                                 int generate, std::vector<std::string>* values, bool forced = false);
    // The owner of the first dependant whose owner's code bears the code's name.
    XCode* FindAssociatedObject(const CCode& code) const;
    // The first vertex of the owner's axis polyline tied to this node; none.
    XVertex* FindDependantVertex() const;
    // The objects of the dependants an associated code generated, depth
    // first; visited keeps the nodes met, so a cycle ends.
    void CollectDependantObjects(std::vector<XCode*>& objects,
                                 std::vector<const CCodeVertex*>& visited) const;

    // --- angles and displacement ----------------------------------------
    // Stores the angle plus the orientation (V0) of the observation's
    // station, brought into [0, 2 pi); the angle itself without station.
    void SetAngleXY(double angle);
    // The stored tangent less that orientation (not normalised).
    double GetAngleXY() const;
    // The displacement of the symbology, given in the drawing and kept in
    // the observation's frame.
    void SetDisplacementXY(double dx, double dy);
    void GetDisplacementXY(double& dx, double& dy) const;
    // The tangent of the axis arc at the node for an alignment; the node's
    // own tangent for any other object.
    double GetArcTangent() const;
    // Replaces P, X and S by the station operators D/G and A giving the
    // same position; nothing without observation, station or geometry.
    void ConvertToStationOperators();
    // A new node moved by to - from, with this one's link, comment,
    // parameters and operators, its station operators turned so that the
    // offset keeps its direction in the drawing, on the observation of the
    // document at the moved observation's place or on a copy of its own
    // observation moved there and filed; none without observation (nor
    // document to file a copy in). The node belongs to no object yet.
    std::unique_ptr<CCodeVertex> CopyDisplaced(const double from[3], const double to[3]) const;
    // Rebuilds, each once, the other objects hung on this node: through its
    // dependants, then through its sub-nodes.
    void RegenerateDependentObjects(int mode) const;

    // --- placement -------------------------------------------------------
    // The node's position: on its pivot (a displaced symbol's first node
    // carrying it along) or, without one, on its observation (the distance
    // to its projection plane, else its height plus the Z operator less the
    // depth), then moved across the sight by D/G and along it by A; false
    // with neither. A code lets an offset be drawn as a line.
    bool GetPosition(double depth, const CCode* code = nullptr);
    // A node an associated code centred on its parent: on the middle of the
    // segment its pivot's vertex starts, taking the direction there as its
    // tangent when the code is also parallel to the parent.
    void PlaceOnParentSegment(const CCodeVertex& pivot, const CCode* code);
    // The node placed off its pivot's alignment by its own X (the mitred
    // corner of the offset lines at a vertex) and moved along it by its P;
    // false when the pivot's object has no axis to follow.
    bool GetAlignmentOffsetPosition(const CCodeVertex& pivot);
    bool PlaceOnPivot(const CCodeVertex& pivot);
    // The segment labels (third label texts) on both sides of the node: the
    // one of the node before along the segment to this node, this node's
    // along the segment to the next; each, when placed, turned along its
    // segment at its node's distance (half the segment when centred, at the
    // mean height) and offset to the left.
    void PlaceSegmentLabels();
    // The altitude text of the node's observation, the node's second label:
    // 1 when done (or nothing to do), 2 to stop (no owner, no codification),
    // else the answer to the missing layer or style message.
    int GenerateAltitudeText(const AltitudeTextRequest& request);

    // --- graphics --------------------------------------------------------
    // Each replaces the entity it held (taken out of the owner's graphics
    // and destroyed) and gives the new one to the owner's graphics.
    void SetLabelText1(XEntity* text) { ReplaceGraphic(m_pLabelText[0], text); }
    void SetLabelText2(XEntity* text) { ReplaceGraphic(m_pLabelText[1], text); }
    void SetLabelText3(XEntity* text) { ReplaceGraphic(m_pLabelText[2], text); }
    void SetSymbolInsert(XEntity* insert) { ReplaceGraphic(m_pSymbolInsert, insert); }
    void SetPointMarker(XEntity* point) { ReplaceGraphic(m_pPointMarker, point); }
    XEntity* GetLabelText(int n) const { return n >= 1 && n <= 3 ? m_pLabelText[n - 1] : nullptr; }
    XEntity* GetSymbolInsert() const { return m_pSymbolInsert; }
    XEntity* GetPointMarker() const { return m_pPointMarker; }
    // The object forgets a graphic: the references equal to it are cleared
    // (a text clears the label texts, an insert the symbol, a point the marker).
    void ForgetGraphic(const XEntity* entity);
    void ClearGraphicReferences();

    // --- associated codes ----------------------------------------------
    // Applies, at the node, each associated code of the code (looked up
    // again in the library), through the applier installed, else through
    // the codification's own generator; nothing while the node's object
    // regenerates unless forced.
    static void GenerateAssociatedCodes(CCodeVertex* node, CCode* code, const std::array<std::int32_t, 6>& params,
                                        int paramCount, int mode, const std::vector<std::string>& texts,
                                        bool force);
    using AssociatedCodeApplier =
        std::function<void(CCode& code, CCodeVertex& node, const CCodeAssocieDesc& desc,
                           const std::array<std::int32_t, 6>& params, int paramCount, int mode,
                           const std::vector<std::string>& texts)>;
    // Installs the applier; the one before comes back.
    static AssociatedCodeApplier SetAssociatedCodeApplier(AssociatedCodeApplier applier);
    // "Validité des codes associés" for the node: which associated codes
    // of its object's code apply here. Nothing opens (false) for a node
    // without object, whose object's code is missing or has no associated
    // code, or while no entry is installed; true when closed with OK.
    bool EditAssociatedCodes();
    using AssociatedCodesEditor = std::function<bool(CCodeVertex& node)>;
    static AssociatedCodesEditor SetAssociatedCodesEditor(AssociatedCodesEditor editor);

    // --- archive ---------------------------------------------------------
    // The node's record in the site file. Writing names the node, its pivot
    // and reference by the identities of the current ArchiveScope (0 for
    // one outside it). Reading leaves those ties pending, by identity, until
    // the document relinks the nodes of every object (m_nPending*).
    void Serialize(platform::Archive& ar) override;
    // While a site is written: every node of the objects written, numbered
    // from 1 in writing order before the first record goes out, so that a
    // node may name one written after it.
    class ArchiveScope {
    public:
        ArchiveScope();
        ~ArchiveScope();
        ArchiveScope(const ArchiveScope&) = delete;
        ArchiveScope& operator=(const ArchiveScope&) = delete;
        void Number(const CCodeVertex* node);
        // The node's number; 0 for none or one not numbered.
        std::uint64_t Of(const CCodeVertex* node) const;
        static ArchiveScope* Current();

    private:
        std::unordered_map<const CCodeVertex*, std::uint64_t> m_numbers;
        ArchiveScope* m_previous = nullptr;
    };
    // Read, until the relinking: the identities of the pivot and reference.
    std::uint64_t m_nPendingPivot = 0, m_nPendingReference = 0;
    // Read, until the object resolves them against its graphics.
    std::array<std::uint64_t, 3> m_nPendingLabels{};
    std::uint64_t m_nPendingMarker = 0;

    // --- identity --------------------------------------------------------
    // The key polyline vertices name the node by; unique in the process.
    std::uint64_t GetLinkId() const { return m_nLinkId; }
    // The live node of that key; none.
    static CCodeVertex* FromLinkId(std::uint64_t id);
    // Every node added to an object, oldest first, while it lives.
    static const std::vector<CCodeVertex*>& GetCreatedVertices();
    // Called by XCode::AddVertex; a node is recorded once.
    void RecordCreated();
    void ForgetCreated();
    // Many nodes forgotten in one walk of the list, as a bulk deletion needs:
    // one walk per node would grow with the square of the nodes.
    static void ForgetCreated(const std::vector<CCodeVertex*>& nodes);

    // XViseeCodeNode
    XViseeCodedObject* GetOwnerObject() const override;
    const XViseeCodeNode* GetPivotNode() const override { return m_pPivot; }
    const XViseeCodeNode* GetReferenceNode() const override { return m_pReference; }
    CVisee* GetNodeVisee() const override { return m_pVisee; }
    XViseeCodeValues GetCodeValues() const override;
    void ViseeDestroyed(const CVisee* visee) override;

    // The record "CVERTEX".
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    std::int32_t m_nLiaison = 0;
    std::int32_t m_nNbParam = 0;
    std::array<std::int32_t, 6> m_nParam{};
    Distances m_distances;
    std::string m_strCommentaire;
    // The third label text follows the segment after the node.
    double m_dSegLabelDistance = 0.0, m_dSegLabelOffset = 0.0;
    std::uint8_t m_bSegLabelPlaced = 0, m_bSegLabelCentred = 0;
    // 1 when the node sits in its pivot's sub-nodes rather than its dependants.
    std::uint16_t m_nSubNodeOfPivot = 0;
    std::int32_t m_nNonNivele = 0;
    // Associated codes of the code that are not valid at this node.
    std::vector<std::string> m_arrExcludedAssociated;
    double m_dAngleXY = 0.0; // with the station's orientation
    // An associated code of the pivot's code made this node.
    std::uint8_t m_bGeneratedByAssociated = 0;
    double m_dDeplacementX = 0, m_dDeplacementY = 0; // in the observation's frame
    std::int32_t m_nNumVertex = 0;                   // 1-based, negative for the last
    double m_dPente = 0, m_dLongueur = 0, m_dLongueurSP = 0;
    double m_dDeplacementRotation = 0, m_dDeplacementZ = 0;
    double m_dEchelleX = 1.0, m_dEchelleY = 1.0, m_dEchelleZ = 1.0;
    // The identity the node was read under from a site file.
    std::uint64_t m_nStoredIdentity = 0;
    // The object that lists the node (set by XCode::AddVertex).
    XCode* m_pObject = nullptr;
    // "TAG:value" of each counter the node's attribute block took, so that a
    // rebuild shows the same numbers (a symbol keeps them in its attributes).
    std::vector<std::string> m_arrCounterValues;

private:
    // The object's record resolves the graphic references it read.
    friend class XCode;
    void ReplaceGraphic(XEntity*& slot, XEntity* entity);
    // The V0 of the observation's station, radians; false without one.
    bool GetStationOrientation(double& v0) const;

    CVisee* m_pVisee = nullptr;
    std::unique_ptr<CVisee> m_ownedVisee;
    CCodeVertex* m_pPivot = nullptr;
    CCodeVertex* m_pReference = nullptr;
    std::vector<CCodeVertex*> m_dependants;
    std::vector<CCodeVertex*> m_subVertices;
    XEntity* m_pLabelText[3] = {nullptr, nullptr, nullptr};
    XEntity* m_pSymbolInsert = nullptr;
    XEntity* m_pPointMarker = nullptr;
    std::uint64_t m_nLinkId = 0;
    bool m_bCreated = false;
};
