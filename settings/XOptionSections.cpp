/*
 * Moves the angle, codification and detection settings between the settings store and the caller's
 * option record and arguments. Each section has a reader and a writer that use the same paths and
 * string-table ids, so a key changed in one has to change in the other. The angle pair also copies
 * the DXF precision to a file-level variable, which DxfPrecision returns without needing the
 * record.
 */
#include "settings/XOptionSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

#include <string>

namespace {

namespace text = platform::text;
constexpr double kHalfPi = 1.5707963267948966;

using settings::ReadSectionDouble;
using settings::ReadSectionText;
using settings::SectionPathOr;

template <class Int>
void ReadInt(const std::string& path, Int& dest, long def, size_t bufferSize = settings::kSectionBuffer) {
    // The cast keeps the low bits and does no range check: a long of 65546 put into a 16-bit
    // unsigned field becomes 10.
    dest = static_cast<Int>(settings::ReadSectionLong(path, def, bufferSize));
}

void ReadText(const std::string& path, std::string& dest, const char* def,
              size_t bufferSize = settings::kSectionBuffer) {
    ReadKeyString(path, dest, bufferSize, def, settings::kCurrentUser);
}

void Write(const std::string& path, const std::string& value) {
    // The same kCurrentUser root as in ReadText, so a text is written where the next read looks
    // for it.
    WriteKeyString(path, value, settings::kCurrentUser);
}

// Paths of the angle section.
const char* const kOrigine = ".\\Initialisation\\Angles\\Origine";
// These strings are the stored key names themselves: after a change to one, a value saved under
// the old name is no longer found.
const char* const kFlags = ".\\Initialisation\\Angles\\Flags";
const char* const kCodeStation = ".\\Initialisation\\Station\\Code";
const char* const kCodeReference = ".\\Initialisation\\Reference\\Code";
const char* const kCodeNomRue = ".\\Initialisation\\StreetName\\Code";
const char* const kCodePtImplante = ".\\Initialisation\\Slatev\\CodePtImplante";
const char* const kDistanceCorde = ".\\Initialisation\\3D\\DistanceCorde";
const char* const kPrecisionDxf = ".\\Initialisation\\DXF\\Precision";
const char* const kInvalideHP0 = ".\\Initialisation\\Z\\InvalideHP0";
const char* const kNumptLocal = ".\\Initialisation\\Z\\NumptLocal";
const char* const kDupliquerVisee = ".\\Initialisation\\Visees\\DupliquerVisee";
const char* const kEteindreAppareil = ".\\Initialisation\\Slatev\\EteindreAppareil";
const char* const kTestInternet = ".\\Initialisation\\Slatev\\TestInternetBeforeConnect";
const char* const kAutoCentrage = ".\\Initialisation\\Slatev\\AutoCentrage";
const char* const kAutoDetectionSt = ".\\Initialisation\\Slatev\\AutoDetectionSt";
const char* const kHpPersistante = ".\\Initialisation\\Slatev\\HpPersistante";
const char* const kDeltaZProfondeur = ".\\Initialisation\\Slatev\\DeltaZProfondeur";
const char* const kEchYEqEchX = ".\\Initialisation\\Slatev\\EchYEqEchX";
const char* const kLiaisonInverse = ".\\Initialisation\\Slatev\\LiaisonInverse";
const char* const kClipping = ".\\Initialisation\\Dessin\\Clipping";

// The 60-character fields of the record: a longer stored text does not fit.
constexpr size_t kCodeFieldSize = 60;

// Detection section, read through a larger buffer.
constexpr size_t kDetectionBuffer = 512;
// The detection keys have fixed paths only, with no string-table id, so both functions of the
// section use them without SectionPathOr.
const char* const kDetPosition = ".\\Initialisation\\Detection\\PositionAutomatique";
const char* const kDetOffsetX = ".\\Initialisation\\Detection\\SPAROffsetX";
const char* const kDetOffsetY = ".\\Initialisation\\Detection\\SPAROffsetY";
const char* const kDetCodePoint = ".\\Initialisation\\Detection\\CodePoint";
const char* const kDetCodeAssocie = ".\\Initialisation\\Detection\\CodeAssocie";
const char* const kDetCodeAlignement = ".\\Initialisation\\Detection\\CodeAlignement";

std::string Int(long v) {
    return text::FromInt(v);
}

// Starts at the same 6 that ReadKeyAngles gives for a missing key; keep the two equal, or
// DxfPrecision would change on reading an empty store.
std::uint16_t g_dxfPrecision = 6;

} // namespace

