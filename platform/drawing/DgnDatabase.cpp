/*
 * Keeps the elements of a drawing in one table indexed by element number, which owns them; models,
 * complex headers and the lists of levels, styles, fonts, tag sets and view groups hold only
 * numbers into it. New elements go through Insert, which settles the number and binds the element,
 * and the calling method then enters that number in the right list. Erased elements stay in the
 * table and in the lists, so the listing methods filter them out. Cloning builds on the same
 * adding methods and carries over the levels and line styles a copy needs.
 */
#include "platform/drawing/DgnDatabase.h"

#include "platform/drawing/DgViewGroup.h"

#include "platform/drawing/DgTransform.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {

// The standard colours: the eight primaries first, then a ramp of hues in
// five intensities, the last entries greys.
std::array<std::uint32_t, 256> StandardColors() {
    std::array<std::uint32_t, 256> c{};
    // Packed as 0xRRGGBB, like the ramp and the greys below, so entry 1 is blue and entry 3 is
    // red.
    const std::uint32_t first[8] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                    0xFFFF00, 0xFF00FF, 0xFF7F00, 0x00FFFF};
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] = first[i];
    for (int i = 8; i < 240; ++i) {
        // Hues go round in 24 steps of 15 degrees: entry 8 is at 0, entry 9 at 15, and entry 32 is
        // back at 0.
        const double hue = std::fmod((i - 8) * 360.0 / 24.0, 360.0);
        // The integer division holds the brightness for a whole round of 24 hues, then drops it by
        // 0.09, from 1.0 in the first round to 0.19 in the tenth.
        const double value = 1.0 - ((i - 8) / 24) * 0.09;
        // The weaker of the two channels that make up a hue. Entry 14 has hue 90, so x is 0.5, the
        // switch gives red 0.5 and green 1, and the packed colour is 0x80FF00.
        const double x = 1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0);
        double r = 0, g = 0, b = 0;
        switch (static_cast<int>(hue / 60.0)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
        }
        auto byte = [&](double v) { return static_cast<std::uint32_t>(std::lround(v * value * 255.0)); };
        c[static_cast<std::size_t>(i)] = (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
    for (int i = 240; i < 256; ++i) {
        // Sixteen even steps from black to white: entry 240 gives 0 and entry 255 gives 15 * 17 =
        // 255.
        const auto v = static_cast<std::uint32_t>((i - 240) * 17);
        c[static_cast<std::size_t>(i)] = (v << 16) | (v << 8) | v;
    }
    return c;
}

} // namespace

// An erased element still counts as valid, because it keeps its place in the table.
bool DgElementId::IsValid() const {
    return m_db && m_db->Lookup(m_number) != nullptr;
}

// An id that leads to no element is reported as not erased, so a false here does not prove that
// the element exists.
bool DgElementId::IsErased() const {
    const DgElement* e = m_db ? m_db->Lookup(m_number) : nullptr;
    return e && e->IsErased();
}

DgnDatabase::DgnDatabase(bool is3d) : m_colors(StandardColors()) {
    auto model = std::make_unique<DgModel>();
    model->Set3d(is3d);
    // The model comes first, as the view group made at the end needs its number.
    m_defaultModel = Insert(std::move(model), 0, 0);
    m_activeModel = m_defaultModel;
    MakeStandardRecords();
    // Relies on MakeStandardRecords having just added level 1.
    m_activeLevel = LevelByNumber(1).GetNumber();
    AddViewGroup(DefaultModelId());
}

void DgnDatabase::SetActiveModelId(DgElementId model) {
    if (model.IsNull()) {
        m_activeModel = 0;
        return;
    }
    // The database is compared as well as the kind, since a number from another drawing could
    // happen to name a model here. A null id, taken above, leaves no model active.
    if (model.GetDatabase() != this || !dynamic_cast<DgModel*>(Lookup(model.GetNumber())))
        throw DrawingError(ErrorCode::NotThatKindOfClass, "l'élément n'est pas un modèle du dessin");
    m_activeModel = model.GetNumber();
}

std::uint32_t DgnDatabase::ModelBackground(DgElementId model) const {
    auto it = m_backgrounds.find(model.GetNumber());
    return it == m_backgrounds.end() ? 0 : it->second;
}

void DgnDatabase::SetModelBackground(DgElementId model, std::uint32_t rgb) {
    // Keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
    m_backgrounds[model.GetNumber()] = rgb & 0xFFFFFF;
}

