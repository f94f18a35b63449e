// A block reference: places the block definition of a name at an insertion
// point with three scale factors and a rotation, and owns the attributes that
// carry this reference's values.
//
// The reference holds no pointer that must stay valid: every use finds the
// block by name in the document, so a block replaced under its name is
// picked up. A reference whose block is missing draws and counts nothing.
#pragma once

#include "entities/CAttributDesc.h"
#include "entities/XEntity.h"
#include "entities/XInsertPlacement.h"
#include "platform/drawing/Geometry.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XAttributeDefaults;
class XAttDef;
class XAttrib;
class XEntityLayer;

class XInsert : public XEntity {
    KST_DECLARE_SERIAL(XInsert)

public:
    static constexpr std::int16_t kKind = 6;

    // The insertion point is the box's (x min, y min, z min).
    explicit XInsert(const XEntityExtents& box);
    XInsert();
    ~XInsert() override;

    void Serialize(platform::Archive& ar) override;
    // The members of the block in world coordinates, under the exchange
    // link only; false (and an empty text) without block or member text.
    bool WriteJsonGeometry() override;
    // Declares the category "SYMBOLE" (insertion, block name, scales) over a
    // prototype reference.
    static void BindSymboleRecord(XDico& dico, XInsert* prototype);
    // The mirror is a block reference to the block's record, which must have
    // been written first; false when the block or its record is missing.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void EraseDwgObject() override;
    // Pushes the placement and the bound block into the mirror, then the
    // entity's properties.
    void UpdateDwgEntity() override;
    // In DGN mode a cell copied from the block's cell model (its character
    // tags bound to the attributes in order), or for a group block its
    // members' own elements; false when the block has neither.
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    // The cell goes, its tags with it; a group's members lose their elements.
    void EraseDgnElement() override;
    // Takes back the placement and the name of a 2D cell; a block of that
    // name missing is made of the cell's children, brought back into the
    // block's frame. The attributes are not read from the cell.
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    // Applies a placement to an element of the reference's cell; with bind,
    // its character tags take the attributes whose rank the counter gives
    // (the counter counts every character tag). True.
    bool TransformDgnElement2d(const platform::drawing::Matrix3d& matrix,
                               platform::drawing::DgElementId element, int& tagCounter, bool bind);
    bool TransformDgnElement3d(const platform::drawing::Matrix3d& matrix,
                               platform::drawing::DgElementId element, int& tagCounter, bool bind);
    // The entity that a child of a cell or an element of a cell model
    // becomes, read from it (its element id still set); null for kinds a
    // block leaves out, nested cells without name included.
    static std::unique_ptr<XEntity> EntityForCellElement(XEntityDocument* document,
                                                         const platform::drawing::DgElementId& id);
    // Field texts ("=" or "?") of a cell copied for a coded symbol: the
    // evaluator rewrites the text and answers whether it did; without one
    // they stay as the model has them. Returns the one installed before.
    using FieldTextEvaluator = std::function<bool(const XInsert& reference, std::string& text)>;
    static FieldTextEvaluator SetFieldTextEvaluator(FieldTextEvaluator evaluator);
    // Takes back the placement and the block name of the mirror; a 2D
    // document's mirror carries no height, so the reference keeps its own
    // height and Z scale there.
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    // Counts a use of the block and of the blocks its nested references
    // place; false (with a message) when the block is missing.
    bool CheckDefinition() override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    void Scale(const double centre[3], double factor) override;
    // A copy with cloned attributes, in the same document but on no layer
    // and in no block or database.
    XEntity* Clone() const override;
    // The box of the block placed by the reference, widened by the
    // attributes; the block found becomes the owner-block field.
    void UpdateExtents() override;
    void Flatten() override { m_insertion[2] = 0; }
    void AccumulateMeasures(XEntityMesures& measures) const override;
    // The insertion point as a GML point.
    bool WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) override;
    std::string GetKindText() const override { return "SYMBOLE"; }
    // The block's snap points placed by the reference, in plan, each x, y once.
    int GetSnapPoints(std::vector<std::array<double, 3>>& points) const override;
    // Places this reference, taken from a block, by the outer reference.
    void TransformByInsert(XInsertPlacement& outer) override;

    // Members of the block drawn, tested and measured through the insert
    // transform, which the reference composes and restores around them.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool inBlock) override;
    void DrawVector(AdaptedDC& device, bool inBlock) override;
    // Only a group block's members show their measure.
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override;
    // -2 with the member hit nearest in plan, else 0.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
    bool IntersectsRect(const double rect[4]) const override;
    // A named block's reference inside the window is removed from the
    // document and destroyed when remove is set (the caller must not use it
    // then); a group's members are cut by the window instead.
    bool ClipToWindow(const XClipWindow& window, bool remove) override;
    // A group block's reference has its members' vertices; any other has the
    // insertion point (at height 0).
    int GetVertexCount() const override;
    std::array<double, 3> GetVertex(int number) const override;
    void GetVertices(std::vector<XCoord>& list) const override;

    // How the reference's placement enters the insert transform: for drawing
    // (the height becomes the insertion's, the by-block colour the
    // reference's), for picking (the height stays), or for the JSON form
    // (the height is added, the base point taken off after turning).
    enum class Compose { kDraw, kPick, kJson };
    void ComposeInsertTransform(Compose form) const;

    // Placement setters: the attributes follow; the caller recomputes the
    // box (UpdateExtents) once done, except that a rotation with attributes
    // recomputes it first. A change of rotation always turns the attributes
    // counter-clockwise.
    double SetInsertionX(double value) { return SetInsertion(0, value); }
    double SetInsertionY(double value) { return SetInsertion(1, value); }
    double SetInsertionZ(double value) { return SetInsertion(2, value); }
    double SetRotation(double value);
    XInsertPlacement GetPlacement() const;

    // Binds the reference to a block and builds one attribute per
    // definition: defaults of the code, of the associated code or of the
    // description, then a value from the tagged values, the positional
    // values or the definition's default. True when the last attribute that
    // searched the lists found no value there; false without block.
    bool SetBlock(const XAttributeDefaults* code, const XAttributeDefaults* associated,
                  const std::string& name, int flag, std::vector<std::string>* positional,
                  std::vector<std::string>* tagged, const CAttributDesc* description, bool scaleTexts,
                  double scaleX, double scaleY, bool resolve);
    XAttrib* FindAttribute(std::string_view tag) const;
    bool GetAttributeValue(std::string& out, std::string_view tag) const;
    // Attributes whose value the user is asked for: no formula, question,
    // number or brace group in their default.
    int CountAttributesToAsk() const;
    // Rewrites entries "tag:value[placement]" from the attributes and gives
    // the list to the document as the block's defaults.
    void SetAttributeValues(std::vector<std::string>& entries);
    // Sets values from "tag:value" entries.
    void AssignAttributeTexts(const std::vector<std::string>& entries);
    // The scale setters stretch the attributes along the block's axes.
    double SetScaleX(double value);
    double SetScaleY(double value);
    double SetScaleZ(double value);
    // Copies of the members placed in the drawing, and the attributes as
    // plain texts; the reference stays (its caller removes it). 0 without block.
    int Explode(XEntityLayer* layer, bool scaleNested, XBlock* attributeBlock, int color, double fx,
                double fy, double fz, bool keepUpright);

    // Erases the attributes' mirrors and destroys them.
    void DeleteAttributes();
    const std::vector<std::unique_ptr<XEntity>>& GetAttributes() const { return m_attributes; }
    // The reference takes the attribute over.
    void AddAttribute(std::unique_ptr<XEntity> attribute);
    // The attribute this reference shows for a definition of its block, as
    // a picture of the block draws it: the definition's fields, its height
    // scaled by the X scale and its width factor by the Y scale, placed by
    // the reference. Not added.
    std::unique_ptr<XAttrib> MakeAttributeOf(const XAttDef& definition) const;

    std::uint16_t m_insertWord = 0;
    std::string m_blockName;
    double m_insertion[3] = {0, 0, 0};
    double m_scaleX = 1.0, m_scaleY = 1.0, m_scaleZ = 1.0;
    double m_rotation = 0; // radians, counter-clockwise
    // Not archived.
    bool m_forceLayer = false;

private:
    double SetInsertion(int axis, double value);
    XBlock* FindDgnBlock() const;
    // Moves the reference's DGN cell to its placement.
    void FollowDgnCell();
    void CountCellTags(platform::drawing::DgElementId element, int& tagCounter);
    void BindCellChildren(platform::drawing::DgElementId cell);

    std::vector<std::unique_ptr<XEntity>> m_attributes;
};

// Appends the point unless one with exactly its x and y is there; true when appended.
bool AddUniqueSnapPoint(std::vector<std::array<double, 3>>& points, const std::array<double, 3>& point);
// Sets the insert transform from the reference (its placement, less the
// bound block's base point), or back to the identity.
void SetInsertTransform(const XInsert& reference, bool set);
