/*
 * Stores typed, named entries in one container: a header with version and slot count, a table of
 * fixed-size records, then the entries' data. Opening or creating an entry loads the whole
 * container into memory, Read and Write move through that entry's bytes there, and Close updates
 * its record and replaces the file in one go. An object handles one entry at a time, and data
 * written reaches the disk only when Close runs, directly, from the destructor or from the next
 * load.
 */
#include "grids/XResourceFile.h"

#include "platform/system/FileReplace.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Both sizes count the final NUL, so a name holds 8 bytes and a description 38.
constexpr std::size_t kNameField = 9;
constexpr std::size_t kDescriptionField = 39;

// Fields are little-endian and are put together byte by byte, so neither the host's byte order nor
// alignment matters: 34 12 in hex reads as 0x1234.
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A NUL-terminated field of at most size - 1 bytes.
std::string GetText(const std::uint8_t* p, std::size_t size) {
    // Stops one byte short of the field, so a field without a NUL cannot lead the read into the
    // next one.
    std::size_t n = 0;
    while (n + 1 < size && p[n])
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
void PutText(std::uint8_t* p, std::size_t size, const std::string& text) {
    // The zero fill pads short texts and leaves the last byte as the NUL when a long one is cut.
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

std::string Upper8(const std::string& text) {
    std::string out = text.substr(0, 8);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The unsigned char cast above matters: toupper is undefined for negative values, which
    // accented characters can be as plain char.
    return out;
}

// One hook shared by all container objects, built on first use.
std::function<void()>& BeforeReplaceHook() {
    static std::function<void()> hook;
    return hook;
}

std::string& ContainerOverride() {
    static std::string path;
    return path;
}

} // namespace

std::string XResourceFile::ProgramContainerPath() {
    // Setting an empty path brings the default location back.
    if (!ContainerOverride().empty()) return ContainerOverride();
    return (platform::folders::UserConfig() / "Quorvane" / "kestrane.rsc").string();
}

void XResourceFile::SetProgramContainerPath(std::string path) {
    ContainerOverride() = std::move(path);
}

void XResourceFile::SetBeforeReplaceHook(std::function<void()> hook) {
    BeforeReplaceHook() = std::move(hook);
}

XResourceFile::XResourceFile(std::string path) : m_path(std::move(path)) {}

XResourceFile::~XResourceFile() {
    Close();
}

bool XResourceFile::NamesMatch(const std::string& caller, const std::string& stored) {
    // The caller's name is converted before it is cut, so the 8 counts single-byte characters.
    // Names that differ only in case or after the eighth character are the same entry.
    return Upper8(platform::text::ToCp1252(caller)) == Upper8(stored);
}

// Always returns false, so a caller can fail in one statement. Reset leaves m_error alone, which
// keeps the message readable afterwards.
bool XResourceFile::Fail(std::string message) {
    m_error = std::move(message);
    Reset();
    return false;
}

void XResourceFile::Reset() {
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_loaded = false;
    m_slot.reset();
    m_record = Record{};
    m_created = false;
    m_position = 0;
    m_read = m_written = 0;
    m_writeRefused = false;
}

bool XResourceFile::Load(bool create) {
    // An entry still open is finished first, because its bytes are about to be replaced.
    Close();
    m_error.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_path, ec);
    if (ec) {
        if (!create)
            return Fail(platform::text::Format("Le conteneur de ressources %s est absent", m_path.c_str()));
        // A new container exists only in memory, as a zeroed table of free slots, until Commit
        // writes it.
        m_bytes.assign(kHeaderSize + static_cast<std::size_t>(kInitialSlots) * kRecordSize, 0);
        Put16(m_bytes.data(), kVersion);
        Put16(m_bytes.data() + 2, static_cast<std::uint16_t>(kInitialSlots));
    } else {
        if (size > kMaxFileSize)
            return Fail(
                platform::text::Format("Le conteneur de ressources %s est trop grand", m_path.c_str()));
        std::ifstream in(m_path, std::ios::binary);
        m_bytes.resize(static_cast<std::size_t>(size));
        if (!in || !in.read(reinterpret_cast<char*>(m_bytes.data()), static_cast<std::streamsize>(size)))
            return Fail(
                platform::text::Format("Impossible de lire le conteneur de ressources %s", m_path.c_str()));
        // The count is a signed 16-bit field: a file too short for the header and a stored count
        // of 0x8000 or more both end up negative and are refused. The size test then guarantees
        // that the whole table lies in m_bytes.
        const auto slots =
            m_bytes.size() >= kHeaderSize ? static_cast<std::int16_t>(Get16(m_bytes.data() + 2)) : -1;
        if (slots < 0 || m_bytes.size() < kHeaderSize + static_cast<std::size_t>(slots) * kRecordSize)
            return Fail(
                platform::text::Format("Le conteneur de ressources %s est endommagé", m_path.c_str()));
    }
    m_version = Get16(m_bytes.data());
    m_loaded = true;
    return true;
}

