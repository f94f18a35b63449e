/*
 * Turns a drawing database into the bytes of a DGN V7 file, to be saved to disk, handed back as a
 * string or thrown away after a check. One pass over the elements picks a centre and a scale, and
 * these then turn metres into the whole units of the design plane. The control block, the colour
 * table and an application element with levels, styles and model name come first, then the
 * elements, then an end mark. Element routines share one growing buffer: Begin appends a zeroed
 * header, the caller fills in fields, WriteLinkages appends attribute data and End stores range
 * and length. That order matters, because the last two measure from the element's start to the end
 * of the buffer.
 */
#include "platform/drawing/DgnWriter.h"

#include "platform/drawing/DgDimension.h"

#include "platform/drawing/DgViewGroup.h"

#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnFormat.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <system_error>

namespace platform::drawing {

using namespace dgn;

namespace {

// Degrees in one radian.
constexpr double kDegrees = 180.0 / std::numbers::pi;
// The 32-bit words of the design plane, taken whole: a file read at its own
// units writes back at them.
constexpr double kLimit = 2147483647.0;
// Both bounds are exact as doubles, so comparing a rounded value with them loses nothing.
constexpr double kLowest = -2147483648.0;
constexpr const char* kLimitText = "2147483647";
// The most words one element counts after its own length word.
constexpr std::size_t kMostWords = 65535;

// Has to come before a cast to a 32-bit integer: casting a NaN, an infinity or a value out of
// range is undefined in C++. The value should already be rounded, since 2147483647.4 fails here
// although it would round to one that fits.
bool Fits(double raw) {
    return std::isfinite(raw) && raw >= kLowest && raw <= kLimit;
}

// Serves for one Run, which moves the buffer out at its end. A routine that throws may leave the
// buffer half built, so the object is of no use after an error.
class Writer {
public:
    // Keeps the database and the two pointers without copying what they refer to, so these must
    // outlive the Writer. Passing only without others makes Frame walk the whole model, while Run
    // still writes just the listed elements.
    Writer(const DgnDatabase& db, bool checkOnly, const std::vector<std::uint64_t>* only = nullptr,
           const Extents3d* others = nullptr)
        : m_db(db), m_3d(db.Is3d()), m_checkOnly(checkOnly), m_only(only), m_others(others) {}

    std::string Run(double* unitsPerMetre);

private:
    void Frame();
    // Takes extents by reference because cell origins are added to it along the way, while the
    // size comes back as the result.
    double LargestSize(const DgElement& e, Extents3d& extents) const;
    void WriteTcb();
    void WriteColorTable();
    void WriteApplication();
    // Writes the element (and its components); its size in words.
    std::size_t WriteElement(const DgElement& e, bool component);
    std::size_t WriteMultiPoint(const DgMultiPoint& e, bool component, bool closed);
    // A component already written, with its range.
    struct Piece {
        std::string bytes;
        Extents3d range;
    };
    // Complex chains (or a shape and the chains that close it) of the pieces,
    // as many consecutive elements as their sizes need, each after the first
    // marked as going on from it.
    std::size_t WriteChains(const DgGraphicsElement& e, int type, bool component,
                            const std::vector<Piece>& pieces);
    // A raster attachment, in an application element of ours (the V7 file has no such element).
    std::size_t WriteRaster(const DgRasterAttachmentHeader& e, bool component);
    // The attachment of a design file (type 5, level 9), in a layout of ours.
    std::size_t WriteReference(const DgReferenceAttachmentHeader& e);
    std::size_t WriteDimension(const DgDimension& e, bool component);
    std::size_t WriteText(const DgGraphicsElement& e, const std::string& utf8, const DgTextProperties& p,
                          bool component);

    std::size_t Begin(const DgGraphicsElement& e, int type, bool component, std::size_t bytes);
    std::size_t End(const DgGraphicsElement& e, std::size_t start, const Extents3d* range = nullptr);
    void WriteLinkages(const DgGraphicsElement& e, std::size_t start, bool continued = false);

    // Metres on one axis to whole units from the centre. With the centre at 5 and 10,000 units a
    // metre, 5.1234 gives 1234. It is for positions alone; a length must not have the centre
    // subtracted.
    std::int32_t Coord(double v, int axis) const {
        const double raw = std::round((v - m_centre[axis]) * m_uor);
        if (!Fits(raw))
            throw DrawingError(ErrorCode::InvalidInput, "coordonnée hors du plan de dessin DGN (au plus " +
                                                            std::string(kLimitText) +
                                                            " unités du centre, à " + UnitsText() + ")");
        return static_cast<std::int32_t>(raw);
    }
    std::string UnitsText() const {
        char text[48];
        std::snprintf(text, sizeof text, "%.0f unité%s par mètre", m_uor, m_uor > 1 ? "s" : "");
        return text;
    }
    // Takes 8 bytes in a 2D file, where z is dropped, and 12 in a 3D one. Callers compute the
    // offsets that follow from the same two sizes.
    void PutPoint(std::size_t at, const Point3d& p) {
        PutInt32(m_out, at, Coord(p.x(), 0));
        PutInt32(m_out, at + 4, Coord(p.y(), 1));
        if (m_3d) PutInt32(m_out, at + 8, Coord(p.z(), 2));
    }
    // Keeps the fraction of a unit, unlike PutPoint, and makes no range check. Takes 16 or 24
    // bytes.
    void PutRealPoint(std::size_t at, const Point3d& p) {
        PutVaxDouble(m_out, at, (p.x() - m_centre[0]) * m_uor);
        PutVaxDouble(m_out, at + 8, (p.y() - m_centre[1]) * m_uor);
        if (m_3d) PutVaxDouble(m_out, at + 16, (p.z() - m_centre[2]) * m_uor);
    }
    // Counts 360,000 to the degree, so 90 degrees is 32,400,000. A 32-bit result holds a little
    // under 5,966 degrees, so the caller reduces the angle first.
    static std::int32_t Angle(double radians) {
        return static_cast<std::int32_t>(std::lround(radians * kDegrees * 360000.0));
    }
    // Fills 4 bytes in 2D and 16 in 3D, which is why the fields after a rotation sit at different
    // offsets. In 2D the angle is first brought within half a turn either way: 270 degrees is
    // written as -90, or -32,400,000. In 3D a turn of 90 degrees gives w and z both 1518500249.
    void PutRotation(std::size_t at, double rotation) {
        if (!m_3d) {
            PutInt32(m_out, at, Angle(std::remainder(rotation, 2 * std::numbers::pi)));
            return;
        }
        // A turn about z as a quaternion (w, x, y, z) of unit 2^31 - 1.
        PutInt32(m_out, at, static_cast<std::int32_t>(std::lround(std::cos(rotation / 2) * 2147483647.0)));
        // The x and y parts are zero since the axis of the turn is z.
        PutInt32(m_out, at + 4, 0);
        PutInt32(m_out, at + 8, 0);
        PutInt32(m_out, at + 12,
                 static_cast<std::int32_t>(std::lround(std::sin(rotation / 2) * 2147483647.0)));
    }
    // Text sizes are stored in steps of 0.006 unit: a height of 0.003 m at 10,000 units a metre is
    // 30 units, written as 5000. LargestSize divides by the same 0.006, so that Frame lowers the
    // scale before this limit is met.
    std::int32_t TextMult(double v) const {
        const double raw = std::round(v * m_uor / 0.006);
        if (!Fits(raw))
            throw DrawingError(ErrorCode::InvalidInput,
                               "taille de texte hors des limites d'un fichier DGN (au plus " +
                                   std::string(kLimitText) + " unités, à " + UnitsText() + ")");
        return static_cast<std::int32_t>(raw);
    }
    std::uint32_t LevelOf(const DgGraphicsElement& e) const;

