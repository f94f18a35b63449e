/*
 * Places a named block in a drawing and keeps the reference's box, its attributes and its database
 * mirrors in step with that placement. The edits here change the insertion, scales or rotation and
 * then call UpdateExtents, which finds the block by name again, recomputes the box and finally
 * updates the DWG mirror. The attributes lie in world coordinates and are owned by the reference,
 * so copying and deleting it handles them too. Copying goes through Clone, then adds the result to
 * the layer and moves it.
 */
#include "entities/XInsert.h"

#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityMesures.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>

KST_IMPLEMENT_SERIAL(XInsert, "XInsert", 0)

namespace {

// References whose definition is being checked, so that blocks placing each
// other count once instead of recursing without end.
std::vector<const XBlock*>& BlocksBeingChecked() {
    static std::vector<const XBlock*> blocks;
    return blocks;
}

} // namespace

XInsert::XInsert(const XEntityExtents& box) : XEntity(box) {
    m_nKind = kKind;
    m_insertion[0] = box.xmin;
    m_insertion[1] = box.ymin;
    m_insertion[2] = box.zmin;
}

XInsert::XInsert() {
    m_nKind = kKind;
}

XInsert::~XInsert() {
    DeleteAttributes();
}

// The reading order must match the writing order exactly, since the values carry no names in the
// archive.
void XInsert::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_blockName);
        ar.WriteU16(m_insertWord);
        for (double v :
             {m_insertion[0], m_insertion[1], m_insertion[2], m_scaleX, m_scaleY, m_scaleZ, m_rotation})
            ar.WriteF64(v);
        ar.WriteObjectArray(m_attributes);
        return;
    }
    m_blockName = ar.ReadString();
    m_insertWord = ar.ReadU16();
    for (double* v :
         {&m_insertion[0], &m_insertion[1], &m_insertion[2], &m_scaleX, &m_scaleY, &m_scaleZ, &m_rotation})
        *v = ar.ReadF64();
    // Attributes already held are destroyed with their mirrors before the archived ones come in,
    // so reading into a used reference does not mix the two sets.
    DeleteAttributes();
    std::vector<std::unique_ptr<XEntity>> attributes;
    ar.ReadObjectArray(attributes);
    for (auto& attribute : attributes)
        if (attribute) m_attributes.push_back(std::move(attribute));
    m_forceLayer = false;
}

// Also runs from the destructor. Each attribute leaves the list before its mirrors are erased, and
// an exception from the DWG side is swallowed, so its DGN element and JSON form are still dealt
// with and the loop goes on to the next.
void XInsert::DeleteAttributes() {
    while (!m_attributes.empty()) {
        std::unique_ptr<XEntity> attribute = std::move(m_attributes.front());
        m_attributes.erase(m_attributes.begin());
        try {
            attribute->EraseDwgObject();
        } catch (...) {
        }
        attribute->EraseDgnElement();
        attribute->ClearJson();
    }
}

void XInsert::AddAttribute(std::unique_ptr<XEntity> attribute) {
    if (attribute) m_attributes.push_back(std::move(attribute));
}

bool XInsert::CheckDefinition() {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) {
        XShowMessage(kMbIconInformation, FillMessage(GetString(54325), {m_blockName}));
        return false;
    }
    // The use is counted before the test for a cycle. If A places B and B places A, checking a
    // reference to A gives A 2 uses and B 1, then stops.
    ++block->m_useCount;
    std::vector<const XBlock*>& checking = BlocksBeingChecked();
    if (std::find(checking.begin(), checking.end(), block) != checking.end()) return true;
    checking.push_back(block);
    try {
        // The nested answers are ignored: a block missing deeper down shows its own message, but
        // this reference still answers true.
        for (XEntity* entity : block->GetEntities())
            if (entity && entity->m_nKind == kKind) entity->CheckDefinition();
    } catch (...) {
        // The block must leave the list on a throw too, or later checks would take it for one in
        // progress and skip its members.
        checking.pop_back();
        throw;
    }
    checking.pop_back();
    return true;
}

void XInsert::Move(const double from[3], const double to[3]) {
    for (int i = 0; i < 3; ++i)
        m_insertion[i] += to[i] - from[i];
    for (auto& attribute : m_attributes)
        attribute->Move(from, to);
    UpdateExtents();
}

XEntity* XInsert::Copy(const double from[3], const double to[3]) {
    // Without a document there is nowhere to add the copy, so nothing is cloned and the caller
    // must expect null.
    if (!m_pDoc) return nullptr;
    auto* copy = static_cast<XInsert*>(Clone());
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    copy->UpdateExtents();
    return copy;
}

