// The base of every drawn object of the survey drawing.
//
// An entity keeps its geometry and properties as plain numbers; it files
// itself in the document archive, writes a JSON exchange text and GML
// geometry, fills the ENTITE record of the data dictionary, mirrors itself as
// one object of the document's DWG-style database (an embedded reactor brings
// the edits made there back into it), and draws and hit-tests itself on a
// device context through a view. Derived classes override the virtual
// operations they need and add their own after them.
//
// Colours are indices 0..255, -1 by layer, -2 by block. The document owns its
// entities, its layers and line types; an entity owns its exchange text and
// its pen state. User-interface thread only.
#pragma once

#include "entities/XDeviceContext.h"
#include "entities/XEntityDgnReactor.h"
#include "entities/XEntityExtents.h"
#include "entities/XEntityReactor.h"
#include "platform/archive/Serializable.h"
#include "platform/drawing/DgElementId.h"
#include "platform/drawing/ObjectId.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class XBlock;
class XClipWindow;
class XCoord;
class XDico;
class XEntityDocument;
class XEntityLayer;
class XEntityLineType;
class XEntityMesures;
class XEntityView;
class AdaptedDC;
class AdaptedPen;
struct XInsertPlacement;
class CAssociationEllipseProjection;

namespace platform::drawing {
class Database;
class DbEntity;
class DbObject;
class DgnDatabase;
class DgElement;
class DgGraphicsElement;
class DgLine;
class Extents3d;
} // namespace platform::drawing

// The record that the category "ENTITE" of the data dictionary describes.
struct XEntityRecord {
    std::int16_t m_nType = 0;
    std::string m_strType;
    std::string m_strLayer;
    std::string m_strLineType;
    std::int16_t m_nColor = 0;

    // Declares the category "ENTITE" with TYPE, STYPE, CALQUE, TYPELIGNE and
    // COULEUR over this record.
    void Register(XDico& dico);
};

// A segment of the contour builder's lists.
struct XSegment {
    double start[3] = {0, 0, 0};
    double end[3] = {0, 0, 0};
    // What the contour builders keep beside the ends.
    std::int32_t m_nFlag = 0;
    std::int64_t m_nValues[11] = {};
};

// A world-space coordinate system a GML export converts into.
struct XGmlTarget {
    const CAssociationEllipseProjection* source = nullptr;
    const CAssociationEllipseProjection* target = nullptr; // carries the EPSG code
};

// What the field work keeps on an entity once it has been staked out: the
// entity owns it, the field work derives its stake-out record from it.
class XEntityStakeOut {
public:
    virtual ~XEntityStakeOut() = default;
};

// The entity is its own DWG reactor (DwgReactor), a base kept private so
// that the reactor's calls stay out of the entity's interface.
class XEntity : public platform::Serializable, private XEntityReactor {
    KST_DECLARE_SERIAL(XEntity)

public:
    enum class HandleCursor { kSizeNwse, kSizeNs, kSizeNesw, kSizeWe };

    XEntity();
    explicit XEntity(const XEntityExtents& extents);
    // Identities taken for count entities made later, on any thread, in an
    // order of the caller's: the first, the others following it. Each is
    // handed to its entity as a ReservedIdentity.
    struct ReservedIdentity {
        std::uint64_t value;
    };
    static std::uint64_t ReserveIdentities(std::size_t count);
    explicit XEntity(ReservedIdentity identity);
    // For an entity made before its place among those reserved was known
    // (read on another thread), while nothing else holds it yet.
    void TakeReservedIdentity(ReservedIdentity identity) { m_nIdentity = identity.value; }
    ~XEntity() override;
    XEntity(const XEntity&) = delete;
    XEntity& operator=(const XEntity&) = delete;

    void CopyProperties(const XEntity& from);

    // Archive record of the common part.
    void Serialize(platform::Archive& ar) override;

    // Exchange forms.
    virtual bool WriteJsonGeometry();
    virtual std::string& WriteJson(std::string& out) const;
    virtual std::string& WriteJsonType(std::string& out) const;
    virtual std::string& WriteJsonIdent(std::string& out) const;
    virtual std::string& WriteJsonColor(std::string& out) const;

