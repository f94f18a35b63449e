#include "platform/drawing/DxfReader.h"

#include "platform/drawing/DxfBinary.h"

#include "platform/drawing/AuditInfo.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbOpaqueEntity.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/DxfKinds.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/system/HeapRoom.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <unordered_map>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::drawing {

namespace {

// Handles beyond this are taken for faults of the file and renumbered: the
// drawing must still count on from its last handle.
constexpr Handle kLastKeptHandle = Handle(1) << 62;

bool ValidGroupCode(int c) {
    return (c >= -5 && c <= 369) || (c >= 370 && c <= 481) || c == 999 || (c >= 1000 && c <= 1071);
}

// Splits the text into (code, value) pairs, counting lines. The text is
// either whole in memory or read from a stream a chunk at a time: a line is
// never split between chunks (the unfinished end of one begins the next),
// and a chunk stays until Release says that no tag read before the current
// one is looked at any more, so that the values of a whole record, however
// long, stay where they were read.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : m_text(text) {}
    // The stream's first bytes were taken already to see what kind of file
    // it holds: they begin the text.
    Tokenizer(std::istream& in, std::size_t chunkBytes, std::string_view start)
        : m_in(&in), m_chunkBytes(std::max<std::size_t>(chunkBytes, 2)), m_start(start) {}

    // False at the end of the text; a code without its value is an error.
    bool Next(DxfTag& tag) {
        for (;;) {
            std::string_view codeLine;
            long line = m_line + 1;
            int code = 0;
            if (!FastCodeLine(code)) {
                if (!NextLine(codeLine)) return false;
                if (!ShortCode(codeLine, code)) {
                    std::string_view c = platform::text::Trim(codeLine);
                    auto r = std::from_chars(c.data(), c.data() + c.size(), code);
                    if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size() ||
                        !ValidGroupCode(code))
                        throw DxfError(line,
                                       "code de groupe invalide « " + std::string(c.substr(0, 20)) + " »");
                }
            }
            std::string_view value;
            if (!NextLine(value))
                throw DxfError(line,
                               "fichier tronqué : valeur du code " + std::to_string(code) + " manquante");
            if (code == 999) continue; // comment
            tag.code = code;
            tag.value = value;
            tag.line = line;
            return true;
        }
    }
    long Line() const { return m_line; }

private:
    // The common form of a code line, a few digits between blanks, read in
    // one pass; anything else (and any fault) is left to the full reading.
    static bool ShortCode(std::string_view text, int& code) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
        const bool negative = p != end && *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        int value = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - digits < 5)
            value = value * 10 + (*p++ - '0');
        if (p == digits) return false;
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
        if (p != end) return false;
        value = negative ? -value : value;
        if (!ValidGroupCode(value)) return false;
        code = value;
        return true;
    }

    // Nearly every line of a file is a few bytes long: a look at the next
    // sixteen finds its end without the cost of a call.
    static const char* FindNewline(const char* p, const char* end) {
#if defined(__SSE2__)
        const __m128i newline = _mm_set1_epi8('\n');
        for (int pass = 0; pass < 4 && end - p >= 16; ++pass, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
                return p + __builtin_ctz(mask);
        }
#endif
        return static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    }

    // The common code line read where it lies, its end found as its digits
    // are: a line of a few digits between blanks, whole in the chunk. False
    // (nothing taken) for anything else, left to NextLine and ShortCode.
    bool FastCodeLine(int& code) {
        if (m_pos >= m_text.size() || m_text.size() - m_pos < 16) return false;
        const char* q = m_text.data() + m_pos;
        const char* const limit = q + 16;
        while (q != limit && (*q == ' ' || *q == '\t'))
            ++q;
        const bool negative = q != limit && *q == '-';
        if (negative) ++q;
        const char* const digits = q;
        int value = 0;
        while (q != limit && *q >= '0' && *q <= '9' && q - digits < 5)
            value = value * 10 + (*q++ - '0');
        if (q == digits) return false;
        while (q != limit && (*q == ' ' || *q == '\t'))
            ++q;
        if (q != limit && *q == '\r') ++q;
        if (q == limit || *q != '\n') return false;
        value = negative ? -value : value;
        if (!ValidGroupCode(value)) return false;
        code = value;
        m_pos = size_t(q - m_text.data()) + 1;
        ++m_line;
        return true;
    }

    bool NextLine(std::string_view& out) {
        size_t end;
        for (;;) {
            if (m_pos < m_text.size()) {
                const char* found = FindNewline(m_text.data() + m_pos, m_text.data() + m_text.size());
                if (found) {
                    end = size_t(found - m_text.data());
                    break;
                }
            }
            if (!Refill()) {
                if (m_pos >= m_text.size()) return false;
                end = m_text.size();
                break;
            }
        }
        out = m_text.substr(m_pos, end - m_pos);
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        m_pos = end + 1;
        ++m_line;
        return true;
    }

    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
    };

    // Reads the next chunk behind the unfinished line; false at the end of
    // the stream (or of a text held whole).
    bool Refill() {
        if (!m_in || m_ended) return false;
        const size_t partial = m_pos < m_text.size() ? m_text.size() - m_pos : 0;
        const std::string_view carried = m_start.empty() ? m_text.substr(m_text.size() - partial) : m_start;
        // A line longer than a chunk makes the next one twice its size, so
        // that a long line is read in a few passes, not one per chunk.
        size_t capacity = m_chunkBytes;
        while (capacity < 2 * carried.size())
            capacity *= 2;
        Chunk next = m_spare.capacity >= capacity ? std::move(m_spare) : Chunk{};
        if (!next.bytes) next = Chunk{std::unique_ptr<char[]>(new char[capacity]), capacity};
        if (!carried.empty()) std::memcpy(next.bytes.get(), carried.data(), carried.size());
        m_in->read(next.bytes.get() + carried.size(), std::streamsize(next.capacity - carried.size()));
        const size_t got = size_t(m_in->gcount());
        if (m_in->bad()) throw DrawingError(ErrorCode::FileError, "impossible de lire la suite du fichier");
        if (got < next.capacity - carried.size()) m_ended = true;
        if (got == 0 && m_start.empty()) {
            m_spare = std::move(next);
            return false;
        }
        m_start = {};
        if (m_current.bytes) m_old.push_back(std::move(m_current));
        m_current = std::move(next);
        m_text = std::string_view(m_current.bytes.get(), carried.size() + got);
        m_pos = 0;
        // A large drawing takes about its file's size again in objects: their
        // pages are made on other threads chunks ahead of the reading.
        // What is made and not used stays the process's: no more than the
        // rest of the file asks.
        m_bytesRead += got;
        if (m_roomAhead && !m_ended && m_chunksRead++ % kChunksAhead == 0 && m_bytesRead < m_roomAhead) {
            const std::size_t ahead = std::min(kChunksAhead * next.capacity, m_roomAhead - m_bytesRead);
            platform::PrepareHeapRoom(ahead + ahead / 4);
        }
        return true;
    }

public:
    // The file is of about the given size.
    void MakeRoomAhead(std::size_t bytes) {
        m_roomAhead = bytes;
    }

    // The tags read before the current one are no longer looked at: the
    // chunks only they lay in are let go (one kept to be filled again).
    void Release() {
        for (Chunk& c : m_old)
            if (c.capacity == m_chunkBytes && !m_spare.bytes) m_spare = std::move(c);
        m_old.clear();
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    long m_line = 0;
    std::istream* m_in = nullptr;
    size_t m_chunkBytes = 0;
    std::string_view m_start;
    bool m_ended = false;
    std::size_t m_roomAhead = 0, m_bytesRead = 0, m_chunksRead = 0;
    // Room for a few chunks at a time: each making looks the heap up anew.
    static constexpr std::size_t kChunksAhead = 8;
    Chunk m_current, m_spare;
    std::vector<Chunk> m_old;
};

