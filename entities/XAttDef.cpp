/*
 * Carries a tag, a prompt and flag bits on top of the plain text entity, and moves them between
 * the entity, the archive and its DWG or DGN mirror. The attribute derives from the definition and
 * shares its serialization, drawing, box computation and field copying, but has its own mirror
 * code. Writing creates the database object first, keeps its id in m_idDwg and then fills the
 * object through that id. Reading goes the other way and ends by recomputing the box, which
 * depends on the tag. Mirror writes take the reactor off the object before setting its properties.
 */
#include "entities/XAttDef.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Texts.h"
#include "settings/XDico.h"

#include <memory>

KST_IMPLEMENT_SERIAL(XAttDef, "XAttDef", 0)
KST_IMPLEMENT_SERIAL(XAttrib, "XAttrib", 0)

using namespace platform::drawing;

namespace {

bool IsDgnMode() {
    return !XDisplaySettings::Current().dwgBackEnd;
}

// Height goes to the mirror only for a 3D document: (3, 4, 7) is written as (3, 4, 0) otherwise.
Point3d WithZRule(const double p[3], bool is3D) {
    return Point3d(p[0], p[1], is3D ? p[2] : 0.0);
}

} // namespace

// ---- Definition ----

XAttDef::XAttDef(const XEntityExtents& box) : XText(box) {
    m_nKind = kKind;
}

XAttDef::XAttDef() {
    m_nKind = kKind;
}

// Values are stored without names, so the reading order must stay the writing order, with the text
// part first. A field added on one side only would shift what is read after it.
void XAttDef::Serialize(platform::Archive& ar) {
    XText::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_prompt);
        ar.WriteString(m_tag);
        ar.WriteU32(m_attributeFlags);
        return;
    }
    m_prompt = ar.ReadString();
    m_tag = ar.ReadString();
    m_attributeFlags = ar.ReadU32();
}

// Whoever changes m_tag has to call this again for the box to follow, as the readers below do.
void XAttDef::ComputeExtents() {
    // The box of a definition or an attribute is sized by its tag.
    ComputeExtentsFor(m_tag.size());
}

void XAttDef::SetFlagsFromDwg(int dwgFlags) {
    // Only the low four bits come from the drawing; the higher ones belong to the entity and
    // survive. With m_attributeFlags 0x13 and dwgFlags 0x4 the result is 0x14.
    m_attributeFlags = (m_attributeFlags & ~0xFu) | (static_cast<std::uint32_t>(dwgFlags) & 0xFu);
}

bool XAttDef::WriteDwg(ObjectId space) {
    XEntityDocument* current = XEntityDocument::GetCurrent();
    // A null space means the current space of the current document's database, which need not be
    // the document in m_pDoc. If that is null too, nothing is created.
    if (space.IsNull()) space = GetCurrentSpaceId(current ? current->GetDwgDatabase() : nullptr);
    if (space.IsNull()) return false;
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    auto definition = std::make_unique<DbAttributeDefinition>();
    definition->SetDatabaseDefaults(space.GetDatabase());
    definition->SetPosition(WithZRule(m_position, is3D));
    definition->SetAlignmentPoint(WithZRule(m_alignmentPoint, is3D));
    {
        // The inner scope releases the block record before the new object is opened again by its
        // id.
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idDwg = record->AppendEntity(std::move(definition));
    }
    BaseUpdateDwgEntity();
    {
        auto object = m_idDwg.Open<DbAttributeDefinition>(OpenMode::ForWrite);
        object->RemoveReactor(DwgReactor());
        object->SetPosition(WithZRule(m_position, is3D));
        object->SetRotation(m_rotation);
        // A zero height borrows the style's scaled height for the mirror only; m_height itself
        // stays 0. Without a style the 0 is written as it is.
        object->SetHeight(m_height == 0 && m_style ? m_style->GetScaledHeight() : m_height);
        object->SetWidthFactor(1.0);
        object->SetTextString(m_text);
        object->SetHorizontalMode(m_horizontalMode);
        object->SetVerticalMode(m_verticalMode);
        // A style that has no DWG record yet is skipped, and the object keeps the text style it
        // already has.
        if (m_style && !m_style->GetDwgStyleId().IsNull()) object->SetTextStyle(m_style->GetDwgStyleId());
        object->SetTag(m_tag);
        object->SetPrompt(m_prompt);
        object->SetFlags(static_cast<int>(m_attributeFlags & 0xF));
    }
    BaseUpdateDwgEntity();
    // A definition follows no edit of the drawing: no reactor is left on it.
    auto object = m_idDwg.Open<DbObject>(OpenMode::ForRead);
    object->RemoveReactor(DwgReactor());
    return true;
}

