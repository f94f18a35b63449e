/*
 * Places a picture in a drawing by four corners and keeps the extents, the drawing-to-pixel
 * transform and the database mirror in step with them. The editing methods change the corners and
 * end in UpdateExtents, which refreshes all three in that order; the mirror readers refresh only
 * the first two, so that they do not rewrite what they have just read. Pixel positions start at
 * corner 0 and run towards corner 1 across and corner 3 upwards. Picking and calibration go
 * through this transform, and calibration points, kept as pixel and ground pairs, move the corners
 * in turn.
 */
#include "entities/XRaster.h"

#include "entities/BoxInView.h"
#include "entities/InsertTransform.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "entities/XRasterImage.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

KST_IMPLEMENT_SERIAL(XRaster, "XRaster", 0)

using namespace platform::drawing;

namespace {

XRasterDialogs* g_dialogs = nullptr;

double PlanLength(const double a[3], const double b[3]) {
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

} // namespace

XRasterDialogs* XRasterDialogs::Get() {
    return g_dialogs;
}

// The caller gets the previous dialogs back and can reinstall them later; the pointer is not owned
// here, so the dialogs must outlive their installation.
XRasterDialogs* XRasterDialogs::Set(XRasterDialogs* dialogs) {
    return std::exchange(g_dialogs, dialogs);
}

// An empty file name becomes a null pointer, which makes LoadImage ask the user for a file. The
// default constructor asks for nothing, which is why Clone starts from that one.
XRaster::XRaster(const XEntityExtents& extents, const std::string& fileName) : XEntity(extents) {
    m_nKind = kKind;
    LoadImage(fileName.empty() ? nullptr : fileName.c_str(), nullptr);
}

XRaster::XRaster() {
    m_nKind = kKind;
}

XRaster::~XRaster() = default;

// Zero stands for no picture here and in GetImageHeight; callers that divide by the size test for
// it first.
int XRaster::GetImageWidth() const {
    return m_image ? m_image->Width() : 0;
}

int XRaster::GetImageHeight() const {
    return m_image ? m_image->Height() : 0;
}

// Fixes the corner order the rest of the class relies on: lower left, lower right, upper right,
// upper left. The heights become 0, and any rotation held in the corners is lost, so code with
// real corners to keep must set them after this call.
void XRaster::CornersFromExtents() {
    const XEntityExtents& e = m_extents;
    const double corners[4][2] = {{e.xmin, e.ymin}, {e.xmax, e.ymin}, {e.xmax, e.ymax}, {e.xmin, e.ymax}};
    for (int i = 0; i < 4; ++i)
        m_corners[i][0] = corners[i][0], m_corners[i][1] = corners[i][1], m_corners[i][2] = 0;
}

// A null name asks the user, and a cancelled choice returns false before anything has changed. Any
// other pointer, even to an empty string, never asks. The result is true even if no picture could
// be loaded: the raster then keeps its name and its place with a size of 0.
bool XRaster::LoadImage(const char* fileName, void* parent) {
    bool chosen = false;
    if (fileName) {
        m_strFileName = fileName;
    } else {
        XRasterDialogs* dialogs = XRasterDialogs::Get();
        std::string path = dialogs ? dialogs->ChooseImageFile(parent) : std::string();
        if (path.empty()) return false;
        m_strFileName = std::move(path);
        chosen = true;
    }
    m_image = XRasterImage::Load(m_strFileName);
    const int w = GetImageWidth(), h = GetImageHeight();
    // Extents empty in both directions are replaced by the picture's size, one drawing unit to a
    // pixel: a 640 by 480 picture gets x from 0 to 640 and y from 0 to 480. If only one direction
    // is empty, the extents stay as given.
    if (!(m_extents.xmax > m_extents.xmin) && !(m_extents.ymax > m_extents.ymin)) {
        m_extents.xmin = m_extents.ymin = 0;
        m_extents.xmax = w;
        m_extents.ymax = h;
    }
    CornersFromExtents();
    // Only a picture the user has just chosen is fitted to its own proportions; a named one, as in
    // reading or cloning, keeps the shape of the extents. Both ways end in UpdateExtents, the
    // first inside FitImageAspect.
    if (chosen && w > 0 && h > 0) {
        FitImageAspect();
        return true;
    }
    UpdateExtents();
    return true;
}

// Keeps the bottom edge and the direction of the left side, and resets the height from the pixel
// proportions. With a bottom edge of 10 and a picture of 200 by 100 pixels, the side becomes 10 *
// 100 / 200 = 5, and corners 2 and 3 are set that far from corners 1 and 0.
void XRaster::FitImageAspect() {
    const int w = GetImageWidth(), h = GetImageHeight();
    if (w < 1 || h < 1) return;
    XCoord e(m_corners[3][0] - m_corners[0][0], m_corners[3][1] - m_corners[0][1],
             m_corners[3][2] - m_corners[0][2]);
    NormalizeVector3d(e);
    const double dx = m_corners[1][0] - m_corners[0][0], dy = m_corners[1][1] - m_corners[0][1],
                 dz = m_corners[1][2] - m_corners[0][2];
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz) * h / w;
    const double step[3] = {length * e.x, length * e.y, length * e.z};
    for (int j = 0; j < 3; ++j) {
        m_corners[2][j] = m_corners[1][j] + step[j];
        m_corners[3][j] = m_corners[0][j] + step[j];
    }
    UpdateExtents();
}

