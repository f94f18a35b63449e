/*
 * Builds, stores and applies a table that replaces one character code by another. Loading turns a
 * name into a file name, reads the whole file and parses it into a copy, which replaces the
 * caller's format only on success. Saving goes the other way, from the format to bytes and then to
 * disk. Conversion works on UTF-8 text but looks codes up in Windows-1252, so characters outside
 * that code page pass through unchanged.
 */
#include "surfaces/editing/XConversionFormat.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr std::size_t kTextField = 30;
constexpr std::size_t kNameKept = 26;

void Show(unsigned int icon, std::uint32_t id, const std::string& path = {}) {
    const std::string text = GetString(id);
    // With a path, the message text serves as the format string that receives it; without one it
    // is shown as it stands.
    XShowMessage(icon, path.empty() ? text : platform::text::Format(text.c_str(), path.c_str()));
}

// The first n characters of a UTF-8 text.
std::string FirstChars(std::string_view utf8, std::size_t n) {
    // Advancing by whole code points keeps the cut from falling inside a multi-byte character; a
    // shorter text is returned entire.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < utf8.size(); ++i)
        platform::text::NextCodePoint(utf8, pos);
    return std::string(utf8.substr(0, pos));
}

} // namespace

void CConversionFormat::MakeNew() {
    table.resize(256);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    name = GetString(33388);
    description.clear();
    version = 1;
    valid = true;
}

std::string ConversionFileName(std::string_view name) {
    std::string kept = FirstChars(name, kNameKept);
    // Dropping the extension first keeps ".cnv" from being doubled: "latin.cnv" and "latin" both
    // give "latin.cnv", and "latin.txt" does too.
    if (kept.size() >= 4 && kept[kept.size() - 4] == '.') kept.resize(kept.size() - 4);
    return kept + ".cnv";
}

bool IsSafeFormatName(std::string_view name) {
    if (!name.empty() && name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative and be refused as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

bool ReadConversionFormat(CConversionFormat& format, const std::string& bytes) {
    platform::Archive ar(bytes);
    // The old table goes before the version is known, so a failed read can leave the format
    // without it; LoadConversionFormat passes a copy for this reason.
    if (format.valid) format.table.clear();
    const std::uint16_t version = ar.ReadU16();
    if (version != 1) {
        format.valid = false;
        return false;
    }
    std::string description = ar.ReadFixedText(kTextField);
    const std::size_t n = ar.ReadCount(1);
    const std::string table = ar.ReadBytes(n);
    format.version = version;
    format.description = std::move(description);
    format.table.assign(table.begin(), table.end());
    format.valid = true;
    return true;
}

std::string WriteConversionFormat(const CConversionFormat& format) {
    platform::Archive ar;
    // The version written is 1 whatever format.version holds, since the reader accepts no other.
    ar.WriteU16(1);
    ar.WriteFixedText(format.description, kTextField);
    ar.WriteCount(format.table.size());
    ar.WriteBytes(std::string_view(reinterpret_cast<const char*>(format.table.data()), format.table.size()));
    return ar.Bytes();
}

bool LoadConversionFormat(CConversionFormat& format, std::string_view name, const std::string& folder) {
    const std::string path = folder + ConversionFileName(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Show(kMbIconError, 53295, path);
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A damaged file loads nothing: the format is read into a copy first.
    CConversionFormat read = format;
    bool ok = false;
    try {
        ok = ReadConversionFormat(read, bytes);
    } catch (const platform::ArchiveError&) {
        ok = false;
    }
    if (!ok) {
        // Clearing the table as well makes ConvertText leave text unchanged if it is given this
        // format.
        format.valid = false;
        format.table.clear();
        Show(kMbIconInformation, 53337);
        return false;
    }
    format = std::move(read);
    // The file holds no name, so the format takes the one it was asked for, cut to 29 characters.
    format.name = FirstChars(name, kTextField - 1);
    return true;
}

bool SaveConversionFormat(CConversionFormat& format, const std::string& folder) {
    // The caller's format keeps the normalised name even when the write then fails.
    format.name = ConversionFileName(format.name);
    const std::string path = folder + format.name;
    try {
        platform::Archive ar;
        ar.WriteBytes(WriteConversionFormat(format));
        ar.SaveTo(path);
    } catch (const platform::ArchiveError&) {
        Show(kMbIconError, 53296, path);
        return false;
    }
    return true;
}

std::vector<std::string> ListConversionFormats(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::filesystem::path& p = entry.path();
        if (entry.is_regular_file(ec) && p.extension() == ".cnv") names.push_back(p.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ConvertText(const CConversionFormat& format, std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const std::size_t entries = format.table.size();
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
        // Codes below 0x80 are the same single byte in UTF-8; higher ones must be encoded. If
        // entry 0x41 holds 0xE9, "A" becomes "é", written as the two bytes C3 A9.
        auto put = [&](std::uint8_t mapped) {
            if (mapped < 0x80)
                out += static_cast<char>(mapped);
            else
                platform::text::AppendUtf8(out, platform::text::CodePointFromCp1252(mapped));
        };
        if (lead < 0x80) {
            ++pos;
            if (lead < entries)
                put(format.table[lead]);
            else
                out += static_cast<char>(lead);
            continue;
        }
        const char32_t cp = platform::text::NextCodePoint(utf8, pos);
        std::string_view original = utf8.substr(start, pos - start);
        std::string again;
        platform::text::AppendUtf8(again, cp);
        // Bytes that do not re-encode to themselves were not well-formed UTF-8; -1 sends them to
        // the output untouched instead of mapping whatever the decoder made of them.
        const int byte = again == original ? platform::text::Cp1252FromCodePoint(cp) : -1;
        if (byte < 0 || static_cast<std::size_t>(byte) >= entries)
            out += original;
        else
            put(format.table[byte]);
    }
    return out;
}
