// A small survey document for the entity tests: layers, line types, an entity
// list and, when asked, a drawing database that the entities mirror into.
#pragma once

#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XEntityStyle.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kst::test {

// Answers the entity code's questions about a document from plain public fields, which a test may
// set directly. The document owns its layers, line types, styles and entities and hands out raw
// pointers to them. MakeDatabase and MakeDgnDatabase give ids to the layers and line types present
// at the time of the call, turn mirroring on and make the document the current one, so anything a
// test wants mirrored must be added before. Entities come in through AppendEntity, which takes
// ownership and adds them to the database, and leave through TakeEntity, which erases their
// drawing objects and gives ownership back.
struct FakeLayer : XEntityLayer {
    FakeLayer(std::string n, int i, int c) : name(std::move(n)), index(i), color(c) {}
    const std::string& GetLayerName() const override { return name; }
    int GetLayerIndex() const override { return index; }
    bool IsLayerFrozen() const override { return frozen; }
    bool IsLayerOn() const override { return on; }
    int GetLayerColor() const override { return color; }
    platform::drawing::ObjectId GetDwgLayerId() const override { return dwgId; }
    platform::drawing::DgElementId GetDgnLevelId() const override { return dgnLevel; }
    // A running sum: delta may be negative, and nothing stops the count at zero.
    void AddEntityCount(int delta) override { count += delta; }
    std::string name;
    int index;
    int color;
    bool frozen = false, on = true;
    int count = 0;
    // Keeps its default value until MakeDatabase fills it in, as dgnLevel does until
    // MakeDgnDatabase.
    platform::drawing::ObjectId dwgId;
    platform::drawing::DgElementId dgnLevel;
};

// The index is both the place in the document's list and the number by which MakeDgnDatabase asks
// for a line style. Without dashes given, the list is empty, as for "CONTINU".
struct FakeLineType : XEntityLineType {
    FakeLineType(std::string n, int i, std::vector<double> d = {})
        : name(std::move(n)), index(i), dashes(std::move(d)) {}
    const std::string& GetLineTypeName() const override { return name; }
    int GetLineTypeIndex() const override { return index; }
    const std::vector<double>& GetLineTypeDashes() const override { return dashes; }
    platform::drawing::ObjectId GetDwgLineTypeId() const override { return dwgId; }
    platform::drawing::DgElementId GetDgnLineStyleId() const override { return dgnStyle; }
    std::string name;
    int index;
    std::vector<double> dashes;
    platform::drawing::ObjectId dwgId;
    platform::drawing::DgElementId dgnStyle;
};

// Height and width come back exactly as given: changing the document's scale does not alter them,
// despite the getters' names.
struct FakeStyle : XEntityStyle {
    FakeStyle(std::string n, double h, double w) : name(std::move(n)), height(h), width(w) {}
    const std::string& GetStyleName() const override { return name; }
    double GetScaledHeight() const override { return height; }
    double GetScaledWidth() const override { return width; }
    std::int32_t GetDgnFontId() const override { return font; }
    platform::drawing::ObjectId GetDwgStyleId() const override { return dwgId; }
    std::string name;
    double height, width;
    std::int32_t font = 3;
    platform::drawing::ObjectId dwgId;
};

class FakeDocument : public XEntityDocument {
public:
    // Layers "0" (colour 7) and "BATI" (colour 1); line types "CONTINU" and "TIRETS".
    explicit FakeDocument(bool withDatabase = false) {
        // The order sets the indices: "0" becomes layer 0 and "BATI" layer 1, which is the layer
        // Add uses by default.
        AddLayer("0", 7);
        AddLayer("BATI", 1);
        AddLineType("CONTINU");
        AddLineType("TIRETS", {1.0, -0.5});
        // Comes last, because only layers and line types already in the lists get records.
        if (withDatabase) MakeDatabase();
    }
    ~FakeDocument() override {
        // Entities go first, while the database they mirror into still exists.
        entities.clear();
        // Another document may have become current since, and that one must stay.
        if (XEntityDocument::GetCurrent() == this) XEntityDocument::SetCurrent(nullptr);
    }

    FakeLayer* AddLayer(const std::string& name, int color) {
        // The index is the size of the list before it grows, so a third layer gets 2 and
        // GetLayerAt(2) returns it.
        layers.push_back(std::make_unique<FakeLayer>(name, int(layers.size()), color));
        return layers.back().get();
    }
    FakeLineType* AddLineType(const std::string& name, std::vector<double> dashes = {}) {
        lineTypes.push_back(std::make_unique<FakeLineType>(name, int(lineTypes.size()), std::move(dashes)));
        return lineTypes.back().get();
    }
    // A database with a record for every layer and line type.
    void MakeDatabase() {
        db = std::make_unique<platform::drawing::Database>();
        mirrors = true;
        using namespace platform::drawing;
        for (auto& l : layers) {
            // A new database already has its layer "0", so its id is taken over instead of adding
            // a second record.
            if (l->name == "0") {
                l->dwgId = db->Layer0Id();
                continue;
            }
            auto table = db->LayerTableId().Open<SymbolTable>(OpenMode::ForWrite);
            auto record = std::make_unique<LayerTableRecord>();
            record->SetName(l->name);
            record->SetColor(static_cast<short>(l->color));
            l->dwgId = table->Add(std::move(record));
        }
        for (auto& t : lineTypes) {
            auto table = db->LinetypeTableId().Open<SymbolTable>(OpenMode::ForWrite);
            auto record = std::make_unique<LinetypeTableRecord>();
            // Only the name goes into the record; the dashes stay with the fake line type.
            record->SetName(t->name);
            t->dwgId = table->Add(std::move(record));
        }
        XEntityDocument::SetCurrent(this);
    }

