/*
 * Builds the entries of the specification and compares a drawing element with one entry, attribute
 * by attribute. The three factories fill the fields of their kind, and the matching comparison
 * reads those fields back and sets one bit for each attribute that differs. The lorvex helpers
 * read the element's side of the comparison; the checker calls them again for its messages, so a
 * change in a helper alters both the verdict and the text shown.
 */
#include "checker/lorvex/CCahierDesChargesItem.h"

#include "checker/lorvex/DecomposerMatrice2d.h"
#include "platform/drawing/DgDimension.h"
#include "platform/drawing/DgnDatabase.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

using namespace platform::drawing;

// The fields of the other kinds keep their defaults, so m_nKind has to be tested before an entry
// is compared.
CCahierDesChargesItem CCahierDesChargesItem::Cellule(std::string label, std::uint32_t level,
                                                     std::uint32_t colour, std::string cellName,
                                                     double xScale, double yScale) {
    CCahierDesChargesItem item;
    item.m_nKind = kCellule;
    item.m_strLabel = std::move(label);
    item.m_nLevel = level;
    item.m_nColor = colour;
    item.m_strCellName = std::move(cellName);
    item.m_dXScale = xScale;
    item.m_dYScale = yScale;
    return item;
}

// The first character of lineStyle decides how it is compared: a digit means a style number,
// anything else a style name, and an empty string leaves the style out.
CCahierDesChargesItem CCahierDesChargesItem::Ligne(std::string label, std::uint32_t level,
                                                   std::uint32_t colour, double weight, std::string lineStyle,
                                                   double lineStyleScale) {
    CCahierDesChargesItem item;
    item.m_nKind = kLigne;
    item.m_strLabel = std::move(label);
    item.m_nLevel = level;
    item.m_nColor = colour;
    item.m_dWeight = weight;
    item.m_strLineStyle = std::move(lineStyle);
    item.m_dLineStyleScale = lineStyleScale;
    return item;
}

// Height comes before width here, while TextValues hands out width first. All are doubles, so a
// swap compiles without a word.
CCahierDesChargesItem CCahierDesChargesItem::Texte(std::string label, std::uint32_t level,
                                                   std::uint32_t colour, std::uint32_t font, double height,
                                                   double width) {
    CCahierDesChargesItem item;
    item.m_nKind = kTexte;
    item.m_strLabel = std::move(label);
    item.m_nLevel = level;
    item.m_nColor = colour;
    item.m_nFont = font;
    item.m_dHeight = height;
    item.m_dWidth = width;
    return item;
}

namespace lorvex {

std::uint32_t LevelNumber(const DgGraphicsElement& element) {
    const DgnDatabase* db = element.Database();
    // An element outside a database reads as level 0 and so differs from each entry with another
    // level.
    return db ? db->LevelNumber(element.LevelId()) : 0;
}

std::string LineStyleName(const DgGraphicsElement& element) {
    if (DgnDatabase* db = element.Database()) {
        const DgElementId id = db->LineStyleByNumber(element.LineStyle());
        // The cast gives null for a failed lookup as well as for another record type, and both
        // fall through to the number: style 3 without a named record gives "3".
        if (const auto* record = dynamic_cast<const DgLineStyleTableRecord*>(db->Lookup(id.GetNumber())))
            if (!record->m_name.empty()) return record->m_name;
    }
    return std::to_string(element.LineStyle());
}

double LineStyleScale(const DgGraphicsElement& element) {
    double scale = 1.0;
    for (const DgLinkage& linkage : element.GetLinkages()) {
        double s = 0;
        // A linkage that cannot be read leaves the scale found so far untouched.
        if (linkage.primaryId == kLineStyleModificationLinkageId && ReadLineStyleScale(linkage, s)) scale = s;
    }
    return scale;
}

std::string ClassName(const DgElement& e) {
    // The exact dynamic type is compared, so a class derived from one of these is named
    // "DgElement". The names are spelled out because the text of type_info::name() depends on the
    // compiler.
    const std::type_info& t = typeid(e);
    if (t == typeid(DgCellHeader2d)) return "DgCellHeader2d";
    if (t == typeid(DgLine2d)) return "DgLine2d";
    if (t == typeid(DgLineString2d)) return "DgLineString2d";
    if (t == typeid(DgShape2d)) return "DgShape2d";
    if (t == typeid(DgArc2d)) return "DgArc2d";
    if (t == typeid(DgEllipse2d)) return "DgEllipse2d";
    if (t == typeid(DgComplexShape)) return "DgComplexShape";
    if (t == typeid(DgComplexString)) return "DgComplexString";
    if (t == typeid(DgDimension2d)) return "DgDimension2d";
    if (t == typeid(DgDimension3d)) return "DgDimension3d";
    if (t == typeid(DgText2d)) return "DgText2d";
    if (t == typeid(DgTextNode2d)) return "DgTextNode2d";
    return "DgElement";
}

bool TextValues(const DgGraphicsElement& element, std::uint32_t& font, double& width, double& height) {
    const DgTextProperties* p = nullptr;
    if (const auto* text = dynamic_cast<const DgText*>(&element))
        p = &text->TextProperties();
    else if (const auto* node = dynamic_cast<const DgTextNode*>(&element))
        p = &node->TextProperties();
    // The three outputs stay as the caller set them when the element is no text.
    if (!p) return false;
    font = p->font;
    width = p->length;
    height = p->height;
    return true;
}

bool IsComplexChain(const DgElement& element) {
    return typeid(element) == typeid(DgComplexShape) || typeid(element) == typeid(DgComplexString);
}

} // namespace lorvex

