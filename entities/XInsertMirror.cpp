/*
 * Keeps an insert in step with its mirror in the drawing, a block reference on the DWG side or a
 * cell on the DGN side, by writing, updating, reading and erasing it. m_idDwg and DgnId() tell
 * which mirror exists, and the back end setting steers updates and erasures. Writing needs a block
 * that is already known: with a block record for DWG, with a cell library model or as a 2D '*'
 * block for DGN. Reading a cell can instead build the missing block from the cell's children. On
 * writing, attributes are paired with the mirror's attribute objects or tags by order.
 */
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XCellBuilder.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityRows.h"
#include "entities/XInsert.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <utility>

using namespace platform::drawing;

namespace {

// Scale factors this small become 1.0 in the reference itself.
void FixScale(double& s) {
    // Changes the caller's variable: 0.000004 and -0.000004 become 1.0, while 0.00002 and -1 stay.
    if (std::fabs(s) < 1e-5) s = 1.0;
}

} // namespace

// A null space means the current space of the document's database. The block and its record are
// checked before anything is created, so those failures leave the drawing untouched. A failure of
// BaseWriteDwg comes later, when the reference is already appended and m_idDwg set.
bool XInsert::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (space.IsNull()) return false;
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XBlock* block = current ? current->FindBlock(m_blockName) : nullptr;
    if (!block || block->m_blockRecordId.IsNull() || !block->m_blockRecordId.IsValid()) return false;
    FixScale(m_scaleX);
    FixScale(m_scaleY);
    FixScale(m_scaleZ);
    const bool is3D = m_pDoc->Is3D();
    auto reference = std::make_unique<DbBlockReference>(
        Point3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : 0), block->m_blockRecordId);
    reference->SetDatabaseDefaults(space.GetDatabase());
    reference->SetRotation(m_rotation);
    reference->SetScaleFactors(Vector3d(m_scaleX, m_scaleY, m_scaleZ));
    {
        // The inner braces close the record before the base calls below work on the new entity.
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        // Ownership goes to the record here; reference is empty afterwards, and the object is
        // reached through m_idDwg only.
        m_idDwg = record->AppendEntity(std::move(reference));
    }
    BaseUpdateDwgEntity();
    if (!BaseWriteDwg(space)) return false;
    UpdateExtents();
    return true;
}

// The attributes go first, while the reference's id still tells whether there is a mirror to take
// them from.
void XInsert::EraseDwgObject() {
    if (!m_idDwg.IsNull() && m_idDwg.IsValid())
        for (const auto& attribute : GetAttributes())
            attribute->EraseDwgObject();
    XEntity::EraseDwgObject();
}

// Without a DWG mirror but with a DGN cell, under the DGN back end, the update becomes a move of
// that cell. Otherwise the reference is rewritten first, then its attributes, then the common
// properties.
void XInsert::UpdateDwgEntity() {
    if (m_idDwg.IsNull() && !DgnId().IsNull() && !XDisplaySettings::Current().dwgBackEnd) {
        FollowDgnCell();
        return;
    }
    if (m_idDwg.IsNull() || !GetOwnerBlock()) return;
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    try {
        auto object = m_idDwg.Open<DbBlockReference>(OpenMode::ForWrite);
        // The insert stops listening while it changes its own mirror, so these writes do not come
        // back to it as notifications.
        object->RemoveReactor(DwgReactor());
        object->SetPosition(Point3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : 0));
        object->SetRotation(m_rotation);
        if (!GetOwnerBlock()->m_blockRecordId.IsNull())
            object->SetBlockTableRecord(GetOwnerBlock()->m_blockRecordId);
        // In 2D the Z factor is neither corrected nor used: the reference gets 1.0 and m_scaleZ
        // keeps its value.
        if (is3D) FixScale(m_scaleZ);
        FixScale(m_scaleY);
        FixScale(m_scaleX);
        object->SetScaleFactors(Vector3d(m_scaleX, m_scaleY, is3D ? m_scaleZ : 1.0));
        // The attributes take the reference's attribute objects in order;
        // those beyond get new ones.
        const std::vector<ObjectId> existing = object->Attributes();
        // Example: with two existing objects and three attributes, the first two attributes take
        // the existing ids and the third gets a newly appended object.
        std::size_t next = 0;
        for (const auto& attribute : GetAttributes()) {
            if (next < existing.size())
                attribute->m_idDwg = existing[next++];
            else
                attribute->m_idDwg = object->AppendAttribute(std::make_unique<DbAttribute>());
        }
    } catch (const std::exception& e) {
        // The failure is reported and goes no further, so the attributes and properties below are
        // still updated.
        ReportMirrorFailure(e);
    }
    // The reference is closed by now, and the loop above has given the attributes their ids, which
    // their own updates need.
    const bool dwg = XDisplaySettings::Current().dwgBackEnd;
    for (const auto& attribute : GetAttributes())
        if (dwg)
            attribute->UpdateDwgEntity();
        else
            attribute->UpdateDgnElement();
    // The properties, and the reactor back on the mirror.
    BaseUpdateDwgEntity();
}

