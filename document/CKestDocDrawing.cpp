// The survey document's drawing: bringing its layers, line types, text
// styles, blocks and entities in line with the drawing database after a
// read, the drawing imports, the site's own drawing at opening and at
// saving, and the background maps' own files.
#include "document/CKestDoc.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "document/DocumentMessages.h"
#include "document/PlanContent.h"
#include "document/XAppServices.h"
#include "document/XDrawingRecovery.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityRows.h"
#include "entities/XMLeader.h"
#include "entities/XRasterImage.h"
#include "entities/XRef.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnConverter.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/system/Folders.h"
#include "platform/system/HeapRoom.h"
#include "settings/DrawingViewSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XJoinFaces.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

using namespace platform::drawing;
using kst::document::FillText;
using kst::document::ShowDrawingReadFailure;
using kst::document::ShowStatus;
using kst::document::TellUser;

namespace {

bool DwgBackEnd() {
    return XDisplaySettings::Current().dwgBackEnd;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The progress of the update, when the application shows one.
void Step(int percent, std::uint32_t text) {
    ShowStatus(GetString(text));
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, GetString(text));
}

// An object of the program's own classes that no entity mirrors is the
// drawing of an observation or a station: the site makes it again after
// opening, so that no file of the drawing keeps it.
bool IsDrawnBySite(const DbEntity& object) {
    const XEntity* entity = XEntity::FromDbObject(&object);
    return entity ? !IsDrawnByItsCode(entity) : object.CustomClass() == nullptr;
}

// The site rebuilds the mirrors of its sketches after every load: a
// dimension of a sketch saved with the companion would come back twice.
bool IsRebuiltFromSite(const DbEntity& object) {
    const XEntity* entity = XEntity::FromDbObject(&object);
    return entity && (entity->m_nKind == XContrainte::kKind || entity->m_nKind == XSommetReseau::kKind ||
                      entity->m_nKind == XRef::kKind);
}

// A typeface longer than the 31 characters a screen font's face holds is
// cut in the face only; the style keeps its whole font name.
constexpr std::size_t kFaceNameChars = 31;

// A pixel of the screen is a quarter of a millimetre of paper.
constexpr double kPaperMillimetresPerPixel = 0.25;

// The density at which the survey's screen drawing goes to a file: at the
// site's scale, else at its codification's reference scale.
double PlanPixelsPerUnit(const CKestDoc& doc) {
    double scale = doc.GetScaleDenominator();
    if (!(scale > 0)) scale = doc.GetReferenceScaleDenominator();
    if (!(scale > 0)) scale = 200;
    return 1000.0 / (kPaperMillimetresPerPixel * scale);
}

// A file holds what the drawing view shows of the survey; without a view,
// what a view would show, from its stored filter.
class ViewLabelsForFile {
public:
    explicit ViewLabelsForFile(CKestDoc& doc) : m_doc(doc) {
        std::int32_t numptVisee = 1, numptPoint = 1, numptStation = 1, altiVisee = 0, altiPoint = 0,
                     altiStation = 0, codeVisee = 0;
        if (!doc.m_viseeLabelsOfView || !doc.m_stationLabelsOfView)
            ReadKeyAffichage(numptVisee, numptPoint, numptStation, altiVisee, altiPoint, altiStation,
                             codeVisee);
        if (!doc.m_viseeLabelsOfView) {
            m_visees = true;
            CViseeDocument::ViseeLabels stored;
            stored.nameSightings = numptVisee != 0;
            stored.nameKnown = numptPoint != 0;
            stored.heightSightings = altiVisee != 0;
            stored.heightKnown = altiPoint != 0;
            stored.code = codeVisee != 0;
            doc.m_viseeLabelsOfView = [stored](CViseeDocument::ViseeLabels& labels) {
                labels = stored;
                return true;
            };
        }
        if (!doc.m_stationLabelsOfView) {
            m_stations = true;
            const bool names = numptStation != 0, altitudes = altiStation != 0;
            doc.m_stationLabelsOfView = [names, altitudes](bool& n, bool& a) {
                n = names;
                a = altitudes;
                return true;
            };
        }
    }
    ~ViewLabelsForFile() {
        if (m_visees) m_doc.m_viseeLabelsOfView = {};
        if (m_stations) m_doc.m_stationLabelsOfView = {};
    }
    ViewLabelsForFile(const ViewLabelsForFile&) = delete;
    ViewLabelsForFile& operator=(const ViewLabelsForFile&) = delete;

private:
    CKestDoc& m_doc;
    bool m_visees = false, m_stations = false;
};

// The screen drawing of an observation's or a station's mirror as a design
// file holds it, as the DXF companion does: at the plan's density, upright,
// each primitive a plain element on the mirror's level, a symbol as its
// strokes. The heights are the primitives' own.
class DgnFileDrawer : public ViewportDrawer {
public:
    DgnFileDrawer(DgnDatabase& target, double pixelsPerUnit, DgElementId level)
        : m_db(target), m_density(pixelsPerUnit), m_level(level) {}

