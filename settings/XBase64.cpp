/*
 * Turns bytes into Base64 text and back through one member buffer. The alphabet drives both ways:
 * the encoder indexes it with six-bit values, and a reverse table built from it at compile time
 * gives the decoder a value or a negative mark for each character. Both methods return a pointer
 * into the buffer, so decoding with the object that encoded ends the encoded text.
 */
#include "settings/XBase64.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The marks are negative so that they cannot meet a six-bit value, 0 to 63; -1 is taken by
// characters outside the alphabet.
constexpr int kPad = -2;
constexpr int kSkip = -3;

constexpr std::array<signed char, 256> MakeValues() {
    std::array<signed char, 256> v{};
    for (auto& x : v)
        x = -1;
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    v['='] = kPad;
    v['\r'] = kSkip;
    v['\n'] = kSkip;
    return v;
}

constexpr std::array<signed char, 256> kValues = MakeValues();

} // namespace

const char* XBase64::Encode(const void* data, std::size_t length) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    if (!in)
        length = 0;
    else if (length == 0)
        length = std::strlen(static_cast<const char*>(data));
    // Each started group of three bytes takes four characters: 4 bytes need 6 / 3 * 4 + 1 = 9. The
    // zero fill supplies the closing NUL.
    m_buffer.assign((length + 2) / 3 * 4 + 1, 0);
    std::uint8_t* out = m_buffer.data();
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t n = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        *out++ = kAlphabet[n >> 18 & 63];
        *out++ = kAlphabet[n >> 12 & 63];
        *out++ = kAlphabet[n >> 6 & 63];
        *out++ = kAlphabet[n & 63];
    }
    // One or two bytes are left over. The single byte 0x4D gives n = 0x4D0000, so the values 19
    // and 16 and the text "TQ==".
    if (i < length) {
        const bool two = i + 1 < length;
        const std::uint32_t n = in[i] << 16 | (two ? in[i + 1] << 8 : 0);
        *out++ = kAlphabet[n >> 18 & 63];
        *out++ = kAlphabet[n >> 12 & 63];
        *out++ = two ? kAlphabet[n >> 6 & 63] : '=';
        *out++ = '=';
    }
    return reinterpret_cast<const char*>(m_buffer.data());
}

const std::uint8_t* XBase64::Decode(const char* text, std::size_t* length) {
    m_buffer.clear();
    std::size_t count = 0;
    bool failed = false;
    if (text) {
        m_buffer.reserve(std::strlen(text) / 4 * 3 + 1);
        std::uint32_t group = 0;
        int filled = 0;  // characters of the group read
        int padding = 0; // '=' read; only more '=' may follow
        for (const char* p = text; *p && !failed; ++p) {
            const int v = kValues[static_cast<unsigned char>(*p)];
            if (v == kSkip) continue;
            // A group needs two real characters to yield a byte, so '=' is refused in its first
            // two places.
            if (v == -1 || (padding > 0 && v != kPad) || (v == kPad && filled < 2)) {
                failed = true;
                break;
            }
            if (v == kPad) ++padding;
            group = group << 6 | static_cast<std::uint32_t>(v == kPad ? 0 : v);
            if (++filled < 4) continue;
            // "TQ==" arrives as 0x4D0000 with padding 2, and only the top byte, 0x4D, is kept.
            m_buffer.push_back(static_cast<std::uint8_t>(group >> 16));
            if (padding < 2) m_buffer.push_back(static_cast<std::uint8_t>(group >> 8));
            if (padding < 1) m_buffer.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            filled = 0;
            // A padded group ends the text; a further group is refused above.
            if (padding) padding = 4;
        }
        if (filled != 0) failed = true;
        count = failed ? 0 : m_buffer.size();
    }
    if (failed) m_buffer.clear();
    // Added after failure and for a null text too, so the returned pointer has a NUL to point at;
    // count leaves it out.
    m_buffer.push_back(0);
    if (length) *length = count;
    return m_buffer.data();
}
