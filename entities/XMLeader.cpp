/*
 * Builds the label of a coded object, lines of text with an optional leader, and writes it to DWG
 * or DGN. BuildFromCode takes over the settings, turns paper sizes into drawing units, works out
 * the placement of arrow, landing and text, and hands a polyline leader to the owner. WriteDwg and
 * WriteDgn read that placement later, so the build has to come first. DWG gets a multileader or an
 * MText, DGN a text node with one text for each line. Moving and picking work on the label and
 * reference points instead.
 */
#include "entities/XMLeader.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityStyle.h"
#include "entities/XPolylineMaker.h"
#include "entities/XTeighaGeneric.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace platform::drawing;

KST_IMPLEMENT_SERIAL(XMLeaderTextDesc, "XMLeaderTextDesc", 0)
KST_IMPLEMENT_SERIAL(XMLeader, "XMLeader", 0)

namespace {

// Colour of the program (−1 by layer, −2 by block) in the drawing's terms.
short ToDwgColor(int color) {
    // In DWG colour numbers 256 stands for by layer and 0 for by block; other values are held to
    // that range, so 300 becomes 256.
    return static_cast<short>(color == -1 ? 256 : color == -2 ? 0 : std::clamp(color, 0, 256));
}

// Counts code points, not bytes: an accented letter stored in two bytes counts as one, which
// BuildFromCode needs to estimate the text's width.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t n = 0, at = 0;
    while (at < utf8.size()) {
        platform::text::NextCodePoint(utf8, at);
        ++n;
    }
    return n;
}

// For Arial, height 2.5 and colour 1 the result is \FArial;\H2.50;\C1; in MText codes for font,
// height and colour. No braces enclose it, so the codes hold for the text after it until others
// replace them.
std::string FormatGroup(const std::string& face, double height, int color) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ";\\H%.2f;\\C%d;", height, color);
    return "\\F" + face + numbers;
}

} // namespace

// The line's text and its style are the codification's, set again at every
// build: the record holds nothing.
void XMLeaderTextDesc::Serialize(platform::Archive&) {}

std::int16_t& XMLeader::MinLenForLeader() {
    static std::int16_t minimum = 6;
    return minimum;
}

XMLeader::XMLeader() {
    Init();
}

XMLeader::XMLeader(const XEntityExtents& extents) : XEntity(extents) {
    Init();
    m_labelPoint[0] = m_referencePoint[0] = extents.xmin;
    m_labelPoint[1] = m_referencePoint[1] = extents.ymin;
    m_labelPoint[2] = m_referencePoint[2] = extents.zmin;
}

XMLeader::~XMLeader() = default;

void XMLeader::Init() {
    m_nKind = kKind;
}

XLabelOwner* XMLeader::Owner() const {
    return dynamic_cast<XLabelOwner*>(m_pParent);
}

// Walks the document's layers and returns the first whose name matches exactly. An empty name, a
// missing document or no match gives null, and the callers then fall back on layer 0 or a colour
// of the label.
XEntityLayer* XMLeader::FindDocLayer(const std::string& name) const {
    if (!m_pDoc || name.empty()) return nullptr;
    for (int i = 0; i < m_pDoc->GetLayerCount(); ++i)
        if (XEntityLayer* layer = m_pDoc->GetLayerAt(i); layer && layer->GetLayerName() == name) return layer;
    return nullptr;
}

// Gives 1 for text attached at its side and 2 for text attached above or below. An explicit
// setting wins; with 0 the estimate made in BuildFromCode decides.
int XMLeader::Association() const {
    return m_nTextAssociation != 0 ? m_nTextAssociation : (m_bLabelAhead ? 1 : 2);
}

void XMLeader::BuildContents() {
    m_strContents.clear();
    // MText codes serve the DWG back end; otherwise the contents stay empty and WriteDwg then
    // writes nothing.
    if (!XDisplaySettings::Current().dwgBackEnd) return;
    const std::string face = m_pTextStyle ? m_pTextStyle->GetFontRecord().faceName : std::string("Arial");
    const double scale = m_pDoc ? m_pDoc->GetScaleDenominator() : 1.0;
    bool formatted = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const XMLeaderTextDesc& line = *m_lines[i];
        if (i > 0) m_strContents += "\\P";
        if (const XLabelLineStyle* style = line.m_pStyle) {
            std::string font = face;
            if (m_pDoc)
                if (XEntityStyle* own = m_pDoc->FindStyle(style->GetLineTextStyle()))
                    font = own->GetFontRecord().faceName;
            int color = style->GetLineColor();
            if (color < 0) {
                const XEntityLayer* layer = FindDocLayer(style->GetLineLayer());
                color = layer ? layer->GetLayerColor() : m_nTextColor;
            }
            // Line heights are millimetres on paper: 2.5 at a scale of 1:200 becomes 2.5 × 200 /
            // 1000 = 0.5 in the drawing. A height of zero or less means the label's own.
            const double height =
                style->GetLineHeight() > 0 ? style->GetLineHeight() * scale / 1000 : m_dTextHeight;
            m_strContents += FormatGroup(font, height, color);
            formatted = true;
        } else if (formatted) {
            // Back to the label's own format after a line of its own style.
            m_strContents += FormatGroup(face, m_dTextHeight, m_nTextColor);
            formatted = false;
        }
        m_strContents += line.m_strText;
    }
}