// The objects read under the file's handles (null for a record seen but not
// kept). A file numbers its records one after the other: those handles lie
// in pages indexed by the handle, with nothing allocated per record, and
// the scattered ones in a map, so that a file of far-apart handles cannot
// make a page for each.
class FileHandles {
public:
    // The entry of a handle; fresh when the handle was not seen before.
    DbObject** Emplace(Handle h, bool& fresh) {
        Page* page = PageOf(h);
        if (page && page->Has(h)) {
            fresh = false;
            return &page->objects[h & kPageMask];
        }
        if (!m_scattered.empty())
            if (auto it = m_scattered.find(h); it != m_scattered.end()) {
                fresh = false;
                return &it->second;
            }
        fresh = true;
        ++m_count;
        if (!page && h < kPagedLimit && m_pagesMade <= kFreePages + m_count / kPerPage) {
            const size_t index = size_t(h >> kPageBits);
            if (m_pages.size() <= index) m_pages.resize(index + 1);
            m_pages[index] = std::make_unique<Page>();
            page = m_pages[index].get();
            ++m_pagesMade;
        }
        if (!page) return &m_scattered.emplace(h, nullptr).first->second;
        page->seen[(h & kPageMask) / 64] |= std::uint64_t(1) << (h % 64);
        return &page->objects[h & kPageMask];
    }
    // Null when the handle was not seen.
    DbObject* const* Entry(Handle h) const {
        if (const Page* page = PageOf(h); page && page->Has(h)) return &page->objects[h & kPageMask];
        if (m_scattered.empty()) return nullptr;
        auto it = m_scattered.find(h);
        return it == m_scattered.end() ? nullptr : &it->second;
    }

private:
    static constexpr int kPageBits = 12;
    static constexpr Handle kPageMask = (Handle(1) << kPageBits) - 1;
    // Beyond, the table of pages itself would grow too large.
    static constexpr Handle kPagedLimit = Handle(1) << 28;
    // A page is made while the handles seen fill a few hundred a page on
    // average (after the first few).
    static constexpr size_t kFreePages = 16, kPerPage = 256;
    struct Page {
        DbObject* objects[size_t(1) << kPageBits] = {};
        std::uint64_t seen[(size_t(1) << kPageBits) / 64] = {};
        bool Has(Handle h) const { return seen[(h & kPageMask) / 64] >> (h % 64) & 1; }
    };
    Page* PageOf(Handle h) const {
        const size_t index = size_t(h >> kPageBits);
        return h < kPagedLimit && index < m_pages.size() ? m_pages[index].get() : nullptr;
    }
    std::vector<std::unique_ptr<Page>> m_pages;
    std::unordered_map<Handle, DbObject*> m_scattered;
    size_t m_count = 0, m_pagesMade = 0;
};

// One record: the tags after its "0" and the parts the reader takes itself.
struct Record {
    std::string name;
    long line = 0;
    Handle handle = 0;
    // The entry of the handle among the file's, filled by Bind.
    DbObject** slot = nullptr;
    std::vector<DxfTag> tags; // the body, for the object
    std::vector<XDataChain> xdata;
};

class Reader : public DxfContext, public DxfResolver {
    // Below it the reading is over before pages made ahead would matter.
    static constexpr std::size_t kBytesForRoomAhead = std::size_t(32) << 20;

public:
    explicit Reader(std::string_view text)
        : m_tok(text), m_owned(std::make_unique<Database>(false)), m_db(m_owned.get()) {
        Reserve(text.size());
    }
    // The text read from a stream, of about the given size, its first bytes
    // taken already.
    Reader(std::istream& in, std::size_t bytes, std::size_t chunkBytes, std::string_view start)
        : m_tok(in, chunkBytes, start), m_owned(std::make_unique<Database>(false)), m_db(m_owned.get()) {
        Reserve(bytes);
        if (bytes >= kBytesForRoomAhead) m_tok.MakeRoomAhead(bytes);
    }
    // Reading into a database that has its drawing already: its records of
    // a name win, its header stays, the file's objects are not taken.
    Reader(std::string_view text, Database& into) : m_tok(text), m_db(&into), m_merge(true) {
        for (Handle h : into.Handles())
            m_before.insert(h);
    }

    const DxfReadReport& Report() const { return m_report; }

    std::unique_ptr<Database> Run() {
        try {
            return Read();
        } catch (const DxfError&) {
            throw;
        } catch (const DrawingError& e) {
            // A file that could not be read on is no fault of its text.
            if (e.Code() == ErrorCode::FileError) throw;
            // Whatever the checks above missed is still a fault of the file.
            throw DxfError(std::max(1L, m_tok.Line()), e.what());
        }
    }

    std::unique_ptr<Database> Read() {
        if (!m_tok.Next(m_cur)) throw DxfError(1, "fichier vide");
        for (;;) {
            Expect0();
            std::string_view v = platform::text::Trim(m_cur.value);
            if (v == "EOF") break;
            if (v != "SECTION")
                throw DxfError(m_cur.line,
                               "SECTION attendue, « " + std::string(v.substr(0, 40)) + " » trouvé");
            long sectionLine = m_cur.line;
            if (!m_tok.Next(m_cur) || m_cur.code != 2) throw DxfError(sectionLine, "section sans nom");
            std::string name(platform::text::Trim(m_cur.value));
            if (!m_sections.insert(name).second) throw DxfError(m_cur.line, "section " + name + " répétée");
            NextOrTruncated();
            // The tables are made once the header has said where the
            // handles of the file end, so that they take none of them.
            if (name != "HEADER") m_db->EnsureTables();
            if (name == "HEADER")
                Header();
            else if (name == "CLASSES")
                Classes();
            else if (name == "TABLES")
                Tables();
            else if (name == "BLOCKS")
                Blocks();
            else if (name == "ENTITIES")
                Entities();
            else if (name == "OBJECTS" && !m_merge)
                Objects();
            else if (name == "OBJECTS")
                PassObjects();
            else
                SkipSection();
            // m_cur is the ENDSEC.
            if (!m_tok.Next(m_cur)) throw DxfError(m_tok.Line(), "fichier tronqué : EOF manquant");
        }
        m_db->EnsureTables();
        Finish();
        return std::move(m_owned);
    }

    // DxfContext.
    Database& Db() override { return *m_db; }
    DxfVersion Version() const override { return m_version; }

    ObjectId LayerByName(const std::string& name, long line) override {
        return RecordByName(
            m_layers, m_db->LayerTableId(), name, line, [] { return std::make_unique<LayerTableRecord>(); },
            "LAYER");
    }
    ObjectId LinetypeByName(const std::string& name, long line) override {
        return RecordByName(
            m_linetypes, m_db->LinetypeTableId(), name, line,
            [] { return std::make_unique<LinetypeTableRecord>(); }, "LTYPE");
    }
    ObjectId TextStyleByName(const std::string& name, long line) override {
        return RecordByName(
            m_styles, m_db->TextStyleTableId(), name, line,
            [] { return std::make_unique<TextStyleTableRecord>(); }, "STYLE");
    }
    ObjectId LayerOfTag(const DxfTag& tag) override {
        return RecordOfTag(m_layersByText, tag, &Reader::LayerByName);
    }
    ObjectId LinetypeOfTag(const DxfTag& tag) override {
        return RecordOfTag(m_linetypesByText, tag, &Reader::LinetypeByName);
    }
    ObjectId TextStyleOfTag(const DxfTag& tag) override {
        return RecordOfTag(m_stylesByText, tag, &Reader::TextStyleByName);
    }
    ObjectId BlockByName(const std::string& name, long line) override {
        std::string n = SpaceName(name);
        ObjectId id = m_db->BlockId(n);
        if (id.IsNull()) {
            // Neither declared in the block table nor defined yet: it must be
            // defined further on.
            id = AddRecord(m_db->BlockTableId(), std::make_unique<BlockTableRecord>(), n);
            m_autoMade.insert(id.GetHandle());
            m_blockFirstUse.emplace(id.GetHandle(), line);
        }
        return id;
    }

    // DxfResolver.
    DbObject* Find(Handle fileHandle) const override {
        DbObject* const* entry = m_byFileHandle.Entry(fileHandle);
        return entry ? *entry : nullptr;
    }
    bool Seen(Handle fileHandle) const override { return m_byFileHandle.Entry(fileHandle) != nullptr; }
    long LineOf(const DbObject* object) const override {
        // Asked for messages only: the lines are indexed at the first question.
        for (; m_linesIndexed < m_lineList.size(); ++m_linesIndexed)
            m_lines[m_lineList[m_linesIndexed].first] = m_lineList[m_linesIndexed].second;
        auto it = m_lines.find(object);
        return it == m_lines.end() ? 0 : it->second;
    }

private:
    // A record takes a hundred bytes or more: room for as many as the
    // smallest would make, so that the tables of a large drawing are not
    // built again and again as it is read.
    void Reserve(std::size_t bytes) {
        const std::size_t records = bytes / 128;
        m_toResolve.reserve(records);
        m_lineList.reserve(records);
    }