void XInsert::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    Point3d p;
    Vector3d s;
    double rotation = 0;
    ObjectId record;
    std::vector<ObjectId> attributes;
    {
        // Everything is copied into locals so that the reference is closed again before the
        // setters below start changing attributes.
        auto reference = id.Open<DbBlockReference>(OpenMode::ForRead);
        p = reference->Position();
        s = reference->ScaleFactors();
        rotation = reference->Rotation();
        record = reference->BlockTableRecord();
        attributes = reference->Attributes();
    }
    // An insert without a document is read as 3D here, whereas UpdateDwgEntity treats it as 2D.
    const bool is3D = !m_pDoc || m_pDoc->Is3D();
    m_insertion[0] = p.x();
    m_insertion[1] = p.y();
    if (is3D) m_insertion[2] = p.z();
    // The attributes held follow the changes before their own positions are read.
    SetRotation(rotation);
    SetScaleX(s.x());
    SetScaleY(s.y());
    if (is3D) SetScaleZ(s.z());
    // Without a valid record the insert keeps the block name it had.
    if (!record.IsNull() && record.IsValid())
        m_blockName = record.Open<BlockTableRecord>(OpenMode::ForRead)->Name();
    for (const ObjectId& attributeId : attributes) {
        XAttrib* attribute = nullptr;
        // Matching by id makes a repeated read refresh the attributes already held instead of
        // adding them twice.
        for (const auto& held : GetAttributes())
            if (held->m_idDwg == attributeId) attribute = dynamic_cast<XAttrib*>(held.get());
        if (!attribute) {
            auto made = std::make_unique<XAttrib>();
            made->m_pDoc = m_pDoc;
            // The id is what the search above compares, so it must be set for the next read to
            // find this attribute.
            made->m_idDwg = attributeId;
            // The plain pointer is taken before the move empties made; the insert owns the
            // attribute from then on.
            attribute = made.get();
            AddAttribute(std::move(made));
        }
        auto object = attributeId.Open<DbAttribute>(OpenMode::ForRead);
        const Point3d& q = object->Position();
        attribute->m_position[0] = q.x();
        attribute->m_position[1] = q.y();
        // A 2D document's attribute carries height 0, not the attribute's own.
        if (is3D) attribute->m_position[2] = q.z();
        attribute->m_rotation = object->Rotation();
        attribute->SetHeight(object->Height());
        attribute->m_text = object->TextString();
        attribute->m_horizontalMode = static_cast<std::int16_t>(object->HorizontalMode());
        attribute->m_verticalMode = static_cast<std::int16_t>(object->VerticalMode());
        attribute->m_tag = object->Tag();
        if (XEntityDocument* current = XEntityDocument::GetCurrent())
            attribute->m_pLayer = current->FindLayerById(object->LayerId());
    }
}

