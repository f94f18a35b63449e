// Shared fixtures of the geodesy tests: captured messages, a geodesy data
// folder of the test's own, writers of small synthetic grid files, and a
// runner for the PROJ command-line peer.
#pragma once

#include "geodesy/GeodesyServices.h"
#include "tests/common/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace geotest {

// Collects the messages of the geodesy engine while alive.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    const std::vector<XGeodesyMessage>& Messages() const { return m_messages; }
    bool HasId(std::uint32_t id) const;
    bool HasText(const std::string& text) const;
    void Clear() { m_messages.clear(); }

private:
    std::vector<XGeodesyMessage> m_messages;
    GeodesyMessageHook m_previous;
};

// Points the setting ".\etc\" at a fresh folder for the test's lifetime.
class EtcFolder {
public:
    EtcFolder();
    ~EtcFolder();
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    kst::test::TempDir m_dir;
};

// Little-endian byte buffer for grid fixtures.
class Bytes {
public:
    void I16(std::int16_t v);
    void U16(std::uint16_t v) { I16(static_cast<std::int16_t>(v)); }
    void I32(std::int32_t v);
    void F32(float v);
    void F64(double v);
    void Zeros(size_t n) { m_b.insert(m_b.end(), n, 0); }
    size_t Size() const { return m_b.size(); }
    void Truncate(size_t n) { m_b.resize(n); }
    void Save(const std::filesystem::path& file) const;

private:
    std::vector<std::uint8_t> m_b;
};

// ".geo" version 2: bounds in degrees, values in column order from the north.
Bytes GeoV2(double latMin, double latMax, double lonMin, double lonMax, double latStep, double lonStep,
            double offset, double factor, const std::vector<std::int16_t>& values);
// ".geo" version 0: float nodes row by row from the south.
Bytes GeoV0(double latMin, double latMax, double lonMin, double lonMax, double latStep, double lonStep,
            std::int32_t rows, std::int32_t columns, const std::vector<float>& values);
struct Shift {
    double tx, ty, tz;
};
// ".mnt": nodes column by column from the west, each column from the south.
Bytes Mnt(double lonMin, double lonMax, double latMin, double latMax, double lonStep, double latStep,
          const std::vector<Shift>& nodes, std::int32_t magic = 0x1111,
          std::optional<std::int32_t> count = {});

// Runs a program with stdin from a file; its standard output, or nothing
// when it could not run or failed.
std::optional<std::string> RunWithInput(const std::string& command, const std::string& input);

inline constexpr const char* kCs2cs = "/usr/bin/cs2cs";
inline constexpr const char* kGdalTranslate = "/usr/bin/gdal_translate";

} // namespace geotest