    void PixelDensity(const Point3d&, double& px, double& py) const override { px = py = m_density; }
    // Paper: the labels take its complement.
    std::uint32_t BackgroundColor() const override { return 0xFFFFFF; }
    void SetColor(short color) override {
        m_color = color <= 0 || color >= 256 ? kDgColorByLevel : static_cast<std::uint32_t>(color);
    }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        if (points.size() == 1) return Point(points[0]);
        if (points.size() < 2) return;
        if (points.size() == 2 && !closed) {
            auto line = std::make_unique<DgLine3d>();
            line->m_writeOpens = 1;
            line->SetStartPoint(points[0]);
            line->SetEndPoint(points[1]);
            Add(std::move(line));
            return;
        }
        std::vector<Point3d> vertices = points;
        if (closed) vertices.push_back(points.front());
        auto string = std::make_unique<DgLineString3d>();
        string->m_writeOpens = 1;
        string->SetVertices(std::move(vertices));
        Add(std::move(string));
    }
    void Polygon(const std::vector<Point3d>& points) override {
        if (points.size() < 3) return Polyline(points, false);
        std::vector<Point3d> vertices = points;
        vertices.push_back(points.front());
        auto shape = std::make_unique<DgShape3d>();
        shape->m_writeOpens = 1;
        shape->SetVertices(std::move(vertices));
        Add(std::move(shape));
    }
    void Text(const TextPrimitive& text) override {
        auto made = std::make_unique<DgText3d>();
        made->m_writeOpens = 1;
        made->SetText(text.text);
        DgTextProperties props;
        props.origin = text.position;
        props.height = text.height > 0 ? text.height : 1;
        props.length = props.height * (text.widthFactor > 0 ? text.widthFactor : 1);
        props.rotation = text.rotation;
        made->SetTextProperties(props);
        Add(std::move(made));
    }
    void Point(const Point3d& p) override {
        auto line = std::make_unique<DgLine3d>();
        line->m_writeOpens = 1;
        line->SetStartPoint(p);
        line->SetEndPoint(p);
        Add(std::move(line));
    }
    void Circle(const Point3d& center, double radius, const Vector3d& normal) override {
        if (normal != Vector3d::UnitZ()) return ViewportDrawer::Circle(center, radius, normal);
        auto ellipse = std::make_unique<DgEllipse3d>();
        ellipse->m_writeOpens = 1;
        ellipse->SetOrigin(center);
        ellipse->SetAxes(radius, radius);
        Add(std::move(ellipse));
    }
    void Arc(const Point3d& center, double radius, const Vector3d& normal, double start,
             double end) override {
        if (normal != Vector3d::UnitZ()) return ViewportDrawer::Arc(center, radius, normal, start, end);
        auto arc = std::make_unique<DgArc3d>();
        arc->m_writeOpens = 1;
        arc->SetOrigin(center);
        arc->SetAxes(radius, radius);
        double sweep = end - start;
        while (sweep <= 0)
            sweep += 2 * M_PI;
        arc->SetAngles(start, sweep);
        Add(std::move(arc));
    }

    // A symbol is a cell of its strokes, named as the DXF names its block.
    void BeginSymbol(const std::string& name, const Point3d& insertion) override {
        auto cell = std::make_unique<DgCellHeader3d>();
        cell->m_writeOpens = 1;
        cell->SetName(name);
        cell->SetOrigin(insertion);
        m_cell = DgElementId();
        m_cell = Add(std::move(cell));
    }
    void EndSymbol() override { m_cell = DgElementId(); }

private:
    DgElementId Add(std::unique_ptr<DgGraphicsElement> element) {
        if (!m_level.IsNull()) element->SetLevelId(m_level);
        element->SetColor(m_color);
        // A symbol's strokes go with their cell, which bears the mark.
        if (m_cell.IsNull()) element->AddLinkage(MakeClassLinkage(CKestDoc::kSurveyDrawingMark));
        element->m_writeOpens = 0;
        element->m_changed = false;
        if (!m_cell.IsNull()) return m_db.AddComponent(m_cell, std::move(element));
        return m_db.AddElement(m_db.DefaultModelId(), std::move(element));
    }
    DgElementId m_cell;
    DgnDatabase& m_db;
    double m_density;
    DgElementId m_level;
    std::uint32_t m_color = kDgColorByLevel;
};

// The observations and stations in the design file written from the site,
// as the DXF companion has them: each mirror, a plain mark, with what the
// screen draws of it; those a code draws are in the file by their code.
void AddSurveyDrawing(const CKestDoc& doc, const DgnDatabase& source, DgnDatabase& target) {
    const double density = PlanPixelsPerUnit(doc);
    std::vector<const XEntity*> survey;
    for (const CVisee* v : doc.m_arrVisees.Items())
        survey.push_back(v);
    for (const CStationVavo* s : doc.m_arrStations.Items())
        survey.push_back(s);
    for (const XEntity* e : survey) {
        if (!e || IsDrawnByItsCode(e)) continue;
        const DgElementId id = e->DgnId();
        if (id.IsNull() || id.GetDatabase() != &source || !id.IsValid() || id.IsErased()) continue;
        const auto* mirror = dynamic_cast<const DgGraphicsElement*>(source.Lookup(id.GetNumber()));
        if (!mirror || !mirror->CustomClass()) continue;
        // A 3D site's marks keep their heights, as its other elements do;
        // a 2D site's file stays 2D, whatever class its marks are of.
        if (doc.Is3D() && !target.Is3d())
            static_cast<DgModel*>(target.Lookup(target.DefaultModelId().GetNumber()))->Set3d(true);
        const DgElementId mark = source.CloneElement(id, target, target.DefaultModelId());
        auto* copy = dynamic_cast<DgGraphicsElement*>(target.Lookup(mark.GetNumber()));
        if (copy) {
            copy->m_writeOpens = 1;
            copy->AddLinkage(MakeClassLinkage(CKestDoc::kSurveyDrawingMark));
            copy->m_writeOpens = 0;
            copy->m_changed = false;
        }
        // The mark stands at the point's height, in a 2D site too.
        if (const auto* visee = dynamic_cast<const CVisee*>(e); visee && !visee->IsAngleOnly())
            if (auto* line = dynamic_cast<DgLine*>(copy)) {
                line->m_writeOpens = 1;
                line->SetStartPoint({line->StartPoint().x(), line->StartPoint().y(), visee->m_dZpt});
                line->SetEndPoint({line->EndPoint().x(), line->EndPoint().y(), visee->m_dZpt});
                line->m_writeOpens = 0;
                line->m_changed = false;
            }
        DgnFileDrawer drawer(target, density, copy ? copy->LevelId() : DgElementId());
        mirror->ViewportDraw(drawer);
    }
}

} // namespace

