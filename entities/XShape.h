// A GIS object: one record of a table of the document's GIS directory, with
// the geometry type of its features and the entities that draw it.
//
// A coded object carries one as its shape data, with the object as parent
// and in the object's document. The table description is not held: the
// record's fields keep pointers into the table, which the directory owns
// and which outlives the records of its documents; the caller attaches the
// record again (CreateRecord) whenever the table may have changed.
//
// Values read from a site file wait as "NAME:value" texts until the record
// is attached to its table: the directory lives above the entities.
#pragma once

#include "entities/XEntity.h"
#include "settings/CShapeRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XShape : public XEntity {
    KST_DECLARE_SERIAL(XShape)

public:
    static constexpr std::int16_t kKind = 27;

    XShape();
    explicit XShape(const XEntityExtents& extents);
    ~XShape() override;

    // Gives the object a record of the table: a first record (or one of
    // another table) starts from the table's plain defaults, then takes the
    // values waiting from the site file; a record of this table is
    // attached again as the table now stands, each value by its field or
    // its name; the names of those that found no field go to dropped. The
    // record.
    CShapeRecord& CreateRecord(const CShapeRecordDesc& table, std::vector<std::string>* dropped = nullptr);
    bool HasRecord() const { return m_pRecord != nullptr; }
    CShapeRecord* GetRecord() const { return m_pRecord.get(); }
    // Values to keep: a record with fields, or values waiting for their table.
    bool HasFieldTexts() const;
    // The values as "NAME:text", in record order.
    std::vector<std::string> GetFieldTexts() const;
    const std::vector<std::string>& GetPendingTexts() const { return m_arrPendingTexts; }
    // The table the waiting values were read for; empty once attached.
    const std::string& GetPendingTable() const { return m_strPendingTable; }

    // After the common entity record: the geometry type (converted from the
    // shapefile numbering for sites before 53), the table name, one
    // "NAME:text" per value (sites up to 50: the bare texts in field order),
    // then the member entities.
    void Serialize(platform::Archive& ar) override;
    std::vector<XEntity*>* GetChildList() override;

    // The object is a group: it has no drawing object of its own, and what
    // is asked of it is asked of its members.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void EraseDwgObject() override;
    void EraseDgnElement() override;
    bool IsEntityOf(const platform::drawing::ObjectId& id) const override;
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    // Ungroups: the members go back to their own layers at the end of the
    // document's list, and the object deletes itself.
    void ReleaseDependents() override;
    // Takes the entity in, the object its parent; an entity with no drawing
    // object yet joins the drawing database.
    bool AddMember(XEntity* member) override;
    // Lets go of a member that leaves by itself, without deleting it.
    bool RemoveMember(XEntity* member) override;
    void Move(const double from[3], const double to[3]) override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    void Rotate2(const double centre[2], double angle) override;
    // Members on a switched-off or missing layer are not drawn.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IntersectsRect(const double rect[4]) const override;
    // A GIS object is not copied.
    XEntity* Clone() const override { return nullptr; }
    // The union of the members' boxes; a flat box is raised to 0.001.
    void UpdateExtents() override;
    void Flatten() override;
    bool GatherRelated(const double pick[3], double point[3], double tolerance, const XEntityView* view,
                       std::vector<XEntity*>* list) override;
    // The answer of the first member that is hit, in list order.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    void AccumulateMeasures(XEntityMesures& measures) const override;

    // Deletes every member (their drawing objects erased first); the record stays.
    virtual void ClearMembers();
    // The members join the drawing database (as the program's drawing kind wants).
    virtual void AddMembersToDwg();
    virtual void AddMembersToDgn();
    const std::vector<std::unique_ptr<XEntity>>& Members() const { return m_arrMembers; }

    // WKB geometry type of the features (1 point, 2 line string, 3 polygon...).
    std::int32_t m_nGeometryType = 0;

private:
    void ApplyPendingValues();
    void EraseMemberMirrors();

    std::unique_ptr<CShapeRecord> m_pRecord;
    std::vector<std::string> m_arrPendingTexts;
    std::string m_strPendingTable;
    bool m_bPendingPositional = false;
    std::vector<std::unique_ptr<XEntity>> m_arrMembers;
    std::vector<XEntity*> m_memberView; // what GetChildList hands out
};

// The WKB geometry type of an ESRI shape type (1 point, 3 arc, 5 polygon,
// 8 multipoint, their Z and M forms, 31 multipatch); 0 for any other.
std::int32_t ShpTypeToWkbType(std::int32_t shapeType);
