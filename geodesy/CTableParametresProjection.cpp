/*
 * Keeps the coordinate-system table in step with its file: it reads, writes, completes and
 * searches it. Loading parses the whole file into a separate table, restores the geoid flags the
 * file cannot hold, adds what newly ticked regions bring, and only then replaces the current
 * table. Storing runs the same serialisation the other way and afterwards records the regions in
 * the settings, which the next load compares with the user's choice. Ellipsoids and
 * transformations are paired by position, so whatever changes one list must change the other
 * alike.
 */
#include "geodesy/CTableParametresProjection.h"

#include "geodesy/GeodesyServices.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace {
using platform::ArchiveCause;
using platform::ArchiveError;

// These names are written into the file and compared on reading; changing one makes existing files
// unreadable.
constexpr const char* kClassEllipse = "CEllipse";
constexpr const char* kClassTransformation = "CTransformationGeodesique";
constexpr const char* kClassProjection = "CProjection";
constexpr const char* kClassSysteme = "CAssociationEllipseProjection";

// The class tags of the table file. The file holds only the table's own
// classes, and its systems are read at any schema up to the current one, so
// the tags are kept here rather than by the archive's class registry.
class TableTags {
public:
    explicit TableTags(platform::Archive& ar) : m_ar(ar) {}

    // The first object of a class writes the class in full, later ones only its number. From a
    // count of 1, the first ellipsoid's class takes 1 and the object 2; the second ellipsoid
    // writes 0x8001 and takes 3, so the next new class gets 4.
    void Write(const std::string& name, std::uint16_t schema) {
        auto it = m_stored.find(name);
        if (it != m_stored.end()) {
            WriteIndex(it->second);
        } else {
            m_ar.WriteU16(kNewClassTag);
            m_ar.WriteU16(schema);
            m_ar.WriteU16(static_cast<std::uint16_t>(name.size()));
            m_ar.WriteBytes(name);
            m_stored[name] = m_count++;
        }
        ++m_count; // the object
    }

    // The schema of the next object, which must be of the named class.
    std::uint16_t Read(const std::string& expected) {
        const std::uint16_t tag = m_ar.ReadU16();
        std::uint16_t schema;
        std::string name;
        if (tag == kNewClassTag) {
            schema = m_ar.ReadU16();
            const std::uint16_t length = m_ar.ReadU16();
            // Checked before the name is read, so that a damaged length is reported as a damaged
            // file.
            if (length > m_ar.Remaining())
                throw ArchiveError(ArchiveCause::EndOfFile, "Nom de classe incorrect");
            name = platform::text::FromCp1252(m_ar.ReadBytes(length));
            // The class takes its number before its object does, as in Write; otherwise later
            // references would point to the wrong class.
            m_loaded[m_count++] = {name, schema};
        } else {
            std::uint32_t index = tag & ~kClassTag;
            // This tag announces a 32-bit number whose top bit tells a class from an object.
            if (tag == kBigObjectTag) {
                const std::uint32_t big = m_ar.ReadU32();
                if (!(big & kBigClassTag))
                    throw ArchiveError(ArchiveCause::BadIndex, "Référence d'objet inattendue");
                index = big & ~kBigClassTag;
            } else if (!(tag & kClassTag)) {
                // A null object (tag 0) also ends here: each array element must be a full object
                // of its own.
                throw ArchiveError(ArchiveCause::BadIndex, "Objet absent ou référence d'objet inattendue");
            }
            auto it = m_loaded.find(index);
            if (it == m_loaded.end())
                throw ArchiveError(ArchiveCause::BadIndex, "Référence de classe incorrecte");
            name = it->second.first;
            schema = it->second.second;
        }
        if (name != expected) throw ArchiveError(ArchiveCause::BadClass, "Classe inattendue: " + name);
        // The object uses up a number although nothing refers to it, to stay level with the count
        // kept when writing.
        ++m_count;
        return schema;
    }

private:
    static constexpr std::uint16_t kNewClassTag = 0xFFFF;
    static constexpr std::uint16_t kClassTag = 0x8000;
    static constexpr std::uint16_t kBigObjectTag = 0x7FFF;
    static constexpr std::uint32_t kBigClassTag = 0x80000000u;