// The update sequence, in the order the Parts fix: each step may rely on the
// tables of the steps before it.
void CKestDoc::RunDrawingUpdate() {
    // The labels of coded points drawn from now on take the application's
    // setting for the length that earns a leader.
    XMLeader::MinLenForLeader() = kst::document::DocumentOptions().m_wMinLenForLeader;
    ApplyImageLimits();
    Step(50, 26058);
    LoadStylesFromDatabase();
    Step(60, 26059);
    LoadLineTypesFromDatabase();
    Step(70, 26060);
    LoadLayersFromDatabase();
    Step(80, 26061);
    LoadBlocksFromDatabase();
    Step(90, 26062);
    LoadEntitiesFromDatabase();
    JoinImportedFaces();
    Step(100, 26063);
    TellImageNotices();
}

void CKestDoc::ApplyImageLimits() {
    const XGeneralOptions& options = kst::document::DocumentOptions();
    XRasterImage::Limits limits;
    // A setting of 0 or less keeps the default rather than refusing every picture.
    if (options.m_nImageMegapixelsMax > 0)
        limits.pixels = static_cast<std::uint64_t>(options.m_nImageMegapixelsMax) * 1'000'000;
    if (options.m_nImagesMoMax > 0) limits.bytes = static_cast<std::uint64_t>(options.m_nImagesMoMax) << 20;
    XRasterImage::SetLimits(limits);
}

void CKestDoc::TellImageNotices() {
    const std::vector<std::string> notices = XRasterImage::TakeNotices();
    if (notices.empty()) return;
    std::string text;
    for (const std::string& notice : notices)
        text += (text.empty() ? "" : "\n") + notice;
    kst::document::TellUser(text);
}

void CKestDoc::LoadStylesFromDatabase() {
    DwgBackEnd() ? LoadStylesFromDwg() : LoadStylesFromDgn();
}

void CKestDoc::LoadLineTypesFromDatabase() {
    DwgBackEnd() ? LoadLineTypesFromDwg() : LoadLineTypesFromDgn();
}

void CKestDoc::LoadLayersFromDatabase() {
    DwgBackEnd() ? LoadLayersFromDwg() : LoadLayersFromDgn();
    UpdateAllViews(nullptr, 47);
}

void CKestDoc::LoadBlocksFromDatabase() {
    DwgBackEnd() ? LoadBlocksFromDwg() : LoadBlocksFromCellLibrary();
}

void CKestDoc::LoadEntitiesFromDatabase() {
    DwgBackEnd() ? LoadEntitiesFromDwg() : LoadEntitiesFromDgn();
    // The boxes' records live in their cells, read back with the entities.
    RebuildCasesFromCells();
}

void CKestDoc::LoadStylesFromDwg() {
    if (!m_pDwgDatabase) return;
    Database& db = *m_pDwgDatabase;
    for (ObjectId id : db.Open<SymbolTable>(db.TextStyleTableId())->Records()) {
        XStyle* style = nullptr;
        for (XStyle* s : m_arrStyles.Items())
            if (s->m_idDwg == id.GetHandle()) style = s;
        if (!style) style = m_arrStyles.Add(std::make_unique<XStyle>());
        const auto record = id.Open<TextStyleTableRecord>();
        style->m_idDwg = id.GetHandle();
        style->m_strName = record->Name();
        style->m_dEpaisseur = record->XScale();
        style->m_dHauteur = record->TextSize();
        style->m_dInclinaison = record->ObliquingAngle();
        style->m_strPolice = record->FileName();
        style->m_strDisplayFace = record->FileName().substr(0, kFaceNameChars);
        style->m_nDisplayEscapement = static_cast<std::int32_t>(record->ObliquingAngle() * 10);
    }
    for (std::ptrdiff_t i = m_arrStyles.GetCount() - 1; i >= 0; --i) {
        XStyle* style = m_arrStyles[i];
        if (style && !ObjectId(&db, style->m_idDwg).IsValid()) m_arrStyles.RemoveAt(i);
    }
}

void CKestDoc::LoadLineTypesFromDwg() {
    if (!m_pDwgDatabase) return;
    Database& db = *m_pDwgDatabase;
    for (ObjectId id : db.Open<SymbolTable>(db.LinetypeTableId())->Records()) {
        auto* type = static_cast<XLineType*>(FindLineTypeById(id));
        if (!type) {
            type = m_arrLineTypes.Add(std::make_unique<XLineType>());
            type->m_pDoc = this;
        }
        const auto record = id.Open<LinetypeTableRecord>();
        type->m_idDwg = id;
        type->m_strName = record->Name();
        type->m_strDescription = record->Comments();
    }
    // A line type the database lacks stays when a layer names it (it is
    // written back), else it goes.
    for (std::ptrdiff_t i = m_arrLineTypes.GetCount() - 1; i >= 0; --i) {
        XLineType* type = m_arrLineTypes[i];
        if (!type || (type->m_idDwg.GetDatabase() == &db && type->m_idDwg.IsValid())) continue;
        bool kept = false;
        for (XLayer* layer : m_arrLayers.Items())
            if (layer->m_strLineType == type->m_strName && type->WriteToDwg(db)) {
                kept = true;
                break;
            }
        if (kept) continue;
        // Entities may still point at it: it stays until nothing does.
        bool used = false;
        for (XEntity* e : m_lstEntities.Items())
            used = used || e->m_pLineType == type;
        if (used) continue;
        if (m_pCurLineType == type) m_pCurLineType = nullptr;
        m_arrLineTypes.RemoveAt(i);
    }
}

