// The site archive of the survey document, and the writing and reading of
// the site file around it.
#include "document/CKestDoc.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/CadFormatVersion.h"
#include "document/DocumentMessages.h"
#include "document/SiteCheckValue.h"
#include "document/XAppServices.h"
#include "entities/XChaise.h"
#include "entities/XEntityArchiveIdentities.h"
#include "entities/XRasterImage.h"
#include "entities/XRef.h"
#include "entities/XShape.h"
#include "entities/XTeighaGeneric.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/sheets/XCase.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/archive/Archive.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FileLockError.h"
#include "platform/text/SystemError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/profiles/XProfil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

using platform::Archive;
using platform::ArchiveCause;
using platform::ArchiveError;

namespace {

using kst::document::FillText;
using kst::document::TellUser;
XGeneralOptions& Options() {
    return kst::document::DocumentOptions();
}
void Tell(const std::string& text) {
    TellUser(text);
}

// Collections whose classes come with other parts of the program: stored
// empty, and a file that holds some is refused by the archive (it does not
// know their classes) rather than read in part.
void WriteEmpty(Archive& ar) {
    ar.WriteCount(0);
}
// The drawing objects that the site owns, the coded and the multimedia
// objects, the batter boards (which have no mirror in the drawing), the GIS
// objects that stand alone (not the GIS data of coded objects) and the
// external references with their pairs, the parcel contours and the
// cadastral modification documents; every other entity lives in the
// drawing only.
bool IsSiteDrawingObject(const XEntity& e) {
    return (e.m_nKind == XCode::kKind && dynamic_cast<const XCode*>(&e)) ||
           dynamic_cast<const CContour*>(&e) || (e.m_nKind == XDMPC::kKind && dynamic_cast<const XDMPC*>(&e)) ||
           (e.m_nKind == XMultimedia::kKind && dynamic_cast<const XMultimedia*>(&e)) ||
           (e.m_nKind == XChaise::kKind && dynamic_cast<const XChaise*>(&e)) ||
           (e.m_nKind == XRef::kKind && dynamic_cast<const XRef*>(&e)) ||
           (e.m_nKind == XProfil::kKind && dynamic_cast<const XProfil*>(&e)) ||
           (e.m_nKind == XShape::kKind && !e.m_pParent && dynamic_cast<const XShape*>(&e)) ||
           (e.m_nKind == XCase::kKind && dynamic_cast<const XCase*>(&e));
}

// The names of the numeric fields of an observation as the repair reports them.
struct RepairField {
    const char* name;
    double CVisee::*field;
    double reset;
};
const RepairField kRepairFields[] = {
    {"Az", &CVisee::m_dAz, 0},
    {"Dz", &CVisee::m_dDz, 0},
    {"Dh0", &CVisee::m_dDhc, 0},
    {"Dh", &CVisee::m_dDh, 0},
    {"Dsp", &CVisee::m_dDsp, 0},
    {"Hp", &CVisee::m_dHp, 0},
    {"G", &CVisee::m_dG, 0},
    {"pondDist", &CVisee::m_dPondDist, 0},
    {"pondAngle", &CVisee::m_dPondAngle, 0},
    {"constantePrisme", &CVisee::m_dCstePrisme, 0},
    {"offsetMobile", &CVisee::m_dCsteAntenne, 0},
    {"offsetCanne", &CVisee::m_dCsteReserve, 0},
    {"X", &CVisee::m_dXpt, 0},
    {"Y", &CVisee::m_dYpt, 0},
    {"Z", &CVisee::m_dZpt, 0},
    {"GPSMode", &CVisee::m_dGpsMode, 0},
    {"TDOP", &CVisee::m_dGpsAux, 0},
    {"PDOP", &CVisee::m_dPdop, 0},
    {"HDOP", &CVisee::m_dHdop, 0},
    {"VDOP", &CVisee::m_dVdop, 0},
    {"HPOS", &CVisee::m_dGpsHPos, 0},
    {"VPOS", &CVisee::m_dGpsVPos, 0},
    {"hauteur", &CVisee::m_dHauteur, 0},
    {"AVCANNE", &CVisee::m_dAvCanne, 0},
    {"bubbleTiltOrientation", &CVisee::m_dGisCanne, 0},
    {"polePitch", &CVisee::m_dTangage, 0},
    {"poleRoll", &CVisee::m_dRoulis, 0},
    {"pondAlti", &CVisee::m_dPondAlt, 1.0},
    {"precisionAngleVertical", &CVisee::m_dReserve3, 0},
    {"precisionDistance", &CVisee::m_dReserve4, 0},
    {"precisionPlani", &CVisee::m_dHPos, 0},
    {"precisionAlti", &CVisee::m_dVPos, 0},
    {"ecartPlani", &CVisee::m_dEcartXY, 0},
    {"ecartAlti", &CVisee::m_dEcartZ, 0},
};

// The contours' owners follow the last record that other readers know of,
// under this mark: a reader that stops at the networks' position never
// sees them, and a site without owners ends where it always did.
constexpr std::string_view kContourOwners = "KST-CONTOUR-OWNERS";

void WriteContourOwners(Archive& ar, const std::vector<CContour*>& contours) {
    const bool any = std::any_of(contours.begin(), contours.end(),
                                 [](const CContour* c) { return c && !c->m_strOwner.empty(); });
    if (!any) return;
    ar.WriteString(kContourOwners);
    std::size_t count = 0;
    for (const CContour* contour : contours)
        count += contour ? 1 : 0;
    ar.WriteCount(count);
    for (const CContour* contour : contours)
        if (contour) ar.WriteString(contour->m_strOwner);
}

void ReadContourOwners(Archive& ar, const std::vector<CContour*>& contours) {
    if (ar.Remaining() == 0) return;
    if (ar.ReadString() != kContourOwners) return;
    const std::size_t count = ar.ReadCount(1);
    for (std::size_t i = 0; i < count; ++i) {
        std::string owner = ar.ReadString();
        if (i < contours.size()) contours[i]->m_strOwner = std::move(owner);
    }
}

// Resets the format level however the read ends.
struct CadFormatGuard {
    ~CadFormatGuard() { SetCadFormatVersion(kCadFormatVersionCurrent); }
};

} // namespace

std::string CKestDoc::GetCodificationName() const {
    if (m_strCodificationPath.empty()) return {};
    return std::filesystem::path(m_strCodificationPath).stem().string();
}

void CKestDoc::CreateDefaultNetwork() {
    m_pCurReseau = m_arrReseaux.Add(std::make_unique<CReseau>(GetString(54150)));
    m_pCurReseau->m_pDoc = this;
}

bool CKestDoc::OnNewDocument() {
    CreateDefaultNetwork();
    // No drawing template is read yet: the new site gets the solid line type.
    auto solid = std::make_unique<XLineType>("CONTINU");
    solid->m_strDescription = "Solid line";
    AddLineType(std::move(solid));
    SetCurrentLayer(AddLayer("0"));
    return true;
}

void CKestDoc::SetPathName(std::string path) {
    XAppServices* app = GetAppServices();
    m_fondsDePlan.SetDrawingPath(path, !app || app->IsDwgMode(), Options().m_bEnregistrement > 0, true);
    XCadDoc::SetPathName(std::move(path));
}