// Takes the leader and text settings, then the layer and colour, then places text and leader, and
// last draws a polyline leader. The return for a short leader or a multileader comes after the
// placement members are set, since WriteDwg and WriteDgn still read them.
void XMLeader::BuildFromCode(const XLabelCode* code, const XLabelDescription* description,
                             const double label[3], const double reference[3]) {
    if (XEntityDocument* current = XEntityDocument::GetCurrent()) m_pDoc = current;
    const double scale = m_pDoc ? m_pDoc->GetScaleDenominator() : 1.0;
    auto paper = [scale](double mm) { return mm * scale / 1000; };
    std::copy(label, label + 3, m_labelPoint);
    std::copy(reference, reference + 3, m_referencePoint);
    UpdateExtents();

    XLabelOffset offset;
    const bool hasOffset = code && code->GetFirstOffset(offset);
    if (code) {
        const XLeaderSettings leader =
            description ? description->GetLeaderSettings() : code->GetLeaderSettings();
        // The leader's mode counts only if its switch is on: bit 8 of the description's flags, or
        // option 23 of the code when there is no description. Otherwise the label has no leader.
        if (description)
            m_nLeaderMode =
                (description->GetDescriptionFlags() & (1u << 8)) ? leader.mode : std::uint16_t(kNoLeader);
        else
            m_nLeaderMode = code->TestCodeOption(23) ? leader.mode : std::uint16_t(kNoLeader);
        m_dArrowSize = paper(leader.arrowSize);
        m_dDoglegLength = paper(leader.doglegLength);
        m_dLandingGap = paper(leader.landingGap);
        SetColorIndex(leader.color);
        if (m_pDoc)
            if (XEntityLineType* type = m_pDoc->FindLineType(leader.lineType)) SetLinetype(type);
        SetScale(leader.lineTypeScale);
        m_pLeaderLayer = FindDocLayer(leader.layer);
        if (!m_pLeaderLayer) m_pLeaderLayer = FindDocLayer("0");
        m_nAttachment = leader.attachment;
        m_nTextAssociation = leader.association;

        if (code->GetCodeKind() == 1 && code->TestCodeOption(0) && code->TestCodeOption(30)) {
            if (hasOffset) {
                m_pTextStyle = m_pDoc ? m_pDoc->FindStyle(offset.textStyle) : nullptr;
                m_dTextHeight = paper(offset.textHeight);
                m_dLineSpacing = offset.lineSpacing;
                m_bMask = offset.mask ? 1 : 0;
                m_bFrame = offset.frame ? 1 : 0;
                m_nTextColor = offset.color;
            }
            // The contents are built after the style, height and colour above, which go into the
            // format codes. Without an offset those keep their earlier values.
            BuildContents();
            m_nLongestLine = 0;
            for (const auto& line : m_lines)
                m_nLongestLine =
                    std::max(m_nLongestLine, static_cast<std::int32_t>(CharacterCount(line->m_strText)));
        }
    }

    // Layers are tried in turn: the description's when bit 5 is set, else the offset's, and layer
    // 0 when the name is empty or not in the document.
    const bool ownLayer = description && (description->GetDescriptionFlags() & (1u << 5));
    const std::string layerName = ownLayer    ? description->GetDescriptionLayer()
                                  : hasOffset ? offset.layer
                                              : "";
    XEntityLayer* layer = FindDocLayer(layerName);
    if (!layer) layer = FindDocLayer("0");
    if (layer) SetLayer(layer);
    if (description && (description->GetDescriptionFlags() & (1u << 6)))
        SetColorIndex(description->GetDescriptionColor());
    else
        SetColorIndex(hasOffset ? offset.color : -1);

    const bool dgn = !XDisplaySettings::Current().dwgBackEnd;
    // Outside the DWG back end there is no multileader to write, so the leader becomes a polyline
    // drawn below.
    if (dgn && m_nLeaderMode == kMLeaderLine) m_nLeaderMode = kPolyline;
    const double distance = std::hypot(label[0] - reference[0], label[1] - reference[1]);
    // With a minimum of 6 and a scale of 500 a leader must span at least 6 × 500 / 1000 = 3 units
    // between reference and label.
    m_bLongEnough = MinLenForLeader() * scale / 1000 <= distance ? 1 : 0;
    if (m_nLeaderMode == kNoLeader) m_bLongEnough = 0;
    if ((m_nLeaderMode == kNoLeader || !m_bLongEnough) && m_lines.empty()) return;

    std::copy(reference, reference + 3, m_arrowPoint);
    std::copy(label, label + 3, m_textLocation);
    const double c = std::cos(m_dTextRotation), s = std::sin(m_dTextRotation);
    double u[2] = {m_textLocation[0] - m_arrowPoint[0], m_textLocation[1] - m_arrowPoint[1]};
    if (const double n = std::hypot(u[0], u[1]); n > 1e-5) u[0] /= n, u[1] /= n;
    // Projects the way from arrow to text on the writing direction: positive means that the text
    // lies ahead as one reads. The cross product two lines on tells whether it lies below.
    const double along = s * u[1] + c * u[0];
    m_nSide = along > 0 ? 1 : -1;
    m_bBelow = c * u[1] - s * u[0] <= 0 ? 1 : 0;
    m_doglegDirection[0] = c * m_nSide;
    m_doglegDirection[1] = s * m_nSide;
    m_doglegDirection[2] = 0;
    // The leader reaches the text by a short stretch along the writing direction. With rotation 0,
    // the arrow at (0, 0), the text at (10, 5), dogleg 2 and gap 1, the landing end is (7, 5), and
    // the text anchor set below for a dogleg is (9, 5).
    const double reach = (m_dDoglegLength + m_dLandingGap) * m_nSide;
    m_landingEnd[0] = m_textLocation[0] - c * reach;
    m_landingEnd[1] = m_textLocation[1] - s * reach;
    m_landingEnd[2] = m_textLocation[2];
    std::copy(m_textLocation, m_textLocation + 3, m_textAnchor);
    if (m_nLongestLine > 0) {
        // The text's centre, estimated two thirds of n·h along the text.
        const double nh = m_nLongestLine * m_dTextHeight;
        // Takes the estimated centre of the text instead of its start. For 9 characters of height
        // 2 the centre is 12 further along: horizontal text starting 10 to the left of the arrow
        // has its centre 2 to the right, the signs differ, and the leader then attaches above or
        // below, not at the side.
        const double ahead = ((2 * c * nh) / 3 + m_textLocation[0] - m_arrowPoint[0]) * c +
                             s * ((2 * s * nh) / 3 + m_textLocation[1] - m_arrowPoint[1]);
        m_bLabelAhead = ahead * along > 0 ? 1 : 0;
    }
    // The choice is stored, so that the writers see the same one. The next build from a code sets
    // the value anew from the settings, so a 0 there is estimated again.
    if (m_nTextAssociation == 0) m_nTextAssociation = m_bLabelAhead ? 1 : 2;
    const bool dogleg = m_dDoglegLength > 0 && m_nTextAssociation == 1;
    // The gap is left along the leader itself when it runs straight to the text, and along the
    // writing direction when a dogleg comes between.
    if (!dogleg && m_dLandingGap > 0) {
        m_textAnchor[0] = m_textLocation[0] - m_dLandingGap * u[0];
        m_textAnchor[1] = m_textLocation[1] - m_dLandingGap * u[1];
    } else if (dogleg) {
        m_textAnchor[0] = m_textLocation[0] - c * m_dLandingGap * m_nSide;
        m_textAnchor[1] = m_textLocation[1] - s * m_dLandingGap * m_nSide;
    }
    if (!m_bLongEnough || m_nLeaderMode == kMLeaderLine) return;

    // The polyline leader, from the text to the coded point.
    std::vector<XPolylineMakerVertex> vertices;
    // The pointer returned is good until the next add, which may move the vector's storage; head
    // is therefore filled in before the tip is added.
    auto add = [&vertices](const double p[3], double z) {
        XPolylineMakerVertex v;
        v.x = p[0], v.y = p[1], v.z = z;
        vertices.push_back(v);
        return &vertices.back();
    };
    add(m_textAnchor, m_textLocation[2]);
    // Without a dogleg the landing end is put on the anchor, because the arrow's direction and
    // length are measured from m_landingEnd.
    if (dogleg)
        add(m_landingEnd, m_landingEnd[2]);
    else
        std::copy(m_textAnchor, m_textAnchor + 3, m_landingEnd);
    const double z = m_arrowPoint[2];
    XLabelOwner* owner = Owner();
    const bool outlined = dgn || (owner && owner->IsRegeneratingLabel());
    if (!(m_dArrowSize > 0)) {
        add(m_arrowPoint, z);
    } else {
        double v[2] = {m_landingEnd[0] - m_arrowPoint[0], m_landingEnd[1] - m_arrowPoint[1]};
        const double length = std::hypot(v[0], v[1]);
        if (length > m_dArrowSize) {
            v[0] /= length, v[1] /= length;
            // b is the middle of the arrow head's base. With the tip at (0, 0), the landing end at
            // (10, 0) and size 3, b is (3, 0), and the outline's corners lie at (3, 0.495) and (3,
            // -0.495).
            const double b[3] = {m_arrowPoint[0] + v[0] * m_dArrowSize, m_arrowPoint[1] + v[1] * m_dArrowSize,
                                 z};
            if (outlined) {
                // An outlined triangle 0.33 × the arrow size wide.
                const double w = 0.165 * m_dArrowSize;
                const double left[3] = {b[0] - v[1] * w, b[1] + v[0] * w, z};
                const double right[3] = {b[0] + v[1] * w, b[1] - v[0] * w, z};
                // Base, one corner, tip, other corner and back to the base: a single polyline
                // draws both the leader and the closed triangle.
                add(b, z);
                add(left, z);
                add(m_arrowPoint, z);
                add(right, z);
                add(b, z);
            } else {
                XPolylineMakerVertex* head = add(b, z);
                head->startWidth = 0.33 * m_dArrowSize;
                head->endWidth = 0;
                add(m_arrowPoint, z);
            }
        }
    }
    XPolylineMaker* maker = XPolylineMaker::Get();
    if (!maker || !owner) return;
    XEntityExtents box;
    box.xmin = box.xmax = vertices[0].x;
    box.ymin = box.ymax = vertices[0].y;
    box.zmin = box.zmax = vertices[0].z;
    std::unique_ptr<XEntity> polyline = maker->Make(box, vertices, false);
    polyline->m_pDoc = m_pDoc;
    polyline->UpdateExtents();
    if (m_pLeaderLayer) polyline->SetLayer(m_pLeaderLayer);
    polyline->SetColorIndex(m_nColor);
    if (m_pLineType) polyline->SetLinetype(m_pLineType);
    polyline->SetScale(GetLineTypeScale());
    owner->AddLabelGraphic(std::move(polyline));
}

