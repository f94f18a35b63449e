// A valid black PNG of any size that stays small on disk: one bit a pixel,
// its rows of zeros deflated by hand as runs of the longest match, so that a
// picture of 30,000 by 30,000 pixels takes some 700 KB and a second to make.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kst::test {

namespace blankpng {

inline std::uint32_t Crc(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline void Big32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void Chunk(std::ofstream& out, const char* type, const std::string& data) {
    std::string head;
    Big32(head, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    std::string tail;
    Big32(tail, Crc(body));
    out << head << body << tail;
}

// Deflate bits, least significant first; Huffman codes go most significant
// bit first, so they are reversed on the way in.
struct Bits {
    std::string out;
    std::uint32_t buffer = 0;
    int count = 0;
    void Put(std::uint32_t value, int n) {
        buffer |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            count -= 8;
        }
    }
    void Code(std::uint32_t code, int n) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < n; ++i)
            reversed |= ((code >> i) & 1u) << (n - 1 - i);
        Put(reversed, n);
    }
    void Flush() {
        if (count > 0) out.push_back(static_cast<char>(buffer & 0xFF));
        buffer = 0;
        count = 0;
    }
};

} // namespace blankpng

inline void WriteBlankPng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    using namespace blankpng;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    Big32(header, width);
    Big32(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, no filter, no interlace
    Chunk(out, "IHDR", header);
    // Every byte of the rows is 0: the filter byte and the pixels alike.
    const std::uint64_t total = static_cast<std::uint64_t>(height) * (1 + (width + 7) / 8);
    Bits bits;
    bits.out = std::string("\x78\x01", 2);
    bits.Put(1, 1);     // the last block
    bits.Put(1, 2);     // fixed codes
    bits.Code(0x30, 8); // the literal 0
    const std::uint64_t runs = (total - 1) / 258, rest = (total - 1) % 258;
    for (std::uint64_t i = 0; i < runs; ++i) {
        bits.Code(0xC5, 8); // length 258
        bits.Code(0, 5);    // distance 1
    }
    for (std::uint64_t i = 0; i < rest; ++i)
        bits.Code(0x30, 8);
    bits.Code(0, 7); // end of block
    bits.Flush();
    // Adler-32 of zeros: a stays 1, b adds 1 for each byte.
    const std::uint32_t b = static_cast<std::uint32_t>(total % 65521);
    Big32(bits.out, (b << 16) | 1);
    Chunk(out, "IDAT", bits.out);
    Chunk(out, "IEND", std::string());
}

} // namespace kst::test