namespace {

// One evaluator serves all inserts. It starts empty, and while it is empty BindCellChildren leaves
// field texts as they are.
XInsert::FieldTextEvaluator& FieldTexts() {
    static XInsert::FieldTextEvaluator evaluator;
    return evaluator;
}

// Scale and turn of a cell's transformation, read in plan: the scales are
// the lengths of its x and y axes (y negative for a mirroring one), the turn
// that of its x axis, in [0, 2pi).
void DecomposeCellTransform(const std::array<double, 9>& t, double& sx, double& sy, double& rotation) {
    // Example: t[0] = 0, t[1] = -2, t[3] = 2, t[4] = 0 gives scales 2 and 2 and a turn of pi/2. A
    // cell mirrored in x, with t[0] = -1 and t[4] = 1, has determinant -1 and reads as scales 1
    // and -1 with a turn of pi.
    sx = std::hypot(t[0], t[3]);
    sy = std::hypot(t[1], t[4]);
    if (t[0] * t[4] - t[1] * t[3] < 0) sy = -sy;
    rotation = sx > 0 ? std::atan2(t[3], t[0]) : 0.0;
    if (rotation < 0) rotation += 2 * std::numbers::pi;
}

// Scale (x, y, z), then the turn about z, then the move to the point.
Matrix3d CellPlacement(const Vector3d& at, double rotation, const Vector3d& scale) {
    // Each call multiplies on the right, so the last one written acts first on a point. Example:
    // (1, 0, 0) with scale 2, a quarter turn and a move to (10, 0, 0) becomes (2, 0, 0), then (0,
    // 2, 0), then (10, 2, 0).
    Matrix3d m = Matrix3d::Identity();
    m.translate(at);
    m.rotate(Eigen::AngleAxisd(rotation, Vector3d::UnitZ()));
    m.scale(scale);
    return m;
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank and empty strings end here, so the search from the end below is sure to find a
    // character.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// Hands back the evaluator that was in force, so that a caller can restore it later. An empty one
// switches evaluation off.
XInsert::FieldTextEvaluator XInsert::SetFieldTextEvaluator(FieldTextEvaluator evaluator) {
    return std::exchange(FieldTexts(), std::move(evaluator));
}

// The current document's definition wins over one of the same name in the insert's own document.
XBlock* XInsert::FindDgnBlock() const {
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XBlock* block = current ? current->FindBlock(m_blockName) : nullptr;
    if (!block && m_pDoc) block = m_pDoc->FindBlock(m_blockName);
    return block;
}

// There are two ways to write. A block with a cell model in the attached library becomes one cell,
// which this insert then mirrors. A 2D '*' block without a model is written as separate elements,
// and the insert takes no id of its own. Anything else returns false.
bool XInsert::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    DgnDatabase* db = TargetDgnDatabase(owner);
    if (!db) return false;
    if (owner.IsNull()) owner = db->DefaultModelId();
    XBlock* block = FindDgnBlock();
    if (!block) return false;
    const bool is3D = m_pDoc->Is3D();
    DgnDatabase* library = m_pDoc->GetCellLibrary();
    if (block->m_dgnCellId != 0 && library) {
        // A definition inside the drawing itself is no cell library's.
        if (library == db) return false;
        const DgElementId model(library, block->m_dgnCellId);
        if (!model.IsValid()) return false;
        const DgElementId cell = BuildCellFromModel(m_pDoc, model, owner, is3D);
        if (cell.IsNull()) {
            std::fprintf(stderr, "kestrane: cellule %s non écrite dans le dessin\n", m_blockName.c_str());
            return false;
        }
        SetDgnId(cell);
        try {
            FixScale(m_scaleX);
            FixScale(m_scaleY);
            // Scaling comes first, about the origin, and the turn and move follow as a second
            // step. Only that second step binds the tags, so the attributes meet them at their
            // final place.
            const Matrix3d scale = CellPlacement(Vector3d::Zero(), 0, Vector3d(m_scaleX, m_scaleY, 1.0));
            const Matrix3d place =
                CellPlacement(Vector3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : 0.0),
                              m_rotation, Vector3d::Ones());
            int tags = 0;
            if (is3D) {
                TransformDgnElement3d(scale, cell, tags, false);
                tags = 0;
                TransformDgnElement3d(place, cell, tags, true);
            } else {
                TransformDgnElement2d(scale, cell, tags, false);
                tags = 0;
                TransformDgnElement2d(place, cell, tags, true);
            }
            BindCellChildren(cell);
        } catch (const std::exception& e) {
            ReportMirrorFailure(e);
        }
        // Also reached after a reported failure above: the cell exists by then and still receives
        // its properties.
        BaseUpdateDgnElement();
        return BaseWriteDgn(owner, flag);
    }
    // For a group name the number is read from the third character on; other '*' names get graphic
    // group 0.
    if (block->m_dgnCellId == 0 && !is3D && !block->m_name.empty() && block->m_name[0] == '*') {
        // A group written as its members' own elements, in one graphic group.
        const auto group = static_cast<std::uint16_t>(
            block->IsGroupName() ? std::strtoul(block->m_name.c_str() + 2, nullptr, 10) : 0);
        for (XEntity* member : block->GetEntities()) {
            if (!member) continue;
            // Elements from an earlier write are removed first, otherwise writing twice would
            // leave the group in the drawing twice.
            member->EraseDgnElement();
            if (auto* nested = dynamic_cast<XInsert*>(member)) nested->m_forceLayer = m_forceLayer;
            // A member that cannot be written is passed over and the rest go on; the result is
            // true all the same.
            if (!member->WriteDgn(owner, 0)) continue;
            try {
                member->GetDgElementId()
                    .Open<DgGraphicsElement>(DgOpenMode::ForWrite)
                    ->SetGraphicGroup(group);
            } catch (const std::exception& e) {
                ReportMirrorFailure(e);
            }
        }
        return true;
    }
    return false;
}

