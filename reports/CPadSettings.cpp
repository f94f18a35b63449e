/*
 * Keeps the text pad's preferences in step with the profile, expands page headers, decodes
 * hexadecimal commands and reads and writes the log. Settings and page set-up follow one scheme:
 * loading fills a member and its copy, saving writes the members that differ from their copies and
 * then brings the copies up to date. A load therefore has to precede the first save, or the
 * comparison runs against built-in defaults instead of the profile's values. The free functions at
 * the end share no state with the two classes and report failure through what they return.
 */
#include "reports/CPadSettings.h"

#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Profile.h"
#include "settings/Texts.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Counted in bytes without the terminating null, for which the buffer in ExpandPadHeader has one
// byte more.
constexpr std::size_t kHeaderLimit = 127;
// The conversions of strftime that take no modifier.
constexpr const char* kTimeCodes = "aAbBcCdDeFgGhHIjmMnprRStTuUVwWxXyYzZ%";

// Doubles the sign so that strftime prints it once: "100%.txt" goes in as "100%%.txt".
std::string EscapePercent(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

// Takes the sequence length from the lead byte's top bits, then checks the continuation bytes. A
// lone 0xE9 before a blank announces three bytes, but the blank is no continuation byte, so the
// answer is false. Plain ASCII and empty text pass.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length test comes before the inner loop, which would otherwise read past the end
        // when the last sequence is cut short.
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

} // namespace

CPadSettings& CPadSettings::Get() {
    static CPadSettings settings;
    return settings;
}

void CPadSettings::LoadFont(const char* section, CPadFont& font) {
    // A default-built font supplies the value for a key that the profile lacks.
    const CPadFont d;
    font.height = GetProfileInt(section, "Height", d.height);
    font.weight = GetProfileInt(section, "Weight", d.weight);
    font.italic = static_cast<std::uint8_t>(GetProfileInt(section, "Italic", d.italic));
    font.underline = static_cast<std::uint8_t>(GetProfileInt(section, "Underline", d.underline));
    font.pitchAndFamily =
        static_cast<std::uint8_t>(GetProfileInt(section, "PitchAndFamily", d.pitchAndFamily));
    font.charSet = static_cast<std::uint8_t>(GetProfileInt(section, "CharSet", d.charSet));
    // Cut to 31 bytes, which with a terminating null fill the 32 places of a Windows logical
    // font's face name.
    font.faceName = GetProfileString(section, "FaceName", d.faceName).substr(0, 31);
}

void CPadSettings::SaveFont(const char* section, const CPadFont& font, CPadFont& copy) {
    if (font.height != copy.height) WriteProfileInt(section, "Height", font.height);
    // Updated before the early return, so that a height of 0 is not written again at the next
    // save.
    copy.height = font.height;
    // With no font chosen the other keys stay as they are in the profile, and the copy keeps their
    // old values, so a font chosen later is still compared with what was last read or written.
    if (font.height == 0) return;
    if (font.weight != copy.weight) WriteProfileInt(section, "Weight", font.weight);
    if (font.italic != copy.italic) WriteProfileInt(section, "Italic", font.italic);
    if (font.underline != copy.underline) WriteProfileInt(section, "Underline", font.underline);
    if (font.pitchAndFamily != copy.pitchAndFamily)
        WriteProfileInt(section, "PitchAndFamily", font.pitchAndFamily);
    if (font.charSet != copy.charSet) WriteProfileInt(section, "CharSet", font.charSet);
    if (font.faceName != copy.faceName) WriteProfileString(section, "FaceName", font.faceName);
    copy = font;
}

void CPadSettings::Load() {
    m_bWordWrap = m_bWordWrapCopy = GetProfileInt("Settings", "WordWrap", 0) != 0;
    m_nTabStops = m_nTabStopsCopy = GetProfileInt("Settings", "TabStops", 32);
    LoadFont("Font", m_font);
    m_fontCopy = m_font;
    LoadFont("PrintFont", m_printFont);
    m_printFontCopy = m_printFont;
}

void CPadSettings::Save() {
    if (m_bWordWrap != m_bWordWrapCopy) WriteProfileInt("Settings", "WordWrap", m_bWordWrap ? 1 : 0);
    m_bWordWrapCopy = m_bWordWrap;
    if (m_nTabStops != m_nTabStopsCopy) WriteProfileInt("Settings", "TabStops", m_nTabStops);
    m_nTabStopsCopy = m_nTabStops;
    SaveFont("Font", m_font, m_fontCopy);
    SaveFont("PrintFont", m_printFont, m_printFontCopy);
}