    void Expect0() {
        if (m_cur.code != 0)
            throw DxfError(m_cur.line, "code 0 attendu, code " + std::to_string(m_cur.code) + " trouvé");
    }
    void NextOrTruncated() {
        if (!m_tok.Next(m_cur)) throw DxfError(m_tok.Line(), "fichier tronqué");
    }
    bool At(std::string_view name) const {
        return m_cur.code == 0 && platform::text::Trim(m_cur.value) == name;
    }

    // Reads the record at m_cur (a "0") and leaves m_cur on the next "0".
    void ReadRecord(Record& r) {
        Expect0();
        // Every caller is done with the tags of the records before.
        m_tok.Release();
        r.name.assign(platform::text::Trim(m_cur.value));
        r.line = m_cur.line;
        r.handle = 0;
        r.slot = nullptr;
        r.tags.clear();
        r.xdata.clear();
        bool seenSubclass = false, handleSeen = false;
        int depth = 0;
        long groupLine = 0;
        for (;;) {
            NextOrTruncated();
            const DxfTag& t = m_cur;
            if (t.code == 0) break;
            if (!r.xdata.empty() && t.code < 1000)
                throw DxfError(t.line, "code " + std::to_string(t.code) + " après les données étendues");
            if (t.code == 102) {
                std::string_view v = platform::text::Trim(t.value);
                if (!v.empty() && v.front() == '{') {
                    if (depth) throw DxfError(t.line, "groupe 102 imbriqué");
                    depth = 1;
                    groupLine = t.line;
                } else if (v == "}") {
                    if (!depth) throw DxfError(t.line, "fin de groupe 102 sans début");
                    depth = 0;
                }
                continue;
            }
            if (depth) continue; // reactors and extension dictionaries: rebuilt, not read
            if ((t.code == 5 || (t.code == 105 && r.name == "DIMSTYLE")) && !handleSeen) {
                // A handle that cannot be read names nothing: the object
                // takes a new one.
                try {
                    r.handle = DxfIn::HandleOf(t);
                } catch (const DxfError&) {
                    r.handle = 0;
                }
                handleSeen = true;
                continue;
            }
            if (t.code == 330 && !seenSubclass) continue; // the owner: the structure says it
            if (t.code == 100) seenSubclass = true;
            if (t.code >= 1000) {
                XData(r, t);
                continue;
            }
            r.tags.push_back(t);
        }
        if (depth) throw DxfError(groupLine, "groupe 102 non fermé");
        // A handle met again names the first of its objects; the later one
        // takes a new handle.
        if (r.handle) {
            bool fresh = false;
            DbObject** at = m_byFileHandle.Emplace(r.handle, fresh);
            if (fresh)
                r.slot = at;
            else
                r.handle = 0;
        }
    }

    // The handle the object of a record keeps: the file's, unless merging
    // into a drawing of its own handles or beyond what a drawing counts.
    Handle KeptHandle(const Record& r) const { return m_merge || r.handle > kLastKeptHandle ? 0 : r.handle; }

    // Runs make, which adds the record's object, so that the object takes
    // the record's handle when it is free.
    template <class F> void WithFileHandle(const Record& r, F make) {
        m_db->UseHandleForNextObject(KeptHandle(r));
        try {
            make();
        } catch (...) {
            m_db->UseHandleForNextObject(0);
            throw;
        }
        m_db->UseHandleForNextObject(0);
    }

    // An object the reader made before its record came (a table, the
    // named-objects dictionary, an application named by extension data)
    // takes the record's handle.
    void TakeFileHandle(const Record& r, DbObject* object) {
        if (Handle h = KeptHandle(r); h && object->GetHandle() != h)
            m_db->ChangeHandle(object->GetHandle(), h);
    }

    void XData(Record& r, const DxfTag& t) {
        if (t.code == 1001) {
            std::string app = DxfIn::Text(t);
            if (app.empty()) throw DxfError(t.line, "application sans nom dans les données étendues");
            r.xdata.push_back({app, {}});
            return;
        }
        if (r.xdata.empty()) throw DxfError(t.line, "donnée étendue sans application (1001)");
        XDataItem item;
        item.code = t.code;
        switch (KindOfXDataCode(t.code)) {
        case XDataKind::Text:
            item.text = DxfIn::Text(t);
            break;
        case XDataKind::Real:
            item.real = DxfIn::RealOf(t);
            break;
        case XDataKind::Integer: {
            const long n = DxfIn::IntOf(t);
            if (n < INT32_MIN || n > INT32_MAX)
                throw DxfError(t.line + 1, "entier " + std::to_string(n) + " hors limites (code " +
                                               std::to_string(t.code) + ")");
            item.integer = std::int32_t(n);
            break;
        }
        case XDataKind::Point:
            item.point.x() = DxfIn::RealOf(t);
            break;
        case XDataKind::Invalid:
            if (!r.xdata.back().items.empty() &&
                KindOfXDataCode(r.xdata.back().items.back().code) == XDataKind::Point) {
                XDataItem& p = r.xdata.back().items.back();
                if (t.code == p.code + 10) {
                    p.point.y() = DxfIn::RealOf(t);
                    return;
                }
                if (t.code == p.code + 20) {
                    p.point.z() = DxfIn::RealOf(t);
                    return;
                }
            }
            throw DxfError(t.line, "code " + std::to_string(t.code) + " invalide dans les données étendues");
        }
        r.xdata.back().items.push_back(std::move(item));
    }

    void SetLine(const DbObject* object, long line) { m_lineList.emplace_back(object, line); }

    void Bind(const Record& r, DbObject* object) {
        if (r.slot)
            *r.slot = object;
        else if (r.handle) {
            bool fresh = false;
            *m_byFileHandle.Emplace(r.handle, fresh) = object;
        }
    }

    // Records and objects are already in the database when their extension
    // data is read; entities not yet.
    void ApplyXData(DbObject* object, std::vector<XDataChain>& chains) {
        bool handles = false, any = false;
        for (const XDataChain& c : chains)
            any = any || !c.items.empty();
        if (!any) return;
        ObjectPtr<DbObject> open;
        if (object->GetDatabase()) open = m_db->Open<DbObject>(object->Id(), OpenMode::ForWrite);
        for (XDataChain& c : chains) {
            if (c.items.empty()) continue;
            // The application's record may be declared further on (layers
            // come before the APPID table): it is made as a name first.
            RecordByName(
                m_appids, m_db->RegAppTableId(), c.application, 0,
                [] { return std::make_unique<RegAppTableRecord>(); }, nullptr);
            for (const XDataItem& i : c.items)
                handles = handles || i.code == 1005;
            object->SetXData(c.application, std::move(c.items));
        }
        if (handles) m_xdataHandles.push_back(object);
    }

    // Handles in extension data name objects of the file: they follow the
    // objects to their new handles, and become null when they name none.
    void TranslateXDataHandles() {
        for (DbObject* o : m_xdataHandles) {
            auto open = m_db->Open<DbObject>(o->Id(), OpenMode::ForWrite);
            for (XDataChain c : o->XData()) {
                for (XDataItem& i : c.items) {
                    if (i.code != 1005) continue;
                    DxfTag t{1005, i.text, LineOf(o)};
                    DbObject* target = Find(DxfIn::HandleOf(t));
                    i.text = target ? HexHandle(target->GetHandle()) : "0";
                }
                open->SetXData(c.application, std::move(c.items));
            }
        }
    }

    static std::string SpaceName(const std::string& name) {
        std::string key = SymbolTable::Key(name);
        if (key == "$MODEL_SPACE" || key == "*MODEL_SPACE") return BlockTableRecord::kModelSpace;
        if (key == "$PAPER_SPACE" || key == "*PAPER_SPACE") return BlockTableRecord::kPaperSpace;
        return name;
    }

    // The names as the file writes them: a name read once gives the same
    // record at every later use (until the header changes the code page
    // the bytes are read in); a name refused is refused again each time.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    using ByText = std::unordered_map<std::string, ObjectId, TextHash, std::equal_to<>>;

    ObjectId RecordOfTag(ByText& cache, const DxfTag& tag,
                         ObjectId (Reader::*byName)(const std::string&, long)) {
        if (auto it = cache.find(tag.value); it != cache.end()) return it->second;
        const ObjectId id = (this->*byName)(DxfIn::Text(tag), tag.line);
        cache.emplace(std::string(tag.value), id);
        return id;
    }