// Pairs each drawing corner with its pixel corner, so Convert goes from drawing to pixels and
// ReverseConvert comes back. It has to run again after each change of the corners or of the
// picture.
void XRaster::UpdatePixelTransform() {
    m_pixelTransform.Reset();
    const double w = GetImageWidth(), h = GetImageHeight();
    // Without a picture, or with a bottom edge of practically no length in plan, the transform
    // stays empty after the reset, as the four pairs would not describe a usable placement.
    if (!m_image || PlanLength(m_corners[0], m_corners[1]) <= 1e-5) return;
    const double image[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
        m_pixelTransform.AddPoint(m_corners[i][0], m_corners[i][1], image[i][0], image[i][1], true);
}

// The test is made in pixels, so it follows a rotated picture where the extents would not; the
// borders count as inside.
bool XRaster::IsInsideImage(double x, double y) const {
    if (!m_image) return false;
    double px, py;
    if (!m_pixelTransform.Convert(x, y, &px, &py)) return false;
    return px >= 0 && px <= GetImageWidth() && py >= 0 && py <= GetImageHeight();
}

bool XRaster::ImageToDrawing(double px, double py, double& x, double& y) const {
    return m_pixelTransform.ReverseConvert(px, py, &x, &y);
}

// Scales the corners about a, separately along the bottom edge and the left side, so that the
// dragged point b lands on c. For an upright picture with a = (0,0), b = (10,5) and c = (20,5),
// the factors are 2 and 1, and a corner at (10,5) goes to (20,5). The corner heights are left
// alone.
void XRaster::Stretch(const double a[3], const double b[3], const double c[3]) {
    auto unit = [&](int to) {
        Eigen::Vector3d v(m_corners[to][0] - m_corners[0][0], m_corners[to][1] - m_corners[0][1],
                          m_corners[to][2] - m_corners[0][2]);
        const double n = v.norm();
        return n > 0 ? Eigen::Vector3d(v / n) : v;
    };
    // Both directions are taken before the loop, because the loop overwrites the corners they are
    // computed from.
    const Eigen::Vector3d u = unit(1), v = unit(3);
    const Eigen::Vector3d A(a[0], a[1], a[2]), B(b[0], b[1], b[2]), C(c[0], c[1], c[2]);
    const double bu = u.dot(B - A), bv = v.dot(B - A);
    // If b lies level with a along either side, that factor would divide by almost zero, so no
    // corner moves. A side of zero length gives a zero direction and ends here too.
    if (std::fabs(bu) > 1e-5 && std::fabs(bv) > 1e-5) {
        const double su = u.dot(C - A) / bu, sv = v.dot(C - A) / bv;
        for (auto& corner : m_corners) {
            const Eigen::Vector3d P(corner[0], corner[1], corner[2]);
            const Eigen::Vector3d Q = A + u.dot(P - A) * su * u + v.dot(P - A) * sv * v;
            corner[0] = Q.x();
            corner[1] = Q.y();
        }
    }
    UpdateExtents();
}

void XRaster::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(m_strFileName);
        for (const auto& c : m_corners)
            for (double v : c)
                ar.WriteF64(v);
        return;
    }
    // Reading must follow the storing order: the base record, the name, then the twelve corner
    // values. Formats before 9 hold no corners, and an archive without an entity document is read
    // as format 11, that is with corners.
    const std::string name = ar.ReadString();
    const auto* doc = dynamic_cast<const XEntityDocument*>(ar.GetDocument());
    const int format = doc ? doc->GetEntityFormatVersion() : 11;
    double corners[4][3] = {};
    if (format >= 9)
        for (auto& c : corners)
            for (double& v : c)
                v = ar.ReadF64();
    // The whole record is read before the picture is looked for.
    LoadImage(name.c_str(), nullptr);
    // LoadImage has just reset the corners from the extents, so the stored ones can only be put in
    // place after it; done earlier, a rotated picture would come back upright.
    if (format >= 9)
        std::copy(&corners[0][0], &corners[0][0] + 12, &m_corners[0][0]);
    else
        CornersFromExtents();
    UpdateExtents();
}

