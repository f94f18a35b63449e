#include "document/DwgClipboardData.h"

#include "platform/text/Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

void PutInt32(std::string& record, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutDouble(std::string& record, std::size_t offset, double value) {
    std::uint64_t u = 0;
    std::memcpy(&u, &value, sizeof u);
    for (int i = 0; i < 8; ++i)
        record[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// 8-bit text, cut to the stored length; the record's zeros end it.
void PutText8(std::string& record, std::size_t offset, const std::string& utf8) {
    std::string bytes = platform::text::ToCp1252(utf8);
    if (bytes.size() > DwgClipboardData::kMaxName) bytes.resize(DwgClipboardData::kMaxName);
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Decoded by hand: Qt's UTF-8 reader drops a leading byte-order mark, which
// is a character of the name like any other.
void PutText16(std::string& record, std::size_t offset, const std::string& utf8) {
    std::u16string units;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = platform::text::NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    if (units.size() > DwgClipboardData::kMaxName) units.resize(DwgClipboardData::kMaxName);
    for (std::size_t i = 0; i < units.size(); ++i) {
        record[offset + 2 * i] = static_cast<char>(units[i] & 0xFF);
        record[offset + 2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
}

} // namespace

std::string DwgClipboardData::MakeOldRecord(const std::string& tempFile, const std::string& site,
                                            const double pick[3]) {
    std::string record(kOldSize, '\0');
    PutText8(record, 0, tempFile);
    PutText8(record, 260, site);
    std::memcpy(&record[520], "R15", 4);
    PutInt32(record, 524, 1);
    for (int i = 0; i < 3; ++i)
        PutDouble(record, 528 + 8 * i, pick[i]);
    PutInt32(record, 552, 0);
    PutInt32(record, 556, 1);
    return record;
}

std::string DwgClipboardData::MakeNewRecord(const std::string& tempFile, const std::string& site,
                                            const double pick[3]) {
    std::string record(kNewSize, '\0');
    PutText16(record, 0, tempFile);
    PutText16(record, 520, site);
    PutText16(record, 1040, "R15");
    PutInt32(record, 1048, 1);
    for (int i = 0; i < 3; ++i)
        PutDouble(record, 1056 + 8 * i, pick[i]);
    PutInt32(record, 1080, 0);
    PutInt32(record, 1084, 1);
    return record;
}

bool DwgClipboardData::ReadBytes(std::string_view bytes, bool old) {
    std::array<char, kNewSize> buffer{};
    const std::size_t size = old ? kOldSize : kNewSize;
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), buffer.begin());
    // The name must end inside its field, else it runs into the next one.
    bool ended = false;
    if (old) {
        ended = std::find(buffer.begin(), buffer.begin() + 260, '\0') != buffer.begin() + 260;
    } else {
        for (std::size_t i = 0; i + 1 < 520 && !ended; i += 2)
            ended = buffer[i] == 0 && buffer[i + 1] == 0;
    }
    if (!ended) return false;
    m_buffer = buffer;
    m_bOld = old;
    return true;
}

bool DwgClipboardData::Read(const QMimeData& data) {
    for (const char* name : kOldFormats)
        if (data.hasFormat(name)) return ReadBytes(data.data(name).toStdString(), true);
    for (const char* name : kNewFormats)
        if (data.hasFormat(name)) return ReadBytes(data.data(name).toStdString(), false);
    return false;
}

std::shared_ptr<DwgClipboardData> DwgClipboardData::Get(const QMimeData* data, bool attach) {
    if (attach) {
        QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                    ? QGuiApplication::clipboard()
                                    : nullptr;
        data = clipboard ? clipboard->mimeData() : nullptr;
    }
    if (!data) return nullptr;
    auto record = std::make_shared<DwgClipboardData>();
    if (!record->Read(*data)) return nullptr;
    return record;
}

std::string DwgClipboardData::TempFileName() const {
    if (m_bOld) return platform::text::FromCp1252(std::string_view(m_buffer.data()));
    // Decoded by hand as well: Qt's UTF-16 reader drops a leading byte-order mark.
    std::string name;
    auto unitAt = [this](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(m_buffer[i]) |
                                     (static_cast<unsigned char>(m_buffer[i + 1]) << 8));
    };
    for (std::size_t i = 0; i + 1 < 520; i += 2) {
        const char16_t unit = unitAt(i);
        if (unit == 0) break;
        char32_t cp = unit;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < 520 && unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) < 0xE000) {
            cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            cp = 0xFFFD; // a half pair names no character
        }
        platform::text::AppendUtf8(name, cp);
    }
    return name;
}
