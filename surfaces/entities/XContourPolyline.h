// A polyline that carries a fill: user-defined hatch lines, a predefined
// pattern or a two-colour gradient, as a code asks for its outlines.
//
// In the DWG-style database it is mirrored twice: by its lightweight
// polyline and by an associative hatch bounded by that polyline, drawn
// under everything else. The hatch is made after the polyline, erased
// before it and made again at every update. The fill fields are set by the
// code that makes the polyline and are not filed: a saved contour polyline
// is read back as a plain one. In the DGN-style database and in a document
// that keeps heights it is the plain polyline.
#pragma once

#include "platform/drawing/ObjectId.h"
#include "surfaces/entities/XPolyline.h"

#include <string>

class XEntityLayer;
class XEntityLineType;

class XContourPolyline : public XPolyline {
public:
    enum FillKind : std::int16_t { kNoFill = -1, kUserLines = 0, kGradient = 1, kPattern = 2 };

    using XPolyline::XPolyline;
    ~XContourPolyline() override;

    bool WriteDwg(platform::drawing::ObjectId space) override;
    // The hatch first, then the polyline's own object.
    void EraseDwgObject() override;
    void DetachOdaObject() override;
    // The hatch follows its polyline: it is never read back into it.
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    platform::drawing::ObjectId* GetHatchId() { return &m_idHatch; }

    std::uint16_t m_bAssociative = 1;
    double m_dPatternScale = 1.0;
    std::string m_strPatternName;
    std::string m_strGradientName;
    XEntityLineType* m_pHatchLineType = nullptr;
    XEntityLayer* m_pHatchLayer = nullptr;
    std::int16_t m_nFillKind = kNoFill;
    double m_dLineSpacing = 0.2;
    double m_dHatchLineTypeScale = 1.0;
    double m_dPatternAngle = 0;
    // -1 by layer, -2 by block, else a colour index.
    std::int16_t m_nHatchColor = -1;
    // 0x00BBGGRR: red in the low byte.
    std::uint32_t m_nGradientColor1 = 0, m_nGradientColor2 = 0;

private:
    void EraseHatch();
    platform::drawing::ObjectId m_idHatch;
};