    // Mirror.
    virtual bool WriteDwg(platform::drawing::ObjectId space);
    // The owner is a model or a cell header of the DGN database; a null id
    // stands for the database's default model.
    virtual bool WriteDgn(platform::drawing::DgElementId owner, int flag);
    // Sets the element's line style; a scale other than 1.0 goes into a
    // line-style modification linkage. Errors propagate.
    virtual void SetDgnLineStyleLinkage(std::int32_t style, double scale);

    virtual int GetSymbolDisplacement(double& dx, double& dy) const {
        dx = dy = 0;
        return 0;
    }
    virtual void SetSymbolDisplacement(double) {}
    virtual void SetSymbolDisplacementZ(double) {}
    virtual void SetSymbolRotation(double) {}
    virtual int GetSnapPoints(std::vector<std::array<double, 3>>& points) const { return 0; }

    virtual void EraseDwgObject();
    virtual void EraseDgnElement();
    // Erases the entity's mirror in the drawing database of the running back-end.
    static void EraseDrawingObject(XEntity* entity);
    virtual bool IsEntityOf(const platform::drawing::ObjectId& id) const { return id == m_idDwg; }
    virtual void UpdateDwgEntity();
    virtual void UpdateDgnElement();
    virtual void ReadDwg(const platform::drawing::ObjectId& id);
    virtual void ReadDgn(const platform::drawing::DgElementId& element);
    // May remove the entity from its document and delete it: the caller must
    // not use the entity after a call with remove set (or by a class that cuts).
    virtual bool ClipToWindow(const XClipWindow& window, bool remove);
    virtual platform::drawing::ObjectId GetDbObjectId() const { return m_idDwg; }
    virtual platform::drawing::DgElementId GetDgElementId() const { return DgnId(); }
    virtual const XEntityExtents& GetExtents() const { return m_extents; }
    virtual const double* GetDirection() const { return GetNormal(); }
    virtual void RemoveFromDatabase();
    virtual void DetachOdaObject();

    // Vertices, numbered from 1.
    virtual int GetVertexCount() const { return 1; }
    virtual void GetVertices(std::vector<XCoord>& list) const {}
    virtual std::array<double, 3> GetVertex(int number) const { return {m_extents.xmin, m_extents.ymin, 0}; }
    virtual int FindNearestVertex(const double point[3]) const;
    virtual HandleCursor GetHandleCursor(int handle) const;
    virtual int MapVertexIndex(int number) const { return number; }

    virtual void SetRgbColor(std::uint32_t rgb) { m_nRgbColor = rgb; }
    virtual void SetRgbColor2(std::uint32_t) {}
    virtual void BindEntityRecord(XDico* dico, XEntityRecord& record) const;
    // The number of crossings of the horizontal line at y, their x (each
    // followed by its z when asked) in the array, which is emptied first.
    virtual int IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const {
        out.clear();
        return 0;
    }
    virtual void CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const {}
    virtual void ScaleAbout(double cx, double cy, double cz, double factor);
    virtual bool CheckDefinition() { return true; }
    virtual void ReleaseDependents() {}
    // Member entities of a composite (code objects and the like); null otherwise.
    virtual std::vector<XEntity*>* GetChildList() { return nullptr; }
    // A composite forgets one of its members; false when it is not one.
    virtual bool RemoveMember(XEntity* member) { return false; }
    // A composite takes a new member (a piece cut from one of its members); false when it cannot.
    virtual bool AddMember(XEntity* member) { return false; }
    // The code objects (line, symbol and point of a code), and among them the
    // code line and the code symbol, whose members follow their code rather
    // than the drawing.
    virtual bool IsCodeObject() const { return false; }
    virtual bool IsCodeLineOrSymbol() const { return false; }

