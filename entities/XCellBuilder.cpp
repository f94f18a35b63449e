/*
 * Rebuilds one model of a source library as a cell of a drawing, recursing into the models it
 * refers to. BuildCellFromModel hands a fresh BuildState to Build, which adds a named header to
 * the owner, clones the graphic elements into it, then calls itself for the reference attachments
 * with the new cell as owner. The state is shared down the recursion: its chain of names finds
 * circles, and its flag outlives the level that found one. Build turns standard exceptions into a
 * message and a null id.
 */
#include "entities/XCellBuilder.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

using namespace platform::drawing;

namespace {

struct BuildState {
    XEntityDocument* document = nullptr;
    std::vector<std::string> chain; // the cells being built, outermost first
    bool circular = false;
};

// The owner's kind decides how the element goes in: a model takes it as an element of its own, a
// complex element as a component. Other owners throw, which Build reports as a failed cell.
DgElementId AddTo(DgnDatabase& db, DgElementId owner, std::unique_ptr<DgElement> element) {
    if (owner.IsNull()) owner = db.DefaultModelId();
    const DgElement* target = db.Lookup(owner.GetNumber());
    if (dynamic_cast<const DgModel*>(target)) return db.AddElement(owner, std::move(element));
    if (dynamic_cast<const DgComplexElement*>(target)) return db.AddComponent(owner, std::move(element));
    throw DrawingError(ErrorCode::NotThatKindOfClass, "le propriétaire n'est ni un modèle ni une cellule");
}

// Runs from Build's handler, where a second exception would escape to the caller, so a failed
// erase is just written to stderr.
void EraseQuietly(DgnDatabase& db, DgElementId id) {
    try {
        db.Open<DgElement>(id, DgOpenMode::ForWrite)->Erase();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cellule %llu non effacée : %s\n",
                     static_cast<unsigned long long>(id.GetNumber()), e.what());
    }
}

// A copied element whose level lost the source's name goes to the layer of
// the document named by the source level's number.
void MatchLevel(BuildState& state, const DgnDatabase& source, const DgGraphicsElement& from,
                DgnDatabase& target, DgElementId copy) {
    const auto* sourceLevel =
        dynamic_cast<const DgLevelTableRecord*>(source.Lookup(from.LevelId().GetNumber()));
    auto made = target.Open<DgGraphicsElement>(copy, DgOpenMode::ForWrite);
    const auto* copyLevel =
        dynamic_cast<const DgLevelTableRecord*>(target.Lookup(made->LevelId().GetNumber()));
    // Levels of the same name already agree. Otherwise a source level numbered 12 looks for the
    // layer called "12"; without one the copy keeps the level that cloning gave it.
    if (!sourceLevel || !copyLevel || copyLevel->m_name == sourceLevel->m_name || !state.document) return;
    XEntityLayer* layer = state.document->FindLayerByName(std::to_string(sourceLevel->m_number));
    // A level id belongs to one database, so a layer whose level lives in another one cannot serve
    // here.
    if (layer && !layer->GetDgnLevelId().IsNull() && layer->GetDgnLevelId().GetDatabase() == &target)
        made->SetLevelId(layer->GetDgnLevelId());
}