void XMLeader::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (!ar.IsStoring()) UpdateExtents();
}

std::array<double, 3> XMLeader::GetVertex(int) const {
    return {m_referencePoint[0], m_referencePoint[1], m_referencePoint[2]};
}

// The box runs between label and reference point, whatever the drawn text covers. The moves below
// change these two points and end here; the placement that the writers read is left as
// BuildFromCode made it.
void XMLeader::UpdateExtents() {
    m_extents.xmin = std::min(m_labelPoint[0], m_referencePoint[0]);
    m_extents.xmax = std::max(m_labelPoint[0], m_referencePoint[0]);
    m_extents.ymin = std::min(m_labelPoint[1], m_referencePoint[1]);
    m_extents.ymax = std::max(m_labelPoint[1], m_referencePoint[1]);
    m_extents.zmin = std::min(m_labelPoint[2], m_referencePoint[2]);
    m_extents.zmax = std::max(m_labelPoint[2], m_referencePoint[2]);
    UpdateDwgEntity();
}

void XMLeader::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double centre[3] = {cx, cy, cz};
    for (double* p : {m_labelPoint, m_referencePoint})
        for (int k = 0; k < 3; ++k)
            p[k] = (p[k] - centre[k]) * factor + centre[k];
    UpdateExtents();
}

