#include "fieldwork/CCalibrationFiles.h"

#include "document/CCalibrationGNSS.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/XFormat.h"

#include <cmath>
#include <numbers>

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

std::vector<std::unique_ptr<CVisee>> ReadCalibrationText(std::string_view bytes) {
    std::vector<std::unique_ptr<CVisee>> read;
    const std::string text = platform::text::FromCp1252(bytes);
    constexpr double kDegree = std::numbers::pi / 180.0;
    std::size_t start = 0;
    XFormat::Fields items;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (XFormat::SplitOnSpaces(items, line) < 5 || items.size() < 5) continue;
        if (items[0] == "66TP") {
            if (items[1].rfind("GPS_", 0) != 0) continue;
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = items[1].substr(4);
            v->m_dLatitude = platform::text::ToDouble(items[2]) * kDegree;
            v->m_dLongitude = platform::text::ToDouble(items[3]) * kDegree;
            v->m_dHauteur = platform::text::ToDouble(items[4]);
            read.push_back(std::move(v));
        } else if (items[0] == "69KI") {
            for (const auto& v : read) {
                if (v->m_strPoint != items[1]) continue;
                v->m_dYpt = platform::text::ToDouble(items[2]);
                v->m_dXpt = platform::text::ToDouble(items[3]);
                v->m_dZpt = platform::text::ToDouble(items[4]);
                v->m_nFlags |= CVisee::kKnownXY;
                if (v->m_dZpt != 0.0) v->m_nFlags |= CVisee::kKnownZ;
                break;
            }
        }
    }
    return read;
}

namespace {

// The document's header version for the time of a read: the records of the
// objects read look at it, and the site must find its own again on every
// way out, a failed read included.
class HeaderVersionScope {
public:
    HeaderVersionScope(CKestDoc* doc, std::uint16_t version)
        : m_doc(doc), m_saved(doc ? doc->m_header.m_nVersion : 0) {
        if (m_doc) m_doc->m_header.m_nVersion = version;
    }
    ~HeaderVersionScope() {
        if (m_doc) m_doc->m_header.m_nVersion = m_saved;
    }
    HeaderVersionScope(const HeaderVersionScope&) = delete;
    HeaderVersionScope& operator=(const HeaderVersionScope&) = delete;

private:
    CKestDoc* m_doc;
    std::uint16_t m_saved;
};

void StoreInto(platform::Archive& ar, const std::vector<CVisee*>& observations) {
    ar.WriteU16(kCalibrationFileVersion);
    ar.WriteCount(observations.size());
    for (const CVisee* v : observations)
        ar.WriteObject(v);
}

} // namespace

std::vector<std::unique_ptr<CVisee>> ReadCalibrationBinary(std::string bytes, CKestDoc* doc) {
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

bool MergeCalibrationObservations(CKestDoc& doc, std::vector<std::unique_ptr<CVisee>> read,
                                  const std::function<bool(const std::string& name)>& ask,
                                  std::vector<CVisee*>* loaded) {
    std::vector<std::unique_ptr<CVisee>> kept;
    for (auto& v : read)
        if (v && IsCalibrationObservation(*v)) kept.push_back(std::move(v));
    // Every question first: a No leaves the field book as it was.
    for (const auto& v : kept)
        if (doc.FindVisees({}, v->m_strPoint, false) && !(ask && ask(v->m_strPoint))) return false;
    for (auto& v : kept) {
        if (CVisee* existing = doc.FindVisees({}, v->m_strPoint, false)) {
            existing->CopyMeasurement(*v);
            existing->UpdateMirror();
            if (loaded) loaded->push_back(existing);
            continue;
        }
        CVisee* filed = v.get();
        CVisee* held = nullptr;
        doc.AddVisee(v, -1, 0, &held);
        if (loaded) loaded->push_back(held ? held : filed);
    }
    doc.MarkDataModified();
    return true;
}
