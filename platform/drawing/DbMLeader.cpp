/*
 * Holds a text reached by leader lines, draws it, transforms it and carries it to and from DXF.
 * Setters that check their argument do so before asking for write access, so a refused value
 * leaves the entity as it was. DxfOutFields writes nested blocks opened and closed by marker
 * strings, and DxfInFields follows the same nesting with a small state machine, because a group
 * code changes meaning from block to block. Style handles read from a file wait in two separate
 * fields until ResolveReferences looks them up.
 */
#include "platform/drawing/DbMLeader.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <cmath>

namespace platform::drawing {

void DbMLeaderStyle::DxfOutFields(DxfOut& out) const {
    // The defaults of a new style: straight leaders, closed arrows of 4,
    // multi-line texts of 4 on the standard style, landings of 8.
    out.Subclass("AcDbMLeaderStyle");
    out.Int(179, 2);
    out.Int(170, 2);
    out.Int(171, 1);
    out.Int(172, 0);
    out.Int(90, 2);
    out.Real(40, 0);
    out.Real(41, 0);
    out.Int(173, 1);
    out.Int(91, -1056964608);
    out.Int(92, -2);
    out.Int(290, 1);
    out.Real(42, 2);
    out.Int(291, 1);
    out.Real(43, 8);
    out.Str(3, "Standard");
    out.Real(44, 4);
    out.Str(300, "");
    out.HandleRef(342, out.Db().StandardTextStyleId());
    out.Int(174, 1);
    out.Int(175, 1);
    out.Int(176, 0);
    out.Int(178, 1);
    out.Int(93, -1056964608);
    out.Real(45, 4);
    out.Int(292, 0);
    out.Int(297, 0);
    out.Real(46, 4);
    out.Int(94, -1056964608);
    out.Real(47, 1);
    out.Real(49, 1);
    out.Real(140, 1);
    out.Int(294, 1);
    out.Real(141, 0);
    out.Int(177, 0);
    out.Real(142, 1);
    out.Int(295, 0);
    out.Int(296, 0);
    out.Real(143, 3.75);
    out.Int(271, 0);
    out.Int(272, 9);
    out.Int(273, 9);
}

void DbMLeader::SetContentType(int type) {
    // Block content has a value in the enum but is refused here, and DxfInFields turns it into no
    // content, so m_contentType is either 0 or 2.
    if (type != kNoContent && type != kMTextContent)
        throw DrawingError(ErrorCode::InvalidInput, "contenu de multirepère non pris en charge");
    AssertWriteEnabled();
    m_contentType = type;
}
void DbMLeader::SetContents(const std::string& text) {
    AssertWriteEnabled();
    m_text = text;
}
void DbMLeader::SetTextLocation(const Point3d& p) {
    AssertWriteEnabled();
    m_textLocation = p;
}
void DbMLeader::SetTextHeight(double h) {
    // Written as a negation so that NaN, for which h > 0 is false, is refused along with 0 and
    // negative heights.
    if (!(h > 0)) throw DrawingError(ErrorCode::InvalidInput, "hauteur de texte non positive");
    AssertWriteEnabled();
    m_textHeight = h;
}
void DbMLeader::SetTextRotation(double radians) {
    AssertWriteEnabled();
    m_textRotation = radians;
}
void DbMLeader::SetLineSpacingFactor(double f) {
    if (!(f > 0)) throw DrawingError(ErrorCode::InvalidInput, "interligne non positif");
    AssertWriteEnabled();
    m_lineSpacing = f;
}
void DbMLeader::SetTextAttachmentDirection(int direction) {
    AssertWriteEnabled();
    m_attachmentDirection = direction ? 1 : 0;
}
void DbMLeader::SetTextStyle(ObjectId style) {
    AssertWriteEnabled();
    m_textStyle = style.GetHandle();
}
void DbMLeader::SetEnableFrameText(bool frame) {
    AssertWriteEnabled();
    m_frame = frame;
}
void DbMLeader::SetTextAttachmentType(int type, int side) {
    // The side decides which range of types holds: type 9 on side 3 is accepted, type 9 on side 1
    // throws, and so does type 2 on side 4. DxfInFields clamps to the same ranges.
    const bool vertical = side == kTopLeader || side == kBottomLeader;
    if (side < kLeftLeader || side > kBottomLeader ||
        (vertical ? (type != 9 && type != 10) : (type < 0 || type > 8)))
        throw DrawingError(ErrorCode::InvalidInput, "attache de texte de multirepère invalide");
    AssertWriteEnabled();
    (side == kLeftLeader    ? m_leftAttachment
     : side == kRightLeader ? m_rightAttachment
     : side == kTopLeader   ? m_topAttachment
                            : m_bottomAttachment) = type;
}
int DbMLeader::TextAttachmentType(int side) const {
    return side == kLeftLeader    ? m_leftAttachment
           : side == kRightLeader ? m_rightAttachment
           : side == kTopLeader   ? m_topAttachment
                                  : m_bottomAttachment;
}
void DbMLeader::SetBackgroundFill(bool on) {
    AssertWriteEnabled();
    m_backgroundFill = on;
}
void DbMLeader::SetUseBackgroundColor(bool on) {
    AssertWriteEnabled();
    m_useBackgroundColor = on;
}
void DbMLeader::SetLeaderLineType(int type) {
    if (type < 0 || type > 2)
        throw DrawingError(ErrorCode::InvalidInput, "sorte de ligne de repère hors de 0..2");
    AssertWriteEnabled();
    m_leaderType = type;
}
void DbMLeader::SetArrowSize(double size) {
    AssertWriteEnabled();
    m_arrowSize = size;
}
void DbMLeader::SetLandingGap(double gap) {
    AssertWriteEnabled();
    m_landingGap = gap;
}
void DbMLeader::SetEnableLanding(bool on) {
    AssertWriteEnabled();
    m_landing = on;
}
void DbMLeader::SetEnableDogleg(bool on) {
    AssertWriteEnabled();
    m_dogleg = on;
}
void DbMLeader::SetDoglegLength(double length) {
    AssertWriteEnabled();
    m_doglegLength = length;
}
void DbMLeader::AddLeaderLine(const MLeaderLine& line) {
    // DxfInFields fails on a leader without vertices, so one let in here would give a file that
    // cannot be read back.
    if (line.vertices.empty()) throw DrawingError(ErrorCode::InvalidInput, "ligne de repère sans sommet");
    AssertWriteEnabled();
    m_leaders.push_back(line);
}
void DbMLeader::ClearLeaderLines() {
    AssertWriteEnabled();
    m_leaders.clear();
}
void DbMLeader::SetStyleId(ObjectId style) {
    AssertWriteEnabled();
    m_style = style.GetHandle();
}

void DbMLeader::OnAppended() {
    DbEntity::OnAppended();
    Database* db = GetDatabase();
    // A null handle, one the drawing does not know and one of another kind of object all end with
    // the current text style. m_style is left alone: 0 there stands for the drawing's default
    // style, which DxfOutFields puts in when writing.
    if (!m_textStyle || !dynamic_cast<TextStyleTableRecord*>(db->Lookup(m_textStyle)))
        m_textStyle = db->Textstyle().GetHandle();
}

bool DbMLeader::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    for (const MLeaderLine& l : m_leaders) {
        for (const Point3d& p : l.vertices)
            extents.AddPoint(p);
        extents.AddPoint(l.landingPoint);
        if (m_dogleg) extents.AddPoint(l.landingPoint + l.doglegDirection.normalized() * m_doglegLength);
    }
    if (m_contentType == kMTextContent && !m_text.empty()) {
        extents.AddPoint(m_textLocation);
        // An estimate without font metrics: 0.6 of the height for each byte of text, and one
        // height downwards. Five ASCII letters of height 2.5 take 0.6 * 2.5 * 5 = 7.5 by 2.5.
        extents.AddPoint(m_textLocation +
                         Vector3d(0.6 * m_textHeight * double(m_text.size()), -m_textHeight, 0));
    }
    return extents.IsValid();
}