DgElementId DgnDatabase::AddViewGroup(DgElementId model) {
    auto group = std::make_unique<DgViewGroup>();
    group->SetModelNumber(model.GetNumber());
    // The group goes in before its views because they need its number as their owner.
    const std::uint64_t g = Insert(std::move(group), 0, 0);
    // This pointer outlives the insertions below: the table may move its owning pointers as it
    // grows, but the elements themselves stay where they are.
    auto* raw = static_cast<DgViewGroup*>(Lookup(g));
    // The first view is shown, the others not, as a new design file has them.
    for (int i = 0; i < DgViewGroup::kViewsPerGroup; ++i) {
        auto view = std::make_unique<DgView>();
        // SetVisible would ask for a write open, which a view just made does not have.
        view->SetVisibleRaw(i == 0);
        raw->ViewNumbersRaw().push_back(Insert(std::move(view), g, 0));
    }
    m_viewGroups.push_back(g);
    return Id(g);
}

std::vector<DgElementId> DgnDatabase::ViewGroups() const {
    std::vector<DgElementId> ids;
    for (std::uint64_t g : m_viewGroups) {
        const DgElement* e = Lookup(g);
        if (e && !e->IsErased()) ids.push_back(Id(g));
    }
    return ids;
}

void DgnDatabase::SetActiveViewGroupId(DgElementId group) {
    if (group.IsNull()) {
        m_activeGroup = 0;
        return;
    }
    if (group.GetDatabase() != this || !dynamic_cast<DgViewGroup*>(Lookup(group.GetNumber())))
        throw DrawingError(ErrorCode::NotThatKindOfClass, "l'élément n'est pas un groupe de vues du dessin");
    m_activeGroup = group.GetNumber();
}

// Prefers the first live group that shows the active model, then the first live group of any
// model, and gives a null id when there is none.
DgElementId DgnDatabase::RecommendedViewGroupId() const {
    const std::vector<DgElementId> groups = ViewGroups();
    for (const DgElementId& g : groups)
        if (static_cast<const DgViewGroup*>(Lookup(g.GetNumber()))->ModelNumber() == m_activeModel) return g;
    return groups.empty() ? DgElementId() : groups.front();
}

DgnDatabase::~DgnDatabase() {
    // Elements say goodbye while the database can still be asked about them.
    for (auto& element : m_elements) {
        if (!element) continue;
        // A copy of the list, so that RemoveReactor can change the element's own list during the
        // loop.
        const auto reactors = element->TransientReactors();
        for (DgElementReactor* r : reactors) {
            // The reactor is detached before it is told, so it is no longer on the element's list
            // when Goodbye runs.
            element->RemoveReactor(r);
            r->Goodbye(element.get());
        }
    }
    m_lastModel = nullptr;
    m_elements.clear();
    m_elementCount = 0;
}

void DgnDatabase::MakeStandardRecords() {
    // Line styles 0 to 7 get their number as name. CloneElement counts on these being standard and
    // does not carry them over.
    AddLevel(1, "Default");
    for (int i = 0; i < 8; ++i)
        AddLineStyle(i, std::to_string(i));
}

void DgnDatabase::ResetForReading(bool is3d, std::uint64_t firstNumber) {
    // The remembered model is a plain pointer into the table, so it must be forgotten whenever the
    // table is emptied.
    m_lastModel = nullptr;
    m_elements.clear();
    m_elementCount = 0;
    m_levels.clear();
    m_lineStyles.clear();
    m_tagSets.clear();
    m_textStyles.clear();
    m_fonts.clear();
    m_models.clear();
    m_viewGroups.clear();
    m_backgrounds.clear();
    m_activeGroup = 0;
    m_activeLevel = 0;
    // Numbering starts at 1 at the lowest, because Insert reads 0 as "no number asked for". The
    // default model made below takes this first number, which leaves the lower ones free for
    // elements that bring their own.
    m_next = std::max<std::uint64_t>(firstNumber, 1);
    // A file's elements come in one after another: room for as many as it
    // holds, rather than the table made again as it doubles.
    m_elements.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(firstNumber, 1u << 26)) + 16);
    auto model = std::make_unique<DgModel>();
    model->Set3d(is3d);
    // Its list likewise: at most one a file's element, the room of those
    // that are components never touched.
    model->ElementNumbersRaw().reserve(m_elements.capacity());
    // Unlike the constructor, this adds no level, line style or view group; until some are added,
    // those lists are empty and no level is active.
    m_defaultModel = Insert(std::move(model), 0, 0);
    m_activeModel = m_defaultModel;
}

