/*
 * Keeps the drawing of an aligned dimension, held as entities in a block, in step with its points,
 * text and style, and reads and writes the styles that size it. Outside a database a dimension is
 * only its fields; joining one builds the block, and each setter or transform after that rebuilds
 * the contents through Changed. FrameOf supplies the geometry shared by the block, the text
 * position and the extents. Style sizes are read when the block is rebuilt, and drawing then
 * replays the block's entities, which are already in final coordinates.
 */
#include "platform/drawing/DbDimension.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/text/Text.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

// Styles.

void DimStyleTableRecord::SetTextHeight(double height) {
    AssertWriteEnabled();
    if (!(height > 0)) throw DrawingError(ErrorCode::InvalidInput, "hauteur de texte de cote non positive");
    m_dimtxt = height;
}

void DimStyleTableRecord::SetArrowSize(double size) {
    AssertWriteEnabled();
    // Zero is allowed, unlike for the text height: RebuildBlock then draws no arrowheads.
    if (!(size >= 0)) throw DrawingError(ErrorCode::InvalidInput, "taille de flèche de cote négative");
    m_dimasz = size;
}

void DimStyleTableRecord::DxfOutFields(DxfOut& out) const {
    DxfOutName(out, 0);
    out.Real(41, m_dimasz);
    out.Real(42, m_dimexo);
    out.Real(44, m_dimexe);
    out.Real(140, m_dimtxt);
    out.Real(147, m_dimgap);
    // R12 output leaves the decimals out, so such a file reads back with the default of 4.
    if (!out.IsR12()) out.Int(271, m_dimdec);
}

void DimStyleTableRecord::DxfInFields(DxfIn& in) {
    DxfInName(in);
    // Replaces a negative, infinite or NaN size by its default, so a damaged style still gives
    // usable dimensions. Zero passes, which is why the text height gets a further check below.
    auto positive = [&](int code, double def) {
        const double v = in.Real(code, def);
        return std::isfinite(v) && v >= 0 ? v : def;
    };
    m_dimasz = positive(41, 0.18);
    m_dimexo = positive(42, 0.0625);
    m_dimexe = positive(44, 0.18);
    m_dimtxt = positive(140, 0.18);
    if (!(m_dimtxt > 0)) m_dimtxt = 0.18;
    m_dimgap = positive(147, 0.09);
    const long decimals = in.Int(271, 4);
    m_dimdec = decimals >= 0 && decimals <= 8 ? int(decimals) : 4;
}

void DimStyleTable::DxfOutFields(DxfOut& out) const {
    SymbolTable::DxfOutFields(out);
    if (!out.IsR12()) {
        out.Subclass("AcDbDimStyleTable");
        out.Int(71, 0);
    }
}

// The aligned dimension.

DbAlignedDimension::DbAlignedDimension(const Point3d& xLine1, const Point3d& xLine2, const Point3d& dimLine,
                                       const std::string& text, ObjectId style)
    : m_xLine1(xLine1), m_xLine2(xLine2), m_dimLine(dimLine), m_text(text), m_style(style.GetHandle()) {}

void DbAlignedDimension::SetXLine1Point(const Point3d& p) {
    AssertWriteEnabled();
    m_xLine1 = p;
    Changed();
}

void DbAlignedDimension::SetXLine2Point(const Point3d& p) {
    AssertWriteEnabled();
    m_xLine2 = p;
    Changed();
}

void DbAlignedDimension::SetDimLinePoint(const Point3d& p) {
    AssertWriteEnabled();
    m_dimLine = p;
    Changed();
}

void DbAlignedDimension::SetDimensionText(const std::string& text) {
    AssertWriteEnabled();
    m_text = text;
    Changed();
}

void DbAlignedDimension::SetDimensionStyle(ObjectId style) {
    AssertWriteEnabled();
    m_style = style.GetHandle();
    Changed();
}

// Without a database there is nowhere to keep a block, so the change rests in the fields until
// OnAppended builds from them. Setters must assign before calling this, as the rebuild reads the
// fields.
void DbAlignedDimension::Changed() {
    if (GetDatabase()) RebuildBlock();
}

double DbAlignedDimension::Measurement() const {
    // The full distance, z included, whereas FrameOf lays out the drawing from x and y alone.
    return (m_xLine2 - m_xLine1).norm();
}

// Falls back to "Standard" when the handle leads to no style or to an erased one. The result can
// be null, for instance outside a database, so callers carry their own default sizes.
const DimStyleTableRecord* DbAlignedDimension::Style() const {
    Database* db = GetDatabase();
    if (!db) return nullptr;
    if (auto* own = dynamic_cast<const DimStyleTableRecord*>(db->Lookup(m_style)); own && !own->IsErased())
        return own;
    const ObjectId table = db->DimStyleTableId();
    if (table.IsNull()) return nullptr;
    auto* t = static_cast<const SymbolTable*>(db->Lookup(table.GetHandle()));
    return dynamic_cast<const DimStyleTableRecord*>(db->Lookup(t->GetAt("Standard").GetHandle()));
}