void DbMLeader::WorldDraw(Drawer& drawer) const {
    for (const MLeaderLine& l : m_leaders) {
        std::vector<Point3d> pts = l.vertices;
        pts.push_back(l.landingPoint);
        if (m_leaderType != kInvisibleLeader) drawer.Polyline(pts);
        if (m_dogleg && l.doglegDirection.norm() > 0)
            drawer.Polyline(
                {l.landingPoint, l.landingPoint + l.doglegDirection.normalized() * m_doglegLength});
        // A closed arrow head at the first vertex.
        if (pts.size() >= 2 && m_arrowSize > 0 && (pts[1] - pts[0]).norm() > 0) {
            // d points from the tip into the leader, and side is d turned a quarter in the xy
            // plane. For a tip at (0,0), a next point at (10,0) and a size of 4, back is (4,0) and
            // the base corners lie at y = 0.67 and -0.67, a head three times as long as wide.
            // Equal points give no direction, hence the test on the distance.
            Vector3d d = (pts[1] - pts[0]).normalized();
            Vector3d side(-d.y(), d.x(), 0);
            Point3d back = pts[0] + d * m_arrowSize;
            drawer.Polygon({pts[0], back + side * m_arrowSize / 6, back - side * m_arrowSize / 6});
        }
    }
    if (m_contentType == kMTextContent && !m_text.empty()) {
        TextPrimitive t;
        t.position = m_textLocation - Vector3d(0, m_textHeight, 0);
        t.height = m_textHeight;
        t.rotation = m_textRotation;
        t.text = m_text;
        t.style = TextStyle();
        drawer.Text(t);
    }
}

