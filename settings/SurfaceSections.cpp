#include "settings/SurfaceSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionShortText;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kInterpolationPlanPoint = 53625,
    kInterpolationPlanAltitude = 53626,
    kInterpolationStAltitude = 53627,
    kInterpolationCritere = 53628,
    kInterpolationBase = 53629,
    kInterpolationPas = 53630,
    kInterpolationNombre = 53631,
    kInterpolationPolyligne = 53632,
    kInterpolationPoint3d = 53633,
    kCarroyagePas = 53634,
    kCarroyageCroix = 53635,
    kCarroyageStyle = 53636,
    kCarroyageTaille = 53637,
    kCarroyagePlan = 53638,
    kPlan = 53873,
    kPlanCourbes = 53874,
    kPlanRuptures = 53875,
    kPoly3D = 53876,
    kSeuil = 53877,
};

const char kCarroyageInterieur[] = ".\\Initialisation\\Carroyage\\Interieur";
const char kPenteDeport[] = ".\\Initialisation\\Pente\\deport";
const char kPenteEntree[] = ".\\Initialisation\\Pente\\EntreeEnTerre";

std::string Layer(std::uint32_t id, const char* def) {
    return ReadSectionShortText(SectionPath(id), def);
}

std::int32_t Int(std::string_view path, long def) {
    return static_cast<std::int32_t>(ReadSectionLong(path, def));
}

const char* Switch(std::int32_t on) {
    return on != 0 ? "1" : "0";
}

} // namespace

void ReadKeyCarroyage(double& step, double& crossWidth, std::string& style, double& size, std::string& layer,
                      std::int32_t& inside) {
    step = ReadSectionDouble(SectionPath(kCarroyagePas), 10.0);
    crossWidth = ReadSectionDouble(SectionPath(kCarroyageCroix), 1.0);
    style = Layer(kCarroyageStyle, "");
    size = ReadSectionDouble(SectionPath(kCarroyageTaille), 0.0);
    layer = Layer(kCarroyagePlan, "");
    inside = Int(kCarroyageInterieur, 1);
}

void WriteKeyCarroyage(double step, double crossWidth, const std::string& style, double size,
                       const std::string& layer, std::int32_t inside) {
    WriteKeyString(SectionPath(kCarroyagePas), Format("%.3lf", step));
    WriteKeyString(SectionPath(kCarroyageCroix), Format("%.3lf", crossWidth));
    WriteKeyString(SectionPath(kCarroyageStyle), style);
    WriteKeyString(SectionPath(kCarroyageTaille), Format("%.3lf", size));
    WriteKeyString(SectionPath(kCarroyagePlan), layer);
    WriteKeyString(kCarroyageInterieur, Format("%d", inside));
}

void ReadKeyInterpolation(std::string& altitudeStyle, std::string& pointLayer, std::string& altitudeLayer,
                          std::int32_t& points3d, std::int32_t& polyline, double& criterion,
                          std::int32_t& count, double& base, double& step) {
    criterion = ReadSectionDouble(SectionPath(kInterpolationCritere), 2.0);
    base = ReadSectionDouble(SectionPath(kInterpolationBase), 0.0);
    step = ReadSectionDouble(SectionPath(kInterpolationPas), 10.0);
    count = Int(SectionPath(kInterpolationNombre), 2);
    // Above 1 the polyline is on but a 3D switch is off; below 0 both stay.
    polyline = Int(SectionPath(kInterpolationPolyligne), 0);
    if (polyline > 1) polyline = 1;
    points3d = Int(SectionPath(kInterpolationPoint3d), 0);
    if (points3d > 1) points3d = 0;
    pointLayer = Layer(kInterpolationPlanPoint, "");
    altitudeLayer = Layer(kInterpolationPlanAltitude, "");
    altitudeStyle = Layer(kInterpolationStAltitude, "");
}

void WriteKeyInterpolation(const std::string& altitudeStyle, const std::string& pointLayer,
                           const std::string& altitudeLayer, std::int32_t points3d, std::int32_t polyline,
                           double criterion, std::int32_t count, double base, double step) {
    WriteKeyString(SectionPath(kInterpolationCritere), Format("%.2lf", criterion));
    WriteKeyString(SectionPath(kInterpolationBase), Format("%.2lf", base));
    WriteKeyString(SectionPath(kInterpolationPas), Format("%.2lf", step));
    WriteKeyString(SectionPath(kInterpolationNombre), Format("%d", count));
    WriteKeyString(SectionPath(kInterpolationPolyligne), Switch(polyline));
    WriteKeyString(SectionPath(kInterpolationPoint3d), Switch(points3d));
    WriteKeyString(SectionPath(kInterpolationPlanPoint), pointLayer);
    WriteKeyString(SectionPath(kInterpolationPlanAltitude), altitudeLayer);
    WriteKeyString(SectionPath(kInterpolationStAltitude), altitudeStyle);
}

void ReadKeyMaillage(std::string& meshLayer, std::string& contourLayer, std::string& breaklineLayer,
                     std::int32_t& poly3d, double& threshold) {
    threshold = ReadSectionDouble(SectionPath(kSeuil), 15.0);
    poly3d = Int(SectionPath(kPoly3D), 1);
    meshLayer = Layer(kPlan, "");
    contourLayer = Layer(kPlanCourbes, "");
    breaklineLayer = Layer(kPlanRuptures, "AUCUN");
}

void WriteKeyMaillage(const std::string& meshLayer, const std::string& contourLayer,
                      const std::string& breaklineLayer, std::int32_t poly3d, double threshold) {
    WriteKeyString(SectionPath(kSeuil), Format("%.2lf", threshold));
    WriteKeyString(SectionPath(kPoly3D), Format("%d", poly3d));
    WriteKeyString(SectionPath(kPlan), meshLayer);
    WriteKeyString(SectionPath(kPlanCourbes), contourLayer);
    WriteKeyString(SectionPath(kPlanRuptures), breaklineLayer);
}

void ReadKeyPente(std::int32_t& offset, std::int32_t& entry) {
    offset = Int(kPenteDeport, 0);
    entry = Int(kPenteEntree, 0);
}

void WriteKeyPente(std::int32_t offset, std::int32_t entry) {
    WriteKeyString(kPenteDeport, Format("%d", offset));
    WriteKeyString(kPenteEntree, Format("%d", entry));
}