void CKestDoc::SetOpenedPath(std::string path) {
    XAppServices* app = GetAppServices();
    m_fondsDePlan.SetOpenedPath(path, !app || app->IsDwgMode(), Options().m_bEnregistrement > 0);
    // Only the site's holder clears what saves left: another program may be
    // saving it now.
    if (m_siteLock.IsHeld()) {
        platform::RemoveStrayTemporaries(path);
        for (const std::filesystem::path& file : SiteFilesBeside(path))
            platform::RemoveStrayTemporaries(file);
        if (const CFondDePlan* map0 = m_fondsDePlan.Find(0))
            platform::RemoveStrayTemporaries(map0->m_strPath);
    }
    XCadDoc::SetPathName(std::move(path));
}

std::string CKestDoc::RealSitePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    // A site not written yet: the real folder, and the name as given.
    std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

std::vector<std::filesystem::path> CKestDoc::SiteFilesBeside(const std::string& path) {
    std::vector<std::filesystem::path> files{BackupName(path)};
    for (const bool dwg : {true, false}) {
        const std::string companion = CFondDePlanDictionary::CompanionName(path, dwg);
        files.emplace_back(companion);
        files.emplace_back(kst::document::DrawingBackupName(companion));
        files.emplace_back(IllegibleName(companion));
    }
    return files;
}

namespace {

// Why a site's lock cannot be taken, in the user's words.
std::string LockFailureText(int error) {
    switch (error) {
    case EACCES:
        return GetString(59731);
    case EPERM:
        return GetString(59732);
    case EROFS:
        return GetString(59733);
    case ENOLCK:
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
        return GetString(59734);
    case ENOSPC:
        return GetString(59744);
    case EDQUOT:
        return GetString(59745);
    case EAGAIN:
        return GetString(59735);
    default:
        return FillText(GetString(59736), {std::to_string(error)});
    }
}

} // namespace

bool CKestDoc::PrepareSiteOpening(std::string& path) {
    path = RealSitePath(path);
    // Asked once for one opening (the text form reads through here twice).
    if (m_siteLock.File() == path || m_strReadOnlySite == path) return true;
    m_strReadOnlySite.clear();
    platform::LockHolder holder;
    switch (m_siteLock.Take(path, &holder)) {
    case platform::FileLock::Result::kTaken:
        return true;
    case platform::FileLock::Result::kFailed:
        // No lock can be taken there (a folder that cannot be written, a
        // file system without locks): no one else could see this program
        // on the site, so it is not written from here.
        Tell(FillText(GetString(59730), {path, platform::FileLock::LockFileOf(path).string(),
                                         LockFailureText(platform::LastLockError())}));
        m_strReadOnlySite = path;
        return true;
    case platform::FileLock::Result::kUnsafe:
        // Something else bears the lock's name (a link planted there): it
        // is left as it is, and a site that no lock guards is not written.
        Tell(FillText(GetString(59740), {platform::FileLock::LockFileOf(path).string(), path}));
        m_strReadOnlySite = path;
        return true;
    case platform::FileLock::Result::kHeldElsewhere:
        break;
    }
    constexpr int kIdYes = 6;
    const std::string question = FillText(GetString(59960), {path, holder.user.empty() ? "?" : holder.user,
                                                             holder.host.empty() ? "?" : holder.host});
    if (TellUser(question, kst::document::kIconQuestionYesNo) != kIdYes) return false;
    m_strReadOnlySite = path;
    return true;
}

void CKestDoc::ReleaseSite() {
    m_siteLock.Release();
    m_strReadOnlySite.clear();
}

void CKestDoc::Serialize(Archive& ar) {
    // Both bases are archive documents; the records cast from either.
    ar.SetDocument(static_cast<CStationDocument*>(this));
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

void CKestDoc::Store(Archive& ar) {
    // An observation takes some 550 bytes, a station some 300; a little more
    // is reserved so that an archive held in memory is not copied at the
    // last moment (a streaming one keeps its fixed buffer).
    const auto visees = static_cast<std::size_t>(m_arrVisees.GetCount());
    const auto stations = static_cast<std::size_t>(m_arrStations.GetCount());
    ar.Reserve(visees * 640 + stations * 400 + 65536, visees + stations + 256);
    m_header.Serialize(ar);
    LoadTolerances();
    ar.WriteObjectArray(m_arrStatistiques.Vector());
    // The objects of the stations' own codes are not kept: they are taken
    // out and made again once the site is written.
    const bool stationObjects = !m_arrCodes.IsEmpty() && RemoveStationCodeObjects();
    // Each observation takes its position as archive index as it is
    // written: one pass over them, where a large site does not stay in cache
    // from one pass to the next.
    const auto& observations = m_arrVisees.Vector();
    ar.WriteCount(observations.size());
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < observations.size(); ++i) {
        if (i + kAhead < observations.size()) ar.WillWriteObject(observations[i + kAhead].get());
        if (observations[i]) observations[i]->SetArchiveIndex(static_cast<std::int64_t>(i));
        ar.WriteObject(observations[i].get());
    }
    ar.WriteObjectArray(m_arrStations.Vector());
    ar.WriteObjectArray(m_arrListesImplantation.Vector());
    ar.WriteObjectArray(m_arrCalculs.Vector());
    ar.WriteObjectArray(m_arrTantiemes.Vector());
    ar.WriteObjectArray(m_shapeDirectory.m_arrRecords);
    ar.WriteObjectArray(m_arrPlanes);
    ar.WriteObjectArray(m_arrVariablesGlobales);
    ar.WriteU32(static_cast<std::uint32_t>(GetCadFormatVersion()));
    for (int i = 0; i < 4; ++i)
        WriteEmpty(ar); // the former places of layers, line types, styles and blocks
    ar.WriteU32(static_cast<std::uint32_t>(m_nEchelle));
    ar.WriteU32(static_cast<std::uint32_t>(m_nAnonymousBlock));
    ar.WriteString(m_nCodificationState != 0 ? GetCodificationName() : std::string());
    m_fondsDePlan.Serialize(ar);
    ar.WriteU32(static_cast<std::uint32_t>(GetCadFormatVersion()));
    ar.WriteU16(m_nSnapType);
    ar.WriteU16(static_cast<std::uint16_t>(Options().m_bEnregistrement));
    m_calibrationGnss.Serialize(ar, *this);
    WriteDrawingObjects(ar);
    ar.WriteObjectArray(m_arrReseaux.Vector());
    std::ptrdiff_t current = m_arrReseaux.IndexOf(m_pCurReseau);
    if (current < 0) current = m_arrReseaux.GetCount() - 1;
    ar.WriteI32(static_cast<std::int32_t>(current));
    WriteContourOwners(ar, m_arrContours);
    if (stationObjects) InterpretStationCodes(true);
}