namespace {

// What a profile read holds, with the English defaults of earlier versions
// taken as the French ones (the copy keeps what was read, so that the French
// form is written back).
std::string ReadPageText(const char* key, const std::string& french, const char* english, std::string& copy) {
    copy = GetProfileString("PageSetup", key, french);
    return copy == english ? french : copy;
}

} // namespace

// Members are initialised in the order of their declaration, so the two texts must stay declared
// ahead of the copies built from them.
CPadPageSetup::CPadPageSetup()
    : m_strHeader(GetString(60133)), m_strFooter(GetString(60134)), m_strHeaderCopy(m_strHeader),
      m_strFooterCopy(m_strFooter) {}

void CPadPageSetup::Load() {
    m_strHeader = ReadPageText("Header", GetString(60133), "File: &f", m_strHeaderCopy);
    m_strFooter = ReadPageText("Footer", GetString(60134), "Page: &p", m_strFooterCopy);
    m_nHeaderTime = m_nHeaderTimeCopy = GetProfileInt("PageSetup", "HeaderTime", 0);
    m_nFooterTime = m_nFooterTimeCopy = GetProfileInt("PageSetup", "FooterTime", 0);
}

void CPadPageSetup::SaveChanged() {
    if (m_strHeader != m_strHeaderCopy) WriteProfileString("PageSetup", "Header", m_strHeader);
    if (m_strFooter != m_strFooterCopy) WriteProfileString("PageSetup", "Footer", m_strFooter);
    if (m_nHeaderTime != m_nHeaderTimeCopy) WriteProfileInt("PageSetup", "HeaderTime", m_nHeaderTime);
    if (m_nFooterTime != m_nFooterTimeCopy) WriteProfileInt("PageSetup", "FooterTime", m_nFooterTime);
    m_strHeaderCopy = m_strHeader;
    m_strFooterCopy = m_strFooter;
    m_nHeaderTimeCopy = m_nHeaderTime;
    m_nFooterTimeCopy = m_nFooterTime;
}

std::string ExpandPadHeader(const std::string& format, int page, const std::string& fileName,
                            std::time_t when) {
    // Only real time codes reach strftime; any other "%" stands for itself.
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        pattern += format[i];
        if (format[i] != '%') continue;
        // strchr also finds the terminating null of kTimeCodes, hence the separate test for a null
        // character. "%H" passes unchanged, while the sign in "50% off" is doubled because a blank
        // is no code.
        if (i + 1 < format.size() && std::strchr(kTimeCodes, format[i + 1]) && format[i + 1] != '\0')
            pattern += format[++i];
        else
            pattern += '%';
    }
    // The page number goes in before the file name, so a "&p" inside the name stays as it is. Both
    // go in after the loop above, which is why the name needs its own escaping.
    ReplaceFirst(pattern, "&p", std::to_string(page));
    ReplaceFirst(pattern, "&f", EscapePercent(fileName));
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[kHeaderLimit + 1];
    // strftime returns 0 when the text and its null do not fit, which gives the empty result; with
    // n at 0 nothing is read from the unset buffer.
    const std::size_t n = pattern.empty() ? 0 : std::strftime(buffer, sizeof buffer, pattern.c_str(), &local);
    return std::string(buffer, n);
}

bool ParseBinaryCommand(const std::string& text, std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // An odd length leaves a last piece of one digit: "1B4" gives 0x1B 0x04. A second
        // character that is not hexadecimal ends its byte early, so "1G" gives 0x01.
        const std::string pair = text.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        unsigned value = 0;
        for (char c : pair) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) break;
            value = value * 16 +
                    static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                              ? c - '0'
                                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
        }
        out += static_cast<char>(value);
    }
    // Assigned once the whole text has been read, so a false return leaves the caller's bytes
    // alone.
    bytes = std::move(out);
    return true;
}

bool LoadPadLog(const std::string& path, std::string& text) {
    // Binary mode keeps line ends as they are in the file. When the opening fails, text is left
    // untouched.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // The document writes its reports in UTF-8; a log written by an 8-bit
    // writer reads as Windows-1252.
    if (!IsUtf8(text)) text = platform::text::FromCp1252(text);
    return true;
}

bool SavePadLog(const std::string& path, const std::string& text, std::string& error) {
    // Turns an exception from the file replacement into false with a message, so the caller needs
    // no handler of its own for it.
    try {
        platform::ReplaceFileContents(path, text);
        return true;
    } catch (const std::exception& e) {
        error = platform::text::Format("Impossible d'enregistrer le journal %s : %s", path.c_str(), e.what());
        return false;
    }
}