    void WriteIndex(std::uint32_t index) {
        // 0x7FFF itself must take the long form: as a short reference it would become 0x8000 |
        // 0x7FFF = 0xFFFF, the tag of a new class.
        if (index < kBigObjectTag) {
            m_ar.WriteU16(static_cast<std::uint16_t>(kClassTag | index));
        } else {
            m_ar.WriteU16(kBigObjectTag);
            m_ar.WriteU32(kBigClassTag | index);
        }
    }

    platform::Archive& m_ar;
    std::uint32_t m_count = 1; // classes and objects share one numbering; 0 is null
    // Class name to number, used when storing; the map below goes from number to name and schema,
    // used when loading.
    std::map<std::string, std::uint32_t> m_stored;
    std::map<std::uint32_t, std::pair<std::string, std::uint16_t>> m_loaded;
};

template <class T>
void SerializeArray(platform::Archive& ar, TableTags& tags, std::vector<T>& items, const char* className) {
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (T& item : items) {
            tags.Write(className, 1);
            item.Serialize(ar);
        }
        return;
    }
    const size_t n = ar.ReadCount(2);
    // Filled apart and moved in at the end, so an exception halfway leaves the caller's vector as
    // it was.
    std::vector<T> read;
    for (size_t i = 0; i < n; ++i) {
        if (tags.Read(className) != 1)
            throw ArchiveError(ArchiveCause::BadSchema, std::string("Schéma de la classe ") + className);
        read.emplace_back();
        read.back().Serialize(ar);
    }
    items = std::move(read);
}

// Unlike the other arrays, this one accepts every schema from 1 to the current one and hands it to
// the element, which needs it to know the layout it is reading.
void SerializeSystems(platform::Archive& ar, TableTags& tags,
                      std::vector<CAssociationEllipseProjection>& items) {
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (auto& item : items) {
            tags.Write(kClassSysteme, CAssociationEllipseProjection::kSchema);
            item.Serialize(ar);
        }
        return;
    }
    const size_t n = ar.ReadCount(2);
    std::vector<CAssociationEllipseProjection> read;
    for (size_t i = 0; i < n; ++i) {
        const std::uint16_t schema = tags.Read(kClassSysteme);
        if (schema < 1 || schema > CAssociationEllipseProjection::kSchema)
            throw ArchiveError(ArchiveCause::BadSchema, "Schéma de la classe CAssociationEllipseProjection");
        read.emplace_back();
        read.back().Serialize(ar, schema);
    }
    items = std::move(read);
}

// Exact comparison in list order: with duplicate names the first one wins, and -1 means not found.
template <class T>
int FindByName(const std::vector<T>& items, const std::string& name, std::string T::*member) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].*member == name) return static_cast<int>(i);
    return -1;
}

