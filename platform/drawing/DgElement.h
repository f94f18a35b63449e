// The elements of a DGN-style database: the common part.
//
// Every element has an id, the id of its owner (a model or a complex header)
// and an erased flag; it is opened for read or write through its database,
// and its reactors hear of its changes once it is closed. A graphic element
// adds the display header of the file form (level, colour, weight, line
// style, graphic group, properties) and the linkages that follow its data.
// The range is never stored: it is computed from the geometry whenever asked.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::drawing {

class DgElement;
struct DgClassInfo;
class ViewportDrawer;

class DgElementReactor {
public:
    virtual ~DgElementReactor() = default;
    // erasing is false when the element is unerased.
    virtual void Erased(const DgElement* element, bool erasing) {}
    // The element, opened for write and changed, was closed.
    virtual void ModifiedGraphics(const DgElement* element) {}
    // A change was undone.
    virtual void ModifyUndone(const DgElement* element) {}
    // The element (or its database) is being destroyed.
    virtual void Goodbye(const DgElement* element) {}
};

// A linkage: user data that follows an element's own data, named by its
// primary id and carried as 16-bit words. Linkages the database does not
// know are kept and written back unchanged.
struct DgLinkage {
    std::uint16_t primaryId = 0;
    std::vector<std::uint16_t> words;
    // A database linkage of the short form (no user flag): words hold it whole.
    bool dmrs = false;

    bool operator==(const DgLinkage&) const = default;
};

// The line-style modification linkage: a scale for the element's line style.
constexpr std::uint16_t kLineStyleModificationLinkageId = 31225;
DgLinkage MakeLineStyleScaleLinkage(double scale);
// The scale of a line-style modification linkage; false when it is none.
bool ReadLineStyleScale(const DgLinkage& linkage, double& scale);

// The shape fill linkage: the colour a closed element is filled with.
constexpr std::uint16_t kFillColorLinkageId = 0x0041;
DgLinkage MakeFillColorLinkage(std::uint32_t color);
// The fill colour of a shape fill linkage; false when it is none.
bool ReadFillColor(const DgLinkage& linkage, std::uint32_t& color);

// Our own linkage: what the V7 form has no room for, and the mark of our
// own classes ("KESTRANE_CLASS" in DXF): a subtype word, then its data.
constexpr std::uint16_t kKestraneLinkageId = 0x4B53;
DgLinkage MakeClassLinkage(const std::string& className);
// The class named by an element's class mark; empty when it has none.
std::string ReadClassLinkage(const std::vector<DgLinkage>& linkages);

enum class DgElementType : int {
    CellHeader = 2,
    Line = 3,
    LineString = 4,
    GroupData = 5,
    Shape = 6,
    TextNode = 7,
    Tcb = 9,
    LevelSymbology = 10,
    ComplexString = 12,
    ComplexShape = 14,
    Ellipse = 15,
    Arc = 16,
    Text = 17,
    Tag = 37,
    Application = 66,
    // Records of the database that are no element of the file.
    Model = -1,
    LevelRecord = -2,
    LineStyleRecord = -3,
    TagSetRecord = -4,
    TextStyleRecord = -5,
    FontRecord = -6,
    ReferenceAttachment = -7,
    // A raster attachment: the V7 file has none, our writer keeps it in an
    // application element of its own.
    RasterAttachment = -8,
};

class DgElement {
public:
    virtual ~DgElement();
    DgElement(const DgElement&) = delete;
    DgElement& operator=(const DgElement&) = delete;

    // The element type as the file numbers it (negative for the records of
    // the database that the file does not hold as elements).
    virtual int ElementType() const = 0;
    // A copy without id, owner, reactors or components.
    virtual std::unique_ptr<DgElement> CloneBare() const = 0;

    DgElementId ElementId() const { return DgElementId(m_db, m_number); }
    DgElementId OwnerId() const { return DgElementId(m_db, m_owner); }
    DgnDatabase* Database() const { return m_db; }
    bool IsErased() const { return m_erased; }
    // Erases (or unerases) the element; it must be open for write.
    void Erase(bool erasing = true);

    void AddReactor(DgElementReactor* reactor);
    void RemoveReactor(DgElementReactor* reactor);
    const std::vector<DgElementReactor*>& TransientReactors() const {
        return m_reactors ? *m_reactors : NoReactors();
    }

    // Throws DrawingError NotOpenForWrite unless open for write; marks the
    // element changed, so that closing it tells its reactors.
    void AssertWriteEnabled();
    void AssertReadEnabled() const {}

    // Internal to the database.
    void Bind(DgnDatabase* db, std::uint64_t number, std::uint64_t owner) {
        m_db = db;
        m_number = number;
        m_owner = owner;
    }
    void SetOwnerNumber(std::uint64_t owner) { m_owner = owner; }
    int m_writeOpens = 0;
    int m_opens = 0;
    bool m_changed = false;

protected:
    DgElement() = default;

private:
    static const std::vector<DgElementReactor*>& NoReactors();

