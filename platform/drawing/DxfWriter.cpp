#include "platform/drawing/DxfWriter.h"

#include "platform/drawing/DxfBinary.h"
#include "platform/system/FileReplace.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/NamedViews.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace platform::drawing {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Objects of our classes that live only in memory never reach a file.
bool IsFiled(const DbObject& o) {
    const ClassInfo* custom = o.CustomClass();
    return !custom || custom->filed;
}

bool IsR12Kind(std::string_view name) {
    static const std::set<std::string_view> kinds = {"LINE",   "POINT",  "CIRCLE", "ARC",      "TEXT",
                                                     "SOLID",  "TRACE",  "3DFACE", "POLYLINE", "INSERT",
                                                     "ATTDEF", "ATTRIB", "VERTEX"};
    return kinds.count(name) != 0;
}

// The colour index nearest to a true colour (0x00BBGGRR) among the seven
// that every program shows alike.
short NearestColorIndex(std::uint32_t rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    static constexpr struct {
        short index;
        int r, g, b;
    } kBasic[] = {{1, 255, 0, 0}, {2, 255, 255, 0}, {3, 0, 255, 0},     {4, 0, 255, 255},
                  {5, 0, 0, 255}, {6, 255, 0, 255}, {7, 255, 255, 255}, {7, 0, 0, 0}};
    short best = 7;
    long bestDistance = -1;
    for (const auto& c : kBasic) {
        const long d = long(r - c.r) * (r - c.r) + long(g - c.g) * (g - c.g) + long(b - c.b) * (b - c.b);
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = c.index;
    }
    return best;
}

class Writer;

// Writes the primitives of an entity's drawing as standard entities.
class PrimitiveWriter : public Drawer {
public:
    PrimitiveWriter(Writer& w, const DbEntity& source, Handle owner, Handle markOwner)
        : m_w(w), m_source(source), m_owner(owner), m_markOwner(markOwner), m_color(source.ColorIndex()) {}

    void Polyline(const std::vector<Point3d>& points, bool closed) override;
    void Polygon(const std::vector<Point3d>& points) override;
    void Text(const TextPrimitive& text) override;
    void Point(const Point3d& p) override;
    void Circle(const Point3d& center, double radius, const Vector3d& normal) override;
    void Arc(const Point3d& center, double radius, const Vector3d& normal, double start, double end) override;
    void SetColor(short color) override {
        m_color = color;
        m_rgb.reset();
    }
    // A colour of the screen: written as the nearest index, and after R12
    // as itself too; white and black both as 7, which shows on any ground.
    void SetTrueColor(std::uint32_t rgb) {
        m_color = NearestColorIndex(rgb);
        m_rgb = (rgb & 0xFFFFFF) == 0 || (rgb & 0xFFFFFF) == 0xFFFFFF ? std::nullopt : std::optional(rgb);
    }
    // A filled area of any outline (a ring drawn as one outline included).
    void Area(const std::vector<Point3d>& points);
    void Insert(const std::string& block, const Point3d& at);
    // The content of a block: about its origin, on layer 0.
    void MakeBlockContent(const Point3d& origin) {
        m_origin = origin;
        m_inBlock = true;
    }
    // The primitives stand for the entity in the file: the first of them
    // carries its extended data, which would be lost otherwise.
    void CarrySourceData() { m_carryData = true; }

private:
    void Head(const char* name, const char* subclass);
    void Tail();
    Point3d At(const Point3d& p) const { return Point3d(p - m_origin); }

    Writer& m_w;
    const DbEntity& m_source;
    Handle m_owner;
    Handle m_markOwner; // the object whose graphics these are, 0 for none
    short m_color;
    std::optional<std::uint32_t> m_rgb;
    Point3d m_origin{0, 0, 0};
    bool m_inBlock = false;
    bool m_carryData = false;
};

// The screen drawing of one of our objects as a plan shows it: at a fixed
// density, upright on the sheet, each symbol a block. Without a writer it
// only collects the symbols: the first drawing of a name defines it.
class FileViewportDrawer : public ViewportDrawer {
public:
    struct Symbol {
        const DbEntity* source = nullptr;
        Point3d origin{0, 0, 0};
        std::vector<std::function<void(PrimitiveWriter&)>> content;
    };
    using Symbols = std::map<std::string, Symbol>;

    FileViewportDrawer(double pixelsPerUnit, const DbEntity& source, PrimitiveWriter* out, Symbols* symbols)
        : m_density(pixelsPerUnit), m_source(source), m_out(out), m_symbols(symbols) {}

