// The display format of angles (type 10). The definition only chooses the
// unit, the widths and the decimals, and a bearing prefix (N/S, E/W); the
// text comes from fixed forms with a point as the decimal mark.
#pragma once

#include "settings/FormatBase.h"
#include "settings/XAngle.h"

class FormatAngle : public FormatBase {
public:
    bool Parse(std::string_view definition) override;
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    // Writes the text and sets the angle's unit code to the form produced.
    void FormatText(XAngle& angle, std::string& out) const;

    struct Part {
        bool on = false;
        int decimals = 0;
        int width = 0;
    };
    Part m_degrees, m_minutes, m_seconds, m_grads, m_radians;
    bool m_bNorthSouth = false;
    bool m_bEastWest = false;
};
