/*
 * Builds a DgnDatabase from the bytes of a DGN V7 file. The bytes are first cut into a list of
 * elements; then the control block gives the scale, the origin and the views, the drawing's own
 * tables give the levels, and the elements are decoded in file order, a complex header drawing in
 * the components after it. An element's place in the list is also the number it is added under,
 * which lets a failed write check at the end name the byte offset concerned. Input that cannot be
 * read throws, and no database comes out.
 */
#include "platform/drawing/DgnReader.h"

#include "platform/drawing/DgDimension.h"

#include "platform/drawing/DgViewGroup.h"

#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnFormat.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <sys/mman.h>

namespace platform::drawing {

using namespace dgn;

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// Seventeen significant digits tell any two doubles apart, so the value in a message is the one
// compared; the longest such text, about 24 characters, fits the buffer.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The element kinds as a message names them.
const char* KindName(int type) {
    switch (type) {
    case 2:
        return "cellule";
    case 3:
        return "ligne";
    case 4:
        return "ligne brisée";
    case 6:
        return "forme";
    case 7:
        return "bloc de texte";
    case 12:
        return "chaîne complexe";
    case 14:
        return "forme complexe";
    case 15:
        return "ellipse";
    case 16:
        return "arc";
    case 17:
        return "texte";
    case 33:
        return "cote";
    default:
        return "élément";
    }
}

// An element's place in the file: sixteen bytes, as a drawing of a million
// lines keeps one for each.
struct Raw {
    // From the start of the file, at the element's four-byte head.
    std::size_t offset = 0;
    std::uint32_t bytes = 0; // at most 4 + 2 * 65535
    std::uint8_t type = 0;
    std::uint8_t level = 0;
    bool complex = false;
    bool deleted = false;
};
// 8 + 4 + four single bytes; one more field would pad each entry to 24.
static_assert(sizeof(Raw) == 16);

// A text that carries our tag linkage is the tag it shows; the linkage goes.
std::unique_ptr<DgElement> TagOfText(std::unique_ptr<DgText> text) {
    // The linkage holds the subtype, the data type and the hidden flag, then two names. A text
    // without it comes back untouched; with it a new tag takes over the header, the string and the
    // placing, and the text is dropped. Header must have filled the linkages before.
    auto& linkages = text->LinkagesRaw();
    const auto mark = std::find_if(linkages.begin(), linkages.end(), [](const DgLinkage& l) {
        return !l.dmrs && l.primaryId == kKestraneLinkageId && l.words.size() >= 3 && l.words[0] == kTagValue;
    });
    if (mark == linkages.end()) return text;
    // Copied, since the erase that follows destroys the linkage that mark points at.
    const std::vector<std::uint16_t> w = mark->words;
    linkages.erase(mark);
    std::size_t at = 3;
    // A name is a byte count, then its bytes two a word, low byte first: a count of 3 moves on by
    // the count's word and two more. A count larger than the words left is cut to them, and a name
    // past the end is empty.
    auto name = [&] {
        std::string bytes;
        if (at >= w.size()) return bytes;
        const std::size_t count = w[at++];
        const std::size_t n = std::min<std::size_t>(count, 2 * (w.size() - at));
        for (std::size_t i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>((w[at + i / 2] >> (8 * (i % 2))) & 0xff));
        at += (n + 1) / 2;
        return text::FromCp1252(bytes);
    };
    const std::string set = name();
    const std::string definition = name();
    auto tag = std::make_unique<DgTagElement>();
    // Stands for an open for write while the tag is filled; Decode sets it back to 0.
    tag->m_writeOpens = 1;
    tag->CopyHeaderFrom(*text);
    tag->Set3d(text->Is3d());
    tag->SetTagDefinition(set, definition);
    tag->SetDataType(w[1]);
    tag->SetHidden(w[2] != 0);
    tag->SetString(text->Text());
    const DgTextProperties& p = text->TextProperties();
    tag->SetOrigin(p.origin);
    tag->SetRotation2d(p.rotation);
    tag->SetHeightMultiplier(p.height);
    tag->SetLengthMultiplier(p.length);
    tag->SetFontEntryId(p.font);
    tag->SetJustification(p.justification);
    return tag;
}

// Reads one file, once: Run moves the database out at its end. The bytes are not owned and must
// outlive the call to Run. The coordinate helpers give true values only after ReadTcb has set the
// scale and the origin.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_data(reinterpret_cast<const std::uint8_t*>(bytes.data())), m_size(bytes.size()) {}

    std::unique_ptr<DgnDatabase> Run();

private:
    void Scan();
    void ReadTcb(const Raw& r);
    void ReadViews();
    // Reads element i (and, for a header, its components); the index after it.
    std::size_t ReadElement(std::size_t i, DgElementId owner, bool component, int depth);
    std::size_t ReadComponents(std::size_t i, std::size_t next, DgElementId header, std::size_t count,
                               std::size_t low, std::size_t high, int depth);
    void ReadApplication(const Raw& r);
    bool IsApplication(const Raw& r) const {
        return r.type == 66 && r.level == kApplicationLevel && !r.complex && !r.deleted && r.bytes >= 40 &&
               std::memcmp(At(r, 36), "KSTR", 4) == 0;
    }
    void ReadColorTable(const Raw& r);
    void ReadReference(const Raw& r, DgElementId owner);
    std::unique_ptr<DgElement> Decode(const Raw& r);
    // Our own application element of a raster attachment.
    std::unique_ptr<DgElement> DecodeRaster(const Raw& r);
    // An ellipse or an arc.
    std::unique_ptr<DgElement> DecodeArc(const Raw& r);
    // A dimension of ours.
    std::unique_ptr<DgElement> DecodeDimension(const Raw& r);
    void Header(DgGraphicsElement& e, const Raw& r, std::size_t dataEnd);

