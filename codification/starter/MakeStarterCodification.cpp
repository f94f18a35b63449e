// Writes the starter codification that the program folder ships: a library
// of the codes of a French topographic survey ("Topographie.cod") and its
// prototype drawing ("Topographie.dxf") with the layers, text styles, line
// types and symbol blocks the codes name. It runs at build time with the
// program's own writers, so that the shipped library always has the current
// file version.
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

// A symbol: its block, drawn at the size of the object on the ground
// (metres), the base point at the surveyed point.
struct Symbol {
    const char* block;
    void (*draw)(BlockTableRecord&);
    double halfWidth, halfHeight;
};

void Circle(BlockTableRecord& b, double x, double y, double r) {
    b.AppendEntity(std::make_unique<DbCircle>(Point3d(x, y, 0), r));
}
void Line(BlockTableRecord& b, double x1, double y1, double x2, double y2) {
    b.AppendEntity(std::make_unique<DbLine>(Point3d(x1, y1, 0), Point3d(x2, y2, 0)));
}
void Box(BlockTableRecord& b, double hw, double hh) {
    Line(b, -hw, -hh, hw, -hh);
    Line(b, hw, -hh, hw, hh);
    Line(b, hw, hh, -hw, hh);
    Line(b, -hw, hh, -hw, -hh);
}

const Symbol kSymbols[] = {
    {"STATION",
     [](BlockTableRecord& b) {
         Line(b, -0.5, -0.29, 0.5, -0.29);
         Line(b, 0.5, -0.29, 0, 0.58);
         Line(b, 0, 0.58, -0.5, -0.29);
         Circle(b, 0, 0, 0.05);
     },
     0.5, 0.58},
    {"BORNE",
     [](BlockTableRecord& b) {
         Circle(b, 0, 0, 0.25);
         Line(b, -0.25, 0, 0.25, 0);
         Line(b, 0, -0.25, 0, 0.25);
     },
     0.25, 0.25},
    {"ARBRE",
     [](BlockTableRecord& b) {
         Circle(b, 0, 0, 1.0);
         Circle(b, 0, 0, 0.1);
     },
     1.0, 1.0},
    {"POTEAU_EDF",
     [](BlockTableRecord& b) {
         Circle(b, 0, 0, 0.2);
         Line(b, -0.14, -0.14, 0.14, 0.14);
         Line(b, -0.14, 0.14, 0.14, -0.14);
     },
     0.2, 0.2},
    {"POTEAU_TELECOM",
     [](BlockTableRecord& b) {
         Box(b, 0.2, 0.2);
         Line(b, -0.2, 0, 0.2, 0);
     },
     0.2, 0.2},
    {"POTEAU_ECLAIRAGE",
     [](BlockTableRecord& b) {
         Circle(b, 0, 0, 0.2);
         Line(b, 0.2, 0, 0.45, 0);
         Line(b, -0.2, 0, -0.45, 0);
         Line(b, 0, 0.2, 0, 0.45);
         Line(b, 0, -0.2, 0, -0.45);
     },
     0.45, 0.45},
    {"REGARD",
     [](BlockTableRecord& b) {
         Box(b, 0.3, 0.3);
         Line(b, -0.3, -0.3, 0.3, 0.3);
     },
     0.3, 0.3},
    {"BOUCHE_A_CLE",
     [](BlockTableRecord& b) {
         Circle(b, 0, 0, 0.15);
         Circle(b, 0, 0, 0.04);
     },
     0.15, 0.15},
    {"AVALOIR",
     [](BlockTableRecord& b) {
         Box(b, 0.4, 0.2);
         Line(b, -0.4, -0.2, 0.4, 0.2);
         Line(b, -0.4, 0.2, 0.4, -0.2);
     },
     0.4, 0.2},
    {"GRILLE",
     [](BlockTableRecord& b) {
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
        symbol.draw(*block);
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
    return 0;
}
