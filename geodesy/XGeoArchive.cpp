/*
 * Writes and reads the archive in one byte buffer, building wider numbers from single bytes so
 * that the layout is the same on any host. Reads move m_pos forward after Need has checked the
 * length, so a short buffer throws. Class tags rest on a running count of classes and objects that
 * writer and reader must advance alike, so objects have to be read in the order they were written.
 */
#include "geodesy/XGeoArchive.h"

#include "platform/text/Text.h"

#include <cstring>

namespace {
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
} // namespace

XGeoArchive::XGeoArchive() : m_loading(false) {}

XGeoArchive::XGeoArchive(std::vector<std::uint8_t> bytes) : m_loading(true), m_bytes(std::move(bytes)) {}

// Remaining cannot wrap below zero, because m_pos moves only over bytes already checked here.
void XGeoArchive::Need(size_t n) const {
    if (Remaining() < n) throw XGeoArchiveError("fin de fichier inattendue");
}

void XGeoArchive::WriteU8(std::uint8_t v) {
    m_bytes.push_back(v);
}
void XGeoArchive::WriteU16(std::uint16_t v) {
    WriteU8(static_cast<std::uint8_t>(v));
    WriteU8(static_cast<std::uint8_t>(v >> 8));
}
void XGeoArchive::WriteU32(std::uint32_t v) {
    WriteU16(static_cast<std::uint16_t>(v));
    WriteU16(static_cast<std::uint16_t>(v >> 16));
}
void XGeoArchive::WriteF64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU32(static_cast<std::uint32_t>(bits));
    WriteU32(static_cast<std::uint32_t>(bits >> 32));
}

// The length is counted after conversion, since an accented letter may take two bytes in UTF-8 and
// one in Windows-1252. A length of 254 takes one byte, 255 takes 0xFF and 16 bits, and 0xFFFE or
// more takes 0xFF, 0xFFFF and 32 bits. 0xFFFE is not written as a 16-bit length because ReadString
// takes it for the mark of 16-bit text.
void XGeoArchive::WriteString(const std::string& text) {
    const std::string bytes = platform::text::ToCp1252(text);
    const size_t n = bytes.size();
    if (n < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(n));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(n));
    }
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

// 0xFFFF announces a 32-bit count, so a count of exactly 0xFFFF already takes the long form.
void XGeoArchive::WriteCount(size_t count) {
    if (count < 0xFFFF) {
        WriteU16(static_cast<std::uint16_t>(count));
    } else {
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(count));
    }
}

std::uint8_t XGeoArchive::ReadU8() {
    Need(1);
    return m_bytes[m_pos++];
}
std::uint16_t XGeoArchive::ReadU16() {
    // The low part is read in its own statement: the operands of | have no fixed order of
    // evaluation, and two reads in one expression could swap the bytes.
    const std::uint16_t lo = ReadU8();
    return static_cast<std::uint16_t>(lo | (ReadU8() << 8));
}
std::uint32_t XGeoArchive::ReadU32() {
    const std::uint32_t lo = ReadU16();
    return lo | (static_cast<std::uint32_t>(ReadU16()) << 16);
}
double XGeoArchive::ReadF64() {
    const std::uint64_t lo = ReadU32();
    const std::uint64_t bits = lo | (static_cast<std::uint64_t>(ReadU32()) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string XGeoArchive::ReadString() {
    bool wide = false;
    std::uint32_t n = ReadU8();
    if (n == 0xFF) {
        n = ReadU16();
        if (n == 0xFFFE) { // 16-bit text: its own length prefix follows
            wide = true;
            n = ReadU8();
            if (n == 0xFF) {
                n = ReadU16();
                if (n == 0xFFFF) n = ReadU32();
            }
        } else if (n == 0xFFFF) {
            n = ReadU32();
        }
    }
    if (!wide) {
        Need(n);
        std::string bytes(reinterpret_cast<const char*>(&m_bytes[m_pos]), n);
        m_pos += n;
        return platform::text::FromCp1252(bytes);
    }
    // The count is widened before doubling, so that a large 32-bit value does not wrap to a small
    // one where size_t has 64 bits.
    Need(size_t(n) * 2);
    std::string out;
    for (std::uint32_t i = 0; i < n; ++i) {
        char32_t cp = ReadU16();
        platform::text::AppendUtf8(out, cp);
    }
    return out;
}

size_t XGeoArchive::ReadCount(size_t minItemBytes) {
    size_t n = ReadU16();
    if (n == 0xFFFF) n = ReadU32();
    // Dividing what remains, rather than multiplying the count, cannot overflow. A minItemBytes of
    // 0 turns the check off.
    if (minItemBytes > 0 && n > Remaining() / minItemBytes)
        throw XGeoArchiveError("nombre d'éléments incohérent");
    return n;
}

// Classes and objects share one numbering that starts at 1. The first object of a first class
// gives the class 1 and the object 2; the next object of that class is tagged 0x8001 and becomes
// 3; a second class then gets 4.
void XGeoArchive::WriteClassTag(const std::string& className, std::uint16_t schema) {
    auto it = m_storedClasses.find(className);
    if (it != m_storedClasses.end()) {
        // Index 0x7FFF cannot take the short form: with the class bit set it would read as 0xFFFF,
        // the mark of a new class.
        if (it->second < kBigObjectTag) {
            WriteU16(static_cast<std::uint16_t>(kClassTag | it->second));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(kBigClassTag | it->second);
        }
    } else {
        WriteU16(kNewClassTag);
        WriteU16(schema);
        WriteU16(static_cast<std::uint16_t>(className.size()));
        m_bytes.insert(m_bytes.end(), className.begin(), className.end());
        m_storedClasses[className] = m_mapCount++;
    }
    ++m_mapCount; // the object itself
}

std::uint16_t XGeoArchive::ReadClassTag(const std::string& expectedClass) {
    const std::uint16_t tag = ReadU16();
    std::uint32_t classIndex = 0;
    bool isClassRef = false;
    if (tag == kNewClassTag) {
        const std::uint16_t schema = ReadU16();
        const std::uint16_t len = ReadU16();
        Need(len);
        std::string name(reinterpret_cast<const char*>(&m_bytes[m_pos]), len);
        m_pos += len;
        if (name != expectedClass) throw XGeoArchiveError("classe inattendue: " + name);
        // The class takes its index before its object does, as in WriteClassTag; another order
        // would shift the later references.
        m_loadedClasses[m_mapCount++] = {name, schema};
        ++m_mapCount;
        return schema;
    }
    if (tag == kBigObjectTag) {
        const std::uint32_t big = ReadU32();
        // Without the top bit the index would name an object already stored, and only class
        // references are accepted.
        if (!(big & kBigClassTag)) throw XGeoArchiveError("référence d'objet non prise en charge");
        classIndex = big & ~kBigClassTag;
        isClassRef = true;
    } else if (tag & kClassTag) {
        classIndex = tag & ~kClassTag;
        isClassRef = true;
    }
    if (tag == kNullTag || !isClassRef)
        throw XGeoArchiveError("objet absent ou référence d'objet inattendue");
    // An index that belongs to an object is not in this map, so it is refused like one out of
    // range.
    auto it = m_loadedClasses.find(classIndex);
    if (it == m_loadedClasses.end()) throw XGeoArchiveError("référence de classe invalide");
    if (it->second.first != expectedClass) throw XGeoArchiveError("classe inattendue: " + it->second.first);
    ++m_mapCount;
    return it->second.second;
}
