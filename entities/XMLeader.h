// The drawn label of a coded object: its text lines, each with its own
// attribute style, an optional frame and background mask, and a leader from
// the coded point to the label when the label is displaced.
//
// The codification makes one, fills its lines and builds it from the code's
// settings (BuildFromCode); the label is shown by the drawing database, as a
// multileader, or as a multi-line text with a polyline leader beside it (the
// leader and the text's wrapper go to the graphics of the coded object).
// Nothing of its own is archived: the codification builds its labels again
// after a load. Sizes are drawing units; the codification's sizes are paper
// millimetres, times the scale denominator over 1000.
#pragma once

#include "entities/XEntity.h"
#include "entities/XLabelSource.h"

#include <memory>
#include <string>
#include <vector>

class XEntityStyle;

class XMLeaderTextDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(XMLeaderTextDesc)

public:
    XMLeaderTextDesc() = default;
    XMLeaderTextDesc(std::string text, const XLabelLineStyle* style)
        : m_strText(std::move(text)), m_pStyle(style) {}
    void Serialize(platform::Archive& ar) override;

    std::string m_strText;
    // The codification's, not owned; null: the label's own font, height
    // and colour.
    const XLabelLineStyle* m_pStyle = nullptr;
};

class XMLeader : public XEntity {
    KST_DECLARE_SERIAL(XMLeader)

public:
    static constexpr std::int16_t kKind = 32;
    enum LeaderMode : std::uint16_t { kPolyline = 0, kMLeaderLine = 1, kNoLeader = 2 };

    XMLeader();
    explicit XMLeader(const XEntityExtents& extents);
    ~XMLeader() override;

    // The distance (paper millimetres) from which a displaced label gets a
    // leader: the setting ".\Initialisation\Dessin\minLenForLeader", which
    // the application hands over when it reads its options.
    static std::int16_t& MinLenForLeader();

    // Sets the label up for its coded object and builds its polyline leader.
    // The code is the object's, the description the associated-code one it
    // was made through (or null); the label point is the reference point
    // moved by the node's symbol displacement.
    void BuildFromCode(const XLabelCode* code, const XLabelDescription* description, const double label[3],
                       const double reference[3]);
    // The multi-line text contents from the lines (empty in DGN mode).
    void BuildContents();

    void Serialize(platform::Archive& ar) override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void EraseDgnElement() override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int number) const override;
    int IntersectHorizontal(double, std::vector<double>&, bool) const override { return 0; }
    void CollectHorizontalCrossings(double, std::vector<XCoord>&) const override {}
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override { return nullptr; }
    void Rotate2(const double centre[2], double angle) override;
    void Scale(const double centre[3], double factor) override;
    bool GetNearestPoint(double, double, double, double*, double*, double*, int) const override {
        return false;
    }
    void Draw(XDeviceContext&, const XEntityView&, bool) override {}
    void DrawHoverMeasure(XDeviceContext&, const XEntityView&, const double[3]) override {}
    void DrawVector(AdaptedDC&, bool) override {}
    bool IntersectsRect(const double rect[4]) const override;
    void UpdateExtents() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;

    std::uint16_t m_nLeaderMode = kPolyline;
    std::int16_t m_nTextAssociation = 1;
    std::int16_t m_nAttachment = 0;
    double m_labelPoint[3] = {0, 0, 0};
    double m_referencePoint[3] = {0, 0, 0};
    double m_dArrowSize = 0, m_dDoglegLength = 0, m_dLandingGap = 0;
    XEntityStyle* m_pTextStyle = nullptr; // the document's
    XEntityLayer* m_pLeaderLayer = nullptr;
    std::int32_t m_nTextColor = -1;
    double m_dTextRotation = 0;
    double m_dTextHeight = 0.3;
    double m_dLineSpacing = 1.0;
    std::uint16_t m_bMask = 0;
    std::uint16_t m_bFrame = 1;
    std::string m_strContents;
    std::int32_t m_nLongestLine = 0;
    std::vector<std::unique_ptr<XMLeaderTextDesc>> m_lines;
    double m_textLocation[3] = {0, 0, 0};
    double m_arrowPoint[3] = {0, 0, 0};
    double m_landingEnd[3] = {0, 0, 0};
    double m_textAnchor[3] = {0, 0, 0};
    double m_doglegDirection[3] = {1, 0, 0};
    std::int32_t m_nSide = 1;
    std::uint32_t m_bBelow = 0;
    std::uint32_t m_bLabelAhead = 1;
    std::uint8_t m_bLongEnough = 0;

private:
    void Init();
    // The association the writers use: the stored one, or the contextual
    // choice when it is still 0.
    int Association() const;
    XLabelOwner* Owner() const;
    XEntityLayer* FindDocLayer(const std::string& name) const;
    // The two points of the label as a temporary polyline; null without a
    // polyline maker.
    std::unique_ptr<XEntity> LabelSegment() const;
    bool WriteMLeader(platform::drawing::ObjectId space);
    bool WriteMText(platform::drawing::ObjectId space);
};