// Cuts the folder, with either kind of slash, and the last extension: "maps/plan.v2.tif" gives
// "plan.v2". Different files can therefore share a name, which WriteDwg sorts out by comparing
// their sources.
std::string XRaster::DefinitionName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

bool XRaster::WriteDwg(ObjectId space) {
    if (!m_bActive || !m_pDoc || !m_pDoc->GetDwgDatabase()) return false;
    Database* db = m_pDoc->GetDwgDatabase();
    // A null space means the database's current one; if there is none either, the base class
    // decides the outcome.
    if (space.IsNull()) space = GetCurrentSpaceId(db);
    if (space.IsNull()) return BaseWriteDwg(space);
    const int w = GetImageWidth(), h = GetImageHeight();
    try {
        // A definition of the name whose source is another file is not this
        // picture: the new one takes the name with a number added.
        ObjectId def;
        {
            auto images = db->Open<Dictionary>(db->ImageDictionaryId(true), OpenMode::ForWrite);
            const std::string stem = DefinitionName(m_strFileName);
            std::string key = stem;
            // Tries "plan", then "plan_2", "plan_3" and so on, until a key is free or holds a
            // definition with this very source file. The second case reuses that definition, so
            // several rasters of one file share it.
            for (int n = 2;; ++n) {
                ObjectId found = images->GetAt(key);
                if (found.IsNull()) break;
                auto existing = db->Open<DbObject>(found);
                const auto* d = dynamic_cast<const DbRasterImageDef*>(existing.get());
                if (d && d->SourceFileName() == m_strFileName) {
                    def = found;
                    break;
                }
                key = stem + "_" + std::to_string(n);
            }
            if (def.IsNull()) {
                auto made = std::make_unique<DbRasterImageDef>();
                made->SetSourceFileName(m_strFileName);
                if (w > 0 && h > 0) made->SetSize(Point2d(w, h));
                made->SetLoaded(w > 0 && h > 0);
                def = images->SetAt(key, std::move(made));
                auto vars = db->Open<DbRasterVariables>(db->RasterVariablesId(true), OpenMode::ForWrite);
                // A user scale of 0 is taken as variables not yet set; values already present in
                // the drawing are left as they are.
                if (vars->UserScale() == 0) {
                    vars->SetUserScale(1);
                    vars->SetImageFrame(1);
                    vars->SetImageQuality(1);
                }
            }
        }
        // The mirror is a flat rectangle: the bottom edge gives the angle, the second vector is
        // set square to it, and only the lengths of the two sides are kept. An upright picture of
        // 10 by 5 units gives the vectors (10,0,0) and (0,5,0).
        const double a = std::atan2(m_corners[1][1] - m_corners[0][1], m_corners[1][0] - m_corners[0][0]);
        const double lu = PlanLength(m_corners[0], m_corners[1]), lv = PlanLength(m_corners[0], m_corners[3]);
        auto image = std::make_unique<DbRasterImage>();
        image->SetDatabaseDefaults(db);
        image->SetOrientation(Point3d(m_corners[0][0], m_corners[0][1], 0),
                              Vector3d(std::cos(a), std::sin(a), 0) * lu,
                              Vector3d(-std::sin(a), std::cos(a), 0) * lv);
        image->SetDisplayFlags(DbRasterImage::kShow | DbRasterImage::kShowUnaligned);
        image->SetDisplay(50, 50, 0);
        {
            auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
            m_idDwg = record->AppendEntity(std::move(image));
        }
        m_idDwg.Open<DbRasterImage>(OpenMode::ForWrite)->SetImageDefId(def);
    } catch (const DrawingError& e) {
        ReportMirrorFailure(e);
        return false;
    }
    m_nBackgroundMap = -2;
    // The base version is called on purpose: this class's own UpdateDwgEntity starts a recreation
    // of the mirror, which has only just been appended.
    BaseUpdateDwgEntity();
    return BaseWriteDwg(space);
}