    void PixelDensity(const Point3d&, double& px, double& py) const override { px = py = m_density; }
    // Paper: the labels take its complement, written as colour 7.
    std::uint32_t BackgroundColor() const override { return 0xFFFFFF; }
    void SetTrueColor(std::uint32_t rgb) override {
        Property([rgb](PrimitiveWriter& w) { w.SetTrueColor(rgb); });
    }
    void SetColor(short color) override {
        Property([color](PrimitiveWriter& w) { w.SetColor(color); });
    }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        Shape([points, closed](PrimitiveWriter& w) { w.Polyline(points, closed); });
    }
    void Polygon(const std::vector<Point3d>& points) override {
        Shape([points](PrimitiveWriter& w) { w.Area(points); });
    }
    void Text(const TextPrimitive& text) override {
        Shape([text](PrimitiveWriter& w) { w.Text(text); });
    }
    void Point(const Point3d& p) override {
        Shape([p](PrimitiveWriter& w) { w.Point(p); });
    }
    // A circle as its outline, filled or not on screen: a disc would hide
    // the labels under it on paper.
    void Circle(const Point3d& center, double radius, const Vector3d& normal) override {
        Shape([=](PrimitiveWriter& w) { w.Circle(center, radius, normal); });
    }
    void Arc(const Point3d& center, double radius, const Vector3d& normal, double start,
             double end) override {
        Shape([=](PrimitiveWriter& w) { w.Arc(center, radius, normal, start, end); });
    }
    void BeginSymbol(const std::string& name, const Point3d& insertion) override {
        m_symbol = name;
        m_insertion = insertion;
        m_defining = nullptr;
        if (m_symbols && !name.empty() && !m_symbols->count(name)) {
            m_defining = &(*m_symbols)[name];
            m_defining->source = &m_source;
            m_defining->origin = insertion;
        }
    }
    void EndSymbol() override {
        if (m_out && !m_symbol.empty()) m_out->Insert(m_symbol, m_insertion);
        m_symbol.clear();
        m_defining = nullptr;
    }

private:
    // Properties hold inside and after a symbol, as on screen.
    void Property(const std::function<void(PrimitiveWriter&)>& f) {
        if (m_defining) m_defining->content.push_back(f);
        if (m_out) f(*m_out);
    }
    void Shape(const std::function<void(PrimitiveWriter&)>& f) {
        if (m_symbol.empty()) {
            if (m_out) f(*m_out);
        } else if (m_defining) {
            m_defining->content.push_back(f);
        }
    }

    double m_density;
    const DbEntity& m_source;
    PrimitiveWriter* m_out;
    Symbols* m_symbols;
    std::string m_symbol;
    Point3d m_insertion{0, 0, 0};
    Symbol* m_defining = nullptr;
};

class Writer {
public:
    Writer(Database& db, const DxfWriteOptions& o, const DxfWriteFilter& filter)
        : m_db(db), m_out(db, o.version, o.precision), m_keep(filter.keep),
          m_paperSpace(filter.withPaperSpace), m_viewDensity(o.viewportPixelsPerUnit) {
        m_next = db.HandleSeed();
        m_out.SetHooks([this](const DbEntity& e) { Entity(e); }, [this] { return NewHandle(); });
    }

    // One text: the body's buffer is large enough to take the small header
    // in front without being copied to new memory.
    std::string Run() {
        const std::size_t objects = Prepare();
        // A line's record takes about 150 bytes: the text grows in place,
        // not by copies of itself.
        m_out.Buffer().reserve(objects * 160 + 65536);
        Body();
        std::string body = std::move(m_out.Buffer());
        m_out.Buffer().clear();
        body.insert(0, HeaderText());
        return body;
    }

    // The body handed to sink as it is made; answers the header, which
    // tells what the body used.
    std::string Stream(const std::function<void(std::string_view)>& sink) {
        m_out.StreamTo(&sink);
        Body();
        m_out.Flush();
        m_out.StreamTo(nullptr);
        return HeaderText();
    }

    // What the body needs known before it; answers the count of objects
    // the file holds.
    std::size_t Prepare() {
        m_db.UpdateExtents();
        // The applications of our marks must be declared like any other.
        for (const ClassInfo* c : ClassRegistry::All())
            if (c->isEntity) {
                m_db.RegisterApp(DxfWriter::kClassApplication);
                m_db.RegisterApp(DxfWriter::kGraphicsApplication);
                break;
            }
        // Handles of the records that are the file's and not the database's
        // (block begin and end, the tables the database does not keep) come
        // after those of the objects written: the same objects give the same
        // file, whatever the database numbered and dropped since.
        m_dimStyles = m_db.DimStyleTableId();
        if (!m_dimStyles.IsNull() && OnlyAFreshStandardStyle()) m_dimStyles = ObjectId();
        std::size_t objects = 0;
        m_next = LastHandleWritten(objects) + 1;
        m_r12 = m_out.IsR12();
        m_beforeR11 = m_out.IsBeforeR11();
        if (m_beforeR11) m_paperSpace = false;
        if (!m_r12) PlanSortTable();
        CollectSymbols();
        return objects;
    }

    // The header as the handles taken so far make it (its size is that of
    // the final one unless the body's own handles reach a new hex digit).
    std::string HeaderText() {
        std::string body;
        std::swap(body, m_out.Buffer());
        Header();
        std::string header = std::move(m_out.Buffer());
        m_out.Buffer() = std::move(body);
        return header;
    }

    void Body() {
        if (!m_r12) Classes();
        Tables();
        Blocks();
        Entities();
        if (!m_r12) Objects();
        m_out.Raw(0, "EOF");
    }

    Handle NewHandle() { return m_next++; }
    DxfOut& Out() { return m_out; }
    bool R12() const { return m_r12; }

    void Head(const char* name, Handle handle, Handle owner) {
        m_out.Raw(0, name);
        m_out.HandleOf(5, handle);
        if (!m_r12) m_out.HandleOf(330, owner);
    }

