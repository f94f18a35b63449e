#include "settings/XFormat.h"
#include "settings/FormatBase.h"
#include "settings/FormatBitmap.h"
#include "settings/FormatNombre.h"
#include "settings/XDateTime.h"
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
        if (definition.size() >= 7 && platform::text::EqualsNoCase(definition.substr(0, 7), "Bitmap "))
            return std::make_unique<FormatBitmap>();
        return std::make_unique<FormatNombre>();
    case kVtString:
    case kVtDate32:
    case kVtTime:
    case kVtDateTime:
    case kVtAngle:
        return std::make_unique<FormatBase>();
    default:
        return nullptr;
    }
}

} // namespace

int XFormat::Create(std::string_view definition, int typeCode) {
    m_pFormat = MakeFormat(definition, typeCode);
    return m_pFormat && m_pFormat->Parse(definition) ? 1 : 0;
}

int XFormat::FormatValue(int typeCode, const void* value, std::string& out, bool isStringObject) const {
    out.clear();
    if (!m_pFormat || !value) return 0;
    double number = 0.0;
    if (GetNumericValue(typeCode, value, number)) {
        const auto* format = dynamic_cast<const FormatNombre*>(m_pFormat.get());
        if (!format) return 0;
        unsigned colour = 0;
        bool left = false;
        format->FormatText(number, out, colour, left);
        return 1;
    }
    (void)isStringObject;
    return 0;
}

int XFormat::Draw(QPainter& dc, int typeCode, const void* value, const QRect& rect, QPainter* measure) const {
    if (!m_pFormat) return 0;
    return m_pFormat->Draw(dc, rect, typeCode, value, measure) ? 1 : 0;
}

int XFormat::DrawValue(QPainter& dc, int typeCode, const void* value, std::string_view definition,
                       const QRect& rect, QPainter* measure) {
    XFormat holder;
    if (!holder.Create(definition, typeCode) && !holder.Create("Standard", typeCode)) return 0;
    return holder.Draw(dc, typeCode, value, rect, measure);
}
