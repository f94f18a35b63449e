#include "platform/archive/Archive.h"
#include "platform/system/FileReplace.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::size_t kMaxClassName = 64; // longer names belong to no class of ours
constexpr int kMaxDepth = 200;            // objects nested inside objects' records

std::string Utf16ToUtf8(std::string_view units) {
    std::string out;
    const std::size_t n = units.size() / 2;
    auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(units[2 * i]) |
                                     (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        text::AppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8) {
    std::string out;
    auto put = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = text::NextCodePoint(utf8, pos);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

} // namespace

Archive::Archive() = default;

Archive::Archive(Sink sink, std::size_t blockBytes) : m_sink(std::move(sink)), m_block(blockBytes) {
    if (m_block == 0) m_block = 1;
    m_buffer.resize(m_block);
}

Archive::Archive(std::string bytes) : m_buffer(std::move(bytes)), m_storing(false) {
    m_inSize = m_buffer.size();
    StartLoadMap();
}

Archive::Archive(ArchiveBytes bytes) : m_held(std::move(bytes)), m_storing(false) {
    m_window = m_held.data();
    m_inSize = m_held.size();
    StartLoadMap();
}

void Archive::StartLoadMap() {
    // A site's records take some hundreds of bytes each: the table of the
    // objects read is sized once for a large file rather than copied at
    // every doubling as it fills.
    m_loadMap.reserve(1 + Remaining() / 512);
    m_loadMap.push_back(LoadEntry{});
}

Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

// A file read in blocks. A large one is read by a thread of its own a few
// blocks ahead of the records, so that the kernel's copy of the next blocks
// runs while the records of this one are read; a small one, where a thread
// would cost more than it saves, is read as the records ask.
class Archive::FileSource {
public:
    // Room before each block for what the window keeps of the block before.
    static constexpr std::size_t kHead = 4096;
    // Blocks of some megabytes: smaller ones hand over so often that the
    // two threads spend more time waking each other than the copy saves.
    static constexpr std::size_t kBlock = 4 * 1024 * 1024;
    static constexpr std::size_t kBlocksAhead = 3;
    static constexpr std::uint64_t kThreadedFrom = 2 * kBlock;
    // A pipe or a device, read to its end as the reader asks.
    static constexpr std::uint64_t kUnknownSize = UINT64_MAX;

    FileSource(int fd, std::filesystem::path path, std::uint64_t size)
        : m_fd(fd), m_path(std::move(path)), m_left(size),
          m_blockSize(static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, kBlock))) {
        if (size < kThreadedFrom || size == kUnknownSize) return;
        for (std::size_t i = 0; i < kBlocksAhead; ++i)
            m_spare.push_back(MakeBlock());
        try {
            m_thread = std::thread([this] { ReadAhead(); });
        } catch (const std::system_error&) {
            // No thread to be had: the records read the blocks themselves.
        }
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        ::close(m_fd);
    }

    int Fd() const { return m_fd; }
    const std::filesystem::path& Path() const { return m_path; }

    // A window that holds the kept bytes (which may lie in the current window)
    // followed by at least n - kept bytes more of the file, when it has them;
    // ended says that its end was met.
    struct Window {
        const char* bytes;
        std::size_t size;
        bool ended;
    };
    Window Next(const char* keep, std::size_t kept, std::size_t n) {
        Block next = Take();
        if (next.size > 0 && kept <= kHead && kept + next.size >= n) {
            char* start = next.Data() - kept;
            if (kept > 0) std::memcpy(start, keep, kept);
            GiveBack(std::move(m_current));
            m_current = std::move(next);
            m_joined = std::vector<char>();
            return {start, kept + m_current.size, false};
        }
        // A text or a run longer than a block, or the end of the file: the
        // window is a copy of the kept bytes and of as many blocks as it needs.
        std::vector<char> joined;
        joined.reserve(std::max(n, kept + next.size));
        joined.insert(joined.end(), keep, keep + kept);
        bool ended = next.size == 0;
        for (;;) {
            if (next.size > 0) joined.insert(joined.end(), next.Data(), next.Data() + next.size);
            GiveBack(std::move(next));
            if (ended || joined.size() >= n) break;
            next = Take();
            ended = next.size == 0;
        }
        GiveBack(std::move(m_current));
        m_joined = std::move(joined);
        return {m_joined.data(), m_joined.size(), ended};
    }

