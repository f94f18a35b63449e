#include "entities/XText.h"

#include "entities/InsertTransform.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityStyle.h"
#include "entities/XInsertPlacement.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

KST_IMPLEMENT_SERIAL(XText, "XText", 0)

namespace {

constexpr double kTwoPi = 2 * M_PI;

bool IsDgnMode() {
    return !XDisplaySettings::Current().dwgBackEnd;
}

void NormalizeRotation(double& r) {
    if (!std::isfinite(r)) {
        r = 0;
        return;
    }
    while (r < 0)
        r += kTwoPi;
    while (r > kTwoPi)
        r -= kTwoPi;
}

double Finite(double v) {
    return std::isnan(v) ? 0.0 : v;
}

} // namespace

XText::XText(const XEntityExtents& box) : XEntity(box) {
    m_nKind = kKind;
    m_position[0] = box.xmin;
    m_position[1] = box.ymin;
    m_position[2] = box.zmin;
    if (m_extents.zmax == m_extents.zmin) m_extents.zmax += 0.01;
    m_pDoc = XEntityDocument::GetCurrent();
}

XText::XText() {
    m_nKind = kKind;
    m_pDoc = XEntityDocument::GetCurrent();
}

void XText::RegisterRecord(XDico& dico, XText* prototype) {
    dico.AddCategory("TEXTE", prototype);
    static const char* const kNames[3] = {"TXX", "TXY", "TXZ"};
    for (int i = 0; i < 3; ++i)
        dico.AddDouble(kNames[i], XDicoRef<double>::Of<XText>([i](XText& t) { return &t.m_position[i]; }));
    dico.AddDouble(GetString(33322), &XText::m_height);
    dico.AddDouble(GetString(33323), &XText::m_thickness);
    dico.AddString(GetString(33324), &XText::m_text, 255);
}

void XText::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        for (double v : m_position)
            ar.WriteF64(v);
        for (double v : m_alignmentPoint)
            ar.WriteF64(v);
        for (double v : {m_height, m_rotation, m_thickness, m_reservedReal})
            ar.WriteF64(v);
        ar.WriteU16(m_reservedWord1);
        ar.WriteU16(m_reservedWord2);
        ar.WriteI16(m_horizontalMode);
        ar.WriteI16(m_verticalMode);
        const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
        ar.WriteI32(doc ? doc->GetStyleIndex(m_style) : -1);
        ar.WriteString(m_text);
        return;
    }
    auto* doc = dynamic_cast<XEntityDocument*>(ar.GetDocument());
    for (double& v : m_position)
        v = ar.ReadF64();
    for (double& v : m_alignmentPoint)
        v = ar.ReadF64();
    for (double* v : {&m_height, &m_rotation, &m_thickness, &m_reservedReal})
        *v = ar.ReadF64();
    m_reservedWord1 = ar.ReadU16();
    m_reservedWord2 = ar.ReadU16();
    m_horizontalMode = ar.ReadI16();
    m_verticalMode = 0;
    // The vertical mode is in every archive but older ones hold no meaningful value.
    const std::int16_t vertical = ar.ReadI16();
    if (!doc || doc->GetEntityFormatVersion() >= 8) m_verticalMode = vertical;
    const std::int32_t index = ar.ReadI32();
    m_style = nullptr;
    if (doc) {
        if (index >= 0 && index < doc->GetStyleCount())
            m_style = doc->GetStyleAt(index);
        else
            m_style = doc->FindStyle(GetString(33313));
    }
    m_text = ar.ReadString();
    for (double& v : m_position)
        v = Finite(v);
    for (double& v : m_alignmentPoint)
        v = Finite(v);
    m_justification = 0;
    m_dgnWidth = 0;
    m_dgnFont = -1;
    m_keepUpright = 0;
}

void XText::ComputeExtentsFor(std::size_t n) {
    NormalizeRotation(m_rotation);
    const double x = m_position[0], y = m_position[1], h = m_height;
    const double w = static_cast<double>(n) * h * 4 / 5;
    if (w != 0) {
        const double dx = std::cos(m_rotation), dy = std::sin(m_rotation);
        const double px = std::cos(m_rotation + M_PI / 2), py = std::sin(m_rotation + M_PI / 2);
        const double xs[4] = {x, x + w * dx, x + h * px, x + w * dx + h * px};
        const double ys[4] = {y, y + w * dy, y + h * py, y + w * dy + h * py};
        m_extents.xmin = *std::min_element(xs, xs + 4);
        m_extents.xmax = *std::max_element(xs, xs + 4);
        m_extents.ymin = *std::min_element(ys, ys + 4);
        m_extents.ymax = *std::max_element(ys, ys + 4);
    } else {
        m_extents.xmin = x;
        m_extents.ymin = y;
        m_extents.xmax = x + 0.001;
        m_extents.ymax = y + 0.001;
    }
    m_extents.zmin = m_position[2];
    m_extents.zmax = m_position[2] + 0.001;
    NormalizeExtents(m_extents);
}

