// The attributes of a block reference: built from the block's definitions,
// given their values, stretched with the reference, and turned into plain
// texts when the reference is exploded.
#include "entities/InsertTransform.h"
#include "entities/XAttDef.h"
#include "entities/XAttributeDefaults.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "settings/TextSubstitution.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>

namespace {

// The limit on an attribute's text when SetBlock builds it, in chars of the std::string. Longer
// values are cut, not refused.
constexpr std::size_t kMaxValue = 254;

// Strips only spaces and tabs, at both ends. A blank text gives an empty string, so callers must
// test for that before using front() or back().
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value a definition's default gives when no list supplies one: a
// trailing brace group, the first of a list of choices, or the default.
std::string ValueOfDefault(const std::string& v) {
    // The brace group is tried first, so "DN{100}" gives "100" and "[A|B]{C}" gives "C". An empty
    // group does not count: "DN{}" goes on to the tests below and comes back whole.
    if (!v.empty() && v.back() == '}') {
        const std::size_t open = v.rfind('{');
        if (open != std::string::npos && open + 2 != v.size()) return v.substr(open + 1, v.size() - open - 2);
    }
    if (!v.empty() && v.front() == '[') {
        std::string rest = v.substr(1);
        const std::size_t bar = rest.find('|');
        // The first choice ends at the bar, or at the closing bracket when there is just one
        // choice: "[A|B]" and "[A]" both give "A". With neither, find returns npos and the rest is
        // taken whole.
        rest = rest.substr(0, bar != std::string::npos ? bar : rest.find(']'));
        // An exclamation mark ends the choice unless a backslash stands before it: "[100!mm|200]"
        // gives "100". The backslash of an escaped mark stays in the value.
        for (std::size_t i = 0; i < rest.size(); ++i)
            if (rest[i] == '!' && (i == 0 || rest[i - 1] != '\\')) return rest.substr(0, i);
        return rest;
    }
    return v;
}

// Judges a definition's default, not a current value. A blank default is asked for and so is plain
// text such as "DN", but "=X", "?", "#" and a default ending in a brace group such as "DN{100}"
// are not.
bool IsAsked(const std::string& text) {
    const std::string t = Trimmed(text);
    if (t.empty()) return true;
    if (t.front() == '=' || t.front() == '?' || t.front() == '#') return false;
    return !(t.back() == '}' && t.find('{') != std::string::npos);
}

} // namespace

// Builds one attribute without looking up a value or adding it to the reference. The caller owns
// the result; the reference itself is left unchanged.
std::unique_ptr<XAttrib> XInsert::MakeAttributeOf(const XAttDef& definition) const {
    auto attribute = std::make_unique<XAttrib>(definition.GetExtents());
    definition.CopyAttDefFieldsTo(*attribute);
    attribute->m_pDoc = definition.m_pDoc;
    attribute->m_pLayer = definition.m_pLayer;
    attribute->m_bOwnColor = definition.m_bOwnColor;
    attribute->m_nColor = definition.m_nColor;
    attribute->m_height = definition.m_height * m_scaleX;
    attribute->m_dgnWidth = definition.m_dgnWidth * m_scaleY;
    XInsertPlacement placement = GetPlacement();
    attribute->TransformByInsert(placement);
    // The extents given to the constructor were the definition's, in the block's coordinates, so
    // they are worked out again once the attribute has been placed.
    attribute->ComputeExtents();
    return attribute;
}

