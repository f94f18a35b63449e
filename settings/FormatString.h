// The display format of texts (type 5): "@" stands for the value, around it
// fixed characters, quoted text and markers; "0" leaves an empty value blank.
#pragma once

#include "settings/FormatBase.h"

class FormatString : public FormatBase {
public:
    bool Parse(std::string_view definition) override;
    bool GetDefinition(std::string& out) const override;
    // Draws a std::string value, at most its last 512 characters.
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    void FormatText(std::string_view value, std::string& out) const;

    unsigned m_nColour = 0;
    bool m_bRight = false;
    bool m_bBlankWhenEmpty = false;
    std::string m_strPattern;
};

// A text value of type 5: a std::string, or a NUL-terminated buffer.
std::string_view TextValue(const void* value, bool isStringObject);