private:
    struct Block {
        std::unique_ptr<char[]> room;
        std::size_t size = 0;
        char* Data() const { return room.get() + kHead; }
    };
    // A small file gets blocks of its own size.
    Block MakeBlock() const { return {std::make_unique_for_overwrite<char[]>(kHead + m_blockSize), 0}; }

    // Reads the next block, up to the size the file had at opening; an
    // error raises Generic. Called by one thread at a time.
    void Fill(Block& block) {
        block.size = 0;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(m_blockSize, m_left));
        while (block.size < want) {
            const ssize_t got = ::read(m_fd, block.Data() + block.size, want - block.size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ArchiveError(ArchiveCause::Generic, "Erreur de lecture du fichier " + m_path.string());
            if (got == 0) {
                m_left = 0; // shorter than at opening
                break;
            }
            block.size += static_cast<std::size_t>(got);
        }
        m_left -= std::min<std::uint64_t>(m_left, block.size);
    }

    // The next block of the file; one of size 0 at its end.
    Block Take() {
        if (!m_thread.joinable()) {
            Block block;
            if (m_spare.empty()) {
                block = MakeBlock();
            } else {
                block = std::move(m_spare.back());
                m_spare.pop_back();
            }
            Fill(block);
            return block;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
        if (!m_ready.empty()) {
            Block block = std::move(m_ready.front());
            m_ready.pop_front();
            return block;
        }
        if (!m_error.empty()) throw ArchiveError(ArchiveCause::Generic, m_error);
        return Block{};
    }

    void GiveBack(Block block) {
        if (!block.room) return;
        if (!m_thread.joinable()) {
            m_spare.push_back(std::move(block));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(block));
        }
        m_changed.notify_all();
    }

    void ReadAhead() {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_spare.empty() || m_stop; });
                if (m_stop) return;
                block = std::move(m_spare.back());
                m_spare.pop_back();
            }
            std::string error;
            try {
                Fill(block);
            } catch (const ArchiveError& e) {
                error = e.what();
            }
            {
                std::lock_guard lock(m_mutex);
                if (!error.empty() || block.size == 0) {
                    m_error = std::move(error);
                    m_ended = true;
                } else {
                    m_ready.push_back(std::move(block));
                }
            }
            m_changed.notify_all();
            if (m_ended) return;
        }
    }

    const int m_fd;
    const std::filesystem::path m_path;
    std::uint64_t m_left; // of the size at opening; the reading thread's alone once it runs
    const std::size_t m_blockSize;
    Block m_current;
    std::vector<char> m_joined;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Block> m_spare;
    std::deque<Block> m_ready;
    bool m_stop = false;
    bool m_ended = false;
    std::string m_error;
};

Archive Archive::Load(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        throw ArchiveError(ArchiveCause::Generic, "Impossible d'ouvrir le fichier " + file.string());
    }
    if (!S_ISREG(st.st_mode)) {
        // A pipe or a device tells no size: what it gives is read whole first.
        FileSource source(fd, file, FileSource::kUnknownSize);
        std::string all;
        for (FileSource::Window w{nullptr, 0, false}; !w.ended;) {
            w = source.Next(nullptr, 0, 1);
            all.append(w.bytes, w.size);
        }
        return Archive(std::move(all));
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    Archive ar(std::make_unique<FileSource>(fd, file, size), size);
    // A file that cannot be read says so at once, not at its first record.
    if (size > 0) ar.Refill(1);
    return ar;
}

// The file is read as it stood at opening: its size then bounds what
// lengths and counts may claim, and bytes it gained since are not read.
Archive::Archive(std::unique_ptr<FileSource> source, std::uint64_t size)
    : m_source(std::move(source)), m_fileSize(size), m_storing(false) {
    StartLoadMap();
}

void Archive::Refill(std::size_t n) {
    const FileSource::Window w = m_source->Next(m_window + m_pos, m_inSize - m_pos, n);
    m_base += m_pos;
    m_pos = 0;
    m_window = w.bytes;
    m_inSize = w.size;
    if (w.ended) m_fileSize = m_base + m_inSize;
}