void CKestDoc::WriteDrawingObjects(Archive& ar) {
    std::vector<XEntity*> objects;
    // The contours come after the other objects and before the cadastral
    // documents, whose parcels name them: in the order of their arrays.
    for (XEntity* e : m_lstEntities.Items())
        if (e && IsSiteDrawingObject(*e) && !dynamic_cast<const CContour*>(e) && !dynamic_cast<const XDMPC*>(e))
            objects.push_back(e);
    for (CContour* contour : m_arrContours)
        if (contour) objects.push_back(contour);
    for (XDMPC* document : m_arrDmpc)
        if (document) objects.push_back(document);
    // Identities of this file: nodes numbered before the first record, so
    // that a node may name one written after it; entities at first mention.
    XEntityArchiveIdentities entityIdentities;
    CCodeVertex::ArchiveScope nodeIdentities;
    for (XEntity* e : objects)
        if (auto* object = dynamic_cast<XCode*>(e))
            for (const auto& node : object->m_vertices)
                nodeIdentities.Number(node.get());
    ar.WriteCount(objects.size());
    for (XEntity* e : objects)
        ar.WriteObject(e);
}

// The caller gives the first layer and line type on which objects that
// name none are placed.
void CKestDoc::ReadDrawingObjects(Archive& ar) {
    std::vector<std::unique_ptr<platform::Serializable>> items;
    // A damaged object refuses the whole file (the caller empties the site).
    ar.ReadObjectArray(items);
    std::vector<std::unique_ptr<XEntity>> entities;
    for (auto& item : items) {
        if (!item) continue;
        auto* entity = dynamic_cast<XEntity*>(item.get());
        // A wrapper of a foreign drawing object writes nothing of its own:
        // one read back is empty and goes (the scan of the drawing makes it again).
        if (entity && entity->m_nKind == XTeighaGeneric::kKind) {
            ar.Keep(std::move(item));
            continue;
        }
        if (!entity || !(dynamic_cast<XCode*>(entity) || dynamic_cast<XMultimedia*>(entity) ||
                         dynamic_cast<CContour*>(entity) || dynamic_cast<XDMPC*>(entity) ||
                         dynamic_cast<XChaise*>(entity) || dynamic_cast<XRef*>(entity) ||
                         dynamic_cast<XProfil*>(entity) || dynamic_cast<XShape*>(entity) ||
                         dynamic_cast<XCase*>(entity)))
            throw ArchiveError(ArchiveCause::BadClass,
                               "cette version ne peut pas garder les objets de dessin");
        item.release();
        entities.emplace_back(entity);
    }
    items.clear();
    std::vector<XCode*> objects;
    for (std::unique_ptr<XEntity>& entity : entities) {
        XEntityLayer* layer = std::exchange(entity->m_pLayer, nullptr);
        if (auto* object = dynamic_cast<XCode*>(entity.get())) objects.push_back(object);
        // The tables came before the drawing objects: a GIS object takes its
        // record now, and its values join the document's named lists.
        if (auto* shape = dynamic_cast<XShape*>(entity.get()))
            if (const CShapeRecordDesc* table = m_shapeDirectory.Find(shape->GetPendingTable()))
                shape->CreateRecord(*table).PublishToDocument(*this);
        // A sheet box joins the box list; its cells come back with the drawing.
        if (auto* box = dynamic_cast<XCase*>(entity.get())) m_arrCases.push_back(box);
        if (auto* contour = dynamic_cast<CContour*>(entity.get())) m_arrContours.push_back(contour);
        if (auto* document = dynamic_cast<XDMPC*>(entity.get())) m_arrDmpc.push_back(document);
        XEntityDocument::AddEntityToLayer(layer ? layer : GetCurrentEntityLayer(), entity.release(), false, true);
    }
    if (!objects.empty()) XCode::RelinkArchivedObjects(objects);
    for (XDMPC* document : m_arrDmpc)
        document->ResolveContours(m_arrContours);
}