// The file's error on the console, then the message for the user.
void ReportInaccessible(const std::filesystem::path& file, const ArchiveError& error) {
    std::fprintf(stderr, "geodesy: %s: %s\n", file.string().c_str(), error.what());
    ReportGeodesyMessage(54516, kGeoStyleStop, GetString(54516));
}
// The file has no room for the geoid flag, so a system read from it would
// take its heights as WGS84 ones. A built-in system (the RGAF09 Antilles
// ones, whose geoid grids are referred to RGAF09) keeps the built-in flag;
// an editable system counts as the built-in one only while it keeps the
// built-in ellipsoid and geoid grid.
void TakeBuiltinGeoidFlags(CTableParametresProjection& read) {
    // Built once, on first use, with every region bit set, so that a built-in system is recognised
    // whatever regions the user has ticked.
    static const CTableParametresProjection builtin = [] {
        CTableParametresProjection t;
        t.GenerateBuiltin(~0u);
        return t;
    }();
    for (CAssociationEllipseProjection& s : read.m_Systemes) {
        const int at = builtin.FindSysteme(s.m_strNom);
        // A system whose name is not built in keeps the flag it was read with.
        if (at < 0) continue;
        const CAssociationEllipseProjection& b = builtin.m_Systemes[size_t(at)];
        if (!s.m_bEditable ||
            (s.m_Ellipse.m_strNom == b.m_Ellipse.m_strNom && s.m_strGrilleGeoide == b.m_strGrilleGeoide))
            s.m_bGeoideWGS84 = b.m_bGeoideWGS84;
    }
}
// The regions the table file was written under: those the user had then.
// A file written before this was kept is taken as written under France.
constexpr std::string_view kRegionsOfFile = ".\\GPS\\RegionsFichier";

unsigned ReadRegionsOfFile() {
    std::string text;
    if (!ReadKeyString(kRegionsOfFile, text, 64, "") || platform::text::Trim(text).empty())
        return kRegionFrance;
    return static_cast<unsigned>(platform::text::ToLong(text));
}

// A region ticked after the file was written brings its ellipsoids,
// projections and systems that the file does not hold by name, so that
// they can be chosen; what the user changed or removed of the regions the
// file was written under stays as the file has it.
void AddRegionsSinceFile(CTableParametresProjection& read) {
    // Only newly ticked bits remain: a file written under 1 with a setting of 5 gives 5 & ~1 = 4,
    // the Antilles. Unticking a region yields no bit and removes nothing.
    const unsigned added = ReadRegionsSetting() & ~ReadRegionsOfFile();
    // With lists of unequal length, appending to both would pair an ellipsoid with another's
    // transformation, so nothing is added.
    if (!added || read.m_Ellipses.size() != read.m_Transformations.size()) return;
    CTableParametresProjection builtin;
    builtin.GenerateBuiltin(added);
    for (size_t i = 0; i < builtin.m_Ellipses.size() && i < builtin.m_Transformations.size(); ++i)
        if (read.FindEllipse(builtin.m_Ellipses[i].m_strNom) < 0) {
            // Ellipsoid and transformation are appended together to keep their indices equal.
            read.m_Ellipses.push_back(builtin.m_Ellipses[i]);
            read.m_Transformations.push_back(builtin.m_Transformations[i]);
        }
    for (const CProjection& p : builtin.m_ProjectionsFuseau)
        if (read.FindProjectionFuseau(p.m_strNom) < 0) read.m_ProjectionsFuseau.push_back(p);
    for (const CProjection& p : builtin.m_ProjectionsConstante)
        if (read.FindProjectionConstante(p.m_strNom) < 0) read.m_ProjectionsConstante.push_back(p);
    for (const CAssociationEllipseProjection& system : builtin.m_Systemes)
        if (read.FindSysteme(system.m_strNom) < 0) read.m_Systemes.push_back(system);
}

} // namespace

CTableParametresProjection::CTableParametresProjection(const std::filesystem::path& file, int mode) {
    Load(file, mode);
}

// Reads straight into the members, so an exception can leave some arrays new and others old; Load
// therefore calls it on a separate table.
void CTableParametresProjection::Serialize(platform::Archive& ar) {
    if (ar.IsStoring())
        ar.WriteU32(m_nMarker);
    else
        m_nMarker = ar.ReadU32();
    // One tag table serves all five arrays because the numbering runs through the whole file. The
    // second projection array, for instance, refers back to the class number given in the first.
    // The order of the arrays is part of the format.
    TableTags tags(ar);
    SerializeArray(ar, tags, m_Ellipses, kClassEllipse);
    SerializeArray(ar, tags, m_Transformations, kClassTransformation);
    SerializeArray(ar, tags, m_ProjectionsFuseau, kClassProjection);
    SerializeArray(ar, tags, m_ProjectionsConstante, kClassProjection);
    SerializeSystems(ar, tags, m_Systemes);
}

