// A vertex of a floor-plan sketch network (entity kind 12).
//
// Its position is what the drawing shows; the working position is what a
// solve moves, and after an accepted solve it keeps the position from before
// it, so that the solve can be undone. A vertex may sit on a survey point:
// the observation then points back to it, and a vertex that is not held
// drags the observation along when it moves.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>
#include <optional>
#include <string>

class CReseau;
class CVisee;

class XSommetReseau : public XEntity {
    KST_DECLARE_SERIAL(XSommetReseau)

public:
    static constexpr std::int16_t kKind = 12;
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

    XSommetReseau();
    XSommetReseau(double x, double y);
    ~XSommetReseau() override;

    // After the common part: x, y, fixed, text, observation index, and the
    // intermediate flag from version 19 on.
    void Serialize(platform::Archive& ar) override;
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int) const override { return {m_x, m_y, 0}; }
    void Move(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    XEntity* Clone() const override;
    void UpdateExtents() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    // A held vertex shows a circle, an intermediate one a smaller one.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    // Solid, green; yellow for an intermediate vertex.
    void SelectPen(XDeviceContext& dc, const XEntityView& view) override;
    void RestorePen(XDeviceContext& dc) override;
    // The mirror, an ExSommetReseau at the vertex's position.
    bool WriteDwg(platform::drawing::ObjectId space) override;
    // Pushes the position to the mirror.
    void UpdateDwgEntity() override;
    // After a grip edit of the mirror: the vertex takes its position; a
    // linked free point follows, any other observation lets go and the
    // first observation at the new place is linked; the move propagates.
    void ReadDwg(const platform::drawing::ObjectId& id) override;

    // A constraint of the vertex's network lists it.
    bool IsUsed() const;
    // Links the vertex and the observation both ways (null unlinks).
    void LinkVisee(CVisee* visee);
    // Sets the position; a linked observation that is not held follows.
    void SetPosition(double x, double y);
    // Updates every constraint that uses the vertex and re-places the
    // intermediate vertices hanging on it, recursively.
    void PropagateMove();

    double m_x = 0, m_y = 0;
    double m_xw = 0, m_yw = 0; // working position
    std::uint32_t m_nIndex = kNoIndex;
    CVisee* m_pVisee = nullptr; // not owned; the observation points back
    std::string m_strText;
    std::uint8_t m_bFixed = 0;
    std::uint8_t m_bIntermediate = 0;
    CReseau* m_pReseau = nullptr;

private:
    void FollowedByVisee();
    // Set while the vertex reads its mirror back: the mirror holds the position already.
    bool m_bReadingBack = false;
    std::optional<XPen> m_penBefore;
};

// An observation is a free point when it has no station and neither angle
// nor distance: a point placed, not measured.
bool IsFreePoint(const CVisee& visee);
// The link rule: a vertex made on an observation is held unless the
// observation is a free point that is not a known point.
bool HoldsVertex(const CVisee& visee);
