/*
 * Turns a constraint's value into editable text, edits that text key by key, and checks it before
 * storing it back. Angles are held in radians and shown in degrees or grads, so ShownValue and
 * AcceptValue convert in opposite directions and must be given the same unit flag. TypeKey works
 * on plain text and never touches the constraint.
 */
#include "building/sketch/XContrainteValeur.h"

#include "building/sketch/XContrainte.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>

namespace sketch {

namespace {
constexpr unsigned kMsgWeight = 54014, kMsgValue = 54015;

// Half a turn is 180 degrees or 200 grads, so pi/2 gives 90 or 100.
double ToUnit(double radians, bool degrees) {
    return radians * (degrees ? 180.0 : 200.0) / std::numbers::pi;
}
double FromUnit(double angle, bool degrees) {
    return angle * std::numbers::pi / (degrees ? 180.0 : 200.0);
}
} // namespace

std::string ShownValue(const XContrainte& c, bool degrees) {
    const double v = c.m_nType == XContrainte::kAngle ? ToUnit(c.m_dValeur, degrees) : c.m_dValeur;
    // The zero test comes before rounding: 0.0004 is shown as "0.000", not as an empty field.
    return v == 0 ? std::string() : platform::text::Format("%.3lf", v);
}

std::string TypeKey(const std::string& text, int selStart, int selEnd, int& caret, char key) {
    std::string out = text;
    const int length = static_cast<int>(out.size());
    // Positions outside the text are brought into range first, so the erase and insert calls below
    // cannot throw.
    caret = std::clamp(caret, 0, length);
    selStart = std::clamp(selStart, 0, length);
    selEnd = std::clamp(selEnd, 0, length);
    // With "12.5", selection 1 to 3 and key '7', "2." goes, the caret moves to 1, and the result
    // is "175" with the caret at 2.
    if (selEnd > selStart) {
        out.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
        caret = selStart;
    }
    if ((key >= '0' && key <= '9') || key == '.' || key == '-') {
        out.insert(static_cast<std::size_t>(caret), 1, key);
        ++caret;
    } else if (key == '\b') {
        if (caret > 0) out.erase(static_cast<std::size_t>(--caret), 1);
    } else if (key == 0x7F) {
        if (caret < static_cast<int>(out.size())) out.erase(static_cast<std::size_t>(caret), 1);
    }
    return out;
}

bool AcceptValue(XContrainte& c, const std::string& text, double weight, bool degrees) {
    // Written as a negation so that a NaN weight is refused too.
    if (!(weight > 0)) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgWeight));
        return false;
    }
    // Text without a leading number gives 0, which then passes only for the types that allow zero.
    const double value = std::strtod(text.c_str(), nullptr);
    const bool zeroAllowed = c.m_nType == XContrainte::kLiaison || c.m_nType == XContrainte::kAlignement ||
                             c.m_nType == XContrainte::kParallele || c.m_nType == XContrainte::kCotation;
    if (value < 0 || (value == 0 && !zeroAllowed)) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgValue));
        return false;
    }
    c.m_dValeur = c.m_nType == XContrainte::kAngle ? FromUnit(value, degrees) : value;
    c.m_dPoids = weight;
    return true;
}

} // namespace sketch