    // Editing.
    virtual void Move(const double from[3], const double to[3]) {}
    virtual XEntity* Copy(const double from[3], const double to[3]) { return nullptr; }
    virtual void Rotate(const double centre[2], double a, double b, double c, double d) {}
    virtual void Rotate2(const double centre[2], double angle) {}
    // With ask, an entity of a document first asks for the distance.
    virtual XEntity* Offset(const double point[2], double distance, bool ask = false) { return nullptr; }
    virtual void AddZ(double dz) {}
    virtual void Scale(const double centre[3], double factor) {}
    virtual bool ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                                int extra) {
        return false;
    }
    // Where the ray from (px, py) along the bearing meets the entity.
    virtual bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                                 double* outBearing, int mode) const {
        return false;
    }
    virtual void SplitAt(double point[2]) {}

    // Screen drawing.
    virtual void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {}
    virtual void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) {}
    virtual void DrawArc(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                         double end, double radius, double z1, double z2);
    virtual void DrawSegment(XDeviceContext& dc, const XEntityView& view, double x1, double y1, double z1,
                             double x2, double y2, double z2);
    // The screen ends of a segment of world points; false when one lies
    // behind the eye.
    static bool SegmentOnScreen(const XEntityView& view, const double a[3], const double b[3],
                                XDevicePoint& pa, XDevicePoint& pb);
    virtual void DrawDirectionAxes(XDeviceContext& dc, const double point[3], const double direction[3],
                                   const XEntityView& view, const std::string& label);
    virtual void DrawAngleAxes(XDeviceContext& dc, double x, double y, double z, double angle,
                               const XEntityView& view, const std::string& label);
    virtual void DrawText(XDeviceContext& dc, XDevicePoint a, XDevicePoint b, const std::string& text);
    virtual void DrawHandles(XDeviceContext& dc, const XEntityView& view, int mode, int current);
    // Vector output: the pen of the entity is chosen between BeginVector and EndVector.
    virtual void DrawArcVector(AdaptedDC& device, const double centre[3], double start, double end,
                               double radius, double z1, double z2);
    virtual void DrawHandlesVector(AdaptedDC& device, int mode, int current);
    virtual void DrawVector(AdaptedDC& device, bool withProperties) {}
    virtual void BeginVector(AdaptedDC& device);
    virtual void EndVector(AdaptedDC& device);
    // The plain cross of points, observations and stations about a world
    // point: on a device context 3 pixels each side of the centre (each
    // stroke drawn as a line to its end, that end left out), with the
    // entity's pen when withPen; on a vector device two segments of 3 of its
    // pixels each side, between BeginVector and EndVector when withProperties.
    void DrawPlainCross(XDeviceContext& dc, const XEntityView& view, const double p[3], bool withPen);
    void DrawPlainCrossVector(AdaptedDC& device, const double p[3], bool withProperties);
    virtual bool IntersectsRect(const double rect[4]) const;

    virtual XEntity* Clone() const;
    virtual void TransformByInsert(XInsertPlacement& reference) {}
    virtual void UpdateExtents();
    virtual void Flatten() {}
    virtual void SetLayer(XEntityLayer* layer);
    virtual void SetLinetype(XEntityLineType* lineType);
    virtual void SetLinetypeName(const std::string& name);
    virtual void SetScale(double scale);
    virtual bool IsDrawn() const { return m_bDrawn; }
    virtual void SetDrawn(bool drawn) { m_bDrawn = drawn; }
    virtual bool GatherRelated(const double pick[3], double point[3], double tolerance,
                               const XEntityView* view, std::vector<XEntity*>* list);
    // 0 not hit; a vertex number with the vertex test; -2 when the pick lies
    // on the entity's box and the class decides.
    virtual int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                        const XEntityView* view);
    // The base answers whether the target system has an EPSG code (showing
    // a message when not); classes then write their geometry.
    virtual bool WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target);
    virtual void SelectPen(XDeviceContext& dc, const XEntityView& view);
    virtual void RestorePen(XDeviceContext& dc);
    virtual void SetColorIndex(int color);
    virtual void AccumulateMeasures(XEntityMesures& measures) const;

    // Entity-base operations.
    bool AddToDatabase(platform::drawing::Database* dwg = nullptr,
                       platform::drawing::DgnDatabase* dgn = nullptr);
    // The block record that receives new DWG entities; null without a database.
    static platform::drawing::ObjectId GetCurrentSpaceId(platform::drawing::Database* db = nullptr);
    void UpdateOdaObject();
    // The entity mirrored by a database object; null when none.
    static XEntity* FromDbObject(const platform::drawing::DbObject* object);
    static XEntity* FromDgElement(const platform::drawing::DgElement* element);
    // The colour as an RGB value (0x00BBGGRR): for the screen pen, and for the
    // JSON members (white in place of the ink colour).
    std::uint32_t GetPenColor(bool printing) const;
    std::uint32_t GetJsonColor() const;
    std::uint32_t GetVectorColor() const;
    // The kind text of the ENTITE record.
    virtual std::string GetKindText() const;
    // The low 32 bits of the identity travel in the JSON "ident".
    std::uint64_t GetIdentity() const { return m_nIdentity; }
    // Inserts a cut point (z holds its curve parameter) in order of the
    // parameter, skipping one equal in plan to the previous vertex.
    static void InsertCutPoint(std::vector<XCoord>& list, const XCoord& point, const double previous[2]);
    // Casts the ray from (x, y) along the angle on each entity; the nearest
    // point found within 0.1 radian of the angle (compared modulo a turn) wins.
    static bool FindExtensionTarget(double x, double y, double angle, double& outX, double& outY,
                                    double& outAngle, const std::vector<XEntity*>& list, int mode);
    // The pick ray against an arc (counter-clockwise from start to end) or a
    // whole circle lying in the plane of its centre's height: the nearest
    // point of the circle and whether it lies within the tolerance.
    static bool PickArc(const double pick[3], const double centre[3], double radius, double start, double end,
                        const double eye[3], double nearest[3], double tolerance);
    static bool PickCircle(const double pick[3], const double centre[3], double radius, const double eye[3],
                           double nearest[3], double tolerance);
    // The same, recording the hit in the view's candidate list (segments type
    // 0, arcs type 2, circles type 5) when the view keeps one.
    static bool PickSegmentRecord(const double pick[3], const double a[3], const double b[3],
                                  const XEntityView* view, double nearest[3], double tolerance);
    static bool PickArcRecord(const double pick[3], const double centre[3], double radius, double start,
                              double end, const XEntityView* view, double nearest[3], double tolerance);
    static bool PickCircleRecord(const double pick[3], const double centre[3], double radius,
                                 const XEntityView* view, double nearest[3], double tolerance);
    // The segment (two ends, radius 0) or the arc (centre and radius) of an
    // entity under a point; false for kinds that have none.
    static bool GetPickedSegment(const XEntity& entity, const double point[3], double a[3], double b[3],
                                 double& radius);
    // Sets the point's height from the entity under it; false for kinds without heights.
    static bool InterpolateZAt(const XEntity& entity, double point[3]);
    // The first segment with an end (its start looked at first) that no other
    // segment shares within 1e-5 in plan; which is 1 for a free start, 2 for
    // a free end only. Null when every segment is joined at both ends.
    static const XSegment* FindOpenSegmentEnd(const std::vector<XSegment>& list, int& which);
    // The pool's segment that goes on from the current one's end (x and y
    // within 1e-5) turning most to the left, so that a walk keeps the face
    // on its left; a segment that only ends there is turned round when it is
    // not fixed (m_nFlag 0). Going straight back is taken only at a dead
    // end. -1 when nothing goes on.
    static std::ptrdiff_t FindNextSegment(std::vector<XSegment>& pool, const XSegment& current);
    // The segments joined end to end with the given one, in chain order (the
    // given one included), each taken once.
    static std::vector<std::size_t> CollectConnectedSegments(const std::vector<XSegment>& list,
                                                             std::size_t given);
    // A text height in device pixels, halves rounded up.
    static int TextHeightInPixels(const XEntityView& view, double height);
    static bool PointNearSegment(const double pick[3], const double a[3], const double b[3],
                                 const double eye[3], double nearest[3], double tolerance, double* length);
    // The pen that SelectPen chose last, for tests and for classes that draw
    // several parts with it.
    const std::optional<XPen>& GetCurrentPen() const;

    // While one lives on a thread, the pens an entity holds between
    // SelectPen and RestorePen are that thread's, not the entity's: several
    // threads then draw the same entity at once, each into its own band of a
    // picture. Scopes of one thread nest.
    class PensOfThisThread {
    public:
        PensOfThisThread();
        ~PensOfThisThread();
        PensOfThisThread(const PensOfThisThread&) = delete;
        PensOfThisThread& operator=(const PensOfThisThread&) = delete;
    };
    // Marks the entity drawn; several threads drawing it at once may.
    void MarkDrawn() {
        std::atomic_ref<bool> drawn(m_bDrawn);
        if (!drawn.load(std::memory_order_relaxed)) drawn.store(true, std::memory_order_relaxed);
    }
    // Calls draw() with the entity's pen selected, and puts back the pen the
    // device had. When no caller holds the entity's pen, the pen put back is
    // kept on the stack rather than in the entity: a redraw passes over every
    // entity of the drawing.
    template <class F> void DrawWithPen(XDeviceContext& dc, const XEntityView& view, F&& draw);

    // The ink colour: white on a dark screen, black otherwise.
    static std::uint32_t InkColor(bool printing);

    // Members, in the order of the common record where they are archived,
    // but for the flags and small numbers, which stand together where one
    // at a time each would be padded to eight bytes. What few entities use
    // is in the entity's rare part (below), made on first use: a drawing of
    // a million lines carries none of it.
    platform::drawing::ObjectId m_idDwg;
    XEntityDocument* m_pDoc = nullptr;
    XEntityLayer* m_pLayer = nullptr;
    std::uint8_t m_bActive = 1;
    bool m_bDrawn = true;
    std::int16_t m_nKind = -1;
    std::int16_t m_bOwnLineType = 0;
    std::int16_t m_bOwnColor = 0;
    std::int16_t m_nColor = -1;
    std::int16_t m_nBackgroundMap = -1;
    std::int16_t m_bTransparent = 1;
    std::int16_t m_bHighlighted = 0;
    std::int16_t m_nDrawOrder = 0;
    std::int16_t m_nSpare = 0;
    std::uint32_t m_nRgbColor = 0;
    XEntityLineType* m_pLineType = nullptr;
    XEntityExtents m_extents;
    std::uint64_t m_nSavedIdentity = 0;
    XEntity* m_pParent = nullptr;

    // The line-type scale of the common record; 1 for most. Storing it
    // leaves the mirrors as they are (SetScale updates them).
    double GetLineTypeScale() const;
    void StoreLineTypeScale(double scale);
    // The block whose definition holds the entity; null for the drawing's own.
    XBlock* GetOwnerBlock() const;
    void SetOwnerBlock(XBlock* block);
    // The mirror in the DGN database; null when none.
    const platform::drawing::DgElementId& DgnId() const;
    void SetDgnId(const platform::drawing::DgElementId& id);
    // The extrusion direction of the common record; (0, 0, 1) for most.
    const double* GetNormal() const;
    void SetNormal(const double normal[3]);
    // The point of the entity that the last pick found (zeros before any).
    const double* GetHitPoint() const;
    double* HitPoint();
    // Null sets zeros, without making the rare part for them.
    void SetHitPoint(const double point[3]);
    // The exchange text (empty when none).
    const std::string& GetJson() const;
    std::string& Json();
    void ClearJson();
    // The group whose shared entities the entity belongs to; null when none.
    XBlock* GetGroupBlock() const;
    void SetGroupBlock(XBlock* block);
    // Three words the polylines keep for their vertices.
    const std::uint32_t* GetWords() const;
    void SetWords(const std::uint32_t words[3]);
    // Made by dynamic creation: the program's start time; 0 otherwise.
    std::int64_t GetTimeStamp() const { return m_bStampedAtStart ? ProgramStartTime() : 0; }
    // The parent's saved identity read from an archive, until the document relinks it.
    std::uint64_t GetParentIdentity() const;
    void SetParentIdentity(std::uint64_t identity);
    // Null until the entity is first staked out; kept from one stake-out to the next.
    XEntityStakeOut* GetStakeOut() const;
    void SetStakeOut(std::unique_ptr<XEntityStakeOut> record);
    // The reactor that ties the entity to its DWG mirror.
    XEntityReactor* DwgReactor() { return this; }
    // The reactor that ties the entity to its DGN mirror, made when first asked.
    XEntityDgnReactor* DgnReactor();

    // Told of every entity being destroyed, so that the current drawing tool
    // can forget it (only the address may be compared: the entity is half
    // destroyed); returns the listener installed before.
    using DestroyListener = void (*)(const XEntity*);
    static DestroyListener SetDestroyListener(DestroyListener listener);

    // The time the program started, stamped on entities made by dynamic creation.
    static std::int64_t ProgramStartTime();