bool DgnDatabase::Is3d() const {
    const auto* model = dynamic_cast<const DgModel*>(Lookup(m_defaultModel));
    return model && model->Is3d();
}

DgElementId DgnDatabase::AddModel(const std::string& name, bool is3d) {
    // A taken name gets a counter from 2 up: with "Plan" and "Plan2" present, a second "Plan"
    // becomes "Plan3". The default model's name counts as taken too.
    std::string unique = name;
    for (int n = 2; !ModelByName(unique).IsNull(); ++n)
        unique = name + std::to_string(n);
    auto model = std::make_unique<DgModel>();
    model->Set3d(is3d);
    model->SetName(unique);
    const std::uint64_t n = Insert(std::move(model), 0, 0);
    m_models.push_back(n);
    return Id(n);
}

std::vector<DgElementId> DgnDatabase::Models() const {
    // The default model is not in m_models, so it is put in front here, without a test for
    // erasure.
    std::vector<DgElementId> out{Id(m_defaultModel)};
    for (std::uint64_t n : m_models)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

DgElementId DgnDatabase::ModelByName(std::string_view name) const {
    for (DgElementId id : Models())
        if (static_cast<const DgModel*>(Lookup(id.GetNumber()))->Name() == name) return id;
    return {};
}

// Makes one model for each new cell name among the top-level elements of the default model and
// returns how many it made. A second cell of the same name finds the model of the first and is
// passed over, as are cells without a name. The cells themselves are not changed, since the
// components are cloned before they are moved.
int DgnDatabase::MakeModelsOfCells() {
    int made = 0;
    // ModelElements returns its own list, so the models and copies added in the loop do not
    // disturb the walk.
    for (DgElementId id : ModelElements(DefaultModelId())) {
        const auto* cell = dynamic_cast<const DgCellHeader*>(Lookup(id.GetNumber()));
        if (!cell || cell->Name().empty() || !ModelByName(cell->Name()).IsNull()) continue;
        // The cell's placement undone: the model holds the cell as defined.
        const auto& t = cell->Transformation();
        Matrix3d placement = Matrix3d::Identity();
        placement.linear() << t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8];
        placement.translation() = cell->Origin();
        // A flattened placement has no inverse, so in that case only the cell's origin is undone.
        if (std::fabs(placement.linear().determinant()) < 1e-12) placement.linear().setIdentity();
        // For a cell placed at (10, 0) with a scale of 2, a component point at (14, 0) goes back
        // to (2, 0).
        const Matrix3d back = placement.inverse();
        const DgElementId model = AddModel(cell->Name(), cell->Is3d());
        for (DgElementId part : cell->Components()) {
            const DgElementId copy = CloneElement(part, *this, model);
            TransformDgElement(*this, copy, back);
        }
        ++made;
    }
    return made;
}

