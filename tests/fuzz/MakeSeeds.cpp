// Writes the seeds of the fuzz targets into tests/data/fuzz/<target>/ with
// the program's own writers (and, for the grids and ".reg" files that the
// program only reads, with the byte writers of the tests). Kept small: a
// seed is a starting point for the fuzzer, not a test of the writer.
#include "building/quantities/CPiece.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "document/DwgClipboardData.h"
#include "document/XEntityClipboard.h"
#include "entities/XArc.h"
#include "entities/XAttDef.h"
#include "entities/XChaise.h"
#include "entities/XCircle.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XRaster.h"
#include "entities/XRef.h"
#include "entities/XShape.h"
#include "entities/XSolid.h"
#include "entities/XText.h"
#include "fieldbook/CCarnetRules.h"
#include "fieldbook/CVisee.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "geodesy/CTableParametresProjection.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "surfaces/entities/XVertex.h"
#include "grids/XResourceFile.h"
#include "grids/XWorkSheetRsc.h"
#include "instruments/CDrvScript.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DgDimension.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfWriter.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/codification/CodeFixture.h"
#include "tests/codification/CodificationFileFixture.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/entities/EntityFixture.h"
#include "tests/fuzz/SketchMediaFuzz.h"
#include "tests/geodesy/GeodesyTestSupport.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path g_root;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
}
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
std::string Utf16(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

void FillSite(CKestDoc& doc) {
    doc.OnNewDocument();
    doc.m_header.m_strInfo1 = "Rue des Écoles";
    doc.m_nEchelle = 500;
    doc.InsertNewStation(0);
    doc.m_arrStations[0]->m_strNumSt = "S1";
    doc.m_arrStations[0]->m_dXst = 1000.5;
    doc.InsertNewStation(1);
    doc.m_arrStations[1]->m_strNumSt = "S2";
    for (int i = 0; i < 3; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = i == 2 ? "S2" : "S1";
        v->m_strPoint = std::to_string(i + 1);
        v->m_dAz = 12.5 + i;
        v->m_dDsp = 25.125;
        doc.AddVisee(v, -1);
    }
}

void Sites(const kst::test::TempDir& tmp) {
    FakeAppServices app;
    {
        CKestDoc doc;
        doc.OnNewDocument();
        platform::Archive ar;
        doc.Serialize(ar);
        Put("site", "new-site.kst", ar.Bytes());
    }
    CKestDoc doc;
    FillSite(doc);
    platform::Archive ar;
    doc.Serialize(ar);
    Put("site", "stations-and-sightings.kst", ar.Bytes());
    {
        // The first observation's class tag names the levelling sight: the
        // reader makes one and reads the observation's bytes as its record.
        std::string bytes = ar.Bytes();
        const std::string tag("\x06\x00"
                              "CVisee",
                              8);
        if (const std::size_t at = bytes.find(tag); at != std::string::npos)
            bytes.replace(at, tag.size(),
                          std::string("\x0c\x00"
                                      "CViseeNiveau",
                                      14));
        Put("site", "levelling-sight.kst", bytes);
    }
    {
        // The site's GIS tables, kept from version 42.
        CKestDoc gis;
        FillSite(gis);
        auto table = std::make_unique<CShapeRecordDesc>("EAU");
        table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>());
        table->m_arrAttributes.back()->m_strName = "DIAM";
        gis.m_shapeDirectory.m_arrRecords.push_back(std::move(table));
        platform::Archive out;
        gis.Serialize(out);
        Put("site", "gis-tables.kst", out.Bytes());
    }
    {
        // Two measured planes, the second carrying a sighting.
        CKestDoc planes;
        FillSite(planes);
        const double p1[3] = {600000, 0, 0}, p2[3] = {600010, 0, 0};
        planes.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p1, p2, nullptr, 5, -5));
        planes.m_arrPlanes.back()->SetName("Façade nord");
        planes.m_arrPlanes.push_back(std::make_unique<CProjectionPlane>(p2, p1, nullptr, 0, 0));
        planes.m_arrPlanes.back()->SetName("Pignon");
        planes.m_arrVisees[1]->m_nNumScu = 1;
        platform::Archive out;
        planes.Serialize(out);
        Put("site", "measured-planes.kst", out.Bytes());
    }
    {
        // A floor-plan sketch with an intermediate point, and a shares table.
        CKestDoc sketch;
        FillSite(sketch);
        CReseau& network = *sketch.m_pCurReseau;
        double pa[2] = {0, 0}, pb[2] = {4, 0}, pc[2] = {4, 3}, pp[2] = {1.2, 0};
        std::vector<XSommetReseau*> ab{network.GetOrCreateSommet(pa), network.GetOrCreateSommet(pb)};
        std::vector<XSommetReseau*> bc{ab[1], network.GetOrCreateSommet(pc)};
        auto* wall = new XContrainte(XContrainte::kDistance, &ab, &network);
        wall->m_dValeur = 4;
        network.AddContrainte(wall);
        auto* link = new XContrainte(XContrainte::kLiaison, &bc, &network);
        link->m_dValeur = 3;
        network.AddContrainte(link);
        std::vector<XSommetReseau*> point{ab[0], ab[1], network.GetOrCreateSommet(pp, true)};
        auto* intermediate = new XContrainte(XContrainte::kPointIntermediaire, &point, &network);
        intermediate->m_dValeur = 1.2;
        intermediate->m_pParent = wall;
        point[2]->m_pParent = intermediate;
        network.AddContrainte(intermediate);
        auto table = std::make_unique<CTantieme>();
        table->m_strName = "Copropriété";
        auto row = std::make_unique<CElement>();
        row->m_strLot = "A";
        row->m_strDesignation = "Séjour";
        row->m_dSurfBrute = 25.456;
        row->m_dCoeff = 1.2;
        table->AddElement(std::move(row));
        sketch.m_arrTantiemes.Add(std::move(table));
        platform::Archive out;
        sketch.Serialize(out);
        Put("site", "sketch-and-shares.kst", out.Bytes());
    }
    {
        // Coded objects: a point hung on an alignment, a second alignment
        // on the first one's offset, and a node with an observation of its own.
        CKestDoc coded;
        FillSite(coded);
        if (!coded.FindStyle("STANDARD")) coded.AddStyle("STANDARD");
        coded.m_arrCodes.Add(std::make_unique<CCode>("A", CCode::kPoint, &coded));
        for (const char* name : {"BORD", "MUR"}) {
            coded.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kAlignment, &coded));
            coded.m_arrCodes.GetLast()->GetDeport(0)->m_strPlan = "0";
        }
        const char* texts[] = {"BORD.1", "BORD.1 A", "MUR.1"};
        for (int i = 0; i < 3; ++i) {
            CVisee* v = coded.m_arrVisees[i];
            v->m_strCode = texts[i];
            v->m_dXpt = 10.0 * i, v->m_dYpt = 5.0 * i;
            coded.ApplyObservationCodes(v, nullptr, false);
        }
        for (XEntity* e : coded.GetEntityList().Items())
            if (auto* line = dynamic_cast<XAlignement*>(e); line && line->m_strCodeName == "MUR") {
                auto own = std::make_unique<CVisee>();
                own->m_strPoint = "HORS";
                line->m_vertices[0]->AdoptVisee(std::move(own));
                line->m_nReversed = 1;
                for (XEntity* o : coded.GetEntityList().Items())
                    if (auto* bord = dynamic_cast<XAlignement*>(o); bord && bord->m_strCodeName == "BORD")
                        bord->AddAssociatedOffset(1, line);
            }
        platform::Archive out;
        coded.Serialize(out);
        Put("site", "coded-objects.kst", out.Bytes());
    }
    {
        // Batter boards, one through two points and one along a bearing.
        CKestDoc boards;
        FillSite(boards);
        auto* twoPoints = new XChaise(XEntityExtents{600100, 6800200, 600110, 6800210, 0, 0});
        twoPoints->m_start[2] = twoPoints->m_end[2] = 51.25;
        auto* bearing = new XChaise(XEntityExtents{600120, 6800200, 600120, 6800200, 0, 0});
        bearing->m_bearing = 1.2;
        for (XChaise* board : {twoPoints, bearing})
            static_cast<XEntityDocument&>(boards).AddEntityToLayer(boards.GetCurrentEntityLayer(), board,
                                                                   false, true);
        platform::Archive out;
        boards.Serialize(out);
        Put("site", "batter-boards.kst", out.Bytes());
    }
    {
        // Parcel contours on the field book's points, with an owner, and a
        // cadastral document whose mother and daughter name them.
        CKestDoc cadastre;
        FillSite(cadastre);
        std::vector<CContour*> contours;
        for (const char* name : {"CAD", "TER"}) {
            auto contour = std::make_unique<CContour>();
            contour->m_strName = name;
            for (std::size_t i = 0; i < 3; ++i) {
                CVisee* point = cadastre.m_arrVisees[static_cast<std::ptrdiff_t>(i)];
                contour->AddVertex(std::make_unique<XVertex>(10.0 * i, 5.0 * (i % 2), 0));
                contour->AddLink(contour->VertexAt(i), point);
            }
            contour->SetClosed(true);
            contour->ChainLinks();
            contour->UpdatePointsDescription();
            contour->UpdateExtents();
            contour->m_strOwner = "Dupont";
            contours.push_back(contour.get());
            cadastre.AddContour(std::move(contour));
        }
        auto document = std::make_unique<XDMPC>();
        document->m_strCommune = "75056";
        document->m_strNomCommune = "Paris";
        auto mother = std::make_unique<XParcelle>();
        mother->m_pContourCadastre = contours[0];
        mother->m_pContourTerrain = contours[1];
        mother->AddFille(std::make_unique<XParcelle>())->m_pContourCadastre = contours[1];
        document->m_arrParcellesMeres.push_back(std::move(mother));
        auto tie = std::make_unique<XPointCalage>();
        tie->m_strPointCadastre = "1";
        tie->m_strPointTerrain = "2";
        document->m_arrPointsCalage.push_back(std::move(tie));
        document->m_arrPointsStructure.emplace_back(1, 2, 0);
        document->m_helmert.AddPoint(0, 0, 1, 1, false);
        document->m_helmert.AddPoint(10, 0, 11, 1, false);
        document->m_helmert.Compute(false);
        cadastre.AddDMPC(std::move(document));
        platform::Archive out;
        cadastre.Serialize(out);
        Put("site", "cadastre.kst", out.Bytes());
    }
    const fs::path text = tmp / "site.txt";
    doc.ReadWriteText(text.string(), 1);
    Put("textform", "stations-and-sightings.txt", Slurp(text));

    CCalculVavo traverse(&doc), batch(&doc);
    traverse.m_nType = 1;
    traverse.m_strFormule = "!S1!S2!S1!";
    batch.m_nType = 11;
    batch.m_dPonderation = 2.0;
    batch.m_strFormule = "!S1!S2!";
    Put("calculclipboard", "traverse-and-batch.bin",
        CKestSrvrItem(&doc, CKestSrvrItem::Calcul, {&traverse, &batch}).GetClipboardData());
    const std::string stations =
        CKestSrvrItem(&doc, CKestSrvrItem::Station, {doc.m_arrStations[0], doc.m_arrStations[1]}).GetClipboardData();
    Put("stationclipboard", "two-stations.bin", stations);
    Put("stationclipboard", "truncated.bin", stations.substr(0, stations.size() - 7));

    CElement room, cupboard;
    room.m_strLot = "12";
    room.m_strDesignation = "Séjour";
    room.m_strBatiment = "A";
    room.m_strEtage = "1";
    room.m_nCouleur = 40;
    room.m_dSurfBrute = 24.5;
    room.m_dCoeff = 0.8;
    cupboard.m_strLot = "12";
    cupboard.m_strDesignation = "Placard";
    const std::string rows =
        CKestSrvrItem(&doc, CKestSrvrItem::Tantieme, {&room, &cupboard}).GetClipboardData();
    Put("tantiemeclipboard", "two-rows.bin", rows);
    Put("tantiemeclipboard", "truncated.bin", rows.substr(0, rows.size() - 5));
}

