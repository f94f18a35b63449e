// The single-line text of the drawing: point numbers, altitudes, labels,
// table cells and every text the user writes.
//
// A text keeps its insertion point, its alignment point, height, rotation,
// style, the two DWG alignment modes and the DGN justification, width and
// font; its box is estimated from the number of characters, since the
// program measures no font here. Its mirror is a text of the DWG-style
// database or a text element of the DGN-style one; every geometric change
// ends in UpdateExtents, which re-creates the mirror. The attribute
// definition and the attribute derive from it.
#pragma once

#include "entities/XEntity.h"

class XEntityStyle;
namespace platform::drawing {
class DbText;
}

class XText : public XEntity {
    KST_DECLARE_SERIAL(XText)

public:
    static constexpr std::int16_t kKind = 1;

    // The insertion point is the box's (x min, y min, z min); a flat box gets
    // a z max 0.01 above.
    explicit XText(const XEntityExtents& box);
    XText();

    // Declares the category "TEXTE" (TXX, TXY, TXZ, height, thickness, text)
    // over a prototype text.
    static void RegisterRecord(XDico& dico, XText* prototype);

    void Serialize(platform::Archive& ar) override;
    // Refused (false) for an empty text, an inactive entity or a document
    // without database.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    // A text element (3D in a 3D document) in a model or a 2D cell.
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    // Re-creates the mirror in either database; a failure is logged.
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    // Reads a text element, or the first text of a text node.
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int) const override { return {m_position[0], m_position[1], 0}; }
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    void AddZ(double dz) override;
    void Scale(const double centre[3], double factor) override;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withPen) override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override;
    std::string GetKindText() const override { return "TEXTE"; }

    // Normalises the rotation into [0, 2π] and recomputes the box.
    virtual void ComputeExtents();
    // Adds delta to a numeric text and refreshes the mirror; 0 when done.
    // A text with another character is left alone and that character is
    // returned; one without any digit is refused with '-' or '.' (the first
    // of its characters) or, when empty, with '0'.
    virtual int IncrementNumber(double delta);
    // Adds value to a text that is one number (an optional leading "-",
    // digits, at most one "." or "," between them) and refreshes the
    // mirror; the text keeps its separator and its count of decimals. False,
    // with the text left alone, for any other text.
    bool AddToNumericValue(double value);
    // Stores the DGN justification and sets the two modes from it; the code,
    // or 0 for a code the table does not know.
    virtual std::uint32_t SetJustification(std::uint32_t code);
    virtual std::uint32_t GetJustification() const { return m_justification; }

    // Setters; only rotation and position update the box and the mirror.
    void SetRotation(double angle);
    void SetPosition(double x, double y, double z);
    void SetHeight(double height);
    void SetCenterAlignment(double x, double y, double z);
    void SetRightAlignment(double x, double y, double z);
    void SetTextStyle(XEntityStyle* style);
    int SetTextAndHeight(double height, const std::string& text);
    int SetTextWithStyle(const std::string& text, XEntityStyle* style, double centreX, double centreY,
                         double angle);
    int SetTextStyleAndHeight(const std::string& text, XEntityStyle* style, double height, double centreX,
                              double centreY, double angle);

    // Copies every text field (upright flag aside) into a text or a class derived from it.
    void CopyTextFieldsTo(XText& copy) const;

    double m_position[3] = {0, 0, 0};
    double m_alignmentPoint[3] = {0, 0, 0};
    double m_height = 0;
    double m_rotation = 0;
    double m_thickness = 1.0;
    double m_reservedReal = 0;
    std::uint16_t m_reservedWord1 = 2312;
    XEntityStyle* m_style = nullptr;
    std::uint16_t m_reservedWord2 = 0;
    std::int16_t m_horizontalMode = 0;
    std::int16_t m_verticalMode = 0;
    std::uint32_t m_justification = 0;
    double m_dgnWidth = 0;
    std::int32_t m_dgnFont = -1;
    std::uint16_t m_keepUpright = 0;
    std::string m_text;

protected:
    // Placement, modes, style, value, height and rotation of a DWG text or
    // attribute; a 2D document's mirror leaves the heights as they were.
    void ReadDwgText(const platform::drawing::DbText& text);
    // The box of a text of n characters.
    void ComputeExtentsFor(std::size_t characters);
    // Rotation and insertion point as the mirror gets them (upright rule).
    void UprightPlacement(double& rotation, double position[3]) const;
    // The DGN owner of a new text element: the default model, a model or a
    // 2D cell; null when it is none of these.
    static bool IsTextOwner(platform::drawing::DgElementId owner);
};

// Cuts a trailing brace group from a label: "AB{C}" gives "AB".
std::string StripTrailingBraceGroup(const std::string& text);
