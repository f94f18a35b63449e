#include "fieldwork/CCalibrationFiles.h"

#include "document/CCalibrationGNSS.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XFormat.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <unordered_map>

bool IsCalibrationObservation(const CVisee& v) {
    const bool local = v.IsKnownXY() || (v.m_nFlags & CVisee::kKnownZ);
    return local && v.m_dLatitude != 0.0 && v.m_dLongitude != 0.0;
}

bool CalibrationPlanePosition(const CVisee& visee, CAssociationEllipseProjection& system, double& x,
                              double& y, double& z) {
    if (!system.GeographiqueWGS84ToPlanaire(visee.m_dLongitude, visee.m_dLatitude, visee.m_dHauteur, x, y, z))
        return false;
    // The correction only reads the observation's tilt.
    const_cast<CVisee&>(visee).ApplyCanneCorrection(&x, &y, &z);
    return true;
}

void ComputeCalibrationDeviations(CCalibrationGNSS& calibration, CAssociationEllipseProjection& system) {
    if (!calibration.m_pFit) return;
    for (CVisee* v : calibration.m_arrPoints.Items()) {
        v->m_dEcartXY = v->m_dEcartZ = 0.0;
        double x = 0, y = 0, z = 0;
        if (!CalibrationPlanePosition(*v, system, x, y, z)) continue;
        double tx = x, ty = y;
        calibration.m_pFit->Convert(x, y, &tx, &ty);
        if (v->IsKnownXY()) v->m_dEcartXY = std::hypot(v->m_dXpt - tx, v->m_dYpt - ty);
        if (v->m_nFlags & CVisee::kKnownZ)
            v->m_dEcartZ = v->m_dZpt - (z - (v->m_dCsteAntenne + v->m_dHp) + calibration.m_dShiftZ);
    }
}

namespace {

// Beyond these no point on the Earth lies: a plane coordinate of 10^8 m is
// more than twice round it, a height of 10^5 m far above any antenna.
constexpr double kMostPlane = 1e8;
constexpr double kMostHeight = 1e5;

enum Field : std::uint32_t {
    kLatitude = 59770,
    kLongitude = 59771,
    kHeight = 59772,
    kY = 59773,
    kX = 59774,
    kZ = 59775,
    kPoleHeight = 59776,
    kAntennaConstant = 59777,
};

double Most(Field field) {
    switch (field) {
    case kLatitude:
        return 90.0;
    case kLongitude:
        return 180.0;
    case kY:
    case kX:
        return kMostPlane;
    default:
        return kMostHeight;
    }
}

std::string Shown(double value) {
    return platform::text::Format("%.10g", value);
}

// Where a refused number stands, put in words only once refused: a line
// of a ".cal", or an observation of a ".clb" by its rank and name.
struct Place {
    std::size_t number;
    const std::string* name = nullptr;
    std::string Text() const {
        return name ? FillText(GetString(59764), {std::to_string(number), *name})
                    : FillText(GetString(59763), {std::to_string(number)});
    }
};

[[noreturn]] void RefuseNotFinite(const Place& place, Field field, std::string_view given) {
    throw CalibrationFileError(
        FillText(GetString(59760), {place.Text(), GetString(field), std::string(given)}));
}

// value is in the unit the user reads (degrees for the angles).
void CheckLimits(const Place& place, Field field, double value, std::string_view given) {
    const double most = Most(field);
    if (std::fabs(value) <= most) return;
    throw CalibrationFileError(FillText(
        GetString(59761), {place.Text(), GetString(field), std::string(given), Shown(-most), Shown(most)}));
}

// The whole item as a finite number: from_chars reads "nan" and "inf",
// and stops at "," where the controllers' files use ".".
double ReadNumber(const Place& place, Field field, std::string_view item) {
    const char* first = item.data();
    const char* last = first + item.size();
    if (item.size() > 1 && item[0] == '+' && item[1] != '-') ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last || !std::isfinite(value))
        RefuseNotFinite(place, field, item);
    CheckLimits(place, field, value, item);
    return value;
}

} // namespace

std::vector<std::unique_ptr<CVisee>> ReadCalibrationText(std::string_view bytes) {
    std::vector<std::unique_ptr<CVisee>> read;
    // The first GNSS point of each name takes the later local positions.
    std::unordered_map<std::string, CVisee*> byName;
    const std::string text = platform::text::FromCp1252(bytes);
    constexpr double kDegree = std::numbers::pi / 180.0;
    std::size_t start = 0;
    std::size_t number = 0;
    XFormat::Fields items;
    while (start < text.size()) {
        ++number;
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (XFormat::SplitOnSpaces(items, line) < 5 || items.size() < 5) continue;
        if (items[0] == "66TP") {
            if (items[1].rfind("GPS_", 0) != 0) continue;
            const Place place{number};
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = items[1].substr(4);
            v->m_dLatitude = ReadNumber(place, kLatitude, items[2]) * kDegree;
            v->m_dLongitude = ReadNumber(place, kLongitude, items[3]) * kDegree;
            v->m_dHauteur = ReadNumber(place, kHeight, items[4]);
            byName.emplace(v->m_strPoint, v.get());
            read.push_back(std::move(v));
        } else if (items[0] == "69KI") {
            const auto found = byName.find(items[1]);
            if (found == byName.end()) continue;
            const Place place{number};
            const double y = ReadNumber(place, kY, items[2]);
            const double x = ReadNumber(place, kX, items[3]);
            const double z = ReadNumber(place, kZ, items[4]);
            CVisee* v = found->second;
            v->m_dYpt = y;
            v->m_dXpt = x;
            v->m_dZpt = z;
            v->m_nFlags |= CVisee::kKnownXY;
            if (v->m_dZpt != 0.0) v->m_nFlags |= CVisee::kKnownZ;
        }
    }
    if (read.empty()) throw CalibrationFileError(GetString(59762));
    return read;
}

