// The binary archive of the site file and of the other stored objects.
//
// Little-endian numbers; texts with a 1-, 3- or 7-byte length prefix in
// Windows-1252 (the 16-bit marked form is read as well); counts; objects
// preceded by a class tag (new class: 0xFFFF, schema, name) or by the index of
// an earlier class or object; object arrays and lists as a count and that many
// objects. A storing archive fills a memory buffer that is then written to
// disk atomically, or hands its bytes on through a buffer of fixed size as
// they come (a large site then never stands whole in memory); a loading
// archive reads a buffer held whole, or a file through a window that moves
// along it (a large file is read a few blocks ahead on a thread of its own,
// so that the copy from the disk cache runs beside the records), and believes
// no length, count or index from the file beyond the bytes left.
#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/DateTime.h"
#include "platform/archive/Serializable.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform {

class ArchiveDocument;

// The bytes of a file for a loading archive, in room that is not cleared
// first: a large site is written into it once, by the read itself, where a
// text made to its size would be filled with zeros before.
class ArchiveBytes {
public:
    ArchiveBytes() = default;
    explicit ArchiveBytes(std::size_t size) : m_data(size ? new char[size] : nullptr), m_size(size) {}
    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::string_view view() const { return {m_data.get(), m_size}; }
    friend bool operator==(const ArchiveBytes& bytes, std::string_view other) {
        return bytes.view() == other;
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

class Archive {
public:
    // The version of the site file written today; readers gate their fields on FileVersion().
    static constexpr std::uint16_t kCurrentVersion = 57;

    // A storing archive, writing into memory.
    Archive();
    // A storing archive that hands its bytes to sink in order, in pieces of
    // about blockBytes (larger only for a larger text); Finish hands the last.
    using Sink = std::function<void(std::string_view)>;
    static constexpr std::size_t kStreamBlock = 64 * 1024;
    explicit Archive(Sink sink, std::size_t blockBytes = kStreamBlock);
    // A loading archive over the given bytes.
    explicit Archive(std::string bytes);
    explicit Archive(ArchiveBytes bytes);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    ~Archive();

    // A loading archive over a file, read as the records ask for its bytes;
    // an unreadable file raises Generic.
    static Archive Load(const std::filesystem::path& file);
    // Writes what was stored into a temporary file beside the target and
    // renames it over the target; a failure raises Generic and leaves the old file.
    void SaveTo(const std::filesystem::path& file) const;

    // Room for that many bytes and objects in a storing archive: a large site
    // then grows its buffer (unless it streams) and its table of objects
    // written once, instead of copying them at every doubling.
    void Reserve(std::size_t bytes, std::size_t objects = 0) {
        if (!m_storing) return;
        if (!m_sink) m_buffer.reserve(bytes);
        if (objects > 0) m_storeMap.Reserve(objects);
    }
    // Hands what a streaming archive still holds to its sink.
    void Finish();

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    // What was stored (by a streaming archive: what it has not handed on yet),
    // or the bytes being read (of a file: all its bytes, read again).
    const std::string& Bytes() const {
        if (m_storing) m_buffer.resize(m_pos);
        else if (m_source) ReadWholeFile();
        else if (m_held.size() > m_buffer.size()) m_buffer.assign(m_held.view());
        return m_buffer;
    }
    // Loading: the offset of the next byte in the file.
    std::size_t Position() const { return m_base + m_pos; }
    // Loading a file: what its size at opening leaves past the position.
    std::size_t Remaining() const {
        if (m_storing) return m_buffer.size() - m_pos;
        return m_source ? static_cast<std::size_t>(m_fileSize) - Position() : m_inSize - m_pos;
    }

    void SetDocument(ArchiveDocument* document) { m_document = document; }
    ArchiveDocument* GetDocument() const { return m_document; }

    // The file version that records read by (the header sets it once read);
    // kCurrentVersion unless set.
    void SetFileVersion(std::uint16_t version) { m_fileVersion = version; }
    std::uint16_t FileVersion() const { return m_fileVersion; }

    // Characters that Windows-1252 could not hold, written as "?" so far.
    int UnmappedCharacters() const { return m_unmapped; }

    // Plain numbers. Records read and write them field by field, so they
    // are inline: a check of the bytes left and a copy.
    void WriteU8(std::uint8_t v) { Put(v); }
    void WriteU16(std::uint16_t v) { Put(v); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteU32(std::uint32_t v) { Put(v); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU64(std::uint64_t v) { Put(v); }
    void WriteI64(std::int64_t v) { WriteU64(static_cast<std::uint64_t>(v)); }
    void WriteF64(double v) { Put(std::bit_cast<std::uint64_t>(v)); }
    void WriteBytes(std::string_view bytes);
    std::uint8_t ReadU8() { return Get<std::uint8_t>(); }
    std::uint16_t ReadU16() { return Get<std::uint16_t>(); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::uint32_t ReadU32() { return Get<std::uint32_t>(); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    std::uint64_t ReadU64() { return Get<std::uint64_t>(); }
    std::int64_t ReadI64() { return static_cast<std::int64_t>(ReadU64()); }
    double ReadF64() { return std::bit_cast<double>(ReadU64()); }
    std::string ReadBytes(std::size_t n);
    void Skip(std::size_t n) { Take(n); }
    // A run of plain numbers in the file's order, each in the form of its
    // own type (double as WriteF64, the integers as their Write forms): the
    // room or the bytes left are checked once for the whole run, where a
    // record of a hundred fields would check them a hundred times. A read
    // short of the whole run raises EndOfFile and sets none of them.
    template <class... V> void WriteFields(V... values);
    template <class... V> void ReadFields(V&... values);

    // Texts: program texts are UTF-8, the file holds Windows-1252.
    void WriteString(std::string_view utf8);
    // The 16-bit marked form (0xFF 0xFFFE, a length prefix, UTF-16LE units);
    // written only by tools and tests, since writers use the 8-bit form.
    void WriteWideString(std::string_view utf8);
    std::string ReadString();
    // The same into a text of the caller's, whose room is reused. Most
    // texts of a record are empty or short and plain ASCII within the bytes
    // held: those are read here, the rest (and every error) by ReadTextSlow.
    void ReadString(std::string& into) {
        if (!m_storing && m_pos < m_inSize) {
            const char* at = In() + m_pos;
            const auto length = static_cast<unsigned char>(*at);
            if (length == 0) {
                into.clear();
                ++m_pos;
                return;
            }
            if (length < 0xFF && length < m_inSize - m_pos && IsPlainAscii(at + 1, length)) {
                into.assign(at + 1, length);
                m_pos += 1 + std::size_t{length};
                return;
            }
        }
        ReadTextSlow(into);
    }
    // Steps over a text as ReadString would read it.
    void SkipString() {
        if (!m_storing && m_pos < m_inSize) {
            const auto length = static_cast<unsigned char>(In()[m_pos]);
            if (length < 0xFF && length < m_inSize - m_pos) {
                m_pos += 1 + std::size_t{length};
                return;
            }
        }
        SkipTextSlow();
    }
    // N bytes holding a zero-terminated text (old files); the text is cut at the
    // first zero, or takes all N bytes when there is none.
    void WriteFixedText(std::string_view utf8, std::size_t n);
    std::string ReadFixedText(std::size_t n);

    // Counts: u16 below 0xFFFF, else 0xFFFF and a u32, else 0xFFFFFFFF and a u64.
    void WriteCount(std::uint64_t count);
    std::uint64_t ReadCount();
    // A count of items that take at least minItemBytes each: a count the bytes
    // left cannot hold raises EndOfFile before anything is allocated.
    std::size_t ReadCount(std::size_t minItemBytes);

    // The date-time form: i32 status, then the f64 value.
    void WriteDateTime(const DateTime& t);
    DateTime ReadDateTime();

    // An object with its class tag, or the null tag for none. An object written
    // twice is written the second time as a back-reference.
    void WriteObject(const Serializable* object);
    // Asks for the memory where an object soon written is looked up: the
    // look-ups of a long run of objects land anywhere in a table larger
    // than the core's caches, each a wait when it comes unasked.
    void WillWriteObject(const Serializable* object) const { m_storeMap.Prefetch(object); }
    // Reads an object the caller will own: null for the null tag; BadClass when
    // it is not a T; BadIndex for a back-reference to an object that already
    // has an owner (an object has one owner; one the archive keeps is handed over).
    // Later links may still name the object: an owner that frees it before the
    // read ends must read it with ReadObjectReference instead.
    template <class T> std::unique_ptr<T> ReadObject();
    // Reads a link to an object: a back-reference gives the earlier object, a
    // new object is read and kept by the archive (TakeAdopted hands those over).
    template <class T> T* ReadObjectReference();
    std::vector<std::unique_ptr<Serializable>> TakeAdopted();
    // An object read with ReadObject that its owner drops before the read
    // ends: the archive keeps it until it closes, so that later links to it
    // still reach it.
    void Keep(std::unique_ptr<Serializable> object);

    // Records read apart, on other threads, from a loading archive that holds
    // its bytes in memory (not one reading a file through a window): this
    // archive reads the tags and steps over the records, each part archive
    // reads records of its own stretch of the bytes, then the objects are
    // entered here in the order of the file, so that later links reach them.
    bool HoldsAllBytes() const { return !m_storing && !m_source; }
    // The bytes such an archive reads, the first at its offset 0 (a part's at its own first offset).
    std::string_view HeldBytes() const {
        if (!HoldsAllBytes()) return {};
        return {In(), m_inSize};
    }
    // The tag of the next object when it is the null tag (0) or starts a new
    // object of exactly that class: its entry in the table of objects read
    // (1 and above), which SetObjectRead fills. For any other tag, or a tag
    // that the normal read would refuse, -1, and nothing was read.
    std::int64_t ReadNewObjectTag(const ClassInfo& cls);
    // The object read for an entry that ReadNewObjectTag gave, whose owner is the caller.
    void SetObjectRead(std::size_t entry, Serializable* object);
    // The two bytes that open the record of a new object of that class from
    // here on, once its class was read (the short tag that names it; none
    // for a class not read yet or named by the long form): a tag that
    // ReadNewObjectTag takes. Records found apart by this tag are entered
    // with AddNewObjects, n of them in the file's order, in place of n
    // calls of ReadNewObjectTag; their first entry is returned.
    std::optional<std::uint16_t> NewObjectTag(const ClassInfo& cls) const;
    std::size_t AddNewObjects(const ClassInfo& cls, std::size_t n);
    // Where the read stands, and back to it: the position and the table of
    // objects read (entries made since are dropped, their objects not freed).
    struct ReadMark {
        std::size_t position = 0;
        std::size_t entries = 0;
    };
    ReadMark Mark() const { return {m_pos, m_loadMap.size()}; }
    void Rewind(const ReadMark& mark);
    // A loading archive over this one's bytes from the offset from to the
    // offset to, with its version and document, and no object read yet; for
    // an archive that holds all its bytes, which must outlive the part.
    Archive Part(std::size_t from, std::size_t to) const;

    // Object arrays and lists: a count, then that many objects. Reading
    // replaces the contents of the vector.
    template <class T> void WriteObjectArray(const std::vector<std::unique_ptr<T>>& items);
    template <class T> void ReadObjectArray(std::vector<std::unique_ptr<T>>& items);
    // An array of T that nobody keeps (an obsolete part of a record): its
    // objects are read as links, so that later links to them still reach them.
    template <class T> void SkipObjectArray();

private:
    struct LoadEntry {
        const ClassInfo* cls = nullptr; // a class entry, or the class of an object entry
        Serializable* object = nullptr; // an object entry (null once its read failed)
        bool isClass = false;
        bool owned = false; // handed to an owner by ReadObject
    };
    enum class Want { Owner, Reference };

    // The file a loading archive reads, block by block.
    class FileSource;

    void NeedStoring() const;
    void NeedLoading() const;
    static bool IsPlainAscii(const char* p, std::size_t n) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < n; ++i)
            any |= static_cast<unsigned char>(p[i]);
        return any < 0x80;
    }
    void ReadTextSlow(std::string& into);
    void SkipTextSlow();
    // At least n bytes in a loading archive's window, else EndOfFile.
    void Need(std::size_t n);
    // Moves the window of a file on so that it holds at least n bytes from
    // the position, when the file has them.
    void Refill(std::size_t n);
    void ReadWholeFile() const;
    // A loading archive over a file of that size, read through a window.
    Archive(std::unique_ptr<FileSource> source, std::uint64_t size);
    void StartLoadMap();
    // The bytes a loading archive reads.
    const char* In() const { return m_window ? m_window : m_buffer.data(); }
    // The next n bytes of a loading archive; Need's error when they are not there.
    const char* Take(std::size_t n) {
        if (m_storing || n > m_inSize - m_pos) Need(n);
        const char* p = In() + m_pos;
        m_pos += n;
        return p;
    }
    // Unsigned numbers, little-endian in the file whatever the machine.
    template <class U> static U LittleEndian(U v) {
        if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) {
            U r = 0;
            for (std::size_t i = 0; i < sizeof(U); ++i, v >>= 8)
                r = static_cast<U>((r << 8) | (v & 0xFF));
            return r;
        }
        return v;
    }
    // Storing: the buffer's size is its room, m_pos what is stored in it.
    char* Room(std::size_t n) {
        if (m_buffer.size() - m_pos < n) MakeRoom(n);
        char* p = m_buffer.data() + m_pos;
        m_pos += n;
        return p;
    }
    void MakeRoom(std::size_t n);
    void Drain();
    template <class U> void Put(U v) {
        if (!m_storing) NeedStoring();
        v = LittleEndian(v);
        std::memcpy(Room(sizeof(U)), &v, sizeof(U));
    }
    template <class U> U Get() {
        U v;
        std::memcpy(&v, Take(sizeof(U)), sizeof(U));
        return LittleEndian(v);
    }
    [[noreturn]] void Fail(ArchiveCause cause, const std::string& what) const;
    std::uint64_t ReadLengthPrefix(bool& wide);
    void WriteLengthPrefix(std::uint64_t length);
    void WriteClassTag(const ClassInfo& cls);
    // Reads a tag and the object it names; created receives the object when
    // this call made it (or, for an owner, when the archive held it).
    Serializable* ReadObjectTagged(bool (*isA)(const Serializable*), Want want,
                                   std::unique_ptr<Serializable>& created);

    mutable std::string m_buffer; // Bytes() trims a storing archive's room
    std::size_t m_pos = 0;        // loading: the read position in the bytes held; storing: the bytes held
    // Loading from a file: a window of its bytes, held by the source, which
    // starts at m_base in the file, instead of m_buffer; m_inSize is the size
    // of what the window or the buffer holds; m_fileSize the file's size at
    // opening (or where its end was met, when it has shrunk since).
    std::unique_ptr<FileSource> m_source;
    // Bytes handed over whole, which the window then shows.
    ArchiveBytes m_held;
    const char* m_window = nullptr;
    std::size_t m_base = 0;
    std::uint64_t m_fileSize = 0;
    std::size_t m_inSize = 0;
    Sink m_sink;
    std::size_t m_block = 0;
    bool m_storing = true;
    ArchiveDocument* m_document = nullptr;
    std::uint16_t m_fileVersion = kCurrentVersion;
    int m_unmapped = 0;
    int m_depth = 0;

    // Storing: index of each class and object written; classes and objects
    // share one numbering from 1 (0 is the null tag, and answers "not written").
    // A table of open addressing rather than a map of nodes: a large site
    // writes a hundred thousand objects, and a node made for each cost more
    // than some of their records.
    class WrittenNumbers {
    public:
        void Reserve(std::size_t count) {
            if (count * 2 > m_slots.size()) Grow(count * 2);
        }
        std::uint32_t Find(const void* key) const {
            if (m_slots.empty()) return 0;
            for (std::size_t i = Slot(key);; i = (i + 1) & (m_slots.size() - 1)) {
                if (m_slots[i].key == key) return m_slots[i].number;
                if (!m_slots[i].key) return 0;
            }
        }
        // For a key not there yet.
        void Insert(const void* key, std::uint32_t number);
        void Prefetch(const void* key) const {
            if (!m_slots.empty()) __builtin_prefetch(m_slots.data() + Slot(key));
        }

    private:
        struct Entry {
            const void* key = nullptr;
            std::uint32_t number = 0;
        };
        std::size_t Slot(const void* key) const {
            return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                            m_shift);
        }
        void Grow(std::size_t atLeast);
        std::vector<Entry> m_slots; // a power of two, at most half full
        std::size_t m_count = 0;
        unsigned m_shift = 64;
    };
    WrittenNumbers m_storeMap;
    std::uint32_t m_storeCount = 1;
    // Loading: entry 0 is the null object.
    std::vector<LoadEntry> m_loadMap;
    std::vector<std::unique_ptr<Serializable>> m_adopted;
    std::vector<std::unique_ptr<Serializable>> m_kept; // dropped by their owners, see Keep
};

namespace detail {
// The unsigned form a number takes in the file; the archive knows no others.
template <class V>
using FieldBits =
    std::conditional_t<sizeof(V) == 1, std::uint8_t,
                       std::conditional_t<sizeof(V) == 2, std::uint16_t,
                                          std::conditional_t<sizeof(V) == 4, std::uint32_t, std::uint64_t>>>;
template <class V>
constexpr bool kPlainField =
    std::is_same_v<V, double> || std::is_same_v<V, std::uint8_t> || std::is_same_v<V, std::uint16_t> ||
    std::is_same_v<V, std::int16_t> || std::is_same_v<V, std::uint32_t> || std::is_same_v<V, std::int32_t> ||
    std::is_same_v<V, std::uint64_t> || std::is_same_v<V, std::int64_t>;
} // namespace detail

template <class... V> void Archive::WriteFields(V... values) {
    static_assert((detail::kPlainField<V> && ...), "a field of the archive is a double or a sized integer");
    if (!m_storing) NeedStoring();
    char* p = Room((sizeof(V) + ...));
    auto one = [&p](auto value) {
        const auto bits = LittleEndian(std::bit_cast<detail::FieldBits<decltype(value)>>(value));
        std::memcpy(p, &bits, sizeof bits);
        p += sizeof bits;
    };
    (one(values), ...);
}

template <class... V> void Archive::ReadFields(V&... values) {
    static_assert((detail::kPlainField<V> && ...), "a field of the archive is a double or a sized integer");
    const char* p = Take((sizeof(V) + ...));
    auto one = [&p](auto& value) {
        using Bits = detail::FieldBits<std::remove_reference_t<decltype(value)>>;
        Bits bits;
        std::memcpy(&bits, p, sizeof bits);
        p += sizeof bits;
        value = std::bit_cast<std::remove_reference_t<decltype(value)>>(LittleEndian(bits));
    };
    (one(values), ...);
}

template <class T> std::unique_ptr<T> Archive::ReadObject() {
    std::unique_ptr<Serializable> created;
    // Most objects of an array are of its very class: the type is compared
    // before the search through the bases.
    ReadObjectTagged(
        [](const Serializable* o) { return o && (typeid(*o) == typeid(T) || dynamic_cast<const T*>(o)); },
        Want::Owner, created);
    return std::unique_ptr<T>(static_cast<T*>(created.release()));
}

template <class T> T* Archive::ReadObjectReference() {
    std::unique_ptr<Serializable> created;
    Serializable* object = ReadObjectTagged(
        [](const Serializable* o) { return dynamic_cast<const T*>(o) != nullptr; }, Want::Reference, created);
    if (created) m_adopted.push_back(std::move(created));
    return static_cast<T*>(object);
}

template <class T> void Archive::WriteObjectArray(const std::vector<std::unique_ptr<T>>& items) {
    WriteCount(items.size());
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + kAhead < items.size()) WillWriteObject(items[i + kAhead].get());
        WriteObject(items[i].get());
    }
}

template <class T> void Archive::ReadObjectArray(std::vector<std::unique_ptr<T>>& items) {
    const std::size_t count = ReadCount(2); // every object takes at least its 2-byte tag
    std::vector<std::unique_ptr<T>> read;   // grows with what is really read, never by the count alone
    for (std::size_t i = 0; i < count; ++i)
        read.push_back(ReadObject<T>());
    items = std::move(read);
}

template <class T> void Archive::SkipObjectArray() {
    const std::size_t count = ReadCount(2);
    for (std::size_t i = 0; i < count; ++i)
        ReadObjectReference<T>();
}

} // namespace platform