std::uint16_t DxfPrecision() {
    return g_dxfPrecision;
}

void ReadKeyAngles(XGeneralOptions& o, double& origin, std::uint16_t& flags, std::uint16_t& dxfPrecision) {
    // A missing value and a stored 0 differ here: missing gives pi/2, while 0, or a text that is
    // not a number, gives 0. The stored number itself is never used as the angle.
    if (const auto s = ReadSectionText(SectionPathOr(53616, kOrigine)))
        origin = text::ToDouble(*s) == 0.0 ? 0.0 : kHalfPi;
    else
        origin = kHalfPi;
    // The default 10 is kAngleFlagReserved (2) plus kAngleGradsFlag (8), so the counter-clockwise
    // bit is clear.
    ReadInt(SectionPathOr(53617, kFlags), flags, kDefaultAngleFlags);
    ReadText(SectionPathOr(53618, kCodeStation), o.m_szCodeStation, "272", kCodeFieldSize);
    // No default: when the key is missing the record keeps the code it had before the call.
    if (const auto s = ReadSectionText(kCodeReference)) o.m_strCodeReference = *s;
    ReadText(SectionPathOr(58930, kCodeNomRue), o.m_szCodeNomRue, "99", kCodeFieldSize);
    ReadText(kCodePtImplante, o.m_strCodePtImplante, "0");
    o.m_dDistanceCorde = ReadSectionDouble(SectionPathOr(53619, kDistanceCorde), 0.03);
    ReadInt(SectionPathOr(53620, kPrecisionDxf), dxfPrecision, 6);
    // Copied after the read, so that DxfPrecision returns the value just loaded or its default.
    g_dxfPrecision = dxfPrecision;
    ReadInt(SectionPathOr(53621, kInvalideHP0), o.m_bInvalideHP0, 0);
    ReadInt(SectionPathOr(53622, kNumptLocal), o.m_bNumptLocal, 0);
    ReadInt(kDupliquerVisee, o.m_bDupliquerVisee, 0);
    ReadInt(kEteindreAppareil, o.m_bEteindreAppareil, 0);
    ReadInt(kTestInternet, o.m_bTestInternetBeforeConnect, 1);
    ReadInt(SectionPathOr(53623, kAutoCentrage), o.m_bAutoCentrage, 1);
    ReadInt(SectionPathOr(53624, kAutoDetectionSt), o.m_bAutoDetectionSt, 1);
    ReadInt(kHpPersistante, o.m_bHpPersistante, 0);
    ReadInt(kDeltaZProfondeur, o.m_bDeltaZProfondeur, 0);
    ReadInt(kEchYEqEchX, o.m_bEchYEqEchX, 0);
    ReadInt(kLiaisonInverse, o.m_bLiaisonInverse, 0);
    ReadInt(kClipping, o.m_bClipping, 1);
}

