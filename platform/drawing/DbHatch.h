// A hatch: closed boundary loops filled solid or with a pattern of lines.
//
// Loops are kept as closed chains of bulged vertices in the plane of the
// normal at the elevation; the files' line, arc and ellipse edges become
// such chains on reading (ellipses and splines by chords).
#pragma once

#include "platform/drawing/DbPolyline.h"

#include <string>
#include <vector>

namespace platform::drawing {

struct HatchLoop {
    enum Type { kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };
    int type = kExternal;
    std::vector<PolylineVertex> vertices;
    // The entities the loop follows when the hatch is associative.
    std::vector<Handle> boundaryObjects;
    bool operator==(const HatchLoop&) const = default;
};

struct HatchPatternLine {
    double angle = 0; // radians
    Point2d base{0, 0};
    Point2d offset{0, 1};
    std::vector<double> dashes;
    bool operator==(const HatchPatternLine&) const = default;
};

// A colour of a gradient: its place from 0 to 1 and its RGB value
// (0x00RRGGBB).
struct HatchGradientColor {
    double value = 0;
    std::uint32_t rgb = 0;
    bool operator==(const HatchGradientColor&) const = default;
};

class DbHatch : public DbEntity {
public:
    enum PatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum ObjectType { kHatchObject = 0, kGradientObject = 1 };

    const std::string& PatternName() const { return m_pattern; }
    bool IsSolidFill() const { return m_solid; }
    // "SOLID" gives a solid fill.
    void SetPattern(int patternType, const std::string& name);
    int PatternType() const { return m_patternType; }
    double PatternAngle() const { return m_angle; }
    void SetPatternAngle(double radians);
    double PatternScale() const { return m_scale; }
    void SetPatternScale(double scale);
    const std::vector<HatchPatternLine>& PatternLines() const { return m_lines; }
    void SetPatternLines(std::vector<HatchPatternLine> lines);
    int HatchStyle() const { return m_style; }
    void SetHatchStyle(int style);
    double Elevation() const { return m_elevation; }
    void SetElevation(double z);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);

    // The spacing of the lines of a user-defined pattern, which makes them:
    // one family at the pattern angle.
    double PatternSpace() const { return m_space; }
    void SetPatternSpace(double spacing);
    // An associative hatch follows the entities its loops name.
    bool IsAssociative() const { return m_associative; }
    void SetAssociative(bool associative);
    // A gradient fills the loops with its colours instead of a pattern.
    int HatchObjectType() const { return m_gradient ? kGradientObject : kHatchObject; }
    void SetHatchObjectType(int type);
    const std::string& GradientName() const { return m_gradientName; }
    void SetGradient(int gradientType, const std::string& name);
    const std::vector<HatchGradientColor>& GradientColors() const { return m_gradientColors; }
    void SetGradientColors(std::vector<HatchGradientColor> colors);
    double GradientShift() const { return m_gradientShift; }
    void SetGradientShift(double shift);

    const std::vector<HatchLoop>& Loops() const { return m_loops; }
    // InvalidInput for a loop of fewer than two vertices.
    void AppendLoop(const HatchLoop& loop);
    void ClearLoops();
    const std::vector<Point2d>& SeedPoints() const { return m_seeds; }
    void SetSeedPoints(std::vector<Point2d> seeds);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "HATCH"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    std::vector<std::vector<Point3d>> LoopPoints() const;

    std::string m_pattern = "SOLID";
    std::vector<HatchLoop> m_loops;
    std::vector<HatchPatternLine> m_lines;
    std::vector<Point2d> m_seeds;
    Vector3d m_normal = Vector3d::UnitZ();
    double m_elevation = 0, m_angle = 0, m_scale = 1;
    int m_patternType = kPreDefined, m_style = 0;
    bool m_solid = true;
    bool m_associative = false;
    double m_space = 1;
    bool m_gradient = false;
    std::string m_gradientName;
    std::vector<HatchGradientColor> m_gradientColors;
    double m_gradientShift = 0;
};

} // namespace platform::drawing