    // A DGN database: layer i on level i + 1, line type i on style i.
    void MakeDgnDatabase() {
        dgnDb = std::make_unique<platform::drawing::DgnDatabase>();
        mirrors = true;
        for (auto& l : layers)
            l->dgnLevel = dgnDb->AddLevel(std::uint32_t(l->index + 1), l->name);
        // Levels are added by name, but styles are only looked up by number: "TIRETS", at index 1,
        // gets style 1.
        for (auto& t : lineTypes)
            t->dgnStyle = dgnDb->LineStyleByNumber(t->index);
        XEntityDocument::SetCurrent(this);
    }

    FakeStyle* AddStyle(const std::string& name, double height, double width = 0) {
        styles.push_back(std::make_unique<FakeStyle>(name, height, width));
        return styles.back().get();
    }
    int GetStyleCount() const override { return int(styles.size()); }
    // at() throws std::out_of_range for a bad index, a negative one included, so a wrong index
    // shows up as an exception in the test.
    XEntityStyle* GetStyleAt(int i) const override { return styles.at(i).get(); }
    XEntityStyle* FindStyle(std::string_view name) const override {
        // Case counts here, unlike in FindLineType; of two styles with one name, the first added
        // is returned.
        for (auto& s : styles)
            if (s->name == name) return s.get();
        return nullptr;
    }
    bool FindCodeStyle(std::string_view name, XCodeTextStyle& out) const override {
        auto it = codeStyles.find(std::string(name));
        // An unknown name leaves out untouched.
        if (it == codeStyles.end()) return false;
        out = it->second;
        return true;
    }
    double GetScaleDenominator() const override { return scale; }
    double GetDisplayRotation() const override { return displayRotation; }

    // A flag of its own, not derived from the database pointers, so a test can switch mirroring
    // off while a database exists.
    bool MirrorsDatabase() const override { return mirrors; }
    platform::drawing::Database* GetDwgDatabase() const override { return db.get(); }
    platform::drawing::DgnDatabase* GetDgnDatabase() const override { return dgnDb.get(); }
    std::uint32_t GetDrawingFlags() const override { return flags; }
    bool IsDgnCodification() const override { return dgn; }
    int GetLayerCount() const override { return int(layers.size()); }
    XEntityLayer* GetLayerAt(int i) const override { return layers.at(i).get(); }
    int GetLineTypeCount() const override { return int(lineTypes.size()); }
    XEntityLineType* GetLineTypeAt(int i) const override { return lineTypes.at(i).get(); }
    XEntityLineType* FindLineType(std::string_view name) const override {
        auto lower = [](std::string_view s) {
            std::string r(s);
            for (char& c : r)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            return r;
        };
        for (auto& t : lineTypes)
            if (lower(t->name) == lower(name)) return t.get();
        return nullptr;
    }
    std::uint16_t GetHeaderVersion() const override { return header; }
    std::uint16_t GetEntityFormatVersion() const override { return format; }
    // Each call is recorded in order, repeats included, so a test can check how often a map was
    // reported.
    void SetBackgroundMapModified(int map) override { modifiedMaps.push_back(map); }
    bool IsJsonExchangeOn() const override { return json; }
    bool GetPaletteColor(int index, std::uint32_t& c) const override {
        // The same colour for whatever index is asked, and the lookup does not fail.
        c = 0x808080;
        return true;
    }

    void AppendEntity(XEntity* entity, bool atHead) override {
        // Ownership is taken before the list can grow, so the entity is not leaked if the
        // insertion throws. The raw pointer remains good after the move, which changes the owner
        // and not the address.
        std::unique_ptr<XEntity> owned(entity);
        if (atHead)
            entities.insert(entities.begin(), std::move(owned));
        else
            entities.push_back(std::move(owned));
        // Called once the entity is in the list, so IsInEntityList already holds while it is being
        // mirrored.
        entity->AddToDatabase();
    }
    bool IsInEntityList(const XEntity* e) const override {
        return std::any_of(entities.begin(), entities.end(), [&](auto& p) { return p.get() == e; });
    }
    XEntity* TakeEntity(XEntity* e) override {
        auto it = std::find_if(entities.begin(), entities.end(), [&](auto& p) { return p.get() == e; });
        // An entity that is not in this list is left alone, its drawing objects included.
        if (it == entities.end()) return nullptr;
        // The drawing objects go while the list still owns the entity; release then keeps the
        // erase from destroying what the caller receives.
        e->EraseDwgObject();
        e->EraseDgnElement();
        it->release();
        entities.erase(it);
        return e;
    }

    // Puts an entity on a layer of the document and into its list.
    template <class T> T* Add(T* entity, int layer = 1) {
        // The layer must exist, as at() throws otherwise. The entity is returned in its own type,
        // so a test can create, add and keep it in one expression.
        AddEntityToLayer(layers.at(layer).get(), entity, false, true);
        return entity;
    }

    // Each object has its own allocation, so pointers handed out stay valid when these lists grow.
    std::vector<std::unique_ptr<FakeLayer>> layers;
    std::vector<std::unique_ptr<FakeLineType>> lineTypes;
    std::vector<std::unique_ptr<FakeStyle>> styles;
    std::map<std::string, XCodeTextStyle> codeStyles;
    double scale = 1.0;
    double displayRotation = 0;
    std::unique_ptr<platform::drawing::Database> db;
    std::unique_ptr<platform::drawing::DgnDatabase> dgnDb;
    // In list order: an entity appended at the head goes to the front and moves the others back by
    // one.
    std::vector<std::unique_ptr<XEntity>> entities;
    std::vector<int> modifiedMaps;
    bool mirrors = false;
    bool dgn = false;
    bool json = false;
    std::uint32_t flags = 0;
    std::uint16_t header = 57, format = 11;
};

} // namespace kst::test