// With bind false only the geometry changes. With bind true the tags are also handed to the
// attributes, with ranks counted on from tagCounter.
bool XInsert::TransformDgnElement2d(const Matrix3d& matrix, DgElementId element, int& tagCounter, bool bind) {
    TransformDgElement(*element.GetDatabase(), element, matrix);
    if (bind) CountCellTags(element, tagCounter);
    return true;
}

// Same steps as in 2D; the height comes in through the matrix that WriteDgn builds.
bool XInsert::TransformDgnElement3d(const Matrix3d& matrix, DgElementId element, int& tagCounter, bool bind) {
    TransformDgElement(*element.GetDatabase(), element, matrix);
    if (bind) CountCellTags(element, tagCounter);
    return true;
}

// Tags of other types use up no rank. Example: with components line, character tag, numeric tag,
// character tag, the character tags have ranks 0 and 1; an insert with one attribute binds it to
// the first and ignores the second. An element without components is left alone.
void XInsert::CountCellTags(DgElementId element, int& tagCounter) {
    DgnDatabase& db = *element.GetDatabase();
    const auto* complex = dynamic_cast<const DgComplexElement*>(db.Lookup(element.GetNumber()));
    if (!complex) return;
    for (DgElementId part : complex->Components()) {
        const auto* tag = dynamic_cast<const DgTagElement*>(db.Lookup(part.GetNumber()));
        if (!tag || tag->DataType() != DgTagSet::kCharacter) continue;
        // A character tag takes the attribute of its rank among them; extra tags none.
        const auto rank = static_cast<std::size_t>(tagCounter++);
        if (rank < GetAttributes().size()) {
            XEntity* attribute = GetAttributes()[rank].get();
            attribute->SetDgnId(part);
            attribute->UpdateDwgEntity();
        }
    }
}

// Works on the cell's direct children: evaluates their field texts and, when m_forceLayer is set,
// puts them on the insert's layer and colour.
void XInsert::BindCellChildren(DgElementId cell) {
    DgnDatabase& db = *cell.GetDatabase();
    const auto* header = dynamic_cast<const DgComplexElement*>(db.Lookup(cell.GetNumber()));
    if (!header) return;
    DgElementId level;
    std::uint32_t color = 0;
    if (m_forceLayer && m_pLayer) {
        level = m_pLayer->GetDgnLevelId();
        // A colour of -1 stands for the layer's own, so the layer's actual colour is looked up.
        color = static_cast<std::uint32_t>(m_nColor == -1 ? m_pLayer->GetLayerColor() : m_nColor);
    }
    std::vector<DgElementId> parts = header->Components();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto element = db.Open<DgGraphicsElement>(parts[i], DgOpenMode::ForWrite);
        if (auto* text = dynamic_cast<DgText*>(element.get());
            text && !text->Is3d() && FieldTexts() && !text->Text().empty() &&
            (text->Text()[0] == '=' || text->Text()[0] == '?')) {
            // The evaluator works on a copy, and the text changes only if it returns true.
            std::string value = text->Text();
            if (FieldTexts()(*this, value)) text->SetText(value);
        }
        if (!m_forceLayer) continue;
        if (!level.IsNull()) element->SetLevelId(level);
        element->SetColor(color);
        // A nested cell's elements, and in 2D a chain's segments, take the level too.
        const bool nested = dynamic_cast<DgCellHeader2d*>(element.get()) != nullptr ||
                            (!element->Is3d() && (dynamic_cast<DgComplexString*>(element.get()) ||
                                                  dynamic_cast<DgComplexShape*>(element.get())));
        // This goes one step down only, and the inner elements take the level but not the colour.
        if (nested && !level.IsNull())
            for (DgElementId inner : static_cast<DgComplexElement*>(element.get())->Components())
                if (auto g = db.Open<DgGraphicsElement>(inner, DgOpenMode::ForWrite)) g->SetLevelId(level);
    }
}

