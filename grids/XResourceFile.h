// The resource container: one file of small named, typed blocks ("entries")
// that the grids keep their column layouts in (type 93) and the survey
// document its constraint settings (type 111, "Contrain").
//
// Layout of the file, little-endian: version (u16, 0x0300), slot count N
// (i16, 500 when new), N directory records of 71 bytes, then the data blocks
// at the absolute offsets their records give.
//
// Every change reaches the disk whole: the container is read into memory
// when an operation needs it, changed there, and written to a temporary
// file renamed over the old one when the entry is closed (or when a slot is
// freed), so a crash at any point leaves the old or the new container, never
// a half-written one. Each object holds its own current entry.
//
// A file that is not a container (too short, a directory that overruns the
// file, an entry whose block lies outside it) is refused: the operations
// report failure and GetError tells why.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class XResourceFile {
public:
    static constexpr std::uint16_t kVersion = 0x0300;
    static constexpr int kInitialSlots = 500;
    static constexpr int kGrowSlots = 10;
    static constexpr int kRecordSize = 71;
    static constexpr int kHeaderSize = 4;
    // No container of the program comes near this; a bigger file is refused
    // rather than read into memory.
    static constexpr std::uint64_t kMaxFileSize = 64u << 20;

    explicit XResourceFile(std::string path);
    ~XResourceFile();
    XResourceFile(const XResourceFile&) = delete;
    XResourceFile& operator=(const XResourceFile&) = delete;

    // A new entry, or the entry of the same type and name replaced; its data
    // goes at the end of the file. False when the container cannot be read
    // or made.
    bool CreateEntry(const std::string& name, int type, const std::string& description);
    // The first entry of the type whose name matches (any name when none).
    bool OpenEntry(const std::optional<std::string>& name, int type);
    // The index-th entry of the type in directory order; its name, or none.
    std::optional<std::string> FindEntryAt(int type, int index);
    // Frees the slot of the first match; false when the container or the
    // entry is missing, or the change could not be written.
    bool DeleteEntry(const std::optional<std::string>& name, int type);

    // Never past the end of the current entry's data.
    std::size_t Read(void* buffer, std::size_t count);
    // At the current position. An entry that was opened (not created) is
    // overwritten in place and cannot grow: a write past its length is
    // refused (false) and the entry is not written back.
    bool Write(const void* buffer, std::size_t count);
    std::uint32_t GetEntryLength() const { return m_entryLength; }
    // Writes the entry back when data was written through it; false when
    // that failed (the container on disk is then unchanged).
    bool Close();

    const std::string& GetPath() const { return m_path; }
    // Why the last failing operation failed (French, for the user); empty
    // after a success.
    const std::string& GetError() const { return m_error; }
    // The version word read from the container.
    std::uint16_t GetVersion() const { return m_version; }

    // The program's container: in the user's configuration folder, the
    // program folder being read-only here. Tests point it elsewhere.
    static std::string ProgramContainerPath();
    static void SetProgramContainerPath(std::string path);

    // Runs just before a changed container is renamed over the old one
    // (tests stop the process there).
    static void SetBeforeReplaceHook(std::function<void()> hook);

    // Matching of names: the first 8 characters, ignoring case.
    static bool NamesMatch(const std::string& caller, const std::string& stored);

    struct Record {
        std::int8_t type = 0;
        std::string name; // as stored (upper case, at most 8 bytes)
        std::uint16_t year = 0;
        std::uint8_t day = 0, month = 0, minute = 0, hour = 0, second = 0;
        std::string description;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint16_t userWord = 0;
        bool IsFree() const { return type == 0 && name.empty(); }
    };

private:
    bool Load(bool create);
    bool Commit();
    void Reset();
    std::size_t SlotCount() const;
    Record ReadRecord(std::size_t slot) const;
    void WriteRecord(std::size_t slot, const Record& record);
    // The slot of the first entry of the type matching the name, or none.
    std::optional<std::size_t> FindSlot(const std::optional<std::string>& name, int type, int skip) const;
    void Grow();
    bool Fail(std::string message);

    std::string m_path;
    std::vector<std::uint8_t> m_bytes; // the whole container while an entry is open
    bool m_loaded = false;
    std::uint16_t m_version = 0;
    std::optional<std::size_t> m_slot; // the current entry's directory slot
    Record m_record;                   // the current entry's directory record
    bool m_created = false;            // the current entry is new (its block grows at the end)
    std::size_t m_position = 0;        // absolute position of the next read or write
    std::uint32_t m_read = 0;
    std::uint32_t m_written = 0;
    bool m_writeRefused = false;
    std::uint32_t m_entryLength = 0; // of the entry found or opened last
    std::string m_error;
};