namespace {

// The document's header version for the time of a read: the records of the
// objects read look at it, and the site must find its own again on every
// way out, a failed read included.
class HeaderVersionScope {
public:
    HeaderVersionScope(XDocFieldBook* doc, std::uint16_t version)
        : m_doc(doc), m_saved(doc ? doc->m_header.m_nVersion : 0) {
        if (m_doc) m_doc->m_header.m_nVersion = version;
    }
    ~HeaderVersionScope() {
        if (m_doc) m_doc->m_header.m_nVersion = m_saved;
    }
    HeaderVersionScope(const HeaderVersionScope&) = delete;
    HeaderVersionScope& operator=(const HeaderVersionScope&) = delete;

private:
    XDocFieldBook* m_doc;
    std::uint16_t m_saved;
};

// The ".clb" holds the numbers as stored bits: any of them may be a NaN.
void CheckStoredNumbers(const CVisee& v, std::size_t number) {
    const Place place{number, &v.m_strPoint};
    constexpr double kToDegree = 180.0 / std::numbers::pi;
    const struct {
        Field field;
        double value;
    } numbers[] = {
        {kLatitude, v.m_dLatitude * kToDegree},
        {kLongitude, v.m_dLongitude * kToDegree},
        {kHeight, v.m_dHauteur},
        {kY, v.m_dYpt},
        {kX, v.m_dXpt},
        {kZ, v.m_dZpt},
        {kPoleHeight, v.m_dHp},
        {kAntennaConstant, v.m_dCsteAntenne},
    };
    for (const auto& n : numbers) {
        if (!std::isfinite(n.value)) RefuseNotFinite(place, n.field, Shown(n.value));
        if (std::fabs(n.value) > Most(n.field)) CheckLimits(place, n.field, n.value, Shown(n.value));
    }
}

void StoreInto(platform::Archive& ar, const std::vector<CVisee*>& observations) {
    ar.WriteU16(kCalibrationFileVersion);
    ar.WriteCount(observations.size());
    for (const CVisee* v : observations)
        ar.WriteObject(v);
}

} // namespace

std::vector<std::unique_ptr<CVisee>> ReadCalibrationBinary(std::string bytes, XDocFieldBook* doc) {
    platform::Archive ar(std::move(bytes));
    const std::uint16_t version = ar.ReadU16();
    if (version > kCalibrationFileVersion)
        throw platform::ArchiveError(platform::ArchiveCause::BadSchema, "version de fichier inconnue");
    HeaderVersionScope scope(doc, version);
    ar.SetFileVersion(version);
    // Only observations: ReadObject refuses an object of any other class
    // before it reads a byte of it.
    std::vector<std::unique_ptr<CVisee>> read;
    ar.ReadObjectArray(read);
    for (const auto& v : read)
        if (!v) throw platform::ArchiveError(platform::ArchiveCause::BadIndex, "observation vide");
    for (std::size_t i = 0; i < read.size(); ++i)
        CheckStoredNumbers(*read[i], i + 1);
    return read;
}

std::string StoreCalibrationBinary(const std::vector<CVisee*>& observations) {
    platform::Archive ar;
    StoreInto(ar, observations);
    return ar.Bytes();
}

void WriteCalibrationBinary(const std::filesystem::path& file, const std::vector<CVisee*>& observations) {
    platform::Archive ar;
    StoreInto(ar, observations);
    ar.SaveTo(file);
}

bool MergeCalibrationObservations(XDocFieldBook& doc, std::vector<std::unique_ptr<CVisee>> read,
                                  const std::function<bool(const std::string& name)>& ask,
                                  std::vector<CVisee*>* loaded) {
    std::vector<std::unique_ptr<CVisee>> kept;
    for (auto& v : read)
        if (v && IsCalibrationObservation(*v)) kept.push_back(std::move(v));
    // Each name to its first observation in the field book, as a look-up of
    // the book by name would find it; what is filed here joins it, so that
    // a name read twice finds the first one filed.
    std::unordered_map<std::string, CVisee*> byName;
    for (std::ptrdiff_t i = 0, n = doc.m_arrVisees.GetCount(); i < n; ++i)
        if (CVisee* v = doc.m_arrVisees.GetAt(i)) byName.emplace(v->m_strPoint, v);
    auto existing = [&byName](const std::string& name) -> CVisee* {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    };
    // Every question first: a No leaves the field book as it was.
    for (const auto& v : kept)
        if (existing(v->m_strPoint) && !(ask && ask(v->m_strPoint))) return false;
    for (auto& v : kept) {
        if (CVisee* named = existing(v->m_strPoint)) {
            named->CopyMeasurement(*v);
            named->UpdateMirror();
            if (loaded) loaded->push_back(named);
            continue;
        }
        CVisee* filed = v.get();
        CVisee* held = nullptr;
        doc.AddVisee(v, -1, 0, &held);
        CVisee* now = held ? held : filed;
        byName.emplace(now->m_strPoint, now);
        if (loaded) loaded->push_back(now);
    }
    doc.MarkDataModified();
    return true;
}