// With a cell, the attributes are released and the cell is erased. Without one, a '*' insert may
// stand for a group written by WriteDgn, so the members' elements are erased instead.
void XInsert::EraseDgnElement() {
    if (XDisplaySettings::Current().dwgBackEnd) return;
    if (!DgnId().IsNull() && DgnId().IsValid()) {
        m_idDwg = {};
        // The tags are the cell's: they go with it.
        for (const auto& attribute : GetAttributes()) {
            // The attribute stops listening before the cell goes, so the loss of its tag is not
            // reported to it. Tags already erased are not opened.
            if (attribute->DgnId().IsValid() && !attribute->DgnId().IsErased())
                attribute->DgnId().Open<DgElement>()->RemoveReactor(attribute->DgnReactor());
            attribute->SetDgnId({});
        }
        XEntity::EraseDgnElement();
        return;
    }
    SetDgnId({});
    if (!m_blockName.empty() && m_blockName[0] == '*')
        if (XBlock* block = FindDgnBlock())
            for (XEntity* member : block->GetEntities())
                if (member) member->EraseDgnElement();
}

// Turns one child of a cell into block content, or returns null for a child the block cannot use.
// Character tags with a range become attribute definitions; other tags are dropped.
std::unique_ptr<XEntity> XInsert::EntityForCellElement(XEntityDocument* document, const DgElementId& id) {
    std::unique_ptr<XEntity> entity;
    const auto* element = dynamic_cast<const DgGraphicsElement*>(id.GetDatabase()->Lookup(id.GetNumber()));
    if (!element || element->IsErased()) return entity;
    if (const auto* tag = dynamic_cast<const DgTagElement*>(element)) {
        Extents3d box;
        if (tag->DataType() != DgTagSet::kCharacter || !tag->GetRange(box)) return entity;
        auto definition = std::make_unique<XAttDef>();
        definition->m_pDoc = document;
        definition->ReadDgn(id);
        const int mode = definition->m_horizontalMode;
        // In these modes the position read serves as the alignment point too; in other modes the
        // alignment point is left alone.
        if (mode == 1 || mode == 2 || mode == 4) {
            definition->m_alignmentPoint[0] = definition->m_position[0];
            definition->m_alignmentPoint[1] = definition->m_position[1];
        }
        return definition;
    }
    // A nested cell without a name would make a block nothing can place.
    if (const auto* cell = dynamic_cast<const DgCellHeader*>(element); cell && Trimmed(cell->Name()).empty())
        return entity;
    entity = XEntityRows::ForDgn(*element, false);
    if (!entity) return entity;
    // The document must be set before reading, because ReadDgn consults it, for instance to tell
    // 2D from 3D.
    entity->m_pDoc = document;
    entity->ReadDgn(id);
    return entity;
}

