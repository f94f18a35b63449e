// The GIS export and import commands of the document: the folder, the
// format, the coordinate system and the models of an export, the files of an
// import, and the DXF form that carries GIS values as extended data.
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/GisFiles.h"
#include "document/GisSurveyTables.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XEntityLayer.h"
#include "entities/XShape.h"
#include "geodesy/CTableParametresProjection.h"
#include "gis/CShapeExportFilter.h"
#include "gis/XGisXData.h"
#include "gis/XShapeOgr.h"
#include "gis/sheets/XCaseDocument.h"
#include "platform/drawing/Database.h"
#include "platform/text/Text.h"
#include "settings/CShapeRecord.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

using Icon = XGisExchangeServices::Icon;

// Geometry type given to each GIS object that ConvertXDataToShapes makes from extended data.
constexpr std::int32_t kLineString = 2;

// Without application services the setting counts as on, so ExportShapes writes into the survey's
// own folder and does not ask for one.
bool CreateDirSetting() {
    XAppServices* app = GetAppServices();
    return !app || app->GetOptions().m_bExportShapeCreateDir != 0;
}

// The proposed system: the GNSS setting's, or the survey's own when it has one.
std::string ProposedCoordinateSystem(const XCaseDocument& sheets) {
    // The two grid names are read only because ReadKeyGPSGrilles fills all three strings; the
    // proposal needs the system's name alone.
    std::string name, shiftGrid, geoidGrid;
    ReadKeyGPSGrilles(name, shiftGrid, geoidGrid);
    const std::string own = sheets.GetCaseCoordinateSystemName();
    return own.empty() ? name : own;
}

// Returns 0 both when the projection table cannot be loaded and when the name is not in it. That
// is also the starting value of SExportRun::epsg, so an unknown system exports just as a cancelled
// choice does.
int EpsgOfSystem(const std::string& name) {
    CTableParametresProjection table;
    if (!LoadCurrentTable(table)) return 0;
    const int at = table.FindSysteme(name);
    return at < 0 ? 0 : table.m_Systemes[std::size_t(at)].EpsgCode();
}

// A table without attributes is not hidden: std::all_of is true on an empty range, so the
// emptiness test is what keeps such a table in the export. A null attribute also makes the table
// count as visible.
bool AllFieldsHidden(const CShapeRecordDesc& table) {
    return !table.m_arrAttributes.empty() &&
           std::all_of(table.m_arrAttributes.begin(), table.m_arrAttributes.end(),
                       [](const auto& f) { return f && (f->m_nEditable & kShapeFieldNotExported) != 0; });
}