    // Beside the flags above, in what they leave of their word.
    bool m_erased = false;
    DgnDatabase* m_db = nullptr;
    std::uint64_t m_number = 0;
    std::uint64_t m_owner = 0;
    // Made with the first reactor: a drawing of a million lines read from a
    // file has none, and each element is smaller without the empty list.
    std::unique_ptr<std::vector<DgElementReactor*>> m_reactors;
};

// The colour of an element that takes its level's colour.
constexpr std::uint32_t kDgColorByLevel = 0xFFFFFFFFu;
constexpr std::uint32_t kDgColorByCell = 0xFFFFFFFEu;

class DgGraphicsElement : public DgElement {
public:
    virtual bool Is3d() const = 0;

    DgElementId LevelId() const { return DgElementId(Database(), m_level); }
    void SetLevelId(DgElementId level);
    // 0..255, or kDgColorByLevel / kDgColorByCell.
    std::uint32_t Color() const { return m_color; }
    void SetColor(std::uint32_t color);
    // 0..31.
    std::uint32_t Weight() const { return m_weight; }
    void SetWeight(std::uint32_t weight);
    // The line style number: 0..7 the standard styles, above 7 custom ones.
    std::int32_t LineStyle() const { return m_style; }
    void SetLineStyle(std::int32_t style);
    std::uint16_t GraphicGroup() const { return m_graphicGroup; }
    void SetGraphicGroup(std::uint16_t group);
    // The properties word of the file (hole, snappable, planar...), attribute
    // bit aside: the writer sets that one.
    std::uint16_t Properties() const { return m_properties; }
    void SetProperties(std::uint16_t properties);
    bool IsHole() const { return (m_properties & 0x8000) != 0; }

    const std::vector<DgLinkage>& GetLinkages() const { return m_linkages ? *m_linkages : NoLinkages(); }
    std::vector<DgLinkage> GetLinkages(std::uint16_t primaryId) const;
    void AddLinkage(const DgLinkage& linkage);
    void RemoveLinkages(std::uint16_t primaryId);

    // The box of the geometry (components included); false when it has none.
    bool GetRange(Extents3d& range) const;
    // Adds the element's own geometry to the box.
    virtual void AddOwnRange(Extents3d& range) const = 0;

    // Our own element classes (DgClassRegistry) answer their description;
    // the file writes them as the standard kind they derive from.
    virtual const DgClassInfo* CustomClass() const { return nullptr; }
    // What our own classes draw at a fixed size on screen, in every viewport
    // that shows the element; the standard kinds draw nothing more.
    virtual void ViewportDraw(ViewportDrawer& drawer) const {}

    // Internal to the reader and clones: sets without notification.
    void SetHeaderRaw(std::uint64_t level, std::uint32_t color, std::uint32_t weight, std::int32_t style,
                      std::uint16_t group, std::uint16_t properties) {
        m_level = level;
        m_color = color;
        m_weight = weight;
        m_style = style;
        m_graphicGroup = group;
        m_properties = properties;
    }
    std::vector<DgLinkage>& LinkagesRaw() {
        if (!m_linkages) m_linkages = std::make_unique<std::vector<DgLinkage>>();
        return *m_linkages;
    }
    void CopyHeaderFrom(const DgGraphicsElement& from);

private:
    std::uint64_t m_level = 0;
    std::uint32_t m_color = 0;
    std::uint32_t m_weight = 0;
    std::int32_t m_style = 0;
    std::uint16_t m_graphicGroup = 0;
    std::uint16_t m_properties = 0;
    static const std::vector<DgLinkage>& NoLinkages();
    // Made with the first linkage, as the reactors are.
    std::unique_ptr<std::vector<DgLinkage>> m_linkages;
};

// An element open for read or write while this pointer lives; closing it
// after a change tells the element's reactors.
void CloseElement(DgElement* element, DgOpenMode mode);

template <class T> class DgElementPtr {
public:
    DgElementPtr() = default;
    DgElementPtr(T* element, DgOpenMode mode) : m_element(element), m_mode(mode) {}
    DgElementPtr(const DgElementPtr&) = delete;
    DgElementPtr& operator=(const DgElementPtr&) = delete;
    DgElementPtr(DgElementPtr&& o) noexcept
        : m_element(std::exchange(o.m_element, nullptr)), m_mode(o.m_mode) {}
    DgElementPtr& operator=(DgElementPtr&& o) noexcept {
        if (this != &o) {
            Close();
            m_element = std::exchange(o.m_element, nullptr);
            m_mode = o.m_mode;
        }
        return *this;
    }
    ~DgElementPtr() { Close(); }

    void Close() {
        if (T* e = std::exchange(m_element, nullptr)) CloseElement(e, m_mode);
    }
    T* get() const { return m_element; }
    T* operator->() const { return m_element; }
    T& operator*() const { return *m_element; }
    explicit operator bool() const { return m_element != nullptr; }

private:
    T* m_element = nullptr;
    DgOpenMode m_mode = DgOpenMode::ForRead;
};

} // namespace platform::drawing
