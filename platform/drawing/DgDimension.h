// The dimension element of the DGN-style database (element type 33).
//
// A dimension keeps its tool settings (flags, the placement alignment, the
// terminators, the accuracy of its primary and secondary texts, its text
// size and font, its rotation) and its points, each with the flags of its
// witness line and its own texts. The file carries it as element type 33
// with those fields after the common header, and reads it back the same.
#pragma once

#include "platform/drawing/DgElement.h"

#include <string>
#include <vector>

namespace platform::drawing {

class DgDimension : public DgGraphicsElement {
public:
    // Flags of a point.
    static constexpr std::uint16_t kNoWitnessLine = 0x1, kAssociative = 0x2, kAlternateSymbology = 0x4,
                                   kTextCentred = 0x8;

    struct Point {
        Point3d position{0, 0, 0};
        double offsetY = 0, offsetX = 0;
        std::uint16_t flags = 0;
        std::string primaryText, secondaryText;
        bool operator==(const Point&) const = default;
    };

    // Tool type 1: a size dimension with arrows.
    int ElementType() const override { return 33; }
    std::uint8_t ToolType() const { return m_tool; }
    void SetToolType(std::uint8_t tool);
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags);
    std::uint8_t PlacementAlignment() const { return m_alignment; }
    void SetPlacementAlignment(std::uint8_t alignment);
    std::uint8_t ArrowHead() const { return m_arrowHead; }
    void SetArrowHead(std::uint8_t type);
    std::uint8_t PrimaryAccuracy() const { return m_primaryAccuracy; }
    std::uint8_t SecondaryAccuracy() const { return m_secondaryAccuracy; }
    void SetAccuracy(std::uint8_t primary, std::uint8_t secondary);
    bool AngleMeasure() const { return m_angleMeasure; }
    void SetAngleMeasure(bool on);
    double TextHeight() const { return m_textHeight; }
    double TextWidth() const { return m_textWidth; }
    void SetTextSize(double height, double width);
    std::uint32_t Font() const { return m_font; }
    void SetFont(std::uint32_t font);
    // The turn of the dimension about the z axis, radians.
    double Rotation() const { return m_rotation; }
    void SetRotation(double radians);
    // The number of the dimension style the element takes (0 for none: its own settings).
    std::uint32_t StyleNumber() const { return m_style; }
    void SetStyleNumber(std::uint32_t style);

    const std::vector<Point>& Points() const { return m_points; }
    void AddPoint(const Point& point);
    void SetPoints(std::vector<Point> points);

    void AddOwnRange(Extents3d& range) const override;

protected:
    template <class T> std::unique_ptr<DgElement> CloneAs() const {
        auto c = std::make_unique<T>();
        c->CopyHeaderFrom(*this);
        c->CopyDimensionFrom(*this);
        return c;
    }
    void CopyDimensionFrom(const DgDimension& from);

private:
    std::uint8_t m_tool = 1, m_alignment = 0, m_arrowHead = 0, m_primaryAccuracy = 0, m_secondaryAccuracy = 0;
    std::uint32_t m_flags = 0;
    bool m_angleMeasure = false;
    double m_textHeight = 0, m_textWidth = 0;
    std::uint32_t m_font = 0;
    double m_rotation = 0;
    std::uint32_t m_style = 0;
    std::vector<Point> m_points;
};

class DgDimension2d : public DgDimension {
public:
    bool Is3d() const override { return false; }
    std::unique_ptr<DgElement> CloneBare() const override { return CloneAs<DgDimension2d>(); }
};

class DgDimension3d : public DgDimension {
public:
    bool Is3d() const override { return true; }
    std::unique_ptr<DgElement> CloneBare() const override { return CloneAs<DgDimension3d>(); }
};

} // namespace platform::drawing