    const DgnDatabase& m_db;
    // Decides the size of points and rotations, and with them nearly every offset below.
    bool m_3d;
    // The file so far. It also serves as scratch space: components are written at its end, cut off
    // and put back behind their header.
    std::string m_out;
    // Units a metre. Frame may divide it by ten up to four times; it must not change once anything
    // has been written.
    double m_uor = 10000.0;
    // The point, in metres, that becomes zero on the plane. The z part stays 0 in a 2D file.
    double m_centre[3] = {0, 0, 0};
    // Set for a check, which discards each element's bytes and prints no messages.
    bool m_checkOnly;
    // A check of these top elements alone, by number; every one when none.
    const std::vector<std::uint64_t>* m_only;
    // With m_only: the ranges of the elements it leaves out, so that the
    // frame walks m_only alone.
    const Extents3d* m_others;
};

// Frame has to come first, since coordinates and sizes depend on the centre and scale it sets.
// WriteTcb must be the first to write, because it replaces the buffer.
std::string Writer::Run(double* unitsPerMetre) {
    Frame();
    if (unitsPerMetre) *unitsPerMetre = m_uor;
    WriteTcb();
    WriteColorTable();
    WriteApplication();
    // Ties a failure to the number of the top element, even when one of its components caused it.
    // A DgnWriteError is caught first and passed on as it is, so that it keeps the number it
    // already carries.
    auto write = [&](std::uint64_t number) {
        try {
            WriteElement(*m_db.Lookup(number), false);
            // A check keeps no bytes: only whether each element can be held.
            if (m_checkOnly) m_out.clear();
        } catch (const DgnWriteError&) {
            throw;
        } catch (const DrawingError& error) {
            throw DgnWriteError(number, error.what());
        }
    };
    // A listed number that the database no longer knows is skipped here, because write
    // dereferences the result of its lookup without a test.
    if (m_only) {
        for (std::uint64_t number : *m_only)
            if (m_db.Lookup(number)) write(number);
    } else {
        for (DgElementId id : m_db.ModelElements(m_db.DefaultModelId()))
            write(id.GetNumber());
    }
    // Two bytes of 0xFF where the next element would begin mark the end of a V7 file.
    m_out.append("\xff\xff", 2);
    return std::move(m_out);
}

// The largest length the element and its components write as a count of
// units (text sizes, line spacings, witness offsets), in metres; the points
// they write beside their geometry (the origins of cells) join the extents.
double Writer::LargestSize(const DgElement& e, Extents3d& extents) const {
    // Stays 0 when there is no such length, which then puts no limit on the scale.
    double most = 0;
    // Lines, line strings, shapes, ellipses and arcs write no length as
    // units and hold no components: none of the casts below can take them,
    // and a drawing of a million lines would try them all on every one.
    switch (e.ElementType()) {
    case static_cast<int>(DgElementType::Line):
    case static_cast<int>(DgElementType::LineString):
    case static_cast<int>(DgElementType::Shape):
    case static_cast<int>(DgElementType::Ellipse):
    case static_cast<int>(DgElementType::Arc):
        return most;
    default:
        break;
    }
    // A cell's origin may lie outside the range of its contents, yet it is written through Coord.
    // Without this the frame could be too small and the save would fail on it.
    if (const auto* cell = dynamic_cast<const DgCellHeader*>(&e)) {
        if (!cell->Origin().allFinite())
            throw DrawingError(ErrorCode::InvalidInput, "origine de cellule non finie");
        extents.AddPoint(cell->Origin());
    }
    // Offsets may be negative, so the absolute value counts. A NaN is refused here because
    // std::max would quietly pass over it.
    auto take = [&](double v) {
        if (!std::isfinite(v)) throw DrawingError(ErrorCode::InvalidInput, "taille non finie");
        most = std::max(most, std::fabs(v));
    };
    // Divided by 0.006 so that text sizes and plain lengths can be compared as one number: a
    // height of 0.003 m counts as 0.5 m.
    auto text = [&](const DgTextProperties& p) {
        take(p.height / 0.006);
        take(p.length / 0.006);
    };
    if (const auto* t = dynamic_cast<const DgText*>(&e)) text(t->TextProperties());
    if (const auto* tag = dynamic_cast<const DgTagElement*>(&e)) {
        take(tag->HeightMultiplier() / 0.006);
        take(tag->LengthMultiplier() / 0.006);
    }
    if (const auto* d = dynamic_cast<const DgDimension*>(&e)) {
        take(d->TextHeight() / 0.006);
        take(d->TextWidth() / 0.006);
        for (const DgDimension::Point& p : d->Points()) {
            take(p.offsetX);
            take(p.offsetY);
        }
    }
    if (const auto* node = dynamic_cast<const DgTextNode*>(&e)) {
        text(node->TextProperties());
        take(node->LineSpacing());
    }
    // Goes down through nested components, skipping missing and erased ones, so a text deep inside
    // a cell also limits the scale.
    if (const auto* c = dynamic_cast<const DgComplexElement*>(&e))
        for (std::uint64_t n : c->ComponentNumbers())
            if (const DgElement* part = m_db.Lookup(n); part && !part->IsErased())
                most = std::max(most, LargestSize(*part, extents));
    return most;
}

// Gathers the extents and the largest size, sets the centre, then lowers the scale until both fit.
// Coord and TextMult still check each value, but after this pass the usual drawing does not reach
// their limits.
void Writer::Frame() {
    Extents3d all;
    double largest = 0;
    auto take = [&](std::uint64_t number) {
        const DgElement* e = m_db.Lookup(number);
        const auto* g = dynamic_cast<const DgGraphicsElement*>(e);
        if (!g || g->IsErased()) return;
        try {
            largest = std::max(largest, LargestSize(*g, all));
            Extents3d box;
            // An element without a range adds nothing to the extents. The corners are tested
            // because a single NaN or infinity would spoil the centre for the whole drawing.
            if (g->GetRange(box)) {
                for (const Point3d& p : {box.MinPoint(), box.MaxPoint()})
                    if (!p.allFinite()) throw DrawingError(ErrorCode::InvalidInput, "coordonnée non finie");
                all.AddExtents(box);
            }
        } catch (const DrawingError& error) {
            throw DgnWriteError(number, error.what());
        }
    };
    // The range handed in stands for the elements that are not walked, so the centre takes them
    // into account too. An invalid range means that there are none to add.
    if (m_only && m_others) {
        if (m_others->IsValid()) all.AddExtents(*m_others);
        for (std::uint64_t number : *m_only)
            take(number);
    } else {
        for (DgElementId id : m_db.ModelElements(m_db.DefaultModelId()))
            take(id.GetNumber());
    }
    // The middle of the extents rounded to a whole metre: from 3 to 10 gives 7. As the scale is a
    // power of ten of at least 1, the centre is then a whole number of units as well. An empty
    // drawing keeps its centre at 0.
    if (all.IsValid())
        for (int a = 0; a < (m_3d ? 3 : 2); ++a)
            m_centre[a] = std::floor((all.MinPoint()[a] + all.MaxPoint()[a]) / 2.0 + 0.5);
    // Fewer units a metre where the plane cannot hold the drawing, its
    // texts or its spacings at 10,000: at worst those of the file it came from.
    auto fits = [&](double uor) {
        if (!Fits(std::round(largest * uor))) return false;
        for (int a = 0; all.IsValid() && a < (m_3d ? 3 : 2); ++a)
            if (std::fabs(m_centre[a] * uor) > kMostOrigin ||
                !Fits(std::round((all.MinPoint()[a] - m_centre[a]) * uor)) ||
                !Fits(std::round((all.MaxPoint()[a] - m_centre[a]) * uor)))
                return false;
        return true;
    };
    // Tries 10,000, 1,000, 100, 10 and 1. A drawing 600 km wide reaches 300,000 m from its centre:
    // 3,000,000,000 units at 10,000 is too many, 300,000,000 at 1,000 fits.
    while (m_uor > 1.0 && !fits(m_uor))
        m_uor /= 10.0;
    // The loop also stops at 1 without having tested it, hence one more test.
    if (!fits(m_uor))
        throw DrawingError(ErrorCode::InvalidInput,
                           "le dessin est trop étendu pour un fichier DGN V7, même à 1 unité par mètre");
    if (m_uor < 10000.0 && !m_checkOnly)
        std::fprintf(stderr, "DGN : dessin étendu, écrit à %s\n", UnitsText().c_str());
}

// The control block that opens the file: working units, the 2D or 3D mark, the global origin and
// the state of the views. Bytes not set here stay zero.
void Writer::WriteTcb() {
    std::string tcb(kTcbBytes, '\0');
    tcb[0] = m_3d ? '\xc8' : '\x08';
    tcb[1] = 9;
    // Replaces whatever the buffer held, so nothing may be written before it.
    m_out = std::move(tcb);
    // The length word of an element leaves out the element's first four bytes, that is its type
    // word and the length word itself.
    PutWord(m_out, 2, static_cast<std::uint16_t>((kTcbBytes - 4) / 2));
    // The scale is split into subunits a metre and units a subunit, whose product is m_uor. At
    // 10,000 this is 1,000 "mm" of 10 units each; at 100 it is 100 "cm" of 1 unit.
    const double sub = std::min(m_uor, 1000.0);
    PutInt32(m_out, 1112, static_cast<std::int32_t>(sub));
    PutInt32(m_out, 1116, static_cast<std::int32_t>(m_uor / sub));
    m_out[1120] = 'm';
    m_out[1121] = ' ';
    const char* subName = sub >= 1000 ? "mm" : sub >= 100 ? "cm" : sub >= 10 ? "dm" : "m ";
    m_out[1122] = subName[0];
    m_out[1123] = subName[1];
    if (m_3d) m_out[1214] = static_cast<char>(m_out[1214] | 0x40);
    // Records the centre, negated and in units. Coord has subtracted it from the positions, so
    // without this entry the drawing's place would be lost.
    for (int a = 0; a < 3; ++a)
        PutVaxDouble(m_out, 1240 + 8 * static_cast<std::size_t>(a), -m_centre[a] * m_uor);
    // Takes the recommended view group when none is active. If neither leads to a group, the views
    // stay zeroed, that is switched off.
    const DgElementId groupId =
        m_db.ActiveViewGroupId().IsNull() ? m_db.RecommendedViewGroupId() : m_db.ActiveViewGroupId();
    const auto* group = dynamic_cast<const DgViewGroup*>(m_db.Lookup(groupId.GetNumber()));
    if (!group) return;
    // The block has room for eight views. A missing or erased view leaves its slot zeroed rather
    // than moving the later ones up.
    for (std::size_t v = 0; v < 8 && v < group->ViewNumbers().size(); ++v) {
        const auto* view = dynamic_cast<const DgView*>(m_db.Lookup(group->ViewNumbers()[v]));
        if (!view || view->IsErased()) continue;
        const std::size_t at = kTcbViews + v * kTcbViewBytes;
        PutWord(m_out, at, view->IsVisible() ? kTcbViewOn : 0);
        // A box beyond the plane is left out rather than failing the save.
        try {
            // All six words are worked out before any is stored, so a corner beyond the plane
            // leaves the box zeroed and not half filled.
            std::int32_t words[6] = {0, 0, 0, 0, 0, 0};
            for (int a = 0; a < (m_3d ? 3 : 2); ++a) {
                words[a] = Coord(view->Origin()[a], a);
                // Delta is a length, but Coord subtracts the centre; adding it beforehand cancels
                // that. With the centre at 7, a delta of 2 is passed as 9 and comes out as 20,000
                // units at 10,000 a metre.
                words[3 + a] = Coord(view->Delta()[a] + m_centre[a], a);
            }
            // Three axes are stored in a 2D file too, with zero for z.
            for (std::size_t a = 0; a < 3; ++a) {
                PutInt32(m_out, at + 10 + 4 * a, words[a]);
                PutInt32(m_out, at + 22 + 4 * a, words[3 + a]);
            }
        } catch (const DrawingError&) {
        }
    }
}

void Writer::WriteColorTable() {
    // The first entry of the file's table is colour 255, then 0..254.
    const std::size_t start = m_out.size();
    // 38 bytes of header and 256 colours of 3 bytes: 38 + 768 = 806.
    m_out.append(806, '\0');
    m_out[start] = 1;
    m_out[start + 1] = 5;
    PutWord(m_out, start + 2, static_cast<std::uint16_t>((806 - 4) / 2));
    for (int i = 0; i < 256; ++i) {
        // Colour 0 thus sits in slot 1, at byte 41, and colour 255 in slot 0, at byte 38.
        const int slot = i == 255 ? 0 : i + 1;
        const std::uint32_t rgb = m_db.ColorAt(i);
        const std::size_t at = start + 38 + 3 * static_cast<std::size_t>(slot);
        m_out[at] = static_cast<char>((rgb >> 16) & 0xff);
        m_out[at + 1] = static_cast<char>((rgb >> 8) & 0xff);
        m_out[at + 2] = static_cast<char>(rgb & 0xff);
    }
}

// Keeps what the V7 elements have no place for: the level table, the line style names and the
// model name. The data is built apart and measured before its header is written. Fields follow one
// another with no offsets, so changing their order or width changes the format for whatever reads
// it; the version word is there to tell layouts apart.
void Writer::WriteApplication() {
    std::string data = "KSTR";
    auto word = [&](std::uint32_t v) {
        data.push_back(static_cast<char>(v & 0xff));
        data.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    // High word first, each word with its low byte first: 0x00010002 becomes the bytes 01 00 02
    // 00.
    auto int32 = [&](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        word(u >> 16);
        word(u & 0xffff);
    };
    // Length word, bytes, then a zero to reach an even size. The length is that of the text after
    // the cut at 1,000 bytes and leaves out the padding.
    auto text = [&](const std::string& utf8) {
        std::string bytes = text::ToCp1252(utf8);
        if (bytes.size() > 1000) bytes.resize(1000);
        word(static_cast<std::uint32_t>(bytes.size()));
        data += bytes;
        if (bytes.size() % 2) data.push_back('\0');
    };
    word(1); // version
    word(m_db.LevelNumber(m_db.ActiveLevelId()));
    const auto levels = m_db.Levels();
    word(static_cast<std::uint32_t>(levels.size()));
    for (DgElementId id : levels) {
        // Casts without a test, so it relies on Levels() giving only ids of live level records;
        // the same goes for the styles and the model below.
        const auto& l = static_cast<const DgLevelTableRecord&>(*m_db.Lookup(id.GetNumber()));
        // An element's header holds the level in the low bits of one byte, with 63 as the highest.
        // The error names no element, since it is raised outside the loop of Run.
        if (l.m_number > 63)
            throw DrawingError(ErrorCode::InvalidInput, "le niveau " + std::to_string(l.m_number) +
                                                            " ne tient pas dans un fichier DGN V7");
        word(l.m_number);
        word(l.m_color & 0xffff);
        int32(l.m_style);
        word(l.m_weight);
        // One bit for each setting: a level both hidden and read-only gives 1 + 32 = 33.
        word((l.m_hidden ? 1u : 0u) | (l.m_frozen ? 2u : 0u) | (l.m_overrideColor ? 4u : 0u) |
             (l.m_overrideStyle ? 8u : 0u) | (l.m_overrideWeight ? 16u : 0u) | (l.m_readOnly ? 32u : 0u));
        text(l.m_name);
    }
    const auto styles = m_db.LineStyles();
    word(static_cast<std::uint32_t>(styles.size()));
    for (DgElementId id : styles) {
        const auto& s = static_cast<const DgLineStyleTableRecord&>(*m_db.Lookup(id.GetNumber()));
        int32(s.m_number);
        text(s.m_name);
    }
    const auto* model = static_cast<const DgModel*>(m_db.Lookup(m_db.DefaultModelId().GetNumber()));
    text(model->Name());
    // The data is made of words and padded texts, so the sum is even and halves exactly.
    const std::size_t bytes = 36 + data.size();
    // At this limit the length word is 65,498, just within its 16 bits.
    if (bytes > 131000) throw DrawingError(ErrorCode::InvalidInput, "trop de niveaux pour un fichier DGN V7");
    const std::size_t start = m_out.size();
    m_out.append(36, '\0');
    m_out[start] = kApplicationLevel;
    m_out[start + 1] = 66;
    PutWord(m_out, start + 2, static_cast<std::uint16_t>((bytes - 4) / 2));
    m_out += data;
}

// An element with no level at all goes to the active level; one whose level id is set keeps the
// number found, even 0.
std::uint32_t Writer::LevelOf(const DgGraphicsElement& e) const {
    std::uint32_t n = m_db.LevelNumber(e.LevelId());
    if (n == 0 && e.LevelId().IsNull()) n = m_db.LevelNumber(m_db.ActiveLevelId());
    if (n > 63)
        throw DrawingError(ErrorCode::InvalidInput,
                           "le niveau " + std::to_string(n) + " ne tient pas dans un fichier DGN V7");
    return n;
}

// Appends an element of the given size, all zero, and fills in what the kinds have in common. The
// size covers the fixed part without linkages. Returns an offset into the buffer, not a pointer,
// because later appends may move the bytes.
std::size_t Writer::Begin(const DgGraphicsElement& e, int type, bool component, std::size_t bytes) {
    const std::size_t start = m_out.size();
    m_out.append(bytes, '\0');
    // The top bit marks a component: level 5 inside a cell is written as 0x85.
    m_out[start] = static_cast<char>(LevelOf(e) | (component ? 0x80u : 0u));
    m_out[start + 1] = static_cast<char>(type);
    PutWord(m_out, start + 28, e.GraphicGroup());
    std::uint32_t color = e.Color();
    // The header can hold only a real colour, so a colour by level becomes that of the level (0 if
    // there is no record) and a colour by cell becomes 0. WriteLinkages notes the original setting
    // beside it.
    if (color == kDgColorByLevel) {
        const auto* l = dynamic_cast<const DgLevelTableRecord*>(m_db.Lookup(e.LevelId().GetNumber()));
        color = l ? l->m_color : 0;
    } else if (color == kDgColorByCell) {
        color = 0;
    }
    // Three bits hold the styles 0 to 7. Another number shows as 0 here and goes whole into a
    // linkage.
    const std::int32_t style = e.LineStyle() >= 0 && e.LineStyle() <= 7 ? e.LineStyle() : 0;
    // Style in the low three bits, weight in the upper five, capped at 31: style 2 with weight 3
    // gives 2 + 24 = 26.
    m_out[start + 34] = static_cast<char>((style & 7) | ((std::min<std::uint32_t>(e.Weight(), 31)) << 3));
    m_out[start + 35] = static_cast<char>(color & 0xff);
    return start;
}

// Appends the element's own linkages, then those that carry what its header cannot. Call it when
// the fixed part is complete and still last in the buffer, before End and before any component is
// appended.
void Writer::WriteLinkages(const DgGraphicsElement& e, std::size_t start, bool continued) {
    std::vector<DgLinkage> all = e.GetLinkages();
    // The first word says which kind of note it is; the data words follow.
    auto own = [&](KestraneLinkage sub, std::vector<std::uint16_t> words) {
        DgLinkage l;
        l.primaryId = kKestraneLinkageId;
        l.words.push_back(sub);
        l.words.insert(l.words.end(), words.begin(), words.end());
        all.push_back(std::move(l));
    };
    if (continued) own(kContinued, {});
    if (e.Color() == kDgColorByLevel) own(kByLevelColor, {});
    if (e.Color() == kDgColorByCell) own(kByCellColor, {});
    if (e.LineStyle() < 0 || e.LineStyle() > 7) {
        const auto u = static_cast<std::uint32_t>(e.LineStyle());
        // High word, then low word: style 70,000 is written as 1 and 4,464. A negative style
        // passes through as its unsigned bits.
        own(kStyleNumber, {static_cast<std::uint16_t>(u >> 16), static_cast<std::uint16_t>(u & 0xffff)});
    }
    // A byte count, then the bytes two a word.
    auto packed = [](const std::string& utf8, std::size_t most, std::vector<std::uint16_t>& w) {
        const std::string bytes = text::ToCp1252(utf8).substr(0, most);
        w.push_back(static_cast<std::uint16_t>(bytes.size()));
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            w.push_back(static_cast<std::uint16_t>(
                static_cast<unsigned char>(bytes[i]) |
                (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0)));
    };
    // The cell header has room for a short Radix-50 name only; WriteElement leaves it blank for
    // the names kept here. At 400 bytes the linkage has 1 + 1 + 200 = 202 words, below the 254
    // that the loop at the end keeps.
    if (const auto* cell = dynamic_cast<const DgCellHeader*>(&e); cell && !IsRad50Name(cell->Name())) {
        std::vector<std::uint16_t> w;
        packed(cell->Name(), 400, w);
        own(kLongName, w);
    }
    // With both names at their limit of 200 bytes this comes to 1 + 2 + 2 * 101 = 205 words, again
    // below 254.
    if (const auto* tag = dynamic_cast<const DgTagElement*>(&e)) {
        std::vector<std::uint16_t> w{tag->DataType(), static_cast<std::uint16_t>(tag->IsHidden() ? 1 : 0)};
        packed(tag->TagSetName(), 200, w);
        packed(tag->TagDefinitionName(), 200, w);
        own(kTagValue, w);
    }
    // With nothing to append, both words stay zero and End writes the properties without the
    // attributes bit.
    if (all.empty()) return;
    // Tells where the linkages begin, in words counted from byte 32. Taken before the first
    // append, while the buffer still ends with the fixed part: a 2D line of 52 bytes gives (52 -
    // 32) / 2 = 10.
    PutWord(m_out, start + 30, static_cast<std::uint16_t>((m_out.size() - start - 32) / 2));
    PutWord(m_out, start + 32, static_cast<std::uint16_t>(e.Properties() | kAttributesBit));
    for (const DgLinkage& l : all) {
        const std::size_t at = m_out.size();
        // These linkages are copied word for word, with no header built for them.
        if (l.dmrs) {
            m_out.append(2 * l.words.size(), '\0');
            for (std::size_t i = 0; i < l.words.size(); ++i)
                PutWord(m_out, at + 2 * i, l.words[i]);
            continue;
        }
        // Two words go before the data: a header and the id. The header's low byte counts the
        // words after it, at most 255, hence the cut at 254 data words. A lone colour-by-level
        // note has 3 words and the header 0x1002.
        const std::size_t words = std::min<std::size_t>(l.words.size(), 254) + 2;
        m_out.append(2 * words, '\0');
        PutWord(m_out, at, static_cast<std::uint16_t>(0x1000 | (words - 1)));
        PutWord(m_out, at + 2, l.primaryId);
        for (std::size_t i = 0; i + 2 < words; ++i)
            PutWord(m_out, at + 4 + 2 * i, l.words[i]);
    }
}

// Closes an element: properties, range, then length. The length runs to the end of the buffer, so
// components must be appended after this call. Returns the size in words with the first two
// included: 26 for a 2D line without linkages, whose length word is 24.
std::size_t Writer::End(const DgGraphicsElement& e, std::size_t start, const Extents3d* given) {
    // WriteLinkages has set the bit if it appended something. Otherwise it is cleared whatever the
    // properties say, so that a reader does not look for attributes that are not there.
    if (!(m_out[start + 33] & 0x08)) PutWord(m_out, start + 32, e.Properties() & ~kAttributesBit);
    Extents3d range;
    // A range given by the caller replaces the element's own, for pieces that cover only a part of
    // it.
    const bool has = given ? given->IsValid() : e.GetRange(range);
    if (given) range = *given;
    for (int a = 0; a < 3; ++a) {
        std::int64_t lo = 0, hi = 0;
        if (has && (a < 2 || m_3d)) {
            // Rounded first, so that coordinates read back give the same range.
            auto units = [&](double v) { return std::round((v - m_centre[a]) * m_uor * 1000.0) / 1000.0; };
            // Rounded outwards so that the range encloses the geometry. Without the rounding to a
            // thousandth above, noise such as 12.0000001 would push the upper bound to 13.
            lo = static_cast<std::int64_t>(std::floor(units(range.MinPoint()[a])));
            hi = static_cast<std::int64_t>(std::ceil(units(range.MaxPoint()[a])));
            lo = std::max<std::int64_t>(lo, -2147483647);
            hi = std::min<std::int64_t>(hi, 2147483647);
        }
        // Flipping the top bit stores signed values so that they sort as unsigned ones: 0 becomes
        // 0x80000000 and -1 becomes 0x7FFFFFFF. An axis without a range gets 0 for both bounds,
        // flipped in the same way.
        PutInt32(m_out, start + 4 + 4 * static_cast<std::size_t>(a),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) ^ 0x80000000u));
        PutInt32(m_out, start + 16 + 4 * static_cast<std::size_t>(a),
                 static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) ^ 0x80000000u));
    }
    const std::size_t bytes = m_out.size() - start;
    if (bytes > 131070)
        throw DrawingError(ErrorCode::InvalidInput, "élément trop grand pour un fichier DGN V7");
    PutWord(m_out, start + 2, static_cast<std::uint16_t>((bytes - 4) / 2));
    return bytes / 2;
}