std::size_t XResourceFile::SlotCount() const {
    return static_cast<std::int16_t>(Get16(m_bytes.data() + 2));
}

// The slot must be below SlotCount(); nothing checks it here. The field offsets have to stay the
// same as in WriteRecord.
XResourceFile::Record XResourceFile::ReadRecord(std::size_t slot) const {
    const std::uint8_t* p = m_bytes.data() + kHeaderSize + slot * kRecordSize;
    Record r;
    r.type = static_cast<std::int8_t>(p[0]);
    r.name = GetText(p + 1, kNameField);
    r.year = Get16(p + 10);
    r.day = p[12];
    r.month = p[13];
    r.minute = p[14];
    r.hour = p[15];
    r.second = p[17];
    r.description = GetText(p + 18, kDescriptionField);
    r.size = Get32(p + 57);
    r.offset = Get32(p + 61);
    r.length = Get32(p + 65);
    r.userWord = Get16(p + 69);
    return r;
}

void XResourceFile::WriteRecord(std::size_t slot, const Record& r) {
    std::uint8_t* p = m_bytes.data() + kHeaderSize + slot * kRecordSize;
    // Clearing first means that a free record is stored as zeros, which is how an entry is
    // deleted.
    std::memset(p, 0, kRecordSize);
    if (r.IsFree()) return;
    p[0] = static_cast<std::uint8_t>(r.type);
    PutText(p + 1, kNameField, r.name);
    Put16(p + 10, r.year);
    p[12] = r.day;
    p[13] = r.month;
    p[14] = r.minute;
    p[15] = r.hour;
    p[17] = r.second;
    PutText(p + 18, kDescriptionField, r.description);
    Put32(p + 57, r.size);
    Put32(p + 61, r.offset);
    Put32(p + 65, r.length);
    Put16(p + 69, r.userWord);
}

std::optional<std::size_t> XResourceFile::FindSlot(const std::optional<std::string>& name, int type,
                                                   int skip) const {
    const std::size_t slots = SlotCount();
    for (std::size_t s = 0; s < slots; ++s) {
        const std::uint8_t* p = m_bytes.data() + kHeaderSize + s * kRecordSize;
        // A zero type with an empty name marks a free slot.
        if (p[0] == 0 && p[1] == 0) continue;
        if (static_cast<std::int8_t>(p[0]) != static_cast<std::int8_t>(type)) continue;
        if (name && !NamesMatch(*name, GetText(p + 1, kNameField))) continue;
        // skip passes over that many matches: 0 gives the first and 2 the third.
        if (skip-- > 0) continue;
        return s;
    }
    return std::nullopt;
}