// The wait cursor over a long step, restored on every way out.
class BusyScope {
public:
    // Keeps a reference, so the services must outlive the scope.
    explicit BusyScope(XGisExchangeServices& services) : m_services(services) { m_services.SetBusy(true); }
    ~BusyScope() { m_services.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    XGisExchangeServices& m_services;
};

// State gathered over the tables and models of one export. Once false, ok stays false, while
// failed and written are sums; an epsg of 0 means that no coordinate system was found or chosen.
struct SExportRun {
    XOgrFormat format;
    std::string folder;
    int epsg = 0;
    bool ok = true;
    int failed = 0;
    int written = 0;
};

void ExportTables(CKestDoc& doc, SExportRun& run, const CShapeExportFilter* model,
                  XGisExchangeServices& services) {
    XDocCodification& codification = *CodificationOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    // The names are copied first and each table is looked up again by name, so the loop holds no
    // iterator into the directory while ExportShapeTable works on the document.
    std::vector<std::string> names;
    for (const auto& table : codification.m_shapeDirectory.m_arrRecords)
        if (table) names.push_back(table->m_strName);
    for (const std::string& name : names) {
        const CShapeRecordDesc* table = codification.m_shapeDirectory.Find(name);
        if (!table || AllFieldsHidden(*table)) continue;
        // A model restricts the export to the tables it lists; a null model lets every table with
        // a visible field through.
        if (model &&
            std::find(model->m_arrTables.begin(), model->m_arrTables.end(), name) == model->m_arrTables.end())
            continue;
        // With a model its codes narrow the objects too. A table left with no object is skipped
        // before any file is made for it.
        std::vector<const XShape*> objects;
        if (CollectTableObjects(objects, drawing.GetEntityList().Items(), name, true,
                                model ? &model->m_arrCodes : nullptr) == 0)
            continue;
        // The model's name keeps apart the files of a table that several models export: table
        // "ROAD" under models "A" and "B" gives "ROAD-A" and "ROAD-B".
        const std::string layer = model ? name + "-" + model->m_strName : name;
        int failed = 0, written = 0;
        // A failing table marks the run but does not stop it; the tables after it are still
        // written.
        if (!ExportShapeTable(doc, run.format, run.folder, layer, name, objects, run.epsg, services, &failed,
                              &written))
            run.ok = false;
        run.failed += failed;
        run.written += written;
    }
}

// Whether any table of the directory has an object an export could write.
bool HasGisObjects(const CKestDoc& doc) {
    const XDocCodification& codification = *CodificationOf(&doc);
    const XDocDrawing& drawing = *DrawingOf(&doc);
    const std::vector<XEntity*> entities = drawing.GetEntityList().Items();
    // Unlike ExportTables, this test does not leave out tables whose fields are all hidden. A
    // drawing can therefore pass here and still write nothing, which ExportShapes reports at its
    // end from the written count.
    for (const auto& table : codification.m_shapeDirectory.m_arrRecords) {
        std::vector<const XShape*> objects;
        if (table && CollectTableObjects(objects, entities, table->m_strName, true) > 0) return true;
    }
    return false;
}

// The survey's points and coded lines, for a site that keeps no GIS
// objects: a delivery is never an empty folder.
void ExportSurvey(const SGisTable& points, const SGisTable& lines, SExportRun& run,
                  XGisExchangeServices& services) {
    for (const SGisTable* table : {&points, &lines}) {
        // An empty table makes no file, so a survey with points but no coded lines delivers the
        // points alone.
        if (table->m_objects.empty()) continue;
        const SOgrExportResult r =
            ExportOgrTable(run.format, run.folder, table->m_name, *table, run.epsg, services);
        // A cancelled write counts as a failed run, although the objects written before it are
        // still added to the total.
        if (!r.m_ok || r.m_cancelled) run.ok = false;
        run.failed += r.m_failed;
        run.written += r.m_written;
    }
}

// A folder the export made goes again when the export leaves it empty,
// whichever way the export ends.
class MadeFolder {
public:
    // Must be built before the folder is created, because it records whether the path was there
    // beforehand. An empty path counts as existing, so the destructor then leaves everything
    // alone.
    explicit MadeFolder(const std::string& planned) : m_planned(planned) {
        std::error_code ec;
        m_existed = planned.empty() || std::filesystem::exists(planned, ec);
    }
    ~MadeFolder() {
        std::error_code ec;
        // Only an empty directory is removed, and an error while looking at it leaves it in place.
        // The error_code overloads report failures without throwing filesystem errors out of a
        // destructor, which may be running during unwinding.
        if (!m_existed && std::filesystem::is_directory(m_planned, ec) &&
            std::filesystem::is_empty(m_planned, ec) && !ec)
            std::filesystem::remove(m_planned, ec);
    }
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder& operator=(const MadeFolder&) = delete;

private:
    std::string m_planned;
    bool m_existed = true;
};

} // namespace

bool CreateJobDir(const CKestDoc& doc, std::string& folder, XGisExchangeServices& services) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    return CreateJobDirFor(fieldBook.GetPathName(), folder, services);
}