// The name follows 142 fixed bytes and is padded to an even size. A name too long is refused
// rather than cut, as a shortened path would lead to another file or to none.
std::size_t Writer::WriteRaster(const DgRasterAttachmentHeader& e, bool component) {
    const std::string name = text::ToCp1252(e.m_fileName);
    if (name.size() > 4000)
        throw DrawingError(ErrorCode::InvalidInput, "nom d'image trop long pour un fichier DGN V7");
    const std::size_t start = Begin(e, 66, component, 142 + name.size() + name.size() % 2);
    m_out.replace(start + 36, 4, "KSRA");
    PutWord(m_out, start + 40, 1);
    PutInt32(m_out, start + 42, e.m_imageWidth);
    PutInt32(m_out, start + 46, e.m_imageHeight);
    std::size_t at = start + 50;
    // Nine doubles from byte 50 up to 122, in the drawing's own coordinates: neither centred nor
    // scaled, so the scale chosen by Frame does not affect them.
    for (const Vector3d& v : {Vector3d(e.m_origin), e.m_u, e.m_v})
        for (int a = 0; a < 3; ++a, at += 8)
            PutVaxDouble(m_out, at, v[a]);
    PutVaxDouble(m_out, start + 122, e.m_extent[0]);
    PutVaxDouble(m_out, start + 130, e.m_extent[1]);
    PutWord(m_out, start + 138, e.m_viewFlags);
    PutWord(m_out, start + 140, static_cast<std::uint16_t>(name.size()));
    m_out.replace(start + 142, name.size(), name);
    WriteLinkages(e, start);
    return End(e, start);
}