namespace {

// What the read of an observation repairs: its identity in files before
// version 19 (its place), a value that is not a number (reset, and told);
// an observation that bears the untouchable name is left as it is.
void RepairVisee(CVisee& v, std::size_t place, int fileVersion, std::vector<std::string>& repaired) {
    if (fileVersion < 19) v.SetIdentity(static_cast<std::int64_t>(place));
    const std::string_view untouchableText(CVisee::kUntouchable);
    bool untouchable = v.m_strStation == untouchableText || v.m_strPoint == untouchableText;
    for (int a = 0; a < 6 && !untouchable; ++a)
        untouchable = std::as_const(v.m_strAttrib)[a] == untouchableText;
    if (untouchable) return;
    // Nearly every record holds numbers only: one pass that tells whether
    // any field must be looked at, then the fields one by one.
    bool anyNan = false;
    for (const RepairField& f : kRepairFields)
        anyNan |= std::isnan(v.*f.field);
    if (!anyNan) return;
    for (const RepairField& f : kRepairFields)
        if (std::isnan(v.*f.field)) {
            v.*f.field = f.reset;
            repaired.push_back(platform::text::Format("Visée de %s vers %s incorrecte: %s réinitialisé",
                                                      v.m_strStation.c_str(), v.m_strPoint.c_str(), f.name));
        }
}

std::string DeletedViseeText(std::size_t place) {
    return platform::text::Format("Suppression de la %d ème visée", static_cast<int>(place));
}

// A large site's observations are read on several threads. The first few
// records are stepped over one by one: their mean length cuts the rest of
// the bytes into stretches, taken by the threads in turn. A thread takes
// for a stretch's first record the first place in it where the
// observations' tag opens records that follow each other, and reads the
// records from there until one ends past the stretch. A stretch counts
// only if its first record starts where the one before it stopped, so that
// every record joined is one that the one-by-one read finds in that place;
// then the objects join the archive's table in the file's order, under
// identities reserved in that order. Anything out of the ordinary (another
// class than the observation's, a link to an object read before, a file
// read through a window, a version whose records are not known here, a
// damaged record, a stretch that does not join, its first record guessed
// wrongly) leaves the archive where it was and returns false: the records
// are then read one by one, which raises the error where it belongs. The
// drawing is deferred (the caller holds it so), so that an observation
// read pushes nothing to it.
constexpr std::size_t kSpreadMinimum = 4096; // below it, the threads cost more than they save
constexpr std::size_t kSpreadThreads = 8;
// More stretches than threads: a thread held up by the machine takes fewer.
constexpr std::size_t kStretchesPerThread = 4;
// The records stepped over one by one before the stretches are cut.
constexpr std::size_t kSpreadHead = 64;
// A place is taken for a record's start when that many records follow from it.
constexpr std::size_t kStartChecked = 4;

// How many records follow each other from the tag at `at`, as the
// one-by-one read steps over them, up to `most`, and where the next starts.
struct Following {
    std::size_t count = 0, end = 0;
};
Following RecordsFollowing(const Archive& whole, std::size_t at, std::size_t most, std::uint16_t tag) {
    Following found{0, at};
    try {
        Archive part = whole.Part(at, whole.HeldBytes().size());
        while (found.count < most && part.Remaining() >= 2) {
            const std::uint16_t read = part.ReadU16();
            if (read != 0 && (read != tag || !CVisee::SkipRecord(part))) break;
            ++found.count;
            found.end = part.Position();
        }
    } catch (const ArchiveError&) {
        // The record is not whole: those before it follow each other.
    }
    return found;
}

// The first place in [from, to) where records open with the tag and follow each other.
std::optional<std::size_t> FindRecordStart(const Archive& whole, std::size_t from, std::size_t to,
                                           std::uint16_t tag) {
    const std::string_view bytes = whole.HeldBytes();
    to = std::min(to, bytes.size());
    const char low = static_cast<char>(tag & 0xFF), high = static_cast<char>(tag >> 8);
    for (std::size_t at = from; at + 1 < to; ++at) {
        const void* found = std::memchr(bytes.data() + at, low, to - 1 - at);
        if (!found) break;
        at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (bytes[at + 1] == high && RecordsFollowing(whole, at, kStartChecked, tag).count == kStartChecked)
            return at;
    }
    return std::nullopt;
}

// A stretch's records, read from its first until one ends at or past its end.
struct Stretch {
    std::size_t from = 0, to = 0; // where its first record is looked for; what it reads up to
    std::optional<std::size_t> first;
    bool reached = false; // its last record ends at or past `to`, the next one then being another stretch's
    std::vector<std::unique_ptr<CVisee>> read;
    std::vector<std::size_t> ends; // where each record ends
    std::vector<bool> objects;     // false for the null tag
    struct Told {
        std::size_t record;
        bool deleted;
        std::string text;
    };
    std::vector<Told> told;
    // Rooms of its own, once those made for all are handed out.
    std::vector<std::unique_ptr<CVisee::Room>> rooms;
};

// Rooms made for all the stretches at once, taken in turn: a stretch's last
// room is partly used, the others full.
constexpr std::size_t kRoomsPerLargePage = 8;
struct SharedRooms {
    std::vector<std::unique_ptr<CVisee::Room>> rooms;
    std::atomic<std::size_t> next{0};
    CVisee::Room* Take(Stretch& stretch) {
        const std::size_t n = next.fetch_add(1);
        if (n < rooms.size()) return rooms[n].get();
        const std::size_t per = CVisee::Room::PerLargePage() / kRoomsPerLargePage;
        stretch.rooms.push_back(std::move(CVisee::Room::MakeMany(per, per).front()));
        return stretch.rooms.back().get();
    }
};

void ReadStretch(const Archive& whole, Stretch& stretch, SharedRooms& rooms, std::size_t most, double mean,
                 std::uint16_t tag, int fileVersion, CViseeDocument& document, std::uint64_t provisional) {
    if (!stretch.first) return;
    const std::size_t expected =
        static_cast<std::size_t>(
            static_cast<double>(std::min(stretch.to, whole.HeldBytes().size()) - *stretch.first) / mean) +
        16;
    stretch.read.reserve(std::min(expected, most));
    stretch.ends.reserve(std::min(expected, most));
    stretch.objects.reserve(std::min(expected, most));
    CVisee::Room* room = nullptr;
    std::vector<std::string> repaired;
    Archive part = whole.Part(*stretch.first, whole.HeldBytes().size());
    try {
        while (stretch.read.size() < most) {
            if (part.Position() >= stretch.to) {
                stretch.reached = true;
                return;
            }
            if (part.Remaining() < 2) return;
            const std::uint16_t read = part.ReadU16();
            if (read != tag && read != 0) return;
            void* where = room ? room->Next() : nullptr;
            while (!where) {
                room = rooms.Take(stretch);
                where = room->Next();
            }
            std::unique_ptr<CVisee> v(new (where) CVisee(&document, XEntity::ReservedIdentity{provisional}));
            const std::size_t record = stretch.read.size();
            if (read == 0) {
                // As the one-by-one read makes it: a new observation, dated now.
                v->m_date = platform::DateTime::Now();
                stretch.told.push_back({record, true, {}});
            } else {
                v->Serialize(part);
                RepairVisee(*v, record, fileVersion, repaired);
                for (std::string& text : repaired)
                    stretch.told.push_back({record, false, std::move(text)});
                repaired.clear();
            }
            // A record that held an object of its own would have entered it in the part's table, not the
            // archive's.
            if (part.Mark().entries != 1) return;
            stretch.ends.push_back(part.Position());
            stretch.objects.push_back(read != 0);
            stretch.read.push_back(std::move(v));
        }
    } catch (...) {
        // A damaged record, or no memory: the stretch ends before it, and
        // joins nothing past it.
        stretch.reached = false;
    }
}

bool ReadViseesSpread(Archive& ar, std::size_t count, int fileVersion, CViseeDocument& document,
                      std::vector<std::unique_ptr<CVisee>>& visees, std::vector<std::string>& repaired) {
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), kSpreadThreads);
    // A record of these versions takes some hundreds of bytes: a count that
    // the bytes left cannot hold at 64 each is left to the one-by-one read.
    if (count < kSpreadMinimum || threads < 2 || !ar.HoldsAllBytes() || !document.IsDrawingDeferred() ||
        count > ar.Remaining() / 64)
        return false;
    const Archive::ReadMark start = ar.Mark();
    // The first record, which names the class, and a few more stepped over
    // as the one-by-one read does; the table keeps only the first.
    const Archive whole = ar.Part(0, ar.Position() + ar.Remaining()); // never read itself, only parted
    std::size_t firstFrom = 0, firstTo = 0;
    std::int64_t firstEntry = -1;
    Archive::ReadMark afterFirst;
    std::optional<std::uint16_t> tag;
    double mean = 0;
    try {
        firstEntry = ar.ReadNewObjectTag(CVisee::classInfo);
        firstFrom = ar.Position();
        if (firstEntry > 0 && CVisee::SkipRecord(ar)) {
            firstTo = ar.Position();
            afterFirst = ar.Mark();
            tag = ar.NewObjectTag(CVisee::classInfo);
            const std::size_t head = std::min(count - 1, kSpreadHead);
            const Following following =
                tag ? RecordsFollowing(whole, afterFirst.position, head, *tag) : Following{};
            if (following.count == head)
                mean = static_cast<double>(following.end - firstFrom) / static_cast<double>(head + 1);
        }
    } catch (const ArchiveError&) {
        tag.reset();
    }
    if (!tag || mean <= 0) {
        ar.Rewind(start);
        return false;
    }

    const std::uint64_t firstIdentity = XEntity::ReserveIdentities(count);
    std::vector<Stretch> stretches(threads * kStretchesPerThread);
    SharedRooms rooms;
    {
        const std::size_t per = CVisee::Room::PerLargePage() / kRoomsPerLargePage;
        rooms.rooms = CVisee::Room::MakeMany(count + stretches.size() * per, per);
    }
    const double span = mean * static_cast<double>(count - 1);
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        stretches[s].from =
            afterFirst.position +
            static_cast<std::size_t>(span * static_cast<double>(s) / static_cast<double>(stretches.size()));
        if (s > 0) stretches[s - 1].to = stretches[s].from;
    }
    stretches.back().to = std::numeric_limits<std::size_t>::max();
    stretches[0].first = afterFirst.position;
    // Once every stretch is read and they are joined, each stretch's
    // observations take their identities and places there, in a second
    // round on the same threads: where its records lie among all, and the
    // archive's entry of its first object; or none to give up.
    struct Place {
        std::size_t record = 0, entry = 0, take = 0;
    };
    std::vector<Place> places(stretches.size());
    std::atomic<std::size_t> nextStretch{0}, stretchesRead{0}, nextPlaced{0}, placesLinked{0};
    enum : int { kWaiting, kPlace, kGiveUp };
    std::atomic<int> round{kWaiting};
    std::atomic<bool> placingFailed{false};
    visees.clear();
    auto readStretches = [&] {
        for (std::size_t s = nextStretch.fetch_add(1); s < stretches.size(); s = nextStretch.fetch_add(1)) {
            Stretch& stretch = stretches[s];
            try {
                if (s > 0) stretch.first = FindRecordStart(whole, stretch.from, stretch.to, *tag);
            } catch (...) {
                stretch.first.reset();
            }
            ReadStretch(whole, stretch, rooms, count - 1, mean, *tag, fileVersion, document, firstIdentity);
            stretchesRead.fetch_add(1);
            stretchesRead.notify_all();
        }
    };
    auto placeStretches = [&] {
        for (std::size_t s = nextPlaced.fetch_add(1); s < placesLinked.load(); s = nextPlaced.fetch_add(1)) {
            Stretch& stretch = stretches[s];
            const Place& place = places[s];
            std::size_t entry = place.entry;
            try {
                for (std::size_t k = 0; k < place.take; ++k) {
                    CVisee* v = stretch.read[k].get();
                    v->TakeReservedIdentity(XEntity::ReservedIdentity{firstIdentity + place.record + k});
                    if (stretch.objects[k]) ar.SetObjectRead(entry++, v);
                    visees[place.record + k] = std::move(stretch.read[k]);
                }
            } catch (...) {
                placingFailed.store(true);
            }
        }
    };
    auto work = [&] {
        readStretches();
        for (int now = round.load(); now == kWaiting; now = round.load())
            round.wait(now);
        if (round.load() == kPlace) placeStretches();
    };
    std::vector<std::thread> running;
    running.reserve(threads - 1);
    try {
        while (running.size() < threads - 1)
            running.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the stretches are shared among those there are.
    }
    auto finish = [&](int how) {
        round.store(how);
        round.notify_all();
        if (how == kPlace) placeStretches();
        for (std::thread& t : running)
            t.join();
    };
    // The first record, then the stretches this thread takes.
    std::unique_ptr<CVisee> first(new CVisee(&document, XEntity::ReservedIdentity{firstIdentity}));
    std::vector<std::string> firstTold;
    bool firstRead = true;
    try {
        Archive part = whole.Part(firstFrom, firstTo);
        first->Serialize(part);
        firstRead = part.Remaining() == 0 && part.Mark().entries == 1;
        RepairVisee(*first, 0, fileVersion, firstTold);
    } catch (...) {
        firstRead = false;
    }
    readStretches();
    for (std::size_t done = stretchesRead.load(); done < stretches.size(); done = stretchesRead.load())
        stretchesRead.wait(done);

    // The stretches in order, each from where the one before stopped.
    std::size_t joined = 1, next = afterFirst.position, objects = 0, linked = 0;
    for (const Stretch& stretch : stretches) {
        if (!firstRead || joined == count || !stretch.first || *stretch.first != next) break;
        const std::size_t take = std::min(stretch.read.size(), count - joined);
        places[linked++] = Place{joined, objects, take};
        joined += take;
        objects += static_cast<std::size_t>(std::count(
            stretch.objects.begin(), stretch.objects.begin() + static_cast<std::ptrdiff_t>(take), true));
        if (take) next = stretch.ends[take - 1];
        if (take < stretch.read.size() || !stretch.reached) break;
    }
    bool placed = joined == count;
    if (placed) {
        try {
            ar.Rewind(afterFirst);
            const std::size_t entry = ar.AddNewObjects(CVisee::classInfo, objects);
            for (std::size_t s = 0; s < linked; ++s)
                places[s].entry += entry;
            ar.Skip(next - ar.Position());
            ar.SetObjectRead(static_cast<std::size_t>(firstEntry), first.get());
            visees.resize(count);
        } catch (...) {
            placed = false;
        }
    }
    placesLinked.store(linked);
    finish(placed ? kPlace : kGiveUp);
    if (!placed || placingFailed.load()) {
        visees.clear();
        ar.Rewind(start);
        return false;
    }
    visees[0] = std::move(first);
    for (std::string& text : firstTold)
        repaired.push_back(std::move(text));
    for (std::size_t s = 0; s < linked; ++s)
        for (const Stretch::Told& told : stretches[s].told)
            if (told.record < places[s].take)
                repaired.push_back(told.deleted ? DeletedViseeText(places[s].record + told.record)
                                                : told.text);
    return true;
}

} // namespace