void WriteKeyAngles(const XGeneralOptions& o, double origin, std::uint16_t flags,
                    std::uint16_t dxfPrecision) {
    // With eight decimals pi/2 is stored as 1.57079633. The lost digits do no harm, because the
    // reader turns a value other than 0 back into the full kHalfPi.
    Write(SectionPathOr(53616, kOrigine), text::Format("%.8lf", origin));
    Write(SectionPathOr(53617, kFlags), Int(flags));
    // Nothing here shortens the code, so one that is to be read back whole has to fit
    // kCodeFieldSize.
    Write(SectionPathOr(53618, kCodeStation), o.m_szCodeStation);
    Write(kCodeReference, o.m_strCodeReference);
    Write(SectionPathOr(58930, kCodeNomRue), o.m_szCodeNomRue);
    Write(kCodePtImplante, o.m_strCodePtImplante);
    Write(SectionPathOr(53619, kDistanceCorde), text::Format("%.8lf", o.m_dDistanceCorde));
    Write(SectionPathOr(53620, kPrecisionDxf), Int(dxfPrecision));
    // Keeps the copy in step with what is saved, so DxfPrecision gives the new value without
    // another ReadKeyAngles.
    g_dxfPrecision = dxfPrecision;
    Write(SectionPathOr(53621, kInvalideHP0), Int(o.m_bInvalideHP0));
    Write(SectionPathOr(53622, kNumptLocal), Int(o.m_bNumptLocal));
    Write(kDupliquerVisee, Int(o.m_bDupliquerVisee));
    Write(kEteindreAppareil, Int(o.m_bEteindreAppareil));
    Write(kTestInternet, Int(o.m_bTestInternetBeforeConnect));
    Write(SectionPathOr(53623, kAutoCentrage), Int(o.m_bAutoCentrage));
    Write(SectionPathOr(53624, kAutoDetectionSt), Int(o.m_bAutoDetectionSt));
    Write(kHpPersistante, Int(o.m_bHpPersistante));
    Write(kDeltaZProfondeur, Int(o.m_bDeltaZProfondeur));
    Write(kEchYEqEchX, Int(o.m_bEchYEqEchX));
    Write(kLiaisonInverse, Int(o.m_bLiaisonInverse));
    Write(kClipping, Int(o.m_bClipping));
}

void ReadKeyCodification(std::uint16_t& repetitive, std::uint16_t& indexation) {
    // Both codification modes are always on; what is stored is not used.
    repetitive = 1;
    indexation = 1;
}

void WriteKeyCodification(std::uint16_t repetitive, std::uint16_t indexation) {
    // Both switches are stored as reals, 1 as "1.000000". The reader takes no notice of them, so
    // the format matters only to other users of the key.
    Write(SectionPathOr(53853, ".\\Codification\\Répétitive"),
          text::Format("%lf", static_cast<double>(repetitive)));
    Write(SectionPathOr(53854, ".\\Codification\\Indexation"),
          text::Format("%lf", static_cast<double>(indexation)));
}

void ReadKeyDetection(XGeneralOptions& o) {
    // The larger buffer has to be passed on every read of this section, as the helpers otherwise
    // use settings::kSectionBuffer.
    ReadInt(kDetPosition, o.m_bDetectionPositionAuto, 1, kDetectionBuffer);
    o.m_dSparOffsetX = ReadSectionDouble(kDetOffsetX, 0.1, kDetectionBuffer);
    o.m_dSparOffsetY = ReadSectionDouble(kDetOffsetY, 0.0, kDetectionBuffer);
    ReadText(kDetCodePoint, o.m_strDetectionCodePoint, "", kDetectionBuffer);
    ReadText(kDetCodeAssocie, o.m_strDetectionCodeAssocie, "", kDetectionBuffer);
    ReadText(kDetCodeAlignement, o.m_strDetectionCodeAlignement, "", kDetectionBuffer);
}

void WriteKeyDetection(const XGeneralOptions& o) {
    Write(kDetPosition, Int(o.m_bDetectionPositionAuto));
    // Offsets keep three decimals: 0.1234 is stored as 0.123 and comes back as that, unlike the
    // eight decimals of the angle section.
    Write(kDetOffsetX, text::Format("%.3lf", o.m_dSparOffsetX));
    Write(kDetOffsetY, text::Format("%.3lf", o.m_dSparOffsetY));
    Write(kDetCodePoint, o.m_strDetectionCodePoint);
    Write(kDetCodeAssocie, o.m_strDetectionCodeAssocie);
    Write(kDetCodeAlignement, o.m_strDetectionCodeAlignement);
}