void Archive::ReadWholeFile() const {
    std::string all;
    char block[kStreamBlock];
    while (all.size() < m_fileSize) {
        const auto ask = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, m_fileSize - all.size()));
        const ssize_t got = ::pread(m_source->Fd(), block, ask, static_cast<off_t>(all.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw ArchiveError(ArchiveCause::Generic, "Erreur de lecture du fichier " + m_source->Path().string());
        if (got == 0) break;
        all.append(block, static_cast<std::size_t>(got));
    }
    m_buffer = std::move(all);
}

void Archive::SaveTo(const std::filesystem::path& file) const {
    NeedStoring();
    if (!WriteFileReplacing(file, Bytes()))
        throw ArchiveError(ArchiveCause::Generic, "Impossible d'écrire le fichier " + file.string());
}

void Archive::MakeRoom(std::size_t n) {
    if (m_sink) {
        Drain();
        if (m_buffer.size() < n) m_buffer.resize(n);
        return;
    }
    m_buffer.resize(std::max({m_buffer.size() * 2, m_pos + n, std::size_t{256}}));
}

void Archive::Drain() {
    if (m_pos == 0) return;
    m_sink(std::string_view(m_buffer.data(), m_pos));
    m_pos = 0;
}

void Archive::Finish() {
    NeedStoring();
    if (m_sink) Drain();
}

void Archive::Fail(ArchiveCause cause, const std::string& what) const {
    throw ArchiveError(cause, what + " (octet " + std::to_string(Position()) + ")");
}

void Archive::NeedStoring() const {
    if (!m_storing)
        throw ArchiveError(ArchiveCause::ReadOnly, "Écriture dans une archive ouverte en lecture");
}

void Archive::NeedLoading() const {
    if (m_storing)
        throw ArchiveError(ArchiveCause::WriteOnly, "Lecture dans une archive ouverte en écriture");
}

void Archive::Need(std::size_t n) {
    NeedLoading();
    // Past the bytes the file may still hold, nothing is read nor made room for.
    if (n > Remaining()) Fail(ArchiveCause::EndOfFile, "Fin de fichier inattendue");
    if (n > m_inSize - m_pos && m_source) Refill(n);
    if (n > m_inSize - m_pos) Fail(ArchiveCause::EndOfFile, "Fin de fichier inattendue");
}

// ---- plain numbers ----

void Archive::WriteBytes(std::string_view bytes) {
    NeedStoring();
    if (m_sink && bytes.size() >= m_block) {
        // Past the buffer's size: handed on as it stands rather than copied.
        Drain();
        m_sink(bytes);
        return;
    }
    if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

std::string Archive::ReadBytes(std::size_t n) {
    return std::string(Take(n), n);
}

// ---- texts ----

void Archive::WriteLengthPrefix(std::uint64_t length) {
    if (length < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<std::uint16_t>(length));
    } else if (length < 0xFFFFFFFFu) {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(0xFFFFFFFFu);
        WriteU64(length);
    }
}

std::uint64_t Archive::ReadLengthPrefix(bool& wide) {
    wide = false;
    for (;;) {
        const std::uint8_t b = ReadU8();
        if (b < 0xFF) return b;
        const std::uint16_t w = ReadU16();
        if (w == 0xFFFE) {
            // The 16-bit mark: the real length follows; a second mark is damage.
            if (wide) Fail(ArchiveCause::Generic, "Texte mal formé");
            wide = true;
            continue;
        }
        if (w < 0xFFFF) return w;
        const std::uint32_t d = ReadU32();
        if (d < 0xFFFFFFFFu) return d;
        return ReadU64();
    }
}

void Archive::WriteString(std::string_view utf8) {
    NeedStoring();
    if (text::IsAscii(utf8)) {
        WriteLengthPrefix(utf8.size());
        WriteBytes(utf8);
        return;
    }
    const std::string bytes = text::ToCp1252(utf8, &m_unmapped);
    WriteLengthPrefix(bytes.size());
    WriteBytes(bytes);
}

void Archive::WriteWideString(std::string_view utf8) {
    NeedStoring();
    const std::string units = Utf8ToUtf16(utf8);
    WriteU8(0xFF);
    WriteU16(0xFFFE);
    WriteLengthPrefix(units.size() / 2);
    WriteBytes(units);
}