void XMLeader::Move(const double from[3], const double to[3]) {
    for (double* p : {m_labelPoint, m_referencePoint})
        for (int k = 0; k < 3; ++k)
            p[k] += to[k] - from[k];
    UpdateExtents();
}

void XMLeader::Rotate2(const double centre[2], double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (double* p : {m_labelPoint, m_referencePoint}) {
        const double x = p[0] - centre[0], y = p[1] - centre[1];
        p[0] = centre[0] + c * x - s * y;
        p[1] = centre[1] + s * x + c * y;
    }
    UpdateExtents();
}

void XMLeader::Scale(const double centre[3], double factor) {
    for (double* p : {m_labelPoint, m_referencePoint})
        for (int k = 0; k < 3; ++k)
            p[k] = (p[k] - centre[k]) * factor + centre[k];
    UpdateExtents();
}

// A short-lived polyline straight from label to reference, used for picking in place of the drawn
// leader with its dogleg. Heights are not filled in, and without a maker the result is null.
std::unique_ptr<XEntity> XMLeader::LabelSegment() const {
    XPolylineMaker* maker = XPolylineMaker::Get();
    if (!maker) return nullptr;
    std::vector<XPolylineMakerVertex> ends(2);
    ends[0].x = m_labelPoint[0], ends[0].y = m_labelPoint[1];
    ends[1].x = m_referencePoint[0], ends[1].y = m_referencePoint[1];
    std::unique_ptr<XEntity> segment = maker->Make(m_extents, ends, false);
    segment->UpdateExtents();
    return segment;
}