void Drawings() {
    using namespace platform::drawing;
    {
        Database db;
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        space->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(100, 50, 2.5)));
        space->AppendEntity(std::make_unique<DbCircle>(Point3d(10, 10, 0), 5));
        space->AppendEntity(std::make_unique<DbText>(Point3d(1, 2, 0), "Borne 12", 1.5));
        space.Close();
        Put("dxf", "line-circle-text.dxf", DxfWriter::WriteToString(db));
        DxfWriteOptions binary;
        binary.binary = true;
        for (DxfVersion version : {DxfVersion::R12, DxfVersion::R2000, DxfVersion::R2018}) {
            binary.version = version;
            Put("dxfbinary", std::string("line-circle-text-") + AcadVerOf(version) + ".dxf",
                DxfWriter::WriteToString(db, binary));
        }
    }
    {
        // Hatches that follow their outline: user lines, and a gradient.
        Database db;
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        auto outline = std::make_unique<DbPolyline>();
        for (const auto& [x, y] :
             std::initializer_list<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            outline->AddVertex({x, y}, 0, -1, -1);
        outline->SetClosed(true);
        const ObjectId bound = space->AppendEntity(std::move(outline));
        for (bool gradient : {false, true}) {
            auto hatch = std::make_unique<DbHatch>();
            hatch->SetAssociative(true);
            if (gradient) {
                hatch->SetHatchObjectType(DbHatch::kGradientObject);
                hatch->SetGradient(0, "LINEAR");
                hatch->SetGradientColors({{0.0, 0xFF0000}, {1.0, 0x0000FF}});
                hatch->SetGradientShift(-0.5);
            } else {
                hatch->SetPattern(DbHatch::kUserDefined, "_USER");
                hatch->SetPatternSpace(0.5);
            }
            HatchLoop loop;
            loop.type = HatchLoop::kDefault;
            loop.vertices = bound.Open<DbPolyline>()->Vertices();
            loop.boundaryObjects.push_back(bound.GetHandle());
            hatch->AppendLoop(loop);
            space->AppendEntity(std::move(hatch));
        }
        space.Close();
        Put("dxf", "hatches-user-gradient.dxf", DxfWriter::WriteToString(db));
    }
    {
        DgnDatabase db;
        kst::test::FillSampleDgn(db);
        Put("dgn", "sample.dgn", DgnWriter::WriteToString(db));
    }
    {
        // A cell with a tag: the tag's linkage, and a cell a library makes a model of.
        DgnDatabase db;
        auto cell = std::make_unique<DgCellHeader2d>();
        cell->m_writeOpens = 1;
        cell->SetName("PUITS");
        cell->SetOrigin({10, 20, 0});
        cell->m_writeOpens = 0;
        const DgElementId id = db.AddElement(db.DefaultModelId(), std::move(cell));
        auto line = std::make_unique<DgLine2d>();
        line->m_writeOpens = 1;
        line->SetStartPoint({10, 20, 0});
        line->SetEndPoint({11, 21, 0});
        line->m_writeOpens = 0;
        db.AddComponent(id, std::move(line));
        auto tag = std::make_unique<DgTagElement>();
        tag->m_writeOpens = 1;
        tag->SetTagDefinition("Regard", "Profondeur");
        tag->SetString("1.85");
        tag->SetOrigin({10, 20, 0});
        tag->m_writeOpens = 0;
        db.AddComponent(id, std::move(tag));
        Put("dgn", "cell-with-tag.dgn", DgnWriter::WriteToString(db));
    }
    {
        // An image with its definition and the drawing's image settings.
        Database db;
        auto defs = db.Open<Dictionary>(db.ImageDictionaryId(true), OpenMode::ForWrite);
        auto made = std::make_unique<DbRasterImageDef>();
        made->SetSourceFileName("/plans/IMG_0001.jpg");
        made->SetSize(Point2d(400, 300));
        const ObjectId def = defs->SetAt("IMG_0001", std::move(made));
        defs.Close();
        db.Open<DbRasterVariables>(db.RasterVariablesId(true), OpenMode::ForWrite)->SetUserScale(1);
        auto image = std::make_unique<DbRasterImage>();
        image->SetOrientation(Point3d(10, 20, 0), Vector3d(40, 0, 0), Vector3d(0, 30, 0));
        image->SetDisplayFlags(3);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        const ObjectId id = space->AppendEntity(std::move(image));
        space.Close();
        id.Open<DbRasterImage>(OpenMode::ForWrite)->SetImageDefId(def);
        Put("dxf", "image-definition-variables.dxf", DxfWriter::WriteToString(db));
    }
    {
        // A raster attachment in our application element.
        DgnDatabase db;
        auto raster = std::make_unique<DgRasterAttachmentHeader>();
        raster->m_fileName = "/plans/IMG_0001.jpg";
        raster->m_imageWidth = 400;
        raster->m_imageHeight = 300;
        raster->m_origin = Point3d(10, 20, 0);
        raster->m_u = Vector3d(0.1, 0, 0);
        raster->m_v = Vector3d(0, 0.1, 0);
        raster->m_extent = {40, 30};
        db.AddElement(db.DefaultModelId(), std::move(raster));
        Put("dgn", "raster-attachment.dgn", DgnWriter::WriteToString(db));
    }
    {
        // The attachment of a plan, turned a quarter and halved.
        DgnDatabase db;
        auto plan = std::make_unique<DgReferenceAttachmentHeader>();
        plan->m_fileName = "/plans/cadastre.dgn";
        plan->m_display = false;
        plan->m_entireScale = 0.5;
        plan->m_masterOrigin = Point3d(652000, 6862000, 0);
        plan->m_transform = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        db.AddElement(db.DefaultModelId(), std::move(plan));
        Put("dgn", "reference-attachment.dgn", DgnWriter::WriteToString(db));
    }
    {
        // A dimension style of its own and the aligned dimension drawn with it.
        Database db;
        auto styles = db.Open<SymbolTable>(db.DimStyleTableId(true), OpenMode::ForWrite);
        auto record = std::make_unique<DimStyleTableRecord>();
        record->SetName("Releve");
        record->SetTextHeight(0.4);
        const ObjectId style = styles->Add(std::move(record));
        styles.Close();
        db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<DbAlignedDimension>(Point3d(0, 0, 0), Point3d(12.5, 3, 0),
                                                                Point3d(6, 4, 0), "12.85", style));
        Put("dxf", "dimension-style.dxf", DxfWriter::WriteToString(db));
    }
    {
        // A dimension element of ours, measured between two points.
        DgnDatabase db;
        auto dimension = std::make_unique<DgDimension2d>();
        dimension->m_writeOpens = 1;
        DgDimension::Point first, second;
        second.position = Point3d(12.5, 3, 0);
        second.primaryText = "12.85";
        dimension->SetPoints({first, second});
        dimension->SetTextSize(0.4, 0.28);
        dimension->m_writeOpens = 0;
        db.AddElement(db.DefaultModelId(), std::move(dimension));
        Put("dgn", "dimension.dgn", DgnWriter::WriteToString(db));
    }
    {
        // Cells nested three deep, each around a line.
        DgnDatabase db;
        DgElementId owner = db.DefaultModelId();
        for (const char* name : {"HAIE", "ARBRE", "TRONC"}) {
            auto cell = std::make_unique<DgCellHeader2d>();
            cell->m_writeOpens = 1;
            cell->SetName(name);
            cell->m_writeOpens = 0;
            owner = owner == db.DefaultModelId() ? db.AddElement(owner, std::move(cell))
                                                 : db.AddComponent(owner, std::move(cell));
            db.AddComponent(owner, kst::test::MakeLine({0, 0, 0}, {2, 1, 0}));
        }
        Put("dgn", "nested-cells.dgn", DgnWriter::WriteToString(db));
    }
}