// Rebuilds the attributes from scratch for the named block. The name is stored and the old
// attributes are deleted before the block is looked up, so a missing or empty block returns false
// with the reference already changed.
bool XInsert::SetBlock(const XAttributeDefaults* code, const XAttributeDefaults* associated,
                       const std::string& name, int, std::vector<std::string>* positional,
                       std::vector<std::string>* tagged, const CAttributDesc* description, bool scaleTexts,
                       double scaleX, double scaleY, bool resolve) {
    m_blockName = name;
    DeleteAttributes();
    bool result = false;
    std::size_t nextPositional = 0;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(name) : nullptr;
    if (!block || block->GetEntities().empty()) return false;
    for (XEntity* member : block->GetEntities()) {
        if (!member || member->m_nKind != XAttDef::kKind) continue;
        auto* definition = dynamic_cast<XAttDef*>(member);
        if (!definition) continue;
        auto attribute = std::make_unique<XAttrib>(definition->GetExtents());
        definition->CopyAttDefFieldsTo(*attribute);
        attribute->m_pDoc = m_pDoc;
        attribute->m_pLayer = definition->m_pLayer;
        attribute->SetColorIndex(definition->m_nColor);
        std::string ignored;
        // A default supplied by code is written back into the block's own definition, so it also
        // serves the value search below and later references built from the same block.
        if (code && code->ApplyAttributeDefault(m_blockName, definition->m_tag, *attribute, ignored))
            definition->m_text = ignored;
        // The unexpanded default is kept beside the text: CountAttributesToAsk and
        // SetAttributeValues later decide by its first character, which the final value may no
        // longer show.
        attribute->m_defaultText = definition->m_text;
        // A scale near zero would flatten the attribute onto a line or point. The replacement is
        // stored in the reference, and must come before GetPlacement reads the scales.
        if (std::fabs(m_scaleX) < 1e-5) m_scaleX = 1.0;
        if (std::fabs(m_scaleY) < 1e-5) m_scaleY = 1.0;
        XInsertPlacement placement = GetPlacement();
        attribute->TransformByInsert(placement);
        // The associated defaults take precedence: the description is used only when there are
        // none, even if they hold nothing for this tag.
        if (associated)
            associated->ApplyAttributeDefault(m_blockName, definition->m_tag, *attribute, ignored);
        else if (description)
            attribute->ApplyDescription(*description, 1.0, 1.0);
        if (scaleTexts) {
            const double r = InsertTransform::Current().rotation;
            // Starts again from the definition's sizes, replacing those left by the placement and
            // the defaults above rather than multiplying them.
            attribute->m_dgnWidth =
                std::fabs((std::cos(r) * scaleX - std::sin(r) * scaleY) * definition->m_dgnWidth);
            attribute->m_height = std::fabs(
                (std::cos(r + M_PI / 2) * scaleX - std::sin(r + M_PI / 2) * scaleY) * definition->m_height);
        }
        const std::string& v = definition->m_text;
        std::string value;
        // Defaults starting with "?" or "#" keep their raw text even when resolving. Neither they
        // nor those starting with "=" use up a positional value: with "100" and "200" given for A,
        // a formula B and C, A gets 100 and C gets 200.
        if (!resolve || (!v.empty() && (v.front() == '?' || v.front() == '#'))) {
            value = v;
        } else if (!v.empty() && v.front() == '=') {
            // Only the dictionary's references are replaced: a value of an
            // imported block is never run as a formula here.
            if (XDico* dico = m_pDoc->GetDictionary())
                ExpandReferences(*dico, std::string_view(v).substr(1), value);
            else
                value = v.substr(1);
        } else {
            bool found = false;
            // Tagged entries come before positional ones, and the first with the same tag wins.
            // Its placement is applied along with its value.
            if (tagged)
                for (const std::string& entry : *tagged) {
                    CAttributDesc parsed;
                    parsed.Parse(entry);
                    if (parsed.m_tag != attribute->m_tag) continue;
                    value = parsed.m_value;
                    attribute->ApplyDescription(parsed, 1.0, 1.0);
                    found = true;
                    break;
                }
            if (!found && positional && nextPositional < positional->size()) {
                value = (*positional)[nextPositional++];
                // The positional value is recorded under its tag, for example "DN:100[;;;;]", so
                // the caller's list grows. A later definition with the same tag then finds it
                // there and takes no further positional value.
                if (tagged) tagged->push_back(attribute->m_tag + ":" + value + "[;;;;]");
                found = true;
            }
            if (!found) value = ValueOfDefault(v);
            result = !found;
        }
        if (value.size() > kMaxValue) value.resize(kMaxValue);
        attribute->SetTextAndHeight(attribute->m_height, value);
        attribute->UpdateExtents();
        // Ownership passes to the reference here, so the attribute must be complete by now.
        AddAttribute(std::move(attribute));
    }
    return result;
}

// Compares tags exactly, case included, and returns the first match when tags repeat. The
// reference keeps ownership, so the pointer must not be used after DeleteAttributes.
XAttrib* XInsert::FindAttribute(std::string_view tag) const {
    for (const auto& entity : GetAttributes())
        if (auto* attribute = dynamic_cast<XAttrib*>(entity.get()); attribute && attribute->m_tag == tag)
            return attribute;
    return nullptr;
}

// Leaves the output untouched when the tag is missing, so an empty value can be told from no
// attribute by the return value.
bool XInsert::GetAttributeValue(std::string& out, std::string_view tag) const {
    const XAttrib* attribute = FindAttribute(tag);
    if (!attribute) return false;
    out = attribute->m_text;
    return true;
}