    [[noreturn]] void Fail(std::size_t at, const std::string& what) const { throw DgnError(at, what); }
    // Called before the fixed part of an element is read, since At checks no bounds.
    void Need(const Raw& r, std::size_t bytes, const char* what) const {
        if (r.bytes < bytes)
            Fail(r.offset, std::string(what) + " : l'élément de type " + std::to_string(r.type) + " a " +
                               std::to_string(r.bytes) + " octets, il en faut " + std::to_string(bytes));
    }
    const std::uint8_t* At(const Raw& r, std::size_t off) const { return m_data + r.offset + off; }
    // From units of the plane to those of the drawing: with 1000 units to one and an origin of -1,
    // a raw 2500 gives 1.5.
    double X(std::int32_t raw, int axis) const { return raw / m_uor + m_origin[axis]; }
    Point3d PointAt(const Raw& r, std::size_t off) const {
        return {X(GetInt32(At(r, off)), 0), X(GetInt32(At(r, off + 4)), 1),
                m_3d ? X(GetInt32(At(r, off + 8)), 2) : 0.0};
    }
    Point3d RealPointAt(const Raw& r, std::size_t off) const {
        // In 2D the third value is the one that makes the sum below zero, so that axis passes. The
        // comparison is negated so that a NaN would fail too.
        double units[3] = {GetVaxDouble(At(r, off)), GetVaxDouble(At(r, off + 8)),
                           m_3d ? GetVaxDouble(At(r, off + 16)) : -m_origin[2] * m_uor};
        // A point the plane's origin could not be put on would make a
        // drawing that cannot be written back.
        for (int a = 0; a < 3; ++a)
            if (!(std::fabs(units[a] + m_origin[a] * m_uor) <= kMostOrigin))
                Fail(r.offset + off + 8 * static_cast<std::size_t>(a), "point hors des limites du plan");
        return {units[0] / m_uor + m_origin[0], units[1] / m_uor + m_origin[1],
                m_3d ? units[2] / m_uor + m_origin[2] : 0.0};
    }
    double RotationAt(const Raw& r, std::size_t off) const {
        // In 2D a count of 1/360000 degree: 32400000 is 90 degrees. In 3D four integers of a
        // quaternion, of which the first (w) and the last (z) are used, so the turn about z is
        // what is kept; equal w and z give 2 * 45 = 90 degrees, and their common scale falls out.
        if (!m_3d) return GetInt32(At(r, off)) / 360000.0 * kRadians;
        return 2.0 * std::atan2(static_cast<double>(GetInt32(At(r, off + 12))),
                                static_cast<double>(GetInt32(At(r, off))));
    }
    // A raw 50000 at 1000 units to one gives 50 * 0.006 = 0.3.
    double TextMult(const Raw& r, std::size_t off) const { return GetInt32(At(r, off)) / m_uor * 0.006; }
    std::uint64_t LevelFor(int number);
    // A top element that the writer writes back whatever its values, once
    // its frame holds the drawing: a line, or a line string or shape of one
    // element, read within the V7 plane on a level of six bits, with room
    // for the linkages of ours a write adds. Every other is checked after
    // reading as a write would check it.
    bool SurelyWritable(const Raw& r) const {
        // Asked after Decode, which has refused a line string too short for the count read here.
        // An element may take 131074 bytes, so the bound leaves 11074 for what a write adds.
        return !r.complex && (r.type == 3 || r.type == 4 || r.type == 6) && r.bytes <= 120000 &&
               (r.type == 3 || GetWord(At(r, 36)) <= kMaxVertices);
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    // The index is the number the element is added under; entry 0 is the control block.
    std::vector<Raw> m_raw;
    std::unique_ptr<DgnDatabase> m_db;
    bool m_3d = false;
    // Units of the plane to one of the drawing; above zero once ReadTcb has passed.
    double m_uor = 1.0;
    // Where the plane's zero lies, in drawing units, the file's sign already turned.
    double m_origin[3] = {0, 0, 0};
    // A box already in drawing units, held until ReadViews makes the view group.
    struct View {
        bool on = false;
        Point3d origin{0, 0, 0};
        Vector3d delta{0, 0, 0};
    };
    View m_views[8];
    bool m_hasApplication = false;
    // The chain last read at the top, which a chain marked as going on
    // from it joins; set by the mark of the element being decoded.
    DgElementId m_lastChain;
    bool m_continued = false;
    // The top elements, by number, that the check after reading writes.
    std::vector<std::uint64_t> m_doubtful;
    // The ranges of the others.
    Extents3d m_sureExtents;
    // The levels' numbers in the database, by their numbers in the file.
    std::uint64_t m_levelOf[64] = {};
};

// Cuts the file into elements by their heads alone: level and complex bit in the first byte, type
// and deleted bit in the second, then the length in words after these four bytes. It ends at two
// 0xff bytes, or where the bytes run out between two elements.
void Reader::Scan() {
    // Room for as many elements as a file of lines holds, made at once: the
    // list is not copied as it grows, and what a file of larger elements
    // leaves unused is never touched.
    m_raw.reserve(m_size / 48 + 16);
    std::size_t at = 0;
    while (at < m_size) {
        if (m_size - at < 4) {
            // The end mark takes two bytes, so it may stand where a whole head has no room.
            if (m_size - at >= 2 && m_data[at] == 0xff && m_data[at + 1] == 0xff) break;
            Fail(at, "fichier coupé dans l'en-tête d'un élément");
        }
        if (m_data[at] == 0xff && m_data[at + 1] == 0xff) break;
        Raw r;
        r.offset = at;
        r.level = static_cast<std::uint8_t>(m_data[at] & 0x3f);
        r.complex = (m_data[at] & 0x80) != 0;
        r.type = static_cast<std::uint8_t>(m_data[at + 1] & 0x7f);
        r.deleted = (m_data[at + 1] & 0x80) != 0;
        const std::size_t words = GetWord(m_data + at + 2);
        r.bytes = static_cast<std::uint32_t>(4 + 2 * words);
        // Once this holds, offsets below r.bytes stay inside the data, which the checks of the
        // decoders count on. The four bytes of the head are always added, so the loop moves on
        // even for a length of 0.
        if (r.bytes > m_size - at)
            Fail(at, "l'élément annonce " + std::to_string(words) + " mots, il n'en reste que " +
                         std::to_string((m_size - at - 4) / 2));
        m_raw.push_back(r);
        at += r.bytes;
    }
}

// 1264 bytes reach the end of the last origin coordinate, 1240 + 3 * 8; the views lie before it,
// the last box ending at byte 906.
void Reader::ReadTcb(const Raw& r) {
    if (r.type != 9 || r.bytes < 1264) Fail(r.offset, "ce fichier n'est pas un fichier DGN V7");
    m_3d = (*At(r, 1214) & 0x40) != 0;
    const std::int32_t sub = GetInt32(At(r, 1112)), uorSub = GetInt32(At(r, 1116));
    // Both counts must be above zero, as their product divides each coordinate: 10 subunits of 100
    // units make m_uor 1000.
    if (sub <= 0 || uorSub <= 0) Fail(r.offset + 1112, "unités du fichier invalides");
    m_uor = static_cast<double>(sub) * static_cast<double>(uorSub);
    for (int a = 0; a < 3; ++a) {
        // Other readers take the global origin with its sign turned.
        const double units = GetVaxDouble(At(r, 1240 + 8 * static_cast<std::size_t>(a)));
        // Beyond, the coordinates of the plane about the origin no longer
        // hold their units, and the drawing could not be written back.
        if (std::fabs(units) > kMostOrigin)
            Fail(r.offset + 1240 + 8 * static_cast<std::size_t>(a), "origine globale hors des limites (" +
                                                                        Number(units) + " unités, au plus " +
                                                                        Number(kMostOrigin) + ")");
        // 5000 units at 1000 to one put the plane's zero at -5.
        m_origin[a] = -units / m_uor;
        if (!std::isfinite(m_origin[a])) Fail(r.offset + 1240, "origine du fichier invalide");
    }
    if (!m_3d) m_origin[2] = 0;
    for (std::size_t v = 0; v < 8; ++v) {
        const std::size_t at = kTcbViews + v * kTcbViewBytes;
        m_views[v].on = (GetWord(At(r, at)) & kTcbViewOn) != 0;
        for (int a = 0; a < 3; ++a) {
            m_views[v].origin[a] = X(GetInt32(At(r, at + 10 + 4 * static_cast<std::size_t>(a))), a);
            // A size, so it is scaled but not moved by the origin.
            m_views[v].delta[a] = GetInt32(At(r, at + 22 + 4 * static_cast<std::size_t>(a))) / m_uor;
        }
    }
}

// Gives the database number of a file level, making a level named after its number when the tables
// had none. A 0 in m_levelOf means not asked yet, as numbers begin at 1.
std::uint64_t Reader::LevelFor(int number) {
    // Every element asks for its level: the database's walk of its levels is
    // taken once a number.
    std::uint64_t* known = number >= 0 && number < 64 ? &m_levelOf[number] : nullptr;
    if (known && *known != 0) return *known;
    DgElementId level = m_db->LevelByNumber(static_cast<std::uint32_t>(number));
    if (level.IsNull()) level = m_db->AddLevel(static_cast<std::uint32_t>(number), std::to_string(number));
    if (known) *known = level.GetNumber();
    return level.GetNumber();
}

// Fills the common header and the linkages of an element whose fixed part has been checked.
// dataEnd is the byte after the element's own data, before which no linkage may begin. It runs
// after the decoder's setters, because a linkage may replace what they set, as a long cell name
// does.
void Reader::Header(DgGraphicsElement& e, const Raw& r, std::size_t dataEnd) {
    const std::uint16_t properties = GetWord(At(r, 32));
    // Byte 34 packs the weight above three bits of style: 0x1a is weight 3, style 2. The
    // attributes bit tells that linkages follow and is left out of the properties kept.
    e.SetHeaderRaw(LevelFor(r.level), *At(r, 35), static_cast<std::uint32_t>(*At(r, 34) >> 3), *At(r, 34) & 7,
                   GetWord(At(r, 28)), static_cast<std::uint16_t>(properties & ~kAttributesBit));
    if (!(properties & kAttributesBit)) return;
    // The word at 30 counts words from byte 32: a 2D line, whose data ends at byte 52, has 10
    // there.
    const std::size_t first = 32 + 2 * static_cast<std::size_t>(GetWord(At(r, 30)));
    if (first < dataEnd || first > r.bytes) Fail(r.offset + 30, "début des liaisons hors de l'élément");
    std::size_t at = first;
    auto& linkages = e.LinkagesRaw();
    // first is at most r.bytes, so the difference cannot wrap; a rest of under four bytes is
    // dropped.
    while (r.bytes - at >= 4) {
        const std::uint8_t* p = At(r, at);
        DgLinkage l;
        std::size_t size = 0;
        if (p[1] & 0x10) {
            // The low byte counts the words after the first: 3 makes eight bytes, the id and two
            // data words among them. A count of 0 would leave no room for the id and is refused.
            size = (static_cast<std::size_t>(p[0]) + 1) * 2;
            if (size < 4 || size > r.bytes - at) Fail(r.offset + at, "liaison coupée");
            l.primaryId = GetWord(p + 2);
            for (std::size_t w = 4; w < size; w += 2)
                l.words.push_back(GetWord(p + w));
        } else {
            // A database link of four words; anything else is kept whole.
            size = (p[0] == 0 && (p[1] == 0 || p[1] == 0x80) && r.bytes - at >= 8) ? 8 : r.bytes - at;
            size -= size % 2;
            // Here words begins with the link's own first word, while in the branch above it
            // begins after the id.
            l.dmrs = true;
            for (std::size_t w = 0; w < size; w += 2)
                l.words.push_back(GetWord(p + w));
        }
        at += size;
        // Linkages of ours that are understood here end with continue and are not stored. Others,
        // such as a tag value or one too short, fall through to the list, where TagOfText looks
        // for its mark.
        if (!l.dmrs && l.primaryId == kKestraneLinkageId && !l.words.empty()) {
            const std::uint16_t sub = l.words[0];
            if (sub == kByLevelColor) {
                e.SetHeaderRaw(LevelFor(r.level), kDgColorByLevel, e.Weight(), e.LineStyle(),
                               e.GraphicGroup(), e.Properties());
                continue;
            }
            if (sub == kByCellColor) {
                e.SetHeaderRaw(LevelFor(r.level), kDgColorByCell, e.Weight(), e.LineStyle(), e.GraphicGroup(),
                               e.Properties());
                continue;
            }
            if (sub == kStyleNumber && l.words.size() >= 3) {
                // High word first: 1 and 2 give 65538.
                const auto style =
                    static_cast<std::int32_t>((static_cast<std::uint32_t>(l.words[1]) << 16) | l.words[2]);
                e.SetHeaderRaw(LevelFor(r.level), e.Color(), e.Weight(), style, e.GraphicGroup(),
                               e.Properties());
                continue;
            }
            if (sub == kContinued) {
                // Left on the Reader rather than the element; ReadElement clears it before
                // decoding and looks at it after.
                m_continued = true;
                continue;
            }
            if (sub == kLongName && l.words.size() >= 2) {
                if (auto* cell = dynamic_cast<DgCellHeader*>(&e)) {
                    // The byte count is cut to the words present. The name takes the place of the
                    // six-character one Decode has set; on another class of element the linkage is
                    // dropped.
                    const std::size_t n = std::min<std::size_t>(l.words[1], 2 * (l.words.size() - 2));
                    std::string name;
                    for (std::size_t i = 0; i < n; ++i)
                        name.push_back(static_cast<char>((l.words[2 + i / 2] >> (8 * (i % 2))) & 0xff));
                    cell->SetName(text::FromCp1252(name));
                }
                continue;
            }
        }
        linkages.push_back(std::move(l));
    }
}

// Decode has matched the signature; the fixed part is 142 bytes, ending with the length of the
// file name that follows.
std::unique_ptr<DgElement> Reader::DecodeRaster(const Raw& r) {
    Need(r, 142, "attachement d'image");
    auto a = std::make_unique<DgRasterAttachmentHeader>();
    a->m_writeOpens = 1;
    if (GetWord(At(r, 40)) != 1) Fail(r.offset + 40, "attachement d'image d'une version inconnue");
    a->m_imageWidth = GetInt32(At(r, 42));
    a->m_imageHeight = GetInt32(At(r, 46));
    if (a->m_imageWidth < 0 || a->m_imageHeight < 0) Fail(r.offset + 42, "taille d'image négative");
    auto real = [&](std::size_t off) {
        const double v = GetVaxDouble(At(r, off));
        if (!std::isfinite(v)) Fail(r.offset + off, "valeur non finie dans l'attachement d'image");
        return v;
    };
    auto vector = [&](std::size_t off) { return Point3d(real(off), real(off + 8), real(off + 16)); };
    a->m_origin = vector(50);
    a->m_u = vector(74);
    a->m_v = vector(98);
    a->m_extent = {real(122), real(130)};
    a->m_viewFlags = static_cast<std::uint8_t>(GetWord(At(r, 138)) & 0xff);
    const std::size_t n = GetWord(At(r, 140));
    if (142 + n > r.bytes) Fail(r.offset + 140, "nom d'image coupé");
    a->m_fileName = text::FromCp1252(std::string(reinterpret_cast<const char*>(At(r, 142)), n));
    // The name is padded to a whole word: 7 characters put the end of the data at 150. The
    // element's length is even, so the padding lies within it.
    Header(*a, r, 142 + n + n % 2);
    return a;
}

std::unique_ptr<DgElement> Reader::DecodeArc(const Raw& r) {
    const bool arc = r.type == 16;
    // 36 bytes of header, 8 of angles for an arc, 16 of axes, then a rotation of 4 or 16 and a
    // centre of 16 or 24: 80 or 100 for an arc, 8 fewer for an ellipse.
    const std::size_t bytes = arc ? (m_3d ? 100 : 80) : (m_3d ? 92 : 72);
    Need(r, bytes, arc ? "arc" : "ellipse");
    std::unique_ptr<DgArcBase> a;
    if (arc) {
        if (m_3d)
            a = std::make_unique<DgArc3d>();
        else
            a = std::make_unique<DgArc2d>();
    } else {
        if (m_3d)
            a = std::make_unique<DgEllipse3d>();
        else
            a = std::make_unique<DgEllipse2d>();
    }
    a->m_writeOpens = 1;
    std::size_t at = 36;
    if (arc) {
        const double start = GetInt32(At(r, 36)) / 360000.0;
        // The sweep is a sign bit and a magnitude, not two's complement: 0x80000000 + 32400000 is
        // -90 degrees. A magnitude of 0 stands for the full turn, with either sign.
        const auto rawSweep = static_cast<std::uint32_t>(GetInt32(At(r, 40)));
        double sweep = (rawSweep & 0x7fffffffu) / 360000.0;
        if (rawSweep & 0x80000000u) sweep = -sweep;
        if (sweep == 0) sweep = 360.0;
        a->SetAngles(start * kRadians, sweep * kRadians);
        at = 44;
    }
    const double primary = GetVaxDouble(At(r, at)) / m_uor, secondary = GetVaxDouble(At(r, at + 8)) / m_uor;
    if (!std::isfinite(primary) || !std::isfinite(secondary)) Fail(r.offset + at, "axes invalides");
    a->SetAxes(primary, secondary);
    a->SetRotation(RotationAt(r, at + 16));
    const Point3d origin = RealPointAt(r, at + (m_3d ? 32 : 20));
    if (!origin.allFinite()) Fail(r.offset + at, "centre invalide");
    a->SetOrigin(origin);
    Header(*a, r, bytes);
    return a;
}

std::unique_ptr<DgElement> Reader::DecodeDimension(const Raw& r) {
    const std::size_t pnt = m_3d ? 12 : 8;
    // The rotation starts at byte 64, so the count of points follows it at 68 or 80.
    const std::size_t points = 64 + (m_3d ? 16 : 4);
    Need(r, points + 2, "cote");
    std::unique_ptr<DgDimension> d;
    if (m_3d)
        d = std::make_unique<DgDimension3d>();
    else
        d = std::make_unique<DgDimension2d>();
    d->m_writeOpens = 1;
    d->SetToolType(*At(r, 40));
    d->SetPlacementAlignment(*At(r, 41));
    d->SetFlags(static_cast<std::uint32_t>(GetInt32(At(r, 42))));
    d->SetArrowHead(*At(r, 46));
    d->SetAccuracy(*At(r, 47), *At(r, 48));
    d->SetAngleMeasure(*At(r, 49) != 0);
    const double height = TextMult(r, 50), width = TextMult(r, 54);
    d->SetTextSize(height >= 0 ? height : 0, width >= 0 ? width : 0);
    d->SetFont(GetWord(At(r, 58)));
    d->SetStyleNumber(static_cast<std::uint32_t>(GetInt32(At(r, 60))));
    d->SetRotation(RotationAt(r, 64));
    const std::size_t count = GetWord(At(r, points));
    std::size_t at = points + 2;
    // A text is a word with its byte count, the bytes, and a padding byte when the count is odd; a
    // count over 255 is refused. Each step of at is checked first, so r.bytes - at cannot wrap.
    auto readText = [&](std::string& out) {
        if (r.bytes - at < 2) Fail(r.offset + at, "texte de cote coupé");
        const std::size_t n = GetWord(At(r, at));
        if (n > 255 || r.bytes - at - 2 < n + n % 2) Fail(r.offset + at, "texte de cote coupé");
        out = text::FromCp1252(std::string(reinterpret_cast<const char*>(At(r, at + 2)), n));
        at += 2 + n + n % 2;
    };
    std::vector<DgDimension::Point> list;
    for (std::size_t i = 0; i < count; ++i) {
        // A position, two 32-bit offsets and a word of flags. The test is made for each point, so
        // a count too large stops at the element's end.
        if (r.bytes - at < pnt + 10) Fail(r.offset + at, "point de cote coupé");
        DgDimension::Point p;
        p.position = PointAt(r, at);
        p.offsetY = GetInt32(At(r, at + pnt)) / m_uor;
        p.offsetX = GetInt32(At(r, at + pnt + 4)) / m_uor;
        p.flags = GetWord(At(r, at + pnt + 8));
        at += pnt + 10;
        readText(p.primaryText);
        readText(p.secondaryText);
        list.push_back(std::move(p));
    }
    d->SetPoints(std::move(list));
    // Last, as the end of the data is known once the texts have been walked.
    Header(*d, r, at);
    return d;
}

// Makes the element of a file type, in its 2D or 3D class. Types with no case here, and dimensions
// or application elements without our signatures, are kept whole as opaque bytes, head included.
// What is returned belongs to no database yet.
std::unique_ptr<DgElement> Reader::Decode(const Raw& r) {
    const std::size_t pnt = m_3d ? 12 : 8;
    std::unique_ptr<DgElement> made;
    // Elements are filled before they join the database: write them freely.
    auto open = [](DgElement& e) { e.m_writeOpens = 1; };
    switch (r.type) {
    case 3: {
        Need(r, 36 + 2 * pnt, "ligne");
        std::unique_ptr<DgLine> l;
        if (m_3d)
            l = std::make_unique<DgLine3d>();
        else
            l = std::make_unique<DgLine2d>();
        open(*l);
        l->SetStartPoint(PointAt(r, 36));
        l->SetEndPoint(PointAt(r, 36 + pnt));
        Header(*l, r, 36 + 2 * pnt);
        made = std::move(l);
        break;
    }
    case 4:
    case 6: {
        Need(r, 38, "ligne brisée");
        const std::size_t count = GetWord(At(r, 36));
        if (count < 2) Fail(r.offset + 36, "ligne brisée de moins de deux sommets");
        // Tested before room is reserved and the vertices are read: 101 vertices in 2D need 38 +
        // 808 = 846 bytes.
        if (38 + count * pnt > r.bytes)
            Fail(r.offset + 36, std::to_string(count) + " sommets annoncés, l'élément n'en contient que " +
                                    std::to_string((r.bytes - 38) / pnt));
        std::vector<Point3d> v;
        v.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            v.push_back(PointAt(r, 38 + i * pnt));
        std::unique_ptr<DgMultiPoint> m;
        if (r.type == 4) {
            if (m_3d)
                m = std::make_unique<DgLineString3d>();
            else
                m = std::make_unique<DgLineString2d>();
        } else {
            if (m_3d)
                m = std::make_unique<DgShape3d>();
            else
                m = std::make_unique<DgShape2d>();
        }
        open(*m);
        m->SetVertices(std::move(v));
        Header(*m, r, 38 + count * pnt);
        made = std::move(m);
        break;
    }
    case 15:
    case 16:
        made = DecodeArc(r);
        break;
    case 17: {
        const std::size_t off = m_3d ? 76 : 60;
        Need(r, off, "texte");
        // The count is the last but one byte of the fixed part, 58 in 2D and 74 in 3D, so a text
        // has at most 255 bytes.
        const std::size_t chars = *At(r, off - 2);
        if (off + chars > r.bytes)
            Fail(r.offset + off - 2, std::to_string(chars) +
                                         " caractères annoncés, l'élément n'en contient que " +
                                         std::to_string(r.bytes - off));
        std::unique_ptr<DgText> t;
        if (m_3d)
            t = std::make_unique<DgText3d>();
        else
            t = std::make_unique<DgText2d>();
        open(*t);
        DgTextProperties p;
        p.font = *At(r, 36);
        p.justification = *At(r, 37);
        p.length = TextMult(r, 38);
        p.height = TextMult(r, 42);
        p.rotation = RotationAt(r, 46);
        p.origin = PointAt(r, m_3d ? 62 : 50);
        t->SetTextProperties(p);
        t->SetText(text::FromCp1252(std::string_view(reinterpret_cast<const char*>(At(r, off)), chars)));
        Header(*t, r, off + chars);
        // After Header, whose linkages it searches; the result may be a tag instead of a text.
        made = TagOfText(std::move(t));
        break;
    }
    case 7: {
        const std::size_t bytes = m_3d ? 86 : 70;
        Need(r, bytes, "bloc de texte");
        std::unique_ptr<DgTextNode> n;
        if (m_3d)
            n = std::make_unique<DgTextNode3d>();
        else
            n = std::make_unique<DgTextNode2d>();
        open(*n);
        DgTextProperties p;
        p.font = *At(r, 44);
        p.justification = *At(r, 45);
        p.length = TextMult(r, 50);
        p.height = TextMult(r, 54);
        p.rotation = RotationAt(r, 58);
        // The 3D rotation is 12 bytes longer than the 2D one, which moves the origin from 62 to
        // 74.
        p.origin = PointAt(r, m_3d ? 74 : 62);
        n->SetTextProperties(p);
        n->SetNodeNumber(GetWord(At(r, 40)));
        n->SetLineSpacing(GetInt32(At(r, 46)) / m_uor);
        Header(*n, r, bytes);
        made = std::move(n);
        break;
    }
    case 2: {
        const std::size_t bytes = m_3d ? 124 : 92;
        Need(r, bytes, "cellule");
        std::unique_ptr<DgCellHeader> c;
        if (m_3d)
            c = std::make_unique<DgCellHeader3d>();
        else
            c = std::make_unique<DgCellHeader2d>();
        open(*c);
        // Two words of three characters, filled with blanks at the end: "DOOR  " becomes "DOOR".
        std::string name = Rad50Text(GetWord(At(r, 38))) + Rad50Text(GetWord(At(r, 40)));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        c->SetName(name);
        c->SetCellClass(GetWord(At(r, 42)));
        // Begins as the identity, since a 2D cell sets four of the nine and the third row and
        // column must stay neutral.
        std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
        // The divisor is 2^31 / 10000: a raw 214748 is just under 1, and an entry lies within
        // 10000 of zero.
        auto trans = [&](std::size_t off) { return GetInt32(At(r, off)) / 214748.3648; };
        if (m_3d) {
            for (std::size_t i = 0; i < 9; ++i)
                m[i] = trans(76 + 4 * i);
            c->SetOrigin(PointAt(r, 112));
        } else {
            m[0] = trans(68);
            m[1] = trans(72);
            m[3] = trans(76);
            m[4] = trans(80);
            c->SetOrigin(PointAt(r, 84));
        }
        c->SetTransformation(m);
        Header(*c, r, bytes);
        made = std::move(c);
        break;
    }
    case 12:
    case 14: {
        // Past the header stand two words, the length and the count of components; ReadElement
        // reads them and relies on this check.
        Need(r, 40, "élément complexe");
        std::unique_ptr<DgComplexElement> c;
        if (r.type == 12) {
            auto s = std::make_unique<DgComplexString>();
            s->Set3d(m_3d);
            c = std::move(s);
        } else {
            auto s = std::make_unique<DgComplexShape>();
            s->Set3d(m_3d);
            c = std::move(s);
        }
        open(*c);
        Header(*c, r, 40);
        made = std::move(c);
        break;
    }
    case 33: {
        // A dimension of ours; those of other programs are kept as they are.
        if (r.complex || r.bytes < 40 || std::memcmp(At(r, 36), "KSDM", 4) != 0) {
            made = std::make_unique<DgOpaqueElement>(std::vector<std::uint8_t>(At(r, 0), At(r, r.bytes)));
            break;
        }
        made = DecodeDimension(r);
        break;
    }
    case 66:
        if (!r.complex && r.bytes >= 40 && std::memcmp(At(r, 36), "KSRA", 4) == 0) {
            made = DecodeRaster(r);
            break;
        }
        [[fallthrough]];
    default:
        made = std::make_unique<DgOpaqueElement>(std::vector<std::uint8_t>(At(r, 0), At(r, r.bytes)));
        break;
    }
    // The setters ran as if the element were open and may have marked it changed; it joins the
    // database closed and unchanged.
    made->m_writeOpens = 0;
    made->m_changed = false;
    return made;
}

// Reads the components of header i from next on and gives the index after the last. A cell ends by
// length, low and high being bounds in words; the other headers end by count. With both bounds 0 a
// cell has no components, as its count is passed as 0 too.
std::size_t Reader::ReadComponents(std::size_t i, std::size_t next, DgElementId header, std::size_t count,
                                   std::size_t low, std::size_t high, int depth) {
    const Raw& h = m_raw[i];
    const bool byWords = high > 0 || low > 0;
    std::size_t used = 0, found = 0;
    while (byWords ? used < high : found < count) {
        // With bounds 20 and 28 and 20 words used, a component of 6 words is still taken, while
        // one of 12 would pass 28 and so belongs to what follows the cell.
        const bool more = next < m_raw.size() && m_raw[next].complex;
        // Some writers leave the header's linkages out of a cell's length:
        // between the two bounds the components may end.
        if (byWords && used >= low && (!more || used + m_raw[next].bytes / 2 > high)) break;
        if (!more)
            Fail(next < m_raw.size() ? m_raw[next].offset : m_size,
                 "composants manquants de l'élément complexe de l'octet " + std::to_string(h.offset));
        const std::size_t start = next;
        next = ReadElement(next, header, true, depth + 1);
        // Components of a component have been read with it, so their words are counted too.
        for (std::size_t k = start; k < next; ++k)
            used += m_raw[k].bytes / 2;
        ++found;
        if (byWords && used > high)
            Fail(m_raw[start].offset, "composant au-delà de la longueur de l'élément complexe");
    }
    return next;
}

// Reads the element at i into owner and gives the index to go on from, past the components of a
// complex one. It and ReadComponents call each other, one depth for each header. Elements passed
// over leave their number unused.
std::size_t Reader::ReadElement(std::size_t i, DgElementId owner, bool component, int depth) {
    const Raw& r = m_raw[i];
    if (depth > kMaxNesting) Fail(r.offset, "cellules imbriquées trop profondément");
    if (r.deleted) return i + 1;
    if (!component && IsApplication(r)) return i + 1; // read before the elements
    if (r.type == 5 && r.level == 1 && !component) {
        ReadColorTable(r);
        return i + 1;
    }
    if (r.type == 5 && r.level == 9 && !component && r.bytes >= 40 &&
        std::memcmp(At(r, 36), "KSRF", 4) == 0) {
        ReadReference(r, owner);
        return i + 1;
    }
    if (r.type == 9) return i + 1; // a further control block says nothing new
    m_continued = false;
    std::unique_ptr<DgElement> e = Decode(r);
    // Only these types decode as complex elements; a cast of every line
    // would cost as much as its decoding.
    const bool mayBeComplex = r.type == 2 || r.type == 7 || r.type == 12 || r.type == 14;
    auto* complex = mayBeComplex ? dynamic_cast<DgComplexElement*>(e.get()) : nullptr;
    // A chain that goes on from the one before gives it its components.
    const bool goesOn = m_continued && !component && r.type == 12 && !m_lastChain.IsNull();
    // What the check after reading leaves out joins its frame here, as it
    // is read (lines, line strings and shapes decode as graphics elements).
    const bool sure = !component && !goesOn && SurelyWritable(r);
    if (sure) {
        Extents3d box;
        if (static_cast<const DgGraphicsElement&>(*e).GetRange(box)) m_sureExtents.AddExtents(box);
    }
    DgElementId id;
    // The header just decoded is dropped, and its components are added to the earlier chain.
    if (goesOn)
        id = m_lastChain;
    else
        id =
            component ? m_db->AddComponent(owner, std::move(e), i) : m_db->AddElement(owner, std::move(e), i);
    // A chain that goes on keeps the id of the first, so a third part joins it as well; a top
    // element of another kind added here ends the run.
    if (!component) m_lastChain = complex && (r.type == 12 || r.type == 14) ? id : DgElementId();
    // Components are not listed; they are part of the header that is.
    if (!component && !goesOn && !sure) m_doubtful.push_back(id.GetNumber());
    if (!complex) return i + 1;
    // The length word is the 19th of the element. A 2D cell header of 46 words with one line of 26
    // has 46 + 26 - 19 = 53 there, which gives back 26 below.
    const std::size_t total = GetWord(At(r, 36));
    const std::size_t headerWords = r.bytes / 2;
    // The length counts the words after its own, to the end of the last component.
    if (total + 19 < headerWords)
        Fail(r.offset + 36, "longueur d'élément complexe plus courte que son en-tête");
    const std::size_t componentWords = total + 19 - headerWords;
    if (componentWords * 2 > m_size - (r.offset + r.bytes))
        Fail(r.offset + 36, "la longueur de l'élément complexe dépasse le fichier");
    if (r.type == 2) {
        // Words from the first linkage to the header's end. Header has checked that this start
        // lies inside the element, so the difference cannot wrap.
        const std::size_t attributes =
            (GetWord(At(r, 32)) & kAttributesBit) ? headerWords - 16 - GetWord(At(r, 30)) : 0;
        return ReadComponents(i, i + 1, id, 0, componentWords, componentWords + attributes, depth);
    }
    const std::size_t count = GetWord(At(r, 38));
    // A component takes at least its four-byte head, so a count that cannot fit is refused before
    // any is read.
    if (count * 4 > m_size - (r.offset + r.bytes))
        Fail(r.offset + 38, std::to_string(count) + " composants annoncés au-delà de la fin du fichier");
    return ReadComponents(i, i + 1, id, count, 0, 0, depth);
}

// A reference is a type 5 element with our signature. It is added without a number, so it takes a
// fresh one instead of its place in the file, and it is left to the check after reading.
void Reader::ReadReference(const Raw& r, DgElementId owner) {
    Need(r, 150, "référence");
    if (GetWord(At(r, 40)) != 1) Fail(r.offset + 40, "référence d'une version inconnue");
    auto a = std::make_unique<DgReferenceAttachmentHeader>();
    auto real = [&](std::size_t off) {
        const double v = GetVaxDouble(At(r, off));
        if (!std::isfinite(v)) Fail(r.offset + off, "valeur non finie dans la référence");
        return v;
    };
    a->m_display = (GetWord(At(r, 42)) & 1) != 0;
    a->m_entireScale = real(44);
    a->m_masterOrigin = Point3d(real(52), real(60), real(68));
    for (std::size_t k = 0; k < 9; ++k)
        a->m_transform[k] = real(76 + 8 * k);
    const std::size_t n = GetWord(At(r, 148));
    if (150 + n > r.bytes) Fail(r.offset + 148, "nom de référence coupé");
    a->m_fileName = text::FromCp1252(std::string(reinterpret_cast<const char*>(At(r, 150)), n));
    m_doubtful.push_back(m_db->AddElement(owner, std::move(a)).GetNumber());
}

void Reader::ReadColorTable(const Raw& r) {
    Need(r, 806, "table des couleurs");
    for (int slot = 0; slot < 256; ++slot) {
        const std::uint8_t* p = At(r, 38 + 3 * static_cast<std::size_t>(slot));
        // The first entry of the file is colour 255, and the next ones are 0 to 254. Bytes ff 80
        // 00 make 0x00ff8000.
        const int index = slot == 0 ? 255 : slot - 1;
        m_db->SetColorAt(index, (static_cast<std::uint32_t>(p[0]) << 16) |
                                    (static_cast<std::uint32_t>(p[1]) << 8) | p[2]);
    }
    m_db->SetHasColorTable(true);
}

// Reads the tables in their order: version, active level, levels, line styles, then the default
// model's name. The three helpers share at, so each call takes what comes next and the order of
// the calls is the format.
void Reader::ReadApplication(const Raw& r) {
    std::size_t at = 40;
    auto word = [&]() -> std::uint32_t {
        if (at + 2 > r.bytes) Fail(r.offset + at, "tables du dessin coupées");
        const std::uint32_t v = GetWord(At(r, at));
        at += 2;
        return v;
    };
    auto int32 = [&]() {
        // Taken in a statement of its own: the order in which the two sides of | are evaluated is
        // not fixed, and the high word must be read first.
        const std::uint32_t hi = word();
        return static_cast<std::int32_t>((hi << 16) | word());
    };
    auto text = [&]() {
        const std::size_t n = word();
        if (at + n > r.bytes) Fail(r.offset + at, "nom coupé dans les tables du dessin");
        std::string s(reinterpret_cast<const char*>(At(r, at)), n);
        at += n + (n % 2);
        // Before :: just namespaces and types are looked up, so the lambda's name does not hide
        // the namespace.
        return text::FromCp1252(s);
    };
    if (word() != 1) Fail(r.offset + 40, "tables du dessin d'une version inconnue");
    m_hasApplication = true;
    const std::uint32_t active = word();
    const std::uint32_t levels = word();
    if (levels > 64) Fail(r.offset + at - 2, std::to_string(levels) + " niveaux annoncés");
    for (std::uint32_t k = 0; k < levels; ++k) {
        const std::uint32_t number = word();
        const std::uint32_t color = word();
        const std::int32_t style = int32();
        const std::uint32_t weight = word();
        const std::uint32_t flags = word();
        const std::string name = text();
        if (number > 63) Fail(r.offset + at, "niveau " + std::to_string(number) + " hors du format V7");
        DgElementId id = m_db->LevelByNumber(number);
        if (id.IsNull()) id = m_db->AddLevel(number, name);
        // Filled through the record itself, with no open; the cast holds because the id comes from
        // the level table. A number given twice takes the later values.
        auto* l = static_cast<DgLevelTableRecord*>(m_db->Lookup(id.GetNumber()));
        l->m_name = name;
        l->m_color = color;
        l->m_style = style;
        l->m_weight = weight;
        // Flags 5, for one, is a hidden level (1) that overrides the colour (4).
        l->m_hidden = flags & 1;
        l->m_frozen = flags & 2;
        l->m_overrideColor = flags & 4;
        l->m_overrideStyle = flags & 8;
        l->m_overrideWeight = flags & 16;
        l->m_readOnly = flags & 32;
    }
    const std::uint32_t styles = word();
    // An entry takes at least six bytes, so a count beyond this bound cannot fit and is refused
    // before the loop.
    if (styles * 4 > r.bytes) Fail(r.offset + at - 2, std::to_string(styles) + " styles de ligne annoncés");
    for (std::uint32_t k = 0; k < styles; ++k) {
        const std::int32_t number = int32();
        const std::string name = text();
        DgElementId id = m_db->LineStyleByNumber(number);
        if (id.IsNull()) id = m_db->AddLineStyle(number, name);
        static_cast<DgLineStyleTableRecord*>(m_db->Lookup(id.GetNumber()))->m_name = name;
    }
    auto* model = static_cast<DgModel*>(m_db->Lookup(m_db->DefaultModelId().GetNumber()));
    model->SetName(text());
    // A number above 63 sets no active level here; Run chooses one when none is set.
    if (active <= 63) m_db->SetActiveLevelId(m_db->Id(LevelFor(static_cast<int>(active))));
}

void Reader::ReadViews() {
    // A file of other writers may have no view on: its first one is shown,
    // so that its drawing does not open on nothing.
    bool anyOn = false;
    for (const View& v : m_views)
        anyOn = anyOn || v.on;
    auto* group =
        static_cast<DgViewGroup*>(m_db->Lookup(m_db->AddViewGroup(m_db->DefaultModelId()).GetNumber()));
    for (std::size_t v = 0; v < 8 && v < group->ViewNumbers().size(); ++v) {
        auto* view = static_cast<DgView*>(m_db->Lookup(group->ViewNumbers()[v]));
        view->SetVisibleRaw(anyOn ? m_views[v].on : v == 0);
        // One test for six values: an infinity or a NaN among them shows in the sum. Such a view
        // keeps the box it was made with.
        if (std::isfinite(m_views[v].origin.sum() + m_views[v].delta.sum()))
            view->SetBoxRaw(m_views[v].origin, m_views[v].delta);
    }
}

// The order matters: the control block says whether the database is 2D or 3D and how coordinates
// scale, the tables must name levels before elements ask for them, and the check needs the
// finished drawing.
std::unique_ptr<DgnDatabase> Reader::Run() {
    // Tested before Scan, which would take these bytes for an element head and give a less useful
    // message.
    if (m_size >= 8 && std::memcmp(m_data, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) == 0)
        Fail(0, "le format DGN V8 ne peut pas être lu ici");
    Scan();
    if (m_raw.empty()) Fail(0, "ce fichier n'est pas un fichier DGN V7");
    ReadTcb(m_raw[0]);
    m_db = std::make_unique<DgnDatabase>(m_3d);
    // The numbers below are left to the elements: of 100 in the file the last is 99, and records
    // made while reading start at 101.
    m_db->ResetForReading(m_3d, m_raw.size() + 1);
    // The tables first, so that elements find their levels' names.
    for (std::size_t i = 1; i < m_raw.size(); ++i)
        if (IsApplication(m_raw[i])) {
            // The first such element counts; ReadElement passes over the others.
            ReadApplication(m_raw[i]);
            break;
        }
    const DgElementId model = m_db->DefaultModelId();
    std::size_t i = 1;
    while (i < m_raw.size())
        i = ReadElement(i, model, false, 0);
    // The standard styles are made when the file's tables do not name them.
    for (int n = 0; n < 8; ++n)
        if (m_db->LineStyleByNumber(n).IsNull()) m_db->AddLineStyle(n, std::to_string(n));
    // The case of a file without tables, or whose active level is out of range: the first level of
    // the table is taken, or level 1 is made when there is none.
    if (m_db->ActiveLevelId().IsNull()) {
        const auto levels = m_db->Levels();
        m_db->SetActiveLevelId(levels.empty() ? m_db->AddLevel(1, "1") : levels.front());
    }
    ReadViews();
    // What opens must save: a drawing the writer cannot hold is refused here,
    // naming the element and the limit it passes, rather than failing every
    // later save.
    try {
        DgnWriter::Check(*m_db, m_doubtful, m_sureExtents);
    } catch (const DgnWriteError& e) {
        // The element number is an index into m_raw. A number beyond it belongs to something
        // numbered afresh while reading, and the message then points at the control block.
        const std::size_t n = e.Element() < m_raw.size() ? static_cast<std::size_t>(e.Element()) : 0;
        Fail(m_raw[n].offset, std::string("l'élément de type ") + std::to_string(m_raw[n].type) + " (" +
                                  KindName(m_raw[n].type) +
                                  ") ne pourrait pas être réenregistré : " + e.Reason());
    } catch (const DrawingError& e) {
        Fail(0, std::string("ce dessin ne pourrait pas être réenregistré : ") + e.what());
    }
    // A member is not moved by a plain return, and the pointer cannot be copied.
    return std::move(m_db);
}

// The room a file's bytes are read into: one mapping kept from a read to
// the next, its pages the system's again whenever it needs them, so that a
// large drawing read after another (or again) goes into pages the process
// has rather than fresh ones, which the system clears before it gives them.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// 512 MiB; a larger mapping is given back instead of kept.
constexpr std::size_t kMostKeptRoom = std::size_t{512} << 20;

// The one spare mapping of the process. data and mapped change together under lock; a null data
// goes with a length of 0.
struct KeptRoom {
    std::mutex lock;
    char* data = nullptr;
    std::size_t mapped = 0;
};
// Never destroyed: a read may end as the program does.
KeptRoom& Kept() {
    static auto* kept = new KeptRoom;
    return *kept;
}

// Owns one mapping of at least the size asked for, the spare one or a fresh one, and offers it as
// the spare when destroyed. A reused mapping is not cleared, so a user must read just what it has
// written.
class FileRoom {
public:
    explicit FileRoom(std::size_t size) {
        // Rounded up to whole large pages: 3 MiB becomes 4. The size must be above 0, as mmap
        // refuses an empty mapping.
        const std::size_t want = (size + kLargePage - 1) / kLargePage * kLargePage;
        {
            KeptRoom& kept = Kept();
            std::lock_guard lock(kept.lock);
            // The spare may be larger than asked; its full length is kept, since munmap needs it.
            // Emptying the slot makes a second read at the same time map its own.
            if (kept.data && kept.mapped >= want) {
                m_data = std::exchange(kept.data, nullptr);
                m_mapped = std::exchange(kept.mapped, 0);
                return;
            }
        }
        void* room = ::mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (room == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(room, want, MADV_HUGEPAGE);
#endif
        m_data = static_cast<char*>(room);
        m_mapped = want;
    }
    ~FileRoom() {
        if (m_mapped <= kMostKeptRoom) {
#ifdef MADV_FREE
            // From here on the system may drop the contents, which are no longer needed. Where the
            // advice is refused the mapping is not kept.
            const bool given = ::madvise(m_data, m_mapped, MADV_FREE) == 0;
#else
            const bool given = false;
#endif
            if (given) {
                // The larger of the two is kept.
                KeptRoom& kept = Kept();
                std::unique_lock lock(kept.lock);
                // After the swap m_data holds the smaller mapping, or null when the slot was
                // empty.
                if (kept.mapped < m_mapped) {
                    std::swap(kept.data, m_data);
                    std::swap(kept.mapped, m_mapped);
                }
            }
        }
        // Frees what is left: this mapping, the one it displaced, or nothing.
        if (m_data) ::munmap(m_data, m_mapped);
    }
    FileRoom(const FileRoom&) = delete;
    FileRoom& operator=(const FileRoom&) = delete;
    char* data() const {
        return m_data;
    }

private:
    char* m_data = nullptr;
    std::size_t m_mapped = 0;
};

} // namespace

std::unique_ptr<DgnDatabase> DgnReader::ReadFromBytes(std::string_view bytes) {
    return Reader(bytes).Run();
}

// Loads the whole file, then parses it. The usual way is one read into a FileRoom; when the size
// is unknown, 0, or smaller than what is there, the rest is gathered in chunks into a string.
std::unique_ptr<DgnDatabase> DgnReader::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DrawingError(ErrorCode::FileError, "le fichier " + path.string() + " ne peut pas être ouvert");
    // Read straight into one buffer of the file's size, left unfilled
    // before: a large drawing is not copied through a stream's growing
    // buffer, nor its room written once with zeros and then with the file.
    in.seekg(0, std::ios::end);
    // -1 when the stream cannot tell; then no room is made and the chunks below do all the
    // reading.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::optional<FileRoom> whole;
    std::size_t got = 0;
    if (size > 0) {
        whole.emplace(static_cast<std::size_t>(size));
        in.read(whole->data(), size);
        // May be less than size when the file has shrunk; what lies past got is not of this file
        // and must not be parsed.
        got = static_cast<std::size_t>(in.gcount());
    }
    // A file that grew while it was read, or one whose size cannot be
    // taken, is read on to its end. A read of all the bytes asked for
    // leaves the stream good: only a look past them tells that the file
    // ends there.
    const bool ended = size > 0 && (!in || in.peek() == std::ifstream::traits_type::eof());
    if (!ended) {
        // The bytes already read are copied before the mapping is given up, and the stream goes on
        // from after them.
        std::string bytes = whole ? std::string(whole->data(), got) : std::string();
        whole.reset();
        // A failed or ended state would make each further read fail at once.
        in.clear();
        char chunk[65536];
        // The last chunk is short and sets the fail state, yet its bytes count; a read that gives
        // none ends the loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            throw DrawingError(ErrorCode::FileError, "le fichier " + path.string() + " ne peut pas être lu");
        return ReadFromBytes(bytes);
    }
    if (in.bad())
        throw DrawingError(ErrorCode::FileError, "le fichier " + path.string() + " ne peut pas être lu");
    // whole lives until the call has returned, so the view stays valid while Run reads it.
    return ReadFromBytes(std::string_view(whole->data(), got));
}

} // namespace platform::drawing