std::string Archive::ReadString() {
    std::string text;
    ReadString(text);
    return text;
}

void Archive::ReadTextSlow(std::string& into) {
    NeedLoading();
    bool wide = false;
    const std::uint64_t length = ReadLengthPrefix(wide);
    const std::uint64_t bytes = wide ? length * 2 : length;
    if (length > Remaining() || bytes > Remaining())
        Fail(ArchiveCause::EndOfFile, "Texte plus long que le fichier");
    const std::string_view raw(Take(static_cast<std::size_t>(bytes)), static_cast<std::size_t>(bytes));
    if (wide)
        into = Utf16ToUtf8(raw);
    else if (text::IsAscii(raw))
        into.assign(raw);
    else
        into = text::FromCp1252(raw);
}

void Archive::SkipTextSlow() {
    NeedLoading();
    bool wide = false;
    const std::uint64_t length = ReadLengthPrefix(wide);
    const std::uint64_t bytes = wide ? length * 2 : length;
    if (length > Remaining() || bytes > Remaining())
        Fail(ArchiveCause::EndOfFile, "Texte plus long que le fichier");
    Skip(static_cast<std::size_t>(bytes));
}

void Archive::WriteFixedText(std::string_view utf8, std::size_t n) {
    NeedStoring();
    std::string bytes = text::ToCp1252(utf8, &m_unmapped);
    bytes.resize(n, '\0');
    WriteBytes(bytes);
}

std::string Archive::ReadFixedText(std::size_t n) {
    std::string raw = ReadBytes(n);
    const std::size_t end = raw.find('\0');
    if (end != std::string::npos) raw.resize(end);
    return text::FromCp1252(raw);
}

// ---- counts and dates ----

void Archive::WriteCount(std::uint64_t count) {
    if (count < 0xFFFF) {
        WriteU16(static_cast<std::uint16_t>(count));
    } else if (count < 0xFFFFFFFFu) {
        WriteU16(0xFFFF);
        WriteU32(static_cast<std::uint32_t>(count));
    } else {
        WriteU16(0xFFFF);
        WriteU32(0xFFFFFFFFu);
        WriteU64(count);
    }
}

std::uint64_t Archive::ReadCount() {
    const std::uint16_t w = ReadU16();
    if (w != 0xFFFF) return w;
    const std::uint32_t d = ReadU32();
    if (d != 0xFFFFFFFFu) return d;
    return ReadU64();
}

std::size_t Archive::ReadCount(std::size_t minItemBytes) {
    const std::uint64_t count = ReadCount();
    if (minItemBytes == 0) minItemBytes = 1;
    if (count > Remaining() / minItemBytes)
        Fail(ArchiveCause::EndOfFile, "Nombre d'éléments plus grand que le fichier");
    return static_cast<std::size_t>(count);
}

void Archive::WriteDateTime(const DateTime& t) {
    WriteI32(t.m_status);
    WriteF64(t.m_dt);
}

DateTime Archive::ReadDateTime() {
    DateTime t;
    t.m_status = ReadI32();
    t.m_dt = ReadF64();
    return t;
}

// ---- objects ----

void Archive::WrittenNumbers::Insert(const void* key, std::uint32_t number) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow(std::max<std::size_t>(64, m_slots.size() * 2));
    std::size_t i = Slot(key);
    while (m_slots[i].key)
        i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = Entry{key, number};
    ++m_count;
}

void Archive::WrittenNumbers::Grow(std::size_t atLeast) {
    std::size_t size = 64;
    unsigned shift = 64 - 6;
    while (size < atLeast) {
        size *= 2;
        --shift;
    }
    std::vector<Entry> old(size);
    old.swap(m_slots);
    m_shift = shift;
    m_count = 0;
    for (const Entry& e : old)
        if (e.key) Insert(e.key, e.number);
}

