/*
 * Holds the behaviour of a multimedia object: its storage, geometry, media folder and link to a
 * sight. Geometry changes end in UpdateExtents, which also updates the DWG mirror. File operations
 * obtain their path from GetFolder, which combines the document's media root with the object's
 * name and yields nothing for an unsuitable name. LinkToVisee records distance, bearing and
 * reference relative to a sight and enters the object in that sight's list;
 * UpdatePositionFromVisee uses those values to move the object when the sight changes.
 * InsertPhotos first refreshes the file list, then places the images.
 */
#include "media/multimedia/XMultimedia.h"

#include "entities/XEntityDocument.h"
#include "fieldbook/CViseeDocument.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "media/multimedia/CMultimediaDocument.h"
#include "platform/archive/Archive.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <system_error>

KST_IMPLEMENT_SERIAL(XMultimedia, "XMultimedia", 0)

namespace fs = std::filesystem;

namespace {

// Null when the document is null or is of another class, so callers test the result instead of the
// document.
CMultimediaDocument* HostOf(const XEntityDocument* doc) {
    return dynamic_cast<CMultimediaDocument*>(const_cast<XEntityDocument*>(doc));
}

CViseeDocument* ObservationsOf(const XEntityDocument* doc) {
    return dynamic_cast<CViseeDocument*>(const_cast<XEntityDocument*>(doc));
}

// A name that stays one folder inside the root.
bool IsFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The colon is refused as well as the separators: "a/b" and "C:x" fail, "info2" passes.
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// The decimal digits of a text plus one, without a limit on their length.
std::string Increment(std::string digits) {
    // Leading zeros go first, so "007" gives "8". For "000" or an empty text nothing is left and
    // the result is "1".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // Reached when each remaining digit was a 9 and has become 0: "99" is "00" by now and returns
    // "100".
    return "1" + digits;
}

} // namespace

XMultimedia::XMultimedia() : m_dDirection(std::numbers::pi / 2), m_date(XDateTime::Now()) {
    m_nKind = kKind;
    UpdateExtents();
}

XMultimedia::XMultimedia(const XEntityExtents& box) : XMultimedia() {
    m_x = box.xmin;
    m_y = box.ymin;
    // The lower of the two heights is taken, whichever field of the box holds it.
    m_z = std::min(box.zmin, box.zmax);
    UpdateExtents();
}

XMultimedia::~XMultimedia() {
    Unlink();
}

void XMultimedia::Unlink() {
    // The sight's list holds a plain pointer to this object, so the object must leave it before it
    // is destroyed or linked elsewhere. When the sight goes first, ViseeDestroyed clears m_pVisee
    // and this call is skipped.
    if (m_pVisee) m_pVisee->RemoveMultimedia(this);
    m_pVisee = nullptr;
}

void XMultimedia::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    CViseeDocument* observations = dynamic_cast<CViseeDocument*>(ar.GetDocument());
    if (ar.IsStoring()) {
        for (double v : {m_x, m_y, m_z})
            ar.WriteF64(v);
        ar.WriteString(m_strName);
        ar.WriteString(m_strText2);
        ar.WriteF64(m_dScaleX);
        ar.WriteF64(m_dScaleY);
        ar.WriteF64(m_dDirection);
        // The link is stored as the sight's position in the document's list; -1 stands for no
        // link, for a sight not found there, or for a document without sights. Reordering the
        // sights between writing them and writing this object would break the link.
        std::int64_t index = -1;
        if (m_pVisee && observations)
            for (std::size_t i = 0, n = observations->GetViseeCount(); i < n; ++i)
                if (observations->GetViseeAt(i) == m_pVisee) {
                    index = std::int64_t(i);
                    break;
                }
        ar.WriteI64(index);
        ar.WriteF64(m_dDistance);
        ar.WriteF64(m_dReference);
        ar.WriteF64(m_dBearing);
        return;
    }
    const int version = m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    m_x = ar.ReadF64();
    m_y = ar.ReadF64();
    m_z = ar.ReadF64();
    m_strName = ar.ReadString();
    m_strText2 = ar.ReadString();
    m_dScaleX = ar.ReadF64();
    m_dScaleY = ar.ReadF64();
    m_dDirection = ar.ReadF64();
    // Neither the date nor the file list is in the archive, so both start afresh.
    m_date = XDateTime::Now();
    m_strFiles = {};
    Unlink();
    if (version >= 48) {
        // The index has 64 bits from version 57 and 32 bits in versions 48 to 56; earlier files
        // have no link fields at all. Reading the wrong width would shift all that follows.
        const std::int64_t index = version >= 57 ? ar.ReadI64() : ar.ReadI32();
        // An index outside the list leaves the object unlinked. The null test matters too, because
        // LinkToVisee takes null as a request to search for a sight.
        if (observations && index >= 0 && std::uint64_t(index) < observations->GetViseeCount())
            if (CVisee* sight = observations->GetViseeAt(std::size_t(index))) LinkToVisee(sight);
        // Read after the link is made, so that the stored values replace those LinkToVisee has
        // just computed.
        m_dDistance = ar.ReadF64();
        m_dReference = ar.ReadF64();
        m_dBearing = ar.ReadF64();
    }
    UpdateExtents();
}