    template <class Make>
    ObjectId RecordByName(std::unordered_map<std::string, ObjectId>& cache, ObjectId table,
                          const std::string& name, long line, Make make, const char* kind) {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        if (name.empty()) throw DxfError(line, "nom de table vide");
        auto* t = static_cast<SymbolTable*>(m_db->Lookup(table.GetHandle()));
        ObjectId id = t->GetAt(name);
        if (id.IsNull()) {
            id = AddRecord(table, make(), name);
            m_autoMade.insert(id.GetHandle());
            if (kind && m_report.undeclared.size() < 10000) m_report.undeclared.emplace_back(kind, name);
        }
        cache.emplace(name, id);
        return id;
    }

    ObjectId AddRecord(ObjectId table, std::unique_ptr<SymbolTableRecord> record, const std::string& name) {
        record->SetName(name);
        return m_db->Open<SymbolTable>(table, OpenMode::ForWrite)->Add(std::move(record));
    }

    // Sections.

    void Header() {
        std::string var;
        while (!At("ENDSEC")) {
            if (m_cur.code == 0) throw DxfError(m_cur.line, "ENDSEC attendu dans l'en-tête");
            if (m_cur.code == 9) {
                var = std::string(platform::text::Trim(m_cur.value));
                NextOrTruncated();
                continue;
            }
            std::vector<DxfTag> tags;
            while (m_cur.code != 9 && m_cur.code != 0) {
                tags.push_back(m_cur);
                NextOrTruncated();
            }
            HeaderVariable(var, tags);
        }
    }

    void HeaderVariable(const std::string& var, const std::vector<DxfTag>& tags) {
        DxfIn in(*this, tags);
        if (var == "$ACADVER") {
            std::string v = in.Str(1);
            m_version = DxfVersionOfAcadVer(v);
            m_utf8 = v >= "AC1021";
            SetDxfStringsCodePage(m_utf8 ? 0 : m_codePage);
            m_layersByText.clear();
            m_linetypesByText.clear();
            m_stylesByText.clear();
        } else if (var == "$DWGCODEPAGE") {
            // "ANSI_1251" and the like; anything else reads as Windows-1252.
            std::string v = SymbolTable::Key(in.Str(3));
            int page = 0;
            if (v.rfind("ANSI_", 0) == 0) {
                auto r = std::from_chars(v.data() + 5, v.data() + v.size(), page);
                if (r.ec != std::errc() || r.ptr != v.data() + v.size()) page = 0;
            }
            m_codePage = platform::text::KnownCodePage(page) ? page : 1252;
            SetDxfStringsCodePage(m_utf8 ? 0 : m_codePage);
            m_layersByText.clear();
            m_linetypesByText.clear();
            m_stylesByText.clear();
        } else if (var == "$INSBASE") {
            if (!m_merge) m_db->SetInsBase(in.Point(10));
        } else if (var == "$EXTMIN" || var == "$EXTMAX") {
            // Only a hint, made again from the entities: the box of entities
            // far out may lie beyond the coordinates an entity may hold.
            try {
                (var == "$EXTMIN" ? m_extMin : m_extMax) = in.Point(10);
            } catch (const DxfError&) {
                m_extMin = Point3d(1, 1, 1);
                m_extMax = Point3d(0, 0, 0);
            }
        } else if (var == "$LIMMIN" || var == "$LIMMAX") {
            try {
                const Point3d p = in.Point(10);
                if (!m_merge && p.allFinite())
                    m_db->SetLimits(var == "$LIMMIN" ? Point2d(p.x(), p.y()) : m_db->LimMin(),
                                    var == "$LIMMAX" ? Point2d(p.x(), p.y()) : m_db->LimMax());
            } catch (const DxfError&) {
                // Damaged limits keep the drawing's own.
            }
        } else if (var == "$CLAYER") {
            m_clayer = in.Str(8);
        } else if (var == "$TEXTSTYLE") {
            m_textstyle = in.Str(7);
        } else if (var == "$CELTYPE") {
            m_celtype = in.Str(6);
        } else if (var == "$CELWEIGHT") {
            const long weight = in.Int(370, -1);
            if (!m_merge && weight >= -3 && weight <= 211) m_db->SetCelweight(int(weight));
        } else if (var == "$LWDISPLAY") {
            if (!m_merge) m_db->SetLwDisplay(in.Int(290) != 0);
        } else if (var == "$CMLSTYLE") {
            if (!m_merge) m_db->SetCmlstyle(in.Str(2, "Standard"));
        } else if (var == "$INSUNITS") {
            if (!m_merge) m_db->SetInsUnits(int(in.Int(70)));
        } else if (var == "$LTSCALE") {
            double s = in.Real(40, 1);
            if (!m_merge) m_db->SetLtscale(s > 0 ? s : 1);
        } else if (var == "$UCSXDIR" || var == "$UCSYDIR") {
            // A damaged or null axis keeps the world's.
            try {
                const Vector3d d = in.Point(10);
                if (!m_merge && d.allFinite() && d.norm() > 1e-12)
                    m_db->SetUcsDirs(var == "$UCSXDIR" ? d.normalized() : m_db->UcsXDir(),
                                     var == "$UCSYDIR" ? d.normalized() : m_db->UcsYDir());
            } catch (const DxfError&) {
            }
        } else if (var == "$TILEMODE") {
            if (!m_merge) m_db->SetTileMode(in.Int(70, 1) != 0);
        } else if (var == "$HANDSEED") {
            // The objects the reader adds take handles the file has not used.
            const DxfTag* seed = in.Find(5);
            Handle h = 0;
            try {
                if (seed) h = DxfIn::HandleOf(*seed);
            } catch (const DxfError&) {
                h = 0;
            }
            if (!m_merge && h <= kLastKeptHandle) m_db->RaiseHandleSeed(h);
        }
    }

    void Classes() {
        Record r;
        while (!At("ENDSEC")) {
            ReadRecord(r);
            if (r.name != "CLASS") throw DxfError(r.line, "CLASS attendu, « " + r.name + " » trouvé");
            DxfIn in(*this, r.tags, r.line);
            m_fileClasses[SymbolTable::Key(in.Str(1))] = in.Str(2);
        }
    }

    void Tables() {
        if (m_sections.count("BLOCKS") || m_sections.count("ENTITIES"))
            throw DxfError(m_cur.line, "section TABLES après les blocs ou les entités");
        Record r;
        while (!At("ENDSEC")) {
            ReadRecord(r);
            if (r.name != "TABLE") throw DxfError(r.line, "TABLE attendue, « " + r.name + " » trouvé");
            DxfIn head(*this, r.tags, r.line);
            std::string table = SymbolTable::Key(head.Str(2));
            ObjectId tableId = TableId(table);
            const Record tableRecord = r;
            auto bindTable = [&] {
                if (!m_tablesRead.insert(table).second)
                    throw DxfError(tableRecord.line, "table " + table + " répétée");
                TakeFileHandle(tableRecord, m_db->Lookup(tableId.GetHandle()));
                tableId = TableId(table);
                Bind(tableRecord, m_db->Lookup(tableId.GetHandle()));
            };
            if (!tableId.IsNull()) bindTable();
            while (!At("ENDTAB")) {
                if (At("ENDSEC") || At("EOF"))
                    throw DxfError(m_cur.line, "ENDTAB manquant pour la table " + table);
                ReadRecord(r);
                // The named views' table is made by its first view: a drawing
                // without any keeps none, and writes the same file again.
                if (tableId.IsNull() && table == "VIEW") {
                    tableId = m_db->ViewTableId(true);
                    bindTable();
                }
                if (!tableId.IsNull()) AtRecord(r, [&] { TableRecord(r, tableId, table); });
            }
            ReadRecord(r); // ENDTAB
        }
        m_db->EnsureStandardRecords();
    }

    ObjectId TableId(const std::string& table) const {
        if (table == "LAYER") return m_db->LayerTableId();
        if (table == "LTYPE") return m_db->LinetypeTableId();
        if (table == "STYLE") return m_db->TextStyleTableId();
        if (table == "APPID") return m_db->RegAppTableId();
        if (table == "VPORT") return m_db->ViewportTableId();
        if (table == "VIEW") return m_db->ViewTableId();
        if (table == "BLOCK_RECORD") return m_db->BlockTableId();
        if (table == "DIMSTYLE") return m_db->DimStyleTableId(true);
        return ObjectId();
    }

