/*
 * Scales a text style's paper sizes to the current document, fills the style from a DGN text
 * style, and reads or writes its archive record. The storing and reading branches must keep the
 * same field order. Reading also sets the display face and escapement that the font record later
 * hands out.
 */
#include "document/XStyle.h"

#include "document/CadFormatVersion.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XEntityDocument.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/DgnDatabase.h"

#include <cmath>
#include <cstring>

namespace {

double Scaled(double paper, double fallback) {
    XAppServices* app = GetAppServices();
    const CKestDoc* doc = app ? app->GetCurrentDocument() : nullptr;
    const XDocCodification* codification = CodificationOf(doc);
    const XDocDrawing* drawing = DrawingOf(doc);
    // The document is tested first, so neither part is dereferenced without one.
    if (!doc || drawing->m_nEchelle == 0 || codification->m_nEchelleReference == 0) return fallback;
    // A paper height of 2.5 at scale 500 with reference 1000 gives 1.25.
    return paper * drawing->m_nEchelle / codification->m_nEchelleReference;
}

} // namespace

double XStyle::GetScaledHeight() const {
    return Scaled(m_dHauteur, m_dHauteur);
}

// Without both scales the width falls back to the paper height, as the
// height does.
double XStyle::GetScaledWidth() const {
    return Scaled(m_dLargeur, m_dHauteur);
}

platform::drawing::ObjectId XStyle::GetDwgStyleId() const {
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    return platform::drawing::ObjectId(current ? current->GetDwgDatabase() : nullptr, m_idDwg);
}

XFontRecord XStyle::GetFontRecord() const {
    XFontRecord font;
    font.faceName = m_strDisplayFace;
    font.escapement = m_nDisplayEscapement;
    return font;
}

KST_IMPLEMENT_SERIAL(XStyle, "XStyle", 0)

void XStyle::ReadDgn(const platform::drawing::DgElementId& style) {
    const auto record = style.Open<platform::drawing::DgTextStyleTableRecord>();
    m_strName = record->m_name;
    m_dHauteur = record->m_height / 1000;
    m_dLargeur = record->m_width / 1000;
    m_nFontNumber = static_cast<std::int32_t>(record->m_font);
    m_idDgn = style;
}

void XStyle::Serialize(platform::Archive& ar) {
    // Formats below 10 hold the three texts in fixed fields of 20, later ones as strings; both
    // branches depend on this same test.
    const bool fixed = GetCadFormatVersion() < 10;
    if (ar.IsStoring()) {
        ar.WriteF64(m_dHauteur);
        char raw[8];
        // Copied as raw bytes, so the bit pattern survives even when it is not a valid number.
        std::memcpy(raw, &m_dAux1, 8);
        ar.WriteBytes(std::string_view(raw, 8));
        ar.WriteF64(m_dAngle);
        ar.WriteF64(m_dEpaisseur);
        ar.WriteF64(m_dInclinaison);
        for (const std::string* t : {&m_strName, &m_strPolice, &m_strGrandePolice})
            fixed ? ar.WriteFixedText(*t, 20) : ar.WriteString(*t);
        // The record ends with the first two flags; the third, the paper width and the DGN font
        // number are not stored.
        ar.WriteU16(m_nFlags[0]);
        ar.WriteU16(m_nFlags[1]);
        return;
    }
    m_dHauteur = ar.ReadF64();
    std::string raw = ar.ReadBytes(8);
    std::memcpy(&m_dAux1, raw.data(), 8);
    m_dAngle = ar.ReadF64();
    m_dEpaisseur = ar.ReadF64();
    m_dInclinaison = ar.ReadF64();
    for (std::string* t : {&m_strName, &m_strPolice, &m_strGrandePolice})
        *t = fixed ? ar.ReadFixedText(20) : ar.ReadString();
    m_nFlags[0] = ar.ReadU16();
    m_nFlags[1] = ar.ReadU16();
    m_strDisplayFace = "Courier New";
    // Tenths of a degree, truncated; a damaged angle gives none.
    double tenths = m_dAngle * 10;
    // 12.34 degrees gives 123. The range is tested before the cast because converting a double
    // that does not fit 32 bits is undefined.
    m_nDisplayEscapement =
        std::isfinite(tenths) && std::fabs(tenths) < 2e9 ? static_cast<std::int32_t>(tenths) : 0;
}