std::vector<std::unique_ptr<CVisee>> CKestDoc::ReadVisees(Archive& ar, int fileVersion) {
    // Its document, its identity in files before version 19, then the
    // repair; what was repaired is told once the whole array has been read.
    std::vector<std::string> repaired;
    const std::size_t count = ar.ReadCount(2);   // every object takes at least its 2-byte tag
    std::vector<std::unique_ptr<CVisee>> visees; // grows with what is really read, never by the count alone
    if (!ReadViseesSpread(ar, count, fileVersion, *this, visees, repaired)) {
        for (std::size_t i = 0; i < count; ++i) {
            std::unique_ptr<CVisee> read = ar.ReadObject<CVisee>();
            CVisee* v = read.get();
            visees.push_back(std::move(read));
            if (!v) {
                repaired.push_back(DeletedViseeText(i));
                auto fresh = std::make_unique<CVisee>();
                fresh->SetDocument(this);
                visees.back() = std::move(fresh);
                continue;
            }
            if (v->GetDocument() != this) v->SetDocument(this);
            RepairVisee(*v, i, fileVersion, repaired);
        }
    }
    for (const std::string& text : repaired)
        Tell(text);
    return visees;
}

void CKestDoc::ChooseUsageRecord() {
    CStatistiqueUser* last = m_arrStatistiques.GetLast();
    if (!last || last->WorkMinutes() != 0) last = m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    XAppServices* app = GetAppServices();
    last->m_strUser = app ? app->GetOperatorNames() : std::string();
    last->m_dtOpened = CStatistiqueUser::Now();
    last->m_dtFirstChange = {0.0, platform::DateTime::Null};
    m_pCurStatistique = last;
}