bool CTableParametresProjection::Load(const std::filesystem::path& file, int mode) {
    if (mode == kModeLoad) {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened is not an error: the built-in table for the user's regions
        // takes its place and no message is shown.
        if (!in) {
            GenerateBuiltin(ReadRegionsSetting());
            return true;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CTableParametresProjection read;
        try {
            platform::Archive ar(std::move(bytes));
            read.Serialize(ar);
        } catch (const ArchiveError& error) {
            ReportInaccessible(file, error);
            return false;
        }
        // Needed for systems that came from the file; those added by the next call are copies of
        // built-in ones and already carry their flag.
        TakeBuiltinGeoidFlags(read);
        AddRegionsSinceFile(read);
        *this = std::move(read);
        return true;
    }
    // Any mode other than kModeLoad stores. The table is serialised in memory first, and the file
    // is touched only once that has succeeded.
    try {
        platform::Archive ar;
        Serialize(ar);
        ar.SaveTo(file);
    } catch (const ArchiveError& error) {
        ReportInaccessible(file, error);
        return false;
    }
    // Recorded only after a successful save, so the setting keeps describing the file on disk;
    // after a failed one, the regions ticked since are still added at the next load.
    WriteKeyString(kRegionsOfFile, std::to_string(ReadRegionsSetting()));
    return true;
}

int CTableParametresProjection::FindEllipse(const std::string& name) const {
    return FindByName(m_Ellipses, name, &CEllipse::m_strNom);
}
int CTableParametresProjection::FindProjectionFuseau(const std::string& name) const {
    return FindByName(m_ProjectionsFuseau, name, &CProjection::m_strNom);
}
int CTableParametresProjection::FindProjectionConstante(const std::string& name) const {
    return FindByName(m_ProjectionsConstante, name, &CProjection::m_strNom);
}
int CTableParametresProjection::FindSysteme(const std::string& name) const {
    return FindByName(m_Systemes, name, &CAssociationEllipseProjection::m_strNom);
}

// The pointer leads into m_Transformations and is valid only until that vector is changed.
const CTransformationGeodesique*
CTableParametresProjection::FindTransformation(const std::string& name) const {
    for (const auto& t : m_Transformations)
        if (t.GetNom() == name) return &t;
    return nullptr;
}

unsigned ReadRegionsSetting() {
    std::string text;
    // A setting that is present but blank also counts as 1, France.
    if (!ReadKeyString(".\\GPS\\Regions", text, 64, "1") || platform::text::Trim(text).empty()) return 1;
    return static_cast<unsigned>(platform::text::ToLong(text));
}

bool LoadCurrentTable(CTableParametresProjection& table) {
    return table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
}

// Loads the table afresh on each call, so it follows what is stored rather than a table being
// edited in memory. The output is written only on success.
bool LoadTransformationSysteme(const CAssociationEllipseProjection& system, CTransformationGeodesique& out) {
    CTableParametresProjection table;
    if (!LoadCurrentTable(table)) return false;
    const int at = table.FindEllipse(system.m_Ellipse.m_strNom);
    // The ellipsoid's index is also that of its transformation; the second test covers a file
    // whose transformation list is shorter.
    if (at < 0 || size_t(at) >= table.m_Transformations.size()) {
        std::fprintf(stderr, "geodesy: ellipsoid \"%s\" is not in the table\n",
                     system.m_Ellipse.m_strNom.c_str());
        return false;
    }
    out = table.m_Transformations[size_t(at)];
    // The archive form carries no name, so a transformation read from the file gets its
    // ellipsoid's name here.
    out.SetNom(system.m_Ellipse.m_strNom);
    return true;
}
