// The text's mirror: a text of the DWG-style database or a text element of
// the DGN-style one, written, refreshed and read back.
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "entities/XText.h"
#include "geodesy/XMath.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgnDatabase.h"

#include <cmath>
#include <memory>

using namespace platform::drawing;

// Works on the caller's copies only: the stored rotation and position stay as they are, whatever
// the mirror receives.
void XText::UprightPlacement(double& rotation, double position[3]) const {
    rotation = m_rotation;
    std::copy(std::begin(m_position), std::end(m_position), position);
    if (!m_keepUpright) return;
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    // The angle as seen in the view. Without a current document the display rotation counts as 0.
    double v = XMath::CadrerRadian((current ? current->GetDisplayRotation() : 0.0) + m_rotation);
    if (v >= 2 * M_PI) v -= 2 * M_PI;
    // Both bounds are excluded, so a text exactly vertical in the view is not turned. With no
    // display rotation, a text of height 2 at (10, 5) turned by π gets rotation 0 and position
    // (10, 3).
    if (v > M_PI / 2 && v < 3 * M_PI / 2) {
        // Half a turn about the point half a height above the insertion
        // point, so that the text reads from left to right in the view.
        rotation = m_rotation - M_PI;
        position[0] += m_height * std::cos(m_rotation + M_PI / 2);
        position[1] += m_height * std::sin(m_rotation + M_PI / 2);
    }
}

bool XText::WriteDwg(ObjectId space) {
    if (m_text.empty() || !CanMirror()) return false;
    // A null space means the document's current one. If that is null too, no text is created and
    // only BaseWriteDwg runs.
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (!space.IsNull()) {
        const bool is3D = m_pDoc->Is3D();
        auto text = std::make_unique<DbText>();
        text->SetDatabaseDefaults(space.GetDatabase());
        text->SetPosition(Point3d(m_position[0], m_position[1], is3D ? m_position[2] : 0));
        text->SetAlignmentPoint(
            Point3d(m_alignmentPoint[0], m_alignmentPoint[1], is3D ? m_alignmentPoint[2] : 0));
        {
            // The braces close the block record as soon as the text is appended. The database then
            // owns the text, and it is reached through m_idDwg alone.
            auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
            m_idDwg = record->AppendEntity(std::move(text));
        }
        BaseUpdateDwgEntity();
        {
            auto text = m_idDwg.Open<DbText>(OpenMode::ForWrite);
            // The reactor is detached before the edits below, so that they do not notify it.
            text->RemoveReactor(DwgReactor());
            double rotation = 0, position[3];
            UprightPlacement(rotation, position);
            // Replaces the position given at creation with the upright one; the two are equal
            // unless the text was turned.
            text->SetPosition(Point3d(position[0], position[1], is3D ? position[2] : 0));
            text->SetRotation(rotation);
            double height = m_height;
            // A text without height takes its style's. If that is 0 as well, the height set by the
            // database defaults stays.
            if (height == 0 && m_style) height = m_style->GetScaledHeight();
            if (height != 0) text->SetHeight(height);
            text->SetWidthFactor(1.0);
            text->SetTextString(m_text);
            text->SetHorizontalMode(m_horizontalMode);
            text->SetVerticalMode(m_verticalMode);
            if (m_style && !m_style->GetDwgStyleId().IsNull()) text->SetTextStyle(m_style->GetDwgStyleId());
        }
        // Runs after the block above, once the text opened for writing is closed again.
        BaseUpdateDwgEntity();
    }
    return BaseWriteDwg(space);
}

bool XText::IsTextOwner(DgElementId owner) {
    if (owner.IsNull()) return false;
    // The default model is recognised by its id, without opening it. Other owners are opened and
    // judged by their class; a null element fails both casts and is refused.
    if (owner == owner.GetDatabase()->DefaultModelId()) return true;
    auto element = owner.Open<DgElement>();
    return dynamic_cast<const DgModel*>(element.get()) || dynamic_cast<const DgCellHeader2d*>(element.get());
}

