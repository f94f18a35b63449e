// The background maps of a site: map 0 is the site's own drawing, the
// companion file beside the site file; further maps are attached drawing
// files. The site file keeps each map's number, state bits and path.
#pragma once

#include "document/XObArray.h"
#include "platform/archive/Serializable.h"

#include <cstdint>
#include <string>

class CKestDoc;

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

    // The file the map's entities are read from: its own path, or the
    // site's companion of the other mode while the mode's own is missing.
    const std::string& ReadPath() const { return m_strReadFrom.empty() ? m_strPath : m_strReadFrom; }

    // Sets or clears one state bit (the dictionary's SetModified also
    // marks the site).
    void SetState(int bit, bool on) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        m_nState = static_cast<std::uint16_t>(on ? (m_nState | mask) : (m_nState & ~mask));
    }
    // A number that stays the map's while it exists, sent with its
    // entities to the companion map program.
    std::uint32_t Ident() const { return m_nIdent; }

    std::uint16_t m_nNumber = 0;
    std::uint16_t m_nState = 0;
    // 1 for a map read as a DGN file, 0 otherwise; not stored.
    std::uint32_t m_nKind = 0;
    // The file held kinds of objects the reader leaves out: writing it
    // back would lose them, so it is not written.
    bool m_bUnwritable = false;
    // The last "XRef" object built for the map.
    std::string m_strJson;
    // Where the map is written.
    std::string m_strPath;
    // Not stored: a drawing elsewhere that the map is only read from.
    std::string m_strReadFrom;

private:
    static std::uint32_t NextIdent();
    std::uint32_t m_nIdent = NextIdent();
};

class CFondDePlanDictionary {
public:
    CFondDePlan* Find(std::uint16_t number) const;
    CFondDePlan* FindById(std::uint16_t number) const { return Find(number); }
    // The number of the map of exactly this path; else a new map of the
    // lowest free number from 1, with kLoadAtOpening when asked.
    std::uint16_t GetId(const std::string& path, bool loadAtOpening);
    // Reads the map's file into the document (the map numbered as the
    // entities read); false when the map is unknown, loaded already, its
    // file missing (a map other than 0 then offers to be detached) or not
    // read.
    bool Load(std::uint16_t number);
    // Opening: map 0 named after the site, every map unloaded, then map 0
    // and the maps marked kLoadAtOpening loaded.
    void LoadAtOpening();
    // Takes the map's entities out of the document (asking first to save a
    // modified map; cancel leaves all as it was) and, with remove, detaches
    // it. Map 0 is never unloaded.
    void Unload(std::uint16_t number, bool remove);
    void SetModified(std::uint16_t number);
    // Writes the map; map 0 is written with its site.
    void Save(std::uint16_t number);
    void SaveModified(bool ask);
    // The "XRef" object of the map's shown entities for the companion map
    // program, into the map's m_strJson; false (and it empty) when the link
    // is closed or no entity of the map is shown.
    bool BuildXRefJson(std::uint16_t number);
    // The map 0 follows the site file: its path becomes the companion name
    // of the site path; a map 0 that does not exist yet is created.
    // copyFile copies the old drawing to the new name when both are of the
    // same kind (the extension), as Save As needs.
    void SetDrawingPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening, bool copyFile);
    // The map 0 of a site just read: the companion beside the site file,
    // whatever path the file stored (a site copied into another folder, or
    // a damaged one, must not reach another drawing). In DWG mode, while
    // only the design file lies beside the site, it is read from that one.
    // No file is copied or written.
    void SetOpenedPath(const std::string& sitePath, bool dwgMode, bool loadAtOpening);
    // The companion drawing of a site path: ".kst" replaced by "-fdp" (or
    // "-fdp" appended), then ".dxf" (the DWG-style form this program
    // writes) or ".dgn".
    static std::string CompanionName(const std::string& sitePath, bool dwgMode);

    // The embedded record: the object array of the maps.
    void Serialize(platform::Archive& ar);

    XObArray<CFondDePlan> m_arrFonds;
    // The map whose file is being read, 0 otherwise.
    std::uint16_t m_nCurrentId = 0;
    CKestDoc* m_pDoc = nullptr;
};