void XInsert::Rotate2(const double centre[2], double angle) {
    RotatePoint(centre[0], centre[1], angle, m_insertion[0], m_insertion[1]);
    m_rotation += angle;
    UpdateExtents();
}

void XInsert::Scale(const double c[3], double factor) {
    ScalePoint(c[0], c[1], c[2], factor, m_insertion[0], m_insertion[1], m_insertion[2]);
    m_scaleX *= factor;
    m_scaleY *= factor;
    m_scaleZ *= factor;
    UpdateExtents();
}

void XInsert::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    ScalePoint(cx, cy, cz, factor, m_insertion[0], m_insertion[1], m_insertion[2]);
    UpdateExtents();
}

XEntity* XInsert::Clone() const {
    auto* copy = new XInsert(m_extents);
    CloneCommonTo(*copy);
    copy->m_insertWord = m_insertWord;
    copy->m_blockName = m_blockName;
    // The constructor took the box's low corner as the insertion point, so the real one has to be
    // copied over it.
    std::copy(std::begin(m_insertion), std::end(m_insertion), copy->m_insertion);
    copy->m_scaleX = m_scaleX;
    copy->m_scaleY = m_scaleY;
    copy->m_scaleZ = m_scaleZ;
    copy->m_rotation = m_rotation;
    for (const auto& attribute : m_attributes) {
        std::unique_ptr<XEntity> clone(attribute->Clone());
        // The clone gets the document here, as AddAttribute only takes ownership and ignores a
        // null.
        if (clone) clone->m_pDoc = m_pDoc;
        copy->AddAttribute(std::move(clone));
    }
    return copy;
}

void XInsert::UpdateExtents() {
    // The box is emptied first, so a reference whose block is missing keeps no stale extents, and
    // its owner block becomes null below.
    m_extents = XEntityExtents{};
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    SetOwnerBlock(block);
    if (!block) {
        // While the document reads its drawing it gathers the names to say
        // them once, rather than stopping the opening at every reference.
        if (!m_pDoc || !m_pDoc->TellMissingBlock(m_blockName))
            XShowMessage(kMbIconError, FillMessage(GetString(54176), {m_blockName}));
        return;
    }
    XEntityExtents e = block->m_extents;
    if (e.xmin < -8.34e28) {
        XShowMessage(kMbIconInformation, FillMessage(GetString(54323), {block->m_name}));
        e = XEntityExtents{};
    }
    const double* b = block->m_basePoint;
    // Bounds are taken relative to the base point and then scaled: a block from 0 to 10 with base
    // 5 and scale 2 runs from -10 to 10, which an insertion at 100 turns into 90 to 110.
    double x1 = (e.xmin - b[0]) * m_scaleX, x2 = (e.xmax - b[0]) * m_scaleX;
    double y1 = (e.ymin - b[1]) * m_scaleY, y2 = (e.ymax - b[1]) * m_scaleY;
    const double zlow = (e.zmin - b[2]) * m_scaleZ, zhigh = (e.zmax - b[2]) * m_scaleZ;
    if (m_rotation != 0) {
        const double c = std::cos(m_rotation), s = std::sin(m_rotation);
        double xs[4], ys[4];
        // All four corners are turned because any of them can become an extreme: a box from (0, 0)
        // to (4, 2) turned by 90 degrees spans x -2 to 0 and y 0 to 4.
        const double corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
        for (int i = 0; i < 4; ++i) {
            xs[i] = corners[i][0] * c - corners[i][1] * s;
            ys[i] = corners[i][0] * s + corners[i][1] * c;
        }
        x1 = *std::min_element(xs, xs + 4), x2 = *std::max_element(xs, xs + 4);
        y1 = *std::min_element(ys, ys + 4), y2 = *std::max_element(ys, ys + 4);
    }
    m_extents = {x1 + m_insertion[0], y1 + m_insertion[1],    x2 + m_insertion[0],
                 y2 + m_insertion[1], m_insertion[2] + zhigh, m_insertion[2] + zlow};
    // A negative scale swaps low and high bounds (0 to 10 at -1 gives 0 and -10), so they are put
    // in order before the attributes widen the box.
    NormalizeExtents(m_extents);
    for (const auto& attribute : m_attributes)
        XBlock::Widen(m_extents, attribute->GetExtents());
    UpdateDwgEntity();
}

// Each reference adds one to the count, whatever its block holds.
void XInsert::AccumulateMeasures(XEntityMesures& measures) const {
    XEntity::AccumulateMeasures(measures);
    measures.m_sums[XEntityMesures::kNombre] += 1.0;
}