void XText::ComputeExtents() {
    ComputeExtentsFor(m_text.size());
}

int XText::IncrementNumber(double delta) {
    int decimals = -1;
    bool digit = false;
    for (char c : m_text) {
        if (c == ',' || c == '.') {
            decimals = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            digit = digit || c != '-';
            if (decimals >= 0) ++decimals;
        } else {
            return static_cast<unsigned char>(c);
        }
    }
    // Signs and separators alone are no number: nothing may be read from them.
    if (!digit) return m_text.empty() ? -1 : static_cast<unsigned char>(m_text.front());
    const double value = std::strtod(m_text.c_str(), nullptr);
    m_text = platform::text::Format("%.*lf", decimals < 0 ? 0 : decimals, value + delta);
    if (IsDgnMode())
        UpdateDgnElement();
    else
        UpdateDwgEntity();
    return 0;
}

std::uint32_t XText::SetJustification(std::uint32_t code) {
    m_justification = code;
    int h = 0, v = 0;
    bool known = true;
    switch (code) {
    case 0:
    case 3:
        h = 0, v = 3;
        break;
    case 1:
    case 4:
        h = 0, v = 2;
        break;
    case 2:
    case 5:
        h = 0, v = 1;
        break;
    case 6:
        h = 4, v = 3;
        break;
    case 7:
        h = 4, v = 2;
        break;
    case 8:
        h = 4, v = 1;
        break;
    case 9:
    case 12:
        h = 2, v = 3;
        break;
    case 10:
    case 13:
        h = 2, v = 2;
        break;
    case 11:
    case 14:
        h = 2, v = 1;
        break;
    case 20:
        h = 4, v = 0;
        break;
    case 24:
        h = 2, v = 0;
        break;
    default:
        known = false;
    }
    m_horizontalMode = static_cast<std::int16_t>(h);
    m_verticalMode = static_cast<std::int16_t>(v);
    return known ? code : 0;
}

void XText::SetRotation(double angle) {
    m_rotation = angle;
    UpdateExtents();
}

void XText::SetPosition(double x, double y, double z) {
    m_position[0] = x, m_position[1] = y, m_position[2] = z;
    UpdateExtents();
}

void XText::SetHeight(double h) {
    if (IsDgnMode() && h > 0 && m_height > 1e-5 && m_dgnWidth > 1e-5) m_dgnWidth *= h / m_height;
    m_height = h;
}

void XText::SetCenterAlignment(double x, double y, double z) {
    m_alignmentPoint[0] = x, m_alignmentPoint[1] = y, m_alignmentPoint[2] = z;
    m_horizontalMode = 1;
    m_justification = 20;
}

void XText::SetRightAlignment(double x, double y, double z) {
    m_alignmentPoint[0] = x, m_alignmentPoint[1] = y, m_alignmentPoint[2] = z;
    m_horizontalMode = 2;
    m_justification = 24;
}

void XText::SetTextStyle(XEntityStyle* style) {
    if (!style) return;
    if (const double h = style->GetScaledHeight(); h != 0) m_height = h;
    m_style = style;
    if (IsDgnMode()) m_dgnFont = style->GetDgnFontId();
}

int XText::SetTextAndHeight(double h, const std::string& text) {
    m_text = text;
    if (h > 0) SetHeight(h);
    ComputeExtents();
    return 1;
}

int XText::SetTextWithStyle(const std::string& text, XEntityStyle* style, double centreX, double centreY,
                            double angle) {
    return SetTextStyleAndHeight(text, style, style ? style->GetScaledHeight() : m_height, centreX, centreY,
                                 angle);
}

int XText::SetTextStyleAndHeight(const std::string& text, XEntityStyle* style, double h, double centreX,
                                 double centreY, double angle) {
    m_text = text;
    if (m_dgnWidth > 1e-5 && m_height > 1e-5)
        m_dgnWidth *= h / m_height;
    else if (style)
        m_dgnWidth = style->GetScaledWidth();
    m_height = h;
    m_rotation = angle;
    m_style = style;
    if (style) m_dgnFont = style->GetDgnFontId();
    const double n = static_cast<double>(text.size());
    const double c = std::cos(angle), s = std::sin(angle);
    if (centreX != 0) {
        const double length = 2 * n * h / 3;
        m_position[0] += std::fabs(m_extents.xmax - m_extents.xmin) / 2 - c * length / 2 - s * h / 2;
    }
    if (centreY != 0)
        m_position[1] += std::fabs(m_extents.ymax - m_extents.ymin) / 2 - c * h / 2 - s * n * h / 2;
    ComputeExtents();
    return 1;
}