void CKestDoc::LoadLayersFromDwg() {
    if (!m_pDwgDatabase) return;
    Database& db = *m_pDwgDatabase;
    for (ObjectId id : db.Open<SymbolTable>(db.LayerTableId())->Records()) {
        auto* layer = static_cast<XLayer*>(FindLayerById(id));
        if (!layer) layer = m_arrLayers.Add(std::make_unique<XLayer>(this));
        const auto record = id.Open<LayerTableRecord>();
        layer->m_idDwgLayer = id;
        layer->m_strName = record->Name();
        layer->m_nColor = static_cast<std::uint16_t>(record->Color());
        layer->m_bOn = record->IsOff() ? 0 : 1;
        layer->m_nFlags = static_cast<std::uint16_t>(
            record->IsFrozen() ? (layer->m_nFlags | XLayer::kFrozen) : (layer->m_nFlags & ~XLayer::kFrozen));
        if (record->LinetypeId().IsValid())
            layer->m_strLineType = record->LinetypeId().Open<LinetypeTableRecord>()->Name();
        layer->m_pDoc = this;
    }
    // The document's layers the database lacks are written into it; one
    // that cannot be goes, unless entities still stand on it.
    for (std::ptrdiff_t i = m_arrLayers.GetCount() - 1; i >= 0; --i) {
        XLayer* layer = m_arrLayers[i];
        if (!layer || (layer->m_idDwgLayer.GetDatabase() == &db && layer->m_idDwgLayer.IsValid())) continue;
        layer->m_idDwgLayer = {};
        if (layer->WriteToDwg() || layer->m_nEntities > 0) continue;
        if (m_pCurLayer == layer) m_pCurLayer = nullptr;
        m_arrLayers.RemoveAt(i);
    }
    if (XLayer* current = static_cast<XLayer*>(FindLayerById(db.Clayer())))
        SetCurrentLayer(current);
    else if (!m_pCurLayer && !m_arrLayers.IsEmpty())
        SetCurrentLayer(FindLayer("0") ? FindLayer("0") : m_arrLayers[0]);
}

void CKestDoc::LoadBlocksFromDwg() {
    if (!m_pDwgDatabase) return;
    Database& db = *m_pDwgDatabase;
    for (ObjectId id : db.Open<SymbolTable>(db.BlockTableId())->Records()) {
        bool known = false;
        for (XBlock* block : m_lstBlocks.Items())
            known = known || block->m_blockRecordId == id;
        if (known) continue;
        {
            const auto record = id.Open<BlockTableRecord>();
            if (record->IsLayout() || record->IsAnonymous()) continue;
        }
        auto block = std::make_unique<XBlock>();
        block->m_document = this;
        if (!block->ReadDwgBlockRecord(id)) continue;
        AddBlock(std::move(block));
    }
    // A block of the site without a record is written into the database
    // rather than dropped: references may place it. A block of a plan shown
    // as an external reference ("plan|block") is the plan's, never the site's.
    for (XBlock* block : m_lstBlocks.Items())
        if ((block->m_blockRecordId.GetDatabase() != &db || !block->m_blockRecordId.IsValid()) &&
            block->m_name.find('|') == std::string::npos) {
            block->m_blockRecordId = {};
            if (!block->WriteDwg())
                std::fprintf(stderr, "kestrane: bloc %s non écrit dans le dessin\n", block->m_name.c_str());
        }
}

void CKestDoc::LoadEntitiesFromDwg() {
    if (!m_pDwgDatabase) return;
    Database& db = *m_pDwgDatabase;
    // An imported drawing's 3D faces make surfaces; those of the site's own
    // drawing and of its maps, which are written back, stay faces.
    const bool collectFaces =
        !m_bReadingKeptDrawing && kst::document::DocumentOptions().m_bImportTransformerFace3d != 0;
    // Only model space: the layouts' entities are the layouts' own. Those
    // there as the walk begins, by place, a few thousand handles at a time
    // (a copy of a million ids would come at the peak), erased ones passed
    // over when their turn comes.
    const ObjectId modelSpace = db.ModelSpaceId();
    const std::size_t members = db.Open<BlockTableRecord>(modelSpace)->EntityCount();
    constexpr std::size_t kHandlesAtOnce = 4096;
    constexpr std::size_t kMirrorsForRoomAhead = 65536, kBatchesAhead = 32, kRoomAMirror = 224;
    std::vector<Handle> handles;
    handles.reserve(std::min(members, kHandlesAtOnce));
    for (std::size_t at = 0; at < members; ++at) {
        if (at % kHandlesAtOnce == 0) {
            // The mirrors of a large drawing take a few hundred bytes each (a
            // line 224, from its pool): their pages are made on other threads
            // many batches ahead (each making looks the heap up anew).
            if (members >= kMirrorsForRoomAhead && at % (kBatchesAhead * kHandlesAtOnce) == 0)
                platform::PrepareHeapRoom(std::min(kBatchesAhead * kHandlesAtOnce, members - at) *
                                          kRoomAMirror);
            handles.clear();
            const auto space = db.Open<BlockTableRecord>(modelSpace);
            for (std::size_t i = at; i < members && i < at + kHandlesAtOnce; ++i)
                handles.push_back(space->EntityHandleAt(i));
        }
        const ObjectId id(&db, handles[at % kHandlesAtOnce]);
        if (!id.IsValid() || id.IsErased()) continue;
        // Open once for the reading and the reactor: the entity's own reading
        // opens it again, for read, within.
        auto object = id.Open<DbEntity>(OpenMode::ForWrite);
        if (XEntity::FromDbObject(object.get())) continue;
        std::unique_ptr<XEntity> entity = XEntityRows::ForDwg(*object, true);
        if (!entity) continue;
        entity->m_pDoc = this;
        entity->ReadDwg(id);
        auto* layer = static_cast<XLayer*>(entity->m_pLayer);
        if (!layer) {
            object.Close();
            entity->DetachOdaObject();
            continue;
        }
        // The cast only where faces are collected: a failing one walks the class tree.
        if (auto* face = collectFaces ? dynamic_cast<XSolid*>(entity.get()) : nullptr;
            face && face->m_kind == XSolid::kFace) {
            object.Close();
            // Its layer link stays: the joining groups faces by it.
            face->EraseDwgObject();
            face->ClearJson();
            m_collectedFaces.emplace_back(static_cast<XSolid*>(entity.release()));
            continue;
        }
        entity->m_pLayer = nullptr;
        // On its layer and at the end of the list, as it is: its object is
        // the database's already and is not written back.
        layer->AddEntity(entity.get(), false, false);
        XEntity* placed = m_lstEntities.Add(std::move(entity));
        object->AddReactor(placed->DwgReactor());
    }
}