void XResourceFile::Grow() {
    const std::size_t slots = SlotCount();
    constexpr std::size_t kShift = static_cast<std::size_t>(kGrowSlots) * kRecordSize;
    // Record offsets count from the start of the container. The insertion below pushes all the
    // data back by kShift, so the offset of each used record has to grow by as much.
    for (std::size_t s = 0; s < slots; ++s) {
        Record r = ReadRecord(s);
        if (r.IsFree()) continue;
        r.offset += kShift;
        WriteRecord(s, r);
    }
    // The inserted zeros go between the table and the data and read as free slots.
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + slots * kRecordSize), kShift,
                   0);
    Put16(m_bytes.data() + 2, static_cast<std::uint16_t>(slots + kGrowSlots));
}

bool XResourceFile::CreateEntry(const std::string& name, int type, const std::string& description) {
    if (!Load(true)) return false;
    std::optional<std::size_t> slot;
    std::size_t slots = SlotCount();
    // Takes the first slot that is free or holds the same entry, whichever comes earlier; Close
    // deals with a namesake further on.
    for (std::size_t s = 0; s < slots && !slot; ++s) {
        const Record r = ReadRecord(s);
        if (r.IsFree() || (r.type == static_cast<std::int8_t>(type) && NamesMatch(name, r.name))) slot = s;
    }
    if (!slot) {
        // The slot count must stay within the signed 16 bits that Load accepts.
        if (slots + kGrowSlots > 32767) return Fail("Le conteneur de ressources est plein");
        Grow();
        // The old count is the index of the first slot that Grow added.
        slot = slots;
    }
    m_slot = slot;
    m_created = true;
    m_record = Record{};
    m_record.type = static_cast<std::int8_t>(type);
    m_record.name = Upper8(platform::text::ToCp1252(name));
    if (m_record.name.empty()) m_record.name = " "; // an empty name would read as a free slot
    m_record.description = platform::text::ToCp1252(description).substr(0, kDescriptionField - 1);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The tm values are stored as they are, in UTC: years count from 1900 and months from 0, so
    // March 2024 is 124 and 2.
    m_record.year = static_cast<std::uint16_t>(utc.tm_year);
    m_record.day = static_cast<std::uint8_t>(utc.tm_mday);
    m_record.month = static_cast<std::uint8_t>(utc.tm_mon);
    m_record.minute = static_cast<std::uint8_t>(utc.tm_min);
    m_record.hour = static_cast<std::uint8_t>(utc.tm_hour);
    m_record.second = static_cast<std::uint8_t>(utc.tm_sec);
    // New data goes at the end of the container. This must follow Grow, which changes the size.
    m_record.offset = static_cast<std::uint32_t>(m_bytes.size());
    m_position = m_bytes.size();
    return true;
}

bool XResourceFile::OpenEntry(const std::optional<std::string>& name, int type) {
    if (!Load(false)) return false;
    const auto slot = FindSlot(name, type, 0);
    if (!slot) return Fail("Entrée absente du conteneur de ressources");
    const Record r = ReadRecord(*slot);
    const std::size_t dataStart = kHeaderSize + SlotCount() * kRecordSize;
    // The data must lie wholly behind the table and inside the file. The sum is made in 64 bits,
    // since two large 32-bit fields could wrap round and pass.
    if (r.offset < dataStart || static_cast<std::uint64_t>(r.offset) + r.length > m_bytes.size())
        return Fail(platform::text::Format("Le conteneur de ressources %s est endommagé", m_path.c_str()));
    m_slot = slot;
    m_record = r;
    m_created = false;
    m_position = r.offset;
    m_entryLength = r.length;
    return true;
}

std::optional<std::string> XResourceFile::FindEntryAt(int type, int index) {
    // The index counts from 0 among the entries of that type, in slot order.
    if (index < 0 || !Load(false)) return std::nullopt;
    const auto slot = FindSlot(std::nullopt, type, index);
    if (!slot) {
        Fail("Entrée absente du conteneur de ressources");
        return std::nullopt;
    }
    const std::string name = platform::text::FromCp1252(ReadRecord(*slot).name);
    if (!OpenEntry(name, type)) return std::nullopt;
    // OpenEntry finds the first entry of that name; an earlier namesake is
    // what the caller reaches under that name anyway.
    return name;
}