int XMLeader::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                      const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // A base result of -2 goes on to the exact test on the segment; another one is final. Without
    // a maker the base result stands.
    if (base != -2) return base;
    std::unique_ptr<XEntity> segment = LabelSegment();
    return segment ? segment->HitTest(pick, result, tolerance, vertexTest, view) : base;
}

bool XMLeader::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    std::unique_ptr<XEntity> segment = LabelSegment();
    return segment ? segment->IntersectsRect(rect) : true;
}

void XMLeader::EraseDgnElement() {
    if (XDisplaySettings::Current().dwgBackEnd) return;
    XEntity::EraseDgnElement();
}

void XMLeader::UpdateDwgEntity() {
    // Erased and written again; a failure is logged and the label stays as it
    // was drawn until the codification draws it again.
    RecreateMirror();
}

void XMLeader::ReadDwg(const ObjectId& id) {
    XLabelOwner* owner = Owner();
    double dx = 0, dy = 0;
    if (owner && owner->GetLabelDisplacement(dx, dy) && !id.IsNull() && id.IsValid()) {
        Point3d moved;
        {
            // The inner block closes the leader before the owner is told of the new displacement,
            // so that it is not held open if the owner touches it.
            auto leader = id.Open<DbMLeader>();
            moved = leader->TextLocation();
        }
        // Adds the movement to the displacement so far: text going from (10, 5) to (12, 5) with a
        // displacement of (1, 0) gives (3, 0).
        owner->SetLabelDisplacement(dx + moved.x() - m_textLocation[0], dy + moved.y() - m_textLocation[1]);
        // The text's new place is the one later notifications start from,
        // so that each adds only its own movement.
        m_textLocation[0] = moved.x();
        m_textLocation[1] = moved.y();
    }
    BaseReadDwg(id);
}