void XText::Move(const double from[3], const double to[3]) {
    for (int i = 0; i < 3; ++i) {
        m_position[i] += to[i] - from[i];
        m_alignmentPoint[i] += to[i] - from[i];
    }
    UpdateExtents();
}

XEntity* XText::Copy(const double from[3], const double to[3]) {
    auto* copy = static_cast<XText*>(Clone());
    if (m_pDoc) m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    copy->UpdateExtents();
    return copy;
}

void XText::Rotate2(const double centre[2], double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    RotatePointCosSin(centre[0], centre[1], c, -s, s, c, m_position[0], m_position[1]);
    RotatePointCosSin(centre[0], centre[1], c, -s, s, c, m_alignmentPoint[0], m_alignmentPoint[1]);
    m_rotation += angle;
    UpdateExtents();
}

void XText::Scale(const double c[3], double factor) {
    ScalePoint(c[0], c[1], c[2], factor, m_position[0], m_position[1], m_position[2]);
    ScalePoint(c[0], c[1], c[2], factor, m_alignmentPoint[0], m_alignmentPoint[1], m_alignmentPoint[2]);
    m_height *= factor;
    UpdateExtents();
}

void XText::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

void XText::AddZ(double dz) {
    m_position[2] += dz;
    m_alignmentPoint[2] += dz;
}

void XText::Flatten() {
    m_position[2] = 0;
    m_alignmentPoint[2] = 0;
}

void XText::CopyTextFieldsTo(XText& copy) const {
    std::copy(std::begin(m_position), std::end(m_position), copy.m_position);
    std::copy(std::begin(m_alignmentPoint), std::end(m_alignmentPoint), copy.m_alignmentPoint);
    copy.m_height = m_height;
    copy.m_rotation = m_rotation;
    copy.m_thickness = m_thickness;
    copy.m_reservedReal = m_reservedReal;
    copy.m_reservedWord1 = m_reservedWord1;
    copy.m_style = m_style;
    copy.m_reservedWord2 = m_reservedWord2;
    copy.m_horizontalMode = m_horizontalMode;
    copy.m_verticalMode = m_verticalMode;
    copy.m_justification = m_justification;
    copy.m_dgnWidth = m_dgnWidth;
    copy.m_dgnFont = m_dgnFont;
    copy.m_text = m_text;
}

XEntity* XText::Clone() const {
    auto* copy = new XText(m_extents);
    CloneCommonTo(*copy);
    CopyTextFieldsTo(*copy);
    copy->m_extents = m_extents;
    return copy;
}

void XText::TransformByInsert(XInsertPlacement& r) {
    r.FixScales();
    const double sx = r.scale[0], sy = r.scale[1], sz = r.scale[2];
    for (double* p : {m_position, m_alignmentPoint}) {
        p[0] *= sx;
        p[1] *= sy;
        p[2] *= sz;
    }
    const double g = InsertTransform::Current().rotation;
    m_dgnWidth = std::fabs((std::cos(g) * sx - std::sin(g) * sy) * m_dgnWidth);
    m_height = std::fabs((std::cos(g + M_PI / 2) * sx - std::sin(g + M_PI / 2) * sy) * m_height);
    if (r.rotation != 0) {
        const double c = std::cos(r.rotation), s = std::sin(r.rotation);
        for (double* p : {m_position, m_alignmentPoint}) {
            const double x = p[0] * c - p[1] * s;
            p[1] = p[1] * c + p[0] * s;
            p[0] = x;
        }
        m_rotation += r.rotation;
        NormalizeRotation(m_rotation);
    }
    for (double* p : {m_position, m_alignmentPoint})
        for (int i = 0; i < 3; ++i)
            p[i] += r.insertion[i];
    UpdateExtents();
}

void XText::UpdateExtents() {
    ComputeExtents();
    UpdateDwgEntity();
}

std::string StripTrailingBraceGroup(const std::string& text) {
    const std::size_t open = text.rfind('{');
    if (open == std::string::npos || text.empty() || text.back() != '}') return text;
    return text.substr(0, open);
}
