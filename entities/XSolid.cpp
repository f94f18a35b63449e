#include "entities/XSolid.h"

#include "entities/AdaptedDC.h"
#include "entities/InsertTransform.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "entities/XInsertPlacement.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

KST_IMPLEMENT_SERIAL(XSolid, "XSolid", 0)

using namespace platform::drawing;

XSolid::XSolid(const XEntityExtents& box, std::uint32_t kind) : XEntity(box), m_kind(kind) {
    m_nKind = kKind;
    const double corners[4][2] = {
        {box.xmin, box.ymin}, {box.xmax, box.ymin}, {box.xmin, box.ymax}, {box.xmax, box.ymax}};
    for (int i = 0; i < 4; ++i)
        m_corners[i][0] = corners[i][0], m_corners[i][1] = corners[i][1], m_corners[i][2] = 0;
}

XSolid::XSolid() {
    m_nKind = kKind;
}

void XSolid::RegisterRecord(XDico& dico, XSolid* prototype) {
    dico.AddCategory("SOLIDE", prototype);
    static const char* const names[4][3] = {{"SOX1", "SOY1", "SOZ1"},
                                            {"SOX2", "SOY2", "SOZ2"},
                                            {"SOX3", "SOY3", "SOZ3"},
                                            {"SOX4", "SOY4", "SOZ4"}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            dico.AddDouble(names[i][j],
                           XDicoRef<double>::Of<XSolid>([i, j](XSolid& s) { return &s.m_corners[i][j]; }));
}

void XSolid::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteU32(m_kind);
        for (const auto& c : m_corners)
            for (double v : c)
                ar.WriteF64(v);
        ar.WriteU16(m_edgeFlags);
    } else {
        m_kind = ar.ReadU32();
        for (auto& c : m_corners)
            for (double& v : c)
                v = ar.ReadF64();
        m_edgeFlags = ar.ReadU16();
    }
}

std::string XSolid::GetKindText() const {
    if (m_kind == kTrace) return "TRACE";
    if (m_kind == kFace) return "FACE3D";
    return "SOLIDE";
}

std::array<std::array<double, 3>, 4> XSolid::OutlineCorners(bool withHeights) const {
    static const int solidOrder[4] = {0, 1, 3, 2}, faceOrder[4] = {0, 1, 2, 3};
    const int* order = m_kind == kFace ? faceOrder : solidOrder;
    std::array<std::array<double, 3>, 4> out;
    for (int i = 0; i < 4; ++i) {
        const double* c = m_corners[order[i]];
        out[i] = {c[0], c[1], withHeights ? c[2] : 0.0};
        if (GetOwnerBlock()) ApplyInsertTransform(out[i].data());
    }
    return out;
}

bool XSolid::WriteJsonGeometry() {
    ClearJson();
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    if (!current || !current->IsJsonExchangeOn()) return false;
    std::string head;
    WriteJson(head);
    head += "\"vertex\": [\n";
    // A solid travels as a closed polyline.
    for (std::size_t at = head.find("XSolid"); at != std::string::npos; at = head.find("XSolid", at))
        head.replace(at, 6, "XPolyline");
    auto corners = OutlineCorners(true);
    if (m_pDoc)
        for (auto& p : corners)
            m_pDoc->WorldToPlane(p[0], p[1], p[2]);
    Json() = head;
    for (const auto& p : corners)
        Json() +=
            platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n},\n", p[0], p[1], p[2]);
    Json() += platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n}\n]\n", corners[0][0],
                                     corners[0][1], corners[0][2]);
    Json() += "}\n";
    return true;
}

bool XSolid::WriteDwg(ObjectId space) {
    return WriteDwgMirror(space, [this](bool is3D) -> std::unique_ptr<DbEntity> {
        std::unique_ptr<DbQuad> quad;
        if (m_kind == kSolid) quad = std::make_unique<DbSolid>();
        if (m_kind == kTrace) quad = std::make_unique<DbTrace>();
        if (m_kind == kFace) {
            auto face = std::make_unique<DbFace>();
            for (int i = 0; i < 4; ++i)
                face->SetEdgeVisible(i, (m_edgeFlags & (1u << i)) != 0);
            quad = std::move(face);
        }
        // A kind outside the three writes nothing.
        if (!quad) return nullptr;
        // A 3D face is its corners' heights: without them it is another
        // figure. Solids and traces lie flat without the "3D" option.
        const bool heights = is3D || m_kind == kFace;
        for (int i = 0; i < 4; ++i)
            quad->SetPointAt(i, {m_corners[i][0], m_corners[i][1], heights ? m_corners[i][2] : 0.0});
        return quad;
    });
}

void XSolid::UpdateDwgEntity() {
    RecreateMirror();
}