void Formulas() {
    const char* const formulas[] = {
        "SI($1>2;ECHELLE*2;ABS(-3))",
        "MAX(1;2;3)+MIN($2;4)^2",
        "FTZ.HP*1000 % 7",
        "[A|AB1]&NOM",
        "RACINE(LN(10)+LOG(100))",
        "1;2.5;-$1",
    };
    int n = 0;
    for (const char* f : formulas)
        Put("formula", "formula-" + std::to_string(++n) + ".txt", f);
}

void Settings() {
    Put("reg", "program-keys.reg",
        Utf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
              u"[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Initialisation\\Dessin]\r\n"
              u"\"Accrochage\"=\"9\"\r\n"
              u"\"Compteur\"=dword:00000010\r\n"
              u"\"Chemin\"=\"C:\\\\Sites\\\\Relevé\"\r\n"
              u"@=\"défaut\"\r\n"
              u"; a comment\r\n"
              u"[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
              u"\"M\"=\"2\"\r\n"));
}

void Geodesy(const kst::test::TempDir& tmp) {
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance);
    const fs::path cfg = tmp / "Gps.cfg";
    table.Load(cfg, CTableParametresProjection::kModeStore);
    Put("gpscfg", "builtin-france.cfg", Slurp(cfg));

    const fs::path geo2 = tmp / "v2.geo", geo0 = tmp / "v0.geo", mnt = tmp / "g.mnt", byn = tmp / "g.byn";
    geotest::GeoV2(44, 46, 2, 4, 1, 1, 0, 1000, {10, 20, 30, 40, 50, 60, 70, 80, 32767}).Save(geo2);
    geotest::GeoV0(44, 46, 2, 4, 1, 1, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9999}).Save(geo0);
    geotest::Mnt(0, 1, 40, 42, 1, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}})
        .Save(mnt);
    geotest::Bytes b;
    for (std::int32_t v : {44 * 3600, 46 * 3600, 2 * 3600, 4 * 3600})
        b.I32(v);
    b.I16(3600);
    b.I16(3600);
    b.I16(0);
    b.I16(0);
    b.F64(1000);
    b.I16(2); // two-byte values
    b.Zeros(48 - 34);
    b.U16(1); // little-endian
    b.Zeros(80 - 50);
    for (std::int16_t v : {100, 200, 300, 400, 500, 600, 700, 800, 32767})
        b.I16(v);
    b.Save(byn);
    Put("geo", "v2.geo", Slurp(geo2));
    Put("geo", "v0.geo", Slurp(geo0));
    Put("mnt", "two-by-three.mnt", Slurp(mnt));
    Put("byn", "three-by-three.byn", Slurp(byn));
}