DgElementId Build(BuildState& state, DgElementId sourceModel, DgElementId owner, bool is3d) {
    DgnDatabase* source = sourceModel.GetDatabase();
    DgnDatabase* target = owner.GetDatabase();
    std::string name;
    DgElementId cell;
    try {
        if (!source || !target) throw DrawingError(ErrorCode::NullObjectId, "modèle ou dessin absent");
        name = source->Open<DgModel>(sourceModel)->Name();
        std::unique_ptr<DgCellHeader> header;
        if (is3d)
            header = std::make_unique<DgCellHeader3d>();
        else
            header = std::make_unique<DgCellHeader2d>();
        // The header is in no database yet, so no write open stands behind SetName: the count is
        // raised by hand and put back before AddTo takes the header.
        header->m_writeOpens = 1;
        header->SetName(name);
        header->m_writeOpens = 0;
        header->m_changed = false;
        cell = AddTo(*target, owner, std::move(header));
        state.chain.push_back(name);
        std::vector<const DgReferenceAttachmentHeader*> attachments;
        for (DgElementId id : source->ModelElements(sourceModel)) {
            const DgElement* element = source->Lookup(id.GetNumber());
            if (const auto* g = dynamic_cast<const DgGraphicsElement*>(element)) {
                const DgElementId copy = source->CloneElement(id, *target, cell);
                MatchLevel(state, *source, *g, *target, copy);
            } else if (const auto* a = dynamic_cast<const DgReferenceAttachmentHeader*>(element)) {
                attachments.push_back(a);
            }
        }
        for (const DgReferenceAttachmentHeader* a : attachments) {
            // The chain holds the ancestors and not all cells built so far: A to B to A is a
            // circle, while A may refer to C twice.
            if (std::find(state.chain.begin(), state.chain.end(), a->m_modelName) != state.chain.end()) {
                if (!state.circular)
                    XShowMessage(kMbIconInformation,
                                 FillMessage("Référence circulaire sur la cellule %s", {a->m_modelName}));
                state.circular = true;
                continue;
            }
            // A missing model fails this whole cell, whereas a nested build that fails by itself
            // returns null and is skipped.
            const DgElementId referenced = source->ModelByName(a->m_modelName);
            if (referenced.IsNull())
                throw DrawingError(ErrorCode::InvalidObjectId, "modèle " + a->m_modelName + " introuvable");
            const DgElementId nested = Build(state, referenced, cell, is3d);
            if (nested.IsNull()) continue;
            const double angle = AttachmentTurn(*a);
            const double scale = AttachmentScale(*a);
            // Each call multiplies on the right, so a point is scaled first, then turned, then
            // moved: with scale 2, a quarter turn and origin (10, 0), the point (1, 0) ends at
            // (10, 2).
            Matrix3d place = Matrix3d::Identity();
            place.translate(Vector3d(a->m_masterOrigin.x(), a->m_masterOrigin.y(), 0));
            place.rotate(Eigen::AngleAxisd(angle, Vector3d::UnitZ()));
            place.scale(scale);
            TransformDgElement(*target, nested, place);
        }
        state.chain.pop_back();
        return cell;
    } catch (const std::exception& e) {
        // The name comes off only if this level had pushed it; a failure before that leaves the
        // parent's entry alone.
        if (!state.chain.empty() && state.chain.back() == name) state.chain.pop_back();
        std::fprintf(stderr, "cellule %s : %s\n", name.c_str(), e.what());
        XShowMessage(kMbIconInformation, FillMessage("Impossible de charger la cellule %s", {name}));
        if (!cell.IsNull()) EraseQuietly(*target, cell);
        return {};
    }
}

} // namespace

double AttachmentTurn(const DgReferenceAttachmentHeader& attachment) {
    const auto& t = attachment.m_transform;
    const double length = std::sqrt(t[0] * t[0] + t[3] * t[3] + t[6] * t[6]);
    // Rounding may push the ratio just past 1, where acos gives NaN, hence the clamp. As acos
    // stops at pi, the sign of t[3] picks the half turn: an x axis along (0, -1) gives pi/2, then
    // 3pi/2.
    const double angle = length > 1e-5 ? std::acos(std::clamp(t[0] / length, -1.0, 1.0)) : 0.0;
    return t[3] < 0 ? 2 * std::numbers::pi - angle : angle;
}

double AttachmentScale(const DgReferenceAttachmentHeader& attachment) {
    return std::fabs(attachment.m_entireScale) < 1e-5 ? 1.0 : attachment.m_entireScale;
}

DgElementId BuildCellFromModel(XEntityDocument* document, DgElementId sourceModel, DgElementId owner,
                               bool is3d) {
    BuildState state;
    state.document = document;
    const DgElementId cell = Build(state, sourceModel, owner, is3d);
    // The flag may come from a deep level while the outer cell was completed without the circular
    // part, so that cell is erased here. A cell that is not null also proves that the owner has a
    // database.
    if (state.circular && !cell.IsNull()) {
        EraseQuietly(*owner.GetDatabase(), cell);
        return {};
    }
    return cell;
}