void CKestDoc::JoinImportedFaces() {
    for (std::unique_ptr<XPolyline>& made : ::JoinImportedFaces(m_collectedFaces)) {
        XPolyline* surface = made.get();
        // Mirrored once, whole, after its faces and extents are in.
        surface->m_bActive = 0;
        // The layer counts it when it takes it: the faces' link was never counted.
        auto* layer = dynamic_cast<XLayer*>(surface->m_pLayer);
        surface->m_pLayer = nullptr;
        if (layer)
            layer->AddEntity(made.release(), false, true);
        else
            AddEntity(std::move(made));
        surface->UpdateExtents();
        surface->m_bActive = 1;
        surface->AddToDatabase();
    }
    m_collectedFaces.clear();
}

std::string CKestDoc::AskDrawingToImport(const std::string& filter) {
    XAppServices* app = GetAppServices();
    if (!app) return {};
    bool linked = true;
    std::string path = app->PromptFileNameLinked(filter, linked);
    // The chosen file is a background map of the site: linked, it is loaded
    // again when the site opens.
    if (!path.empty()) m_fondsDePlan.m_nCurrentId = m_fondsDePlan.GetId(path, linked);
    return path;
}

bool CKestDoc::ImportDwgDxf(const std::string& given) {
    const std::string path =
        !given.empty() ? given
        : DwgBackEnd()
            ? AskDrawingToImport(
                  "Fichiers DWG (*.dwg)|*.dwg|Fichiers DXF (*.dxf)|*.dxf|Tous les fichiers (*)|*.*||")
            : AskDrawingToImport("Cad dgn (*.dgn)|*.dgn|Cad fp2 (*.fp2)|*.fp2|Cad el2 (*.el2)|*.el2|Cad gz2 "
                                 "(*.gz2)|*.gz2|Cad ar2 (*.ar2)|*.ar2|Tous (*.*)|*.*||");
    if (path.empty()) return false;
    if (XAppServices* app = GetAppServices()) {
        app->BeginProgress("Chargement fichier");
        app->StepProgress(25, "Chargement: " + path);
    }
    ShowStatus("Chargement fichier");
    auto end = [this](bool result) {
        ShowStatus(" ");
        if (XAppServices* app = GetAppServices()) app->EndProgress();
        m_fondsDePlan.m_nCurrentId = 0;
        return result;
    };
    if (!DwgBackEnd() && path.find(".cel", 1) != std::string::npos) {
        if (!ImportCellLibrary(path)) return end(false);
        RunDrawingUpdate();
    } else if (!DwgBackEnd()) {
        // The DGN reader shows its own failure.
        if (!ImportDgnDrawing(path)) return end(false);
    } else {
        DxfReadReport report;
        std::unique_ptr<Database> read;
        try {
            try {
                read = DxfReader::Read(path, &report);
            } catch (const DrawingError& e) {
                // A damaged file is read again, what is damaged left out: a
                // text file that does not read, or a binary one cut or
                // damaged.
                if (e.Code() != platform::drawing::ErrorCode::BadDxf || !XDrawingRecovery::Worth(path)) throw;
                TellUser("Impossible de charger le fichier, essai de récupération");
                read = XDrawingRecovery::Run(path);
                if (!read) throw;
            }
            if (m_pDwgDatabase) m_pDwgDatabase->Insert(*read);
        } catch (const DrawingError& e) {
            if (!m_pDwgDatabase) {
                ShowDrawingReadFailure(path, e.what());
                return end(false);
            }
            // Nothing could be recovered: the drawing stays as it was, and
            // the import says it failed.
            ShowStatus(GetString(26019));
            TellUser(FillText(GetString(53295), {path}) + "\n" + e.what());
            return end(false);
        }
        if (!m_pDwgDatabase) {
            m_pDwgDatabase = std::shared_ptr<Database>(read.release());
            m_drawingVersionRead = report.version;
            m_bDrawingReadBinary = report.binary;
        }
        if (report.Total() > 0) {
            TellUser(FillText(GetString(59952), {path, report.Summary()}));
            if (CFondDePlan* map = m_fondsDePlan.FindById(m_fondsDePlan.m_nCurrentId);
                map && map->m_nNumber > 0)
                map->m_bUnwritable = true;
        }
        RunDrawingUpdate();
    }
    if (m_fondsDePlan.m_nCurrentId > 0)
        if (CFondDePlan* map = m_fondsDePlan.FindById(m_fondsDePlan.m_nCurrentId))
            map->m_nState =
                static_cast<std::uint16_t>((map->m_nState | CFondDePlan::kLoaded) & ~CFondDePlan::kModified);
    return end(true);
}

