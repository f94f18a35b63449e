// A multileader: a content (a multi-line text, or nothing) reached by
// leader lines with arrow heads, each ending in a landing with a dogleg.
//
// Its style is an object of the multileader-style dictionary ("Standard"
// unless set); the properties the drawing sets are kept on the entity.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <string>
#include <vector>

namespace platform::drawing {

class DbMLeaderStyle : public DbObject {
public:
    const char* DxfName() const override { return "MLEADERSTYLE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override {}
};

struct MLeaderLine {
    // From the arrow tip towards the landing; the last point joins the
    // dogleg.
    std::vector<Point3d> vertices;
    Point3d landingPoint{0, 0, 0};
    Vector3d doglegDirection{1, 0, 0};
    bool operator==(const MLeaderLine&) const = default;
};

class DbMLeader : public DbEntity {
public:
    enum ContentType { kNoContent = 0, kBlockContent = 1, kMTextContent = 2 };
    enum LeaderType { kInvisibleLeader = 0, kStraightLeader = 1, kSplineLeader = 2 };

    int ContentType() const { return m_contentType; }
    void SetContentType(int type);
    const std::string& Contents() const { return m_text; }
    void SetContents(const std::string& text);
    const Point3d& TextLocation() const { return m_textLocation; }
    void SetTextLocation(const Point3d& p);
    double TextHeight() const { return m_textHeight; }
    void SetTextHeight(double h);
    double TextRotation() const { return m_textRotation; }
    void SetTextRotation(double radians);
    double LineSpacingFactor() const { return m_lineSpacing; }
    void SetLineSpacingFactor(double f);
    int TextAttachmentDirection() const { return m_attachmentDirection; }
    void SetTextAttachmentDirection(int direction);
    ObjectId TextStyle() const { return ObjectId(GetDatabase(), m_textStyle); }
    void SetTextStyle(ObjectId style);
    bool FrameText() const { return m_frame; }
    void SetEnableFrameText(bool frame);
    // Where the leader meets the text, for each side the leader comes from.
    enum AttachmentSide { kLeftLeader = 1, kRightLeader = 2, kTopLeader = 3, kBottomLeader = 4 };
    // 0..8 for the left and right sides (2 middle of the top line, 1 top
    // of the text, 3 middle of the text, 7 under the last line...), 9 or
    // 10 for the top and bottom ones; InvalidInput otherwise.
    void SetTextAttachmentType(int type, int side);
    int TextAttachmentType(int side) const;
    // A filled background behind the text, in the drawing's background
    // colour when asked.
    bool BackgroundFill() const { return m_backgroundFill; }
    void SetBackgroundFill(bool on);
    bool UseBackgroundColor() const { return m_useBackgroundColor; }
    void SetUseBackgroundColor(bool on);

    int LeaderLineType() const { return m_leaderType; }
    void SetLeaderLineType(int type);
    double ArrowSize() const { return m_arrowSize; }
    void SetArrowSize(double size);
    double LandingGap() const { return m_landingGap; }
    void SetLandingGap(double gap);
    bool LandingEnabled() const { return m_landing; }
    void SetEnableLanding(bool on);
    bool DoglegEnabled() const { return m_dogleg; }
    void SetEnableDogleg(bool on);
    double DoglegLength() const { return m_doglegLength; }
    void SetDoglegLength(double length);
    const std::vector<MLeaderLine>& Leaders() const { return m_leaders; }
    // InvalidInput for a leader without vertex.
    void AddLeaderLine(const MLeaderLine& line);
    void ClearLeaderLines();
    ObjectId StyleId() const { return ObjectId(GetDatabase(), m_style); }
    void SetStyleId(ObjectId style);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "MULTILEADER"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

protected:
    void OnAppended() override;

private:
    std::vector<MLeaderLine> m_leaders;
    std::string m_text;
    Point3d m_textLocation{0, 0, 0};
    double m_textHeight = 2.5, m_textRotation = 0, m_lineSpacing = 1, m_arrowSize = 4, m_landingGap = 2,
           m_doglegLength = 8;
    Handle m_textStyle = 0, m_style = 0;
    Handle m_fileTextStyle = 0, m_fileStyle = 0; // as read, until resolved
    int m_contentType = kMTextContent, m_leaderType = kStraightLeader, m_attachmentDirection = 0;
    bool m_landing = true, m_dogleg = true, m_frame = false;
    bool m_backgroundFill = false, m_useBackgroundColor = false;
    int m_leftAttachment = 1, m_rightAttachment = 1, m_topAttachment = 9, m_bottomAttachment = 9;
};

} // namespace platform::drawing
