// The IFC import: the model is looked over here, its shapes worked out by
// the converter program of the program folder, and its products brought
// into the drawing as 3D faces and polylines on a layer per IFC class.
#include "document/CKestDoc.h"

#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "entities/XDisplaySettings.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/ifc/IfcGeometry.h"
#include "platform/system/Processes.h"
#include "platform/system/ReadFile.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

using namespace platform::drawing;
using kst::document::FillText;
using kst::document::ShowStatus;
using kst::document::TellUser;

namespace {

// The model's products as a drawing of their own, one layer per class.
std::unique_ptr<Database> DrawingOfModel(const platform::ifc::Model& model) {
    // Two walks over the products: the first gives each class its layer, the second adds the
    // entities, which need the layer ids.
    auto db = std::make_unique<Database>();
    std::map<std::string, ObjectId> layers;
    {
        auto table = db->Open<SymbolTable>(db->LayerTableId(), OpenMode::ForWrite);
        for (const platform::ifc::Product& product : model.products) {
            // Three walls and two slabs make two layers, not five.
            if (layers.count(product.ifcClass)) continue;
            // A layer the new database already holds under that name is used as it is.
            ObjectId layer = table->GetAt(product.ifcClass);
            if (layer.IsNull()) {
                auto record = std::make_unique<LayerTableRecord>();
                record->SetName(product.ifcClass);
                layer = table->Add(std::move(record));
            }
            layers[product.ifcClass] = layer;
        }
    }
    const auto at = [](const platform::ifc::Point& p) { return Point3d(p.x, p.y, p.z); };
    auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
    for (const platform::ifc::Product& product : model.products) {
        // The first walk filled the map for every product's class, so this lookup never adds a
        // null id.
        const ObjectId layer = layers[product.ifcClass];
        for (const auto& f : product.faces) {
            // The space takes ownership of the face; it is reached again by its id to be given its
            // layer.
            const ObjectId id =
                space->AppendEntity(std::make_unique<DbFace>(at(f[0]), at(f[1]), at(f[2]), at(f[3])));
            db->Open<DbEntity>(id, OpenMode::ForWrite)->SetLayer(layer);
        }
        for (const auto& points : product.polylines) {
            // The polyline joins the model space empty, then receives its vertices in the order of
            // the points.
            const ObjectId id = space->AppendEntity(std::make_unique<Db3dPolyline>());
            auto polyline = db->Open<Db3dPolyline>(id, OpenMode::ForWrite);
            polyline->SetLayer(layer);
            for (const platform::ifc::Point& p : points)
                polyline->AppendVertex(std::make_unique<Db3dPolylineVertex>(at(p)));
        }
    }
    return db;
}

// Longer than any model of a site takes to convert.
constexpr std::chrono::minutes kConverterLimit{5};

// The shapes of the model, from the converter program; throws IfcError
// with what went wrong.
platform::ifc::Model ConvertModel(const std::string& converter, const std::string& path) {
    // With an error code the folder lookup does not throw; on failure /tmp serves instead.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    std::string shapes = ((ec ? std::filesystem::path("/tmp") : folder) / "kestrane-ifc-XXXXXX").string();
    // mkstemp replaces the six X in place, so the string then holds the real name. It also creates
    // the file, which reserves the name; the descriptor is closed because the converter is given
    // the path.
    const int fd = ::mkstemp(shapes.data());
    if (fd < 0) throw platform::ifc::IfcError("aucun fichier temporaire ne peut être créé");
    ::close(fd);
    // Deletes the temporary file on every way out below, the throws included. The error code keeps
    // the removal from throwing inside a destructor.
    struct Remove {
        std::string file;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } removal{shapes};
    // A model that sends the library round in circles costs the user a
    // wait, never the program: the converter is stopped at the limit.
    const platform::ProgramEnd end = platform::RunProgramToEnd(converter, {path, shapes}, kConverterLimit);
    // What the converter said goes to the log; the user is told in French.
    if (!end.errors.empty())
        std::fprintf(stderr, "%s%s", end.errors.c_str(), end.errors.back() == '\n' ? "" : "\n");
    using How = platform::ProgramEnd::How;
    // How the converter ended is settled before its status is read, since the number means a
    // signal in one case and an exit code in the other.
    switch (end.how) {
    case How::kNotStarted:
        throw platform::ifc::IfcError("le convertisseur IFC ne peut pas être lancé");
    case How::kStopped:
        throw platform::ifc::IfcError("le convertisseur IFC n'a pas fini en " +
                                      std::to_string(kConverterLimit.count()) + " minutes et a été arrêté");
    case How::kSignalled:
        throw platform::ifc::IfcError("le convertisseur IFC s'est arrêté sur une erreur (signal " +
                                      std::to_string(end.status) + ")");
    case How::kExited:
        break;
    }
    // Only exit code 0 goes on to the shapes. A code without its own text, such as 1, is told by
    // number: "(état 1)".
    switch (end.status) {
    case 0:
        break;
    case 2:
        throw platform::ifc::IfcError("le modèle ne peut pas être lu par le convertisseur IFC");
    case 3:
        throw platform::ifc::IfcError("le convertisseur IFC ne peut pas écrire les formes du modèle");
    case 4:
        throw platform::ifc::IfcError("le modèle ne contient aucun objet à dessiner");
    default:
        throw platform::ifc::IfcError("le convertisseur IFC s'est arrêté (état " +
                                      std::to_string(end.status) + ")");
    }
    // The text is held in memory, so the file may go when this function returns.
    const std::optional<std::string> text = platform::ReadFileBytes(shapes);
    if (!text) throw platform::ifc::IfcError("la sortie du convertisseur IFC ne peut pas être lue");
    return platform::ifc::ReadGeometryText(*text);
}

} // namespace