int XInsert::CountAttributesToAsk() const {
    int count = 0;
    for (const auto& entity : GetAttributes())
        if (auto* attribute = dynamic_cast<XAttrib*>(entity.get());
            attribute && IsAsked(attribute->m_defaultText))
            ++count;
    return count;
}

// Brings the caller's list and the attributes into line: unusable entries are removed, and
// attributes that no entry matched are added at the end.
void XInsert::SetAttributeValues(std::vector<std::string>& entries) {
    std::vector<const XAttrib*> matched;
    // Walking backwards lets entries be erased without shifting those still to be visited. It also
    // means that, of several entries for one tag, the last in the list is kept.
    for (std::size_t i = entries.size(); i-- > 0;) {
        const std::size_t colon = entries[i].find(':');
        XAttrib* attribute =
            colon == std::string::npos ? nullptr : FindAttribute(entries[i].substr(0, colon));
        if (!attribute || std::find(matched.begin(), matched.end(), attribute) != matched.end()) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        matched.push_back(attribute);
        // An attribute whose default starts with "#" counts as matched, but its entry stays as
        // given and the attribute is not altered.
        if (!attribute->m_defaultText.empty() && attribute->m_defaultText.front() == '#') continue;
        CAttributDesc description;
        description.Parse(entries[i]);
        // The attribute's own reference replaces the one parsed from the entry, and must be set
        // before the placement is formatted so that the list and the attribute agree.
        description.m_reference = attribute->m_description.m_reference;
        std::string placement;
        description.FormatPlacement(placement);
        entries[i] = attribute->m_tag + ":" + attribute->m_text + placement;
        attribute->ApplyDescription(description, 1.0, 1.0);
    }
    for (const auto& entity : GetAttributes()) {
        auto* attribute = dynamic_cast<XAttrib*>(entity.get());
        if (!attribute || std::find(matched.begin(), matched.end(), attribute) != matched.end()) continue;
        // Same form as SetBlock's entries, with the placement fields after the reference left
        // empty. A second attribute with a repeated tag also lands here, since FindAttribute
        // yields only the first.
        entries.push_back(attribute->m_tag + ":" + attribute->m_text + "[" +
                          attribute->m_description.m_reference + ";;;;]");
    }
    if (XEntityDocument* current = XEntityDocument::GetCurrent())
        current->SetBlockAttributeList(m_blockName, entries);
}

// Everything after the first colon is text, so "A:1:50" sets "1:50" and any bracketed part would
// be kept too. Entries without a colon or with an unknown tag are passed over; for a repeated tag
// the last one stands.
void XInsert::AssignAttributeTexts(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) continue;
        if (XAttrib* attribute = FindAttribute(entry.substr(0, colon)))
            attribute->SetTextAndHeight(0.0, entry.substr(colon + 1));
    }
}

// Moves the attributes with the scale, so it must run while m_scaleX still holds the old value.
// Only their points move, not their text sizes.
double XInsert::SetScaleX(double v) {
    if (m_scaleX != 0) {
        // The relative change: from scale 2 to 3, k is 0.5. An old scale of zero has no such
        // ratio, so the attributes then stay put.
        const double k = v / m_scaleX - 1, c = std::cos(m_rotation), s = std::sin(m_rotation);
        for (const auto& entity : GetAttributes())
            if (auto* a = dynamic_cast<XText*>(entity.get())) {
                for (double* p : {a->m_position, a->m_alignmentPoint}) {
                    // The distance from the insertion point along the reference's own x axis. With
                    // k at 0.5, a point 10 along it moves 5 further, while its distance across the
                    // axis is unchanged.
                    const double d = (p[0] - m_insertion[0]) * c + (p[1] - m_insertion[1]) * s;
                    p[0] += c * d * k;
                    p[1] += s * d * k;
                }
                a->UpdateExtents();
            }
    }
    return m_scaleX = v;
}

double XInsert::SetScaleY(double v) {
    if (m_scaleY != 0) {
        const double k = v / m_scaleY - 1, c = std::cos(m_rotation), s = std::sin(m_rotation);
        for (const auto& entity : GetAttributes())
            if (auto* a = dynamic_cast<XText*>(entity.get())) {
                for (double* p : {a->m_position, a->m_alignmentPoint}) {
                    // The same along the reference's y axis, (-s, c). Turned by 90 degrees, a
                    // point 4 to the left of the insertion has d = 4, and going from scale 1 to 2
                    // moves it to 8 left.
                    const double d = (p[1] - m_insertion[1]) * c - (p[0] - m_insertion[0]) * s;
                    p[0] -= s * d * k;
                    p[1] += c * d * k;
                }
                a->UpdateExtents();
            }
    }
    return m_scaleY = v;
}