std::string DbAlignedDimension::StyleName() const {
    const DimStyleTableRecord* style = Style();
    return style ? style->Name() : std::string("Standard");
}

std::string DbAlignedDimension::DisplayedText() const {
    if (!m_text.empty()) return m_text;
    const DimStyleTableRecord* style = Style();
    // With 4 decimals a distance of 12.5 is shown as "12.5000".
    return platform::text::Format("%.*f", style ? style->Decimals() : 4, Measurement());
}

namespace {

// The frame of a dimension: along the measured points, across towards the
// dimension line, and how far the dimension line lies from them.
struct Frame {
    Vector3d along{1, 0, 0}, across{0, 1, 0};
    double offset = 0;
};

// Only the part of `through` perpendicular to the measured line counts; sliding it along the line
// changes nothing. For a = (0,0), b = (4,0) and through = (1,-2), across starts as (0,1) with
// offset -2, and is flipped to (0,-1) with offset 2, so the offset is never negative. Points that
// coincide in x and y keep the x axis as their direction.
Frame FrameOf(const Point3d& a, const Point3d& b, const Point3d& through) {
    Frame f;
    const Vector3d d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length > 0) f.along = Vector3d(d.x() / length, d.y() / length, 0);
    f.across = Vector3d(-f.along.y(), f.along.x(), 0);
    f.offset = (through - a).dot(f.across);
    if (f.offset < 0) {
        f.across = -f.across;
        f.offset = -f.offset;
    }
    return f;
}

// The text's angle, turned so that it reads from left to right.
double ReadableAngle(const Vector3d& along) {
    double angle = std::atan2(along.y(), along.x());
    // Brings the angle into the range above -90 up to 90 degrees: 135 becomes -45, 180 becomes 0
    // and -90 becomes 90. The small tolerance keeps rounding from turning vertical text over.
    if (angle > std::numbers::pi / 2 + 1e-12) angle -= std::numbers::pi;
    if (angle <= -std::numbers::pi / 2 + 1e-12) angle += std::numbers::pi;
    return angle;
}

} // namespace

Point3d DbAlignedDimension::TextPosition() const {
    const Frame f = FrameOf(m_xLine1, m_xLine2, m_dimLine);
    const DimStyleTableRecord* style = Style();
    const double height = style ? style->TextHeight() : 0.18, gap = style ? style->TextGap() : 0.09;
    const double angle = ReadableAngle(f.along);
    // Up is taken from the text's reading direction, not from across, so the text sits above the
    // dimension line as it is read, even when that line lies below the points. The default sizes
    // put its middle 0.09 + 0.18 / 2 = 0.18 away.
    const Vector3d up(-std::sin(angle), std::cos(angle), 0);
    const Point3d mid = m_xLine1 + (m_xLine2 - m_xLine1) / 2 + f.across * f.offset;
    return mid + up * (gap + height / 2);
}

void DbAlignedDimension::OnAppended() {
    DbEntity::OnAppended();
    RebuildBlock();
}

void DbAlignedDimension::RebuildBlock() {
    Database* db = GetDatabase();
    if (!db) return;
    auto* block = dynamic_cast<BlockTableRecord*>(db->Lookup(m_block));
    // A live block is kept and only refilled, so its handle and name survive edits. Otherwise the
    // first free name is taken: with *D1 and *D2 in use, *D3.
    if (!block || block->IsErased()) {
        std::string name;
        for (int n = 1;; ++n) {
            name = "*D" + std::to_string(n);
            if (db->BlockId(name).IsNull()) break;
        }
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName(name);
        auto table = db->Open<SymbolTable>(db->BlockTableId(), OpenMode::ForWrite);
        m_block = table->Add(std::move(record)).GetHandle();
    }
    auto record = db->Open<BlockTableRecord>(ObjectId(db, m_block), OpenMode::ForWrite);
    for (ObjectId id : record->Entities())
        db->Open<DbEntity>(id, OpenMode::ForWrite)->Erase();

    const DimStyleTableRecord* style = Style();
    const double height = style ? style->TextHeight() : 0.18, arrow = style ? style->ArrowSize() : 0.18;
    // With the default sizes and an offset of 2, each extension line runs from 0.0625 to 2.18 away
    // from its measured point.
    const double exo = style ? style->ExtensionOffset() : 0.0625,
                 exe = style ? style->ExtensionBeyond() : 0.18;
    const Frame f = FrameOf(m_xLine1, m_xLine2, m_dimLine);
    const Point3d a = m_xLine1 + f.across * f.offset, b = m_xLine2 + f.across * f.offset;
    auto add = [&](std::unique_ptr<DbEntity> e) {
        // WorldDraw replaces this colour by the dimension's own, so recolouring the dimension
        // needs no rebuild.
        e->SetColorIndex(DbEntity::kByBlock);
        e->SetLayer(db->Layer0Id());
        record->AppendEntity(std::move(e));
    };
    // Extension lines only where the dimension line stands off the points.
    if (f.offset > exo)
        for (const Point3d& p : {m_xLine1, m_xLine2})
            add(std::make_unique<DbLine>(p + f.across * exo, p + f.across * (f.offset + exe)));
    add(std::make_unique<DbLine>(a, b));
    // Each arrowhead has its tip on an end of the dimension line and its base `arrow` further in,
    // a third of that wide. The last corner is repeated to make a triangle of the four-cornered
    // solid. Coincident points leave no direction to point along, so they get none.
    if (arrow > 0 && Measurement() > 0) {
        const Vector3d side = f.across * (arrow / 6);
        add(std::make_unique<DbSolid>(a, a + f.along * arrow + side, a + f.along * arrow - side,
                                      a + f.along * arrow - side));
        add(std::make_unique<DbSolid>(b, b - f.along * arrow + side, b - f.along * arrow - side,
                                      b - f.along * arrow - side));
    }
    auto text = std::make_unique<DbText>(TextPosition(), DisplayedText(), height);
    // Both modes centre the text on its alignment point, because TextPosition gives the middle of
    // the text and not its lower left corner.
    text->SetHorizontalMode(DbText::kCenter);
    text->SetVerticalMode(DbText::kVMiddle);
    text->SetAlignmentPoint(TextPosition());
    text->SetRotation(ReadableAngle(f.along));
    add(std::move(text));
}

