#include "cad/dwgview/OdExGripManager.h"

#include "cad/XGripSet.h"
#include "document/XUndoRecording.h"
#include "entities/XEntity.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/OsnapPoints.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

using namespace platform::drawing;

namespace {

// The names a drawing object's fields give, found in the object's own
// database, and the handles they give, which are that database's.
class XOwnFields : public DxfContext, public DxfResolver {
public:
    explicit XOwnFields(Database& db) : m_db(db) {}
    Database& Db() override { return m_db; }
    DxfVersion Version() const override { return kVersion; }
    ObjectId LayerByName(const std::string& name, long) override {
        const ObjectId id = m_db.LayerId(name);
        return id.IsNull() ? m_db.Layer0Id() : id;
    }
    ObjectId LinetypeByName(const std::string& name, long) override {
        const ObjectId id = m_db.LinetypeId(name);
        return id.IsNull() ? m_db.LinetypeByLayerId() : id;
    }
    ObjectId TextStyleByName(const std::string& name, long) override {
        const ObjectId id = m_db.TextStyleId(name);
        return id.IsNull() ? m_db.StandardTextStyleId() : id;
    }
    ObjectId BlockByName(const std::string& name, long) override {
        const ObjectId id = m_db.BlockId(name);
        // A block purged since: the object cannot be put back as it was.
        if (id.IsNull()) throw DrawingError(ErrorCode::InvalidInput, "bloc absent : " + name);
        return id;
    }
    DbObject* Find(Handle handle) const override { return m_db.Lookup(handle); }
    bool Seen(Handle handle) const override { return m_db.HasObject(handle); }
    long LineOf(const DbObject*) const override { return 0; }

    // UTF-8 texts, every decimal the filer writes.
    static constexpr DxfVersion kVersion = DxfVersion::R2018;
    static constexpr int kPrecision = 16;

private:
    Database& m_db;
};

// A drawing object's fields as the files carry them, or nothing for one
// the fields do not hold whole: an object that owns others (their records
// follow its own), or one of our own classes (its data is kept apart).
std::optional<std::string> FieldsOf(const DbEntity& e) {
    if (!e.GetDatabase() || e.OwnedKind() || e.CustomClass()) return std::nullopt;
    try {
        DxfOut out(*e.GetDatabase(), XOwnFields::kVersion, XOwnFields::kPrecision);
        e.DxfOutFields(out);
        return std::move(out.Buffer());
    } catch (const DrawingError&) {
        return std::nullopt;
    }
}

// Reads kept fields back into the object they were taken from; false when
// it has gone or they no longer read.
bool PutFieldsBack(const ObjectId& id, const std::string& fields) {
    std::vector<DxfTag> tags;
    std::string_view rest = fields;
    long line = 0;
    auto next = [&rest] {
        const std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return text;
    };
    try {
        while (!rest.empty()) {
            const std::string code(next());
            const std::string_view value = next();
            tags.push_back({std::stoi(code), value, line += 2});
        }
        if (!id.IsValid() || id.IsErased()) return false;
        auto e = id.Open<DbEntity>(OpenMode::ForWrite);
        XOwnFields context(*e->GetDatabase());
        SetDxfStringsCodePage(0);
        DxfIn in(context, tags);
        e->AssertWriteEnabled();
        e->DxfInFields(in);
        e->ResolveReferences(context);
        return true;
    } catch (const std::exception&) {
        return false;
    } catch (const DxfSkipped&) {
        return false;
    }
}

} // namespace

void OdExGripManager::SelectionSetChanged() {
    m_grips.clear();
    if (!m_pEditor || !m_pEditor->GetDatabase()) return;
    Database& db = *m_pEditor->GetDatabase();
    for (const SelectedObject& o : m_pEditor->WorkingSet().Objects()) {
        try {
            auto e = db.Open<DbEntity>(o.id);
            if (GripPointsExtension* extension = FindGripPointsExtension(*e)) {
                std::vector<GripData> data;
                if (extension->GetGripPoints(*e, data, 0, m_nGripSize, Vector3d::UnitZ(), 0) == kGripOk)
                    for (const GripData& d : data)
                        m_grips.push_back({o.id, d.point, 0, true, d});
                continue;
            }
            kst::grips::AppendSnapGrips(m_grips, o.id, [&](OsnapKind kind, std::vector<Point3d>& points) {
                GetOsnapPoints(*e, kind, Point3d(0, 0, 0), nullptr, points);
            });
        } catch (const DrawingError&) {
        }
    }
}