void Archive::WriteClassTag(const ClassInfo& cls) {
    if (const std::uint32_t number = m_storeMap.Find(&cls)) {
        if (number < kBigObjectTag) {
            WriteU16(static_cast<std::uint16_t>(kClassTag | number));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(kBigClassTag | number);
        }
        return;
    }
    const std::size_t length = std::strlen(cls.m_name);
    WriteU16(kNewClassTag);
    WriteU16(cls.m_schema);
    WriteU16(static_cast<std::uint16_t>(length));
    WriteBytes(std::string_view(cls.m_name, length));
    m_storeMap.Insert(&cls, m_storeCount++);
}

void Archive::WriteObject(const Serializable* object) {
    NeedStoring();
    if (!object) {
        WriteU16(kNullTag);
        return;
    }
    if (const std::uint32_t number = m_storeMap.Find(object)) {
        if (number < kBigObjectTag) {
            WriteU16(static_cast<std::uint16_t>(number));
        } else {
            WriteU16(kBigObjectTag);
            WriteU32(number);
        }
        return;
    }
    WriteClassTag(object->GetRuntimeClass());
    m_storeMap.Insert(object, m_storeCount++);
    // Storing reads the object only; the record interface is one for both directions.
    const_cast<Serializable*>(object)->Serialize(*this);
}

Serializable* Archive::ReadObjectTagged(bool (*isA)(const Serializable*), Want want,
                                        std::unique_ptr<Serializable>& created) {
    NeedLoading();
    const std::uint16_t tag = ReadU16();
    std::uint32_t obTag;
    if (tag == kBigObjectTag)
        obTag = ReadU32();
    else
        obTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);

    const ClassInfo* cls = nullptr;
    if (tag == kNewClassTag) {
        const std::uint16_t schema = ReadU16();
        const std::uint16_t length = ReadU16();
        if (length >= kMaxClassName || length > Remaining())
            Fail(ArchiveCause::BadClass, "Nom de classe incorrect");
        const std::string name = ReadBytes(length);
        cls = ClassRegistry::Find(name);
        if (!cls) Fail(ArchiveCause::BadClass, "Classe inconnue: " + text::FromCp1252(name));
        if (cls->m_schema != schema)
            Fail(ArchiveCause::BadSchema, "Schéma " + std::to_string(schema) + " de la classe " + name);
        m_loadMap.push_back(LoadEntry{cls, nullptr, true, false});
    } else if (obTag & kBigClassTag) {
        const std::uint32_t index = obTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].isClass)
            Fail(ArchiveCause::BadIndex, "Référence de classe incorrecte");
        cls = m_loadMap[index].cls;
    } else {
        // A reference to an earlier object, or the null tag (index 0).
        if (obTag >= m_loadMap.size() || m_loadMap[obTag].isClass)
            Fail(ArchiveCause::BadIndex, "Référence d'objet incorrecte");
        LoadEntry& entry = m_loadMap[obTag];
        if (obTag == 0) return nullptr;
        if (!entry.object) Fail(ArchiveCause::BadIndex, "Référence à un objet illisible");
        // Its owner may have freed it since: it is not looked at.
        if (want == Want::Owner && entry.owned) Fail(ArchiveCause::BadIndex, "Objet déjà lu");
        if (!isA(entry.object))
            Fail(ArchiveCause::BadClass, std::string("Objet inattendu de classe ") + entry.cls->m_name);
        if (want == Want::Owner) {
            // Only an object the archive still keeps (read first as a link) can get an owner.
            auto it = m_adopted.begin();
            while (it != m_adopted.end() && it->get() != entry.object)
                ++it;
            if (it == m_adopted.end()) Fail(ArchiveCause::BadIndex, "Objet déjà lu");
            created = std::move(*it);
            m_adopted.erase(it);
            entry.owned = true;
        }
        return entry.object;
    }

    if (m_depth >= kMaxDepth) Fail(ArchiveCause::Generic, "Objets imbriqués trop profondément");
    std::unique_ptr<Serializable> object = cls->m_create();
    if (!isA(object.get()))
        Fail(ArchiveCause::BadClass, std::string("Objet inattendu de classe ") + cls->m_name);
    const std::size_t index = m_loadMap.size();
    m_loadMap.push_back(LoadEntry{cls, object.get(), false, want == Want::Owner});
    ++m_depth;
    try {
        object->Serialize(*this);
    } catch (...) {
        --m_depth;
        m_loadMap[index].object = nullptr; // it dies with this exception: no later reference reaches it
        throw;
    }
    --m_depth;
    created = std::move(object);
    return created.get();
}

