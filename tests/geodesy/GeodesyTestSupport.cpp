/*
 * Swaps process-wide state for the length of a test, builds binary grid files in memory and runs
 * child programs. The two guards install a message hook or a setting on construction and replace
 * it on destruction, so their scope must cover the calls under test. The grid writers append to a
 * Bytes buffer, where call order is file layout, and nothing reaches disk until Save.
 */
#include "tests/geodesy/GeodesyTestSupport.h"

#include "settings/SettingsStore.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace geotest {

MessageCapture::MessageCapture() {
    // The hook keeps this object's address, so the capture must stay in place while installed, and
    // nested captures must end in reverse order.
    m_previous = SetGeodesyMessageHook([this](const XGeodesyMessage& m) { m_messages.push_back(m); });
}
MessageCapture::~MessageCapture() {
    SetGeodesyMessageHook(m_previous);
}

bool MessageCapture::HasId(std::uint32_t id) const {
    for (const auto& m : m_messages)
        if (m.id == id) return true;
    return false;
}
bool MessageCapture::HasText(const std::string& text) const {
    for (const auto& m : m_messages)
        if (m.text.find(text) != std::string::npos) return true;
    return false;
}

EtcFolder::EtcFolder() {
    WriteKeyString(".\\etc\\", m_dir.Path().string());
}
EtcFolder::~EtcFolder() {
    // Runs before m_dir is destroyed, so the setting stops naming the folder first.
    WriteKeyString(".\\etc\\", "");
}

void Bytes::I16(std::int16_t v) {
    // Unsigned, so the shift brings in zeros: -2 becomes 0xFFFE and is stored as FE FF.
    const auto u = static_cast<std::uint16_t>(v);
    m_b.push_back(static_cast<std::uint8_t>(u));
    m_b.push_back(static_cast<std::uint8_t>(u >> 8));
}
void Bytes::I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        m_b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
void Bytes::F32(float v) {
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    I32(bits);
}
void Bytes::F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Low half first: 1.0 ends in the bytes F0 3F.
    I32(static_cast<std::int32_t>(bits));
    I32(static_cast<std::int32_t>(bits >> 32));
}
void Bytes::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(m_b.data()), std::streamsize(m_b.size()));
}

Bytes GeoV2(double latMin, double latMax, double lonMin, double lonMax, double latStep, double lonStep,
            double offset, double factor, const std::vector<std::int16_t>& values) {
    // The header takes 2 + 29 + 8 × 8 = 95 bytes. A stored 5000 with offset 0 and factor 100
    // stands for 50 m.
    Bytes b;
    b.U16(2);
    b.Zeros(29);
    for (double v : {latMin, latMax, lonMin, lonMax, latStep, lonStep, offset, factor})
        b.F64(v);
    for (auto v : values)
        b.I16(v);
    return b;
}

Bytes GeoV0(double latMin, double latMax, double lonMin, double lonMax, double latStep, double lonStep,
            std::int32_t rows, std::int32_t columns, const std::vector<float>& values) {
    Bytes b;
    b.U16(0);
    b.Zeros(46);
    for (double v : {latMin, latMax, lonMin, lonMax, latStep, lonStep})
        b.F64(v);
    b.I32(rows);
    b.I32(columns);
    b.Zeros(42);
    for (float v : values)
        b.F32(v);
    return b;
}

Bytes Mnt(double lonMin, double lonMax, double latMin, double latMax, double lonStep, double latStep,
          const std::vector<Shift>& nodes, std::int32_t magic, std::optional<std::int32_t> count) {
    Bytes b;
    b.I32(magic);
    for (double v : {lonMin, lonMax, latMin, latMax, lonStep, latStep})
        b.F64(v);
    // An explicit count can disagree with the nodes written, which gives a malformed file on
    // purpose.
    b.I32(count ? *count : static_cast<std::int32_t>(nodes.size()));
    for (const Shift& s : nodes) {
        b.F64(s.tx);
        b.F64(s.ty);
        b.F64(s.tz);
        b.I32(0);
    }
    return b;
}

std::optional<std::string> RunWithInput(const std::string& command, const std::string& input) {
    kst::test::TempDir dir;
    const auto in = dir / "in.txt";
    {
        // The inner scope closes the stream, flushing the input before the child opens it.
        std::ofstream f(in);
        f << input;
    }
    const std::string full = command + " < '" + in.string() + "' 2>/dev/null";
    FILE* p = ::popen(full.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    size_t n;
    // Drains the pipe to its end before pclose, so a child with much output can finish writing.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // A nonzero status discards even the output already read.
    if (::pclose(p) != 0) return std::nullopt;
    return out;
}

} // namespace geotest