void XSolid::ReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDwg(id);
    try {
        std::uint32_t kind;
        double corners[4][3];
        int visible = -1;
        {
            auto object = id.Open<DbObject>(OpenMode::ForRead);
            const auto* quad = dynamic_cast<const DbQuad*>(object.get());
            if (!quad) {
                // An object of another class leaves the solid as it was.
                std::fprintf(stderr, "XSolid: l'objet lu n'est ni un solide, ni une trace, ni une face\n");
                return;
            }
            const auto* face = dynamic_cast<const DbFace*>(quad);
            kind = face ? kFace : dynamic_cast<const DbTrace*>(quad) ? kTrace : kSolid;
            for (int i = 0; i < 4; ++i) {
                const Point3d& p = quad->PointAt(i);
                corners[i][0] = p.x(), corners[i][1] = p.y(), corners[i][2] = p.z();
            }
            if (face) {
                visible = 0;
                for (int i = 0; i < 4; ++i)
                    if (face->IsEdgeVisible(i)) visible |= 1 << i;
            }
        }
        BaseReadDwg(id);
        m_kind = kind;
        // A solid's mirror is flat without the "3D" option, not the solid;
        // a face's mirror always holds its heights.
        const bool heights = kind == kFace || !m_pDoc || m_pDoc->Is3D();
        for (int i = 0; i < 4; ++i) {
            m_corners[i][0] = corners[i][0], m_corners[i][1] = corners[i][1];
            if (heights) m_corners[i][2] = corners[i][2];
        }
        if (visible >= 0) m_edgeFlags = static_cast<std::uint16_t>(visible);
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XSolid::GetVertices(std::vector<XCoord>& list) const {
    for (const auto& c : m_corners)
        list.emplace_back(c[0], c[1], 0);
}

std::array<double, 3> XSolid::GetVertex(int number) const {
    const int i = number >= 1 && number <= 3 ? number - 1 : 3;
    return {m_corners[i][0], m_corners[i][1], 0};
}

void XSolid::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

void XSolid::Move(const double from[3], const double to[3]) {
    for (auto& c : m_corners)
        for (int j = 0; j < 3; ++j)
            c[j] += to[j] - from[j];
    UpdateExtents();
}

XEntity* XSolid::Copy(const double from[3], const double to[3]) {
    if (!m_pDoc) return nullptr;
    auto* copy = static_cast<XSolid*>(Clone());
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    return copy;
}

void XSolid::Rotate2(const double centre[2], double angle) {
    for (auto& c : m_corners)
        RotatePoint(centre[0], centre[1], angle, c[0], c[1]);
    UpdateExtents();
}

void XSolid::AddZ(double dz) {
    for (auto& c : m_corners)
        c[2] += dz;
}

void XSolid::Scale(const double centre[3], double factor) {
    for (auto& c : m_corners)
        ScalePoint(centre[0], centre[1], centre[2], factor, c[0], c[1], c[2]);
    UpdateExtents();
}

void XSolid::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    if (withPen) SelectPen(dc, view);
    const auto corners = OutlineCorners(false);
    std::vector<XDevicePoint> outline(5);
    for (int i = 0; i < 4; ++i)
        view.WorldToScreen(corners[i].data(), outline[i]);
    outline[4] = outline[0];
    dc.DrawPolyline(outline);
    if (withPen) RestorePen(dc);
}

void XSolid::DrawVector(AdaptedDC& device, bool withProperties) {
    if (withProperties) BeginVector(device);
    const auto corners = OutlineCorners(false);
    for (int i = 0; i < 4; ++i)
        device.DrawLine(corners[i].data(), corners[(i + 1) % 4].data());
    if (withProperties) EndVector(device);
}

XEntity* XSolid::Clone() const {
    auto* copy = new XSolid(m_extents, m_kind);
    CloneCommonTo(*copy);
    std::copy(&m_corners[0][0], &m_corners[0][0] + 12, &copy->m_corners[0][0]);
    copy->m_edgeFlags = m_edgeFlags;
    return copy;
}

void XSolid::TransformByInsert(XInsertPlacement& r) {
    r.FixScales();
    for (auto& c : m_corners) {
        for (int j = 0; j < 3; ++j)
            c[j] *= r.scale[j];
        if (r.rotation != 0) RotatePoint(0, 0, r.rotation, c[0], c[1]);
        for (int j = 0; j < 3; ++j)
            c[j] += r.insertion[j];
    }
    UpdateExtents();
}

void XSolid::UpdateExtents() {
    XEntityExtents& e = m_extents;
    e.xmin = e.xmax = m_corners[0][0];
    e.ymin = e.ymax = m_corners[0][1];
    e.zmin = e.zmax = m_corners[0][2];
    for (const auto& c : m_corners) {
        e.xmin = std::min(e.xmin, c[0]), e.xmax = std::max(e.xmax, c[0]);
        e.ymin = std::min(e.ymin, c[1]), e.ymax = std::max(e.ymax, c[1]);
        e.zmin = std::min(e.zmin, c[2]), e.zmax = std::max(e.zmax, c[2]);
    }
}

void XSolid::Flatten() {
    for (auto& c : m_corners)
        c[2] = 0;
}