bool CKestDoc::ImportDgn(const std::string& given) {
    // In DGN mode the file joins the site's own design file.
    if (!DwgBackEnd()) return ImportDwgDxf(given);
    const std::string path =
        !given.empty() ? given
                       : AskDrawingToImport("Fichiers DGN (*.dgn)|*.dgn|V3 fp2 (*.fp2)|*.fp2|V3 gz2 "
                                            "(*.gz2)|*.gz2|V3 el2 (*.el2)|*.el2|V3 ar2 "
                                            "(*.ar2)|*.ar2|Tous les fichiers (*)|*.*||");
    if (path.empty()) return false;
    if (XAppServices* app = GetAppServices()) {
        app->BeginProgress("Chargement fichier");
        app->StepProgress(25, "Chargement: " + path);
    }
    ShowStatus("Chargement fichier");
    bool result = true;
    try {
        const std::unique_ptr<DgnDatabase> dgn = DgnReader::Read(path);
        DxfReadReport skipped;
        std::unique_ptr<Database> converted = ConvertDgnToDwg(*dgn, &skipped);
        if (m_pDwgDatabase)
            m_pDwgDatabase->Insert(*converted);
        else
            m_pDwgDatabase = std::shared_ptr<Database>(converted.release());
        if (skipped.Total() > 0) TellUser(FillText(GetString(59952), {path, skipped.Summary()}));
    } catch (const DrawingError& e) {
        ShowDrawingReadFailure(path, e.what());
        result = false;
    }
    if (result) {
        RunDrawingUpdate();
        if (CFondDePlan* map = m_fondsDePlan.FindById(m_fondsDePlan.m_nCurrentId)) {
            // Later loads of the map take this road again.
            map->m_nKind = 1;
            if (map->m_nNumber > 0)
                map->m_nState = static_cast<std::uint16_t>((map->m_nState | CFondDePlan::kLoaded) &
                                                           ~CFondDePlan::kModified);
        }
    }
    m_fondsDePlan.m_nCurrentId = 0;
    ShowStatus(" ");
    if (XAppServices* app = GetAppServices()) app->EndProgress();
    return result;
}

std::string XDocDrawing::IllegibleName(const std::string& companion) {
    const std::size_t dot = companion.rfind('.');
    return companion.substr(0, dot) + "-illisible" + companion.substr(dot);
}

void CKestDoc::CreateNewSiteDrawing() {
    bool templated = false;
    if (DwgBackEnd()) {
        if (!m_pDwgDatabase) {
            const std::string tmpl = (platform::folders::ProgramData() / GetString(54151)).string();
            const std::uint16_t current = m_fondsDePlan.m_nCurrentId;
            m_fondsDePlan.m_nCurrentId = 0;
            templated = Exists(tmpl) && ImportDwgDxf(tmpl);
            m_fondsDePlan.m_nCurrentId = current;
        }
        if (!m_pDwgDatabase) m_pDwgDatabase = std::make_shared<Database>();
    } else if (!m_pDgnDatabase) {
        m_pDgnDatabase = std::make_shared<DgnDatabase>(Is3D());
    }
    if (!templated) {
        auto solid = std::make_unique<XLineType>("CONTINU");
        solid->m_strDescription = "Solid line";
        AddLineType(std::move(solid));
    }
    RunDrawingUpdate();
}

bool CKestDoc::TellMissingBlock(const std::string& name) {
    if (!m_bGatheringMissingBlocks) return false;
    if (std::find(m_missingBlocks.begin(), m_missingBlocks.end(), name) == m_missingBlocks.end())
        m_missingBlocks.push_back(name);
    return true;
}

bool CKestDoc::LoadDrawingAtOpening() {
    m_bDrawingUnreadable = false;
    m_missingBlocks.clear();
    m_bGatheringMissingBlocks = true;
    // However the opening ends, later references show their own box again.
    struct Gathering {
        bool& on;
        ~Gathering() { on = false; }
    } gathering{m_bGatheringMissingBlocks};
    m_fondsDePlan.LoadAtOpening();
    const CFondDePlan* map0 = m_fondsDePlan.Find(0);
    const bool hadFile = map0 && Exists(map0->ReadPath());
    const bool read = DwgBackEnd() ? m_pDwgDatabase != nullptr : m_pDgnDatabase != nullptr;
    if (hadFile && !read) m_bDrawingUnreadable = true;
    // No companion (or none readable): the new site's drawing, so that the
    // site can still be drawn on.
    if (!read) CreateNewSiteDrawing();
    // The few entities of the kinds below are gathered first: a snapshot of
    // the whole list would copy a million lines' pointers at the peak.
    std::vector<XEntity*> remirrored, references;
    for (std::ptrdiff_t i = 0, count = m_lstEntities.GetCount(); i < count; ++i) {
        XEntity* e = m_lstEntities[i];
        if (!e) continue;
        if (e->m_nKind == XMultimedia::kKind || e->m_nKind == XContrainte::kKind ||
            e->m_nKind == XSommetReseau::kKind)
            remirrored.push_back(e);
        if (e->m_nKind == XRef::kKind) references.push_back(e);
    }
    // The site's own drawing objects and sketches have their mirrors again.
    for (XEntity* e : remirrored)
        if (e->m_idDwg.IsNull() && e->DgnId().IsNull()) MakeMirror(*e);
    // The plans the site refers to are read again and placed by their fits;
    // the list is taken first, as a reference may change it.
    XRef::ReloadReferences(references);
    m_bGatheringMissingBlocks = false;
    if (!m_missingBlocks.empty()) {
        std::string names;
        for (const std::string& name : m_missingBlocks)
            names += (names.empty() ? "" : ", ") + name;
        // The application says it once the opening is over.
        std::fprintf(stderr, "kestrane: %s\n", FillText(GetString(54176), {names}).c_str());
    }
    // The site's drawing is in memory now, read or new, as it is once a
    // site is made: the map says so in the next save as in the first.
    if (CFondDePlan* own = m_fondsDePlan.Find(0))
        own->m_nState = static_cast<std::uint16_t>(own->m_nState | CFondDePlan::kLoaded);
    ForgetOpeningChanges();
    return !m_bDrawingUnreadable;
}

void CKestDoc::ForgetOpeningChanges() {
    for (CFondDePlan* map : m_fondsDePlan.m_arrFonds.Items())
        map->m_nState = static_cast<std::uint16_t>(map->m_nState & ~CFondDePlan::kModified);
    m_bDataModified = false;
    XCadDoc::SetModifiedFlag(false);
}

bool CKestDoc::HasSiteDrawing() const {
    return DwgBackEnd() ? m_pDwgDatabase != nullptr : m_pDgnDatabase != nullptr;
}