    void XData(const DbObject& o, const std::vector<XDataChain>* extra = nullptr) {
        if (m_beforeR11) return;
        auto chain = [&](const XDataChain& c) {
            m_out.Str(1001, c.application);
            for (const XDataItem& i : c.items) {
                switch (KindOfXDataCode(i.code)) {
                case XDataKind::Text:
                    m_out.Str(i.code, i.text);
                    break;
                case XDataKind::Point:
                    m_out.Point(i.code, i.point);
                    break;
                case XDataKind::Real:
                    m_out.Real(i.code, i.real);
                    break;
                case XDataKind::Integer:
                    m_out.Int(i.code, i.integer);
                    break;
                case XDataKind::Invalid:
                    break;
                }
            }
        };
        if (extra)
            for (const XDataChain& c : *extra)
                chain(c);
        for (const XDataChain& c : o.XData())
            chain(c);
    }

    void Object(const DbObject& o) {
        const ClassInfo* custom = o.CustomClass();
        m_out.Raw(0, custom && !custom->isEntity ? custom->dxfName : o.DxfName());
        // A dimension style's handle has a code of its own after R12.
        m_out.HandleOf(!m_r12 && std::string_view(o.DxfName()) == "DIMSTYLE" ? 105 : 5, o.GetHandle());
        if (m_sortDictionary && o.GetHandle() == m_db.ModelSpaceId().GetHandle()) {
            m_out.Raw(102, "{ACAD_XDICTIONARY");
            m_out.HandleOf(360, m_sortDictionary);
            m_out.Raw(102, "}");
        }
        if (!m_r12) m_out.HandleOf(330, o.OwnerId().GetHandle());
        o.DxfOutFields(m_out);
        XData(o, nullptr);
    }

    void Entity(const DbEntity& e) {
        if (e.IsErased() || !IsFiled(e)) return;
        const ClassInfo* custom = e.CustomClass();
        if (m_r12 && !IsR12Kind(e.DxfName())) {
            PrimitiveWriter p(*this, e, e.OwnerId().GetHandle(), 0);
            p.CarrySourceData();
            e.WorldDraw(p);
            ViewGraphics(e);
            return;
        }
        m_out.Raw(0, e.DxfName());
        m_out.HandleOf(5, e.GetHandle());
        if (!m_r12) m_out.HandleOf(330, e.OwnerId().GetHandle());
        e.DxfOutFields(m_out);
        if (custom) {
            std::vector<XDataChain> mark(1);
            mark[0].application = DxfWriter::kClassApplication;
            mark[0].items.push_back(XDataItem::String(custom->className));
            e.CustomDataOut(mark[0].items);
            XData(e, &mark);
        } else {
            XData(e, nullptr);
        }
        e.DxfOutOwned(m_out);
        if (custom && e.DrawsOwnGraphics()) {
            PrimitiveWriter p(*this, e, e.OwnerId().GetHandle(), e.GetHandle());
            e.WorldDraw(p);
        }
        ViewGraphics(e);
    }

private:
    // The entities of the two spaces that the file holds, in order.
    template <class F> void ForEachSpaceEntity(F f) {
        for (ObjectId space : {m_db.ModelSpaceId(), m_db.PaperSpaceId()}) {
            auto* block = static_cast<BlockTableRecord*>(m_db.Lookup(space.GetHandle()));
            if (!m_paperSpace && space == m_db.PaperSpaceId()) continue;
            const bool filtered = m_keep && space == m_db.ModelSpaceId();
            // By place: a copy of a million ids would cost more than the walk.
            for (std::size_t i = 0, n = block->EntityCount(); i < n; ++i) {
                const auto* entity = static_cast<DbEntity*>(m_db.Lookup(block->EntityHandleAt(i)));
                if (!entity || entity->IsErased()) continue;
                if (!filtered || m_keep(*entity)) f(*entity);
            }
        }
    }

    bool FilesViewGraphics(const DbEntity& e) const {
        return m_viewDensity > 0 && e.CustomClass() && e.FilesViewportDraw() && !e.IsErased() && IsFiled(e) &&
               (e.OwnerId() == m_db.ModelSpaceId() || e.OwnerId() == m_db.PaperSpaceId());
    }

    // The symbols of the screen drawings, defined before the tables that
    // name their blocks. A block the drawing has of that name already (the
    // one an earlier file defined, read back) is placed as it is.
    void CollectSymbols() {
        if (!(m_viewDensity > 0)) return;
        ForEachSpaceEntity([this](const DbEntity& e) {
            if (!FilesViewGraphics(e)) return;
            FileViewportDrawer d(m_viewDensity, e, nullptr, &m_symbols);
            e.ViewportDraw(d);
        });
        const auto* blocks = static_cast<const SymbolTable*>(m_db.Lookup(m_db.BlockTableId().GetHandle()));
        for (auto it = m_symbols.begin(); it != m_symbols.end();)
            it = blocks->Has(it->first) ? m_symbols.erase(it) : std::next(it);
        for (auto& [name, symbol] : m_symbols)
            m_symbolRecords[name] = NewHandle();
    }

    void ViewGraphics(const DbEntity& e) {
        if (!FilesViewGraphics(e)) return;
        PrimitiveWriter p(*this, e, e.OwnerId().GetHandle(), e.GetHandle());
        FileViewportDrawer d(m_viewDensity, e, &p, nullptr);
        e.ViewportDraw(d);
    }