// Works through the choices before it writes: what there is to deliver, the folder, the format and
// models, then the coordinate system. Each early return passes through the destructor of made, so
// giving up in a later dialog leaves no empty folder behind.
bool ExportShapes(CKestDoc& doc, const std::string& driver, const std::string& extension,
                  const std::string& initialFolder, XGisExchangeServices& services) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    SExportRun run;
    // A site without GIS objects delivers its survey instead; with nothing
    // at all to write, the user is told before any folder is made.
    const bool gisObjects = HasGisObjects(doc);
    SGisTable surveyPoints, surveyLines;
    if (!gisObjects) {
        surveyPoints = BuildSurveyPointTable(doc);
        surveyLines = BuildSurveyLineTable(doc);
        if (surveyPoints.m_objects.empty() && surveyLines.m_objects.empty()) {
            services.ShowMessage(GetString(60130), Icon::Information);
            return false;
        }
    }
    // Declared outside the branch so that it lives until the function returns. It stays null for a
    // folder the user chose, which is therefore not removed even if it ends up empty.
    std::unique_ptr<MadeFolder> made;
    if (CreateDirSetting()) {
        made = std::make_unique<MadeFolder>(CutAtExtension(fieldBook.GetPathName()));
        if (!CreateJobDir(doc, run.folder, services)) return false;
    } else {
        // The initial folder is only the dialog's starting value; accepting with an empty path
        // ends the export like Cancel.
        run.folder = initialFolder;
        if (!services.ChooseFolder("Bibliothèques", run.folder) || run.folder.empty()) return false;
    }

    std::vector<std::string> models;
    if (driver.empty()) {
        // The dialog's index refers to offered but is used on rows, so GetShapeFormats and
        // BuildShapeFormats must list the same formats in the same order for a given mode.
        const std::vector<CShapeFormat> offered = GetShapeFormats(fieldBook.IsDwgMode());
        const std::vector<XOgrFormat> rows = BuildShapeFormats(fieldBook.IsDwgMode());
        int chosen = 0;
        if (!services.ChooseExportFormat(&doc, offered, chosen, models)) return false;
        // The index comes back from the dialog, so it is checked against rows before use; the cast
        // to size_t is only sound once negative values are ruled out.
        if (chosen < 0 || std::size_t(chosen) >= rows.size()) return false;
        run.format = rows[std::size_t(chosen)];
    } else {
        // A named driver skips the format dialog, so models stays empty and the tables are
        // exported whole, with no driver options.
        run.format = {driver, driver, extension, {}};
    }
    // Branches off before the GDAL checks and the coordinate system, which the DXF form does not
    // go through. Its file lands beside the survey: for "rue.kst" that is "rue.dxf", not the
    // folder "rue", so a folder made above is still empty and goes again on return.
    if (run.format.m_driver == "DxfPCI") return ExportDxfAttributes(doc, services);

    if (!IsGdalVersionSupported()) {
        services.ShowMessage("version de gdal installée non conforme", Icon::Information);
        return false;
    }
    // Cancel writes the files without a coordinate system.
    std::string system = ProposedCoordinateSystem(*SheetsOf(&doc));
    // The dialog starts on the proposed system and changes the string in place; on Cancel the code
    // stays 0.
    if (services.ChooseCoordinateSystem(system)) run.epsg = EpsgOfSystem(system);

    if (!IsOgrDriverAvailable(run.format.m_driver)) {
        services.ShowMessage(
            platform::text::Format("%s : pilote non disponible.", run.format.m_driver.c_str()), Icon::Error);
        return false;
    }

    // The wait cursor, and the progress of the tables, until the end.
    const BusyScope busy(services);
    // A survey delivery pays no heed to models chosen in the dialog, since they select GIS tables
    // and codes and there are no GIS objects here.
    if (!gisObjects) {
        ExportSurvey(surveyPoints, surveyLines, run, services);
    } else if (models.empty()) {
        ExportTables(doc, run, nullptr, services);
    } else {
        const std::string pathBase = ShapeModelPathBase(codification.GetCodificationPathBase());
        for (const std::string& name : models) {
            CShapeExportFilter model;
            model.m_strName = name;
            // Models are loaded one at a time, just before their tables are written. One that
            // fails to load ends the export at once: the files of the models before it stay in the
            // folder, and the count of failed objects is not shown.
            const CShapeExportFilter::LoadResult loaded = model.Load(pathBase);
            if (loaded != CShapeExportFilter::LoadResult::Ok) {
                const std::string why =
                    ExportModelLoadMessage(loaded, CShapeExportFilter::FileName(pathBase, name).string());
                if (!why.empty()) services.ShowMessage(why, Icon::Warning);
                services.ShowMessage(
                    platform::text::Format("Impossible de charger le modèle %s\n Export interrompu",
                                           name.c_str()),
                    Icon::Information);
                return false;
            }
            ExportTables(doc, run, &model, services);
        }
    }
    // A table or objects that could not be written are said, not passed over.
    if (run.failed > 0)
        services.ShowMessage(platform::text::Format("%d objet(s) SIG n'ont pas pu être exportés", run.failed),
                             Icon::Warning);
    // Tables whose objects the choice left out write nothing: said, not a
    // success over an empty folder.
    if (run.ok && run.failed == 0 && run.written == 0) {
        services.ShowMessage(GetString(60131), Icon::Information);
        return false;
    }
    // Tables are tracked by ok and single objects by failed; either one is enough to make the
    // result false.
    const bool ok = run.ok && run.failed == 0;
    // A whole export is said too, so that the last status line is not a
    // driver's warning about a step that went well.
    if (ok && gisObjects)
        services.StatusText(platform::text::Format("Export SIG terminé : %d objet(s) écrit(s) dans %s",
                                                   run.written, run.folder.c_str()));
    else if (ok)
        services.StatusText(
            FillMessage(GetString(60132), {std::to_string(surveyPoints.m_objects.size()),
                                           std::to_string(surveyLines.m_objects.size()), run.folder}));
    return ok;
}