// Builds its header by hand, without Begin and End: range and symbology stay zero and no linkages
// are written. The doubles are stored unscaled, as for a raster: scale at 44, origin at 52, nine
// matrix terms at 76, then the name's length at 148.
std::size_t Writer::WriteReference(const DgReferenceAttachmentHeader& e) {
    const std::string name = text::ToCp1252(e.m_fileName);
    if (name.size() > 4000)
        throw DrawingError(ErrorCode::InvalidInput, "nom de référence trop long pour un fichier DGN V7");
    const std::size_t start = m_out.size(), bytes = 150 + name.size() + name.size() % 2;
    m_out.append(bytes, '\0');
    m_out[start] = 9;
    m_out[start + 1] = 5;
    PutWord(m_out, start + 2, static_cast<std::uint16_t>((bytes - 4) / 2));
    m_out.replace(start + 36, 4, "KSRF");
    PutWord(m_out, start + 40, 1);
    PutWord(m_out, start + 42, e.m_display ? 1 : 0);
    PutVaxDouble(m_out, start + 44, e.m_entireScale);
    for (int a = 0; a < 3; ++a)
        PutVaxDouble(m_out, start + 52 + 8 * static_cast<std::size_t>(a), e.m_masterOrigin[a]);
    for (std::size_t k = 0; k < 9; ++k)
        PutVaxDouble(m_out, start + 76 + 8 * k, e.m_transform[k]);
    PutWord(m_out, start + 148, static_cast<std::uint16_t>(name.size()));
    m_out.replace(start + 150, name.size(), name);
    return bytes / 2;
}