    void SymbolRecords(Handle table) {
        for (const auto& [name, record] : m_symbolRecords) {
            Head("BLOCK_RECORD", record, table);
            m_out.Subclass("AcDbSymbolTableRecord");
            m_out.Subclass("AcDbBlockTableRecord");
            m_out.Str(2, name);
            m_out.HandleOf(340, 0);
            m_out.Int(70, 0);
            m_out.Int(280, 1);
            m_out.Int(281, 0);
        }
    }

    void SymbolBlocks() {
        for (const auto& [name, symbol] : m_symbols) {
            const Handle record = m_symbolRecords[name];
            Head("BLOCK", NewHandle(), record);
            m_out.Subclass("AcDbEntity");
            m_out.Raw(8, "0");
            m_out.Subclass("AcDbBlockBegin");
            m_out.Str(2, name);
            m_out.Int(70, 0);
            m_out.Point(10, Point3d(0, 0, 0));
            m_out.Str(3, name);
            m_out.Str(1, "");
            PrimitiveWriter p(*this, *symbol.source, record, 0);
            p.MakeBlockContent(symbol.origin);
            for (const auto& draw : symbol.content)
                draw(p);
            Head("ENDBLK", NewHandle(), record);
            m_out.Subclass("AcDbEntity");
            m_out.Raw(8, "0");
            m_out.Subclass("AcDbBlockEnd");
        }
    }

    void Header() {
        DxfOut& o = m_out;
        o.Raw(0, "SECTION");
        o.Raw(2, "HEADER");
        o.Raw(9, "$ACADVER");
        o.Raw(1, AcadVerOf(m_out.Version()));
        if (!m_r12) {
            o.Raw(9, "$ACADMAINTVER");
            o.Int(70, 6);
        }
        if (!m_beforeR11) {
            o.Raw(9, "$DWGCODEPAGE");
            o.Raw(3, "ANSI_1252");
        }
        o.Raw(9, "$INSBASE");
        o.Point(10, m_db.InsBase());
        const Extents3d& ext = m_db.Extents();
        o.Raw(9, "$EXTMIN");
        o.Point(10, ext.IsValid() ? ext.MinPoint() : Point3d(1e20, 1e20, 1e20));
        o.Raw(9, "$EXTMAX");
        o.Point(10, ext.IsValid() ? ext.MaxPoint() : Point3d(-1e20, -1e20, -1e20));
        o.Raw(9, "$LIMMIN");
        o.Point2(10, m_db.LimMin().x(), m_db.LimMin().y());
        o.Raw(9, "$LIMMAX");
        o.Point2(10, m_db.LimMax().x(), m_db.LimMax().y());
        o.Raw(9, "$LTSCALE");
        o.Real(40, m_db.Ltscale());
        o.Raw(9, "$CLAYER");
        o.Str(8, o.NameOf(m_db.Clayer()));
        o.Raw(9, "$TEXTSTYLE");
        o.Str(7, o.NameOf(m_db.Textstyle()));
        o.Raw(9, "$CELTYPE");
        {
            const std::string linetype = o.NameOf(m_db.Celtype());
            o.Str(6, linetype.empty() ? std::string("ByLayer") : linetype);
        }
        if (!m_beforeR11) {
            o.Raw(9, "$TILEMODE");
            o.Int(70, m_db.TileMode() ? 1 : 0);
        }
        if (m_out.Version() != DxfVersion::R9) {
            o.Raw(9, "$UCSXDIR");
            o.Point(10, m_db.UcsXDir());
            o.Raw(9, "$UCSYDIR");
            o.Point(10, m_db.UcsYDir());
        }
        if (!m_r12) {
            o.Raw(9, "$INSUNITS");
            o.Int(70, m_db.InsUnits());
            o.Raw(9, "$MEASUREMENT");
            o.Int(70, 1);
            o.Raw(9, "$CELWEIGHT");
            o.Int(370, m_db.Celweight());
            o.Raw(9, "$LWDISPLAY");
            o.Int(290, m_db.LwDisplay() ? 1 : 0);
            o.Raw(9, "$CMLSTYLE");
            o.Str(2, m_db.Cmlstyle());
        } else if (!m_beforeR11) {
            o.Raw(9, "$HANDLING");
            o.Int(70, 1);
        }
        if (!m_beforeR11) {
            o.Raw(9, "$HANDSEED");
            o.HandleOf(5, m_next);
        }
        o.Raw(0, "ENDSEC");
    }