void CKestDoc::Load(Archive& ar) {
    CadFormatGuard guard;
    // Every observation read asks for its drawing: one push each, at the end.
    DrawingDeferral deferral(*this);
    XBlock::ResetArchiveLayout();
    m_header.Serialize(ar);
    const int v = m_header.m_nVersion;
    // The site holds no layers or line types (the companion drawing does):
    // the entities it keeps are placed on a first layer and line type made
    // for them, which the drawing's tables join later. When nothing was
    // placed on them they go again.
    bool madeLayer = false, madeLineType = false;
    auto makeTables = [&] {
        if (m_arrLayers.IsEmpty()) {
            SetCurrentLayer(m_arrLayers.Add(std::make_unique<XLayer>(this, "0")));
            madeLayer = true;
        }
        if (m_arrLineTypes.IsEmpty()) {
            m_arrLineTypes.Add(std::make_unique<XLineType>("Continuous"));
            madeLineType = true;
        }
    };
    auto dropTables = [&] {
        if (!m_lstEntities.IsEmpty()) return;
        if (madeLayer) {
            SetCurrentLayer(nullptr);
            m_arrLayers.DeleteAll();
        }
        if (madeLineType) m_arrLineTypes.DeleteAll();
        madeLayer = madeLineType = false;
    };
    LoadTolerances();

    if (v >= 35) {
        std::vector<std::unique_ptr<CStatistiqueUser>> stats;
        ar.ReadObjectArray(stats);
        m_arrStatistiques.Assign(std::move(stats));
    }
    m_arrVisees.Assign(ReadVisees(ar, v));
    if (v < 38 && (m_header.m_nCorrections & 0x4) && m_header.m_dConstantePrisme != 0) {
        for (CVisee* visee : m_arrVisees.Items())
            if (visee->m_dDsp > 1e-5) {
                visee->m_dCstePrisme = m_header.m_dConstantePrisme;
                visee->m_dDsp += m_header.m_dConstantePrisme;
                visee->m_dDh += m_header.m_dConstantePrisme;
            }
    }
    std::vector<std::unique_ptr<CStationVavo>> stations;
    ar.ReadObjectArray(stations);
    m_arrStations.DeleteAll();
    for (auto& s : stations)
        if (s) {
            s->SetDocument(this);
            m_arrStations.Add(std::move(s));
        }
    if (v >= 36) {
        // After the observations, whose archive indices the lists name.
        std::vector<std::unique_ptr<CListeImplantation>> lists;
        ar.ReadObjectArray(lists);
        m_arrListesImplantation.DeleteAll();
        for (auto& list : lists)
            if (list) {
                list->m_pDocument = this;
                m_arrListesImplantation.Add(std::move(list));
            }
    }
    {
        std::vector<std::unique_ptr<CCalculVavo>> calculs;
        ar.ReadObjectArray(calculs);
        m_arrCalculs.DeleteAll();
        for (auto& c : calculs)
            if (c) {
                c->SetDocument(this);
                m_arrCalculs.Add(std::move(c));
            }
    }
    // Older sites kept their contours here, without a drawing record: each
    // is made again from its point list once the tables are known.
    std::vector<std::unique_ptr<CContour>> lotContours;
    if (v >= 9 && v <= 30) ar.ReadObjectArray(lotContours);
    if (v >= 16) {
        std::vector<std::unique_ptr<CTantieme>> tables;
        ar.ReadObjectArray(tables);
        std::erase_if(tables, [](const auto& t) { return !t; });
        m_arrTantiemes.Assign(std::move(tables));
    }
    if (v >= 42) {
        std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
        ar.ReadObjectArray(tables);
        MergeShapeTables(tables);
    }
    if (v >= 43) {
        std::vector<std::unique_ptr<CProjectionPlane>> planes;
        ar.ReadObjectArray(planes);
        // The observations name their plane by its place: an empty slot keeps it.
        for (auto& p : planes)
            if (!p) p = std::make_unique<CProjectionPlane>();
        m_pCurPlane = nullptr;
        m_arrPlanes = std::move(planes);
    }
    if (v >= 50) {
        std::vector<std::unique_ptr<CVariableGlobale>> variables;
        ar.ReadObjectArray(variables);
        MergeGlobalVariables(variables, true, false);
    }

    bool readNetworks = true;
    if (v == 14) {
        auto network = std::make_unique<CReseau>();
        network->m_pDoc = this;
        network->Serialize(ar);
        m_pCurReseau = m_arrReseaux.Add(std::move(network));
        readNetworks = false;
    }
    if (v >= 15 && v < 19) SetCadFormatVersion(0);
    if (v >= 19) {
        SetCadFormatVersion(v >= 25 ? static_cast<std::int32_t>(ar.ReadU32()) : v == 24 ? 7 : 1);
        DeleteTables();
        std::vector<std::unique_ptr<XLayer>> layers;
        ar.ReadObjectArray(layers);
        for (auto& l : layers)
            if (l) m_arrLayers.Add(std::move(l));
        auto chooseLayer = [this] {
            if (!m_arrLayers.IsEmpty()) SetCurrentLayer(FindLayer("0") ? FindLayer("0") : m_arrLayers[0]);
        };
        chooseLayer();
        std::vector<std::unique_ptr<XLineType>> lineTypes;
        ar.ReadObjectArray(lineTypes);
        for (auto& l : lineTypes)
            if (l) m_arrLineTypes.Add(std::move(l));
        std::vector<std::unique_ptr<XStyle>> styles;
        ar.ReadObjectArray(styles);
        for (auto& s : styles)
            if (s) m_arrStyles.Add(std::move(s));
        // Blocks were kept here by older files; every block of the site
        // goes first (the tables above emptied the list).
        std::vector<std::unique_ptr<XBlock>> blocks;
        try {
            ar.ReadObjectArray(blocks);
        } catch (const std::invalid_argument& e) {
            // A member that the site's tables cannot place (no layer or
            // line type): the file cannot be read.
            throw ArchiveError(ArchiveCause::Generic, e.what());
        }
        for (auto& b : blocks)
            if (b) m_lstBlocks.Add(std::move(b));
        std::uint32_t scale = ar.ReadU32();
        m_nEchelle = static_cast<std::int32_t>(scale);
        ar.ReadU32(); // the anonymous-block counter keeps its value
        std::string codification = ar.ReadString();
        if (v >= 55) {
            m_fondsDePlan.Serialize(ar);
        } else if (v >= 36) {
            ar.ReadU16();
            std::string path = ar.ReadString();
            if (!path.empty())
                m_fondsDePlan.m_arrFonds.Add(
                    std::make_unique<CFondDePlan>(1, CFondDePlan::kLoadAtOpening, path));
        }
        SetCadFormatVersion(static_cast<std::int32_t>(ar.ReadU32()));
        if (v >= 20) m_nSnapType = ar.ReadU16();
        if (v >= 21) ar.ReadU16(); // the application's save option keeps its value
        // The codification library is loaded by the codification itself;
        // the site keeps its name until then.
        if (!codification.empty() && m_strCodificationPath.empty()) m_strCodificationBase = codification;
        chooseLayer();
        if (v >= 52) m_calibrationGnss.Serialize(ar, *this);
        makeTables();
        ReadDrawingObjects(ar);
        dropTables();
    }
    if (!lotContours.empty()) {
        makeTables();
        XLayer* layer0 = FindLayer("0");
        for (auto& contour : lotContours) {
            if (!contour) continue;
            contour->m_pLineType = GetLineTypeCount() > 0 ? GetLineTypeAt(0) : nullptr;
            contour->StoreLineTypeScale(1.0);
            m_arrContours.push_back(contour.get());
            XEntityDocument::AddEntityToLayer(layer0 ? layer0 : GetCurrentEntityLayer(), contour.release(), false,
                                              true);
        }
    }
    if (readNetworks && v >= 15) {
        m_arrReseaux.DeleteAll();
        m_pCurReseau = nullptr;
        makeTables();
        std::vector<std::unique_ptr<CReseau>> networks;
        ar.ReadObjectArray(networks);
        // The members join the entity list, as the sketch tools put them
        // there; their mirrors are made with the drawing's.
        for (const auto& network : networks)
            if (network) {
                for (XSommetReseau* vertex : network->m_lstSommets)
                    if (!IsInEntityList(vertex))
                        static_cast<XEntityDocument&>(*this).AddEntityToLayer(
                            vertex->m_pLayer ? vertex->m_pLayer : GetCurrentEntityLayer(), vertex, false,
                            true);
                for (XContrainte* constraint : network->m_lstContraintes)
                    if (!IsInEntityList(constraint))
                        static_cast<XEntityDocument&>(*this).AddEntityToLayer(
                            constraint->m_pLayer ? constraint->m_pLayer : GetCurrentEntityLayer(), constraint,
                            false, true);
            }
        dropTables();
        m_arrReseaux.Assign(std::move(networks));
        std::int32_t index = ar.ReadI32();
        std::ptrdiff_t last = m_arrReseaux.GetCount() - 1;
        if (index > last) index = static_cast<std::int32_t>(last);
        if (index >= 0 && !m_arrReseaux[index]) {
            m_arrReseaux.DeleteAll();
            index = -1;
        }
        if (index < 0) {
            CreateDefaultNetwork();
            index = static_cast<std::int32_t>(m_arrReseaux.GetCount() - 1);
        }
        m_pCurReseau = m_arrReseaux[index];
        if (v >= 57) ReadContourOwners(ar, m_arrContours);
    }
    // Wrappers stand for objects of a drawing, never for records of the
    // site: none outlives a read. Each lets go of its object first, which
    // stays in the drawing.
    for (std::unique_ptr<XEntity>& wrapper :
         m_lstEntities.TakeIf([](const XEntity& e) { return e.m_nKind == XTeighaGeneric::kKind; }))
        wrapper->DetachOdaObject();
    m_header.m_nVersion = CHeader::kCurrentVersion;
    ChooseUsageRecord();
}