void DbMLeader::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    // The mean scale of the three axes, for sizes that have no direction. A uniform scale of 2 has
    // determinant 8 and gives 2; a mirror has a negative determinant, hence the absolute value.
    double k = std::cbrt(std::abs(m.linear().determinant()));
    for (MLeaderLine& l : m_leaders) {
        for (Point3d& p : l.vertices)
            p = m * p;
        l.landingPoint = m * l.landingPoint;
        // Directions ignore the translation and are kept at length 1; the length of the dogleg is
        // a separate member, shared by the leaders and scaled by k below.
        l.doglegDirection = (m.linear() * l.doglegDirection).normalized();
    }
    m_textLocation = m * m_textLocation;
    m_textHeight *= k;
    m_arrowSize *= k;
    m_doglegLength *= k;
    m_landingGap *= k;
}

void DbMLeader::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbMLeader");
    bool text = m_contentType == kMTextContent;
    ObjectId style = m_style ? StyleId() : out.Db().MLeaderStyleId();
    ObjectId textStyle = TextStyle().IsNull() ? out.Db().StandardTextStyleId() : TextStyle();
    // The first landing point serves as base, or the text location when there are no leaders.
    // DxfInFields reads this point without keeping it.
    Point3d base = m_leaders.empty() ? m_textLocation : m_leaders.front().landingPoint;
    out.Int(270, 2);
    out.Raw(300, "CONTEXT_DATA{");
    out.Real(40, 1);
    out.Point(10, base);
    out.Real(41, m_textHeight);
    out.Real(140, m_arrowSize);
    out.Real(145, m_landingGap);
    out.Int(174, 1);
    out.Int(175, 1);
    out.Int(176, 0);
    out.Int(177, 0);
    out.Int(290, text ? 1 : 0);
    if (text) {
        out.Str(304, m_text);
        out.Point(11, Vector3d::UnitZ());
        out.HandleRef(340, textStyle);
        out.Point(12, m_textLocation);
        // The rotation goes out twice, as a direction and as the angle below; a rotation of 0
        // gives (1,0,0). DxfInFields keeps the angle.
        out.Point(13, Vector3d(std::cos(m_textRotation), std::sin(m_textRotation), 0));
        out.Real(42, m_textRotation);
        out.Real(43, 0);
        out.Real(44, 0);
        out.Real(45, m_lineSpacing);
        out.Int(170, 1);
        out.Int(90, -1056964608);
        out.Int(171, 1);
        out.Int(172, 1);
        out.Int(91, -939524096);
        out.Real(141, 1.5);
        out.Int(92, 0);
        out.Int(291, m_useBackgroundColor ? 1 : 0);
        out.Int(292, m_backgroundFill ? 1 : 0);
        out.Int(173, 0);
        out.Int(293, 0);
        out.Real(142, 0);
        out.Real(143, 0);
        out.Int(294, 0);
        out.Int(295, 0);
        out.Int(296, 0);
    } else {
        out.Int(296, 0);
    }
    out.Point(110, Point3d(0, 0, 0));
    out.Point(111, Vector3d::UnitX());
    out.Point(112, Vector3d::UnitY());
    out.Int(297, 0);
    int index = 0;
    for (const MLeaderLine& l : m_leaders) {
        // Code 10 is the landing point directly inside LEADER{ and a vertex inside LEADER_LINE{.
        // The reader tells them apart by the markers alone, so these must open and close in this
        // order around their values.
        out.Raw(302, "LEADER{");
        out.Int(290, 1);
        out.Int(291, 1);
        out.Point(10, l.landingPoint);
        out.Point(11, l.doglegDirection);
        out.Int(90, index);
        // The entity has one dogleg length, repeated for each leader and once more after the
        // context; on reading, the last one met wins.
        out.Real(40, m_doglegLength);
        out.Raw(304, "LEADER_LINE{");
        for (const Point3d& p : l.vertices)
            out.Point(10, p);
        out.Int(91, index);
        out.Raw(305, "}");
        out.Int(271, m_attachmentDirection);
        out.Raw(303, "}");
        ++index;
    }
    out.Int(272, m_bottomAttachment);
    out.Int(273, m_topAttachment);
    out.Raw(301, "}");
    out.HandleRef(340, style);
    out.Int(90, 0);
    out.Int(170, m_leaderType);
    out.Int(91, -1056964608);
    out.HandleRef(341, out.Db().LinetypeByBlockId());
    out.Int(171, -2);
    out.Int(290, m_landing ? 1 : 0);
    out.Int(291, m_dogleg ? 1 : 0);
    out.Real(41, m_doglegLength);
    out.Real(42, m_arrowSize);
    out.Int(172, m_contentType);
    out.HandleRef(343, textStyle);
    out.Int(173, m_leftAttachment);
    out.Int(95, m_rightAttachment);
    out.Int(174, 1);
    out.Int(175, 0);
    out.Int(92, -1056964608);
    out.Int(292, m_frame ? 1 : 0);
    out.Int(93, -1056964608);
    out.Point(10, Point3d(1, 1, 1));
    out.Real(43, 0);
    out.Int(176, 0);
    out.Int(293, 0);
    out.Int(271, m_attachmentDirection);
    out.Int(272, m_bottomAttachment);
    out.Int(273, m_topAttachment);
}