bool XRaster::WriteDgn(DgElementId owner, int flag) {
    if (!m_bActive || !m_pDoc || !m_pDoc->GetDgnDatabase()) return false;
    DgnDatabase* dgn = TargetDgnDatabase(owner);
    if (!dgn) return false;
    if (owner.IsNull()) owner = dgn->DefaultModelId();
    return WriteDgnElement(owner, flag, [&]() -> DgElementId {
        bool cell = false;
        {
            auto target = owner.Open<DgElement>();
            // The kind of container decides how the attachment is added at the end: as a component
            // of a cell or as an element of a model. Any other container is refused with an
            // exception.
            cell = dynamic_cast<const DgCellHeader2d*>(target.get()) != nullptr;
            if (!cell && !dynamic_cast<const DgModel*>(target.get()))
                throw DrawingError(ErrorCode::NotThatKindOfClass,
                                   "le conteneur n'est ni un modèle ni une cellule 2D");
        }
        auto attachment = std::make_unique<DgRasterAttachmentHeader>();
        attachment->m_fileName = m_strFileName;
        attachment->m_imageWidth = GetImageWidth();
        attachment->m_imageHeight = GetImageHeight();
        const double a = std::atan2(m_corners[1][1] - m_corners[0][1], m_corners[1][0] - m_corners[0][0]);
        // The attachment's vectors are per pixel, unlike the full sides of the DWG image: a 10
        // unit edge over 200 pixels gives 0.05. An unknown size counts as 1, so the vector then
        // holds the whole side; ReadDgn applies the same rule when it multiplies back, and the two
        // must stay matched.
        const double wp = attachment->m_imageWidth > 0 ? attachment->m_imageWidth : 1;
        const double hp = attachment->m_imageHeight > 0 ? attachment->m_imageHeight : 1;
        const double su = PlanLength(m_corners[0], m_corners[1]) / wp;
        const double sv = PlanLength(m_corners[0], m_corners[3]) / hp;
        attachment->m_extent = {m_corners[1][0] - m_corners[0][0], m_corners[2][1] - m_corners[0][1]};
        attachment->m_origin = Point3d(m_corners[0][0], m_corners[0][1], 0);
        attachment->m_u = Vector3d(std::cos(a), std::sin(a), 0) * su;
        attachment->m_v = Vector3d(-std::sin(a), std::cos(a), 0) * sv;
        attachment->m_viewFlags = 0xff;
        return cell ? dgn->AddComponent(owner, std::move(attachment))
                    : dgn->AddElement(owner, std::move(attachment));
    });
}

// UpdateExtents ends here, so any change of the corners made through it rewrites the mirror.
void XRaster::UpdateDwgEntity() {
    // RecreateMirror logs what it catches: a failed rewrite must be seen.
    RecreateMirror();
}

// Rebuilds the corners from an origin and two full side vectors: origin (100,50) with (10,0) and
// (0,5) gives (100,50), (110,50), (110,55) and (100,55). The extents and the pixel transform are
// not touched, so the caller must refresh both afterwards.
void XRaster::CornersFromOrientation(const double o[3], const double u[3], const double v[3]) {
    for (int j = 0; j < 3; ++j) {
        m_corners[0][j] = o[j];
        m_corners[1][j] = o[j] + u[j];
        m_corners[2][j] = o[j] + u[j] + v[j];
        m_corners[3][j] = o[j] + v[j];
    }
}

void XRaster::TakeFileOfMirror(const std::string& file) {
    // A raster read from the drawing alone (the site's drawing at opening, an
    // import) learns its picture there; one of the site keeps its own.
    if (!m_strFileName.empty() || file.empty()) return;
    m_strFileName = file;
    // The picture is loaded directly and not through LoadImage, which would reset the corners from
    // the extents and rewrite the mirror that is being read.
    m_image = XRasterImage::Load(file);
}