void Profiles(const kst::test::TempDir& tmp) {
    CUserProfileDictionary profiles;
    profiles.Load(tmp.Path());
    auto terrain = std::make_unique<CUserProfile>();
    terrain->m_strName = "Terrain";
    RegisterAllCategories(*terrain);
    profiles.m_arProfiles.push_back(std::move(terrain));
    profiles.m_nCurrent = 0;
    Put("profiles", "default-and-terrain.rsc", profiles.WriteBytes());
}

void Codification() {
    TestCodeDocument doc;
    const std::int16_t kinds[] = {CCode::kPoint, CCode::kAlignment};
    const char* names[] = {"BOR", "CLO"};
    for (int i = 0; i < 2; ++i) {
        CCode code(names[i], kinds[i], &doc);
        platform::Archive ar;
        ar.WriteObject(&code);
        Put("codification", std::string(names[i]) + ".rec",
            std::string(1, static_cast<char>(XCodeDocument::kCodificationVersion)) + ar.Bytes());
    }
}

// Whole codification files: the current form with every kind of record,
// an empty one, and older forms with their upgrades.
void CodificationFiles() {
    TestCodeDocument doc;
    RichCodification rich(&doc);
    Put("codfile", "rich-v37.cod", WriteCodification(rich.Source()));
    Put("codfile", "empty-v37.cod", WriteCodification(CCodificationSource{}));
    for (int v : {1, 4, 21, 28, 30, 35}) {
        std::vector<OldCode> codes{OldCode(v), OldCode(v)};
        codes[1].kind = CCode::kAlignment;
        codes[1].champs = {"12", "PVC"};
        std::vector<OldShapeTable> tables(1);
        tables[0].name = "TABLE";
        tables[0].fields.resize(2);
        tables[0].fields[0].name = "DIAM";
        tables[0].fields[1].name = "MAT";
        tables[0].fields[1].type = 3;
        Put("codfile", "old-v" + std::to_string(v) + ".cod", OldCodificationFile(v, codes, tables));
    }
}