std::vector<DgElementId> DgnDatabase::TagSets() const {
    std::vector<DgElementId> out;
    for (std::uint64_t n : m_tagSets)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

// Returns the target's tag set of the same name when it has one, exactly as it stands: definitions
// found only in the source are not merged into it. Otherwise a new set is made and receives the
// source's definitions in their order.
DgElementId DgnDatabase::CloneTagSet(DgElementId set, DgnDatabase& target) const {
    const auto* from = dynamic_cast<const DgTagSet*>(Lookup(set.GetNumber()));
    if (!from || set.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId,
                           "le jeu d'étiquettes à copier n'est pas dans ce dessin");
    if (DgElementId there = target.TagSetByName(from->Name()); !there.IsNull()) return there;
    const DgElementId made = target.AddTagSet(from->Name());
    auto copy = target.Open<DgTagSet>(made, DgOpenMode::ForWrite);
    for (const DgTagSet::Definition& d : from->Definitions())
        copy->AddDefinition(d);
    return made;
}

// The number is the index itself, so finding an element takes no search. Null means a number
// beyond the table or a gap in it; an erased element is still returned, and callers that mind must
// test for it.
DgElement* DgnDatabase::Lookup(std::uint64_t number) const {
    return number < m_elements.size() ? m_elements[static_cast<std::size_t>(number)].get() : nullptr;
}

DgElement* DgnDatabase::OpenElement(DgElementId id, DgOpenMode mode, bool openErased) {
    if (id.IsNull()) throw DrawingError(ErrorCode::NullObjectId, "identifiant d'élément nul");
    // An id of another database is treated like an unknown number, even if this table has an
    // element under it.
    DgElement* e = id.GetDatabase() == this ? Lookup(id.GetNumber()) : nullptr;
    if (!e)
        throw DrawingError(ErrorCode::InvalidObjectId,
                           "l'élément " + std::to_string(id.GetNumber()) + " n'est pas dans ce dessin");
    if (e->IsErased() && !openErased)
        throw DrawingError(ErrorCode::WasErased,
                           "l'élément " + std::to_string(id.GetNumber()) + " est effacé");
    // The counts rise after all the checks, so a refused open leaves the element as it was. A
    // write open raises both.
    ++e->m_opens;
    if (mode == DgOpenMode::ForWrite) ++e->m_writeOpens;
    return e;
}

// Takes ownership, binds the element to this database and returns the number it got. It enters the
// number in no list: the caller must do that, or the element can be reached by its number alone.
std::uint64_t DgnDatabase::Insert(std::unique_ptr<DgElement> element, std::uint64_t owner,
                                  std::uint64_t number) {
    if (!element) throw DrawingError(ErrorCode::InvalidInput, "élément nul");
    if (element->Database())
        throw DrawingError(ErrorCode::AlreadyInDatabase, "l'élément est déjà dans un dessin");
    // A number asked for is taken when no element ever had it.
    if (number == 0 || Lookup(number)) number = m_next;
    if (number >= m_elements.size()) m_elements.resize(static_cast<std::size_t>(number) + 1);
    m_next = std::max(m_next, number + 1);
    element->Bind(this, number, owner);
    m_elements[static_cast<std::size_t>(number)] = std::move(element);
    ++m_elementCount;
    return number;
}

DgElementId DgnDatabase::AddElement(DgElementId model, std::unique_ptr<DgElement> element,
                                    std::uint64_t number) {
    // A reader adds every element of a file to one model: it is looked up
    // once, not once an element (elements stay in the table until it is
    // emptied, which forgets it).
    DgModel* m = nullptr;
    // The remembered model is used only for an id of this database, as the number alone does not
    // tell two drawings apart.
    if (model.GetDatabase() == this) {
        if (m_lastModel && m_lastModelNumber == model.GetNumber()) {
            m = m_lastModel;
        } else if ((m = dynamic_cast<DgModel*>(Lookup(model.GetNumber())))) {
            m_lastModel = m;
            m_lastModelNumber = model.GetNumber();
        }
    }
    if (!m)
        throw DrawingError(ErrorCode::NotThatKindOfClass, "le propriétaire n'est pas un modèle du dessin");
    // The owner has been checked by now, so a wrong model id leaves no stray element in the table.
    const std::uint64_t n = Insert(std::move(element), model.GetNumber(), number);
    m->ElementNumbersRaw().push_back(n);
    return Id(n);
}

DgElementId DgnDatabase::AddComponent(DgElementId header, std::unique_ptr<DgElement> element,
                                      std::uint64_t number) {
    auto* h =
        header.GetDatabase() == this ? dynamic_cast<DgComplexElement*>(Lookup(header.GetNumber())) : nullptr;
    if (!h)
        throw DrawingError(ErrorCode::NotThatKindOfClass, "le propriétaire n'est pas un élément complexe");
    const std::uint64_t n = Insert(std::move(element), header.GetNumber(), number);
    // The number goes to the header and not to the model's list, which is why ModelElements does
    // not return components by themselves.
    h->ComponentNumbersRaw().push_back(n);
    return Id(n);
}

std::vector<DgElementId> DgnDatabase::ModelElements(DgElementId model) const {
    std::vector<DgElementId> out;
    const auto* m = dynamic_cast<const DgModel*>(Lookup(model.GetNumber()));
    // An id that is not a model gives an empty list, not an error.
    if (!m) return out;
    out.reserve(m->ElementNumbers().size());
    for (std::uint64_t n : m->ElementNumbers()) {
        const DgElement* e = Lookup(n);
        if (e && !e->IsErased()) out.push_back(Id(n));
    }
    return out;
}

DgElementId DgnDatabase::AddLevel(std::uint32_t number, const std::string& name) {
    // A level number already in use returns that level with its old name, and the name passed in
    // is dropped. Erased levels do not count, so their number can be used again.
    if (DgElementId existing = LevelByNumber(number); !existing.IsNull()) return existing;
    auto level = std::make_unique<DgLevelTableRecord>();
    level->m_number = number;
    level->m_name = name;
    const std::uint64_t n = Insert(std::move(level), 0, 0);
    m_levels.push_back(n);
    return Id(n);
}

DgElementId DgnDatabase::LevelByNumber(std::uint32_t number) const {
    for (std::uint64_t n : m_levels) {
        // The unchecked cast rests on m_levels holding nothing but level records; the other
        // lookups by number or name lean on their lists in the same way.
        const auto* l = static_cast<const DgLevelTableRecord*>(Lookup(n));
        if (l && !l->IsErased() && l->m_number == number) return Id(n);
    }
    return {};
}

DgElementId DgnDatabase::LevelByName(std::string_view name) const {
    for (std::uint64_t n : m_levels) {
        const auto* l = static_cast<const DgLevelTableRecord*>(Lookup(n));
        // Names must match exactly, including upper and lower case.
        if (l && !l->IsErased() && l->m_name == name) return Id(n);
    }
    return {};
}

std::uint32_t DgnDatabase::LevelNumber(DgElementId level) const {
    const auto* l = dynamic_cast<const DgLevelTableRecord*>(Lookup(level.GetNumber()));
    // An id that is no level gives 0, which a caller cannot tell from a level numbered 0.
    return l ? l->m_number : 0;
}

std::vector<DgElementId> DgnDatabase::Levels() const {
    std::vector<DgElementId> out;
    for (std::uint64_t n : m_levels)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

void DgnDatabase::SetActiveLevelId(DgElementId level) {
    if (!dynamic_cast<const DgLevelTableRecord*>(Lookup(level.GetNumber())))
        throw DrawingError(ErrorCode::NotThatKindOfClass, "le niveau actif doit être un niveau du dessin");
    m_activeLevel = level.GetNumber();
}

DgElementId DgnDatabase::AddLineStyle(std::int32_t number, const std::string& name) {
    if (DgElementId existing = LineStyleByNumber(number); !existing.IsNull()) return existing;
    auto style = std::make_unique<DgLineStyleTableRecord>();
    style->m_number = number;
    style->m_name = name;
    const std::uint64_t n = Insert(std::move(style), 0, 0);
    m_lineStyles.push_back(n);
    return Id(n);
}

DgElementId DgnDatabase::AddTextStyle(const std::string& name, double height, double width,
                                      std::uint32_t font) {
    // There is no search for an existing style, unlike the adding methods for levels, line styles
    // and fonts: each call makes a new record, even under a name already used.
    auto style = std::make_unique<DgTextStyleTableRecord>();
    style->m_name = name;
    style->m_height = height;
    style->m_width = width;
    style->m_font = font;
    const std::uint64_t n = Insert(std::move(style), 0, 0);
    m_textStyles.push_back(n);
    return Id(n);
}

std::vector<DgElementId> DgnDatabase::TextStyles() const {
    std::vector<DgElementId> out;
    for (std::uint64_t n : m_textStyles)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

DgElementId DgnDatabase::AddFont(std::uint32_t number, const std::string& name) {
    // As with levels, the first name given to a font number stays.
    if (DgElementId existing = FontByNumber(number); !existing.IsNull()) return existing;
    auto font = std::make_unique<DgFontTableRecord>();
    font->m_number = number;
    font->m_name = name;
    const std::uint64_t n = Insert(std::move(font), 0, 0);
    m_fonts.push_back(n);
    return Id(n);
}

std::vector<DgElementId> DgnDatabase::Fonts() const {
    std::vector<DgElementId> out;
    for (std::uint64_t n : m_fonts)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

DgElementId DgnDatabase::FontByNumber(std::uint32_t number) const {
    for (std::uint64_t n : m_fonts) {
        const auto* f = static_cast<const DgFontTableRecord*>(Lookup(n));
        if (f && !f->IsErased() && f->m_number == number) return Id(n);
    }
    return {};
}

DgElementId DgnDatabase::AddTagSet(const std::string& name) {
    if (DgElementId existing = TagSetByName(name); !existing.IsNull()) return existing;
    auto set = std::make_unique<DgTagSet>();
    // SetName needs the set open for write, and a set that is not yet in the table cannot be
    // opened. The count is raised by hand for that one call and put back, and the changed flag is
    // cleared so that the naming does not pass for an edit.
    set->m_writeOpens = 1;
    set->SetName(name);
    set->m_writeOpens = 0;
    set->m_changed = false;
    const std::uint64_t n = Insert(std::move(set), 0, 0);
    m_tagSets.push_back(n);
    return Id(n);
}

DgElementId DgnDatabase::TagSetByName(std::string_view name) const {
    for (std::uint64_t n : m_tagSets) {
        const auto* s = static_cast<const DgTagSet*>(Lookup(n));
        if (s && !s->IsErased() && s->Name() == name) return Id(n);
    }
    return {};
}

DgElementId DgnDatabase::LineStyleByNumber(std::int32_t number) const {
    for (std::uint64_t n : m_lineStyles) {
        const auto* s = static_cast<const DgLineStyleTableRecord*>(Lookup(n));
        if (s && !s->IsErased() && s->m_number == number) return Id(n);
    }
    return {};
}

std::int32_t DgnDatabase::LineStyleNumber(DgElementId style) const {
    const auto* s = dynamic_cast<const DgLineStyleTableRecord*>(Lookup(style.GetNumber()));
    return s ? s->m_number : 0;
}

std::vector<DgElementId> DgnDatabase::LineStyles() const {
    std::vector<DgElementId> out;
    for (std::uint64_t n : m_lineStyles)
        if (const DgElement* e = Lookup(n); e && !e->IsErased()) out.push_back(Id(n));
    return out;
}

// Copies an element, with its components, under a model or complex header of the target, which may
// be this same database. Levels are matched by level number and line styles by style number, since
// element numbers mean nothing in another drawing.
DgElementId DgnDatabase::CloneElement(DgElementId source, DgnDatabase& target,
                                      DgElementId targetOwner) const {
    const DgElement* from = Lookup(source.GetNumber());
    if (!from || source.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId, "l'élément à copier n'est pas dans ce dessin");
    std::unique_ptr<DgElement> copy = from->CloneBare();
    if (auto* g = dynamic_cast<DgGraphicsElement*>(copy.get())) {
        const auto* src = static_cast<const DgGraphicsElement*>(from);
        // Stays 0 when the source's level cannot be found, and the copy then has no level.
        std::uint64_t level = 0;
        if (const auto* l = dynamic_cast<const DgLevelTableRecord*>(Lookup(src->LevelId().GetNumber()))) {
            DgElementId there = target.LevelByNumber(l->m_number);
            // The look of the level is copied just when the level is new to the target; one that
            // is already there keeps its own colour, weight and flags.
            if (there.IsNull()) {
                there = target.AddLevel(l->m_number, l->m_name);
                auto* made = static_cast<DgLevelTableRecord*>(target.Lookup(there.GetNumber()));
                made->m_color = l->m_color;
                made->m_style = l->m_style;
                made->m_weight = l->m_weight;
                made->m_hidden = l->m_hidden;
                made->m_frozen = l->m_frozen;
                made->m_readOnly = l->m_readOnly;
                made->m_overrideColor = l->m_overrideColor;
                made->m_overrideStyle = l->m_overrideStyle;
                made->m_overrideWeight = l->m_overrideWeight;
            }
            level = there.GetNumber();
        }
        if (src->LineStyle() > 7 && target.LineStyleByNumber(src->LineStyle()).IsNull()) {
            const auto* s = static_cast<const DgLineStyleTableRecord*>(
                Lookup(LineStyleByNumber(src->LineStyle()).GetNumber()));
            // When the source has no record for the style either, the number serves as the name,
            // so style 12 becomes "12".
            target.AddLineStyle(src->LineStyle(), s ? s->m_name : std::to_string(src->LineStyle()));
        }
        // The level passed here is the target's element number found above; the source's own would
        // point at some unrelated element there.
        g->SetHeaderRaw(level, src->Color(), src->Weight(), src->LineStyle(), src->GraphicGroup(),
                        src->Properties());
    }
    const bool intoHeader =
        dynamic_cast<const DgComplexElement*>(target.Lookup(targetOwner.GetNumber())) != nullptr;
    // An owner that is neither a complex element nor a model of the target ends in the
    // DrawingError of AddElement.
    const DgElementId made = intoHeader ? target.AddComponent(targetOwner, std::move(copy))
                                        : target.AddElement(targetOwner, std::move(copy));
    // The copy must be in the target first, because its components are added under the id it has
    // just received. Nested complex elements are followed down in the same way.
    if (const auto* complex = dynamic_cast<const DgComplexElement*>(from))
        for (std::uint64_t n : complex->ComponentNumbers())
            CloneElement(Id(n), target, made);
    return made;
}

} // namespace platform::drawing
