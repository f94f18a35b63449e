// The binary archive form of the geodesy classes: little-endian numbers,
// counted Windows-1252 texts, counts, and object arrays whose objects carry a
// class tag (new class 0xFFFF with schema and name, then 0x8000 | index).
//
// The coordinate-system table file and the embedded geodesy records use it.
// Reading never trusts a length, count or index beyond what the bytes hold:
// every fault raises XGeoArchiveError, and nothing is allocated for a count
// that the remaining bytes cannot hold.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class XGeoArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XGeoArchive {
public:
    // A storing archive, empty.
    XGeoArchive();
    // A loading archive over these bytes.
    explicit XGeoArchive(std::vector<std::uint8_t> bytes);

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }

    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteF64(double v);
    // UTF-8 in, Windows-1252 in the archive.
    void WriteString(const std::string& text);
    void WriteCount(size_t count);

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    double ReadF64();
    std::string ReadString();
    // A count of items that take at least minItemBytes each.
    size_t ReadCount(size_t minItemBytes);

    // Class tag of the next object of an array, as the object form writes it.
    void WriteClassTag(const std::string& className, std::uint16_t schema);
    // Reads the tag of the next object and returns its schema; the class name
    // must be the expected one.
    std::uint16_t ReadClassTag(const std::string& expectedClass);

private:
    void Need(size_t n) const;

    bool m_loading;
    std::vector<std::uint8_t> m_bytes;
    size_t m_pos = 0;
    // Object map: index 0 is null, then classes and objects in order met.
    std::uint32_t m_mapCount = 1;
    std::map<std::string, std::uint32_t> m_storedClasses;
    std::map<std::uint32_t, std::pair<std::string, std::uint16_t>> m_loadedClasses;
};