    void TableRecord(Record& r, ObjectId tableId, const std::string& table) {
        if (SymbolTable::Key(r.name) != table)
            throw DxfError(r.line, "enregistrement " + r.name + " dans la table " + table);
        std::unique_ptr<SymbolTableRecord> rec;
        if (table == "LAYER")
            rec = std::make_unique<LayerTableRecord>();
        else if (table == "LTYPE")
            rec = std::make_unique<LinetypeTableRecord>();
        else if (table == "STYLE")
            rec = std::make_unique<TextStyleTableRecord>();
        else if (table == "APPID")
            rec = std::make_unique<RegAppTableRecord>();
        else if (table == "VPORT")
            rec = std::make_unique<ViewportTableRecord>();
        else if (table == "VIEW")
            rec = std::make_unique<ViewTableRecord>();
        else if (table == "DIMSTYLE")
            rec = std::make_unique<DimStyleTableRecord>();
        else
            rec = std::make_unique<BlockTableRecord>();
        DxfIn in(*this, r.tags, r.line);
        rec->DxfInFields(in);
        std::string name = table == "BLOCK_RECORD" ? SpaceName(rec->Name()) : rec->Name();
        auto* t = static_cast<SymbolTable*>(m_db->Lookup(tableId.GetHandle()));
        ObjectId existing = t->GetAt(name);
        DbObject* object = nullptr;
        if (!existing.IsNull() && m_merge && m_before.count(existing.GetHandle())) {
            // The database's own record of that name wins.
            Bind(r, m_db->Lookup(existing.GetHandle()));
            return;
        }
        if (!existing.IsNull()) {
            if (table == "VPORT") return; // further configurations of the active view: not kept
            if (table == "DIMSTYLE" && SymbolTable::Key(name) == SymbolTable::Key("Standard") &&
                !m_tablesRead.count("DIMSTYLE#Standard")) {
                // The table comes with its standard style, which the file's fills.
                m_tablesRead.insert("DIMSTYLE#Standard");
                object = m_db->Lookup(existing.GetHandle());
                object->DxfInFields(in);
                TakeFileHandle(r, object);
                object = m_db->Lookup(t->GetAt(name).GetHandle());
                Bind(r, object);
                SetLine(object, r.line);
                return;
            }
            if (!m_autoMade.erase(existing.GetHandle()))
                throw DxfError(r.line, "« " + name + " » répété dans la table " + table);
            // Named before it was declared: the declaration fills it.
            object = m_db->Lookup(existing.GetHandle());
            static_cast<DbObject*>(object)->DxfInFields(in);
            if (table == "APPID") {
                TakeFileHandle(r, object);
                m_appids.clear();
            }
        } else {
            ObjectId id;
            WithFileHandle(r, [&] { id = AddRecord(tableId, std::move(rec), name); });
            object = m_db->Lookup(id.GetHandle());
        }
        Bind(r, object);
        SetLine(object, r.line);
        m_toResolve.push_back(object);
        ApplyXData(object, r.xdata);
    }

    void Blocks() {
        if (!m_sections.count("TABLES")) m_db->EnsureStandardRecords();
        if (m_sections.count("ENTITIES")) throw DxfError(m_cur.line, "section BLOCKS après les entités");
        Record r;
        while (!At("ENDSEC")) {
            ReadRecord(r);
            if (r.name != "BLOCK") throw DxfError(r.line, "BLOCK attendu, « " + r.name + " » trouvé");
            DxfIn in(*this, r.tags, r.line);
            std::string name = in.Str(2, in.Str(3));
            if (name.empty()) throw DxfError(r.line, "bloc sans nom");
            name = SpaceName(name);
            ObjectId id = m_db->BlockId(name);
            if (id.IsNull()) id = AddRecord(m_db->BlockTableId(), std::make_unique<BlockTableRecord>(), name);
            m_autoMade.erase(id.GetHandle());
            if (m_merge && m_before.count(id.GetHandle())) {
                // The database's own block of that name wins.
                m_blockFirstUse.erase(id.GetHandle());
                while (!At("ENDBLK")) {
                    if (At("ENDSEC") || At("EOF") || At("BLOCK"))
                        throw DxfError(m_cur.line, "ENDBLK manquant pour le bloc « " + name + " »");
                    ReadRecord(r);
                }
                ReadRecord(r);
                continue;
            }
            if (!m_blocksDefined.insert(id.GetHandle()).second)
                throw DxfError(r.line, "bloc « " + name + " » défini deux fois");
            m_blockFirstUse.erase(id.GetHandle());
            {
                auto block = m_db->Open<BlockTableRecord>(id, OpenMode::ForWrite);
                block->SetOrigin(in.Point(10));
                block->SetPathName(in.Str(1));
                block->SetComments(in.Str(4));
            }
            while (!At("ENDBLK")) {
                if (At("ENDSEC") || At("EOF") || At("BLOCK"))
                    throw DxfError(m_cur.line, "ENDBLK manquant pour le bloc « " + name + " »");
                ReadRecord(r);
                Entity(r, id);
            }
            m_heldBlock.Close();
            ReadRecord(r); // ENDBLK
        }
    }

    void Entities() {
        if (!m_sections.count("TABLES")) m_db->EnsureStandardRecords();
        Record r;
        while (!At("ENDSEC")) {
            if (At("EOF")) throw DxfError(m_cur.line, "ENDSEC manquant");
            ReadRecord(r);
            const auto space =
                std::find_if(r.tags.begin(), r.tags.end(), [](const DxfTag& t) { return t.code == 67; });
            const bool paper = space != r.tags.end() && DxfIn::IntOf(*space) == 1;
            Entity(r, paper ? m_db->PaperSpaceId() : m_db->ModelSpaceId());
        }
        m_heldBlock.Close();
    }

    // A drawing of its own, which nothing watches yet, keeps the block its
    // entities join open from one entity to the next rather than opening it
    // a million times; a drawing read into another's opens it for each, so
    // that whoever watches that one is told of each change as before.
    BlockTableRecord& BlockToAppendTo(ObjectId blockId) {
        if (!m_heldBlock || m_heldBlock->Id() != blockId) {
            m_heldBlock.Close();
            m_heldBlock = m_db->Open<BlockTableRecord>(blockId, OpenMode::ForWrite);
        }
        return *m_heldBlock;
    }

    std::unique_ptr<DbEntity> MakeEntity(Record& r) {
        for (auto it = r.xdata.begin(); it != r.xdata.end(); ++it) {
            if (it->application != DxfWriter::kClassApplication || it->items.empty() ||
                it->items[0].code != 1000)
                continue;
            const ClassInfo* info = ClassRegistry::Find(it->items[0].text);
            if (!info || !info->isEntity || info->standardDxfName != r.name) break;
            std::unique_ptr<DbObject> o = info->create();
            auto* e = dynamic_cast<DbEntity*>(o.get());
            if (!e) break;
            o.release();
            std::unique_ptr<DbEntity> entity(e);
            std::vector<XDataItem> own(it->items.begin() + 1, it->items.end());
            r.xdata.erase(it);
            m_customData = std::move(own);
            m_custom = true;
            return entity;
        }
        m_custom = false;
        if (std::unique_ptr<DbEntity> e = CreateStandardEntity(r.name, r.tags)) return e;
        // Kept as the file gives it, to be written back unchanged.
        if (DbOpaqueEntity::Keepable(r.name)) return std::make_unique<DbOpaqueEntity>(r.name);
        return nullptr;
    }

    // Faults of the database met while building a record are faults of the
    // file at that record.
    template <class F> void AtRecord(const Record& r, F f) {
        try {
            f();
        } catch (const DxfError&) {
            throw;
        } catch (const DrawingError& e) {
            throw DxfError(r.line, r.name + " : " + e.what());
        }
    }

    void Entity(Record& r, ObjectId blockId) {
        AtRecord(r, [&] { BuildEntity(r, blockId); });
    }

    void BuildEntity(Record& r, ObjectId blockId) {
        if (const std::string_view kind = r.name; kind == "VERTEX" || kind == "ATTRIB" || kind == "SEQEND")
            throw DxfError(r.line, r.name + " hors de l'entité qui le possède");
        std::unique_ptr<DbEntity> e = MakeEntity(r);
        if (!e) {
            Dropped(r);
            return;
        }
        DxfIn in(*this, r.tags, r.line);
        try {
            e->DxfInFields(in);
        } catch (const DxfSkipped&) {
            Dropped(r);
            return;
        }
        if (m_custom) e->CustomDataIn(m_customData);
        DbEntity* raw = e.get();
        Handle graphicsOf = GraphicsMark(r);
        ApplyXData(raw, r.xdata);
        if (m_merge) {
            auto block = m_db->Open<BlockTableRecord>(blockId, OpenMode::ForWrite);
            WithFileHandle(r, [&] { block->AppendEntity(std::move(e)); });
        } else {
            BlockTableRecord& block = BlockToAppendTo(blockId);
            WithFileHandle(r, [&] { block.AppendEntity(std::move(e)); });
        }
        Bind(r, raw);
        SetLine(raw, r.line);
        m_toResolve.push_back(raw);
        if (graphicsOf) m_graphics.emplace_back(raw, graphicsOf);
        if (const char* kind = raw->OwnedKind()) Owned(*raw, kind, r.line);
    }