void XAttDef::UpdateDwgEntity() {
    if (m_idDwg.IsNull()) return;
    try {
        auto object = m_idDwg.Open<DbAttributeDefinition>(OpenMode::ForWrite);
        object->SetPosition(Point3d(m_position[0], m_position[1], m_position[2]));
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XAttDef::ReadDwg(const ObjectId& id) {
    XText::ReadDwg(id);
    // The text part has already been handed the id, even a null one; tag, prompt and flags then
    // keep their values.
    if (id.IsNull() || !id.IsValid()) return;
    auto definition = id.Open<DbAttributeDefinition>(OpenMode::ForRead);
    m_tag = definition->Tag();
    m_prompt = definition->Prompt();
    SetFlagsFromDwg(definition->Flags());
    ComputeExtents();
}

void XAttDef::ReadDgn(const DgElementId& id) {
    const bool read = ReadDgnElementAs<DgTagElement>(id, [this, &id](const DgTagElement& tag) {
        const Point3d& o = tag.Origin();
        const Vector3d& d = tag.Offset();
        // The text stands at the tag's origin plus its offset: origin (10, 5) and offset (2, -1)
        // give (12, 4).
        m_position[0] = o.x() + d.x();
        m_position[1] = o.y() + d.y();
        m_position[2] = o.z() + d.z();
        m_rotation = tag.Rotation2d();
        Extents3d box;
        // A tag element without a range ends the read here, so text, tag and prompt keep their
        // former values.
        if (!tag.GetRange(box)) return false;
        SetTextAndHeight(tag.HeightMultiplier(), tag.String());
        m_dgnWidth = tag.LengthMultiplier();
        m_dgnFont = static_cast<std::int32_t>(tag.FontEntryId());
        SetJustification(tag.Justification());
        m_tag = tag.TagDefinitionName();
        // The element names its tag set but does not give the prompt, which is looked up in the
        // set's definition. m_tag must be assigned before this, being the search key. With no
        // database, set or matching definition the old prompt stays.
        if (DgnDatabase* db = id.GetDatabase())
            if (DgElementId set = db->TagSetByName(tag.TagSetName()); !set.IsNull())
                if (const auto* definition = db->Open<DgTagSet>(set)->FindDefinition(m_tag))
                    m_prompt = definition->prompt;
        return true;
    });
    if (read) ComputeExtents();
}

void XAttDef::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    if (IsInvisible()) return;
    XText::Draw(dc, view, true);
}

void XAttDef::DrawVector(AdaptedDC& device, bool withPen) {
    if (IsInvisible()) return;
    XText::DrawVector(device, withPen);
}

// Both Clone methods go through here, so a field added to the definition and copied here reaches
// attributes as well.
void XAttDef::CopyAttDefFieldsTo(XAttDef& copy) const {
    CopyTextFieldsTo(copy);
    copy.m_prompt = m_prompt;
    copy.m_tag = m_tag;
    copy.m_attributeFlags = m_attributeFlags;
}

// The copy is allocated with new and handed over to the caller.
XEntity* XAttDef::Clone() const {
    auto* copy = new XAttDef(m_extents);
    CloneCommonTo(*copy);
    CopyAttDefFieldsTo(*copy);
    copy->m_reservedDefWord = m_reservedDefWord;
    copy->m_extents = m_extents;
    return copy;
}

// ---- Attribute ----

XAttrib::XAttrib(const XEntityExtents& box) : XAttDef(box) {
    // The base constructor has already stored a kind; this assignment runs after it and is the one
    // that lasts.
    m_nKind = kKind;
}

XAttrib::XAttrib() {
    m_nKind = kKind;
}

void XAttrib::RegisterRecord(XDico& dico, XAttrib* prototype) {
    dico.AddCategory("ATTRIBUT", prototype);
    static const char* const kNames[3] = {"ATX", "ATY", "ATZ"};
    // The index is captured by value because the accessors are called after the loop has ended.
    for (int i = 0; i < 3; ++i)
        dico.AddDouble(kNames[i],
                       XDicoRef<double>::Of<XAttrib>([i](XAttrib& a) { return &a.m_position[i]; }));
    dico.AddDouble(GetString(33326), XDicoRef<double>::Member<XAttrib>(&XAttrib::m_height));
    dico.AddString(GetString(33327), XDicoRef<std::string>::Member<XAttrib>(&XAttrib::m_text), 255);
}

bool XAttrib::WriteDwg(ObjectId space) {
    // An attribute without a value gets no object in the drawing.
    if (m_text.empty() || !CanMirror()) return false;
    Database* db = m_pDoc->GetDwgDatabase();
    if (!db) return false;
    // The attribute belongs to no block record: its reference owns it in the database.
    auto attribute = std::make_unique<DbAttribute>();
    attribute->SetDatabaseDefaults(db);
    m_idDwg = db->AddObject(std::move(attribute), ObjectId());
    // This fills the new object through m_idDwg, so the id must be set first. It reports its own
    // exceptions, so the base step below runs even when filling failed.
    UpdateDwgEntity();
    return BaseWriteDwg(space);
}

// Serves both back ends: a DWG id takes precedence, and the DGN element is updated only when there
// is none. With neither, nothing happens.
void XAttrib::UpdateDwgEntity() {
    try {
        if (!m_idDwg.IsNull()) {
            const bool is3D = m_pDoc && m_pDoc->Is3D();
            {
                // The object is opened in two separate scopes so that it is released before the
                // base update in between.
                auto object = m_idDwg.Open<DbAttribute>(OpenMode::ForWrite);
                object->RemoveReactor(DwgReactor());
                object->SetPosition(WithZRule(m_position, is3D));
                object->SetAlignmentPoint(WithZRule(m_alignmentPoint, is3D));
            }
            BaseUpdateDwgEntity();
            {
                auto object = m_idDwg.Open<DbAttribute>(OpenMode::ForWrite);
                object->RemoveReactor(DwgReactor());
                object->SetPosition(WithZRule(m_position, is3D));
                object->SetRotation(m_rotation);
                // A height within 1e-5 of zero counts as unset and leaves the mirror's height
                // alone.
                if (std::fabs(m_height) > 1e-5) object->SetHeight(m_height);
                object->SetWidthFactor(1.0);
                object->SetTextString(m_text);
                object->SetHorizontalMode(m_horizontalMode);
                object->SetVerticalMode(m_verticalMode);
                if (m_style && !m_style->GetDwgStyleId().IsNull())
                    object->SetTextStyle(m_style->GetDwgStyleId());
                object->SetTag(m_tag);
                // Only the invisible bit is replaced; the other flags already on the object are
                // kept.
                object->SetFlags((object->Flags() & ~DbAttributeDefinition::kInvisible) |
                                 (IsInvisible() ? DbAttributeDefinition::kInvisible : 0));
            }
            BaseUpdateDwgEntity();
        } else if (!DgnId().IsNull()) {
            {
                auto tag = DgnId().Open<DgTagElement>(DgOpenMode::ForWrite);
                tag->RemoveReactor(DgnReactor());
            }
            BaseUpdateDgnElement();
            {
                auto tag = DgnId().Open<DgTagElement>(DgOpenMode::ForWrite);
                tag->RemoveReactor(DgnReactor());
                tag->SetString(m_text);
                tag->SetRotation2d(m_rotation);
                // Unlike the DWG branch, negative values are skipped here too, and the element
                // keeps its multipliers.
                if (m_height > 1e-5) tag->SetHeightMultiplier(m_height);
                if (m_dgnWidth > 1e-5) tag->SetLengthMultiplier(m_dgnWidth);
                // The colour as the attribute holds it, by level and by cell included.
                tag->SetColor(m_nColor == -1   ? kDgColorByLevel
                              : m_nColor == -2 ? kDgColorByCell
                                               : static_cast<std::uint32_t>(m_nColor));
                // A negative number stands for no known font; 0 is still written.
                if (m_dgnFont >= 0) tag->SetFontEntryId(static_cast<std::uint32_t>(m_dgnFont));
                tag->SetHidden(IsInvisible());
            }
            ReattachDgnReactor();
        }
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XAttrib::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    auto attribute = id.Open<DbAttribute>(OpenMode::ForRead);
    SetFlagsFromDwg(attribute->Flags());
    ReadDwgText(*attribute);
    m_tag = attribute->Tag();
    ComputeExtents();
}

void XAttrib::ReadDgn(const DgElementId& id) {
    // The tag definition is the block's: only the value and the placement come back.
    const bool read = ReadDgnElementAs<DgTagElement>(id, [this](const DgTagElement& tag) {
        const Point3d& o = tag.Origin();
        const Vector3d& d = tag.Offset();
        m_position[0] = o.x() + d.x();
        m_position[1] = o.y() + d.y();
        // The height is taken only from a 3D tag, in a 3D document or without a document;
        // otherwise the attribute keeps its own.
        if (tag.Is3d() && (!m_pDoc || m_pDoc->Is3D())) m_position[2] = o.z() + d.z();
        m_rotation = tag.Rotation2d();
        m_text = tag.String();
        return true;
    });
    if (read) ComputeExtents();
}

XEntity* XAttrib::Clone() const {
    auto* copy = new XAttrib(m_extents);
    CloneCommonTo(*copy);
    CopyAttDefFieldsTo(*copy);
    copy->m_defaultText = m_defaultText;
    copy->m_extents = m_extents;
    return copy;
}

void XAttrib::ApplyDescription(const CAttributDesc& description, double widthFactor, double heightFactor) {
    // The description is kept even when the code style cannot be found; height, width, font and
    // colour are then unchanged.
    m_description = description;
    XEntityDocument* doc = m_pDoc;
    XCodeTextStyle code;
    if (!doc || !doc->FindCodeStyle(description.m_reference, code)) return;
    if (XEntityStyle* style = doc->FindStyle(code.textStyleName)) {
        // The style's height comes first and gives way to the code's own height below, when that
        // is positive.
        if (const double h = style->GetScaledHeight(); h != 0) m_height = h;
        m_style = style;
        if (IsDgnMode()) m_dgnFont = style->GetDgnFontId();
    }
    const double scale = doc->GetScaleDenominator();
    if (code.height > 0) {
        // The code's height is in thousandths of a drawing unit, multiplied by the scale: 2.5 at a
        // scale of 200 with factor 1 gives 0.5.
        const double h = scale * code.height / 1000 * heightFactor;
        // The width follows the height in proportion, so this must run before m_height is
        // replaced. Going from height 0.25 to 0.5 turns a width of 0.2 into 0.4.
        if (IsDgnMode() && h > 0 && m_height > 1e-5 && m_dgnWidth > 1e-5) m_dgnWidth *= h / m_height;
        m_height = h;
    }
    // An explicit width overrides the proportional one: 2 at a scale of 200 with factor 1.5 gives
    // 0.6.
    if (code.width > 0) m_dgnWidth = scale * code.width / 1000 * widthFactor;
    SetColorIndex(code.color);
}
