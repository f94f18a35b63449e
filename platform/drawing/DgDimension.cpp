#include "platform/drawing/DgDimension.h"

#include "platform/drawing/DrawingError.h"

#include <cmath>

namespace platform::drawing {

void DgDimension::SetToolType(std::uint8_t tool) {
    AssertWriteEnabled();
    m_tool = tool;
}

void DgDimension::SetFlags(std::uint32_t flags) {
    AssertWriteEnabled();
    m_flags = flags;
}

void DgDimension::SetPlacementAlignment(std::uint8_t alignment) {
    AssertWriteEnabled();
    m_alignment = alignment;
}

void DgDimension::SetArrowHead(std::uint8_t type) {
    AssertWriteEnabled();
    m_arrowHead = type;
}

void DgDimension::SetAccuracy(std::uint8_t primary, std::uint8_t secondary) {
    AssertWriteEnabled();
    m_primaryAccuracy = primary;
    m_secondaryAccuracy = secondary;
}

void DgDimension::SetAngleMeasure(bool on) {
    AssertWriteEnabled();
    m_angleMeasure = on;
}

void DgDimension::SetTextSize(double height, double width) {
    AssertWriteEnabled();
    if (!(height >= 0) || !(width >= 0) || !std::isfinite(height) || !std::isfinite(width))
        throw DrawingError(ErrorCode::InvalidInput, "taille de texte de cote invalide");
    m_textHeight = height;
    m_textWidth = width;
}

void DgDimension::SetFont(std::uint32_t font) {
    AssertWriteEnabled();
    m_font = font;
}

void DgDimension::SetRotation(double radians) {
    AssertWriteEnabled();
    m_rotation = radians;
}

void DgDimension::SetStyleNumber(std::uint32_t style) {
    AssertWriteEnabled();
    m_style = style;
}

void DgDimension::AddPoint(const Point& point) {
    AssertWriteEnabled();
    m_points.push_back(point);
}

void DgDimension::SetPoints(std::vector<Point> points) {
    AssertWriteEnabled();
    m_points = std::move(points);
}

void DgDimension::AddOwnRange(Extents3d& range) const {
    for (const Point& p : m_points)
        range.AddPoint(p.position);
}

void DgDimension::CopyDimensionFrom(const DgDimension& from) {
    m_tool = from.m_tool;
    m_alignment = from.m_alignment;
    m_arrowHead = from.m_arrowHead;
    m_primaryAccuracy = from.m_primaryAccuracy;
    m_secondaryAccuracy = from.m_secondaryAccuracy;
    m_flags = from.m_flags;
    m_angleMeasure = from.m_angleMeasure;
    m_textHeight = from.m_textHeight;
    m_textWidth = from.m_textWidth;
    m_font = from.m_font;
    m_rotation = from.m_rotation;
    m_style = from.m_style;
    m_points = from.m_points;
}

} // namespace platform::drawing
