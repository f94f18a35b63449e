/*
 * Moves integers and counted strings between memory and the bytes of a model, in the direction
 * fixed by the constructor. The public transfers test IsStoring and end in Write, which appends,
 * or in Read, which checks bounds. A failed read clears m_ok, and nothing here sets it again, so a
 * caller can run several transfers and test Ok once.
 */
#include "reports/engine/XModelArchive.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>

XModelArchive::XModelArchive(const std::vector<std::uint8_t>& bytes) : m_in(&bytes) {}

XModelArchive::XModelArchive() = default;

bool XModelArchive::Seek(std::size_t pos) {
    // A position equal to the size is accepted: it is the end of the file.
    if (!m_in || pos > m_in->size()) return m_ok = false;
    m_pos = pos;
    return true;
}

bool XModelArchive::Skip(std::size_t count) {
    // Compared by subtraction, which cannot wrap because m_pos never passes the size; m_pos +
    // count could.
    if (!m_in || !m_ok || count > m_in->size() - m_pos) return m_ok = false;
    m_pos += count;
    return true;
}

bool XModelArchive::Read(void* data, std::size_t count) {
    if (!m_ok || count > m_in->size() - m_pos) {
        m_ok = false;
        return false;
    }
    // An empty vector may give a null pointer, which memcpy must not receive.
    if (count) std::memcpy(data, m_in->data() + m_pos, count);
    m_pos += count;
    return true;
}

void XModelArchive::Write(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_out.insert(m_out.end(), p, p + count);
    m_pos = m_out.size();
}

bool XModelArchive::Xfer(std::int16_t& v) {
    std::uint8_t b[2];
    if (IsStoring()) {
        const auto u = static_cast<std::uint16_t>(v);
        // Low byte first on any host: 0x1234 is stored as 34 12.
        b[0] = u & 0xFF;
        b[1] = u >> 8;
        Write(b, 2);
        return true;
    }
    if (!Read(b, 2)) return false;
    v = static_cast<std::int16_t>(b[0] | (b[1] << 8));
    return true;
}

bool XModelArchive::Xfer(std::uint32_t& v) {
    std::uint8_t b[4];
    if (IsStoring()) {
        for (int i = 0; i < 4; ++i)
            b[i] = (v >> (8 * i)) & 0xFF;
        Write(b, 4);
        return true;
    }
    if (!Read(b, 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool XModelArchive::Xfer(std::int32_t& v) {
    auto u = static_cast<std::uint32_t>(v);
    if (!Xfer(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool XModelArchive::XferBytes(void* data, std::size_t count) {
    if (IsStoring()) {
        Write(data, count);
        return true;
    }
    return Read(data, count);
}

bool XModelArchive::XferString(std::string& text, int capacity) {
    const std::size_t keep = capacity > 1 ? static_cast<std::size_t>(capacity - 1) : 0;
    if (IsStoring()) {
        std::string bytes = platform::text::ToCp1252(text);
        if (bytes.size() > keep) bytes.resize(keep);
        auto n = static_cast<std::int16_t>(bytes.size());
        Xfer(n);
        Write(bytes.data(), bytes.size());
        return true;
    }
    std::int16_t stored = 0;
    if (!Xfer(stored)) return false;
    // The count is read as unsigned, so a stored length above 32767 does not turn negative.
    const std::size_t length = static_cast<std::uint16_t>(stored);
    std::string bytes(std::min(length, keep), '\0');
    if (!Read(bytes.data(), bytes.size())) return false;
    // With a capacity of 10 and 12 stored bytes, 9 are kept and 3 skipped, so the next field
    // starts in the right place.
    if (length > bytes.size() && !Skip(length - bytes.size())) return false;
    text = platform::text::FromCp1252(bytes);
    return true;
}