    void Dropped(const Record& r) {
        ++m_report.dropped[r.name];
        SkipOwned(r);
    }

    Handle GraphicsMark(const Record& r) const {
        for (const XDataChain& c : r.xdata)
            if (c.application == DxfWriter::kGraphicsApplication)
                for (const XDataItem& i : c.items)
                    if (i.code == 1005) {
                        DxfTag t{1005, i.text, r.line};
                        return DxfIn::HandleOf(t);
                    }
        return 0;
    }

    void Owned(DbEntity& owner, const char* kind, long ownerLine) {
        Record r;
        auto open = m_db->Open<DbEntity>(owner.Id(), OpenMode::ForWrite);
        for (;;) {
            if (m_cur.code != 0 || At("ENDSEC") || At("EOF") || At("ENDBLK"))
                throw DxfError(ownerLine, std::string("SEQEND manquant après ") + owner.DxfName());
            ReadRecord(r);
            if (r.name == "SEQEND") return;
            if (r.name != kind)
                throw DxfError(r.line, std::string(kind) + " ou SEQEND attendu après " + owner.DxfName() +
                                           ", « " + r.name + " » trouvé");
            std::unique_ptr<DbEntity> child = CreateStandardEntity(r.name, r.tags);
            DxfIn in(*this, r.tags, r.line);
            child->DxfInFields(in);
            DbEntity* raw = child.get();
            AtRecord(r, [&] {
                ApplyXData(raw, r.xdata);
                WithFileHandle(r, [&] { open->AppendOwned(std::move(child)); });
            });
            Bind(r, raw);
        }
    }

    void SkipOwned(const Record& r) {
        // A kind the database does not hold; its own records go with it.
        DxfIn in(*this, r.tags, r.line);
        bool hasOwned = r.name == "POLYLINE" || (r.name == "INSERT" && in.Int(66) == 1);
        if (!hasOwned) return;
        Record o;
        while (!At("SEQEND")) {
            if (At("ENDSEC") || At("EOF") || At("ENDBLK"))
                throw DxfError(r.line, "SEQEND manquant après " + r.name);
            ReadRecord(o);
        }
        ReadRecord(o);
    }

    void Objects() {
        Record r;
        bool first = true;
        while (!At("ENDSEC")) {
            if (At("EOF")) throw DxfError(m_cur.line, "ENDSEC manquant");
            ReadRecord(r);
            AtRecord(r, [&] { BuildObject(r, first); });
        }
    }

    void BuildObject(Record& r, bool& first) {
        {
            DbObject* object = nullptr;
            if (first && r.name == "DICTIONARY") {
                // The first dictionary is the root of the named objects.
                object = m_db->Lookup(m_db->NamedObjectsDictionaryId().GetHandle());
                DxfIn in(*this, r.tags, r.line);
                object->DxfInFields(in);
                TakeFileHandle(r, object);
            } else {
                if (r.name == "DICTIONARY" && IsSortTableDictionary(r)) return;
                std::unique_ptr<DbObject> o = MakeObject(r.name);
                if (!o) return;
                DxfIn in(*this, r.tags, r.line);
                o->DxfInFields(in);
                object = o.get();
                WithFileHandle(r, [&] { m_db->AddObject(std::move(o), ObjectId()); });
            }
            first = false;
            if (auto* layout = dynamic_cast<Layout*>(object)) m_layouts.push_back(layout);
            Bind(r, object);
            SetLine(object, r.line);
            m_toResolve.push_back(object);
            ApplyXData(object, r.xdata);
        }
    }

    // The draw-order table and its dictionary are not kept: the entities
    // come in drawing order, and the writer makes the table again from it.
    static bool IsSortTableDictionary(const Record& r) {
        int entries = 0;
        bool sortents = false;
        for (const DxfTag& t : r.tags)
            if (t.code == 3) {
                ++entries;
                sortents = sortents || t.value == "ACAD_SORTENTS";
            }
        return entries == 1 && sortents;
    }

    std::unique_ptr<DbObject> MakeObject(const std::string& name) {
        if (std::unique_ptr<DbObject> o = CreateStandardObject(name)) return o;
        const ClassInfo* info = nullptr;
        auto it = m_fileClasses.find(SymbolTable::Key(name));
        if (it != m_fileClasses.end()) info = ClassRegistry::Find(it->second);
        if (!info) info = ClassRegistry::FindByDxfName(name);
        if (!info || info->isEntity) return nullptr;
        return info->create();
    }

    // A section the database does not model (a preview image, the
    // modeller's data...) is passed over whole, whatever its layout.
    // A merge keeps none of the objects, but what points at them (a sheet's
    // block at its layout) must see them as left out, not as missing.
    void PassObjects() {
        Record r;
        while (!At("ENDSEC")) {
            if (At("EOF")) throw DxfError(m_cur.line, "ENDSEC manquant");
            ReadRecord(r);
        }
    }

    void SkipSection() {
        while (!At("ENDSEC")) {
            if (At("EOF")) throw DxfError(m_cur.line, "ENDSEC manquant");
            m_tok.Release();
            NextOrTruncated();
        }
    }

    void DropMerged(DbEntity* entity) {
        if (auto* block = dynamic_cast<BlockTableRecord*>(m_db->Lookup(entity->OwnerId().GetHandle())))
            block->RemoveEntityHandle(entity->GetHandle());
        m_db->DeleteObject(entity->GetHandle());
    }

    void Finish() {
        if (!m_sections.count("TABLES")) m_db->EnsureStandardRecords();
        for (const auto& [block, line] : m_blockFirstUse)
            throw DxfError(line, "bloc « " + static_cast<BlockTableRecord*>(m_db->Lookup(block))->Name() +
                                     " » utilisé mais jamais défini");
        for (DbObject*& o : m_toResolve) {
            try {
                o->ResolveReferences(*this);
            } catch (const DrawingError& e) {
                // Merging, an entity that needs an object of the file's own
                // dictionaries (which are not taken) is left out.
                if (auto* entity = dynamic_cast<DbEntity*>(o); m_merge && entity) {
                    ++m_report.dropped[entity->DxfName()];
                    DropMerged(entity);
                    o = nullptr;
                    continue;
                }
                if (dynamic_cast<const DxfError*>(&e)) throw;
                throw DxfError(LineOf(o), e.what());
            }
        }
        CheckBlockCycles();
        if (!m_merge) {
            CheckStandardDictionaries();
            CheckBlockLayouts();
        }
        TranslateXDataHandles();
        // Layouts bind their blocks when the block records did not say; only
        // a layout of the layout dictionary, since the layouts are written
        // from it alone.
        std::unordered_set<Handle> listed;
        if (ObjectId id = static_cast<Dictionary*>(m_db->Lookup(m_db->NamedObjectsDictionaryId().GetHandle()))
                              ->GetAt("ACAD_LAYOUT");
            !id.IsNull())
            if (auto* layouts = dynamic_cast<Dictionary*>(m_db->Lookup(id.GetHandle())))
                for (const auto& [name, entry] : layouts->Entries())
                    listed.insert(entry.GetHandle());
        for (Layout* layout : m_layouts)
            if (listed.count(layout->GetHandle()))
                if (auto* block = dynamic_cast<BlockTableRecord*>(
                        m_db->Lookup(layout->BlockTableRecordId().GetHandle())))
                    if (!block->IsLayout())
                        m_db->Open<BlockTableRecord>(block->Id(), OpenMode::ForWrite)
                            ->SetLayoutId(layout->Id());
        // The drawing of our own objects is made again from them.
        for (const auto& [entity, ownerFileHandle] : m_graphics) {
            DbObject* owner = Find(ownerFileHandle);
            if (!owner || !owner->CustomClass()) continue;
            auto* block = static_cast<BlockTableRecord*>(m_db->Lookup(entity->OwnerId().GetHandle()));
            block->RemoveEntityHandle(entity->GetHandle());
            m_db->DeleteObject(entity->GetHandle());
        }
        m_db->EnsureLayouts();
        if (m_merge) return;
        if (!m_clayer.empty()) m_db->SetClayer(LayerByName(m_clayer, 0));
        if (!m_textstyle.empty()) m_db->SetTextstyle(TextStyleByName(m_textstyle, 0));
        // A current line type the tables do not hold leaves new objects by layer.
        if (!m_celtype.empty())
            if (const ObjectId linetype = m_db->LinetypeId(m_celtype); !linetype.IsNull())
                m_db->SetCeltype(linetype);
        if (m_extMin.x() <= m_extMax.x() && m_extMin.y() <= m_extMax.y() && m_extMin.z() <= m_extMax.z())
            m_db->SetExtents(Extents3d(m_extMin, m_extMax));
    }

