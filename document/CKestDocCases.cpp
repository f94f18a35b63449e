// The document's map-sheet boxes: the box list, and the boxes rebuilt from
// the identification cells of the drawing.
#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "document/XLayer.h"
#include "entities/XInsert.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "gis/sheets/XCase.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool Match(double a, double b) {
    return std::fabs(a - b) < 1e-5;
}

} // namespace

std::string CKestDoc::GetCaseCoordinateSystemName() const {
    return m_pCoordinateSystem ? m_pCoordinateSystem->m_strNom : std::string();
}

std::string CKestDoc::GetCaseDrawingFileName() const {
    return GetPathName().empty() ? std::string() : CFondDePlanDictionary::CompanionName(GetPathName(), false);
}

std::vector<XEntity*> CKestDoc::GetCaseEntities() const {
    const auto items = m_lstEntities.Items();
    return std::vector<XEntity*>(items.begin(), items.end());
}

bool CKestDoc::AddCase(XCase* box) {
    if (!box) return false;
    for (const XCase* other : m_arrCases)
        if (Match(other->m_origin[0], box->m_origin[0]) && Match(other->m_origin[1], box->m_origin[1])) {
            XShowMessage(kMbIconInformation, "Le casé existe déjà");
            return false;
        }
    m_arrCases.push_back(box);
    XEntityLayer* layer = nullptr;
    if (!box->Members().empty() && box->Members().front()) layer = box->Members().front()->m_pLayer;
    if (!layer) layer = GetLayerCount() > 0 ? GetLayerAt(0) : nullptr;
    XEntityDocument::AddEntityToLayer(layer, box, false, false);
    AppendEntity(box, false);
    return true;
}

XCase* CKestDoc::FindCase(double x, double y) const {
    for (XCase* box : m_arrCases)
        if (Match(box->m_origin[0], x) && Match(box->m_origin[1], y)) return box;
    return nullptr;
}

void CKestDoc::ForgetCase(const XCase* box) {
    std::erase(m_arrCases, box);
}

void CKestDoc::BeginCaseProgress(const std::string& caption) {
    if (XAppServices* app = GetAppServices()) app->BeginCancellableProgress(caption);
}

void CKestDoc::StepCaseProgress(int percent, const std::string& text) {
    if (XAppServices* app = GetAppServices()) app->StepProgress(percent, text);
}

bool CKestDoc::IsCaseProgressCancelled() const {
    const XAppServices* app = GetAppServices();
    return app && app->IsProgressCancelled();
}

void CKestDoc::EndCaseProgress() {
    if (XAppServices* app = GetAppServices()) app->EndProgress();
}

void CKestDoc::RebuildCasesFromCells() {
    static const char* const kNames[] = {"CADA1C", "IDFICH", "IDLOC", "IDFDP",
                                         "IDELE",  "IDGAZ",  "IDAUT", "IDVOIE"};
    enum { kFrame, kFich, kLoc, kFdp, kEle, kGaz, kAut, kVoie };
    std::vector<XInsert*> lists[8];
    for (XEntity* e : m_lstEntities.Items()) {
        if (!e || e->m_nKind != XInsert::kKind) continue;
        auto* cell = dynamic_cast<XInsert*>(e);
        if (!cell) continue;
        for (int i = 0; i < 8; ++i)
            if (cell->m_blockName == kNames[i]) lists[i].push_back(cell);
    }
    if (lists[kFrame].empty()) return;

    // A cell leaves the entity list for the box's members, its drawing
    // element kept; a cell another box holds already stays with that box.
    auto take = [this](XCase& box, XInsert* cell) {
        if (cell->m_pParent) return;
        if (!m_lstEntities.Contains(cell)) return;
        m_lstEntities.Remove(cell).release();
        m_lstSelection.RemoveAll(cell);
        box.AddMember(cell, 0);
    };
    // A box left out gives its cells back to the drawing as plain references.
    auto giveBack = [this](XCase& box) {
        std::vector<XEntity*> members;
        for (const auto& member : box.Members())
            members.push_back(member.get());
        for (XEntity* member : members) {
            std::unique_ptr<XEntity> taken = box.TakeMember(member);
            if (taken) m_lstEntities.Add(std::move(taken));
        }
    };

    for (XInsert* frame : lists[kFrame]) {
        // The drawing file keeps a cell's scale to a few millionths, which
        // moves the frame's corner by tenths of a millimetre on a sheet of
        // 100 m: the sheets lie on a grid of whole metres, so the corner is
        // taken to the millimetre.
        const double x = std::round(frame->m_extents.xmin * 1000) / 1000;
        const double y = std::round(frame->m_extents.ymin * 1000) / 1000;
        // A box made or read back already: one read from the site has no
        // members yet and takes this frame's cells and records.
        XCase* existing = FindCase(x, y);
        if (existing && !existing->Members().empty()) continue;
        for (XInsert* fich : lists[kFich]) {
            if (!Match(fich->m_insertion[0], frame->m_insertion[0]) ||
                !Match(fich->m_insertion[1], frame->m_insertion[1]))
                continue;
            std::vector<XInsert*> locs;
            for (XInsert* loc : lists[kLoc])
                if (Match(loc->m_extents.xmin, fich->m_extents.xmax) && Match(loc->m_extents.ymin, fich->m_extents.ymin))
                    locs.push_back(loc);
            // Without its localisation the frame and file cells stay plain references.
            if (locs.empty()) continue;

            std::unique_ptr<XCase> made;
            XCase* box = existing;
            if (!box) {
                made = std::make_unique<XCase>(x, y, this);
                box = made.get();
            }
            box->ReadFichCell(fich->GetDgElementId());
            for (XInsert* loc : locs) {
                take(*box, frame);
                take(*box, fich);
                take(*box, loc);
                box->ReadLocCell(loc->GetDgElementId());
                box->UpdateExtents();
                for (XInsert* fdp : lists[kFdp]) {
                    if (!Match(fdp->m_extents.xmin, loc->m_extents.xmax) ||
                        !Match(fdp->m_extents.ymin, loc->m_extents.ymin))
                        continue;
                    take(*box, fdp);
                    box->ReadFdpCell(fdp->GetDgElementId());
                    const XEntityExtents& b = box->m_extents;
                    const double height = b.ymax - b.ymin;
                    for (XInsert* voie : lists[kVoie]) {
                        const XEntityExtents& v = voie->m_extents;
                        if (!(v.xmin > b.xmin && v.xmax < b.xmax && v.ymin > b.ymax - 1e-5 &&
                              v.ymax < b.ymax + height))
                            continue;
                        if (voie->m_pParent && voie->m_pParent != box) continue;
                        box->m_arrVoies.push_back(std::make_unique<CIDVOIE>());
                        take(*box, voie);
                        box->ReadVoieCell(box->m_arrVoies.size() - 1, voie->GetDgElementId());
                    }
                }
            }
            if (!made) {
                existing = box;
                continue;
            }
            XCase* raw = made.release();
            if (!AddCase(raw)) {
                giveBack(*raw);
                delete raw;
            } else {
                existing = raw;
            }
        }
    }
}
