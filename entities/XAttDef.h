// Named values of blocks: the attribute definition of a block, with its tag,
// prompt and default value, and the attribute of a block reference, which
// carries the value of that one reference.
//
// Both are texts: they share the text's placement, style and drawing, but
// their box is sized by the tag. A definition is mirrored as an attribute
// definition of the DWG-style database; an attribute as an attribute of its
// reference's DWG block reference, or as a tag element of the reference's
// DGN cell. The reference writes its attributes; they never write alone.
#pragma once

#include "entities/CAttributDesc.h"
#include "entities/XText.h"

class XAttDef : public XText {
    KST_DECLARE_SERIAL(XAttDef)

public:
    static constexpr std::int16_t kKind = 9;
    enum Flags : std::uint32_t { kInvisible = 1, kConstant = 2, kVerifiable = 4, kPreset = 8 };

    explicit XAttDef(const XEntityExtents& box);
    XAttDef();

    void Serialize(platform::Archive& ar) override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    // Pushes the position alone into the DWG definition.
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    // Reads a tag element: value, placement, and tag and prompt of its definition.
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    // Nothing when invisible; the text with its pen otherwise.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    // An invisible value stays out of the vector outputs too.
    void DrawVector(AdaptedDC& device, bool withPen) override;
    XEntity* Clone() const override;
    std::string GetKindText() const override { return "ATTDEF"; }
    void ComputeExtents() override;

    bool IsInvisible() const { return (m_attributeFlags & kInvisible) != 0; }
    // The flags of the DWG definition or attribute into the four low bits.
    void SetFlagsFromDwg(int dwgFlags);

    std::uint16_t m_reservedDefWord = 1;
    std::string m_prompt;
    std::string m_tag;
    std::uint32_t m_attributeFlags = 0;

    // Every text field, the prompt, the tag and the flags.
    void CopyAttDefFieldsTo(XAttDef& copy) const;
};

class XAttrib : public XAttDef {
    KST_DECLARE_SERIAL(XAttrib)

public:
    static constexpr std::int16_t kKind = 10;

    explicit XAttrib(const XEntityExtents& box);
    XAttrib();

    // Declares the category "ATTRIBUT" (ATX, ATY, ATZ, height, value) over a
    // prototype attribute.
    static void RegisterRecord(XDico& dico, XAttrib* prototype);

    // A stand-alone DWG attribute, in no owner: the reference appends its
    // attributes itself. Refused like a text.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    // Rewrites the DWG attribute or the DGN tag the reference bound to it.
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    // Takes the tag's value (and placement) back from the DGN cell.
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    XEntity* Clone() const override;
    std::string GetKindText() const override { return "ATTRIB"; }

    // Takes the description and the code text style it names: height, DGN
    // width, style and colour; the box and the mirror are left to the caller.
    void ApplyDescription(const CAttributDesc& description, double widthFactor, double heightFactor);

    // The definition's default value the attribute was built with (not archived).
    std::string m_defaultText;
    CAttributDesc m_description;
};