// The note a save of a site and its drawing leaves between its renames.
void ReplaceNotes() {
    Put("replacenote", "site-and-drawing.note",
        "/chantiers/.Rue.kst.Ab12Cd\t/chantiers/Rue.kst\n/chantiers/.Rue-fdp.dxf.x9Y8z7\t/chantiers/"
        "Rue-fdp.dxf\nfin\n");
}

} // namespace

void Containers(const kst::test::TempDir& tmp) {
    const fs::path path = tmp / "kestrane.rsc";
    {
        XWorkSheetRsc layout(path.string(), "VISEE");
        XWorkSheetColumn point;
        point.title = "Point";
        point.variable = "POINT";
        point.width = 80;
        point.flags = kColShown | kColSortable;
        layout.AppendColumn(point, false);
        XWorkSheetColumn altitude;
        altitude.title = "Altitude";
        altitude.variable = "Z";
        altitude.format = "%.3lf";
        altitude.width = 60;
        altitude.flags = kColShown;
        layout.AppendColumn(altitude, false);
    } // saved on destruction
    {
        XResourceFile file(path.string());
        std::array<XLogicalFont, CKestDoc::kConstraintStyles> fonts;
        fonts.fill(CKestDoc::DefaultConstraintFont());
        const std::string styles =
            CKestDoc::SerializeConstraintStyles(fonts, CKestDoc::DefaultConstraintColours());
        file.CreateEntry("Contrain", CKestDoc::kConstraintEntryType, "");
        file.Write(styles.data(), styles.size());
        file.Close();
    }
    Put("container", "layout-and-styles.rsc", Slurp(path));
}

void EntityRecords() {
    class RecordDocument : public XEntityDocument {
    public:
        void AppendEntity(XEntity* entity, bool) override { delete entity; }
    } doc;
    XText text;
    text.m_text = "Borne 12";
    text.m_height = 0.5;
    text.m_rotation = 1.2;
    text.m_position[0] = 1000.25;
    text.m_position[1] = 5000.75;
    XAttDef definition;
    definition.m_tag = "NUM";
    definition.m_prompt = "Numéro";
    definition.m_text = "1";
    XAttrib attribute;
    attribute.m_tag = "NUM";
    attribute.m_text = "12";
    XInsert reference;
    const double p1[2] = {0, 0}, p2[2] = {1, 1}, p3[2] = {2, 0};
    XArc arc(p1, p2, p3);
    XCircle circle(XEntityExtents{-2, -2, 2, 2, 5, 5});
    XSolid face(XEntityExtents{0, 0, 4, 2, 0, 0}, XSolid::kFace);
    face.m_edgeFlags = 5;
    XPolyline polyline(XEntityExtents{0, 0, 10, 10, 0, 0});
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(0, 0, 1));
    XPolyline::AddVertex(polyline, std::make_unique<XVertex>(10, 10, 2));
    polyline.VertexAt(0)->m_bulge = 0.5;
    polyline.SetClosed(true);
    // A surface: its faces name their vertices by identity.
    XPolyline surface(XEntityExtents{0, 0, 10, 10, 0, 3});
    for (auto [x, y, z] : {std::tuple{0.0, 0.0, 1.0}, {10.0, 0.0, 2.0}, {0.0, 10.0, 3.0}})
        surface.AddVertex(std::make_unique<XVertex>(x, y, z));
    surface.AddFace(std::make_unique<XMaille>(surface.VertexAt(0), surface.VertexAt(1), surface.VertexAt(2)));
    // A raster of a file that is not there: the record alone.
    XRaster raster(XEntityExtents{10, 20, 50, 40, 0, 0}, "plans/IMG_0001.jpg");
    // A GIS object with its record and one member.
    CShapeRecordDesc table("RESEAU");
    table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NOM", kShapeString));
    table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("DIAM", kShapeReal));
    XShape shape(XEntityExtents{0, 0, 1, 1, 0, 0});
    shape.m_nGeometryType = 1;
    CShapeRecord::SetValueFromText(shape.CreateRecord(table).m_arrFields[1], "200");
    // A plan with two pairs, the second excluded.
    XRef plan;
    plan.m_fileName = "plans/cadastre.dxf";
    plan.m_refFlags = XRef::kDisplayed;
    for (bool excluded : {false, true}) {
        const double raw[3] = {excluded ? 10.0 : 0.0, 0, 0}, field[3] = {652000, 6862000, 0};
        plan.AddHomologousPoint(std::make_unique<CPointHomologue>(raw, field, excluded));
    }
    const XEntity* records[] = {&text, &definition, &attribute, &reference, &arc,   &circle,
                                &face, &polyline,   &surface,   &raster,    &shape, &plan};
    const char* names[] = {"text.rec",      "attribute-definition.rec",
                           "attribute.rec", "block-reference.rec",
                           "arc.rec",       "circle.rec",
                           "face.rec",      "polyline.rec",
                           "surface.rec",   "raster.rec",
                           "shape.rec",     "external-reference.rec"};
    for (int i = 0; i < 12; ++i) {
        platform::Archive out;
        out.SetDocument(&doc);
        out.WriteObject(records[i]);
        Put("entityrecords", names[i], out.Bytes());
    }
}

