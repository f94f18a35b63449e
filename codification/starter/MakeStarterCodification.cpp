// Writes the starter codification that the program folder ships: a library
// of the codes of a French topographic survey ("Topographie.cod") and its
// prototype drawing ("Topographie.dxf") with the layers, text styles, line
// types and symbol blocks the codes name. It runs at build time with the
// program's own writers, so that the shipped library always has the current
// file version.
//
// The same library is written for DGN mode into "DGN" beside them, with a
// DGN prototype of the same levels and a cell library of the same symbols.
//
// Usage: kst_make_starter <folder>
#include "codification/CCode.h"
#include "codification/CCodificationFile.h"
#include "codification/CDeport.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::drawing;

constexpr const char* kName = "Topographie";
// The folder of the DGN-mode library, beside the DWG-mode one.
constexpr const char* kDgnFolder = "DGN";
constexpr std::int16_t kReferenceScale = 200;

// The layers of the point's own graphics, shared by every code.
constexpr const char* kPointLayer = "PLANPOINT";
constexpr const char* kNumberLayer = "PLANNUMERO";
constexpr const char* kAltitudeLayer = "PLANALTI";
constexpr const char* kCommentLayer = "PLANCOMMENTAIRE";
constexpr const char* kAttributeLayer = "PLANATTRIBUT";
constexpr const char* kNumberStyle = "STYLENUMERO";
constexpr const char* kAltitudeStyle = "STYLEALTI";
constexpr const char* kCommentStyle = "STYLECOMMENTAIRE";

struct Layer {
    const char* name;
    short color;
    const char* linetype; // empty: continuous
};

const Layer kLayers[] = {
    {kPointLayer, 7, ""},      {kNumberLayer, 7, ""},    {kAltitudeLayer, 3, ""},
    {kCommentLayer, 5, ""},    {kAttributeLayer, 8, ""}, {"STATION", 1, ""},
    {"BORNE", 1, ""},          {"BATI", 2, ""},          {"MUR", 2, ""},
    {"BORDURE", 8, ""},        {"TROTTOIR", 9, ""},      {"FOSSE", 5, "TIRETS"},
    {"TALUS", 6, ""},          {"VEGETATION", 3, ""},    {"HAIE", 3, "TIRETS"},
    {"CLOTURE", 9, "CLOTURE"}, {"VOIRIE", 8, "AXE"},     {"RESEAU_EDF", 1, ""},
    {"RESEAU_TELECOM", 4, ""}, {"ECLAIRAGE", 30, ""},    {"ASSAINISSEMENT", 5, ""},
    {"EAU_POTABLE", 4, ""},
};

struct Linetype {
    const char* name;
    const char* comment;
    std::vector<double> dashes;
};

const Linetype kLinetypes[] = {
    {"TIRETS", "Tirets __ __ __", {1.0, -0.5}},
    {"AXE", "Axe ____ _ ____ _", {2.0, -0.4, 0.4, -0.4}},
    {"CLOTURE", "Clôture __ . __ .", {1.5, -0.3, 0.0, -0.3}},
};

// Where a symbol is drawn: a block of the DWG prototype or a cell of the DGN
// cell library, so that both modes draw the same symbol.
struct Pen {
    virtual ~Pen() = default;
    virtual void Circle(double x, double y, double r) = 0;
    virtual void Line(double x1, double y1, double x2, double y2) = 0;
};

// A symbol: its block, drawn at the size of the object on the ground
// (metres), the base point at the surveyed point.
struct Symbol {
    const char* block;
    void (*draw)(Pen&);
    double halfWidth, halfHeight;
};

void Circle(Pen& b, double x, double y, double r) {
    b.Circle(x, y, r);
}
void Line(Pen& b, double x1, double y1, double x2, double y2) {
    b.Line(x1, y1, x2, y2);
}
void Box(Pen& b, double hw, double hh) {
    Line(b, -hw, -hh, hw, -hh);
    Line(b, hw, -hh, hw, hh);
    Line(b, hw, hh, -hw, hh);
    Line(b, -hw, hh, -hw, -hh);
}