    // The dictionaries the database relies on hold what their names say.
    void CheckStandardDictionaries() {
        DbObject* rootObject = m_db->Lookup(m_db->NamedObjectsDictionaryId().GetHandle());
        auto* root = static_cast<Dictionary*>(rootObject);
        auto check = [&](const char* key, auto isEntry) {
            ObjectId id = root->GetAt(key);
            if (id.IsNull()) return;
            auto* dict = dynamic_cast<Dictionary*>(m_db->Lookup(id.GetHandle()));
            if (!dict)
                throw DxfError(LineOf(rootObject),
                               std::string("l'entrée ") + key + " n'est pas un dictionnaire");
            for (const auto& [name, entry] : dict->Entries())
                if (!isEntry(m_db->Lookup(entry.GetHandle())))
                    throw DxfError(LineOf(dict), std::string("l'entrée « ") + name + " » de " + key +
                                                     " n'est pas du bon type");
        };
        // Each its own: the database adds its standard entries to them (a
        // multileader style, the layouts), which would land in another
        // dictionary named under a second key and make a file that does not
        // read back.
        std::unordered_map<Handle, const char*> owner;
        for (const char* key :
             {"ACAD_GROUP", "ACAD_LAYOUT", "ACAD_IMAGE_DICT", "ACAD_MLEADERSTYLE", "ACAD_MLINESTYLE"})
            if (const ObjectId id = root->GetAt(key); !id.IsNull())
                if (const auto [at, first] = owner.emplace(id.GetHandle(), key); !first)
                    throw DxfError(LineOf(rootObject), std::string("les entrées ") + at->second + " et " +
                                                           key + " désignent le même dictionnaire");
        check("ACAD_GROUP", [](DbObject* o) { return dynamic_cast<Group*>(o) != nullptr; });
        check("ACAD_LAYOUT", [](DbObject* o) { return dynamic_cast<Layout*>(o) != nullptr; });
        check("ACAD_IMAGE_DICT", [](DbObject* o) { return dynamic_cast<DbRasterImageDef*>(o) != nullptr; });
        check("ACAD_MLEADERSTYLE", [](DbObject* o) { return dynamic_cast<DbMLeaderStyle*>(o) != nullptr; });
        if (ObjectId id = root->GetAt("ACAD_IMAGE_VARS");
            !id.IsNull() && !dynamic_cast<DbRasterVariables*>(m_db->Lookup(id.GetHandle())))
            throw DxfError(LineOf(rootObject), "l'entrée ACAD_IMAGE_VARS n'est pas un réglage d'images");
    }

    // A block record's layout is an entry of the layout dictionary: the
    // layouts are written from that dictionary alone, and a drawing that was
    // read must write a file that reads back.
    void CheckBlockLayouts() {
        auto* root = static_cast<Dictionary*>(m_db->Lookup(m_db->NamedObjectsDictionaryId().GetHandle()));
        std::unordered_set<Handle> listed;
        if (ObjectId id = root->GetAt("ACAD_LAYOUT"); !id.IsNull())
            for (const auto& [name, entry] :
                 static_cast<Dictionary*>(m_db->Lookup(id.GetHandle()))->Entries())
                listed.insert(entry.GetHandle());
        auto* table = static_cast<SymbolTable*>(m_db->Lookup(m_db->BlockTableId().GetHandle()));
        for (ObjectId recordId : table->Records()) {
            auto* record = static_cast<BlockTableRecord*>(m_db->Lookup(recordId.GetHandle()));
            const ObjectId layout = record->LayoutId();
            if (!layout.IsNull() && !listed.count(layout.GetHandle()))
                throw DxfError(LineOf(record),
                               "le bloc « " + record->Name() +
                                   " » nomme une présentation absente du dictionnaire des présentations");
        }
    }

    // A block that holds a reference to itself, directly or not, has no
    // drawing: the file is refused.
    void CheckBlockCycles() {
        auto* table = static_cast<SymbolTable*>(m_db->Lookup(m_db->BlockTableId().GetHandle()));
        std::unordered_map<Handle, int> state; // 1 on the path, 2 done
        for (ObjectId start : table->Records()) {
            if (state[start.GetHandle()]) continue;
            // The records' own lists, by place: a copy of the model space's
            // would be a million ids.
            struct Frame {
                Handle block;
                const BlockTableRecord* record;
                size_t next = 0;
            };
            auto frame = [&](Handle h) {
                return Frame{h, static_cast<BlockTableRecord*>(m_db->Lookup(h)), 0};
            };
            std::vector<Frame> stack;
            stack.push_back(frame(start.GetHandle()));
            state[start.GetHandle()] = 1;
            while (!stack.empty()) {
                Handle child = 0;
                while (stack.back().next < stack.back().record->EntityCount()) {
                    DbObject* object = m_db->Lookup(stack.back().record->EntityHandleAt(stack.back().next++));
                    auto* ref = object ? object->AsBlockReference() : nullptr;
                    if (!ref) continue;
                    Handle target = ref->BlockTableRecord().GetHandle();
                    int& s = state[target];
                    if (s == 1)
                        throw DxfError(LineOf(ref),
                                       "le bloc « " +
                                           static_cast<BlockTableRecord*>(m_db->Lookup(target))->Name() +
                                           " » se contient lui-même");
                    if (s == 0) {
                        s = 1;
                        child = target;
                        break;
                    }
                }
                if (child) {
                    stack.push_back(frame(child));
                } else {
                    state[stack.back().block] = 2;
                    stack.pop_back();
                }
            }
        }
    }

    Tokenizer m_tok;
    DxfTag m_cur;
    std::unique_ptr<Database> m_owned;
    Database* m_db;
    bool m_merge = false;
    // After m_owned, so that it is closed before its database goes.
    ObjectPtr<BlockTableRecord> m_heldBlock;
    // The objects of the database before a merging read.
    std::unordered_set<Handle> m_before;
    DxfVersion m_version = DxfVersion::R2000;
    bool m_utf8 = false;
    int m_codePage = 1252;
    bool m_custom = false;
    std::vector<XDataItem> m_customData;
    std::unordered_set<std::string> m_sections, m_tablesRead;
    std::unordered_map<std::string, std::string> m_fileClasses;
    std::unordered_map<std::string, ObjectId> m_layers, m_linetypes, m_styles, m_appids;
    ByText m_layersByText, m_linetypesByText, m_stylesByText;
    std::unordered_set<Handle> m_autoMade, m_blocksDefined;
    std::unordered_map<Handle, long> m_blockFirstUse;
    FileHandles m_byFileHandle;
    // The line of each object's record, in reading order (a later entry of an
    // object wins), and its index.
    std::vector<std::pair<const DbObject*, long>> m_lineList;
    mutable std::unordered_map<const DbObject*, long> m_lines;
    mutable std::size_t m_linesIndexed = 0;
    std::vector<Layout*> m_layouts; // read, in reading order
    std::vector<DbObject*> m_toResolve, m_xdataHandles;
    std::vector<std::pair<DbEntity*, Handle>> m_graphics;
    std::string m_clayer, m_textstyle, m_celtype;
    DxfReadReport m_report;
    Point3d m_extMin{1, 1, 1}, m_extMax{0, 0, 0};
};

// Texts of the files of 2007 and later are UTF-8; of the older, the code page.
struct EncodingScope {
    ~EncodingScope() { SetDxfStringsCodePage(1252); }
};

} // namespace

long DxfReadReport::Total() const {
    long n = 0;
    for (const auto& [kind, count] : dropped)
        n += count;
    return n;
}

std::string DxfReadReport::Summary() const {
    if (dropped.empty()) return {};
    std::vector<std::pair<std::string, long>> kinds(dropped.begin(), dropped.end());
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string s;
    for (const auto& [kind, count] : kinds) {
        if (!s.empty()) s += ", ";
        s += std::to_string(count) + " " + kind;
    }
    return s + (Total() > 1 ? " ignorés" : " ignoré");
}

