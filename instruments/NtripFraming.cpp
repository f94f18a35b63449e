#include "instruments/NtripFraming.h"

#include "instruments/LinkKinds.h"
#include "instruments/NtripClient.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {

void AppendU16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// The message checksum of GREIS: rotate left by 2 and XOR each byte, and one
// more rotation at the end.
std::uint8_t GreisChecksum(std::string_view bytes) {
    std::uint8_t c = 0;
    for (unsigned char b : bytes)
        c = static_cast<std::uint8_t>(std::rotl(c, 2) ^ b);
    return std::rotl(c, 2);
}

std::uint8_t XorFrom(std::string_view bytes, std::size_t from) {
    std::uint8_t c = 0;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c ^= static_cast<std::uint8_t>(bytes[i]);
    return c;
}

template <class Frame> void Chunks(std::string_view data, std::size_t size, Frame&& frame) {
    for (std::size_t at = 0; at < data.size(); at += size)
        frame(data.substr(at, size));
}

} // namespace

std::size_t CorrectionReadSize(std::uint16_t fluxProtocol) {
    constexpr std::size_t kBuffer = 4096;
    switch (fluxProtocol) {
    case links::kProtocolStonex:
        return 4083;
    case links::kProtocolGril:
        return 4059;
    case links::kProtocolGpsHiTarget:
        return 4085;
    default:
        return kBuffer;
    }
}

std::vector<std::string> FrameCorrections(std::uint16_t fluxProtocol, std::string_view data) {
    std::vector<std::string> frames;
    switch (fluxProtocol) {
    case links::kProtocolStonex:
        if (data.size() >= 4084) break;
        {
            std::string f("\xCC\x33\x00\x00\x01\x00", 6);
            AppendU16(f, data.size());
            f += data;
            const std::uint32_t crc = Crc32(data.size(), reinterpret_cast<const std::uint8_t*>(data.data()));
            for (int i = 0; i < 4; ++i)
                f += static_cast<char>((crc >> (8 * i)) & 0xFF);
            frames.push_back(std::move(f));
        }
        return frames;
    case links::kProtocolGril:
        if (data.size() >= 4060) break;
        {
            // All the frames go in one write.
            std::string all;
            Chunks(data, 128, [&](std::string_view chunk) {
                char head[8];
                std::snprintf(head, sizeof head, ">>%03Xc", static_cast<unsigned>(chunk.size() + 3));
                std::string f = head;
                f += chunk;
                char check[4];
                std::snprintf(check, sizeof check, "%02X", GreisChecksum(f));
                f += check;
                f += '\r';
                all += f;
            });
            frames.push_back(std::move(all));
        }
        return frames;
    case links::kProtocolGeoFennel:
        Chunks(data, 55, [&](std::string_view chunk) {
            std::string f = "$$VD\x18";
            f += static_cast<char>(chunk.size());
            f += chunk;
            f += static_cast<char>(XorFrom(f, 2));
            f += "\r\n";
            frames.push_back(std::move(f));
        });
        return frames;
    case links::kProtocolGpsChc:
        return frames;
    case links::kProtocolGpsHiTarget:
        if (data.size() >= 4086) return frames; // dropped, as the receiver cannot take it
        Chunks(data, 780, [&](std::string_view chunk) {
            std::string f = "$$GI";
            AppendU16(f, chunk.size() + 1);
            f += '\x02';
            f += chunk;
            f += static_cast<char>(XorFrom(f, 2));
            f += "\r\n";
            frames.push_back(std::move(f));
        });
        return frames;
    default:
        break;
    }
    frames.emplace_back(data);
    return frames;
}