bool CCahierDesChargesItem::ComparerLigne(const DgGraphicsElement& element, std::uint16_t& bits) const {
    bits = 0;
    if (lorvex::IsComplexChain(element)) {
        // IsComplexChain tests the exact class, which is what makes this static_cast valid.
        const auto& chain = static_cast<const DgComplexElement&>(element);
        DgnDatabase* db = element.Database();
        for (std::uint64_t number : chain.ComponentNumbers()) {
            const auto* part = db ? dynamic_cast<const DgGraphicsElement*>(db->Lookup(number)) : nullptr;
            // Missing and erased components are passed over, so a chain with none left matches any
            // line entry.
            if (!part || part->IsErased()) continue;
            // The recursive call clears the bits itself, so on failure they are those of this one
            // component, not a sum over the chain.
            if (!ComparerLigne(*part, bits)) return false;
        }
        bits = 0;
        return true;
    }
    if (lorvex::LevelNumber(element) != m_nLevel) bits |= kLorvexNiveau;
    if (element.Color() != m_nColor) bits |= kLorvexCouleur;
    if (static_cast<double>(element.Weight()) != m_dWeight) bits |= kLorvexEpaisseur;
    const double styleScale = lorvex::LineStyleScale(element);
    // A standard style, 0 to 7, has no scale compared here. With a named entry the scale is
    // compared again below: style 12 at scale 2.0 against 5.0 sets 0x40 and 0x08, which count as
    // two differences in the ranking.
    if (element.LineStyle() > 7 && styleScale != m_dLineStyleScale) bits |= kLorvexEchelleStyle;
    if (!m_strLineStyle.empty()) {
        // The cast keeps an accented first letter from reaching isdigit as a negative value, which
        // is undefined.
        if (!std::isdigit(static_cast<unsigned char>(m_strLineStyle[0]))) {
            if (lorvex::LineStyleName(element) != m_strLineStyle) bits |= kLorvexTypeLigne;
            if (styleScale != m_dLineStyleScale) bits |= kLorvexEchelle;
        } else if (std::atoi(m_strLineStyle.c_str()) != element.LineStyle()) {
            bits |= kLorvexTypeLigne;
        }
    }
    return bits == 0;
}

bool CCahierDesChargesItem::ComparerTexte(const DgGraphicsElement& element, std::uint16_t& bits) const {
    bits = 0;
    std::uint32_t font = 0;
    double width = 0, height = 0;
    if (!lorvex::TextValues(element, font, width, height)) return true;
    if (lorvex::LevelNumber(element) != m_nLevel) bits |= kLorvexNiveau;
    if (element.Color() != m_nColor) bits |= kLorvexCouleur;
    if (font != m_nFont) bits |= kLorvexPolice;
    // The tolerance absorbs rounding: against a width of 0.1, 0.100004 passes and 0.10002 does
    // not.
    if (std::fabs(width - m_dWidth) > 1e-05) bits |= kLorvexLargeur;
    if (std::fabs(height - m_dHeight) > 1e-05) bits |= kLorvexHauteur;
    return bits == 0;
}

bool CCahierDesChargesItem::ComparerCellule(const DgCellHeader& cell, std::uint16_t& bits) const {
    bits = 0;
    if (cell.Name() != m_strCellName) {
        // Another name ends the comparison, so the name bit stands alone.
        bits = kLorvexNomCellule;
        return false;
    }
    if (DgnDatabase* db = cell.Database())
        for (std::uint64_t number : cell.ComponentNumbers()) {
            // The bits add up over the components, so a single part on another level marks the
            // whole cell. The header's own level and colour are not compared.
            const auto* part = dynamic_cast<const DgGraphicsElement*>(db->Lookup(number));
            if (!part || part->IsErased()) continue;
            if (lorvex::LevelNumber(*part) != m_nLevel) bits |= kLorvexNiveau;
            if (part->Color() != m_nColor) bits |= kLorvexCouleur;
        }
    // The comparison is skipped only when both scales are 0.0; an entry with 0.0 and 2.0 is still
    // compared on both axes.
    if (m_dXScale != 0.0 || m_dYScale != 0.0) {
        const XEchellesRotation r = DecomposerMatrice2d(cell.Transformation());
        if (std::fabs(r.xScale - m_dXScale) > 1e-4 || std::fabs(r.yScale - m_dYScale) > 1e-4)
            bits |= kLorvexEchelle;
    }
    return bits == 0;
}