void XMultimedia::BindMultimediaRecord(XDico& dico, XMultimedia* prototype) {
    dico.AddCategory("MULTIMEDIA", prototype);
    dico.AddDouble("OBJX", &XMultimedia::m_x);
    dico.AddDouble("OBJY", &XMultimedia::m_y);
    dico.AddDouble("OBJZ", &XMultimedia::m_z);
    dico.AddDouble("OBJANGLE", &XMultimedia::m_dDirection);
    dico.AddDate("OBJDATE", &XMultimedia::m_date);
    static const char* const names[kFileCount] = {"OBJFILE1", "OBJFILE2", "OBJFILE3", "OBJFILE4",
                                                  "OBJFILE5", "OBJFILE6", "OBJFILE7", "OBJFILE8"};
    // Each accessor captures its own i, so OBJFILE1 reaches m_strFiles[0] and OBJFILE8 reaches
    // m_strFiles[7].
    for (std::size_t i = 0; i < kFileCount; ++i)
        dico.AddString(
            names[i],
            XDicoRef<std::string>::Of<XMultimedia>([i](XMultimedia& o) { return &o.m_strFiles[i]; }), 260);
}

void XMultimedia::GetVertices(std::vector<XCoord>& list) const {
    list.emplace_back(m_x, m_y, m_z);
}

void XMultimedia::Move(const double from[3], const double to[3]) {
    m_x += to[0] - from[0];
    m_y += to[1] - from[1];
    m_z += to[2] - from[2];
    UpdateExtents();
}

void XMultimedia::Rotate(const double c[2], double a, double b, double cc, double d) {
    RotatePointCosSin(c[0], c[1], a, b, cc, d, m_x, m_y);
    UpdateExtents();
}

void XMultimedia::Rotate2(const double[2], double angle) {
    m_dDirection = angle;
    UpdateExtents();
}

XEntity* XMultimedia::Clone() const {
    auto* copy = new XMultimedia(m_extents);
    CloneCommonTo(*copy);
    copy->m_x = m_x, copy->m_y = m_y, copy->m_z = m_z;
    copy->m_dDirection = m_dDirection;
    copy->m_strName = m_strName;
    copy->m_strText2 = m_strText2;
    copy->m_dScaleX = m_dScaleX, copy->m_dScaleY = m_dScaleY;
    copy->m_date = m_date;
    copy->m_dDistance = m_dDistance, copy->m_dBearing = m_dBearing, copy->m_dReference = m_dReference;
    copy->m_strFiles = m_strFiles;
    // The link is set by hand because LinkToVisee would recompute distance, bearing, reference and
    // direction. Entering the copy in the sight's list lets it hear of the sight's end; with
    // m_bFollows false, UpdatePositionFromVisee leaves it in place.
    if (m_pVisee) {
        copy->m_pVisee = m_pVisee;
        copy->m_bFollows = false;
        m_pVisee->AddMultimedia(copy);
    }
    copy->UpdateExtents();
    return copy;
}

void XMultimedia::UpdateExtents() {
    // A point has no size, so the box is given 0.001 units in each axis. Code that writes m_x, m_y
    // or m_z directly should call this afterwards, or the extents and the DWG mirror keep the old
    // position.
    m_extents = XEntityExtents{m_x, m_y, m_x + 0.001, m_y + 0.001, m_z + 0.001, m_z};
    NormalizeExtents(m_extents);
    UpdateDwgEntity();
}

// ---- Media folder ----

