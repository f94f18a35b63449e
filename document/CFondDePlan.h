// The background maps of a site: map 0 is the site's own drawing, the
// companion file beside the site file; further maps are attached drawing
// files. The site file keeps each map's number, state bits and path.
#pragma once

#include "document/XObArray.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CFondDePlan : public platform::Serializable {
    KST_DECLARE_SERIAL(CFondDePlan)
public:
    // State bits.
    static constexpr std::uint16_t kLoaded = 0x1;
    static constexpr std::uint16_t kModified = 0x2;
    static constexpr std::uint16_t kLoadAtOpening = 0x4;

    CFondDePlan() = default;
    CFondDePlan(std::uint16_t number, std::uint16_t state, std::string path)
        : m_nNumber(number), m_nState(state), m_strPath(std::move(path)) {}

    void Serialize(platform::Archive& ar) override;

    // The file the map's entities are read from: its own path, or the path a
    // moved site still names while nothing lies beside it.
    const std::string& ReadPath() const { return m_strReadFrom.empty() ? m_strPath : m_strReadFrom; }

    std::uint16_t m_nNumber = 0;
    std::uint16_t m_nState = 0;
    // Where the map is written.
    std::string m_strPath;
    // Not stored: a drawing elsewhere that the map is only read from.
    std::string m_strReadFrom;
};

class CFondDePlanDictionary {
public:
    CFondDePlan* Find(std::uint16_t number) const;
    // The map 0 follows the site file: its path becomes the companion name
    // of the site path; a map 0 that does not exist yet is created.
    // copyFile copies the old drawing to the new name when both are of the
    // same kind (the extension), as Save As needs.
    void SetDrawingPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening, bool copyFile);
    // The map 0 of a site just read: the companion beside the site file,
    // whatever path the file stored (a site copied into another folder, or
    // a damaged one, must not reach another drawing). The stored drawing is
    // only read, and only while nothing lies beside the site. No file is
    // copied or written.
    void SetOpenedPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening);
    // The companion drawing of a site path: ".kst" replaced by "-fdp" (or
    // "-fdp" appended), then ".dxf" (the DWG-style form this program
    // writes) or ".dgn".
    static std::string CompanionName(const std::string& sitePath, bool dwgMode);

    // The embedded record: the object array of the maps.
    void Serialize(platform::Archive& ar);

    XObArray<CFondDePlan> m_arrFonds;
};