protected:
    // What a clone takes of the original's common part: document, kind, line
    // type, colour, order and JSON text; not its layer, block or map, since
    // the copy is placed anew.
    void CloneCommonTo(XEntity& copy) const;

    // The base operations themselves, for the setters and the class overrides.
    void BaseUpdateDwgEntity();
    bool BaseWriteDwg(platform::drawing::ObjectId space);
    void BaseReadDwg(const platform::drawing::ObjectId& id);
    void BaseUpdateDgnElement();
    bool BaseWriteDgn(platform::drawing::DgElementId owner, int flag);
    void BaseReadDgn(const platform::drawing::DgElementId& id);
    // The DGN readers' common path: the common properties, then the element
    // opened for reading and handed to read when it is of class T. False
    // when the id is null, the element of another class or the read failed
    // (a failure is reported); the result of read otherwise.
    template <class T, class F> bool ReadDgnElementAs(const platform::drawing::DgElementId& id, F&& read) {
        return ReadDgnElement(id, [&](const platform::drawing::DgGraphicsElement& element) {
            const auto* typed = dynamic_cast<const T*>(&element);
            return typed && read(*typed);
        });
    }
    bool ReadDgnElement(const platform::drawing::DgElementId& id,
                        const std::function<bool(const platform::drawing::DgGraphicsElement&)>& read);
    // A geometric change makes a new mirror in place of the old one, in
    // whichever database holds it; a failure is logged.
    void RecreateMirror();
    // The position a point-like entity reads back from its line element:
    // the start point in plan, its height only from a 3D element in a 3D
    // document (or without document), since a 2D drawing holds no heights
    // and must not flatten the entity's own. False when nothing was read.
    bool ReadDgnPosition(const platform::drawing::DgElementId& id, double& x, double& y, double& z);
    // The plan box of the mirror, or an inverted one when it has none; no height.
    void SetPlanExtents(bool found, const platform::drawing::Extents3d& box);
    // A new line element (2D or 3D by the document's "3D" option) in a model
    // or a cell header of the DGN database, a null owner standing for the
    // default model; throws NotThatKindOfClass for any other owner.
    platform::drawing::DgElementId AppendDgnLine(platform::drawing::DgElementId owner, const double a[3],
                                                 const double b[3]);
    // The same for a line of the caller's class (our own mirrors), its ends
    // taken as given; null (the line dropped) without a DGN database.
    platform::drawing::DgElementId AppendDgnLine(platform::drawing::DgElementId owner,
                                                 std::unique_ptr<platform::drawing::DgLine> line,
                                                 const double a[3], const double b[3]);
    // The mirror of one of our own DGN classes of lines (registered by
    // name; none without the class): made by its class, handed to bind (which
    // gives it its entity and answers whether it is of the expected class),
    // with both ends at the given point, then given the common properties.
    // True when a mirror exists already; false when none is made, an owner
    // of another kind than a model or a cell included (reported).
    bool WriteDgnMirror(platform::drawing::DgElementId owner, int flag, std::string_view className,
                        const double at[3], const std::function<bool(platform::drawing::DgLine&)>& bind);
    // The DWG mirror made by make (given the document's "3D" option; null
    // writes nothing) in the space, the current one of the entity's own
    // database when none is given, with the common properties; then the
    // base write. A drawing error of make is reported and answers false.
    bool WriteDwgMirror(platform::drawing::ObjectId space,
                        const std::function<std::unique_ptr<platform::drawing::DbEntity>(bool is3D)>& make);
    // The DGN mirror added by append (null when none), with the common
    // properties; then the base write. A drawing error is reported and
    // answers false.
    bool WriteDgnElement(platform::drawing::DgElementId owner, int flag,
                         const std::function<platform::drawing::DgElementId()>& append);
    // Moves both ends of the line element that mirrors the entity, without
    // the move coming back through its reactor; false (reported) when the
    // mirror is no line or cannot be opened.
    bool SetDgnLineEnds(const double a[3], const double b[3]);
    // The DGN database that receives new elements: the given one, the
    // current document's, the entity's own document's; null when none.
    platform::drawing::DgnDatabase* TargetDgnDatabase(platform::drawing::DgElementId owner) const;
    // The base pick: layer, drawn flag, vertices, box.
    int BaseHitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                    const XEntityView* view);
    bool BaseIntersectsRect(const double rect[4]) const;
    bool BaseClipToWindow(const XClipWindow& window) const;
    // Marks the background map of the entity modified (entities without parent).
    void MarkBackgroundMap();
    // The document to mirror into: the entity's own, which must mirror.
    bool CanMirror() const;
    // A mirror failure that nothing shows still goes to the log.
    void ReportMirrorFailure(const std::exception& error) const;
    // Puts the reactor back on the mirror after the entity's own write.
    void ReattachReactor();
    void ReattachDgnReactor();