bool XMLeader::WriteDwg(ObjectId space) {
    Database* db = m_pDoc ? m_pDoc->GetDwgDatabase() : nullptr;
    if (!m_bActive || !db || m_strContents.empty()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(db);
    if (space.IsNull()) return false;
    // A polyline leader is drawn by BuildFromCode, so for it the text alone is written, as MText.
    // The other two modes become one multileader, with its line hidden when there is no leader.
    if (m_nLeaderMode == kMLeaderLine || m_nLeaderMode == kNoLeader) return WriteMLeader(space);
    return WriteMText(space);
}

bool XMLeader::WriteMLeader(ObjectId space) {
    const int association = Association();
    const bool dogleg = m_dDoglegLength > 0 && association == 1;
    auto leader = std::make_unique<DbMLeader>();
    leader->SetDatabaseDefaults(space.GetDatabase());
    MLeaderLine line;
    line.vertices.emplace_back(m_arrowPoint[0], m_arrowPoint[1], m_arrowPoint[2]);
    line.landingPoint = Point3d(m_landingEnd[0], m_landingEnd[1], m_landingEnd[2]);
    leader->SetArrowSize(m_dArrowSize);
    leader->SetEnableLanding(dogleg);
    leader->SetEnableDogleg(dogleg);
    leader->SetDoglegLength(dogleg ? m_dDoglegLength : 0);
    if (dogleg)
        line.doglegDirection = Vector3d(m_doglegDirection[0], m_doglegDirection[1], m_doglegDirection[2]);
    // A gap needs the landing switched on even without a dogleg, hence the second call after the
    // one above.
    if (m_dLandingGap > 0) {
        leader->SetEnableLanding(true);
        leader->SetLandingGap(m_dLandingGap);
    }
    leader->AddLeaderLine(line);
    leader->SetEnableFrameText(m_bFrame != 0);
    leader->SetContents(m_strContents);
    leader->SetTextRotation(m_dTextRotation);
    leader->SetBackgroundFill(m_bMask != 0);
    leader->SetUseBackgroundColor(m_bMask != 0);
    if (m_dTextHeight > 0) leader->SetTextHeight(m_dTextHeight);
    if (m_nLeaderMode == kNoLeader) {
        leader->SetLeaderLineType(DbMLeader::kInvisibleLeader);
    } else {
        leader->SetContentType(DbMLeader::kMTextContent);
        if (association == 1) {
            leader->SetTextAttachmentDirection(0);
            const int type = m_nAttachment == 0 ? 2 : m_nAttachment == 1 ? 1 : m_nAttachment == 2 ? 3 : -1;
            if (type >= 0) {
                leader->SetTextAttachmentType(type, DbMLeader::kLeftLeader);
                leader->SetTextAttachmentType(type, DbMLeader::kRightLeader);
            }
        } else if (association == 2) {
            leader->SetTextAttachmentDirection(1);
            leader->SetTextAttachmentType(7, DbMLeader::kLeftLeader);
            leader->SetTextAttachmentType(7, DbMLeader::kRightLeader);
            leader->SetTextAttachmentType(9, DbMLeader::kTopLeader);
            leader->SetTextAttachmentType(9, DbMLeader::kBottomLeader);
        }
    }
    leader->SetTextLocation(Point3d(m_textLocation[0], m_textLocation[1], m_textLocation[2]));
    if (m_pLayer && !m_pLayer->GetDwgLayerId().IsNull()) leader->SetLayer(m_pLayer->GetDwgLayerId());
    {
        // The record is closed by the inner block before BaseUpdateDwgEntity works on the entity,
        // and m_idDwg must be set by then.
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idDwg = record->AppendEntity(std::move(leader));
    }
    BaseUpdateDwgEntity();
    return BaseWriteDwg(space);
}

bool XMLeader::WriteMText(ObjectId space) {
    XEntityExtents at;
    at.xmin = at.xmax = m_textLocation[0];
    at.ymin = at.ymax = m_textLocation[1];
    auto wrapper = std::make_unique<XTeighaGeneric>(at);
    auto text = std::make_unique<DbMText>();
    text->SetDatabaseDefaults(space.GetDatabase());
    text->SetContents(m_strContents);
    text->SetLocation(Point3d(m_textLocation[0], m_textLocation[1], m_textLocation[2]));
    if (m_dTextHeight > 0) text->SetTextHeight(m_dTextHeight);
    text->SetBackgroundFill(m_bMask != 0);
    text->SetUseBackgroundColor(m_bMask != 0);
    const int association = Association();
    int attachment = 0;
    const bool positive = m_nSide > 0;
    // The attachment is the part of the text that sits at the text location. Beside a drawn leader
    // it is the left side when the text lies ahead of the arrow and the right side when it lies
    // behind. For association 2 it is top centre when the text is below, else bottom centre. Zero
    // leaves the default.
    if (!m_bLongEnough)
        attachment = association == 1 ? DbMText::kMiddleLeft
                     : m_bBelow       ? DbMText::kTopCenter
                                      : DbMText::kBottomCenter;
    else if (association != 1)
        attachment = m_bBelow ? DbMText::kTopCenter : DbMText::kBottomCenter;
    else if (m_nAttachment == 0)
        attachment = positive ? DbMText::kMiddleLeft : DbMText::kMiddleRight;
    else if (m_nAttachment == 1)
        attachment = positive ? DbMText::kTopLeft : DbMText::kTopRight;
    else if (m_nAttachment == 2)
        attachment = positive ? DbMText::kBottomLeft : DbMText::kBottomRight;
    if (attachment) text->SetAttachmentPoint(attachment);
    XEntityLayer* layer = m_pLayer ? m_pLayer : FindDocLayer("0");
    if (layer) {
        if (!layer->GetDwgLayerId().IsNull()) text->SetLayer(layer->GetDwgLayerId());
        wrapper->m_pLayer = layer;
    }
    text->SetRotation(m_dTextRotation);
    text->SetShowBorders(m_bFrame != 0);
    text->SetColorIndex(ToDwgColor(m_nTextColor));
    wrapper->SetColorIndex(m_nTextColor);
    ObjectId id;
    {
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        id = record->AppendEntity(std::move(text));
    }
    wrapper->m_pDoc = m_pDoc;
    wrapper->m_idDwg = id;
    wrapper->ReadDwg(id);
    // The reactor is attached once the wrapper has its document, id and first reading, so that a
    // notification finds it complete.
    id.Open<DbEntity>(OpenMode::ForWrite)->AddReactor(wrapper->DwgReactor());
    if (XLabelOwner* owner = Owner())
        owner->AddLabelGraphic(std::move(wrapper));
    else
        m_pDoc->AppendEntity(wrapper.release()); // a label of no coded object: the document keeps its text
    return BaseWriteDwg(space);
}

bool XMLeader::WriteDgn(DgElementId owner, int flag) {
    if (!m_bActive || !m_pDoc || !m_pDoc->GetDgnDatabase() || owner.IsNull()) return false;
    DgnDatabase* db = owner.GetDatabase();
    bool isModel = owner == db->DefaultModelId(), isCell = false;
    // The default model is recognised by its id without being opened; other owners are opened, and
    // one that is neither a model nor a cell is refused.
    if (!isModel) {
        auto element = db->Open<DgElement>(owner);
        isModel = element->ElementType() == static_cast<int>(DgElementType::Model);
        isCell = dynamic_cast<const DgCellHeader2d*>(element.get()) != nullptr;
    }
    if (!isModel && !isCell) return false;
    if (m_lines.empty()) return BaseWriteDgn(owner, flag);

    XEntityExtents box;
    box.xmin = std::min(m_arrowPoint[0], m_textLocation[0]);
    box.xmax = std::max(m_arrowPoint[0], m_textLocation[0]);
    box.ymin = std::min(m_arrowPoint[1], m_textLocation[1]);
    box.ymax = std::max(m_arrowPoint[1], m_textLocation[1]);
    auto wrapper = std::make_unique<XTeighaGeneric>(box);
    // Widths below are divided by the height, so zero or less is replaced by 0.25, and the
    // replacement stays in the member.
    if (!(m_dTextHeight > 0)) m_dTextHeight = 0.25;
    const double h = m_dTextHeight;
    double w = h;
    if (m_pTextStyle && m_pTextStyle->GetScaledWidth() > 0)
        w = m_pTextStyle->GetScaledWidth() * m_pTextStyle->GetScaledHeight() / h;
    const double scale = m_pDoc->GetScaleDenominator();
    const double spacing = (scale * 0.7 / 1000) * m_dLineSpacing;
    auto dgnColor = [](int color) {
        return color < 0 ? kDgColorByLevel : static_cast<std::uint32_t>(std::min(color, 255));
    };

    const double r = m_dTextRotation, c = std::cos(r), s = std::sin(r);
    double total = 0, offset = 0, widest = 0;
    std::vector<std::unique_ptr<DgText2d>> texts;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const XMLeaderTextDesc& line = *m_lines[i];
        double hi = h;
        int color = m_nTextColor;
        XEntityStyle* style = m_pTextStyle;
        if (const XLabelLineStyle* own = line.m_pStyle) {
            if (own->GetLineHeight() > 0) hi = scale * own->GetLineHeight() / 1000;
            color = own->GetLineColor();
            if (color < 0) {
                const XEntityLayer* layer = FindDocLayer(own->GetLineLayer());
                color = layer ? layer->GetLayerColor() : m_nTextColor;
            }
            if (XEntityStyle* named = m_pDoc->FindStyle(own->GetLineTextStyle())) style = named;
        }
        // Last step for a colour still negative after the line's own layer and the label's text
        // colour: the label's layer decides, or 0 without one.
        if (color < 0) color = m_pLayer ? m_pLayer->GetLayerColor() : 0;
        auto text = std::make_unique<DgText2d>();
        DgTextProperties props;
        if (style && style->GetDgnFontId() >= 0)
            props.font = static_cast<std::uint32_t>(style->GetDgnFontId());
        props.height = hi;
        // Keeps the width in proportion: with h = 2, w = 1.5 and a line of height 4 the width is
        // 3.
        props.length = hi * w / h;
        props.justification = 2; // left bottom
        // total counts all lines, offset leaves out the first. Two lines of height 2 with spacing
        // 0.7 give total 5.4 and offset 2.7; the second origin lies 2.7 below the first, across
        // the writing direction.
        total += spacing + hi;
        if (i > 0) offset += spacing + hi;
        props.origin = Point3d(m_textLocation[0] + s * offset, m_textLocation[1] - c * offset, 0);
        text->m_writeOpens = 1;
        text->SetText(line.m_strText);
        text->SetColor(dgnColor(color));
        text->SetTextProperties(props);
        Extents3d range;
        text->AddOwnRange(range); // before the turn: the width along the line
        if (range.IsValid()) widest = std::max(widest, range.MaxPoint().x() - range.MinPoint().x());
        props.rotation = r;
        text->SetTextProperties(props);
        text->m_writeOpens = 0;
        texts.push_back(std::move(text));
    }

    // The frame about the block of lines, then the block moved to its
    // attachment.
    const double g = m_dLandingGap;
    const Vector3d e(c, s, 0), n(s, -c, 0);
    const Vector3d origin(m_textLocation[0], m_textLocation[1], 0);
    Vector3d corners[4];
    // e runs along the text and n downwards across it. With total 5.4, offset 2.7 and g = 0.5 the
    // top edge is 3.2 above the first baseline and the bottom edge 3.2 below it, which is g under
    // the last baseline.
    corners[0] = origin + offset * n - (g + total) * n - g * e;
    corners[1] = corners[0] + (2 * g + widest) * e;
    corners[2] = corners[1] + (2 * g + total) * n;
    corners[3] = corners[2] - (2 * g + widest) * e;
    Vector3d shift;
    const Vector3d up(-s, c, 0);
    if (Association() == 1) {
        // Attachment 2 raises the block by offset, so the last baseline meets the text point. On
        // the negative side the block moves back by its widest line, so that it ends at the point.
        const double v = m_nAttachment == 0 ? offset - total / 2 : m_nAttachment == 2 ? offset : 0;
        shift = v * up - (m_nSide < 1 ? widest : 0) * e;
    } else {
        // Above the anchor the block rises by g + offset, which brings the frame's bottom edge to
        // it; below, it drops by total + g - offset, which brings the top edge to it. With total
        // 5.4, offset 2.7 and g = 0.5 both are 3.2.
        const double q = m_bBelow == 0 ? g + offset : offset - total - g;
        shift = q * up - (widest / 2) * e +
                Vector3d(m_textAnchor[0] - m_textLocation[0], m_textAnchor[1] - m_textLocation[1], 0);
    }
    for (Vector3d& corner : corners)
        corner += shift;

    auto node = std::make_unique<DgTextNode2d>();
    DgTextProperties nodeProps;
    nodeProps.height = h;
    nodeProps.length = w;
    nodeProps.rotation = r;
    nodeProps.origin = Point3d(m_textLocation[0], m_textLocation[1], 0);
    node->m_writeOpens = 1;
    node->SetTextProperties(nodeProps);
    node->SetColor(dgnColor(m_nTextColor));
    node->SetLineSpacing(spacing);
    node->m_writeOpens = 0;
    node->m_changed = false;
    // The node is added first, because the texts become its components and need its id.
    const DgElementId nodeId =
        isModel ? db->AddElement(owner, std::move(node)) : db->AddComponent(owner, std::move(node));
    for (auto& text : texts) {
        // The lines were placed before the block's size was known, so the shift is added to them
        // now.
        DgTextProperties props = text->TextProperties();
        props.origin = props.origin + shift;
        text->m_writeOpens = 1;
        text->SetTextProperties(props);
        text->m_writeOpens = 0;
        text->m_changed = false;
        db->AddComponent(nodeId, std::move(text));
    }

    XLabelOwner* labelOwner = Owner();
    if (m_bFrame)
        if (XPolylineMaker* maker = XPolylineMaker::Get()) {
            std::vector<XPolylineMakerVertex> vertices(4);
            for (int i = 0; i < 4; ++i)
                vertices[i].x = corners[i].x(), vertices[i].y = corners[i].y(),
                vertices[i].z = m_textLocation[2];
            std::unique_ptr<XEntity> frame = maker->Make(box, vertices, true);
            frame->m_pDoc = m_pDoc;
            frame->UpdateExtents();
            if (m_pLayer) frame->SetLayer(m_pLayer);
            frame->SetColorIndex(m_nColor);
            frame->AddToDatabase();
            if (labelOwner)
                labelOwner->AddLabelGraphic(std::move(frame));
            else
                m_pDoc->AppendEntity(frame.release());
        }
    wrapper->m_pDoc = m_pDoc;
    wrapper->SetDgnId(nodeId);
    wrapper->ReadDgn(nodeId);
    if (labelOwner)
        labelOwner->AddLabelGraphic(std::move(wrapper));
    else
        m_pDoc->AppendEntity(wrapper.release());
    return BaseWriteDgn(owner, flag);
}