std::string CKestDoc::CompanionBytes() {
    if (DwgBackEnd()) {
        DxfWriteOptions options;
        options.version = DxfVersion::R2000;
        options.precision = 16;
        options.viewportPixelsPerUnit = PlanPixelsPerUnit(*this);
        const ViewLabelsForFile labels(*this);
        DxfWriteFilter filter;
        filter.keep = [](const DbEntity& object) {
            const XEntity* entity = XEntity::FromDbObject(&object);
            return IsDrawnBySite(object) && !IsRebuiltFromSite(object) &&
                   (!entity || entity->m_nBackgroundMap <= 0);
        };
        return DxfWriter::WriteToString(*m_pDwgDatabase, options, filter);
    }
    CFondDePlan* map0 = m_fondsDePlan.Find(0);
    CFondDePlan none(0, 0, std::string());
    const CFondDePlan& map = map0 ? *map0 : none;
    // A companion that could not be read is not started from.
    const bool fromFile = !m_bDrawingUnreadable && Exists(map.m_strPath);
    // The file is 3D as the site's drawing is: a site without the "3D"
    // option draws 2D elements, and its sheet boxes, rule books and markers
    // read 2D cells and texts back.
    const std::unique_ptr<DgnDatabase> target = BuildDgnMapDrawing(map, fromFile);
    const ViewLabelsForFile labels(*this);
    AddSurveyDrawing(*this, *m_pDgnDatabase, *target);
    return DgnWriter::WriteToString(*target);
}

bool CKestDoc::SaveBackgroundMap(CFondDePlan& map) {
    if (map.m_nNumber == 0) return false;
    // A DGN map of a DWG site is written as a drawing of its own kind beside
    // it ("plan.dgn" gives "plan-dgn.dxf"), started empty when new.
    bool fresh = false;
    if (DwgBackEnd() && map.m_nKind == 1) {
        const std::size_t dot = map.m_strPath.rfind('.'), slash = map.m_strPath.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            map.m_strPath = map.m_strPath.substr(0, dot) + "-" + map.m_strPath.substr(dot + 1) + ".dxf";
        else
            map.m_strPath += "-dgn.dxf";
        map.m_nKind = 0;
        fresh = !Exists(map.m_strPath);
    }
    const std::string& path = map.m_strPath;
    if (!fresh && !Exists(path)) return false;
    if (map.m_bUnwritable) {
        TellUser(FillText(GetString(59950), {path}));
        return false;
    }
    try {
        std::string bytes;
        if (DwgBackEnd()) {
            if (!m_pDwgDatabase) return false;
            // The file keeps its tables, blocks and version; its model space
            // becomes the map's entities.
            DxfReadReport report;
            std::unique_ptr<Database> target =
                fresh ? std::make_unique<Database>() : DxfReader::Read(path, &report);
            const DxfVersion version = report.version;
            {
                auto space = target->Open<BlockTableRecord>(target->ModelSpaceId());
                for (ObjectId id : space->Entities())
                    id.Open<DbEntity>(OpenMode::ForWrite)->Erase();
            }
            const std::uint16_t number = map.m_nNumber;
            target->Insert(*m_pDwgDatabase, [number](const DbEntity& object) {
                const XEntity* entity = XEntity::FromDbObject(&object);
                return entity && entity->m_nBackgroundMap == number;
            });
            DxfWriteOptions options;
            options.version = version;
            options.binary = report.binary;
            options.precision = 16;
            bytes = DxfWriter::WriteToString(*target, options);
        } else {
            if (!m_pDgnDatabase) return false;
            bytes = DgnWriter::WriteToString(*BuildDgnMapDrawing(map, true));
        }
        platform::ReplaceFileContents(path, bytes, {}, [&] {
            if (!fresh) platform::KeepBackup(path, kst::document::DrawingBackupName(path));
        });
    } catch (const std::exception& e) {
        // The map stays modified, to be saved again.
        std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
        TellUser(GetString(54165) + " " + path + "\n" + e.what(), kst::document::kIconError);
        return false;
    }
    map.m_nState = static_cast<std::uint16_t>(map.m_nState & ~CFondDePlan::kModified);
    return true;
}

bool CKestDoc::SaveModifiedMaps(bool ask, bool withSite) {
    constexpr unsigned int kYesNoQuestion = 4 | 32;
    constexpr int kIdYes = 6;
    bool all = true;
    for (std::ptrdiff_t i = 0; i < m_fondsDePlan.m_arrFonds.GetCount(); ++i) {
        CFondDePlan* map = m_fondsDePlan.m_arrFonds[i];
        if (!map || !(map->m_nState & CFondDePlan::kModified)) continue;
        if (map->m_nNumber == 0) {
            // The site's own drawing is written only with the site.
            if (withSite && !m_strPathName.empty()) all = OnSaveDocument(m_strPathName) && all;
            continue;
        }
        if (ask && i != 0) {
            const std::string question = FillText(GetString(54148), {map->m_strPath});
            if (TellUser(question, kYesNoQuestion) != kIdYes) continue;
        }
        all = SaveBackgroundMap(*map) && all;
    }
    return all;
}