const Symbol kSymbols[] = {
    {"STATION",
     [](Pen& b) {
         Line(b, -0.5, -0.29, 0.5, -0.29);
         Line(b, 0.5, -0.29, 0, 0.58);
         Line(b, 0, 0.58, -0.5, -0.29);
         Circle(b, 0, 0, 0.05);
     },
     0.5, 0.58},
    {"BORNE",
     [](Pen& b) {
         Circle(b, 0, 0, 0.25);
         Line(b, -0.25, 0, 0.25, 0);
         Line(b, 0, -0.25, 0, 0.25);
     },
     0.25, 0.25},
    {"ARBRE",
     [](Pen& b) {
         Circle(b, 0, 0, 1.0);
         Circle(b, 0, 0, 0.1);
     },
     1.0, 1.0},
    {"POTEAU_EDF",
     [](Pen& b) {
         Circle(b, 0, 0, 0.2);
         Line(b, -0.14, -0.14, 0.14, 0.14);
         Line(b, -0.14, 0.14, 0.14, -0.14);
     },
     0.2, 0.2},
    {"POTEAU_TELECOM",
     [](Pen& b) {
         Box(b, 0.2, 0.2);
         Line(b, -0.2, 0, 0.2, 0);
     },
     0.2, 0.2},
    {"POTEAU_ECLAIRAGE",
     [](Pen& b) {
         Circle(b, 0, 0, 0.2);
         Line(b, 0.2, 0, 0.45, 0);
         Line(b, -0.2, 0, -0.45, 0);
         Line(b, 0, 0.2, 0, 0.45);
         Line(b, 0, -0.2, 0, -0.45);
     },
     0.45, 0.45},
    {"REGARD",
     [](Pen& b) {
         Box(b, 0.3, 0.3);
         Line(b, -0.3, -0.3, 0.3, 0.3);
     },
     0.3, 0.3},
    {"BOUCHE_A_CLE",
     [](Pen& b) {
         Circle(b, 0, 0, 0.15);
         Circle(b, 0, 0, 0.04);
     },
     0.15, 0.15},
    {"AVALOIR",
     [](Pen& b) {
         Box(b, 0.4, 0.2);
         Line(b, -0.4, -0.2, 0.4, 0.2);
         Line(b, -0.4, 0.2, 0.4, -0.2);
     },
     0.4, 0.2},
    {"GRILLE",
     [](Pen& b) {
         Box(b, 0.25, 0.25);
         for (double x : {-0.125, 0.0, 0.125})
             Line(b, x, -0.25, x, 0.25);
     },
     0.25, 0.25},
};

struct CodeDef {
    const char* name;
    const char* description;
    std::int16_t kind;
    const char* theme;
    const char* layer; // the symbol's or the line's
    const char* block; // symbol codes
};

