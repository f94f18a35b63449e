// One text style of the drawing: fonts, angle, width factor, oblique angle,
// and the text height and width on paper, scaled to the drawing by the
// document's scale.
#pragma once

#include "entities/XEntityStyle.h"
#include "platform/archive/Serializable.h"
#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <string>

class XStyle : public platform::Serializable, public XEntityStyle {
    KST_DECLARE_SERIAL(XStyle)
public:
    XStyle() = default;
    // The record of old site files, which kept the drawing tables.
    void Serialize(platform::Archive& ar) override;
    explicit XStyle(std::string name) : m_strName(std::move(name)) {}

    // Paper height (width) times the current document's scale over its
    // codification reference scale, when both are non-zero; else the paper
    // height itself.
    double GetScaledHeight() const override;
    double GetScaledWidth() const override;
    const std::string& GetStyleName() const override { return m_strName; }
    std::int32_t GetDgnFontId() const override { return m_nFontNumber; }
    // The record of the current document's DWG-style database; null when none.
    platform::drawing::ObjectId GetDwgStyleId() const override;
    XFontRecord GetFontRecord() const override;
    // Name, height and width (the record's over 1000), font number and id
    // from a DGN text style; the display font stays as it was.
    void ReadDgn(const platform::drawing::DgElementId& style);

    platform::drawing::DgElementId m_idDgn;
    std::uint64_t m_idDwg = 0;
    double m_dAux1 = 0;
    double m_dAngle = 0;       // degrees
    double m_dEpaisseur = 0;   // width factor
    double m_dInclinaison = 0; // oblique angle
    std::string m_strName;
    std::string m_strPolice;       // font file
    std::string m_strGrandePolice; // big-font file
    std::uint16_t m_nFlags[3] = {};
    std::int32_t m_nFontNumber = -1; // DGN font number
    // The display font, filled when the style is loaded.
    std::string m_strDisplayFace = "Courier New";
    std::int32_t m_nDisplayEscapement = 0;
    double m_dHauteur = 0; // text height on paper
    double m_dLargeur = 0; // text width on paper
};
