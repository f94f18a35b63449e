// The drawing-database mirrors of a floor-plan sketch: ExContrainte shows a
// constraint, ExSommetReseau a vertex.
//
// A mirror keeps no geometry of its own beyond what it draws (the vertex its
// position, which grip edits move): it draws itself from the sketch entity
// it points to, which outlives it (the entity erases its mirror before it
// goes) and sets the pointer each time it pushes itself to the database. The
// mirrors live in memory only: the drawing files leave them out, since the
// companion drawing is rebuilt from the site after every load.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <cstdint>
#include <vector>

class XContrainte;
class XSommetReseau;

class ExContrainte : public platform::drawing::DbEntity {
public:
    static constexpr const char* kClassName = "ExContrainte";

    // Registers the class; DrawingError ClassAlreadyRegistered (the
    // back-end's 313) when it is registered already.
    static void RegisterClass();
    // DrawingError ClassNotRegistered (255) when it is not.
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
    const char* DxfName() const override { return "XCONTRAINTE"; }
    bool GetGeomExtents(platform::drawing::Extents3d& extents) const override;
    void WorldDraw(platform::drawing::Drawer& drawer) const override;
    void TransformBy(const platform::drawing::Matrix3d&) override {}
    void DxfOutFields(platform::drawing::DxfOut&) const override {}
    void DxfInFields(platform::drawing::DxfIn&) override {}
    // No grip: result 3.
    int GetGripPoints(std::vector<platform::drawing::Point3d>& grips) const { return 3; }

    XContrainte* m_pContrainte = nullptr; // not owned
};

class ExSommetReseau : public platform::drawing::DbEntity {
public:
    static constexpr const char* kClassName = "ExSommetReseau";
    static constexpr int kOk = 0, kRefused = 3;

    static void RegisterClass();
    static void UnregisterClass();

    const platform::drawing::ClassInfo* CustomClass() const override;
    const char* DxfName() const override { return "XSOMMETRESEAU"; }
    bool GetGeomExtents(platform::drawing::Extents3d& extents) const override;
    void WorldDraw(platform::drawing::Drawer& drawer) const override;
    void TransformBy(const platform::drawing::Matrix3d&) override {}
    void DxfOutFields(platform::drawing::DxfOut&) const override {}
    void DxfInFields(platform::drawing::DxfIn&) override {}

    // One grip at the vertex; none (3) without a vertex or for a held one.
    int GetGripPoints(std::vector<platform::drawing::Point3d>& grips) const;
    // Moves the mirror's own position by the offset (the mirror open for
    // write); a held vertex without observation, or an intermediate one,
    // refuses (3). The vertex reads the position back when it hears of the
    // change.
    int MoveGripPointsAt(const std::vector<int>& indices, const platform::drawing::Vector3d& offset);
    // Stretching leaves a vertex where it is.
    int MoveStretchPointsAt(const std::vector<int>&, const platform::drawing::Vector3d&) { return kOk; }

    double X() const { return m_x; }
    double Y() const { return m_y; }
    void SetPosition(double x, double y);

    XSommetReseau* m_pSommet = nullptr; // not owned

private:
    double m_x = 0, m_y = 0;
};

// The radius of a vertex's disc, drawing units.
inline constexpr double kSommetDiscRadius = 0.03;