std::string CKestDoc::BackupName(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return path + ".sav";
    return path.substr(0, dot) + ".sav";
}

bool CKestDoc::ReadSiteFile(const std::string& given) {
    std::string path = given;
    if (!PrepareSiteOpening(path)) return false;
    // Whatever a record raises on damaged bytes (a member its tables cannot
    // place, a value out of range, memory for an absurd size) makes the site
    // damaged: the program goes on with an empty document.
    std::string cause, damage;
    try {
        // A save killed after its note is finished first: the site and its
        // drawing are read as they were saved together. Only by the site's
        // holder: another program's save may be under way.
        if (m_siteLock.IsHeld()) platform::FinishReplaceSet(path, SiteFilesBeside(path));
        // A file changed since its save is refused before a record is read:
        // it may read without a fault and hold a wrong value. The bytes are
        // read once, checked, then read from memory.
        std::optional<kst::document::SiteBytes> bytes = kst::document::ReadCheckedSiteFile(path);
        const kst::document::SiteCheck check =
            bytes ? bytes->check : kst::document::SiteCheck{};
        if (check.result == kst::document::SiteCheck::Result::kDiffers) {
            damage = FillText(GetString(59780), {path, std::to_string(check.checkedBytes),
                                                 platform::text::Format("%08X", check.computed),
                                                 platform::text::Format("%08X", check.stored)});
            throw std::runtime_error("valeur de contrôle différente");
        }
        ApplyImageLimits();
        Archive ar = bytes ? Archive(std::move(bytes->bytes)) : Archive::Load(path);
        Serialize(ar);
        SetOpenedPath(path);
        TellImageNotices();
        return true;
    } catch (const std::exception& e) {
        cause = e.what();
    } catch (...) {
        cause = "exception inconnue";
    }
    std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), cause.c_str());
    // The pictures of a site not read are not spoken of.
    XRasterImage::TakeNotices();
    // The version refusal has told the user already.
    if (!damage.empty())
        Tell(damage);
    else if (m_header.m_nLoadedVersion <= CHeader::kCurrentVersion)
        Tell(FillText(GetString(54166), {path}));
    DeleteContents();
    m_header = CHeader();
    return false;
}

namespace {

// Why a file could not be written, in the user's words where the system's
// reason is a common one.
std::string FileFailureText(const std::exception& e) {
    if (const auto* failure = dynamic_cast<const std::system_error*>(&e)) {
        switch (failure->code().value()) {
        case ENOSPC:
            return GetString(59744);
        case EDQUOT:
            return GetString(59745);
        case EFBIG:
            return GetString(59746);
        default:
            break;
        }
        return platform::text::SystemErrorText(*failure);
    }
    return e.what();
}

} // namespace