bool XResourceFile::DeleteEntry(const std::optional<std::string>& name, int type) {
    if (!Load(false)) return false;
    const auto slot = FindSlot(name, type, 0);
    if (!slot) return Fail("Entrée absente du conteneur de ressources");
    // Only the record is cleared; the entry's data bytes stay where they are, so no other offset
    // changes.
    WriteRecord(*slot, Record{});
    const bool ok = Commit();
    Reset();
    return ok;
}

std::size_t XResourceFile::Read(void* buffer, std::size_t count) {
    // An entry being created cannot be read back.
    if (!m_slot || m_created) return 0;
    // Read in pieces of 8, a 10-byte entry gives 8, then 2, then 0.
    const std::size_t left = m_record.length - m_read;
    const std::size_t n = std::min(count, left);
    // An empty entry reads into an empty buffer, which may be no pointer at all.
    if (n == 0) return 0;
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    m_read += static_cast<std::uint32_t>(n);
    return n;
}

bool XResourceFile::Write(const void* buffer, std::size_t count) {
    if (!m_slot) return false;
    // An existing entry may not outgrow its place, as other data can follow it: with 80 of 100
    // bytes written, 30 more are refused. A new entry lies at the end and can grow.
    if (!m_created && static_cast<std::uint64_t>(m_written) + count > m_record.length) {
        m_writeRefused = true;
        return false;
    }
    if (m_bytes.size() + count > kMaxFileSize) {
        // A refusal sticks: Close then writes nothing, not even the parts accepted before, and
        // reports failure.
        m_writeRefused = true;
        return false;
    }
    const std::size_t end = m_position + count;
    if (end > m_bytes.size()) m_bytes.resize(end);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position = end;
    m_written += static_cast<std::uint32_t>(count);
    return true;
}

// Writes m_bytes as a whole, so the records must be up to date before the call. Exceptions become
// false and a message here, because Close also runs in the destructor, where one that escaped
// would end the program.
bool XResourceFile::Commit() {
    try {
        std::error_code ec;
        const auto folder = std::filesystem::path(m_path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        platform::ReplaceFileContents(
            m_path, std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()), {},
            BeforeReplaceHook());
        return true;
    } catch (const std::exception& e) {
        m_error = platform::text::Format("Impossible d'écrire le conteneur de ressources %s : %s",
                                         m_path.c_str(), e.what());
        return false;
    }
}

bool XResourceFile::Close() {
    // Makes a second Close harmless, such as the destructor's after an explicit one.
    if (!m_loaded) return true;
    bool ok = true;
    // Without written bytes the file stays untouched, even for an entry just created.
    if (m_slot && m_written > 0 && !m_writeRefused) {
        // The entry takes the length actually written: 60 bytes written over an entry of 100 leave
        // one of 60.
        m_record.size = m_record.length = m_written;
        WriteRecord(*m_slot, m_record);
        if (m_created) {
            // A namesake after a free slot that the new entry took is the entry
            // it replaces: one write swaps them.
            const std::size_t slots = SlotCount();
            // CreateEntry took the first slot that fitted, so a namesake can only come after it.
            for (std::size_t s = *m_slot + 1; s < slots; ++s) {
                const Record r = ReadRecord(s);
                if (!r.IsFree() && r.type == m_record.type && r.name == m_record.name)
                    WriteRecord(s, Record{});
            }
        }
        ok = Commit();
    } else if (m_writeRefused) {
        m_error = "Écriture refusée : l'entrée dépasse sa place dans le conteneur de ressources";
        ok = false;
    }
    const std::string error = m_error;
    Reset();
    m_error = error;
    return ok;
}