const CodeDef kCodes[] = {
    // A sighting without a code is looked up as "0": a survey's plain points
    // draw their point, name and altitude instead of failing.
    {"0", "Point sans code", CCode::kPoint, "Topographie", kPointLayer, ""},
    {"PT", "Point levé", CCode::kPoint, "Topographie", kPointLayer, ""},
    {"ST", "Station", CCode::kSymbol, "Topographie", "STATION", "STATION"},
    {"BORNE", "Borne", CCode::kSymbol, "Limites", "BORNE", "BORNE"},
    {"ANGB", "Angle de bâtiment", CCode::kAlignment, "Bâti", "BATI", ""},
    {"MUR", "Mur", CCode::kAlignment, "Bâti", "MUR", ""},
    {"BORDURE", "Bordure", CCode::kAlignment, "Voirie", "BORDURE", ""},
    {"TROTTOIR", "Trottoir", CCode::kAlignment, "Voirie", "TROTTOIR", ""},
    {"AXE", "Axe de voie", CCode::kAlignment, "Voirie", "VOIRIE", ""},
    {"FOSSE", "Fossé", CCode::kAlignment, "Voirie", "FOSSE", ""},
    {"TALUSH", "Talus haut", CCode::kAlignment, "Relief", "TALUS", ""},
    {"TALUSB", "Talus bas", CCode::kAlignment, "Relief", "TALUS", ""},
    {"CLOTURE", "Clôture", CCode::kAlignment, "Limites", "CLOTURE", ""},
    {"HAIE", "Haie", CCode::kAlignment, "Végétation", "HAIE", ""},
    {"ARBRE", "Arbre", CCode::kSymbol, "Végétation", "VEGETATION", "ARBRE"},
    {"POTEAU", "Poteau EDF", CCode::kSymbol, "Réseaux", "RESEAU_EDF", "POTEAU_EDF"},
    {"POTTEL", "Poteau télécom", CCode::kSymbol, "Réseaux", "RESEAU_TELECOM", "POTEAU_TELECOM"},
    {"POTECL", "Poteau d'éclairage", CCode::kSymbol, "Réseaux", "ECLAIRAGE", "POTEAU_ECLAIRAGE"},
    {"REGARD", "Regard", CCode::kSymbol, "Réseaux", "ASSAINISSEMENT", "REGARD"},
    {"BAC", "Bouche à clé", CCode::kSymbol, "Réseaux", "EAU_POTABLE", "BOUCHE_A_CLE"},
    {"AVALOIR", "Avaloir", CCode::kSymbol, "Réseaux", "ASSAINISSEMENT", "AVALOIR"},
    {"GRILLE", "Grille", CCode::kSymbol, "Réseaux", "ASSAINISSEMENT", "GRILLE"},
};

const Symbol* FindSymbol(const std::string& block) {
    for (const Symbol& s : kSymbols)
        if (block == s.block) return &s;
    return nullptr;
}

std::unique_ptr<CCode> MakeCode(const CodeDef& def) {
    auto code = std::make_unique<CCode>(def.name, def.kind, nullptr);
    code->m_strDescription = def.description;
    code->m_strTheme = def.theme;
    code->m_strStyleNumero = kNumberStyle;
    code->m_strStyleAlti = kAltitudeStyle;
    code->m_strStyleCommentaire = kCommentStyle;
    code->m_dTailleNumero = 1.5;
    code->m_dTailleAlti = 1.2;
    code->m_dTailleCommentaire = 1.2;
    code->m_strPlanPoint = kPointLayer;
    code->m_strPlanNumero = kNumberLayer;
    code->m_strPlanAlti = kAltitudeLayer;
    code->m_strPlanCommentaire = kCommentLayer;
    code->m_strPlanAttribut = kAttributeLayer;
    // The surveyed point, its name, its altitude and its code on their layers.
    for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude, CCode::kDrawComment})
        code->m_nOptions |= 1u << bit;
    CDeport* offset = code->GetDeport(0);
    offset->m_strPlan = def.layer;
    if (def.kind == CCode::kAlignment) {
        // The layer's line type, so that a plan restyled by layer follows.
        offset->m_strTypeDeLigne = "DUPLAN";
    } else if (def.kind == CCode::kSymbol) {
        code->m_nOptions &= ~((1u << CCode::kPonctuel) | (1u << CCode::kOriente));
        code->m_nOptions |= 1u << CCode::kPonctuel;
        offset->m_strBlock = def.block;
        const Symbol* symbol = FindSymbol(def.block);
        const double a = symbol ? symbol->halfWidth : 1.0, b = symbol ? symbol->halfHeight : 1.0;
        offset->m_ptRef[0] = {0, 0, 0};
        offset->m_ptRef[1] = {a, 0, 0};
        offset->m_ptRef[2] = {a, b, 0};
    }
    return code;
}