bool OdExGripManager::OnMouseDown(int x, int y, bool) {
    if (!m_pEditor || m_grips.empty()) return false;
    const int at =
        IndexAt(kst::grips::PointsOfGrips(m_grips), x, y, m_nGripSize,
                [this](const Point3d& p, int& gx, int& gy) { return m_pEditor->WorldToDevice(p, gx, gy); });
    if (at < 0) return false;
    if (m_pIO) {
        const Grip taken = m_grips[static_cast<std::size_t>(at)];
        // The site's entity reads its mirror back as it moves: the step keeps
        // it as it was. An object of the drawing alone is kept as its fields.
        kst::grips::DragGrip(
            *m_pIO, m_pDoc,
            [&] {
                return XEntity::FromDbObject(m_pEditor->GetDatabase()->Open<DbEntity>(taken.entity).get());
            },
            [&] { return FieldsOf(*m_pEditor->GetDatabase()->Open<DbEntity>(taken.entity)); },
            [&](const Point3d& to) { Move(taken, to); },
            [&](const Point3d& to, const std::optional<std::string>& before) {
                RecordDrawingObject(taken, to, before);
            });
        ++m_nDrags;
        SelectionSetChanged();
    }
    return true;
}

void OdExGripManager::RecordDrawingObject(const Grip& grip, const Point3d& to,
                                          const std::optional<std::string>& before) {
    XUndoRecording* recorder = GetUndoRecording();
    if (!recorder) return;
    const ObjectId id = grip.entity;
    std::optional<std::string> after;
    if (before) try {
            after = FieldsOf(*id.Open<DbEntity>());
        } catch (const DrawingError&) {
        }
    if (before && after) {
        if (*before == *after) return;
        ::StartUndoRecord(*m_pDoc);
        recorder->Record(
            *m_pDoc, [id, was = *before] { PutFieldsBack(id, was); },
            [id, is = *after] { PutFieldsBack(id, is); });
        return;
    }
    // Fields that do not hold the object whole: a grip that carried it
    // whole is undone by the opposite move; any other grip cannot be.
    if (grip.extension) {
        EndUndoHistory(*m_pDoc);
        return;
    }
    const Vector3d by = to - grip.point;
    if (by.isZero(0)) return;
    auto carry = [id](const Vector3d& offset) {
        try {
            if (!id.IsValid() || id.IsErased()) return;
            Matrix3d move = Matrix3d::Identity();
            move.translate(offset);
            id.Open<DbEntity>(OpenMode::ForWrite)->TransformBy(move);
        } catch (const DrawingError&) {
            // Gone with its database since: nothing to put back.
        }
    };
    ::StartUndoRecord(*m_pDoc);
    recorder->Record(
        *m_pDoc, [carry, by] { carry(-by); }, [carry, by] { carry(by); });
}

int OdExGripManager::IndexAt(const std::vector<Point3d>& points, int x, int y, int size,
                             const std::function<bool(const Point3d&, int&, int&)>& toDevice) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        int gx = 0, gy = 0;
        if (!toDevice(points[i], gx, gy)) continue;
        if (std::abs(gx - x) <= size && std::abs(gy - y) <= size) return static_cast<int>(i);
    }
    return -1;
}

void OdExGripManager::Move(const Grip& grip, const Point3d& to) {
    Database& db = *m_pEditor->GetDatabase();
    auto e = db.Open<DbEntity>(grip.entity, OpenMode::ForWrite);
    if (grip.extension) {
        // The class's extension may have gone since the grips were made.
        if (GripPointsExtension* extension = FindGripPointsExtension(*e))
            extension->MoveGripPointsAt(*e, {&grip.data}, to - grip.point, 0);
        return;
    }
    if (auto* line = dynamic_cast<DbLine*>(e.get()); line && grip.kind == static_cast<int>(OsnapKind::kEnd)) {
        if ((line->StartPoint() - grip.point).norm() < 1e-9)
            line->SetStartPoint(to);
        else
            line->SetEndPoint(to);
        return;
    }
    // Any other grip carries its entity.
    Matrix3d move = Matrix3d::Identity();
    move.translate(to - grip.point);
    e->TransformBy(move);
}

void OdExGripManager::Draw(ViewportDrawer& drawer) const {
    DrawSquares(drawer, kst::grips::PointsOfGrips(m_grips), m_nGripSize);
}

void OdExGripManager::DrawSquares(ViewportDrawer& drawer, const std::vector<Point3d>& points, int size) {
    if (points.empty()) return;
    double px = 1, py = 1;
    drawer.PixelDensity(points.front(), px, py);
    const double s = size / (px > 0 ? px : 1);
    drawer.SetTrueColor(0xFF0000); // blue (0x00BBGGRR)
    for (const Point3d& p : points)
        drawer.Polyline({drawer.EyeToWorld(p, -s, -s), drawer.EyeToWorld(p, s, -s),
                         drawer.EyeToWorld(p, s, s), drawer.EyeToWorld(p, -s, s)},
                        true);
}