std::string XDocDrawing::IfcConverterPath() {
    const std::string folder = GetModulePath();
    // The name is joined without a separator, so the folder must end with one. An unknown folder
    // gives an empty path, which ImportIfc reports as a missing converter.
    return folder.empty() ? std::string() : folder + "KestIfc";
}

// Returns true only once the products are in the document's database. It returns false without a
// message when the drawing back end is off or no file is chosen; the failures caught below are
// logged and shown.
bool CKestDoc::ImportIfc(const std::string& given) {
    if (!XDisplaySettings::Current().dwgBackEnd) return false;
    const std::string converter = IfcConverterPath();
    // Tested before a file is asked for, so the user does not choose one in vain. The program must
    // exist and be executable.
    if (converter.empty() || ::access(converter.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "kestrane: %s: missing\n", converter.c_str());
        TellUser(FillText(GetString(59959), {converter}), kst::document::kIconError);
        return false;
    }
    const std::string path =
        !given.empty() ? given : AskDrawingToImport("Fichiers IFC (*.ifc)|*.ifc|Tous les fichiers (*)|*.*||");
    // Leaving here needs no clean-up, as the progress starts only below.
    if (path.empty()) return false;
    XAppServices* app = GetAppServices();
    if (app) app->BeginProgress("Chargement fichier");
    ShowStatus("Chargement fichier");
    bool result = false;
    try {
        // These bytes serve the check alone; the converter is given the path and not this copy.
        const std::optional<std::string> bytes = platform::ReadFileBytes(path);
        if (!bytes) throw platform::ifc::IfcError("le fichier ne peut pas être ouvert");
        // A damaged file is told with its line, never handed to the library.
        platform::ifc::CheckStepFile(*bytes);
        if (app) app->StepProgress(30, "Chargement: " + path);
        const platform::ifc::Model model = ConvertModel(converter, path);
        // Exit code 4 already tells of an empty model; this covers a converter that ends with 0
        // but whose output yields no product.
        if (model.products.empty())
            throw platform::ifc::IfcError("le modèle ne contient aucun objet à dessiner");
        // Built apart from the document, so a failure up to this point leaves the current drawing
        // as it was.
        std::unique_ptr<Database> drawing = DrawingOfModel(model);
        // A document with a drawing receives the products in it; one without takes over the new
        // database whole.
        if (m_pDwgDatabase)
            m_pDwgDatabase->Insert(*drawing);
        else
            m_pDwgDatabase = std::shared_ptr<Database>(drawing.release());
        result = true;
    } catch (const std::exception& e) {
        // The log and the user get the same reason; result stays false and the closing steps below
        // still run.
        std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
        TellUser(FillText(GetString(59958), {path, e.what()}), kst::document::kIconError);
    }
    if (result) {
        RunDrawingUpdate();
        // Looked up while the current id is still set, so this must come before the reset below.
        // Loaded is set and modified cleared in one write, and the other state bits keep their
        // values.
        if (CFondDePlan* map = m_fondsDePlan.FindById(m_fondsDePlan.m_nCurrentId); map && map->m_nNumber > 0)
            map->m_nState =
                static_cast<std::uint16_t>((map->m_nState | CFondDePlan::kLoaded) & ~CFondDePlan::kModified);
    }
    // Success and caught failure both pass here: no background map stays current, and the progress
    // begun above is ended.
    m_fondsDePlan.m_nCurrentId = 0;
    ShowStatus(" ");
    if (app) app->EndProgress();
    return result;
}
