// The DGN-style drawing database.
//
// A database owns the elements of one design file under stable 64-bit ids:
// its default model (2D or 3D, also the active one) with the graphic
// elements in drawing order, the components of complex elements, the level
// table with its active level, the line-style table and the 256-colour
// table. Elements are opened for read or write through their id for each
// access; their reactors hear of changes when they are closed. Its file form
// is DGN V7 (DgnWriter, DgnReader).
#pragma once

#include "platform/drawing/DgElements.h"
#include "platform/drawing/DrawingError.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::drawing {

class DgnDatabase {
public:
    // With a default model of the dimension given, level 1 "Default" as the
    // active level, the standard line styles 0..7 and the standard colours.
    explicit DgnDatabase(bool is3d = false);
    ~DgnDatabase();
    DgnDatabase(const DgnDatabase&) = delete;
    DgnDatabase& operator=(const DgnDatabase&) = delete;

    // Opens an element; throws DrawingError: NullObjectId, InvalidObjectId,
    // WasErased, NotThatKindOfClass.
    template <class T = DgElement>
    DgElementPtr<T> Open(DgElementId id, DgOpenMode mode = DgOpenMode::ForRead, bool openErased = false);

    DgElementId DefaultModelId() const { return Id(m_defaultModel); }
    // The model shown; null when none is active (a default model is always there).
    DgElementId ActiveModelId() const { return m_activeModel ? Id(m_activeModel) : DgElementId(); }
    void SetActiveModelId(DgElementId model);
    // The background colour of a model (0x00RRGGBB), set by the window that
    // shows it; black until then.
    std::uint32_t ModelBackground(DgElementId model) const;
    void SetModelBackground(DgElementId model, std::uint32_t rgb);

    // View groups: eight views of a model each, the first visible. A new
    // database has one for its default model; the reader makes one from the
    // file's views. The active group is none until one is made active; the
    // recommended one is the first of the active model, else the first.
    DgElementId AddViewGroup(DgElementId model);
    std::vector<DgElementId> ViewGroups() const;
    DgElementId ActiveViewGroupId() const { return m_activeGroup ? Id(m_activeGroup) : DgElementId(); }
    void SetActiveViewGroupId(DgElementId group);
    DgElementId RecommendedViewGroupId() const;
    bool Is3d() const;
    // The model table: the default model first, then the models added, in
    // order. A model added takes a name no other model has (its name, else
    // the name and a number).
    DgElementId AddModel(const std::string& name, bool is3d);
    std::vector<DgElementId> Models() const;
    DgElementId ModelByName(std::string_view name) const;
    // Makes a cell library of a design file's cells: each 2D or 3D cell
    // placed in the default model becomes a model of its name (the first
    // cell of a name only), its components copied about the cell's origin
    // and out of its turn and scale. The number of models made.
    int MakeModelsOfCells();

    // Appends a new element at the end of a model and gives its id (the
    // number given when it is free and above every number given so far).
    DgElementId AddElement(DgElementId model, std::unique_ptr<DgElement> element, std::uint64_t number = 0);
    // Appends a component to a complex header.
    DgElementId AddComponent(DgElementId header, std::unique_ptr<DgElement> element,
                             std::uint64_t number = 0);
    // The top-level elements of a model, erased ones left out.
    std::vector<DgElementId> ModelElements(DgElementId model) const;
    std::size_t ElementCount() const { return m_elementCount; }
    std::uint64_t NextNumber() const { return m_next; }

    // Levels.
    DgElementId AddLevel(std::uint32_t number, const std::string& name);
    DgElementId LevelByNumber(std::uint32_t number) const;
    DgElementId LevelByName(std::string_view name) const;
    // The level's number; 0 for an id that is no level.
    std::uint32_t LevelNumber(DgElementId level) const;
    std::vector<DgElementId> Levels() const;
    DgElementId ActiveLevelId() const { return Id(m_activeLevel); }
    void SetActiveLevelId(DgElementId level);

    // Line styles.
    DgElementId AddLineStyle(std::int32_t number, const std::string& name);
    DgElementId LineStyleByNumber(std::int32_t number) const;
    std::int32_t LineStyleNumber(DgElementId style) const;
    std::vector<DgElementId> LineStyles() const;