// Pairs of label and pattern separated by "|" and closed by "||", with ";" between the patterns of
// one entry. A const at namespace scope is local to its file by default; the extern declaration in
// GisFiles.h is what makes this one visible elsewhere.
const char* const kGisImportFilter =
    "ShapeFile (*.shp)|*.shp|Esri personal géodatabase (*.mdb)|*.mdb|GML (*.gml)|*.gml|Mapinfo TAB MIF/MID "
    "(*.tab;*.mif)|*.tab;*.mif|GeoJSON (*.json)|*.json|Fichier texte GeoConcept "
    "(*.txt;*.gxt)|*.gxt;*.txt|EdiGéo "
    "(*.thf)|*.thf|PCI DXF (*.dxf)|*.dxf|geopackage (*.gpkg)|*.gpkg|Tous les fichiers (*)|*.*||";

bool ImportShapes(CKestDoc& doc, XGisExchangeServices& services) {
    std::vector<std::string> paths;
    if (!services.ChooseFilesToOpen(kGisImportFilter, paths)) return false;
    return ImportShapePaths(doc, paths, services);
}

bool ImportShapePaths(CKestDoc& doc, const std::vector<std::string>& paths, XGisExchangeServices& services) {
    XDocCodification& codification = *CodificationOf(&doc);
    const BusyScope busy(services);
    for (const std::string& path : paths) {
        // DXF paths are taken out here, so ImportShapeFiles gets one GDAL file at a time and the
        // order of the choice is kept. A DXF file that cannot be read does not stop the loop, as
        // ImportDxfAttributes returns true regardless.
        if (IsDxfImportPath(path)) {
            ImportDxfAttributes(doc, path, services);
            continue;
        }
        // Leaving here also skips the import rules, even for the files already read.
        if (!ImportShapeFiles(doc, {path}, services)) return false;
    }
    // The rules are offered once, after the last file, so they see the objects of the whole
    // import. Their outcome only picks the message; the import itself still returns true.
    if (codification.m_arrShapeRules.GetCount() > 0 &&
        services.AskYesNo("Voulez-vous affecter les données suivant les règles d'importation?")) {
        if (ApplyShapeToObjectRules(doc, true))
            services.ShowMessage("Affectation de données réussie", Icon::Information);
        else
            services.ShowMessage("Erreur dans l'affectation de données, reportez vous à la fenêtre résultat",
                                 Icon::Information);
    }
    return true;
}

bool ImportDxfAttributes(CKestDoc& doc, const std::string& path, XGisExchangeServices& services) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    if (!fieldBook.IsDwgMode()) return true;
    // The conversion walks the whole drawing, not just what this file added, so entities that were
    // already there with readable GIS values are converted as well.
    if (drawing.ImportDwgDxf(path)) ConvertXDataToShapes(doc, services);
    return true;
}