bool CKestDoc::OnSaveDocument(const std::string& given) {
    XAppServices* app = GetAppServices();
    const bool dwg = !app || app->IsDwgMode();
    std::string path = given;
    // A site saved under a name it does not hold yet (a save as, the first
    // save of a new site) takes that name's lock first.
    platform::FileLock newLock;
    if (!m_bSavingCopy) {
        path = RealSitePath(given);
        if (IsReadOnlySite() && path == m_strReadOnlySite) {
            std::fprintf(stderr, "kestrane: %s: opened read-only\n", path.c_str());
            Tell(FillText(GetString(59961), {path}));
            return false;
        }
        platform::LockHolder holder;
        const platform::FileLock::Result taken =
            m_siteLock.File() != path ? newLock.Take(path, &holder) : platform::FileLock::Result::kTaken;
        if (taken == platform::FileLock::Result::kHeldElsewhere) {
            Tell(FillText(GetString(59963), {path, holder.user.empty() ? "?" : holder.user,
                                             holder.host.empty() ? "?" : holder.host}));
            return false;
        }
        if (taken == platform::FileLock::Result::kUnsafe) {
            Tell(FillText(GetString(59741), {platform::FileLock::LockFileOf(path).string(), path}));
            return false;
        }
    }
    const bool withDrawing = HasSiteDrawing();
    const std::string companion =
        withDrawing ? CFondDePlanDictionary::CompanionName(path, dwg) : std::string();
    if (platform::IsReadOnlyFile(path)) {
        // Replacing it would go through: the folder is writable, the file is not.
        std::fprintf(stderr, "kestrane: %s: read-only\n", path.c_str());
        Tell(FillText(GetString(54169), {path}));
        return false;
    }
    int busy = m_linkInstrument.m_nMeasureBusy.exchange(1);
    std::vector<platform::FileInSet> set;
    std::size_t failed = 0;
    std::error_code ec;
    // The multimedia mirrors never stay in a saved drawing: they go before
    // the companion is written and come back after, whatever the outcome.
    std::vector<XEntity*> multimedia;
    if (withDrawing)
        for (XEntity* e : m_lstEntities.Items())
            if (e && e->m_nKind == XMultimedia::kKind && !e->m_idDwg.IsNull()) {
                e->EraseDwgObject();
                multimedia.push_back(e);
            }
    struct Remirror {
        std::vector<XEntity*>& list;
        void Now() {
            for (XEntity* e : list)
                e->AddToDatabase();
            list.clear();
        }
        ~Remirror() { Now(); }
    } remirror{multimedia};
    // The drawing is made before anything is written: one that cannot be
    // made, or written, costs the site nothing. The site is saved alone,
    // the previous drawing stays as it was, and the reason is said.
    std::string drawingBytes, drawingFailure;
    if (withDrawing) {
        if (platform::IsReadOnlyFile(companion)) {
            drawingFailure = FillText(GetString(54169), {companion});
        } else {
            try {
                drawingBytes = CompanionBytes();
            } catch (const std::exception& e) {
                drawingFailure = e.what();
            }
        }
    }
    const bool damagedCompanion = withDrawing && drawingFailure.empty() && m_bDrawingUnreadable &&
                                  std::filesystem::is_regular_file(companion, ec);
    bool pairNotWritten = false;
    try {
        const bool backup = m_header.m_bBackup && path == m_strPathName;
        // The records go to the file as they are made, through the archive's
        // buffer: a large site is never held whole in memory to be written.
        auto produce = [&](const platform::ByteSink& write) {
            std::size_t written = 0;
            const platform::ByteSink counted = [&](std::string_view bytes) {
                write(bytes);
                written += bytes.size();
                if (m_saveProgress) m_saveProgress(written);
            };
            // The check value covers every byte of the records, and comes
            // after them, where the readers before it read nothing.
            kst::document::SiteChecksum sum;
            const platform::ByteSink checked = [&](std::string_view bytes) {
                sum.Update(bytes);
                counted(bytes);
            };
            Archive ar(checked);
            Serialize(ar);
            ar.Finish();
            write(kst::document::SiteCheckTrailer(sum.Value()));
        };
        // The previous version of the site becomes its ".sav" copy, the
        // previous drawing its ".bak", once the new pair is in place.
        set.push_back(
            {.file = path, .produce = produce, .backup = backup ? BackupName(path) : std::string()});
        if (withDrawing && drawingFailure.empty())
            set.push_back(
                {.file = companion,
                 .produce = [&drawingBytes](const platform::ByteSink& write) { write(drawingBytes); },
                 .backup = kst::document::DrawingBackupName(companion)});
        // A companion that could not be read is kept aside, never replaced.
        if (damagedCompanion) platform::KeepBackup(companion, IllegibleName(companion));
        bool committed = false;
        try {
            platform::ReplaceFileSet(set, m_saveSteps, &failed, &committed);
        } catch (const std::exception&) {
            // The drawing's file could not be written (a full disk, a folder
            // refusing it): nothing was replaced, and the site is not saved
            // alone either, so that the pair on disk stays one.
            pairNotWritten = !committed && set.size() >= 2 && failed == 1;
            throw;
        }
    } catch (const std::exception& e) {
        m_linkInstrument.m_nMeasureBusy.store(busy);
        if (pairNotWritten) {
            std::fprintf(stderr, "kestrane: %s: %s\n", companion.c_str(), e.what());
            Tell(FillText(GetString(59743), {companion, FileFailureText(e), path}));
            return false;
        }
        const std::string file = failed < set.size() ? set[failed].file.string() : path;
        std::fprintf(stderr, "kestrane: %s: %s\n", file.c_str(), e.what());
        Tell(GetString(54165) + " " + file + "\n" + e.what());
        return false;
    }
    m_linkInstrument.m_nMeasureBusy.store(busy);
    // Back in the drawing before the site is marked saved: putting them back
    // marks the drawing changed, which it is not.
    remirror.Now();
    const bool drawingWritten = withDrawing && drawingFailure.empty();
    if (!drawingFailure.empty()) {
        std::fprintf(stderr, "kestrane: %s: %s\n", companion.c_str(), drawingFailure.c_str());
        Tell(FillText(GetString(59962), {companion, drawingFailure}));
    }
    if (damagedCompanion) {
        m_bDrawingUnreadable = false;
        Tell(FillText(GetString(59951), {companion, IllegibleName(companion)}));
    }
    if (newLock.IsHeld()) {
        // The site is this program's under its new name; the old name is
        // let go.
        m_siteLock.Take(path);
        m_strReadOnlySite.clear();
    }
    if (path != m_strPathName) {
        // The drawing went with the site: nothing is copied to the new name,
        // unless it could not be written.
        m_fondsDePlan.SetDrawingPath(path, dwg, Options().m_bEnregistrement > 0, !drawingWritten);
        const std::optional<std::filesystem::path> oldMedia = XMultimedia::GetMultimediaRoot(this);
        XCadDoc::SetPathName(path);
        if (oldMedia) CopyAttachedFiles(*oldMedia);
    }
    if (CFondDePlan* map0 = m_fondsDePlan.Find(0); map0 && drawingWritten) {
        map0->m_nState = static_cast<std::uint16_t>(map0->m_nState & ~CFondDePlan::kModified);
        map0->m_strReadFrom.clear();
    }
    // A drawing not written keeps the site to be saved: the question at
    // closing comes again.
    m_bDataModified = withDrawing && !drawingWritten;
    XCadDoc::SetModifiedFlag(false);
    m_nAutoSaveCount = 0;
    return true;
}

void CKestDoc::CopyAttachedFiles(const std::filesystem::path& oldRoot) {
    const std::optional<std::filesystem::path> newRoot = XMultimedia::GetMultimediaRoot(this);
    if (!newRoot || *newRoot == oldRoot) return;
    for (XEntity* e : m_lstEntities.Items()) {
        const auto* media = dynamic_cast<const XMultimedia*>(e);
        const std::optional<std::filesystem::path> folder = media ? media->GetFolder() : std::nullopt;
        if (!folder) continue;
        const std::filesystem::path from = oldRoot / folder->lexically_relative(*newRoot);
        std::error_code ec;
        if (!std::filesystem::is_directory(from, ec)) continue;
        // The site under its new name is saved whatever happens here: the
        // files are still under the old name, and the user is told so.
        std::filesystem::create_directories(*folder, ec);
        if (!ec)
            std::filesystem::copy(from, *folder,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing,
                                  ec);
        if (ec) {
            std::fprintf(stderr, "kestrane: %s: %s\n", folder->c_str(), ec.message().c_str());
            Tell(FillText(GetString(59957), {from.string(), folder->string(), ec.message()}));
        }
    }
}

bool CKestDoc::SaveModified() {
    constexpr unsigned int kYesNoCancelQuestion = 3 | 32;
    constexpr int kIdCancel = 2, kIdYes = 6;
    XAppServices* app = GetAppServices();
    auto ask = [&](const std::string& text) {
        return app ? app->ShowMessage(text, kYesNoCancelQuestion) : kIdCancel;
    };
    if (m_bCodificationModified) {
        int answer = ask(FillText(GetString(54146), {GetCodificationName()}));
        if (answer == kIdCancel) return false;
        if (answer == kIdYes && !(m_saveCodification && m_saveCodification())) return false;
    }
    if (m_cahierDesCharges.m_bModified) {
        constexpr unsigned int kYesNoQuestion = 4 | 32;
        const int answer = app ? app->ShowMessage(FillText(GetString(54149), {m_cahierDesCharges.m_strNom}),
                                                  kYesNoQuestion)
                               : kIdCancel;
        // A book that could not be written stays, and so does the site.
        if (answer == kIdYes && !m_cahierDesCharges.Save(m_cahierDesCharges.m_strPath)) return false;
    }
    if (m_bDataModified) {
        int answer = ask(FillText(GetString(54148), {m_strPathName}));
        if (answer == kIdCancel) return false;
        if (answer == kIdYes) {
            // The current path when that file can be read and written (or
            // does not exist yet), else a name asked of the user.
            std::string path = m_strPathName;
            if (path.empty() ||
                (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0)) {
                std::optional<std::string> chosen = m_askSavePath ? m_askSavePath() : std::nullopt;
                if (!chosen) return false;
                path = *chosen;
            }
            if (!OnSaveDocument(path)) return false;
        }
    }
    // The other drawings of the site follow; map 0 went with the site.
    SaveModifiedMaps(true, false);
    return true;
}