void DbMLeader::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_leaders.clear();
    m_text.clear();
    const auto& tags = in.Tags();
    // kContext, kLeader and kLine are the three nesting levels, kBefore and kAfter the tags around
    // them. Closing markers lead back out one level at a time, and kAfter is final.
    enum { kBefore, kContext, kLeader, kLine, kAfter } state = kBefore;
    MLeaderLine line;
    bool hasText = false;
    for (size_t i = 0; i < tags.size(); ++i) {
        const DxfTag& t = tags[i];
        std::string_view v = t.value;
        switch (state) {
        case kBefore:
            if (t.code == 300 && v.starts_with("CONTEXT_DATA{")) state = kContext;
            break;
        case kContext:
            if (t.code == 302 && v.starts_with("LEADER{")) {
                state = kLeader;
                // A fresh line, so that the vertices of the previous leader do not run into this
                // one.
                line = MLeaderLine();
            } else if (t.code == 301 && v.starts_with("}")) {
                state = kAfter;
            } else if (t.code == 41) {
                m_textHeight = DxfIn::RealOf(t);
            } else if (t.code == 140) {
                m_arrowSize = DxfIn::RealOf(t);
            } else if (t.code == 145) {
                m_landingGap = DxfIn::RealOf(t);
            } else if (t.code == 290) {
                hasText = DxfIn::IntOf(t) != 0;
            } else if (t.code == 291) {
                m_useBackgroundColor = DxfIn::IntOf(t) != 0;
            } else if (t.code == 292) {
                m_backgroundFill = DxfIn::IntOf(t) != 0;
            } else if (t.code == 304) {
                m_text = DxfIn::Text(t);
            } else if (t.code == 12) {
                m_textLocation = DxfIn::PointAt(tags, i);
            } else if (t.code == 42) {
                m_textRotation = DxfIn::RealOf(t);
            } else if (t.code == 45) {
                double f = DxfIn::RealOf(t);
                // The same rule as SetLineSpacingFactor, but a bad value falls back to 1 instead
                // of failing the file.
                m_lineSpacing = f > 0 ? f : 1;
            } else if (t.code == 340) {
                m_fileTextStyle = DxfIn::HandleOf(t);
            } else if (t.code == 10 || t.code == 11 || t.code == 13 || (t.code >= 110 && t.code <= 112)) {
                DxfIn::PointAt(tags, i);
            }
            break;
        case kLeader:
            if (t.code == 304 && v.starts_with("LEADER_LINE{")) {
                state = kLine;
            } else if (t.code == 303 && v.starts_with("}")) {
                if (line.vertices.empty()) in.Fail("ligne de repère sans sommet", t.line);
                m_leaders.push_back(line);
                state = kContext;
            } else if (t.code == 10) {
                line.landingPoint = DxfIn::PointAt(tags, i);
            } else if (t.code == 11) {
                line.doglegDirection = DxfIn::PointAt(tags, i);
            } else if (t.code == 40) {
                m_doglegLength = DxfIn::RealOf(t);
            }
            break;
        case kLine:
            if (t.code == 305 && v.starts_with("}"))
                state = kLeader;
            else if (t.code == 10)
                line.vertices.push_back(DxfIn::PointAt(tags, i));
            break;
        case kAfter:
            // Codes are reused after the context: 340 was the text style and is now the leader
            // style, 41 was the text height and is now the dogleg length, 42 was the rotation and
            // is now the arrow size. Numbers out of range are clamped, so a leader type of 7
            // becomes 2 and a top attachment of 0 becomes 9.
            if (t.code == 340)
                m_fileStyle = DxfIn::HandleOf(t);
            else if (t.code == 170)
                m_leaderType = int(std::clamp(DxfIn::IntOf(t), 0L, 2L));
            else if (t.code == 290)
                m_landing = DxfIn::IntOf(t) != 0;
            else if (t.code == 291)
                m_dogleg = DxfIn::IntOf(t) != 0;
            else if (t.code == 41)
                m_doglegLength = DxfIn::RealOf(t);
            else if (t.code == 42)
                m_arrowSize = DxfIn::RealOf(t);
            else if (t.code == 172)
                m_contentType = DxfIn::IntOf(t) == kMTextContent ? kMTextContent : kNoContent;
            else if (t.code == 292)
                m_frame = DxfIn::IntOf(t) != 0;
            else if (t.code == 271)
                m_attachmentDirection = DxfIn::IntOf(t) ? 1 : 0;
            else if (t.code == 173)
                m_leftAttachment = int(std::clamp(DxfIn::IntOf(t), 0L, 8L));
            else if (t.code == 95)
                m_rightAttachment = int(std::clamp(DxfIn::IntOf(t), 0L, 8L));
            else if (t.code == 272)
                m_bottomAttachment = int(std::clamp(DxfIn::IntOf(t), 9L, 10L));
            else if (t.code == 273)
                m_topAttachment = int(std::clamp(DxfIn::IntOf(t), 9L, 10L));
            else if (t.code == 10)
                DxfIn::PointAt(tags, i);
            break;
        }
    }
    // The tags ran out inside an open block. Ending in kBefore is accepted: without a context the
    // entity has no leaders and no text.
    if (state == kContext || state == kLeader || state == kLine)
        in.Fail("données du multirepère non fermées");
    // Decided after the loop, so the flag of code 290 may come before or after the text it
    // governs.
    if (!hasText) m_text.clear();
    // A height that is 0, negative or NaN goes back to that of a new entity, which keeps the rule
    // of SetTextHeight.
    if (!(m_textHeight > 0)) m_textHeight = 2.5;
}

void DbMLeader::ResolveReferences(DxfResolver& resolver) {
    // A leader style that is not found or is of another type becomes 0, which DxfOutFields writes
    // as the drawing's default. A text style that fails the cast leaves m_textStyle as it was.
    auto* style = dynamic_cast<DbMLeaderStyle*>(resolver.Optional(m_fileStyle, this));
    m_style = style ? style->GetHandle() : 0;
    if (auto* textStyle = dynamic_cast<TextStyleTableRecord*>(resolver.Optional(m_fileTextStyle, this)))
        m_textStyle = textStyle->GetHandle();
    m_fileStyle = m_fileTextStyle = 0;
}

} // namespace platform::drawing