std::unique_ptr<Database> DxfReader::ReadFromString(std::string_view text, DxfReadReport* report) {
    if (IsBinaryDxf(text)) {
        const std::string converted = TextDxfFromBinary(text);
        std::unique_ptr<Database> db = ReadFromString(converted, report);
        if (report) report->binary = true;
        return db;
    }
    if (text.size() >= 6 && text.substr(0, 4) == "AC10" && text[4] >= '0' && text[4] <= '9')
        throw DxfError(1, "le format DWG ne peut pas être lu ici");
    EncodingScope scope;
    Reader reader(text);
    std::unique_ptr<Database> db = reader.Run();
    if (report) {
        *report = reader.Report();
        report->version = reader.Version();
    }
    return db;
}

void DxfReader::MergeFromString(Database& into, std::string_view text, DxfReadReport* report) {
    EncodingScope scope;
    Reader reader(text, into);
    reader.Run();
    if (report) {
        *report = reader.Report();
        report->version = reader.Version();
    }
}

std::unique_ptr<Database> DxfReader::ReadFromStream(std::istream& in, std::size_t bytes,
                                                    DxfReadReport* report, std::size_t chunkBytes) {
    // Enough of the start to tell a binary file or a DWG, which are read whole.
    char head[32];
    in.read(head, std::streamsize(std::max(kBinaryDxfSentinel.size(), std::size_t(6))));
    if (in.bad()) throw DrawingError(ErrorCode::FileError, "impossible de lire le fichier");
    const std::string_view start(head, std::size_t(in.gcount()));
    if (IsBinaryDxf(start) || (start.size() >= 6 && start.substr(0, 4) == "AC10")) {
        std::string whole(start);
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            whole.append(buffer, std::size_t(in.gcount()));
        if (in.bad()) throw DrawingError(ErrorCode::FileError, "impossible de lire le fichier");
        return ReadFromString(whole, report);
    }
    EncodingScope scope;
    Reader reader(in, bytes, chunkBytes, start);
    std::unique_ptr<Database> db = reader.Run();
    if (report) {
        *report = reader.Report();
        report->version = reader.Version();
    }
    return db;
}

std::unique_ptr<Database> DxfReader::Read(const std::filesystem::path& path, DxfReadReport* report,
                                          std::size_t chunkBytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw DrawingError(ErrorCode::FileError, "impossible d'ouvrir " + path.string());
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    f.seekg(0, std::ios::beg);
    if (!f) throw DrawingError(ErrorCode::FileError, "impossible de lire " + path.string());
    try {
        return ReadFromStream(f, size > 0 ? std::size_t(size) : 0, report, chunkBytes);
    } catch (const DxfError&) {
        throw;
    } catch (const DrawingError& e) {
        if (e.Code() != ErrorCode::FileError) throw;
        throw DrawingError(ErrorCode::FileError, "impossible de lire " + path.string());
    }
}

} // namespace platform::drawing

namespace platform::drawing {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

// A name read from the file as the audit can show it.
std::string AuditName(std::string_view name) {
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (unsigned char c : name.substr(0, kLongest)) {
        if (c >= 0x20 && c != 0x7F) {
            shown.push_back(static_cast<char>(c));
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return name.size() > kLongest ? shown + "…" : shown;
}

std::string KindText(const std::string& kind, const std::string& name) {
    if (kind == "LAYER") return "Calque « " + name + " »";
    if (kind == "LTYPE") return "Type de ligne « " + name + " »";
    return "Style de texte « " + name + " »";
}

} // namespace

bool DxfReader::OpensAsDxf(std::string_view text) {
    std::size_t at = 0;
    std::string_view first[2];
    for (int i = 0; i < 2 && at <= text.size(); ++i) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        first[i] = Trimmed(text.substr(at, end - at));
        at = end + 1;
    }
    return (first[0] == "0" && first[1] == "SECTION") || first[0] == "999";
}

std::unique_ptr<Database> DxfReader::Recover(std::string_view text, AuditInfo& audit, DxfReadReport* report) {
    if (IsBinaryDxf(text)) {
        // What can be read of the binary form is recovered as its text is;
        // where and why the reading stopped goes first into the audit.
        std::string damage;
        const std::string converted = TextDxfFromBinary(text, true, &damage);
        if (!damage.empty()) {
            audit.printError("DXF binaire endommagé", damage, "un fichier entier",
                             "ce qui précède est gardé, la suite est perdue");
            audit.errorsFound(1);
        }
        std::unique_ptr<Database> db = Recover(converted, audit, report);
        if (report) report->binary = true;
        return db;
    }
    if (text.size() >= 6 && text.substr(0, 4) == "AC10" && text[4] >= '0' && text[4] <= '9')
        throw DxfError(1, "le format DWG ne peut pas être lu ici");
    // Text that does not open as a DXF file is nothing to recover.
    {
        DxfReadReport ignored;
        try {
            return ReadFromString(text, report ? report : &ignored);
        } catch (const DxfError&) {
            if (!OpensAsDxf(text)) throw;
        }
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Each attempt reads the whole text again: the attempts are fewer for a
    // larger file, so that the work stays bounded.
    const std::size_t limit = std::clamp<std::size_t>(40'000'000 / (text.size() + 1), 16, 2000);
    bool closed = false;
    int skipped = 0;
    std::unique_ptr<Database> db;
    DxfReadReport read;
    for (std::size_t attempt = 0;; ++attempt) {
        std::string joined;
        joined.reserve(text.size() + 32);
        for (const std::string& l : lines) {
            joined += l;
            joined += '\n';
        }
        try {
            db = ReadFromString(joined, &read);
            break;
        } catch (const DxfError& e) {
            if (attempt + 1 >= limit || lines.empty()) throw;
            const long line = e.Line();
            const std::size_t pairs = lines.size() / 2;
            const std::string_view why = e.what();
            const bool cut = why.find("tronqué") != std::string_view::npos ||
                             why.find("ENDSEC manquant") != std::string_view::npos;
            if (cut || line < 1 || static_cast<std::size_t>(line) > 2 * pairs) {
                // The file ends before its end: it is closed.
                if (closed) throw;
                if (lines.size() % 2) lines.pop_back();
                if (lines.size() >= 2 && Trimmed(lines.back()) == "EOF") lines.resize(lines.size() - 2);
                for (const char* l : {"  0", "ENDSEC", "  0", "EOF"})
                    lines.emplace_back(l);
                closed = true;
                audit.printError("Fin du fichier", "", "ENDSEC et EOF", "ENDSEC et EOF ajoutés");
                audit.errorsFound(1);
                continue;
            }
            const std::size_t pair = static_cast<std::size_t>(line - 1) / 2;
            std::size_t first = pair;
            while (first > 0 && Trimmed(lines[2 * first]) != "0")
                --first;
            std::size_t last = pair + 1;
            while (last < pairs && Trimmed(lines[2 * last]) != "0")
                ++last;
            const std::string kind(Trimmed(lines[2 * first + 1]).substr(0, 40));
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(2 * first),
                        lines.begin() + static_cast<std::ptrdiff_t>(std::min(2 * last, lines.size())));
            ++skipped;
            audit.printError("Enregistrement " + kind + " ligne " + std::to_string(line), e.what(),
                             "un enregistrement lisible", "rien (enregistrement ignoré)");
            audit.errorsFound(1);
        }
    }
    for (const auto& [kind, name] : read.undeclared) {
        audit.printError(KindText(kind, name), "", "déclaré dans sa table",
                         "un enregistrement aux propriétés par défaut");
        audit.errorsFound(1);
    }
    // Records the reader does not know are left out of the recovered
    // drawing: each kind is named, never dropped without a word.
    for (const auto& [kind, count] : read.dropped) {
        audit.printError("Objets « " + AuditName(kind) + " » non repris : " + std::to_string(count), "",
                         "un type d'objet connu", "rien (objets ignorés)");
        audit.errorsFound(1);
    }
    if (audit.numErrors() > 0) {
        audit.printInfo("Enregistrements ignorés : " + std::to_string(skipped));
        audit.printInfo("Erreurs trouvées : " + std::to_string(audit.numErrors()) +
                        ", corrigées : " + std::to_string(audit.numFixes()));
    }
    if (report) *report = std::move(read);
    return db;
}

} // namespace platform::drawing
