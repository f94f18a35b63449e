// The display format of numbers (type codes 1 to 4): up to three sections
// chosen by sign or condition, digit placeholders, grouping by three,
// scaling by thousands, percent, colours, fill and blank markers; or one of
// three sexagesimal forms (degrees, minutes, seconds of radians, or hours,
// minutes, seconds of seconds).
#pragma once

#include "settings/FormatBase.h"

#include <array>
#include <memory>

class FormatNombre : public FormatBase {
public:
    // Condition operators of a section.
    enum Op : unsigned { kNone = 0, kEq = 1, kNe = 2, kGt = 3, kGe = 4, kLt = 5, kLe = 6 };

    struct Section {
        unsigned colour = 0;
        unsigned op = kNone;
        double value = 0.0;
        bool standard = false;
        int thousands = 0;
        bool grouping = false;
        bool percent = false;
        bool left = false;
        bool forcedPoint = false;
        int integers = 0;
        int decimals = 0;
        std::string pattern;
    };

    bool Parse(std::string_view definition) override;
    bool GetDefinition(std::string& out) const override;
    bool Draw(QPainter& dc, const QRect& rect, int typeCode, const void* value,
              QPainter* measure) const override;

    // The text of a value, with the chosen section's colour and alignment.
    void FormatText(double value, std::string& out, unsigned& colour, bool& left) const;

    bool IsSexagesimal() const {
        return m_bHours || m_bSeconds || m_nMinutes || m_nDecimalMinutes || m_nDegrees;
    }
    const Section* GetSection(int i) const { return i >= 0 && i < 3 ? m_sections[i].get() : nullptr; }

private:
    void Reset();
    bool ParseSexagesimal(std::string_view definition);
    std::string FormatSexagesimal(double v) const;

    std::array<std::unique_ptr<Section>, 3> m_sections;
    bool m_bAbsolute = false;
    bool m_bHours = false;
    bool m_bSeconds = false;
    int m_nMinutes = 0;
    int m_nDecimalMinutes = 0;
    int m_nDegrees = 0;
};

// A numeric value of type code 1 to 4 as a double; false for other codes.
bool GetNumericValue(int typeCode, const void* value, double& out);
// The operator code and length of a comparison operator that begins text.
unsigned FindComparisonOperator(std::string_view text, size_t& length);
// The value in general notation with the given significant digits, without a
// trailing point.
std::string FormatSignificant(double value, int digits);
