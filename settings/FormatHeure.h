// The display format of times of day and durations (type 7): hours,
// minutes, seconds, and whole days for counts past one day.
#pragma once

#include "settings/FormatBase.h"
#include "settings/XTime.h"

class FormatHeure : public FormatBase {
public:
    bool Parse(std::string_view definition) override;
    bool GetDefinition(std::string& out) const override;
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    // Empty for a time of 0.
    void FormatText(XTime time, std::string& out) const;

    unsigned m_nColour = 0;
    bool m_bRight = false;
    std::string m_strPattern;
};