void XInsert::ReadDgn(const DgElementId& id) {
    if (id.IsNull() || !id.IsValid()) return;
    std::vector<DgElementId> children;
    Point3d origin;
    std::array<double, 9> transform{};
    std::string name;
    Extents3d box;
    bool hasBox = false;
    try {
        auto cell = id.Open<DgCellHeader2d>();
        children = cell->Components();
        origin = cell->Origin();
        transform = cell->Transformation();
        name = cell->Name();
        hasBox = cell->GetRange(box);
    } catch (const std::exception& e) {
        // Another kind of element leaves the reference as it was.
        ReportMirrorFailure(e);
        return;
    }
    // The common properties come from the first child. SetDgnId follows so that the id held in the
    // end is the cell's.
    if (!children.empty()) BaseReadDgn(children.front());
    SetDgnId(id);
    m_insertion[0] = origin.x();
    m_insertion[1] = origin.y();
    // A 2D cell carries no height: a 2D document's reference keeps its own.
    if (m_pDoc && m_pDoc->Is3D()) m_insertion[2] = 0;
    DecomposeCellTransform(transform, m_scaleX, m_scaleY, m_rotation);
    // A cell of no X scale would scale its members by 1/0.
    FixScale(m_scaleX);
    FixScale(m_scaleY);
    // The block is filed under the trimmed name, and so is the reference:
    // a cell nested in a cell often carries its name with blanks before it.
    const std::string trimmed = Trimmed(name);
    m_blockName = trimmed.empty() ? name : trimmed;
    XEntityDocument* document = XEntityDocument::GetCurrent() ? XEntityDocument::GetCurrent() : m_pDoc;
    // A block already filed under this name is used as it is; the children are read only when it
    // is missing.
    if (document && !document->FindBlock(m_blockName)) {
        auto block = std::make_unique<XBlock>();
        block->m_document = document;
        if (trimmed.empty()) {
            block->SetAnonymousName();
            // Its members are the block's own, no document entities.
            block->m_sharedEntities = false;
            block->m_blockFlags = 0;
        } else {
            block->m_name = trimmed;
        }
        // The children are in drawing coordinates, so the placement is undone in reverse order.
        // Example: with origin (10, 0), a quarter turn and scale 2, a point at (10, 2) moves to
        // (0, 2), turns back to (2, 0) and shrinks to (1, 0).
        const double from[3] = {origin.x(), origin.y(), 0}, to[3] = {0, 0, 0}, centre[3] = {0, 0, 0};
        for (const DgElementId& child : children) {
            std::unique_ptr<XEntity> entity = EntityForCellElement(document, child);
            if (!entity) continue;
            // Block content is no mirror of the cell's children.
            entity->SetDgnId({});
            entity->Move(from, to);
            entity->Rotate2(centre, -m_rotation);
            entity->Scale(centre, 1.0 / m_scaleX);
            // Read before the call below: release() empties entity, and the order in which
            // arguments are evaluated is not fixed.
            XEntityLayer* layer = entity->m_pLayer;
            block->AddEntity(entity.release(), layer);
        }
        block->UpdateExtents();
        document->AdoptBlock(std::move(block));
    }
    SetPlanExtents(hasBox, box);
}

// Applies to the existing cell just the difference between its present placement and the insert's
// fields.
void XInsert::FollowDgnCell() {
    if (!DgnId().IsValid() || DgnId().IsErased()) return;
    try {
        DgnDatabase& db = *DgnId().GetDatabase();
        Matrix3d was = Matrix3d::Identity();
        {
            auto cell = DgnId().Open<DgCellHeader>();
            const auto& t = cell->Transformation();
            // The values are filled in row by row, which puts t[0] and t[3] in the x axis column,
            // as DecomposeCellTransform reads them.
            was.linear() << t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8];
            was.translation() = cell->Origin();
        }
        // A cell flattened in plan has no usable inverse, which the move below needs, so it stays
        // as it is.
        if (std::fabs(was.linear().block<2, 2>(0, 0).determinant()) < 1e-12) return;
        const bool is3D = m_pDoc && m_pDoc->Is3D();
        FixScale(m_scaleX);
        FixScale(m_scaleY);
        // Outside 3D the height is taken from the cell itself, and the Z factor always is, so
        // these cause no movement.
        const Matrix3d now = CellPlacement(
            Vector3d(m_insertion[0], m_insertion[1], is3D ? m_insertion[2] : was.translation().z()),
            m_rotation, Vector3d(m_scaleX, m_scaleY, was.linear()(2, 2)));
        if (now.isApprox(was, 1e-12)) return;
        // The cell is moved as it stands, tags and all: its model may not be
        // at hand (no cell library attached), and its values are the drawing's.
        db.Open<DgElement>(DgnId())->RemoveReactor(DgnReactor());
        // Undoes the old placement, then applies the new one: a cell at (10, 0) whose insert is
        // now at (12, 0), otherwise equal, moves by (2, 0).
        TransformDgElement(db, DgnId(), now * was.inverse());
        ReattachDgnReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}