namespace {

// The forms "Enregistrer le dessin sous..." offers in DWG mode, in the
// dialog's order: text then binary DXF, newest first. DWG itself has no
// writer on this platform.
struct DrawingSaveFormat {
    const char* text;
    std::int32_t type;    // 1 text DXF, 2 binary DXF
    std::int32_t version; // the version code of the save
    DxfVersion dxf;
};

constexpr DrawingSaveFormat kDwgSaveFormats[] = {
    {"Fichier DXF R32 (*.dxf)", 1, 33, DxfVersion::R2018},
    {"Fichier DXF R27 (*.dxf)", 1, 31, DxfVersion::R2013},
    {"Fichier DXF R24 (*.dxf)", 1, 29, DxfVersion::R2010},
    {"Fichier DXF R21 (*.dxf)", 1, 27, DxfVersion::R2007},
    {"Fichier DXF R18 (*.dxf)", 1, 25, DxfVersion::R2004},
    {"Fichier DXF R15 (*.dxf)", 1, 23, DxfVersion::R2000},
    {"Fichier DXF R14 (*.dxf)", 1, 21, DxfVersion::R14},
    {"Fichier DXF R13 (*.dxf)", 1, 19, DxfVersion::R13},
    {"Fichier DXF R12 (*.dxf)", 1, 16, DxfVersion::R12},
    {"Fichier DXF R10 (*.dxf)", 1, 13, DxfVersion::R10},
    {"Fichier DXF R9 (*.dxf)", 1, 11, DxfVersion::R9},
    {"Fichier DXF binaire R32 (*.dxf)", 2, 33, DxfVersion::R2018},
    {"Fichier DXF binaire R27 (*.dxf)", 2, 31, DxfVersion::R2013},
    {"Fichier DXF binaire R24 (*.dxf)", 2, 29, DxfVersion::R2010},
    {"Fichier DXF binaire R21 (*.dxf)", 2, 27, DxfVersion::R2007},
    {"Fichier DXF binaire R18 (*.dxf)", 2, 25, DxfVersion::R2004},
    {"Fichier DXF binaire R15 (*.dxf)", 2, 23, DxfVersion::R2000},
    {"Fichier DXF binaire R14 (*.dxf)", 2, 21, DxfVersion::R14},
    {"Fichier DXF binaire R13 (*.dxf)", 2, 19, DxfVersion::R13},
    {"Fichier DXF binaire R12 (*.dxf)", 2, 16, DxfVersion::R12},
    {"Fichier DXF binaire R10 (*.dxf)", 2, 13, DxfVersion::R10},
};

// The form a version code is written in: the newest not later than it (the
// intermediate codes of some files included).
DxfVersion DxfVersionOfCode(std::int32_t code) {
    DxfVersion found = DxfVersion::R9;
    for (const DrawingSaveFormat& f : kDwgSaveFormats)
        if (f.type == 1 && code >= f.version && f.dxf > found) found = f.dxf;
    return found;
}

std::int32_t CodeOfDxfVersion(DxfVersion version) {
    for (const DrawingSaveFormat& f : kDwgSaveFormats)
        if (f.dxf == version) return f.version;
    return 23;
}

} // namespace

std::vector<std::string> XDocDrawing::DrawingSaveFormats(bool dwgMode) {
    if (!dwgMode) return {"Fichier DGN V7 (*.dgn)"};
    std::vector<std::string> texts;
    for (const DrawingSaveFormat& f : kDwgSaveFormats)
        texts.emplace_back(f.text);
    return texts;
}

int CKestDoc::PreselectedDrawingFormat(const std::string& name) const {
    if (!DwgBackEnd()) return 0;
    std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The form the drawing was read in, text or binary; the first otherwise.
    const std::int32_t type = m_bDrawingReadBinary ? 2 : 1;
    if (tail != "dxf" && type == 1) return 0;
    for (std::size_t i = 0; i < std::size(kDwgSaveFormats); ++i)
        if (kDwgSaveFormats[i].type == type && kDwgSaveFormats[i].dxf == m_drawingVersionRead)
            return static_cast<int>(i);
    return 0;
}

std::string XDocDrawing::CompleteDrawingName(const std::string& name, bool dwgMode) {
    const std::size_t slash = name.find_last_of('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    if (file.find('.') != std::string::npos) return name;
    return name + (dwgMode ? ".dxf" : ".dgn");
}

bool CKestDoc::SaveDrawingAs(std::string& path, bool replace) {
    const bool dwg = DwgBackEnd();
    if (!HasSiteDrawing()) return false;
    std::string name = path;
    m_nDwgSaveVersion = CodeOfDxfVersion(m_drawingVersionRead);
    m_nDwgSaveType = m_bDrawingReadBinary ? 2 : 1;
    if (name.empty()) {
        name = m_strPathName;
        const std::size_t dot = name.rfind('.'), slash = name.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
        if (!name.empty()) name += dwg ? ".dxf" : ".dgn";
        if (!m_promptDrawingFile) return false;
        const auto chosen = m_promptDrawingFile(name, PreselectedDrawingFormat(name));
        if (!chosen) return false;
        name = CompleteDrawingName(chosen->first, dwg);
        if (dwg && chosen->second >= 0 &&
            static_cast<std::size_t>(chosen->second) < std::size(kDwgSaveFormats)) {
            m_nDwgSaveType = kDwgSaveFormats[chosen->second].type;
            m_nDwgSaveVersion = kDwgSaveFormats[chosen->second].version;
        }
    }
    static_cast<void>(replace);
    if (dwg) name = DxfWriter::FilePathFor(name).string();
    if (!WriteDrawingFile(name)) return false;
    path = name;
    return true;
}

bool CKestDoc::WriteDrawingFile(const std::string& path) {
    try {
        std::string bytes;
        if (DwgBackEnd()) {
            if (!m_pDwgDatabase) return false;
            DxfWriteOptions options;
            options.version = DxfVersionOfCode(m_nDwgSaveVersion);
            options.binary = m_nDwgSaveType == 2;
            options.precision = 16;
            options.viewportPixelsPerUnit = PlanPixelsPerUnit(*this);
            const ViewLabelsForFile labels(*this);
            DxfWriteFilter filter;
            filter.keep = IsDrawnBySite;
            bytes = DxfWriter::WriteToString(*m_pDwgDatabase, options, filter);
        } else {
            if (!m_pDgnDatabase) return false;
            bytes = DgnWriter::WriteToString(*BuildDgnMapDrawing(CFondDePlan(0, 0, path), false, true));
        }
        platform::ReplaceFileContents(path, bytes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: %s: %s\n", path.c_str(), e.what());
        TellUser(std::string("Erreur d'enregistrement du Document...\n") + e.what(),
                 kst::document::kIconError);
        return false;
    }
    UpdateAllViews(nullptr, 0);
    return true;
}
