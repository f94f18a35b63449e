#include "entities/XText.h"

#include "entities/XDisplaySettings.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cstdlib>

bool XText::AddToNumericValue(double value) {
    // The number is read whole, whichever separator it has: a comma decimal
    // read up to the comma alone would come back as another number.
    const std::string& text = m_text;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    int digits = 0, decimals = -1;
    char separator = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
            if (decimals >= 0) ++decimals;
        } else if ((c == '.' || c == ',') && separator == 0) {
            separator = c;
            decimals = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    std::string plain = text;
    if (separator == ',') plain[plain.find(',')] = '.';
    const double read = std::strtod(plain.c_str(), nullptr);
    std::string out = platform::text::Format("%.*lf", decimals < 0 ? 0 : decimals, read + value);
    // A sum that rounds to zero from below is written without its sign.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    if (separator == ',')
        if (const std::size_t dot = out.find('.'); dot != std::string::npos) out[dot] = ',';
    m_text = std::move(out);
    if (!XDisplaySettings::Current().dwgBackEnd)
        UpdateDgnElement();
    else
        UpdateDwgEntity();
    return true;
}