private:
    friend class XEntityReactor;
    friend class XEntityDgnReactor;
    // Between SelectPen and RestorePen, and between BeginVector and
    // EndVector: the device's previous pen and the entity's own.
    struct PenState {
        std::optional<XPen> pen;
        std::optional<XPen> previousPen;
        std::shared_ptr<AdaptedPen> previousVectorPen;
        std::shared_ptr<AdaptedPen> vectorPen;
    };
    PenState& HeldPens();
    // Lets the pens go once neither a draw nor a vector output holds them.
    void ReleasePensIfDone();
    // Where the pens of a draw are held: the entity's own, or the calling
    // thread's while it keeps them (PensOfThisThread); null when the thread
    // holds none for the entity and none is to be made.
    struct ThreadPens;
    static ThreadPens& PensKeptByThread();
    // Null when the entity holds no pens and none is to be made.
    std::unique_ptr<PenState>* DrawPens(bool make) const;
    // The entities' own pens, outside them: few hold any at a time.
    struct OwnPens;
    static OwnPens& PensHeldByEntities();
    void ForgetOwnPens() const;

    struct Rare;
    Rare& MakeRare();

    std::uint64_t m_nIdentity;
    std::unique_ptr<Rare> m_pRare;
    // Last, so that a derived class's first small member fills the padding after it.
    bool m_bStampedAtStart = false;
    // Whether the entity holds pens of its own, kept beside it from a draw's
    // SelectPen to its RestorePen: the million lines of a large drawing do
    // not each carry the room of their record.
    mutable bool m_bHoldsPens = false;
};

// The pen an entity gets (colour, width and dashes); SelectPen selects it.
XPen ComputeEntityPen(const XEntity& entity, const XEntityView& view, bool printing);

template <class F> void XEntity::DrawWithPen(XDeviceContext& dc, const XEntityView& view, F&& draw) {
    if (GetCurrentPen()) {
        SelectPen(dc, view);
        draw();
        RestorePen(dc);
        return;
    }
    const XPen pen = ComputeEntityPen(*this, view, dc.IsPrinting());
    const XPen previous = dc.SelectPen(pen);
    dc.SetTextColor(pen.color);
    draw();
    dc.SelectPen(previous);
}

// Colour of an index of the DWG or DGN table for a device (0x00BBGGRR); the ink
// colour stands for 7 (DWG), 0 (DGN) and anything out of range.
std::uint32_t TableColor(int index, bool dgn, std::uint32_t ink, const XEntityDocument* doc);