// A long profile of two generatrices and two rows, one of them numbered.
void LongProfileRecord() {
    struct ProfileDocument : kst::test::FakeDocument {
        ProfileDocument() { AddStyle("STANDARD", 2.5); }
        XEntityLayer* FindLayerByName(std::string_view name) const override {
            return name == "0" ? layers[0].get() : nullptr;
        }
    } doc;
    XProfil profile;
    profile.m_pDoc = &doc;
    profile.m_pLayer = doc.layers[0].get();
    profile.m_pStyleCartouche = doc.styles[0].get();
    auto ground = std::make_unique<XPolyline>();
    for (auto [x, z] : {std::pair{0.0, 100.0}, {20.0, 101.0}, {20.0, 105.0}, {30.0, 104.0}})
        ground->AddVertex(std::make_unique<XVertex>(x, 0.0, z));
    ground->m_pDoc = &doc;
    ground->UpdateExtents();
    auto project = std::make_unique<XPolyline>();
    for (auto [x, z] : {std::pair{0.0, 99.0}, {30.0, 102.0}})
        project->AddVertex(std::make_unique<XVertex>(x, 0.0, z));
    project->m_pDoc = &doc;
    project->UpdateExtents();
    CGeneratriceProfil& tn = profile.AddGeneratrice(std::move(ground), "TN");
    CGeneratriceProfil& pr = profile.AddGeneratrice(std::move(project), "Projet");
    CLigneProfil& heights = profile.AddLigne(&tn);
    heights.m_strTitre = "Altitudes";
    heights.m_nTypes[0] = 1;
    heights.m_nTypes[1] = 6;
    heights.m_strNumero = "10";
    for (std::size_t i = 0; i + 1 < 4; ++i)
        heights.AddCell(tn.GetPolyline()->VertexAt(i), tn.GetPolyline()->VertexAt(i + 1)).m_strTextes[2] =
            "libre";
    CLigneProfil& slopes = profile.AddLigne(&pr);
    slopes.m_nTypes[1] = 5;
    slopes.AddCell(pr.GetPolyline()->VertexAt(0), pr.GetPolyline()->VertexAt(1));
    profile.GenerateDessin();
    platform::Archive out;
    out.SetDocument(&doc);
    out.WriteObject(&profile);
    Put("longprofile", "two-rows.rec", out.Bytes());
}

// The records of a drawing copy, behind the byte that picks their format:
// the old one as "AutoCAD.r15", the new one as "AutoCAD.r18".
void DwgClipboard() {
    const double pick[3] = {1.5, 2.5, 0};
    Put("dwgclipboard", "old.bin",
        std::string(1, '\0') +
            DwgClipboardData::MakeOldRecord("/tmp/kstAb12Cd.dxf", "/home/u/site.cht", pick));
    Put("dwgclipboard", "new.bin",
        std::string(1, '\5') + DwgClipboardData::MakeNewRecord("/tmp/kstAb12Cd.dxf", "/home/u/é.cht", pick));
}

// Drawing entities copied in the drawing view: a line alone, then a line,
// a point and a block reference on two layers.
void EntityClipboard() {
    FakeAppServices app;
    CKestDoc doc;
    doc.OnNewDocument();
    doc.AddLayer("TOPO");
    auto line = std::make_unique<XLine>(XEntityExtents{1000.25, 5000.75, 1010.5, 5003.25, 0, 0}, 1);
    line->m_x1 = 1000.25, line->m_y1 = 5000.75, line->m_x2 = 1010.5, line->m_y2 = 5003.25;
    line->UpdateExtents();
    XLine* first = line.get();
    doc.AddEntityToLayer("TOPO", std::move(line));
    Put("entityclipboard", "line.bin", XEntityClipboard::Write(doc, {first}));
    doc.AddEntityToLayer("TOPO", std::make_unique<XPoint>(XEntityExtents{1005, 5001, 1005, 5001, 42.5, 42.5}, 42.5));
    auto block = std::make_unique<XBlock>();
    block->m_name = "ARBRE";
    doc.AddBlock(std::move(block));
    auto tree = std::make_unique<XInsert>();
    tree->m_blockName = "ARBRE";
    tree->m_insertion[0] = 1002;
    tree->m_insertion[1] = 5004;
    doc.AddEntityToLayer("0", std::move(tree));
    Put("entityclipboard", "line-point-block-reference.bin",
        XEntityClipboard::Write(doc, doc.GetEntityList().Items()));
}