struct BlockPen : Pen {
    explicit BlockPen(BlockTableRecord& b) : block(b) {}
    void Circle(double x, double y, double r) override {
        block.AppendEntity(std::make_unique<DbCircle>(Point3d(x, y, 0), r));
    }
    void Line(double x1, double y1, double x2, double y2) override {
        block.AppendEntity(std::make_unique<DbLine>(Point3d(x1, y1, 0), Point3d(x2, y2, 0)));
    }
    BlockTableRecord& block;
};

void BuildPrototype(Database& db) {
    {
        auto table = db.Open<SymbolTable>(db.LinetypeTableId(), OpenMode::ForWrite);
        for (const Linetype& lt : kLinetypes) {
            auto record = std::make_unique<LinetypeTableRecord>();
            record->SetName(lt.name);
            record->SetComments(lt.comment);
            record->SetDashes(lt.dashes);
            table->Add(std::move(record));
        }
    }
    {
        auto table = db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite);
        for (const Layer& layer : kLayers) {
            auto record = std::make_unique<LayerTableRecord>();
            record->SetName(layer.name);
            record->SetColor(layer.color);
            record->SetLinetypeId(*layer.linetype ? db.LinetypeId(layer.linetype)
                                                  : db.ContinuousLinetypeId());
            table->Add(std::move(record));
        }
    }
    {
        auto table = db.Open<SymbolTable>(db.TextStyleTableId(), OpenMode::ForWrite);
        for (const char* name : {kNumberStyle, kAltitudeStyle, kCommentStyle}) {
            auto record = std::make_unique<TextStyleTableRecord>();
            record->SetName(name);
            record->SetFileName("arial.ttf");
            table->Add(std::move(record));
        }
    }
    for (const Symbol& symbol : kSymbols) {
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName(symbol.block);
        const ObjectId id =
            db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
        auto block = id.Open<BlockTableRecord>(OpenMode::ForWrite);
        BlockPen pen{*block};
        symbol.draw(pen);
    }
}

// The DGN prototype: the same layers, as levels (a V7 file keeps neither
// text styles nor line types of ours: the styles are made from the codes
// when the library is loaded, the lines take the level's standard style,
// the one nearest the layer's line type).
// The level of a layer in the DGN prototype: after the design file's own
// level 1, in the order of the layers.
constexpr std::uint32_t kFirstLevel = 2;

std::string LevelNumberOf(const std::string& layer) {
    std::uint32_t number = kFirstLevel;
    for (const Layer& l : kLayers) {
        if (layer == l.name) return std::to_string(number);
        ++number;
    }
    return layer;
}

// The standard line style of a design file nearest each line type of the
// DWG prototype: dashes, long dash and short dash, dash and dot.
std::int32_t DgnLineStyleOf(const char* linetype) {
    const struct {
        const char* name;
        std::int32_t style;
    } kStyles[] = {{"TIRETS", 2}, {"AXE", 7}, {"CLOTURE", 4}};
    for (const auto& s : kStyles)
        if (std::string(linetype) == s.name) return s.style;
    return 0;
}

void BuildDgnPrototype(DgnDatabase& db) {
    std::uint32_t number = kFirstLevel;
    for (const Layer& layer : kLayers) {
        const DgElementId id = db.AddLevel(number++, layer.name);
        auto record = db.Open<DgLevelTableRecord>(id, DgOpenMode::ForWrite);
        record->m_color = static_cast<std::uint32_t>(layer.color);
        record->m_style = DgnLineStyleOf(layer.linetype);
    }
}

