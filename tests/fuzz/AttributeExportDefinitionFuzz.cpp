// An attribute-export definition file (".atb", ".mul"): anyone may drop any
// bytes into the configuration folder. A refused file leaves the definition
// as it was; what is read is written again and reads back the same, its
// texts too unless a character of a wide text has no place in the 8-bit
// form that the file is written in (it becomes "?").
#include "gis/attribexport/CExportAttributsFormat.h"
#include "platform/archive/Archive.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CExportAttributsFormat format(".atb");
    format.m_strDescription = "AVANT";
    try {
        platform::Archive in(std::string(reinterpret_cast<const char*>(data), size));
        if (!format.Read(in)) {
            if (format.m_strDescription != "AVANT") __builtin_trap();
            return 0;
        }
    } catch (const std::exception&) {
        if (format.m_strDescription != "AVANT" || !format.m_arrLignes.empty()) __builtin_trap();
        return 0;
    }
    platform::Archive out;
    format.Write(out);
    const bool sameTexts = out.UnmappedCharacters() == 0;
    platform::Archive again(out.Bytes());
    CExportAttributsFormat back(".atb");
    if (!back.Read(again) || (sameTexts && back.m_strDescription != format.m_strDescription) ||
        back.m_nSeparators != format.m_nSeparators || back.m_arrLignes.size() != format.m_arrLignes.size())
        __builtin_trap();
    for (std::size_t i = 0; i < back.m_arrLignes.size(); ++i)
        if (back.m_arrLignes[i]->m_arrTexts.size() != format.m_arrLignes[i]->m_arrTexts.size() ||
            (sameTexts && back.m_arrLignes[i]->m_arrTexts != format.m_arrLignes[i]->m_arrTexts))
            __builtin_trap();
    return 0;
}