// The tool settings, then each point with its witness-line offsets, its
// flags and its two texts (a byte count, then the bytes, to an even length).
std::size_t Writer::WriteDimension(const DgDimension& e, bool component) {
    // The count of points comes right after the rotation, at byte 68 in 2D and 80 in 3D.
    const std::size_t pnt = m_3d ? 12 : 8, points = 64 + (m_3d ? 16 : 4);
    // Fifty points with two full texts each take 50 * 538 = 26,900 bytes in 3D, far below the
    // limit that End enforces.
    if (e.Points().size() > 50) throw DrawingError(ErrorCode::InvalidInput, "cote de plus de 50 points");
    const std::size_t start = Begin(e, 33, component, points + 2);
    // Our mark: the files of other programs have dimensions of their own layout.
    m_out.replace(start + 36, 4, "KSDM");
    m_out[start + 40] = static_cast<char>(e.ToolType());
    m_out[start + 41] = static_cast<char>(e.PlacementAlignment());
    PutInt32(m_out, start + 42, static_cast<std::int32_t>(e.Flags()));
    m_out[start + 46] = static_cast<char>(e.ArrowHead());
    m_out[start + 47] = static_cast<char>(e.PrimaryAccuracy());
    m_out[start + 48] = static_cast<char>(e.SecondaryAccuracy());
    m_out[start + 49] = static_cast<char>(e.AngleMeasure() ? 1 : 0);
    PutInt32(m_out, start + 50, TextMult(e.TextHeight()));
    PutInt32(m_out, start + 54, TextMult(e.TextWidth()));
    PutWord(m_out, start + 58, static_cast<std::uint16_t>(std::min<std::uint32_t>(e.Font(), 65535)));
    PutInt32(m_out, start + 60, static_cast<std::int32_t>(e.StyleNumber()));
    PutRotation(start + 64, e.Rotation());
    PutWord(m_out, start + points, static_cast<std::uint16_t>(e.Points().size()));
    // Cut at 255 bytes, so with its count and padding a text takes at most 258.
    auto putText = [&](const std::string& utf8) {
        const std::string bytes = text::ToCp1252(utf8).substr(0, 255);
        const std::size_t at = m_out.size();
        m_out.append(2 + bytes.size() + bytes.size() % 2, '\0');
        PutWord(m_out, at, static_cast<std::uint16_t>(bytes.size()));
        m_out.replace(at + 2, bytes.size(), bytes);
    };
    for (const DgDimension::Point& p : e.Points()) {
        const std::size_t at = m_out.size();
        m_out.append(pnt + 10, '\0');
        PutPoint(at, p.position);
        // An offset is a signed length, so it is scaled without subtracting the centre; that is
        // why Coord is not used.
        auto offset = [&](double v) {
            const double raw = std::round(v * m_uor);
            if (!Fits(raw)) throw DrawingError(ErrorCode::InvalidInput, "décalage de cote hors des limites");
            return static_cast<std::int32_t>(raw);
        };
        // The y offset comes before the x offset in the file.
        PutInt32(m_out, at + pnt, offset(p.offsetY));
        PutInt32(m_out, at + pnt + 4, offset(p.offsetX));
        PutWord(m_out, at + pnt + 8, p.flags);
        putText(p.primaryText);
        putText(p.secondaryText);
    }
    WriteLinkages(e, start);
    return End(e, start);
}