std::int64_t Archive::ReadNewObjectTag(const ClassInfo& cls) {
    if (!HoldsAllBytes() || m_inSize - m_pos < 2) return -1;
    const ReadMark mark = Mark();
    const std::uint16_t tag = ReadU16();
    if (tag == kNullTag) return 0;
    std::uint32_t obTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    if (tag == kNewClassTag) {
        // Only the very class, under its schema: every other case is the normal read's.
        const std::size_t length = std::strlen(cls.m_name);
        if (m_inSize - m_pos < 4 + length || m_depth >= kMaxDepth || ReadU16() != cls.m_schema ||
            ReadU16() != length || std::string_view(Take(length), length) != cls.m_name ||
            ClassRegistry::Find(cls.m_name) != &cls) {
            Rewind(mark);
            return -1;
        }
        m_loadMap.push_back(LoadEntry{&cls, nullptr, true, false});
    } else {
        if (tag == kBigObjectTag) {
            if (m_inSize - m_pos < 4) {
                Rewind(mark);
                return -1;
            }
            obTag = ReadU32();
        }
        const std::uint32_t index = obTag & ~kBigClassTag;
        if (!(obTag & kBigClassTag) || index == 0 || index >= m_loadMap.size() || !m_loadMap[index].isClass ||
            m_loadMap[index].cls != &cls || m_depth >= kMaxDepth) {
            Rewind(mark);
            return -1;
        }
    }
    m_loadMap.push_back(LoadEntry{&cls, nullptr, false, true});
    return static_cast<std::int64_t>(m_loadMap.size() - 1);
}

std::optional<std::uint16_t> Archive::NewObjectTag(const ClassInfo& cls) const {
    if (!HoldsAllBytes() || m_depth >= kMaxDepth) return std::nullopt;
    // The first entry of the class, as the writer numbers it; a second one
    // (a damaged file) is left to ReadNewObjectTag.
    for (std::size_t index = 1; index < m_loadMap.size() && index < kBigObjectTag; ++index)
        if (m_loadMap[index].isClass && m_loadMap[index].cls == &cls)
            return static_cast<std::uint16_t>(kClassTag | index);
    return std::nullopt;
}

std::size_t Archive::AddNewObjects(const ClassInfo& cls, std::size_t n) {
    if (!NewObjectTag(cls)) Fail(ArchiveCause::BadIndex, "Classe inconnue");
    const std::size_t first = m_loadMap.size();
    m_loadMap.resize(first + n, LoadEntry{&cls, nullptr, false, true});
    return first;
}

void Archive::SetObjectRead(std::size_t entry, Serializable* object) {
    if (entry == 0 || entry >= m_loadMap.size() || m_loadMap[entry].isClass)
        Fail(ArchiveCause::BadIndex, "Référence d'objet incorrecte");
    m_loadMap[entry].object = object;
}

void Archive::Rewind(const ReadMark& mark) {
    NeedLoading();
    if (m_source || mark.position > m_inSize || mark.entries == 0 || mark.entries > m_loadMap.size())
        Fail(ArchiveCause::Generic, "Retour impossible dans l'archive");
    m_pos = mark.position;
    m_loadMap.resize(mark.entries);
}

Archive Archive::Part(std::size_t from, std::size_t to) const {
    if (!HoldsAllBytes() || from > to || to > m_inSize)
        Fail(ArchiveCause::Generic, "Partie d'archive impossible");
    Archive part;
    part.m_storing = false;
    part.m_window = In() + from;
    part.m_base = from;
    part.m_inSize = to - from;
    part.m_document = m_document;
    part.m_fileVersion = m_fileVersion;
    part.m_loadMap.push_back(LoadEntry{});
    return part;
}

void Archive::Keep(std::unique_ptr<Serializable> object) {
    if (object) m_kept.push_back(std::move(object));
}

std::vector<std::unique_ptr<Serializable>> Archive::TakeAdopted() {
    std::vector<std::unique_ptr<Serializable>> adopted;
    adopted.swap(m_adopted);
    return adopted;
}

} // namespace platform
