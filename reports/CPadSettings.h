// What the text pad keeps apart from its text: the program-wide settings
// shared by every pad (word wrap, tab stops, display and print fonts; read
// at start-up, written at exit when changed), a pad's page set-up (header
// and footer with their time choices), the expansion of a header or footer
// for a printed page, the reading of a binary command, and the site log's
// reading and writing.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The fields of a logical font that the pad keeps. Height 0: no font chosen.
struct CPadFont {
    std::int32_t height = -18;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t pitchAndFamily = 49;
    std::uint8_t charSet = 1;
    std::string faceName = "Courier New";
    bool operator==(const CPadFont&) const = default;
};

class CPadSettings {
public:
    bool m_bWordWrap = false;
    int m_nTabStops = 32; // edit-control tab units, 4 per character
    CPadFont m_font;
    CPadFont m_printFont;

    // Profile sections "Settings", "Font" and "PrintFont"; each value's copy
    // takes what was read.
    void Load();
    // Writes the values that differ from their copies, which take them.
    void Save();

    // The one set of the program.
    static CPadSettings& Get();

private:
    static void LoadFont(const char* section, CPadFont& font);
    static void SaveFont(const char* section, const CPadFont& font, CPadFont& copy);
    bool m_bWordWrapCopy = false;
    int m_nTabStopsCopy = 32;
    CPadFont m_fontCopy;
    CPadFont m_printFontCopy;
};

// A pad's header and footer: section "PageSetup". The defaults name the
// file and the page in French; a profile that still holds the English
// defaults of earlier versions reads as the French ones.
class CPadPageSetup {
public:
    CPadPageSetup();
    std::string m_strHeader;
    std::string m_strFooter;
    int m_nHeaderTime = 0; // 0 the file's time, 1 the system's
    int m_nFooterTime = 0;

    void Load();
    void SaveChanged();

private:
    std::string m_strHeaderCopy;
    std::string m_strFooterCopy;
    int m_nHeaderTimeCopy = 0;
    int m_nFooterTimeCopy = 0;
};

// The printed text of a header or footer: the first "&p" becomes the page
// number and the first "&f" the file name, then the time codes take the
// time (local). A "%" that begins no time code, and every "%" of the file
// name, prints as it stands. Empty when the result exceeds 127 characters.
std::string ExpandPadHeader(const std::string& format, int page, const std::string& fileName,
                            std::time_t when);

// The bytes of a binary command: each pair of characters from the start is
// one hexadecimal byte ("1B40" gives 0x1B 0x40). False, with nothing kept,
// when a pair does not begin with a hexadecimal digit.
bool ParseBinaryCommand(const std::string& text, std::string& bytes);

// The site's log, UTF-8 as the document writes it (a file that is not
// UTF-8 reads as Windows-1252): read whole (false when it cannot be opened), written
// through a temporary file renamed over the old one (false with the reason).
bool LoadPadLog(const std::string& path, std::string& text);
bool SavePadLog(const std::string& path, const std::string& text, std::string& error);
