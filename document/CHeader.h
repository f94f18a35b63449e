// The site file's header: the file version that gates every stored field,
// the backup flag, the site texts, the precision class and the correction
// settings of the observation computations.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class Archive;
}

class CHeader {
public:
    static constexpr std::uint16_t kCurrentVersion = 57;
    // Precision classes (one bit each).
    static constexpr std::uint16_t kTresHaute = 1;
    static constexpr std::uint16_t kHaute = 2;
    static constexpr std::uint16_t kNormale = 4;
    static constexpr std::uint16_t kSommaire = 8;

    // The instrument's standard deviation comes from the settings.
    CHeader();

    // The header record; reading refuses a version above the current one
    // (message 54135, then an archive error with the bad-schema cause) and
    // sets the archive's file version for the records that follow.
    void Serialize(platform::Archive& ar);

    std::uint16_t m_nVersion = kCurrentVersion;
    std::uint16_t m_nLoadedVersion = kCurrentVersion;
    std::uint16_t m_bBackup = 1;
    std::string m_strReference;
    std::string m_strInfo1;
    std::string m_strInfo2;
    std::string m_strInfo3;
    std::string m_strInfo4;
    std::uint16_t m_nPrecision = kHaute;
    double m_dEcartTypeApp = 1.5; // milligrads
    std::uint16_t m_nCorrections = 0;
    double m_dFacteurEchelle = 1.0;
    double m_dConstantePrisme = 0.0;
    double m_dCoefRefraction = 0.14;
    double m_dAngleDessin = 0.0;
    double m_extent[6] = {};
    double m_dOffsetGeoide = 0.0;
    // The job record's texts the site file carries: the reference, texts 2
    // to 6 and text 14. Kept here until the application's job record exists.
    std::array<std::string, 7> m_jobTexts;
};