bool DbAlignedDimension::GetGeomExtents(Extents3d& extents) const {
    // Worked out from the fields rather than from the block, so it also answers before the
    // dimension joins a database.
    const Frame f = FrameOf(m_xLine1, m_xLine2, m_dimLine);
    Extents3d box;
    for (const Point3d& p : {m_xLine1, m_xLine2, Point3d(m_xLine1 + f.across * f.offset),
                             Point3d(m_xLine2 + f.across * f.offset), TextPosition()})
        box.AddPoint(p);
    extents = box;
    return true;
}

void DbAlignedDimension::WorldDraw(Drawer& drawer) const {
    Database* db = GetDatabase();
    auto* block = db ? dynamic_cast<BlockTableRecord*>(db->Lookup(m_block)) : nullptr;
    if (!block) return;
    for (ObjectId id : block->Entities()) {
        auto* e = static_cast<DbEntity*>(db->Lookup(id.GetHandle()));
        if (!e->IsVisible()) continue;
        drawer.SetColor(e->ColorIndex() == kByBlock ? ColorIndex() : e->ColorIndex());
        e->WorldDraw(drawer);
    }
    // Leaves the drawer on the dimension's colour instead of that of the last entity drawn.
    drawer.SetColor(ColorIndex());
}

void DbAlignedDimension::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    // Only the defining points are mapped. A scale of 2 doubles the measurement, but text and
    // arrows keep the sizes of the style when the block is rebuilt.
    m_xLine1 = m * m_xLine1;
    m_xLine2 = m * m_xLine2;
    m_dimLine = m * m_dimLine;
    Changed();
}

void DbAlignedDimension::Erase(bool erasing) {
    DbEntity::Erase(erasing);
    Database* db = GetDatabase();
    if (!db || !m_block || !db->HasObject(m_block)) return;
    auto block = db->Open<BlockTableRecord>(ObjectId(db, m_block), OpenMode::ForWrite, true);
    // The block may already be in the requested state, so it is only touched when the two differ.
    if (block->IsErased() != erasing) block->Erase(erasing);
}

void DbAlignedDimension::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbDimension");
    Database* db = GetDatabase();
    auto* block = db ? dynamic_cast<BlockTableRecord*>(db->Lookup(m_block)) : nullptr;
    out.Str(2, block ? block->Name() : std::string());
    out.Point(10, m_dimLine);
    out.Point(11, TextPosition());
    out.Int(70, 1 | 32); // aligned, its block its own
    // The stored text is written, not the displayed one: an empty string must stay empty for the
    // measurement to be shown after reading.
    out.Str(1, m_text);
    out.Str(3, StyleName());
    out.Subclass("AcDbAlignedDimension");
    out.Point(13, m_xLine1);
    out.Point(14, m_xLine2);
}

void DbAlignedDimension::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    // Fields are assigned directly, since the setters would rebuild the block from half-read
    // points. The block name and text position that DxfOutFields writes are not read back; both
    // are derived again from these fields.
    m_dimLine = in.Point(10);
    m_xLine1 = in.Point(13);
    m_xLine2 = in.Point(14);
    m_text = in.Str(1);
    // The styles are read before the entities; a name the file does not
    // declare stands for the standard style.
    m_style = 0;
    Database& db = in.Context().Db();
    if (const ObjectId styles = db.DimStyleTableId(); !styles.IsNull())
        m_style = db.Open<SymbolTable>(styles)->GetAt(in.Str(3, "Standard")).GetHandle();
}

} // namespace platform::drawing