void XRaster::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    try {
        double o[3], u[3], v[3];
        std::string file;
        {
            auto object = id.Open<DbObject>(OpenMode::ForRead);
            const auto* image = dynamic_cast<const DbRasterImage*>(object.get());
            if (!image) {
                std::fprintf(stderr, "XRaster: l'objet lu n'est pas une image\n");
                return;
            }
            for (int j = 0; j < 3; ++j)
                o[j] = image->Origin()[j], u[j] = image->U()[j], v[j] = image->V()[j];
            if (Database* db = image->GetDatabase())
                if (const auto* def =
                        dynamic_cast<const DbRasterImageDef*>(db->Lookup(image->ImageDefId().GetHandle())))
                    file = def->SourceFileName();
        }
        TakeFileOfMirror(file);
        CornersFromOrientation(o, u, v);
        // The base version is named explicitly, because this class's override would rewrite the
        // mirror during its own reading. That skips the pixel transform as well, hence the
        // separate call after it, which needs both the new corners and the picture's size.
        XEntity::UpdateExtents();
        UpdatePixelTransform();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XRaster::ReadDgn(const DgElementId& id) {
    // The placement comes back from the attachment too, as it does from a
    // DWG image, so that a move made in the drawing is kept.
    ReadDgnElementAs<DgRasterAttachmentHeader>(id, [&](const DgRasterAttachmentHeader& a) {
        const double wp = a.m_imageWidth > 0 ? a.m_imageWidth : 1;
        const double hp = a.m_imageHeight > 0 ? a.m_imageHeight : 1;
        double o[3], u[3], v[3];
        for (int j = 0; j < 3; ++j)
            o[j] = a.m_origin[j], u[j] = a.m_u[j] * wp, v[j] = a.m_v[j] * hp;
        TakeFileOfMirror(a.m_fileName);
        CornersFromOrientation(o, u, v);
        XEntity::UpdateExtents();
        UpdatePixelTransform();
        return true;
    });
}

void XRaster::GetVertices(std::vector<XCoord>& list) const {
    for (const auto& c : m_corners)
        list.emplace_back(c[0], c[1], 0);
}

// Vertices are numbered from 1: numbers 1 to 3 give corners 0 to 2, and any other number, 0 and 4
// included, gives corner 3. The height is given as 0, as in GetVertices.
std::array<double, 3> XRaster::GetVertex(int number) const {
    const int i = number >= 1 && number <= 3 ? number - 1 : 3;
    return {m_corners[i][0], m_corners[i][1], 0};
}

// The base class scales what it holds, then the corners are scaled here; the closing UpdateExtents
// recomputes the extents from the corners, so they are not scaled twice.
void XRaster::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    for (auto& c : m_corners)
        ScalePoint(cx, cy, cz, factor, c[0], c[1], c[2]);
    UpdateExtents();
}

// Shifts in plan only and leaves the heights. Move and the calibration with a single point both
// come through here.
void XRaster::MoveCorners(double dx, double dy) {
    for (auto& c : m_corners)
        c[0] += dx, c[1] += dy;
    UpdateExtents();
}

void XRaster::Move(const double from[3], const double to[3]) {
    MoveCorners(to[0] - from[0], to[1] - from[1]);
}

XEntity* XRaster::Copy(const double from[3], const double to[3]) {
    if (!m_pDoc) return nullptr;
    auto* copy = static_cast<XRaster*>(Clone());
    // The copy joins the layer before it moves, so that the mirror rewrite at the end of Move
    // deals with an entity that already has its place there.
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    return copy;
}

void XRaster::Rotate(const double[2], double, double, double, double) {
    UpdateExtents();
}

void XRaster::Rotate2(const double centre[2], double angle) {
    for (auto& p : m_corners)
        RotatePoint(centre[0], centre[1], angle, p[0], p[1]);
    UpdateExtents();
}

void XRaster::Scale(const double centre[3], double factor) {
    for (auto& c : m_corners)
        ScalePoint(centre[0], centre[1], centre[2], factor, c[0], c[1], c[2]);
    UpdateExtents();
}

