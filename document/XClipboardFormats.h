// The private clipboard formats of the site, by which the list views copy and
// drag their records: registered once per process, by the first document, and
// kept for the whole run.
//
// A format name always gets the same id within the process; ids start where
// the system's registered formats start (0xC000).
#pragma once

#include <array>
#include <cstdint>
#include <string>

class XClipboardFormats {
public:
    enum Format { Visee, Station, Tantieme, Article, Regle, Calcul, Code, Statistique, ShapeData, kCount };

    // Registers every format whose id is still 0; the ids registered first
    // stay in use.
    static void RegisterAll();
    // 0 until RegisterAll ran.
    static std::uint16_t GetId(Format format);
    // The id of a format name, registering it on first use.
    static std::uint16_t RegisterFormat(const std::string& name);
    // The name of a registered id, "" when unknown.
    static std::string GetFormatName(std::uint16_t id);
    // How many names the process has registered so far.
    static int RegisteredCount();
};
