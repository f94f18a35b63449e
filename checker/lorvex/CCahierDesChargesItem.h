// One object the utility base-map specification allows: a cell, a line or
// a text, with the level, colour and drawing attributes it must carry.
//
// The catalogue of a version is an ordered list of these; an element
// conforms when one entry of its kind accepts every attribute the entry
// carries. The comparisons write which attributes differ as mismatch bits.
#pragma once

#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <string>

namespace platform::drawing {
class DgGraphicsElement;
class DgCellHeader;
} // namespace platform::drawing

// Mismatch bits of one comparison.
enum : std::uint16_t {
    kLorvexNiveau = 0x01,
    kLorvexCouleur = 0x02,
    kLorvexNomCellule = 0x04,
    kLorvexEchelle = 0x08,
    kLorvexEpaisseur = 0x10,
    kLorvexTypeLigne = 0x20,
    kLorvexEchelleStyle = 0x40,
    kLorvexPolice = 0x80,
    kLorvexLargeur = 0x100,
    kLorvexHauteur = 0x200,
};

class CCahierDesChargesItem {
public:
    enum Kind : std::uint32_t { kCellule = 1, kLigne = 2, kTexte = 3 };

    // A cell; X and Y scale both 0.0: the scale is not compared.
    static CCahierDesChargesItem Cellule(std::string label, std::uint32_t level, std::uint32_t colour,
                                         std::string cellName, double xScale, double yScale);
    static CCahierDesChargesItem Ligne(std::string label, std::uint32_t level, std::uint32_t colour,
                                       double weight, std::string lineStyle, double lineStyleScale);
    static CCahierDesChargesItem Texte(std::string label, std::uint32_t level, std::uint32_t colour,
                                       std::uint32_t font, double height, double width);

    // Each writes the mismatch bits (cleared first) and is true when none is set.
    // A complex chain is judged by its components, the first that differs giving the bits.
    bool ComparerLigne(const platform::drawing::DgGraphicsElement& element, std::uint16_t& bits) const;
    // An element that is no text matches.
    bool ComparerTexte(const platform::drawing::DgGraphicsElement& element, std::uint16_t& bits) const;
    bool ComparerCellule(const platform::drawing::DgCellHeader& cell, std::uint16_t& bits) const;

    std::uint32_t m_nKind = kCellule;
    std::string m_strLabel; // the object's name in the specification, shown nowhere
    std::uint32_t m_nLevel = 0;
    std::uint32_t m_nColor = 0;
    std::string m_strCellName;
    double m_dXScale = 1.0;
    double m_dYScale = 1.0;
    double m_dWeight = 0.0;
    // Digits: a standard style number; anything else: a custom style's name.
    std::string m_strLineStyle = "0";
    double m_dLineStyleScale = 1.0;
    std::uint32_t m_nFont = 32;
    double m_dHeight = 0.1;
    double m_dWidth = 0.1;
};

// The values the checks read of a DGN element, as the specification names them.
namespace lorvex {

std::uint32_t LevelNumber(const platform::drawing::DgGraphicsElement& element);
// The element's line-style record name; its number in digits for a standard
// style or a style without a named record.
std::string LineStyleName(const platform::drawing::DgGraphicsElement& element);
// The scale of the element's line-style modification linkages (the last
// wins); 1.0 without one.
double LineStyleScale(const platform::drawing::DgGraphicsElement& element);
// The class as the detail lines name it.
std::string ClassName(const platform::drawing::DgElement& element);
// Font, character width and height of a text or text node; false for any other element.
bool TextValues(const platform::drawing::DgGraphicsElement& element, std::uint32_t& font, double& width,
                double& height);
bool IsComplexChain(const platform::drawing::DgElement& element);

} // namespace lorvex