    // Text styles and fonts (a V7 file holds neither table). A font number
    // names one font; adding it again gives the one there.
    DgElementId AddTextStyle(const std::string& name, double height, double width, std::uint32_t font);
    std::vector<DgElementId> TextStyles() const;
    DgElementId AddFont(std::uint32_t number, const std::string& name);
    std::vector<DgElementId> Fonts() const;
    // The font of a number; null when the table has none.
    DgElementId FontByNumber(std::uint32_t number) const;

    // Tag sets, by name; the named one, or null.
    DgElementId AddTagSet(const std::string& name);
    DgElementId TagSetByName(std::string_view name) const;
    std::vector<DgElementId> TagSets() const;
    // Copies a tag set into another database, unless one of its name is
    // there already; the target's set of that name.
    DgElementId CloneTagSet(DgElementId set, DgnDatabase& target) const;

    // Colours 0..255 as 0x00RRGGBB.
    std::uint32_t ColorAt(int index) const { return m_colors.at(static_cast<std::size_t>(index)); }
    void SetColorAt(int index, std::uint32_t rgb) { m_colors.at(static_cast<std::size_t>(index)) = rgb; }
    const std::array<std::uint32_t, 256>& Colors() const { return m_colors; }
    // Another table than the standard one was read or set: the writer keeps it.
    bool HasColorTable() const { return m_hasColorTable; }
    void SetHasColorTable(bool has) { m_hasColorTable = has; }

    // Copies an element (with its components) into the model of another
    // database; levels are matched by number and made there when missing,
    // line styles likewise. Returns the new id.
    DgElementId CloneElement(DgElementId source, DgnDatabase& target, DgElementId targetOwner) const;

    // Internal to the elements and the reader.
    DgElement* Lookup(std::uint64_t number) const;
    DgElementId Id(std::uint64_t number) const { return DgElementId(const_cast<DgnDatabase*>(this), number); }
    // Empties the database for a reader, keeping nothing; the reader binds
    // the model and the records again.
    void ResetForReading(bool is3d, std::uint64_t firstNumber);
    void SetNextNumber(std::uint64_t next) {
        if (next > m_next) m_next = next;
    }

private:
    DgElement* OpenElement(DgElementId id, DgOpenMode mode, bool openErased);
    std::uint64_t Insert(std::unique_ptr<DgElement> element, std::uint64_t owner, std::uint64_t number);
    void MakeStandardRecords();

    // Every element at its number (numbers are given in order from 1, a
    // reader's from the elements' places in the file): a drawing of a
    // million lines is looked up and filled without a hash table's nodes.
    // A number never given stays empty.
    std::vector<std::unique_ptr<DgElement>> m_elements;
    std::size_t m_elementCount = 0;
    // The model AddElement last added to.
    DgModel* m_lastModel = nullptr;
    std::uint64_t m_lastModelNumber = 0;
    std::uint64_t m_next = 1;
    std::uint64_t m_defaultModel = 0;
    std::uint64_t m_activeModel = 0;
    std::uint64_t m_activeGroup = 0;
    std::vector<std::uint64_t> m_viewGroups;
    std::unordered_map<std::uint64_t, std::uint32_t> m_backgrounds;
    std::uint64_t m_activeLevel = 0;
    std::vector<std::uint64_t> m_levels;
    std::vector<std::uint64_t> m_lineStyles;
    std::vector<std::uint64_t> m_tagSets;
    std::vector<std::uint64_t> m_textStyles;
    std::vector<std::uint64_t> m_fonts;
    std::vector<std::uint64_t> m_models;
    std::array<std::uint32_t, 256> m_colors{};
    bool m_hasColorTable = false;
};

template <class T> DgElementPtr<T> DgnDatabase::Open(DgElementId id, DgOpenMode mode, bool openErased) {
    DgElement* element = OpenElement(id, mode, openErased);
    T* typed = dynamic_cast<T*>(element);
    if (!typed) {
        CloseElement(element, mode);
        throw DrawingError(ErrorCode::NotThatKindOfClass, "l'élément " + std::to_string(id.GetNumber()) +
                                                              " n'est pas de la classe attendue");
    }
    return DgElementPtr<T>(typed, mode);
}

template <class T> DgElementPtr<T> DgElementId::Open(DgOpenMode mode, bool openErased) const {
    if (!m_db) throw DrawingError(ErrorCode::NullObjectId, "identifiant d'élément nul");
    return m_db->Open<T>(*this, mode, openErased);
}

} // namespace platform::drawing
