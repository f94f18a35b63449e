/*
 * Turns a typed value into text or draws it, by a format chosen from a type code and a definition
 * string. Create picks the concrete FormatBase and parses the definition; FormatValue and Draw
 * return 0 until that has succeeded. DrawValue does both steps on a temporary holder for a single
 * drawing.
 */
#include "settings/XFormat.h"
#include "settings/FormatAngle.h"
#include "settings/FormatBase.h"
#include "settings/FormatBitmap.h"
#include "settings/FormatHeure.h"
#include "settings/FormatJour.h"
#include "settings/FormatNombre.h"
#include "settings/FormatString.h"
#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XTime.h"
#include "settings/XValueType.h"

#include "platform/text/Text.h"

#include <QtCore/QRect>

#include <cstring>

XFormat::XFormat() = default;
XFormat::~XFormat() = default;

namespace {

std::unique_ptr<FormatBase> MakeFormat(std::string_view definition, int typeCode) {
    switch (typeCode) {
    case kVtShort:
    case kVtLong:
    case kVtFloat:
    case kVtDouble:
        // The definition matters to the choice for numbers alone. The prefix includes its space,
        // and Parse later receives the definition whole.
        if (definition.size() >= 7 && platform::text::EqualsNoCase(definition.substr(0, 7), "Bitmap "))
            return std::make_unique<FormatBitmap>();
        return std::make_unique<FormatNombre>();
    case kVtString:
        return std::make_unique<FormatString>();
    case kVtDate32:
    case kVtDateTime:
        return std::make_unique<FormatJour>();
    case kVtTime:
        return std::make_unique<FormatHeure>();
    case kVtAngle:
        return std::make_unique<FormatAngle>();
    default:
        return nullptr;
    }
}

} // namespace

int XFormat::Create(std::string_view definition, int typeCode) {
    // The former format is replaced even when the new one fails. A format that did not parse stays
    // in m_pFormat, which is why m_bParsed is tested as well.
    m_pFormat = MakeFormat(definition, typeCode);
    m_bParsed = m_pFormat && m_pFormat->Parse(definition);
    return m_bParsed ? 1 : 0;
}

int XFormat::FormatValue(int typeCode, const void* value, std::string& out, bool isStringObject) const {
    // Cleared before any check, so a return of 0 leaves empty text.
    out.clear();
    if (!m_pFormat || !m_bParsed || !value) return 0;
    const FormatBase* format = m_pFormat.get();
    double number = 0.0;
    if (GetNumericValue(typeCode, value, number)) {
        // The type code here may differ from the one given to Create, so the cast checks that the
        // format suits the value; a mismatch returns 0.
        const auto* f = dynamic_cast<const FormatNombre*>(format);
        if (!f) return 0;
        // Required by FormatText but dropped, since only the text is returned.
        unsigned colour = 0;
        bool left = false;
        f->FormatText(number, out, colour, left);
        return 1;
    }
    switch (typeCode) {
    case kVtString:
        if (const auto* f = dynamic_cast<const FormatString*>(format)) {
            f->FormatText(TextValue(value, isStringObject), out);
            return 1;
        }
        return 0;
    case kVtDate32:
        if (const auto* f = dynamic_cast<const FormatJour*>(format)) {
            f->FormatDayNumber(static_cast<const XDate*>(value)->GetDayNumber(), out);
            return 1;
        }
        return 0;
    case kVtDateTime:
        // Both date types create a FormatJour, so a format made for one also serves the other.
        if (const auto* f = dynamic_cast<const FormatJour*>(format)) {
            f->FormatDateTime(*static_cast<const XDateTime*>(value), out);
            return 1;
        }
        return 0;
    case kVtTime:
        if (const auto* f = dynamic_cast<const FormatHeure*>(format)) {
            f->FormatText(*static_cast<const XTime*>(value), out);
            return 1;
        }
        return 0;
    case kVtAngle:
        if (const auto* f = dynamic_cast<const FormatAngle*>(format)) {
            // Works on a copy, as value is const.
            XAngle angle = *static_cast<const XAngle*>(value);
            f->FormatText(angle, out);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int XFormat::Draw(QPainter& dc, int typeCode, const void* value, const QRect& rect, QPainter* measure) const {
    // Unlike FormatValue this does not test value; a null is handed on to the format's Draw.
    if (!m_pFormat || !m_bParsed) return 0;
    return m_pFormat->Draw(dc, rect, typeCode, value, measure) ? 1 : 0;
}

int XFormat::DrawValue(QPainter& dc, int typeCode, const void* value, std::string_view definition,
                       const QRect& rect, QPainter* measure) {
    XFormat holder;
    // "Standard" is tried only when the given definition fails, and replaces it in the holder. An
    // unknown type code fails both times and nothing is drawn.
    if (!holder.Create(definition, typeCode) && !holder.Create("Standard", typeCode)) return 0;
    return holder.Draw(dc, typeCode, value, rect, measure);
}