void XRaster::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    if (!m_image || (m_image->IsNull() && !m_image->IsFrame())) return;
    double box[4] = {m_extents.xmin, m_extents.ymin, m_extents.xmax, m_extents.ymax};
    if (!BoxMeetsView(view, box, GetOwnerBlock() != nullptr)) return;
    XDevicePoint points[3];
    // The device takes the upper left, upper right and lower left corners. These three fix the
    // whole parallelogram, rotation included; the frame below derives its fourth point from them,
    // so (0,0), (10,0) and (0,5) give (10,5).
    const int order[3] = {3, 2, 0};
    for (int i = 0; i < 3; ++i) {
        double p[3] = {m_corners[order[i]][0], m_corners[order[i]][1], m_corners[order[i]][2]};
        if (GetOwnerBlock()) ApplyInsertTransform(p);
        view.WorldToScreen(p, points[i]);
    }
    if (m_image->IsFrame()) {
        // A picture too large to be decoded shows where it lies, and which
        // file it is.
        const XDevicePoint lowerRight{points[1].x + points[2].x - points[0].x,
                                      points[1].y + points[2].y - points[0].y};
        dc.DrawPolyline({points[0], points[1], lowerRight, points[2], points[0]});
        dc.DrawLine(points[0], lowerRight);
        dc.DrawLine(points[1], points[2]);
        dc.DrawText(points[2].x + 2, points[2].y - 2, m_strFileName, 0);
        return;
    }
    // Lengths are measured along the picture's sides and not across its box, so a rotated picture
    // is requested at the size it is really drawn.
    const double across = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    const double down = std::hypot(points[2].x - points[0].x, points[2].y - points[0].y);
    dc.DrawImage(m_image->ForDeviceSize(across, down), points[0], points[1], points[2]);
}

void XRaster::DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double[3]) {
    const int count = static_cast<int>(m_homologous.GetCount());
    if (count < 1) return;
    XPen red;
    red.color = 0x0000FF;
    red.width = 1;
    const XPen previousPen = dc.SelectPen(red);
    XFontRecord font;
    if (m_pDoc)
        m_pDoc->GetScreenFont(font);
    else
        XEntityDocument::DefaultScreenFont(font);
    const XFontRecord previousFont = dc.SelectFont(font);
    const bool previousOpaque = dc.SetBackgroundOpaque(false);
    dc.SetTextColor(XDisplaySettings::Current().darkBackground ? 0xFFFFFF : 0x000000);
    for (int i = 0; i < count; ++i) {
        XCoord source, target;
        m_homologous.GetPoint(i, source, target);
        double world[3] = {0, 0, 0};
        // The stored point is a pixel position, so its cross follows the picture when the corners
        // move. A point that cannot be converted is skipped, but the others keep their numbers,
        // which match those of CalibrationLine.
        if (!ImageToDrawing(source.x, source.y, world[0], world[1])) continue;
        XDevicePoint p;
        view.WorldToScreen(world, p);
        dc.DrawLine({p.x - 3, p.y}, {p.x + 3, p.y});
        dc.DrawLine({p.x, p.y - 3}, {p.x, p.y + 3});
        dc.TextOut(p.x + 6, p.y - 8 + std::abs(font.height), std::to_string(i + 1));
    }
    // The device's former settings are put back, so that what is drawn next does not inherit the
    // red pen, the font or the transparent background.
    dc.SetBackgroundOpaque(previousOpaque);
    dc.SelectFont(previousFont);
    dc.SelectPen(previousPen);
}

bool XRaster::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    // The rectangle is x minimum, y minimum, x maximum, y maximum. This loop finds a picture with
    // a corner inside it; the test further down finds the opposite case, a rectangle with a corner
    // inside the picture, such as a small selection in the middle of a large image.
    for (const auto& c : m_corners)
        if (c[0] >= rect[0] && c[0] <= rect[2] && c[1] >= rect[1] && c[1] <= rect[3]) return true;
    if (!m_image) return false;
    return IsInsideImage(rect[0], rect[1]) || IsInsideImage(rect[0], rect[3]) ||
           IsInsideImage(rect[2], rect[1]) || IsInsideImage(rect[2], rect[3]);
}

XEntity* XRaster::Clone() const {
    // The picture is looked for again, never asked for.
    auto* copy = new XRaster();
    // The extents must be in place before the load: LoadImage would otherwise find them empty and
    // take the pixel size. The true corners are copied after it, since it leaves an upright
    // rectangle.
    copy->m_extents = m_extents;
    copy->LoadImage(m_strFileName.c_str(), nullptr);
    CloneCommonTo(*copy);
    for (int i = 0; i < 4; ++i)
        copy->m_corners[i][0] = m_corners[i][0], copy->m_corners[i][1] = m_corners[i][1],
        copy->m_corners[i][2] = 0;
    copy->UpdateExtents();
    return copy;
}