// Two observations copied from the field book: a sighting and a known point.
void CarnetClipboard() {
    CVisee sight, known;
    sight.m_strStation = "S1";
    sight.m_strPoint = "12";
    sight.m_strCode = "BOR.1";
    sight.m_dAz = 123.4567;
    sight.m_dDz = 99.5;
    sight.m_dDsp = 25.5;
    known.m_strPoint = "B1";
    known.m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
    known.m_dXpt = 1000.25;
    known.m_dYpt = 5000.75;
    Put("carnet", "two-observations.bin",
        CKestSrvrItem(nullptr, CKestSrvrItem::Visee, {&sight, &known}).GetClipboardData());
}

void Instruments() {
    const char* const templates[] = {
        "\x02"
        "A#tps#5000#wait#OK#|B0xDH0xAH#label#L##tps#100",
        "\x07"
        "\x01"
        "abc\x03#BCC#",
        "\x0A"
        "$GPGGA,1#BCCGPS#0x0DH0x0AH",
        "\x11"
        "%R1Q,2008#GMAX#:0,10xDH0xAH#tps#4000",
        "\x02"
        "SET,$LVR$CANAL$#wait#0x06H#|\xA7#msg#X#purge#",
    };
    int n = 0;
    for (const char* t : templates)
        Put("commandtemplate", "template-" + std::to_string(++n) + ".txt", t);
    Put("linkreception", "messages.bin",
        std::string("\x00\x01"
                    "M1\rM2\r\nM3\x03part",
                    16));
    Put("linkreception", "gnss.bin",
        std::string("\x83\x05"
                    "$GPGGA,1*60\r\n\x02OK\x06",
                    19));
    CRecepThreadInfo link;
    link.ReadPilotText("0 2\n1 1\n36 20/2/300\n37 COM4\n53 %R1Q,2008#GMAX#:1\n"
                       "400 3 1 0 0 0 0 0 0.0 0.0 0.0 0.0175 1 0.0 Mini\n"
                       "1000 Radio;MODE;Mode;[Non!0|Oui!1!RADIO ON];1;0\n");
    link.CMDlibelle = "Station d'essai";
    Put("pilotfile", "station.sta", link.PilotFileText());
    Put("pilotfile", "gnss.sta", "0 10\r\n2 19\r\n87 500\r\n");
    Put("linklines", "geotronics.bin",
        std::string("\x80"
                    "2\n13=85",
                    8));
    Put("linklines", "radio.bin",
        std::string("\x00\x19"
                    "3.6\n\x19"
                    "159",
                    10));
    Put("linklines", "topcon.bin", "\x43xE114,@MBATT,1\r@ONUMB,a,b,c,d,e,f,g,h\r");
    Put("linklines", "leica.bin", "\x02@W127\r\n%R1P,1,5:0");
    Put("linklines", "geocom.bin", "\x02%R1P,0,0:0,1.5707963,1.5707963,12.345\r\n");
    Put("linklines", "labels.bin",
        "\x06"
        "5=1001\r\n4=BORNE\r\n7=123.4567\r\n8=98.7654\r\n9=25.432\r\n");
    Put("linklines", "sokkia.bin", "\x01*ST1,E200,0,1,2");
    Put("linklines", "chc.bin", std::string("\x44$GPGGA,1*4F\r\n\x01\x02", 16));
    Put("distolines", "words.bin", "31..00+00012345 22..00+00000500 5000..00+00000010\r\n");
    Put("distolines", "pltit.bin", "$PLTIT,HV,0.00,M,0,D,0,D,12.35,M\r\n31..06+00123450\r\n");
    {
        CDrvScript script;
        for (int i = 0; i < 2; ++i) {
            auto step = std::make_unique<CDrvCmd>();
            step->DRVTYPE = static_cast<std::uint16_t>(i);
            step->DRVLABEL = i ? "T" : "S";
            step->DRVSENDCMD = i ? "MODE" : "PV,15=10x4H";
            step->DRVEXPECTED = "A\r\nB";
            step->DRVPOSITIVEACTION = "S \"Saut\"\r\n?S T \"Encore?\"";
            step->DRVNEGATIVEACTION = "\"Echec\"";
            script.m_steps.push_back(std::move(step));
        }
        platform::Archive ar;
        script.Serialize(ar);
        ar.Finish();
        Put("drvscript", "two-steps.scr", ar.Bytes());
    }
    {
        CGPSParam p;
        p.ProfileName = "Chantier";
        p.CasterMountPoint = "VRS30";
        platform::Archive ar;
        WriteGpsProfiles(ar, {p, CGPSParam()});
        ar.Finish();
        Put("gpsprofiles", "two.lst", ar.Bytes());
    }
    Put("linklines", "json.bin", "\x05{\"x\": 12.5, \"epsg\":4326, \"EPSG\" : \"2154\"}");
    // receivedlines: the family byte (see the target), then the text.
    Put("receivedlines", "label.bin",
        "\x08"
        "5=1001 4=BORNE 7=123.4567 8=98.7654 9=25.432 80=A 100=C");
    Put("receivedlines", "station.bin",
        std::string("\x00"
                    "2=ST1 3=1.55",
                    13));
    Put("receivedlines", "message.bin",
        "\x10"
        "30 5=1001 37=1 38=2 39=3 -1=4");
    Put("receivedlines", "sokkia.bin",
        "\x01"
        "12345678 09876543 12345678\tE571");
    Put("receivedlines", "sokkiastate.bin",
        "\x91"
        "*ST2,5,80,123.4,99.5,E200");
    Put("receivedlines", "ea.bin",
        "\x15"
        "Ea,2011,0,0,0,100,123.4530,45.3000");
    Put("receivedlines", "topcon.bin",
        "\x03"
        "MEASa123\x03\r\nMEASa124\x03");
    Put("receivedlines", "ln100.bin",
        "\x43"
        "@MBATT,3\r@ONUMB,a,b,c,d,e,f,g,h\r@OCOND,1\r@IWCCS,\x06\r@X,\x15");
    Put("receivedlines", "geofennel.bin",
        "\x04"
        "0012345 0900000 0450000");
    Put("receivedlines", "leica.bin",
        "\x02"
        "0177/0001+0000");
    Put("searchreplies", "station.bin", "%R1P,0,0:0,612.345,5123.456,102.5,1.55\r\n");
    Put("searchreplies", "angles.bin", "%R1P,0,0:0,1.234567,1.5\r\n");
    Put("searchreplies", "topcon.bin", "Q3\x03\r\n");
    Put("searchreplies", "sokkia.bin", "*PA 1,0,25,25\r\n");
}