bool XText::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror() || owner.IsNull()) return false;
    if (!IsTextOwner(owner) || m_text.empty()) return false;
    DgnDatabase* db = owner.GetDatabase();
    const bool is3D = m_pDoc->Is3D();
    std::unique_ptr<DgText> text;
    if (is3D)
        text = std::make_unique<DgText3d>();
    else
        text = std::make_unique<DgText2d>();
    double rotation = 0, position[3];
    UprightPlacement(rotation, position);
    DgTextProperties props;
    props.origin = Point3d(position[0], position[1], is3D ? position[2] : 0);
    props.height = m_height;
    // A width of 1e-5 or less counts as unset and the height stands in for it. An unset font,
    // below 0, is likewise written as 0. ReadDgn takes both values back as they were written, so
    // the unset marks do not survive a write and a read.
    props.length = m_dgnWidth > 1e-5 ? m_dgnWidth : m_height;
    props.rotation = rotation;
    props.font = m_dgnFont >= 0 ? static_cast<std::uint32_t>(m_dgnFont) : 0;
    props.justification = GetJustification();
    // The element is not in a database yet and was not opened for writing, so its count is raised
    // by hand around the two setters. The count and the change flag are reset before the element
    // is handed over.
    text->m_writeOpens = 1;
    text->SetText(m_text);
    text->SetTextProperties(props);
    text->m_writeOpens = 0;
    text->m_changed = false;
    // IsTextOwner has already limited the owner to a model or a 2D cell, so whatever is not a
    // model here is a cell and takes the text as a component.
    const bool isModel = owner == db->DefaultModelId() ||
                         db->Open<DgElement>(owner)->ElementType() == static_cast<int>(DgElementType::Model);
    // The element moves into the database, so its id must be stored now for the base calls that
    // follow.
    SetDgnId(isModel ? db->AddElement(owner, std::move(text)) : db->AddComponent(owner, std::move(text)));
    BaseUpdateDgnElement();
    return BaseWriteDgn(owner, flag);
}

void XText::UpdateDwgEntity() {
    RecreateMirror();
}

void XText::ReadDwgText(const DbText& text) {
    // A 2D document's mirror carries height 0, not the text's own.
    const bool heights = !m_pDoc || m_pDoc->Is3D();
    const Point3d& p = text.Position();
    const Point3d& a = text.AlignmentPoint();
    m_position[0] = p.x(), m_position[1] = p.y();
    m_alignmentPoint[0] = a.x(), m_alignmentPoint[1] = a.y();
    if (heights) m_position[2] = p.z(), m_alignmentPoint[2] = a.z();
    m_horizontalMode = static_cast<std::int16_t>(text.HorizontalMode());
    m_verticalMode = static_cast<std::int16_t>(text.VerticalMode());
    // The style is null when there is no document, or when the document finds none for the id.
    XEntityStyle* style = m_pDoc ? m_pDoc->FindStyleById(text.TextStyle()) : nullptr;
    SetTextStyleAndHeight(text.TextString(), style, text.Height(), 0, 0, text.Rotation());
}

void XText::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    // With a null or invalid id only the base part is read; the text fields and the box stay
    // unchanged.
    if (id.IsNull() || !id.IsValid()) return;
    ReadDwgText(*id.Open<DbText>(OpenMode::ForRead));
    ComputeExtents();
}

void XText::ReadDgn(const DgElementId& id) {
    const bool read = ReadDgnElementAs<DgGraphicsElement>(id, [this](const DgGraphicsElement& element) {
        // Declared outside the loop, since it must keep the component open for as long as the
        // plain pointer below is used.
        DgElementPtr<DgText> child;
        const DgText* text = dynamic_cast<const DgText*>(&element);
        if (const auto* node = dynamic_cast<const DgTextNode*>(&element)) {
            for (const DgElementId& component : node->Components()) {
                // Each component is first opened as a plain element to test its class; the first
                // 2D or 3D text wins and the others are ignored.
                auto candidate = component.Open<DgElement>();
                if (dynamic_cast<const DgText2d*>(candidate.get()) ||
                    dynamic_cast<const DgText3d*>(candidate.get())) {
                    child = component.Open<DgText>();
                    break;
                }
            }
            text = child.get();
        }
        // Neither a text nor a node holding one: nothing has been changed yet, and the false
        // result also skips ComputeExtents.
        if (!text) return false;
        const DgTextProperties& props = text->TextProperties();
        m_position[0] = props.origin.x();
        m_position[1] = props.origin.y();
        // A 2D element, or any element of a 2D document, leaves the height as it was.
        if (text->Is3d() && (!m_pDoc || m_pDoc->Is3D())) m_position[2] = props.origin.z();
        SetTextAndHeight(props.height, text->Text());
        m_dgnWidth = props.length;
        m_dgnFont = static_cast<std::int32_t>(props.font);
        // This is the rotation as written, so a text that was turned upright for the mirror comes
        // back with its turned rotation and position.
        m_rotation = props.rotation;
        SetJustification(props.justification);
        return true;
    });
    if (read) ComputeExtents();
}
