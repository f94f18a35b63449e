/*
 * Adds to DbText what attributes and their definitions need: a tag, flags and, for a definition, a
 * prompt. The setters check write access before storing, while the DXF readers store directly and
 * refuse only an empty tag. SetAttributeFromBlock joins the two classes: it copies a definition's
 * values into an attribute, then places the result. Drawing goes to DbText unless the invisible
 * flag is set.
 */
#include "platform/drawing/DbAttribute.h"

#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

void CheckAttributeTag(const std::string& tag) {
    if (tag.empty() || tag.find(' ') != std::string::npos)
        throw DrawingError(ErrorCode::InvalidInput,
                           "étiquette d'attribut vide ou avec une espace « " + tag + " »");
}

void DbAttributeDefinition::SetTag(const std::string& tag) {
    CheckAttributeTag(tag);
    AssertWriteEnabled();
    m_tag = tag;
}
void DbAttributeDefinition::SetPrompt(const std::string& prompt) {
    AssertWriteEnabled();
    m_prompt = prompt;
}
void DbAttributeDefinition::SetFlags(int flags) {
    AssertWriteEnabled();
    // The mask keeps the four bits of the Flags enum (1 + 2 + 4 + 8 = 15) and drops the rest: 17
    // is stored as 1.
    m_flags = flags & 15;
}

void DbAttributeDefinition::WorldDraw(Drawer& drawer) const {
    // A definition shows its tag in the block; references show the values.
    if (!IsInvisible()) DbText::WorldDraw(drawer);
}

void DbAttributeDefinition::DxfOutFields(DxfOut& out) const {
    DxfOutText(out, "AcDbText");
    out.Subclass("AcDbAttributeDefinition");
    out.Str(3, m_prompt);
    out.Str(2, m_tag);
    out.Int(70, m_flags);
    out.Int(73, 0);
    out.Int(74, VerticalMode());
}

void DbAttributeDefinition::DxfInFields(DxfIn& in) {
    DbText::DxfInFields(in);
    m_prompt = in.Str(3);
    m_tag = in.Str(2);
    if (m_tag.empty()) in.Fail("définition d'attribut sans étiquette");
    m_flags = int(in.Int(70) & 15);
}

void DbAttribute::SetTag(const std::string& tag) {
    CheckAttributeTag(tag);
    AssertWriteEnabled();
    m_tag = tag;
}
void DbAttribute::SetFlags(int flags) {
    AssertWriteEnabled();
    m_flags = flags & 15;
}

void DbAttribute::SetAttributeFromBlock(const DbAttributeDefinition& d, const Matrix3d& placement) {
    AssertWriteEnabled();
    SetTag(d.Tag());
    SetFlags(d.Flags());
    SetTextString(d.TextString());
    SetHeight(d.Height());
    SetRotation(d.Rotation());
    SetWidthFactor(d.WidthFactor());
    SetOblique(d.Oblique());
    SetHorizontalMode(d.HorizontalMode());
    SetVerticalMode(d.VerticalMode());
    SetPosition(d.Position());
    SetAlignmentPoint(d.AlignmentPoint());
    // An id belongs to one database, so an attribute that already lives in another database than
    // the definition keeps its own style.
    if (d.GetDatabase() == GetDatabase() || !GetDatabase()) SetTextStyle(d.TextStyle());
    // Comes last: the setters above write the definition's values as they stand in the block, and
    // would overwrite placed ones.
    TransformBy(placement);
}

void DbAttribute::WorldDraw(Drawer& drawer) const {
    if (!IsInvisible()) DbText::WorldDraw(drawer);
}

void DbAttribute::DxfOutFields(DxfOut& out) const {
    DxfOutText(out, "AcDbText");
    out.Subclass("AcDbAttribute");
    out.Str(2, m_tag);
    out.Int(70, m_flags);
    out.Int(73, 0);
    out.Int(74, VerticalMode());
}

void DbAttribute::DxfInFields(DxfIn& in) {
    DbText::DxfInFields(in);
    m_tag = in.Str(2);
    if (m_tag.empty()) in.Fail("attribut sans étiquette");
    m_flags = int(in.Int(70) & 15);
}

} // namespace platform::drawing