void XRaster::UpdateExtents() {
    XEntityExtents& e = m_extents;
    e.xmin = e.xmax = m_corners[0][0];
    e.ymin = e.ymax = m_corners[0][1];
    e.zmin = e.zmax = m_corners[0][2];
    for (const auto& c : m_corners) {
        e.xmin = std::min(e.xmin, c[0]), e.xmax = std::max(e.xmax, c[0]);
        e.ymin = std::min(e.ymin, c[1]), e.ymax = std::max(e.ymax, c[1]);
        e.zmin = std::min(e.zmin, c[2]), e.zmax = std::max(e.zmax, c[2]);
    }
    // The transform is rebuilt before the mirror is rewritten, and both after the corners are
    // final. Calling this halfway through a change of the corners would write a half-changed
    // mirror.
    UpdatePixelTransform();
    UpdateDwgEntity();
}

int XRaster::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // Only the base result -2 goes on to the pixel test; any other result, or a raster without a
    // picture, keeps the base answer. The pixel test turns down picks that lie off a rotated
    // picture though still within its extents.
    if (base != -2 || !m_image) return base;
    double px, py;
    if (!m_pixelTransform.Convert(pick[0], pick[1], &px, &py)) return 0;
    if (px < 0 || px > GetImageWidth() || py < 0 || py > GetImageHeight()) return 0;
    std::copy(pick, pick + 3, HitPoint());
    return -2;
}

void XRaster::AddHomologousPoint(const double clicked[3]) {
    // The clicked position is the dialog's starting value, and the user's answer replaces it in
    // the same array. The click itself stays unchanged, as it still has to tell which pixel was
    // meant.
    double ground[3] = {clicked[0], clicked[1], clicked[2]};
    XRasterDialogs* dialogs = XRasterDialogs::Get();
    if (!dialogs || !dialogs->AskGroundPoint(m_pDoc, ground)) return;
    double px, py;
    if (!m_pixelTransform.Convert(clicked[0], clicked[1], &px, &py) || px < 0 || px > GetImageWidth() ||
        py < 0 || py > GetImageHeight()) {
        dialogs->ShowInformation(GetString(33319));
        return;
    }
    // The pair is kept as pixel to ground: pixels stay valid when the calibration moves the
    // corners, whereas the clicked drawing position would not.
    m_homologous.AddPoint(px, py, ground[0], ground[1], true);
    ApplyCalibration();
}

void XRaster::EditCalibration() {
    if (m_homologous.GetCount() < 1) return;
    if (XRasterDialogs* dialogs = XRasterDialogs::Get()) dialogs->EditCalibration(*this);
}

bool XRaster::ApplyCalibration() {
    const int count = static_cast<int>(m_homologous.GetCount());
    if (count < 1 || !m_image) return false;
    // One pair can only shift the picture: if its pixel now lies at (100,50) and its ground
    // position is (103,48), all corners move by (3,-2). Size and rotation stay as they were.
    if (count == 1) {
        XCoord source, target;
        double wx, wy;
        if (!m_homologous.GetPoint(0, source, target) || !ImageToDrawing(source.x, source.y, wx, wy))
            return false;
        MoveCorners(target.x - wx, target.y - wy);
        return false;
    }
    const double w = GetImageWidth(), h = GetImageHeight();
    const double image[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // With two pairs or more, the transform fitted to the pairs carries the four pixel corners to
    // the ground. They are listed in the corner order, which UpdatePixelTransform uses too; the
    // heights are not changed.
    for (int i = 0; i < 4; ++i)
        m_homologous.Convert(image[i][0], image[i][1], &m_corners[i][0], &m_corners[i][1]);
    UpdateExtents();
    return false;
}

std::string XRaster::CalibrationLine(int i) const {
    XCoord source, target;
    if (!m_homologous.GetPoint(i, source, target)) return {};
    double wx = source.x, wy = source.y;
    ImageToDrawing(source.x, source.y, wx, wy);
    // The residual is the distance between where the pixel lies under the current corners and its
    // ground position: (103,52) against (100,48) gives 5.00 m. It therefore describes the
    // placement in force, so lines made before a calibration are out of date after it.
    const double residual = std::hypot(wx - target.x, wy - target.y);
    return platform::text::Format("%d (%.2lf, %.2lf) %.2lf m", i + 1, source.x, source.y, residual);
}

std::vector<std::string> XRaster::CalibrationLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < static_cast<int>(m_homologous.GetCount()); ++i)
        lines.push_back(CalibrationLine(i));
    return lines;
}