// The cells of the symbols, each about its base point, as a cell library
// keeps them.
struct CellPen : Pen {
    CellPen(DgnDatabase& d, DgElementId c, DgElementId l) : db(d), cell(c), level(l) {}
    void Circle(double x, double y, double r) override {
        auto e = std::make_unique<DgEllipse2d>();
        e->m_writeOpens = 1;
        e->SetOrigin({x, y, 0});
        e->SetAxes(r, r);
        e->SetLevelId(level);
        e->m_writeOpens = 0;
        e->m_changed = false;
        db.AddComponent(cell, std::move(e));
    }
    void Line(double x1, double y1, double x2, double y2) override {
        auto e = std::make_unique<DgLine2d>();
        e->m_writeOpens = 1;
        e->SetStartPoint({x1, y1, 0});
        e->SetEndPoint({x2, y2, 0});
        e->SetLevelId(level);
        e->m_writeOpens = 0;
        e->m_changed = false;
        db.AddComponent(cell, std::move(e));
    }
    DgnDatabase& db;
    DgElementId cell;
    DgElementId level;
};

// The layer of the first code that places the block.
const char* LayerOfBlock(const char* block) {
    for (const CodeDef& def : kCodes)
        if (std::string(def.block) == block) return def.layer;
    return kPointLayer;
}

// The strokes of each cell stand on its code's level, as the prototype
// numbers it, so that a symbol placed in a plan is drawn on its layer.
void BuildCellLibrary(DgnDatabase& db) {
    BuildDgnPrototype(db);
    for (const Symbol& symbol : kSymbols) {
        const DgElementId level = db.LevelByName(LayerOfBlock(symbol.block));
        auto header = std::make_unique<DgCellHeader2d>();
        header->m_writeOpens = 1;
        header->SetName(symbol.block);
        header->SetOrigin({0, 0, 0});
        header->SetLevelId(level);
        header->m_writeOpens = 0;
        header->m_changed = false;
        CellPen pen{db, db.AddElement(db.DefaultModelId(), std::move(header)), level};
        symbol.draw(pen);
    }
}

// Written beside the target and renamed over it.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = fs::path(path).concat(".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <dossier>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);

    std::vector<std::unique_ptr<CCode>> codes;
    for (const CodeDef& def : kCodes)
        codes.push_back(MakeCode(def));
    CCodificationSource source;
    source.m_nEchelleReference = kReferenceScale;
    source.m_arrCodes = SourcePointers(codes);
    const fs::path cod = folder / (std::string(kName) + ".cod");
    if (!WriteFile(cod, WriteCodification(source))) {
        std::fprintf(stderr, "impossible d'écrire %s\n", cod.c_str());
        return 1;
    }

    try {
        Database db;
        BuildPrototype(db);
        DxfWriter::Write(db, folder / (std::string(kName) + ".dxf"));
    } catch (const DrawingError& e) {
        std::fprintf(stderr, "prototype : %s\n", e.what());
        return 1;
    }

    // The same library for DGN mode, in a folder of its own: a library is
    // of the mode its prototype's file says. A DGN site knows its layers by
    // their level numbers, so its codes name them so.
    for (const auto& code : codes)
        for (std::string* layer :
             {&code->m_strPlanPoint, &code->m_strPlanNumero, &code->m_strPlanAlti,
              &code->m_strPlanCommentaire, &code->m_strPlanAttribut, &code->GetDeport(0)->m_strPlan})
            *layer = LevelNumberOf(*layer);
    const fs::path dgn = folder / kDgnFolder;
    fs::create_directories(dgn, ec);
    if (!WriteFile(dgn / cod.filename(), WriteCodification(source))) {
        std::fprintf(stderr, "impossible d'écrire %s\n", (dgn / cod.filename()).c_str());
        return 1;
    }
    try {
        DgnDatabase prototype(false);
        BuildDgnPrototype(prototype);
        DgnWriter::Write(prototype, dgn / (std::string(kName) + ".dgn"));
        DgnDatabase cells(false);
        BuildCellLibrary(cells);
        DgnWriter::Write(cells, dgn / (std::string(kName) + ".cel"));
    } catch (const DrawingError& e) {
        std::fprintf(stderr, "prototype DGN : %s\n", e.what());
        return 1;
    }
    return 0;
}