// A network of every kind with an intermediate point, a multimedia object
// linked to the fifth observation and a shares table, each behind its
// record byte.
void SketchMedia() {
    kst::fuzz::SketchMediaDocument doc;
    auto put = [](kst::fuzz::SketchRecord record, const char* name, const std::string& bytes) {
        Put("sketchmedia", name, std::string(1, static_cast<char>(record)) + bytes);
    };
    {
        CReseau network("Plan");
        network.m_pDoc = &doc;
        doc.current = &network;
        double p[6][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, -1}, {1.2, 0}};
        std::vector<XSommetReseau*> v;
        for (int i = 0; i < 6; ++i)
            v.push_back(network.GetOrCreateSommet(p[i], i == 5, true));
        v[0]->m_bFixed = 1;
        const std::pair<std::uint32_t, std::vector<int>> kinds[] = {
            {0, {0, 1}},       {1, {1, 2}},    {2, {0, 1, 3}}, {3, {2, 0, 1}}, {4, {0, 5, 1}},
            {5, {0, 1, 3, 2}}, {6, {0, 4, 1}}, {7, {0, 1, 5}}, {8, {2, 3}}};
        for (const auto& [kind, indices] : kinds) {
            std::vector<XSommetReseau*> list;
            for (int i : indices)
                list.push_back(v[std::size_t(i)]);
            auto* c = new XContrainte(kind, &list, &network);
            c->m_dValeur = kind == 7 ? 1.2 : kind == 2 ? 1.5707963267948966 : 4;
            network.AddContrainte(c);
        }
        network.m_lstContraintes[7]->m_pParent = network.m_lstContraintes[0];
        v[5]->m_pParent = network.m_lstContraintes[7];
        platform::Archive out;
        out.SetDocument(doc.ForArchive());
        network.Serialize(out);
        put(kst::fuzz::SketchRecord::Network, "network-of-every-kind.bin", out.Bytes());
        network.DeleteAll(true);
    }
    {
        XMultimedia object(XEntityExtents{40, 7, 40, 7, 0, 0});
        object.m_pDoc = &doc;
        object.m_pLayer = doc.layers[0].get();
        object.m_strName = "porche";
        object.LinkToVisee(doc.visees[4].get());
        platform::Archive out;
        out.SetDocument(doc.ForArchive());
        out.WriteObject(&object);
        put(kst::fuzz::SketchRecord::Multimedia, "linked-object.bin", out.Bytes());
    }
    {
        CTantieme table;
        table.m_strName = "Immeuble";
        for (const char* lot : {"A", "A", "B"}) {
            auto row = std::make_unique<CElement>();
            row->m_strLot = lot;
            row->m_dSurfBrute = 12.5;
            row->m_dCoeff = 1.1;
            table.AddElement(std::move(row));
        }
        platform::Archive out;
        table.Serialize(out);
        put(kst::fuzz::SketchRecord::Shares, "shares-table.bin", out.Bytes());
    }
}

// A quote of every line kind with criteria, its lines as line types and
// as clipboard data, each behind its reader byte.
void Quantities() {
    CPiece quote;
    quote.m_strCodeClient = "C01";
    quote.m_strAdresse = "1 rue Haute\r\n75001 Paris";
    for (int kind = 0; kind < CArticle::kKindBitCount; ++kind) {
        auto line = std::make_unique<CArticle>();
        line->SetKind(kind);
        line->m_strCode = "L" + std::to_string(kind);
        line->m_dQuantite = kind + 1;
        line->m_dPrixUnitaire = 2.5;
        if (kind == 0)
            for (const char* selection : {"CALQUE=Murs", "(TYPE = LIGNE)"}) {
                auto c = std::make_unique<CCritere>(selection);
                c->m_strFormule = "CRITERE.LONGUEUR";
                c->SetKindBit(CCritere::kBitLigne, true);
                line->m_criteres.push_back(std::move(c));
            }
        quote.m_lignes.push_back(std::move(line));
    }
    quote.ComputeTotals();
    std::vector<const CArticle*> lines;
    for (const auto& l : quote.m_lignes)
        lines.push_back(l.get());
    Put("quantities", "quote.bin", std::string(1, '\0') + quote.WriteToBytes());
    Put("quantities", "line-types.bin", "\x01" + CPiece::WriteLignesTypes(lines));
    Put("quantities", "clipboard.bin", "\x02" + CPiece::WriteArticleList(lines));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <tests/data/fuzz>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir tmp;
    Sites(tmp);
    Drawings();
    Formulas();
    Settings();
    Geodesy(tmp);
    Profiles(tmp);
    Codification();
    CodificationFiles();
    Containers(tmp);
    EntityRecords();
    LongProfileRecord();
    CarnetClipboard();
    EntityClipboard();
    DwgClipboard();
    Instruments();
    ReplaceNotes();
    SketchMedia();
    Quantities();
    return 0;
}