std::optional<fs::path> XMultimedia::GetMultimediaRoot(const XEntityDocument* doc) {
    // A null document means the current one.
    const CMultimediaDocument* host = HostOf(doc ? doc : XEntityDocument::GetCurrent());
    if (!host) return std::nullopt;
    const std::string pathName = host->GetMultimediaPathName();
    if (pathName.empty()) return std::nullopt;
    // Only the file name's own extension is cut: a full stop of a folder
    // name never is, nor a name that begins with its only full stop.
    const fs::path path(pathName);
    const std::string file = path.filename().string();
    const std::size_t dot = file.find_last_of('.');
    // Without an extension the root would be the document's own path, and with a leading full stop
    // it would be the parent folder, so neither has a root. "/jobs/site.v2/plan.dat" gives
    // "/jobs/site.v2/plan".
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return path.parent_path() / file.substr(0, dot);
}

std::optional<fs::path> XMultimedia::GetFolder() const {
    auto root = GetMultimediaRoot(m_pDoc);
    // Tells where the folder belongs without creating it or checking that it exists.
    if (!root || !IsFolderName(m_strName)) return std::nullopt;
    return *root / m_strName;
}

void XMultimedia::MakeUniqueName(const std::string* base) {
    m_strName = base ? *base : GetString(25144);
    const auto root = GetMultimediaRoot(m_pDoc);
    if (!root) return;
    std::set<std::string> taken;
    std::error_code error;
    // If the root cannot be read, for example because it does not exist yet, the loop does not run
    // and the base name is kept.
    for (fs::directory_iterator it(*root, error), end; !error && it != end; it.increment(error))
        if (it->is_directory(error)) taken.insert(it->path().filename().string());
    // Only the trailing digits are counted up, until a free name is found: with "info" and "info1"
    // taken, "info" ends as "info2"; a taken "photo007" becomes "photo8".
    while (taken.count(m_strName)) {
        std::size_t digits = m_strName.size();
        while (digits > 0 && m_strName[digits - 1] >= '0' && m_strName[digits - 1] <= '9')
            --digits;
        m_strName = m_strName.substr(0, digits) + Increment(m_strName.substr(digits));
    }
}

bool XMultimedia::EnsureFolder() {
    if (!GetMultimediaRoot(m_pDoc)) return false;
    // The name has to be settled before GetFolder, which refuses an empty one.
    if (m_strName.empty()) MakeUniqueName();
    const auto folder = GetFolder();
    if (!folder) return false;
    std::error_code error;
    if (fs::exists(*folder, error)) return true;
    return CreatePath(folder->string(), true);
}

void XMultimedia::DeleteFiles() {
    // Only a folder of the object's own: a nameless object leaves every
    // file of the root, where other objects and exports live.
    if (const auto folder = GetFolder()) {
        std::error_code error;
        for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code ignored;
            // Sub-folders are left alone. If there are some, the removal below fails on the
            // non-empty folder and it stays with them.
            if (!it->is_directory(ignored)) fs::remove(it->path(), ignored);
        }
        fs::remove(*folder, error);
    }
}

bool XMultimedia::DeleteWithFiles() {
    // Comes first, as finding the folder needs the object's name and document.
    DeleteFiles();
    if (m_pDoc) {
        m_pDoc->RemoveFromSelection(this);
        // An object that is in the list but is not handed over by the document is not deleted
        // here. After a return from this method the caller should no longer use the object.
        if (m_pDoc->IsInEntityList(this) && !m_pDoc->TakeEntity(this)) return true;
    }
    delete this;
    return true;
}

// ---- Sight link ----