double XInsert::SetScaleZ(double v) {
    if (m_scaleZ != 0) {
        const double z = m_insertion[2];
        for (const auto& entity : GetAttributes())
            if (auto* a = dynamic_cast<XText*>(entity.get())) {
                // Rotation is about z, so only the height above the insertion matters: with the
                // insertion at 10, a point at 14 goes to 18 when the scale doubles from 1.
                a->m_position[2] = z + (a->m_position[2] - z) * v / m_scaleZ;
                a->m_alignmentPoint[2] = z + (a->m_alignmentPoint[2] - z) * v / m_scaleZ;
                a->UpdateExtents();
            }
    }
    return m_scaleZ = v;
}

// Replaces the reference's content with independent copies: members first, then attributes as
// texts. Returns 1 when done and 0 when refused; both refusals come before anything is copied, so
// the attributes survive them.
int XInsert::Explode(XEntityLayer* layer, bool scaleNested, XBlock* attributeBlock, int color, double fx,
                     double fy, double fz, bool keepUpright) {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return 0;
    // An arc or a circle cannot be stretched into an ellipse.
    if (m_scaleX != m_scaleY)
        for (const XEntity* member : block->GetEntities())
            if (member && (member->m_nKind == 2 || member->m_nKind == 5)) {
                XShowMessage(kMbIconInformation, GetString(54324));
                return 0;
            }
    XEntity* parent = m_pParent;
    const bool intoCode = parent && parent->IsCodeObject();
    // A copy goes to its code object, or into the drawing.
    auto file = [&](XEntity* copy, XEntityLayer* own) {
        m_pDoc->AddEntityToLayer(layer ? layer : own, copy, false, !intoCode);
        if (intoCode) parent->AddMember(copy);
    };
    // Loops over a snapshot of the member list, so filing copies cannot disturb the iteration.
    for (XEntity* member : std::vector<XEntity*>(block->GetEntities())) {
        if (!member || member->m_nKind == XAttDef::kKind || member->m_nKind == XAttrib::kKind) continue;
        XEntity* copy = member->Clone();
        if (!copy) continue;
        copy->m_pDoc = m_pDoc;
        // The copy no longer belongs to a block. Drawing code places a line by the current insert
        // transform when it has an owner block, which would place this one a second time.
        copy->SetOwnerBlock(nullptr);
        copy->m_pParent = parent;
        auto* nested = dynamic_cast<XInsert*>(copy);
        // Taken before the transform, which may change a nested reference's scales. With
        // scaleNested, a nested x scale of 2 and fx of 3 end as 6, whatever the transform left.
        const double scales[3] = {nested ? nested->m_scaleX : 1, nested ? nested->m_scaleY : 1,
                                  nested ? nested->m_scaleZ : 1};
        XInsertPlacement placement = GetPlacement();
        copy->TransformByInsert(placement);
        // TransformByInsert can alter the placement it is given; its scales are taken back, so the
        // next member is placed with them.
        m_scaleX = placement.scale[0], m_scaleY = placement.scale[1], m_scaleZ = placement.scale[2];
        file(copy, member->m_pLayer);
        // Values below -1 leave the member's own colour. -1 itself is passed on, as it stands for
        // the layer's colour.
        if (color >= -1) copy->SetColorIndex(color);
        if (nested && scaleNested) {
            nested->m_scaleX = scales[0] * fx;
            nested->m_scaleY = scales[1] * fy;
            nested->m_scaleZ = scales[2] * fz;
            nested->UpdateExtents();
        }
        if (copy->m_nKind == XText::kKind) static_cast<XText*>(copy)->m_keepUpright = keepUpright ? 1 : 0;
    }
    for (const auto& entity : GetAttributes()) {
        auto* attribute = dynamic_cast<XAttrib*>(entity.get());
        if (!attribute) continue;
        // A separate text is needed because DeleteAttributes removes the attributes at the end. It
        // keeps the attribute's colour, not the colour passed in.
        auto* text = new XText(attribute->GetExtents());
        attribute->CopyTextFieldsTo(*text);
        text->m_pDoc = m_pDoc;
        text->m_nColor = attribute->m_nColor;
        text->m_keepUpright = keepUpright ? 1 : 0;
        text->ComputeExtents();
        if (attributeBlock)
            attributeBlock->AddEntity(text, attribute->m_pLayer);
        else
            file(text, attribute->m_pLayer);
    }
    DeleteAttributes();
    return 1;
}