    void Classes() {
        m_out.Raw(0, "SECTION");
        m_out.Raw(2, "CLASSES");
        auto cls = [&](const std::string& dxf, const std::string& cpp, const std::string& app, int flags,
                       bool entity) {
            m_out.Raw(0, "CLASS");
            m_out.Str(1, dxf);
            m_out.Str(2, cpp);
            m_out.Str(3, app);
            m_out.Int(90, flags);
            m_out.Int(280, 0);
            m_out.Int(281, entity ? 1 : 0);
        };
        cls("IMAGE", "AcDbRasterImage", "ISM", 127, true);
        cls("IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, false);
        cls("RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, false);
        cls("MULTILEADER", "AcDbMLeader", "ACDB_MLEADER_CLASS", 1025, true);
        cls("MLEADERSTYLE", "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", 4095, false);
        if (m_sortDictionary) cls("SORTENTSTABLE", "AcDbSortentsTable", "ObjectDBX Classes", 0, false);
        for (const ClassInfo* c : ClassRegistry::All())
            if (c->filed) cls(c->dxfName, c->className, c->appName, c->proxyFlags, c->isEntity);
        m_out.Raw(0, "ENDSEC");
    }

    void Table(Handle tableHandle) {
        auto* table = static_cast<SymbolTable*>(m_db.Lookup(tableHandle));
        std::vector<ObjectId> records = table->Records();
        m_out.Raw(0, "TABLE");
        m_out.Raw(2, table->TableName());
        m_out.HandleOf(5, tableHandle);
        if (!m_r12) m_out.HandleOf(330, 0);
        table->DxfOutFields(m_out);
        for (ObjectId id : records) {
            DbObject* r = m_db.Lookup(id.GetHandle());
            if (m_r12 && std::string_view(r->DxfName()) == "BLOCK_RECORD") continue;
            Object(*r);
        }
        if (!m_r12 && tableHandle == m_db.BlockTableId().GetHandle()) SymbolRecords(tableHandle);
        m_out.Raw(0, "ENDTAB");
    }

    void EmptyTable(const char* name) {
        m_out.Raw(0, "TABLE");
        m_out.Raw(2, name);
        Handle h = NewHandle();
        m_out.HandleOf(5, h);
        if (!m_r12) {
            m_out.HandleOf(330, 0);
            m_out.Subclass("AcDbSymbolTable");
        }
        if (std::string_view(name) == "DIMSTYLE") {
            m_out.Int(70, 1);
            if (!m_r12) {
                m_out.Subclass("AcDbDimStyleTable");
                m_out.Int(71, 0);
            }
            m_out.Raw(0, "DIMSTYLE");
            m_out.HandleOf(m_r12 ? 5 : 105, NewHandle());
            if (!m_r12) {
                m_out.HandleOf(330, h);
                m_out.Subclass("AcDbSymbolTableRecord");
                m_out.Subclass("AcDbDimStyleTableRecord");
            }
            m_out.Raw(2, "Standard");
            m_out.Int(70, 0);
            // The sizes of a style made afresh, as a table read back writes them.
            const DimStyleTableRecord standard;
            m_out.Real(41, standard.ArrowSize());
            m_out.Real(42, standard.ExtensionOffset());
            m_out.Real(44, standard.ExtensionBeyond());
            m_out.Real(140, standard.TextHeight());
            m_out.Real(147, standard.TextGap());
            if (!m_r12) m_out.Int(271, standard.Decimals());
        } else {
            m_out.Int(70, 0);
        }
        m_out.Raw(0, "ENDTAB");
    }

    void Tables() {
        m_out.Raw(0, "SECTION");
        m_out.Raw(2, "TABLES");
        const bool r9 = m_out.Version() == DxfVersion::R9;
        if (!r9) Table(m_db.ViewportTableId().GetHandle());
        Table(m_db.LinetypeTableId().GetHandle());
        Table(m_db.LayerTableId().GetHandle());
        Table(m_db.TextStyleTableId().GetHandle());
        if (const ObjectId views = m_db.ViewTableId(); !views.IsNull() && !NamedViews(m_db).empty())
            Table(views.GetHandle());
        else
            EmptyTable("VIEW");
        if (!r9) EmptyTable("UCS");
        // Extended data and dimension styles came with R11.
        if (!m_beforeR11) {
            Table(m_db.RegAppTableId().GetHandle());
            if (!m_dimStyles.IsNull())
                Table(m_dimStyles.GetHandle());
            else
                EmptyTable("DIMSTYLE");
        }
        if (!m_r12) Table(m_db.BlockTableId().GetHandle());
        m_out.Raw(0, "ENDSEC");
    }

    void Blocks() {
        m_out.Raw(0, "SECTION");
        m_out.Raw(2, "BLOCKS");
        auto* table = static_cast<SymbolTable*>(m_db.Lookup(m_db.BlockTableId().GetHandle()));
        for (ObjectId id : table->Records()) {
            auto* block = static_cast<BlockTableRecord*>(m_db.Lookup(id.GetHandle()));
            bool space = id == m_db.ModelSpaceId() || id == m_db.PaperSpaceId();
            if (m_r12 && block->IsLayout()) continue;
            Head("BLOCK", NewHandle(), id.GetHandle());
            m_out.Subclass("AcDbEntity");
            m_out.Raw(8, "0");
            m_out.Subclass("AcDbBlockBegin");
            m_out.Str(2, block->Name());
            int flags = (block->IsAnonymous() ? 1 : 0) | (block->HasAttributeDefinitions() ? 2 : 0) |
                        (block->IsFromExternalReference() ? 4 : 0);
            m_out.Int(70, flags);
            m_out.Point(10, block->Origin());
            m_out.Str(3, block->Name());
            m_out.Str(1, block->PathName());
            if (!m_r12 && !block->Comments().empty()) m_out.Str(4, block->Comments());
            if (!space)
                for (ObjectId e : block->Entities())
                    Entity(*static_cast<DbEntity*>(m_db.Lookup(e.GetHandle())));
            Head("ENDBLK", NewHandle(), id.GetHandle());
            m_out.Subclass("AcDbEntity");
            m_out.Raw(8, "0");
            m_out.Subclass("AcDbBlockEnd");
        }
        SymbolBlocks();
        m_out.Raw(0, "ENDSEC");
    }

    void Entities() {
        m_out.Raw(0, "SECTION");
        m_out.Raw(2, "ENTITIES");
        ForEachSpaceEntity([this](const DbEntity& entity) { Entity(entity); });
        m_out.Raw(0, "ENDSEC");
    }

    // The entity whose record holds this one (a vertex's polyline), or itself.
    const DbEntity* Holder(const DbEntity& e) const {
        const DbEntity* holder = &e;
        for (int depth = 0; depth < 4; ++depth) {
            // The spaces own nearly every entity and are no entity themselves:
            // known without a failed cast each.
            const ObjectId ownerId = holder->OwnerId();
            if (ownerId == m_db.ModelSpaceId() || ownerId == m_db.PaperSpaceId()) break;
            const auto* owner = dynamic_cast<const DbEntity*>(m_db.Lookup(ownerId.GetHandle()));
            if (!owner) break;
            holder = owner;
        }
        return holder;
    }

    // The largest handle of the objects this file holds, and their count.
    Handle LastHandleWritten(std::size_t& count) {
        Handle last = 0;
        count = 0;
        m_otherHandles.clear();
        m_objectCount = m_db.ObjectCount();
        for (Handle h : m_db.Handles()) {
            const DbObject* o = m_db.Lookup(h);
            if (const auto* e = dynamic_cast<const DbEntity*>(o)) {
                const DbEntity* holder = Holder(*e);
                if (e->IsErased() || holder->IsErased() || !IsFiled(*holder)) continue;
                const ObjectId space = holder->OwnerId();
                if (space == m_db.PaperSpaceId() && !m_paperSpace) continue;
                if (space == m_db.ModelSpaceId() && m_keep && !m_keep(*holder)) continue;
            } else {
                m_otherHandles.push_back(h);
                if (o->IsErased()) continue;
                if (const ObjectId styles = m_db.DimStyleTableId();
                    m_dimStyles.IsNull() && !styles.IsNull() &&
                    (h == styles.GetHandle() || o->OwnerId() == styles))
                    continue; // written as the file's own
            }
            last = h;
            ++count;
        }
        return last;
    }

    // A dimension style table that holds only the standard style as made
    // afresh is written like the tables the database does not keep, so
    // that a drawing read back and written again is the same file.
    bool OnlyAFreshStandardStyle() const {
        const auto* table = static_cast<const SymbolTable*>(m_db.Lookup(m_dimStyles.GetHandle()));
        const std::vector<ObjectId> records = table->Records();
        if (!table->XData().empty() || records.size() != 1) return false;
        const auto* s = dynamic_cast<const DimStyleTableRecord*>(m_db.Lookup(records[0].GetHandle()));
        const DimStyleTableRecord fresh;
        return s && !s->IsErased() && s->XData().empty() && s->Name() == "Standard" &&
               s->TextHeight() == fresh.TextHeight() && s->ArrowSize() == fresh.ArrowSize() &&
               s->ExtensionOffset() == fresh.ExtensionOffset() &&
               s->ExtensionBeyond() == fresh.ExtensionBeyond() && s->TextGap() == fresh.TextGap() &&
               s->Decimals() == fresh.Decimals();
    }

    static bool IsObjectOfObjects(const DbObject& o) {
        return !dynamic_cast<const DbEntity*>(&o) && !dynamic_cast<const SymbolTableRecord*>(&o) &&
               !dynamic_cast<const SymbolTable*>(&o);
    }

    // Each object once, even when several dictionaries name it; what the
    // other sections hold (tables, records, entities) is not written again.
    void ObjectTree(const DbObject& root) {
        std::vector<const DbObject*> stack{&root};
        while (!stack.empty()) {
            const DbObject* o = stack.back();
            stack.pop_back();
            if (!o || o->IsErased() || !IsObjectOfObjects(*o) ||
                !m_objectsWritten.insert(o->GetHandle()).second)
                continue;
            Object(*o);
            if (auto* dict = dynamic_cast<const Dictionary*>(o)) {
                const auto& entries = dict->Entries();
                for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                    stack.push_back(m_db.Lookup(it->second.GetHandle()));
            }
        }
    }

    void Objects() {
        m_out.Raw(0, "SECTION");
        m_out.Raw(2, "OBJECTS");
        ObjectTree(*m_db.Lookup(m_db.NamedObjectsDictionaryId().GetHandle()));
        // Objects that no dictionary names are still written: entities and
        // records may refer to them by handle. They are among the objects
        // that are no entity, noted beforehand, unless the database changed.
        const std::vector<Handle> handles =
            m_db.ObjectCount() == m_objectCount ? std::move(m_otherHandles) : m_db.Handles();
        for (Handle h : handles)
            if (!m_objectsWritten.count(h)) ObjectTree(*m_db.Lookup(h));
        SortTable();
        m_out.Raw(0, "ENDSEC");
    }

    // The model space's entities are written in their drawing order, which
    // other programs read from handles unless a sort table says otherwise:
    // when the order is not that of the handles, the k-th entity drawn gets
    // the k-th smallest handle as its sort handle.
    void PlanSortTable() {
        auto* space = static_cast<BlockTableRecord*>(m_db.Lookup(m_db.ModelSpaceId().GetHandle()));
        if (!space) return;
        m_sortOrder.clear();
        // Most drawings are in the order of their handles: the order is kept
        // only when it is not.
        auto walk = [&](auto&& f) {
            for (std::size_t i = 0, n = space->EntityCount(); i < n; ++i) {
                const auto* entity = static_cast<const DbEntity*>(m_db.Lookup(space->EntityHandleAt(i)));
                if (!entity || entity->IsErased() || !IsFiled(*entity) || (m_keep && !m_keep(*entity)))
                    continue;
                if (!f(entity->GetHandle())) return;
            }
        };
        bool sorted = true;
        Handle last = 0;
        walk([&](Handle h) {
            sorted = h >= last;
            last = h;
            return sorted;
        });
        if (sorted) return;
        walk([&](Handle h) {
            m_sortOrder.push_back(h);
            return true;
        });
        m_sortDictionary = NewHandle();
        m_sortTable = NewHandle();
    }

    void SortTable() {
        if (!m_sortDictionary) return;
        const Handle space = m_db.ModelSpaceId().GetHandle();
        Head("DICTIONARY", m_sortDictionary, space);
        m_out.Subclass("AcDbDictionary");
        m_out.Int(281, 1);
        m_out.Str(3, "ACAD_SORTENTS");
        m_out.HandleOf(360, m_sortTable);
        m_out.Raw(0, "SORTENTSTABLE");
        m_out.HandleOf(5, m_sortTable);
        m_out.Raw(102, "{ACAD_REACTORS");
        m_out.HandleOf(330, m_sortDictionary);
        m_out.Raw(102, "}");
        m_out.HandleOf(330, m_sortDictionary);
        m_out.Subclass("AcDbSortentsTable");
        m_out.HandleOf(330, space);
        std::vector<Handle> sortHandles = m_sortOrder;
        std::sort(sortHandles.begin(), sortHandles.end());
        for (std::size_t k = 0; k < m_sortOrder.size(); ++k) {
            m_out.HandleOf(331, m_sortOrder[k]);
            m_out.HandleOf(5, sortHandles[k]);
        }
    }

    Database& m_db;
    DxfOut m_out;
    std::function<bool(const DbEntity&)> m_keep;
    bool m_paperSpace = true;
    Handle m_next = 1;
    bool m_r12 = false;
    bool m_beforeR11 = false;
    ObjectId m_dimStyles; // the dimension style table written as the database's, null for none
    std::unordered_set<Handle> m_objectsWritten;
    std::vector<Handle> m_otherHandles; // those of the objects that are no entity, in order
    std::size_t m_objectCount = 0;      // the database's when they were noted
    std::vector<Handle> m_sortOrder;    // the model space's drawing order when it is not the handles'
    Handle m_sortDictionary = 0, m_sortTable = 0;
    double m_viewDensity = 0;
    FileViewportDrawer::Symbols m_symbols;         // the symbols this file defines
    std::map<std::string, Handle> m_symbolRecords; // their block records
};

void PrimitiveWriter::Head(const char* name, const char* subclass) {
    DxfOut& o = m_w.Out();
    m_w.Head(name, m_w.NewHandle(), m_owner);
    o.Subclass("AcDbEntity");
    Database* db = m_source.GetDatabase();
    if (db && m_source.OwnerId() == db->PaperSpaceId()) o.Int(67, 1);
    const std::string layer = m_inBlock ? std::string() : o.NameOf(m_source.LayerId());
    o.Str(8, layer.empty() ? std::string("0") : layer);
    if (!m_inBlock && db && m_source.LinetypeId() != db->LinetypeByLayerId() &&
        !m_source.LinetypeId().IsNull())
        o.Str(6, o.NameOf(m_source.LinetypeId()));
    if (m_color != DbEntity::kByLayer) o.Int(62, m_color);
    if (m_rgb && !m_w.R12()) {
        const std::uint32_t rgb = *m_rgb;
        o.Int(420, long(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
    }
    o.Subclass(subclass);
}

void PrimitiveWriter::Tail() {
    if (m_carryData) {
        m_carryData = false;
        m_w.XData(m_source);
    }
    if (!m_markOwner) return;
    DxfOut& o = m_w.Out();
    o.Str(1001, DxfWriter::kGraphicsApplication);
    o.HandleOf(1005, m_markOwner);
}

void PrimitiveWriter::Polyline(const std::vector<Point3d>& points, bool closed) {
    if (points.size() < 2) {
        if (points.size() == 1) Point(points[0]);
        return;
    }
    DxfOut& o = m_w.Out();
    if (points.size() == 2 && !closed) {
        Head("LINE", "AcDbLine");
        o.Point(10, At(points[0]));
        o.Point(11, At(points[1]));
        Tail();
        return;
    }
    bool flat = true;
    for (const Point3d& p : points)
        flat = flat && p.z() == points[0].z();
    if (flat && !m_w.R12()) {
        Head("LWPOLYLINE", "AcDbPolyline");
        o.Int(90, long(points.size()));
        o.Int(70, closed ? 1 : 0);
        if (At(points[0]).z() != 0) o.Real(38, At(points[0]).z());
        for (const Point3d& p : points)
            o.Point2(10, At(p).x(), At(p).y());
        Tail();
        return;
    }
    Head("POLYLINE", flat ? "AcDb2dPolyline" : "AcDb3dPolyline");
    o.Int(66, 1);
    o.Point(10, Point3d(0, 0, flat ? At(points[0]).z() : 0));
    o.Int(70, (closed ? 1 : 0) | (flat ? 0 : 8));
    Tail();
    for (const Point3d& p : points) {
        Head("VERTEX", "AcDbVertex");
        o.Subclass(flat ? "AcDb2dVertex" : "AcDb3dPolylineVertex");
        o.Point(10, At(p));
        o.Int(70, flat ? 0 : 32);
    }
    Head("SEQEND", "AcDbSequenceEnd");
}

void PrimitiveWriter::Polygon(const std::vector<Point3d>& points) {
    // Filled areas as solids (a fan of them beyond four corners).
    DxfOut& o = m_w.Out();
    auto solid = [&](const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) {
        Head("SOLID", "AcDbTrace");
        o.Point(10, At(a));
        o.Point(11, At(b));
        o.Point(12, At(d)); // the file's third corner is the fourth of the outline
        o.Point(13, At(c));
        Tail();
    };
    if (points.size() < 3) return Polyline(points, false);
    if (points.size() <= 4) return solid(points[0], points[1], points[2], points[points.size() - 1]);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        solid(points[0], points[i], points[i + 1], points[i + 1]);
}

void PrimitiveWriter::Text(const TextPrimitive& t) {
    DxfOut& o = m_w.Out();
    Head("TEXT", "AcDbText");
    o.Point(10, At(t.position));
    o.Real(40, t.height > 0 ? t.height : 1);
    o.Str(1, t.text);
    if (t.rotation != 0) o.Real(50, t.rotation * kDegrees);
    if (t.widthFactor != 1 && t.widthFactor > 0) o.Real(41, t.widthFactor);
    if (t.oblique != 0) o.Real(51, t.oblique * kDegrees);
    std::string style = o.NameOf(t.style);
    o.Str(7, style.empty() ? std::string("Standard") : style);
    o.Subclass("AcDbText");
    Tail();
}

void PrimitiveWriter::Point(const Point3d& p) {
    Head("POINT", "AcDbPoint");
    m_w.Out().Point(10, At(p));
    Tail();
}

void PrimitiveWriter::Circle(const Point3d& center, double radius, const Vector3d& normal) {
    DxfOut& o = m_w.Out();
    Head("CIRCLE", "AcDbCircle");
    o.Point(10, OcsToWorld(normal).inverse() * At(center));
    o.Real(40, radius);
    if (normal != Vector3d::UnitZ()) o.Point(210, normal);
    Tail();
}

void PrimitiveWriter::Arc(const Point3d& center, double radius, const Vector3d& normal, double start,
                          double end) {
    DxfOut& o = m_w.Out();
    Head("ARC", "AcDbCircle");
    o.Point(10, OcsToWorld(normal).inverse() * At(center));
    o.Real(40, radius);
    if (normal != Vector3d::UnitZ()) o.Point(210, normal);
    o.Subclass("AcDbArc");
    o.Real(50, start * kDegrees);
    o.Real(51, end * kDegrees);
    Tail();
}

void PrimitiveWriter::Area(const std::vector<Point3d>& points) {
    // An outline of a few corners needs no hatch; R12 has none, and solids
    // fanned from one corner would fill the hole of a ring: its outline then.
    if (points.size() <= 4) return Polygon(points);
    if (m_w.R12()) return Polyline(points, true);
    DxfOut& o = m_w.Out();
    Head("HATCH", "AcDbHatch");
    o.Point(10, Point3d(0, 0, At(points[0]).z()));
    o.Point(210, Vector3d::UnitZ());
    o.Str(2, "SOLID");
    o.Int(70, 1); // solid fill
    o.Int(71, 0); // not associative
    o.Int(91, 1);
    o.Int(92, 3); // an outer polyline path
    o.Int(72, 0);
    o.Int(73, 1);
    o.Int(93, long(points.size()));
    for (const Point3d& p : points)
        o.Point2(10, At(p).x(), At(p).y());
    o.Int(97, 0);
    o.Int(75, 0); // odd parity: an outline that runs round twice leaves a ring
    o.Int(76, 1);
    o.Int(98, 0);
    Tail();
}

void PrimitiveWriter::Insert(const std::string& block, const Point3d& at) {
    DxfOut& o = m_w.Out();
    Head("INSERT", "AcDbBlockReference");
    o.Str(2, block);
    o.Point(10, At(at));
    Tail();
}

} // namespace

std::filesystem::path DxfWriter::FilePathFor(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dwg") return path;
    std::filesystem::path out = path;
    return out.replace_extension(".dxf");
}

std::string DxfWriter::WriteToString(Database& db, const DxfWriteOptions& options,
                                     const DxfWriteFilter& filter) {
    Writer w(db, options, filter);
    if (!options.binary) return w.Run();
    return BinaryDxfFromText(w.Run());
}

void DxfWriter::Write(Database& db, const std::filesystem::path& path, const DxfWriteOptions& options) {
    if (options.binary) {
        if (!WriteFileReplacing(path, WriteToString(db, options)))
            throw DrawingError(ErrorCode::FileError, "impossible d'écrire " + path.string());
        return;
    }
    // The body goes to the file as it is made, behind the room of the
    // header, which is known only at the end: a large drawing is never held
    // whole, and the disk works meanwhile.
    Writer w(db, options, {});
    w.Prepare();
    const std::size_t headerSize = w.HeaderText().size();
    try {
        ReplaceFileContentsHeadLast(path, headerSize, [&](const ByteSink& sink) { return w.Stream(sink); });
    } catch (const std::system_error&) {
        throw DrawingError(ErrorCode::FileError, "impossible d'écrire " + path.string());
    }
}

} // namespace platform::drawing