void XMultimedia::LinkToVisee(CVisee* sight) {
    CViseeDocument* observations = ObservationsOf(m_pDoc);
    if (!sight && observations && observations->GetViseeCount() > 0) {
        const std::size_t n = observations->GetViseeCount();
        for (std::size_t i = 0; i < n && !sight; ++i) {
            CVisee* v = observations->GetViseeAt(i);
            // The first sight within 0.1 units on both axes wins, even if a later one is closer.
            if (v && std::fabs(v->m_dXpt - m_x) < 0.1 && std::fabs(v->m_dYpt - m_y) < 0.1) sight = v;
        }
        if (!sight) {
            CVisee* nearest = nullptr;
            double best = 0;
            for (std::size_t i = 0; i < n; ++i) {
                CVisee* v = observations->GetViseeAt(i);
                if (!v) continue;
                const double d = std::hypot(v->m_dXpt - m_x, v->m_dYpt - m_y);
                if (!nearest || d < best) nearest = v, best = d;
            }
            CVisee* last = observations->GetViseeAt(n - 1);
            if (nearest && last) {
                const double d1 = best + 5.0, d2 = std::hypot(last->m_dXpt - m_x, last->m_dYpt - m_y);
                // With the nearest sight 3 units away, the last is taken at 7 (3 + 5 > 7) but not
                // at 9. At exactly 8 the nearest wins.
                sight = d1 > d2 ? last : nearest;
            } else {
                sight = nearest;
            }
        }
    }
    // Runs even if the sight is the same, so that the object leaves the list before it is added
    // again. When no sight was found, this clears the old link.
    Unlink();
    m_pVisee = sight;
    if (!sight) return;
    const double dx = m_x - sight->m_dXpt, dy = m_y - sight->m_dYpt;
    m_dDistance = std::hypot(dx, dy);
    // Turns m_dG, 400 to the circle and clockwise from the y axis, into radians counter-clockwise
    // from the x axis: 0 gives pi/2 and 100 gives 0.
    m_dReference = std::numbers::pi / 2 - sight->m_dG * std::numbers::pi / 200;
    m_dBearing = std::fabs(dy) <= 0.00001 && std::fabs(dx) <= 0.00001 ? 0.0 : std::atan2(dy, dx);
    sight->AddMultimedia(this);
    // The object faces its sight. When the two coincide there is no such direction, and the
    // present one is kept.
    if (m_dDistance > 0.0001) m_dDirection = std::atan2(sight->m_dYpt - m_y, sight->m_dXpt - m_x);
}

void XMultimedia::UpdatePositionFromVisee() {
    if (!m_pVisee || !m_bFollows) return;
    const double r = std::numbers::pi / 2 - m_pVisee->m_dG * std::numbers::pi / 200;
    // The turn of the sight since the last reference swings the object around it. If m_dG goes
    // from 0 to 100, delta is -pi/2, and an object 10 units along x ends 10 units along negative
    // y.
    const double delta = r - m_dReference;
    m_dReference = r;
    m_dBearing += delta;
    m_x = m_pVisee->m_dXpt + m_dDistance * std::cos(m_dBearing);
    m_y = m_pVisee->m_dYpt + m_dDistance * std::sin(m_dBearing);
    m_z = m_pVisee->m_dZpt;
    LinkToVisee(m_pVisee);
    m_dDirection += delta;
    UpdateExtents();
}

void XMultimedia::ListMultimediaFiles() {
    m_strFiles = {};
    const auto folder = GetFolder();
    if (!folder) return;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_directory(ignored)) names.push_back(it->path().filename().string());
    }
    // Sorting makes the choice of the first eight independent of the file system's order. The
    // comparison is by character, so "10.jpg" comes before "2.jpg".
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size() && i < kFileCount; ++i)
        m_strFiles[i] = (*folder / names[i]).string();
}

void XMultimedia::InsertPhotos() {
    ListMultimediaFiles();
    std::vector<std::string> files;
    for (const std::string& f : m_strFiles)
        if (!f.empty()) files.push_back(f);
    if (files.empty()) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(25148));
        return;
    }
    CMultimediaDocument* host = HostOf(m_pDoc);
    const CViseeDocument* observations = ObservationsOf(m_pDoc);
    // Past this test m_pDoc cannot be null, since both casts give null for a null document; the
    // scale is read from it below.
    if (!host || !observations) return;
    const XGeneralOptions& options = observations->GetViseeOptions();
    const double scale = m_pDoc->GetScaleDenominator();
    // Converts a paper length in centimetres to drawing units in metres: 2 at a scale of 1:500
    // gives 500 * 20 / 1000 = 10.
    auto length = [scale](double v) { return scale * (v * 10) / 1000; };
    double x0 = m_x + length(options.m_dMultimediaEcartX), y0 = m_y + length(options.m_dMultimediaEcartY);
    const double side = length(options.m_dMultimediaLargeur);
    for (const std::string& file : files) {
        const double box[4] = {x0, y0, x0 + side, y0 + side};
        double top = 0;
        // A file that cannot be inserted is passed over and leaves no gap, because y0 moves on
        // after a success alone.
        if (!host->InsertRasterImage(file, box, m_pLayer, top)) continue;
        x0 = box[0];
        // The next image starts above the height the host reported: top 30 with a gap setting of 1
        // at 1:500 gives 35.
        y0 = top + length(options.m_dMultimediaDecalage);
    }
}