// For each entity, reads its extended data as parallel names and values, finds or widens the table
// named after its layer, fills a record from them, and then puts the entity inside the new GIS
// object. An entity that fails a step before the GIS object is added stays in the drawing as it
// was.
int ConvertXDataToShapes(CKestDoc& doc, XGisExchangeServices& services) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& docDrawing = *DrawingOf(&doc);
    if (!fieldBook.IsDwgMode() || !docDrawing.GetDwgDatabase()) return 0;
    int made = 0;
    // The walk adds GIS objects and takes entities out: it goes over a copy.
    const std::vector<XEntity*> entities = docDrawing.GetEntityList().Items();
    for (XEntity* entity : entities) {
        // GIS objects are passed over, so none becomes the member of another.
        if (!entity || entity->m_nKind == XShape::kKind) continue;
        const platform::drawing::ObjectId id = entity->GetDbObjectId();
        // Without a live database object there is no extended data to read.
        if (id.IsNull() || !id.IsValid() || id.IsErased()) continue;
        std::vector<std::string> names, values;
        // An entity that cannot be opened or read is skipped, and the walk goes on. The opened
        // object goes out of scope with this block, before the entity is taken out of the drawing
        // below.
        try {
            auto object = id.Open<platform::drawing::DbObject>(platform::drawing::OpenMode::ForRead);
            if (!ReadGisXData(*object, names, values)) continue;
        } catch (const std::exception&) {
            continue;
        }
        // An entity without a layer yields an empty name, for which AddTextTable returns null, so
        // the entity is left alone.
        const std::string layerName = entity->m_pLayer ? entity->m_pLayer->GetLayerName() : std::string();
        // Both lists are changed by this call: they come back with one entry for each field of the
        // table, those the entity lacks having an empty text.
        CShapeRecordDesc* table = AddTextTable(doc, layerName, names, values, services);
        if (!table) continue;
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = kLineString;
        CShapeRecord& record = shape->CreateRecord(*table);
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
            if (CShapeField* field = record.Find(names[i])) CShapeRecord::SetValueFromText(*field, values[i]);
        // The raw pointer is needed because the next line moves the object into the drawing. The
        // GIS object goes in before the entity comes out, so a refused addition does not lose the
        // entity.
        XShape* raw = shape.get();
        if (!docDrawing.AddEntityToLayer(layerName, std::move(shape))) continue;
        // The entity is drawn again as the GIS object's member (its mirror
        // is made anew, without the values it carried).
        std::unique_ptr<XEntity> member = docDrawing.RemoveEntity(entity);
        // release() gives up ownership here, so from now on the member belongs to the GIS object.
        if (member) raw->AddMember(member.release());
        // Published only once the object is in the drawing, so a refused one leaves no record in
        // the document's attributes.
        record.PublishToDocument(*ShapeAttributesOf(&doc));
        ++made;
    }
    if (made > 0) fieldBook.SetModifiedFlag(true);
    return made;
}

bool ExportDxfAttributes(CKestDoc& doc, XGisExchangeServices& services) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& docDrawing = *DrawingOf(&doc);
    if (!fieldBook.IsDwgMode()) return false;
    platform::drawing::Database* db = docDrawing.GetDwgDatabase();
    if (!db) return false;
    const std::filesystem::path path = DxfAttributesPath(fieldBook.GetPathName());
    if (path.empty()) return false;
    // The values are put on the entities of the document's database first, and the database is
    // then written whole; the write has to come last for the file to hold them.
    for (XEntity* entity : docDrawing.GetEntityList().Items()) {
        // The kind tag is what makes the static_cast below valid.
        if (!entity || entity->m_nKind != XCode::kKind) continue;
        auto* code = static_cast<XCode*>(entity);
        const XShape* shape = code->GetShapeData();
        const std::vector<XEntity*>& graphics = code->GetGraphics();
        if (!shape || graphics.empty()) continue;
        // An alignment carries the values on its second drawn entity.
        const bool alignment = dynamic_cast<const XAlignement*>(code) != nullptr;
        // An alignment with a single drawn entity is skipped and does not fall back to its first.
        // With two or more it uses index 1, while other coded objects use index 0.
        if (alignment && graphics.size() < 2) continue;
        const XEntity* target = graphics[alignment ? 1 : 0];
        if (target) WriteXData(*shape, *db, target->GetDbObjectId(), services);
    }
    return WriteDxfR12(*db, path, services);
}