// Writes one element when the vertices fit in it, otherwise a chain of line strings. The closed
// flag only picks the types: shape 6 or line string 4, complex shape 14 or complex chain 12.
std::size_t Writer::WriteMultiPoint(const DgMultiPoint& e, bool component, bool closed) {
    const auto& v = e.Vertices();
    if (v.size() < 2) throw DrawingError(ErrorCode::InvalidInput, "ligne brisée de moins de deux sommets");
    const std::size_t pnt = m_3d ? 12 : 8;
    if (v.size() <= static_cast<std::size_t>(kMaxVertices)) {
        const std::size_t start = Begin(e, closed ? 6 : 4, component, 38 + pnt * v.size());
        PutWord(m_out, start + 36, static_cast<std::uint16_t>(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            PutPoint(start + 38 + pnt * i, v[i]);
        WriteLinkages(e, start);
        return End(e, start);
    }
    // Line strings of 101 vertices that share their ends, in complex chains.
    std::vector<Piece> pieces;
    // Each step is one less than a full piece, so the last vertex of a piece is the first of the
    // next. 250 vertices give the pieces 0-100, 100-200 and 200-249. With 201 the loop stops after
    // two, leaving no piece of a single vertex.
    for (std::size_t first = 0; first + 1 < v.size(); first += kMaxVertices - 1) {
        const std::size_t last = std::min(v.size() - 1, first + kMaxVertices - 1);
        const std::size_t n = last - first + 1;
        const std::size_t at = Begin(e, 4, true, 38 + pnt * n);
        PutWord(m_out, at + 36, static_cast<std::uint16_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            PutPoint(at + 38 + pnt * i, v[first + i]);
        // The pieces carry the chain's symbology, not its linkages.
        Piece piece;
        for (std::size_t i = 0; i < n; ++i)
            piece.range.AddPoint(v[first + i]);
        // The range is passed in because the element's own would cover the whole line and not this
        // piece.
        End(e, at, &piece.range);
        // Cut out again because the chain's header has to come first and needs the sizes of the
        // pieces.
        piece.bytes = m_out.substr(at);
        m_out.resize(at);
        pieces.push_back(std::move(piece));
    }
    return WriteChains(e, closed ? 14 : 12, component, pieces);
}

std::size_t Writer::WriteChains(const DgGraphicsElement& e, int type, bool component,
                                const std::vector<Piece>& pieces) {
    std::size_t words = 0, first = 0;
    // Runs at least once, so an element without pieces still gets its header. Each turn takes as
    // many pieces as one header can count; the linkages are repeated on each part.
    do {
        const bool continued = first > 0;
        const std::size_t start = Begin(e, continued ? 12 : type, component, 48);
        WriteLinkages(e, start, continued);
        // Measured after the linkages, which count towards the total and so leave less room for
        // the pieces.
        const std::size_t headerWords = (m_out.size() - start) / 2;
        std::size_t body = 0, last = first;
        Extents3d range;
        // Word 18 counts the words after itself, hence the 19 taken off. A bare header of 48 bytes
        // is 24 words and counts for 5, which leaves 65,530 for the pieces.
        while (last < pieces.size() &&
               headerWords - 19 + body + pieces[last].bytes.size() / 2 <= kMostWords) {
            body += pieces[last].bytes.size() / 2;
            if (pieces[last].range.IsValid()) range.AddExtents(pieces[last].range);
            ++last;
        }
        // A single piece too large for an empty chain would otherwise keep the outer loop going
        // for ever without advancing.
        if (last == first && !pieces.empty())
            throw DrawingError(ErrorCode::InvalidInput, "composant de plus de " + std::to_string(kMostWords) +
                                                            " mots dans une chaîne");
        // Inside a cell, a chain has no element after it to go on in.
        if (component && last < pieces.size())
            throw DrawingError(ErrorCode::InvalidInput,
                               "chaîne d'une cellule de plus de " + std::to_string(kMostWords) + " mots");
        PutWord(m_out, start + 36, static_cast<std::uint16_t>(headerWords - 19 + body));
        PutWord(m_out, start + 38, static_cast<std::uint16_t>(last - first));
        // Comes before the pieces are appended, so that the length covers the header alone. The
        // range is that of the pieces in this part.
        End(e, start, &range);
        for (std::size_t k = first; k < last; ++k)
            m_out += pieces[k].bytes;
        words += headerWords + body;
        first = last;
    } while (first < pieces.size());
    return words;
}

// The first test that accepts the element decides how it is written, so the order of the tests
// matters where one class derives from another. Returns the words added, components included, and
// 0 when nothing is written; the caller adds them up for its own header.
std::size_t Writer::WriteElement(const DgElement& element, bool component) {
    if (element.IsErased()) return 0;
    // Kept bytes go out unchanged, with neither Begin nor End.
    if (const auto* o = dynamic_cast<const DgOpaqueElement*>(&element)) {
        m_out.append(reinterpret_cast<const char*>(o->Bytes().data()), o->Bytes().size());
        return o->Bytes().size() / 2;
    }
    // Written at the top level only, and only with a file name; otherwise it adds nothing.
    if (const auto* a = dynamic_cast<const DgReferenceAttachmentHeader*>(&element))
        return component || a->m_fileName.empty() ? 0 : WriteReference(*a);
    if (dynamic_cast<const DgModel*>(&element) || !dynamic_cast<const DgGraphicsElement*>(&element)) return 0;
    if (const auto* l = dynamic_cast<const DgLine*>(&element)) {
        const std::size_t pnt = m_3d ? 12 : 8;
        const std::size_t start = Begin(*l, 3, component, 36 + 2 * pnt);
        PutPoint(start + 36, l->StartPoint());
        PutPoint(start + 36 + pnt, l->EndPoint());
        WriteLinkages(*l, start);
        return End(*l, start);
    }
    if (const auto* r = dynamic_cast<const DgRasterAttachmentHeader*>(&element))
        return WriteRaster(*r, component);
    if (const auto* d = dynamic_cast<const DgDimension*>(&element)) return WriteDimension(*d, component);
    if (const auto* s = dynamic_cast<const DgShape*>(&element)) return WriteMultiPoint(*s, component, true);
    if (const auto* s = dynamic_cast<const DgLineString*>(&element))
        return WriteMultiPoint(*s, component, false);
    if (const auto* a = dynamic_cast<const DgArcBase*>(&element)) {
        const bool arc = dynamic_cast<const DgArc*>(a) != nullptr;
        // An arc has 8 bytes more than an ellipse, for its start and sweep angles. Past those the
        // two layouts are the same, which is what moving at forward relies on.
        const std::size_t bytes = arc ? (m_3d ? 100 : 80) : (m_3d ? 92 : 72);
        const std::size_t start = Begin(*a, arc ? 16 : 15, component, bytes);
        std::size_t at = start + 36;
        if (arc) {
            // Brought into the range from 0 to 360 degrees, as fmod keeps the sign: -90 becomes
            // 270.
            double startDeg = std::fmod(a->StartAngle() * kDegrees, 360.0);
            if (startDeg < 0) startDeg += 360.0;
            PutInt32(m_out, at, static_cast<std::int32_t>(std::lround(startDeg * 360000.0)));
            // Stored as a size with a sign bit, not in two's complement: a sweep of -90 degrees is
            // 32,400,000 with the top bit set. The size is computed in 64 bits and capped at 31,
            // so it cannot spill into that bit.
            const std::int64_t sweep = std::llround(std::fabs(a->SweepAngle()) * kDegrees * 360000.0);
            std::uint32_t raw = static_cast<std::uint32_t>(std::min<std::int64_t>(sweep, 0x7fffffff));
            if (a->SweepAngle() < 0) raw |= 0x80000000u;
            PutInt32(m_out, at + 4, static_cast<std::int32_t>(raw));
            at += 8;
        }
        PutVaxDouble(m_out, at, a->PrimaryAxis() * m_uor);
        PutVaxDouble(m_out, at + 8, a->SecondaryAxis() * m_uor);
        PutRotation(at + 16, a->Rotation());
        // The origin follows two axes of 8 bytes and a rotation of 4 or 16.
        PutRealPoint(at + (m_3d ? 32 : 20), a->Origin());
        WriteLinkages(*a, start);
        return End(*a, start);
    }
    if (const auto* t = dynamic_cast<const DgText*>(&element))
        return WriteText(*t, t->Text(), t->TextProperties(), component);
    if (const auto* tag = dynamic_cast<const DgTagElement*>(&element)) {
        // V7 readers see the value the tag shows; our linkage makes it a tag again.
        DgTextProperties p;
        p.origin = tag->Origin() + tag->Offset();
        p.height = tag->HeightMultiplier();
        p.length = tag->LengthMultiplier();
        p.rotation = tag->Rotation2d();
        p.font = tag->FontEntryId();
        p.justification = tag->Justification();
        return WriteText(*tag, tag->String(), p, component);
    }
    const auto* c = dynamic_cast<const DgComplexElement*>(&element);
    if (!c) return 0;
    std::size_t start = 0;
    std::uint16_t count = 0;
    // Erased components are left out, as they write nothing.
    for (std::uint64_t n : c->ComponentNumbers())
        if (const DgElement* part = m_db.Lookup(n); part && !part->IsErased()) ++count;
    if (const auto* node = dynamic_cast<const DgTextNode*>(c)) {
        start = Begin(*c, 7, component, m_3d ? 86 : 70);
        const DgTextProperties& p = node->TextProperties();
        PutWord(m_out, start + 38, count);
        PutWord(m_out, start + 40, static_cast<std::uint16_t>(node->NodeNumber()));
        m_out[start + 42] = static_cast<char>(255);
        m_out[start + 44] = static_cast<char>(p.font & 0xff);
        m_out[start + 45] = static_cast<char>(p.justification & 0xff);
        // Clamped before lround so that the cast stays in range.
        PutInt32(
            m_out, start + 46,
            static_cast<std::int32_t>(std::lround(std::clamp(node->LineSpacing() * m_uor, -kLimit, kLimit))));
        PutInt32(m_out, start + 50, TextMult(p.length));
        PutInt32(m_out, start + 54, TextMult(p.height));
        PutRotation(start + 58, p.rotation);
        PutPoint(start + (m_3d ? 74 : 62), p.origin);
    } else if (const auto* cell = dynamic_cast<const DgCellHeader*>(c)) {
        start = Begin(*c, 2, component, m_3d ? 124 : 92);
        const std::string name = IsRad50Name(cell->Name()) ? cell->Name() : std::string();
        // Three characters a word, so six at most. A name that does not qualify is left blank here
        // and kept in a linkage.
        PutWord(m_out, start + 38, Rad50Word(name.substr(0, std::min<std::size_t>(3, name.size()))));
        PutWord(m_out, start + 40, Rad50Word(name.size() > 3 ? name.substr(3) : std::string()));
        PutWord(m_out, start + 42, cell->CellClass());
        // One bit for each level in use, over four words with the low one first: level 1 is bit 0
        // of the first word, level 17 bit 0 of the second.
        std::uint64_t levels = 0;
        for (std::uint64_t n : c->ComponentNumbers())
            if (const auto* g = dynamic_cast<const DgGraphicsElement*>(m_db.Lookup(n)))
                if (const std::uint32_t ln = m_db.LevelNumber(g->LevelId()); ln >= 1 && ln <= 64)
                    levels |= 1ull << (ln - 1);
        for (int w = 0; w < 4; ++w)
            PutWord(m_out, start + 44 + 2 * static_cast<std::size_t>(w),
                    static_cast<std::uint16_t>(levels >> (16 * w)));
        Extents3d range;
        // A cell without a range gets a box of no size at its origin.
        if (!cell->GetRange(range)) range = Extents3d(cell->Origin(), cell->Origin());
        const auto& m = cell->Transformation();
        // Matrix terms are scaled by 2^31 / 10,000, so 1.0 becomes 214,748. The clamp at 9,999
        // keeps the result within 32 bits.
        auto trans = [](double v) {
            return static_cast<std::int32_t>(std::lround(std::clamp(v, -9999.0, 9999.0) * 214748.3648));
        };
        if (m_3d) {
            PutPoint(start + 52, range.MinPoint());
            PutPoint(start + 64, range.MaxPoint());
            for (std::size_t i = 0; i < 9; ++i)
                PutInt32(m_out, start + 76 + 4 * i, trans(m[i]));
            PutPoint(start + 112, cell->Origin());
        } else {
            PutPoint(start + 52, range.MinPoint());
            PutPoint(start + 60, range.MaxPoint());
            // A 2D file keeps four of the nine terms: the x and y part of the first two rows.
            PutInt32(m_out, start + 68, trans(m[0]));
            PutInt32(m_out, start + 72, trans(m[1]));
            PutInt32(m_out, start + 76, trans(m[3]));
            PutInt32(m_out, start + 80, trans(m[4]));
            PutPoint(start + 84, cell->Origin());
        }
    } else {
        // Chains and complex shapes: each component is written at the end of the buffer and cut
        // out as a piece, so that WriteChains can group them. A component without a range leaves
        // its piece's range invalid, and it is then left out of the chain's.
        std::vector<Piece> pieces;
        for (std::uint64_t n : c->ComponentNumbers()) {
            const DgElement* part = m_db.Lookup(n);
            if (!part || part->IsErased()) continue;
            const std::size_t at = m_out.size();
            WriteElement(*part, true);
            Piece piece;
            piece.bytes = m_out.substr(at);
            m_out.resize(at);
            if (const auto* g = dynamic_cast<const DgGraphicsElement*>(part)) g->GetRange(piece.range);
            pieces.push_back(std::move(piece));
        }
        return WriteChains(*c, dynamic_cast<const DgComplexShape*>(c) ? 14 : 12, component, pieces);
    }
    WriteLinkages(*c, start);
    // The header needs the size of the components, and the components are written through the same
    // buffer. So the header is cut out, the buffer is set aside while the components fill an empty
    // one, and the parts are joined afterwards.
    const std::size_t headerBytes = m_out.size() - start;
    std::string header = m_out.substr(start);
    m_out.resize(start);
    std::size_t words = 0;
    std::string body;
    {
        std::string saved = std::move(m_out);
        m_out.clear();
        for (std::uint64_t n : c->ComponentNumbers())
            if (const DgElement* part = m_db.Lookup(n)) words += WriteElement(*part, true);
        body = std::move(m_out);
        m_out = std::move(saved);
    }
    // Counted as in WriteChains: an empty 2D cell without linkages has 46 words and stores 27.
    const std::size_t total = headerBytes / 2 - 19 + words;
    if (total > 65535)
        throw DrawingError(ErrorCode::InvalidInput, "élément complexe trop grand pour un fichier DGN V7");
    m_out += header;
    PutWord(m_out, start + 36, static_cast<std::uint16_t>(total));
    // Before the body is appended, since End takes everything after start as this element's
    // length.
    End(*c, start);
    m_out += body;
    return headerBytes / 2 + words;
}

// Shared by texts and tags. The text is cut at 255 bytes because its length is held in a single
// byte; only a real save reports the cut, a check stays silent.
std::size_t Writer::WriteText(const DgGraphicsElement& e, const std::string& utf8, const DgTextProperties& p,
                              bool component) {
    std::string bytes = text::ToCp1252(utf8);
    if (bytes.size() > 255) {
        if (!m_checkOnly)
            std::fprintf(stderr, "DGN : texte de l'élément %llu coupé à 255 caractères\n",
                         static_cast<unsigned long long>(e.ElementId().GetNumber()));
        bytes.resize(255);
    }
    // The text follows a rotation of 4 or 16 bytes, a point of 8 or 12 and a word whose first byte
    // is the length: 46 + 4 + 8 + 2 = 60 in 2D, 46 + 16 + 12 + 2 = 76 in 3D.
    const std::size_t off = m_3d ? 76 : 60;
    const std::size_t start = Begin(e, 17, component, off + bytes.size() + (bytes.size() % 2));
    m_out[start + 36] = static_cast<char>(p.font & 0xff);
    m_out[start + 37] = static_cast<char>(p.justification & 0xff);
    PutInt32(m_out, start + 38, TextMult(p.length));
    PutInt32(m_out, start + 42, TextMult(p.height));
    PutRotation(start + 46, p.rotation);
    PutPoint(start + (m_3d ? 62 : 50), p.origin);
    m_out[start + off - 2] = static_cast<char>(bytes.size());
    m_out.replace(start + off, bytes.size(), bytes);
    WriteLinkages(e, start);
    return End(e, start);
}

} // namespace

// The scale is handed back through unitsPerMetre, which may be null. It is set before the elements
// are written, so it may hold a value even when the call throws.
std::string DgnWriter::WriteToString(const DgnDatabase& db, double* unitsPerMetre) {
    return Writer(db, false).Run(unitsPerMetre);
}

// Goes through the same code as a save and throws the same errors, but holds one element's bytes
// at a time.
void DgnWriter::Check(const DgnDatabase& db) {
    Writer(db, true).Run(nullptr);
}

// Checks the listed elements alone. The range in others must cover the elements left out, or the
// centre and scale would differ from those of a real save.
void DgnWriter::Check(const DgnDatabase& db, const std::vector<std::uint64_t>& doubtful,
                      const Extents3d& others) {
    Writer(db, true, &doubtful, &others).Run(nullptr);
}

// The bytes are complete before the file is touched, so a drawing that cannot be written leaves
// the file on disk as it was. Only failures of the replacement become a FileError with the path;
// errors in the drawing pass through unchanged.
void DgnWriter::Write(const DgnDatabase& db, const std::filesystem::path& path) {
    const std::string bytes = WriteToString(db);
    try {
        ReplaceFileContents(path, bytes);
    } catch (const std::exception& e) {
        throw DrawingError(ErrorCode::FileError,
                           "le fichier " + path.string() + " ne peut pas être écrit : " + e.what());
    }
}

} // namespace platform::drawing
