// Group-code level of the DXF files: the writer's output and one record of
// the reader's input, as the objects file themselves.
//
// Texts are converted to Windows-1252 on the way out (a character the code
// page lacks is written as "\U+XXXX", which the reader turns back), or kept
// in UTF-8 in the forms of 2007 and later, which read them so. Reals are
// written with the writer's number of decimals under the C locale.
#pragma once

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/ObjectId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::drawing {

class DbEntity;
class DbObject;

// The forms a file may take, oldest first. R12 lacks subclasses and most
// kinds; R10 also lacks extended data, handles, the application and
// dimension style tables and paper space, and R9 the viewports and UCS
// tables besides. R13 and later are written alike, in the 2000 form, under
// their own $ACADVER, and from 2007 on their texts are UTF-8.
enum class DxfVersion {
    R9,    // AC1004
    R10,   // AC1006
    R12,   // AC1009
    R13,   // AC1012
    R14,   // AC1014
    R2000, // AC1015
    R2004, // AC1018
    R2007, // AC1021
    R2010, // AC1024
    R2013, // AC1027
    R2018, // AC1032
};

// "AC1015" and the like.
const char* AcadVerOf(DxfVersion version);
// The form of an $ACADVER: anything up to AC1004 is R9, anything unknown
// after it the newest form not later than it.
DxfVersion DxfVersionOfAcadVer(std::string_view acadver);
inline bool DxfTextsAreUtf8(DxfVersion version) {
    return version >= DxfVersion::R2007;
}

// The largest real a DXF file may hold here (see DxfIn::RealOf).
inline constexpr double kDxfMaxReal = 1e100;

class DxfOut {
public:
    DxfOut(Database& db, DxfVersion version, int precision);
    // The writing goes on in place in the text's memory.
    DxfOut(const DxfOut&) = delete;
    DxfOut& operator=(const DxfOut&) = delete;

    DxfVersion Version() const { return m_version; }
    // The rules of R12 and the forms before it.
    bool IsR12() const { return m_version <= DxfVersion::R12; }
    // Before R11: no extended data, handles nor paper space.
    bool IsBeforeR11() const { return m_version < DxfVersion::R12; }
    bool Utf8() const { return DxfTextsAreUtf8(m_version); }
    Database& Db() const { return m_db; }
    // The text written so far, whole lines, for who takes it or adds to it.
    std::string& Buffer() {
        Settle();
        return m_buffer;
    }
    // From now on the text goes to sink a stretch at a time as it is made,
    // the file growing while the rest is made; null keeps it whole here.
    void StreamTo(const std::function<void(std::string_view)>* sink) { m_sink = sink; }
    // Hands what is written to the sink.
    void Flush();

    void Raw(int code, std::string_view ascii);
    void Str(int code, std::string_view utf8);
    // A long text in pieces of at most chunk bytes as written: pieceCode for
    // all but the last, lastCode for the last.
    void Chunks(int pieceCode, int lastCode, std::string_view utf8, size_t chunk);
    void Int(int code, long value);
    void Real(int code, double value);
    // A size that must not become zero (a radius, an axis): as Real, but a
    // value too small for the decimals asked for keeps its own digits.
    void Length(int code, double value);
    // A point: code, code + 10 and code + 20 (the last left out by Point2).
    void Point(int code, const Point3d& p);
    void Point2(int code, double x, double y);
    // A vector in its shortest form that reads back the same: the vector of
    // one pixel of an image, multiplied by thousands of pixels, cannot lose
    // the digits the fixed decimals would drop.
    void ExactPoint(int code, const Point3d& p);
    // A handle of this database as written in the file; nothing for a null id.
    void HandleRef(int code, ObjectId id);
    void HandleOf(int code, Handle h);
    // The subclass marker (only in the R2000 form).
    void Subclass(std::string_view marker) {
        if (!IsR12()) Raw(100, marker);
    }
    // The name of a symbol-table record (empty for none), valid while the
    // writing lasts.
    const std::string& NameOf(ObjectId record) const;

    // For the entities that own others: writes one owned entity as a record
    // of its own, and the SEQEND that closes them.
    void OwnedEntity(const DbEntity& entity) { m_writeEntity(entity); }
    void Seqend(const DbEntity& owner);
    void SetHooks(std::function<void(const DbEntity&)> writeEntity, std::function<Handle()> newHandle) {
        m_writeEntity = std::move(writeEntity);
        m_newHandle = std::move(newHandle);
    }

private:
    void Hex(int code, Handle h);
    // Millions of values make a file: each is written where the text ends,
    // in the memory ahead of it, which is made a stretch at a time.
    char* Room(std::size_t bytes) {
        if (std::size_t(m_end - m_at) < bytes) Grow(bytes);
        return m_at;
    }
    void Grow(std::size_t bytes);
    // Ends the text at what was written.
    void Settle();

    Database& m_db;
    DxfVersion m_version;
    int m_precision;
    std::string m_buffer;
    char* m_at = nullptr; // where the next value goes in m_buffer, null when settled
    char* m_end = nullptr;
    const std::function<void(std::string_view)>* m_sink = nullptr;
    // Entity after entity names the same few layers: each name is found once.
    mutable std::unordered_map<Handle, std::string> m_names;
    mutable Handle m_lastNamed = 0;
    mutable const std::string* m_lastName = nullptr;
    std::function<void(const DbEntity&)> m_writeEntity;
    std::function<Handle()> m_newHandle;
};

struct DxfTag {
    int code = 0;
    std::string_view value;
    long line = 0; // line of the group code
};

// Services of the reader to the objects that read a record.
class DxfContext {
public:
    virtual ~DxfContext() = default;
    virtual Database& Db() = 0;
    virtual DxfVersion Version() const = 0;
    // The records of a name, made when the file did not declare them.
    virtual ObjectId LayerByName(const std::string& name, long line) = 0;
    // The same for a name as the file writes it (a tag of code 8, 6 or 7):
    // a drawing names the same few layers, line types and styles in every
    // entity, so that the reader may find them by their bytes, with no text made.
    virtual ObjectId LayerOfTag(const DxfTag& tag);
    virtual ObjectId LinetypeOfTag(const DxfTag& tag);
    virtual ObjectId TextStyleOfTag(const DxfTag& tag);
    virtual ObjectId LinetypeByName(const std::string& name, long line) = 0;
    virtual ObjectId TextStyleByName(const std::string& name, long line) = 0;
    // A block that must be defined somewhere in the file.
    virtual ObjectId BlockByName(const std::string& name, long line) = 0;
};

class DxfIn {
public:
    // line: the line of the record's "0".
    DxfIn(DxfContext& context, const std::vector<DxfTag>& tags, long line = 0)
        : m_context(context), m_tags(tags), m_line(line) {}

    DxfContext& Context() const { return m_context; }
    const std::vector<DxfTag>& Tags() const { return m_tags; }
    long Line() const { return m_line ? m_line : (m_tags.empty() ? 0 : m_tags.front().line); }
    // The first tag of a code, or null.
    const DxfTag* Find(int code) const;
    bool Has(int code) const { return Find(code) != nullptr; }

    std::string Str(int code, std::string_view fallback = {}) const;
    double Real(int code, double fallback = 0) const;
    long Int(int code, long fallback = 0) const;
    Point3d Point(int code, const Point3d& fallback = Point3d(0, 0, 0)) const;
    // A handle read from the file (0 when absent), to be resolved later.
    Handle HandleRef(int code) const;

    [[noreturn]] void Fail(const std::string& message, long line = 0) const;
    // The entity has nothing to draw (a circle of no radius): the reader
    // leaves it out and counts it, the rest of the file is read.
    [[noreturn]] void Skip() const;

    static std::string Text(const DxfTag& tag);
    // The text of a value as the file holds it (pieces of one text are
    // joined before, so that no escape or character is cut).
    static std::string TextOf(std::string_view value);
    // Reals beyond kDxfMaxReal are refused: no drawing needs them, and their
    // arithmetic would overflow.
    static double RealOf(const DxfTag& tag);
    static long IntOf(const DxfTag& tag);
    static Handle HandleOf(const DxfTag& tag);
    // The point of the tag at i (code c, then c + 10 and c + 20 when present).
    static Point3d PointAt(const std::vector<DxfTag>& tags, size_t& i);

private:
    // Group codes from -5 to 1082: every code a record's body may hold.
    static constexpr int kFirstMarkedCode = -5;
    DxfContext& m_context;
    const std::vector<DxfTag>& m_tags;
    long m_line;
    mutable bool m_marked = false;
    mutable std::array<std::uint64_t, 17> m_present{};
    // For the codes an entity's fields use (below 128), the place of the
    // first tag of each, plus one: 0 for none, kFarTag for a tag too far
    // down the record to be noted (looked for as the others are).
    static constexpr int kIndexedCodes = 128;
    static constexpr std::uint8_t kFarTag = 255;
    mutable std::array<std::uint8_t, kIndexedCodes> m_first{};
};

// Thrown by DxfIn::Skip, caught by the reader around one entity.
struct DxfSkipped {};

// The code page of the 8-bit texts of the file being read, 0 for UTF-8 (the
// reader sets it from the file's version and declared code page).
void SetDxfStringsCodePage(int codePage);

// Handles of the file, bound to the objects read, after the whole file.
class DxfResolver {
public:
    virtual ~DxfResolver() = default;
    // The object read under a handle of the file, null when none was.
    virtual DbObject* Find(Handle fileHandle) const = 0;
    // Whether the file holds a record of that handle (kept or not).
    virtual bool Seen(Handle fileHandle) const = 0;
    virtual long LineOf(const DbObject* object) const = 0;
    // The object a handle names: null for 0 or for a record the reader
    // skipped; DxfError when the file has no record of that handle.
    DbObject* Optional(Handle fileHandle, const DbObject* from) const;

    // The object a handle names, of class T; DxfError at the line of the
    // referring object when it is missing or of another class.
    template <class T> T* Require(Handle fileHandle, const DbObject* from) const;
};

template <class T> T* DxfResolver::Require(Handle fileHandle, const DbObject* from) const {
    T* typed = dynamic_cast<T*>(Find(fileHandle));
    if (!typed)
        throw DxfError(LineOf(from),
                       "référence " + HexHandle(fileHandle) + " vers un objet absent ou d'un autre type");
    return typed;
}

} // namespace platform::drawing
