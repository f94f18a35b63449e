/*
 * Shows another plan inside the drawing as a block reference, mirrored as a DWG external reference
 * or as a DGN attachment according to the display settings. Loading reads the plan's entities into
 * blocks of the document and binds the reference to one of them by name. The homologous pairs feed
 * a Helmert fit: ComputeHelmert builds it, then ApplyHelmert turns it into insertion, rotation and
 * scale, provided the plan is attached. UpdateMirrorPlacement carries the placement to the mirror.
 * The same placement and fit serve the CSV reports, the transformed copy of the plan and the
 * change of projection.
 */
#include "entities/XRef.h"

#include "entities/InsertTransform.h"
#include "entities/XBlock.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityRows.h"
#include "entities/XEntityView.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgTransform.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/XrefManager.h"
#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <typeinfo>
#include <utility>

using namespace platform::drawing;
using platform::text::Format;

KST_IMPLEMENT_SERIAL(XRef, "XRef", 0)

namespace {

// The mode is asked of the current settings at each call and not stored in the reference, so the
// same object takes the DWG or the DGN branch as the setting stands at that moment.
bool DwgMode() {
    return XDisplaySettings::Current().dwgBackEnd;
}

// One prompt serves all references. It is empty until SetFilePrompt installs one, and callers test
// it before calling, so that a missing prompt counts as a cancelled dialog.
XRef::FilePrompt& Prompt() {
    static XRef::FilePrompt prompt;
    return prompt;
}

const char* FileFilter() {
    return DwgMode() ? "Fichiers DWG (*.dwg)|*.dwg|Fichiers DXF (*.dxf)|*.dxf|Tous les fichiers (*)|*.*||"
                     : "Fichiers DGN (*.dgn)|*.dgn|Tous les fichiers (*)|*.*||";
}

// The current document's database comes first; that of the entity's own document serves only when
// there is no current document or it has no such database. The result can be null, which the
// loaders report.
Database* HostDatabase(const XEntityDocument* document) {
    if (XEntityDocument* current = XEntityDocument::GetCurrent())
        if (Database* db = current->GetDwgDatabase()) return db;
    return document ? document->GetDwgDatabase() : nullptr;
}

DgnDatabase* HostDgnDatabase(const XEntityDocument* document) {
    if (XEntityDocument* current = XEntityDocument::GetCurrent())
        if (DgnDatabase* db = current->GetDgnDatabase()) return db;
    return document ? document->GetDgnDatabase() : nullptr;
}

// The plan's name without its folder and extension.
std::string BlockNameOf(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken as the name.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes, and a dot in first place is kept: "lot.12.dwg" gives "lot.12",
    // while ".dwg" stays ".dwg".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// A block of the plan (its model space for the reference's own block) read
// as a block of the document. The members lose their tie to the plan's
// database, which an unload destroys and which the document never writes
// into; the blocks they place take the names that the plan's blocks get here.
std::unique_ptr<XBlock> ReadPlanBlock(XEntityDocument* document, ObjectId source, const std::string& name,
                                      const std::string& prefix, ObjectId hostRecord) {
    auto block = std::make_unique<XBlock>();
    block->m_document = document;
    block->m_name = name;
    std::vector<ObjectId> members;
    {
        auto record = source.Open<BlockTableRecord>();
        // A layout, such as the model space, gives no base point, so the block keeps the one it
        // was built with.
        if (!record->IsLayout()) {
            block->m_basePoint[0] = record->Origin().x();
            block->m_basePoint[1] = record->Origin().y();
            block->m_basePoint[2] = record->Origin().z();
        }
        members = record->Entities();
    }
    Extents3d box;
    for (const ObjectId& member : members) {
        std::unique_ptr<XEntity> entity;
        {
            auto object = member.Open<DbEntity>();
            Extents3d e;
            // The box is extended before the kind is known, so members for which ForDwg gives no
            // entity still count in the block's extents.
            if (object->GetGeomExtents(e)) box.AddExtents(e);
            entity = XEntityRows::ForDwg(*object, false);
        }
        if (!entity) continue;
        entity->m_pDoc = document;
        entity->ReadDwg(member);
        entity->m_idDwg = {};
        // With the prefix "site", a member that places "door" now asks for "site|door", the name
        // under which LoadDwgReference adopts that block.
        if (auto* insert = dynamic_cast<XInsert*>(entity.get()))
            insert->m_blockName = prefix + "|" + insert->m_blockName;
        // Read before the call: the order in which arguments are evaluated is not fixed, so entity
        // could already be released when its layer is asked for.
        XEntityLayer* layer = entity->m_pLayer;
        block->AddEntity(entity.release(), layer);
    }
    if (box.IsValid())
        block->m_extents = {
            box.MinPoint().x(), box.MinPoint().y(), box.MaxPoint().x(), box.MaxPoint().y(), 0, 0};
    // Bound to the host's record only now: the members are not written into it.
    block->m_blockRecordId = hostRecord;
    return block;
}

} // namespace

XRef::XRef() {
    m_nKind = kKind;
}

XRef::XRef(const XEntityExtents& box) : XInsert(box) {
    m_nKind = kKind;
}

XRef::~XRef() {
    DropOwnedEntities();
}

XRef::FilePrompt XRef::SetFilePrompt(FilePrompt prompt) {
    // The former prompt goes back to the caller, who can install it again later.
    return std::exchange(Prompt(), std::move(prompt));
}

// Reading follows the order of writing: base part, file name, flags, pairs. The fit itself is not
// written. Only its choice of scale travels, as the bit kFitScale, which is brought in line with
// m_nEchelle just before it is stored. After a read, ComputeHelmert has to rebuild the fit from
// the pairs.
void XRef::Serialize(platform::Archive& ar) {
    XInsert::Serialize(ar);
    if (ar.IsStoring()) {
        if (m_helmert.m_nEchelle != 0)
            m_refFlags |= kFitScale;
        else
            m_refFlags &= ~kFitScale;
        ar.WriteString(m_fileName);
        ar.WriteU32(m_refFlags);
        ar.WriteObjectArray(m_homologousPoints);
        return;
    }
    m_fileName = ar.ReadString();
    m_refFlags = ar.ReadU32();
    std::vector<std::unique_ptr<CPointHomologue>> pairs;
    ar.ReadObjectArray(pairs);
    m_homologousPoints.clear();
    // Null entries are dropped because ComputeHelmert, PlaceMarkers and the reports dereference
    // each pair without a test.
    for (auto& pair : pairs)
        if (pair) m_homologousPoints.push_back(std::move(pair));
    m_helmert.m_nEchelle = (m_refFlags & kFitScale) != 0 ? 1 : 0;
}

// Reaches the owned entities only; the reference's own mirror is dealt with in RemoveFromDatabase.
void XRef::EraseDwgObject() {
    for (auto& owned : m_ownedEntities)
        owned->EraseDwgObject();
}

void XRef::EraseDgnElement() {
    for (auto& owned : m_ownedEntities)
        owned->EraseDgnElement();
}

void XRef::RemoveFromDatabase() {
    if (DwgMode()) {
        // The mirror goes with the block it places.
        if (XBlock* block = BoundBlock(); block && block->m_blockRecordId.IsValid()) {
            try {
                const ObjectId record = block->m_blockRecordId;
                const std::vector<ObjectId> references = XrefManager::References(record);
                // Detaching takes the definition away from whoever uses it, so it is done only
                // when no other reference is left. all_of is true for an empty list, so a record
                // that nothing places any more is detached too.
                if (std::all_of(references.begin(), references.end(),
                                [this](ObjectId r) { return r == m_idDwg; })) {
                    // The block forgets its record before the record goes, so that it is never
                    // left bound to a detached one; the local copy serves the call.
                    block->m_blockRecordId = {};
                    XrefManager::Detach(record);
                } else if (m_idDwg.IsValid() && !m_idDwg.IsErased()) {
                    // Another reference shows the same plan: the block stays for it.
                    m_idDwg.Open<DbEntity>(OpenMode::ForWrite)->Erase();
                }
                // Cleared after either branch, so that the base class, called at the end, is not
                // handed the id of an object already gone. An exception skips this line and the
                // removal continues with the id still set.
                m_idDwg = {};
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kestrane: référence %s non détachée: %s\n", m_fileName.c_str(),
                             e.what());
            }
        }
    }
    if (!DwgMode() && !m_attachmentId.IsNull()) {
        try {
            // The id can be set while its element is no longer valid or is already erased; then
            // there is nothing to erase and the id is just forgotten.
            if (m_attachmentId.IsValid() && !m_attachmentId.IsErased())
                m_attachmentId.Open<DgElement>(DgOpenMode::ForWrite)->Erase();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrane: attachement de %s non effacé: %s\n", m_fileName.c_str(),
                         e.what());
        }
        m_attachmentId = {};
    }
    XInsert::RemoveFromDatabase();
}

void XRef::Move(const double from[3], const double to[3]) {
    // In DGN mode the attachment is the mirror, so a reference without one does not move. With
    // one, the base class changes the placement first and PlaceAttachment then copies the result.
    // Rotate2 and Scale keep the same guard and order.
    if (!DwgMode() && m_attachmentId.IsNull()) return;
    XInsert::Move(from, to);
    if (!DwgMode()) PlaceAttachment();
}

void XRef::Rotate2(const double centre[2], double angle) {
    if (!DwgMode() && m_attachmentId.IsNull()) return;
    XInsert::Rotate2(centre, angle);
    if (!DwgMode()) PlaceAttachment();
}

void XRef::Scale(const double centre[3], double factor) {
    if (!DwgMode() && m_attachmentId.IsNull()) return;
    XInsert::Scale(centre, factor);
    if (!DwgMode()) PlaceAttachment();
}

// Always returns false, so that a loader can tell the user and leave in one statement. An empty
// cause adds no second line to the message.
bool XRef::Fail(const std::string& cause) const {
    std::string text = FillMessage("Impossible de charger la référence %s", {m_fileName});
    if (!cause.empty()) text += "\n" + cause;
    XShowMessage(kMbIconInformation, text);
    return false;
}

// Looked up by name at each call, since loading can replace the block and a kept pointer would
// dangle. Null without a document, without a block name, or when the document has no such block.
XBlock* XRef::BoundBlock() const {
    return m_pDoc && !m_blockName.empty() ? m_pDoc->FindBlock(m_blockName) : nullptr;
}

// A given path becomes the file name before the file is checked, so it remains after a failed
// load. With no path the stored name is used, and the prompt is asked only if that is empty; a
// cancelled prompt returns false without a message.
bool XRef::LoadReference(const std::string* path) {
    if (path) {
        m_fileName = *path;
    } else if (m_fileName.empty()) {
        m_fileName = Prompt() ? Prompt()(FileFilter()) : std::string();
        if (m_fileName.empty()) return false;
    }
    // The form with an error code does not throw on a file system error: the path then simply
    // fails the test, as a folder or a missing file does.
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_fileName, error)) return Fail({});
    if (DwgMode()) return LoadDwgReference();
    return LoadDgnReference();
}

bool XRef::LoadDwgReference() {
    Database* host = HostDatabase(m_pDoc);
    if (!host || !m_pDoc) return Fail("le dessin n'a pas de base");
    const std::string name = BlockNameOf(m_fileName);
    ObjectId record = host->BlockId(name);
    // Tells a record added here from one found in the drawing: after a failed load only the former
    // is detached.
    bool made = false;
    // A plan another reference already shows keeps its loaded database and
    // its block: reading it again would replace the block under the other.
    bool shared = false;
    try {
        if (record.IsNull()) {
            record = XrefManager::AddNewXRefDefBlock(*host, m_fileName, name);
            made = true;
        } else {
            auto existing = record.Open<BlockTableRecord>(OpenMode::ForWrite);
            // A block of the drawing of that name is not replaced by the plan.
            if (!existing->IsFromExternalReference())
                return Fail("le dessin a déjà un bloc « " + name + " »");
            // Sharing needs all of these at once: the same path, a plan that is loaded, and its
            // block present in the document. If one is missing, the record is pointed at the
            // chosen file and loaded again.
            shared = existing->PathName() == m_fileName && !existing->IsUnloaded() && existing->XrefDatabase() &&
                     m_pDoc->FindBlock(name);
            if (!shared) existing->SetPathName(m_fileName);
        }
        if (!shared) XrefManager::Load(record);
    } catch (const std::exception& e) {
        if (made) {
            // A second exception during this clean-up is swallowed, so that the message shows the
            // cause of the first.
            try {
                XrefManager::Detach(record);
            } catch (...) {
            }
        }
        return Fail(e.what());
    }

    if (!shared) {
        Database* plan = record.Open<BlockTableRecord>()->XrefDatabase();
        // The plan's own blocks first, under "plan|block", so that its
        // references find them.
        for (ObjectId id : plan->Open<SymbolTable>(plan->BlockTableId())->Records()) {
            std::string blockName;
            {
                auto r = id.Open<BlockTableRecord>();
                // The model space is itself a layout, so it is left out here and read after the
                // loop, under the plain name of the plan.
                if (r->IsLayout() || r->IsAnonymous()) continue;
                blockName = r->Name();
            }
            if (auto block = ReadPlanBlock(m_pDoc, id, name + "|" + blockName, name, {}))
                m_pDoc->AdoptBlock(std::move(block));
        }
        // Unlike the blocks of the loop, this one gets the host's record. That link is how
        // IsLoaded, ToggleLoaded and RemoveFromDatabase reach the external reference from the
        // block.
        auto block = ReadPlanBlock(m_pDoc, plan->ModelSpaceId(), name, name, record);
        if (!block || !m_pDoc->AdoptBlock(std::move(block))) return Fail("le bloc « " + name + " » est refusé");
    }
    if (XBlock* bound = m_pDoc->FindBlock(name)) {
        SetBlock(nullptr, nullptr, name, 0, nullptr, nullptr, nullptr, false, m_scaleX, m_scaleY, false);
        // A reference loaded again keeps its mirror; one is made only when the id is null or no
        // longer valid.
        if (m_idDwg.IsNull() || !m_idDwg.IsValid()) AddToDatabase();
        UpdateExtents();
        // The box measured by the database replaces the x and y extents that UpdateExtents has
        // just computed, so it has to come after that call. If it cannot be had, the computed
        // extents stay.
        if (m_idDwg.IsValid()) {
            try {
                Extents3d box;
                if (m_idDwg.Open<DbBlockReference>()->GetGeomExtents(box) && box.IsValid()) {
                    m_extents.xmin = box.MinPoint().x();
                    m_extents.ymin = box.MinPoint().y();
                    m_extents.xmax = box.MaxPoint().x();
                    m_extents.ymax = box.MaxPoint().y();
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kestrane: étendue de la référence %s: %s\n", m_fileName.c_str(),
                             e.what());
            }
        }
        (void)bound;
    }
    return true;
}

bool XRef::LoadDgnReference() {
    DgnDatabase* host = HostDgnDatabase(m_pDoc);
    if (!host || !m_pDoc) return Fail("le dessin n'a pas de base");
    // The file is read before anything is changed, so that an unreadable one leaves the former
    // attachment and block in place.
    std::shared_ptr<DgnDatabase> plan;
    try {
        plan = DgnReader::Read(m_fileName);
    } catch (const std::exception& e) {
        // Nothing is attached for a file that is no design file.
        return Fail(e.what());
    }
    std::string fileName = m_fileName;
    // Attachments are matched by their exact name, so the separators are made uniform first:
    // "plans\a.dgn" is sought, and stored, as "plans/a.dgn".
    std::replace(fileName.begin(), fileName.end(), '\\', '/');
    // Another file chosen: the attachment of the one before goes first.
    if (!m_attachmentId.IsNull() && m_attachmentId.IsValid() && !m_attachmentId.IsErased())
        m_attachmentId.Open<DgElement>(DgOpenMode::ForWrite)->Erase();
    m_attachmentId = {};
    // The attachment read back with the site's drawing is taken again, with
    // its placement and display; otherwise a new one.
    DgElementId id;
    for (DgElementId e : host->ModelElements(host->DefaultModelId())) {
        const auto* a = dynamic_cast<const DgReferenceAttachmentHeader*>(host->Lookup(e.GetNumber()));
        // An attachment that already has its plan is in use by another reference and is passed
        // over, so two references to one file get two attachments.
        if (a && a->m_fileName == fileName && !a->m_referenced) {
            id = e;
            break;
        }
    }
    if (id.IsNull()) {
        auto made = std::make_unique<DgReferenceAttachmentHeader>();
        made->m_fileName = fileName;
        id = host->AddElement(host->DefaultModelId(), std::move(made));
    }
    Point3d origin;
    {
        auto a = id.Open<DgReferenceAttachmentHeader>(DgOpenMode::ForWrite);
        a->m_referenced = plan;
        // The attachment decides and the flag follows, so a plan that was attached but hidden
        // remains hidden after loading.
        if (a->m_display)
            m_refFlags |= kDisplayed;
        else
            m_refFlags &= ~kDisplayed;
        // A scale this near zero would flatten the plan to a point and is a divisor in
        // PlaceAttachment, so it is read as 1. ApplyHelmert later multiplies the fit's scale by
        // this value.
        m_dgnScale = std::fabs(a->m_entireScale) < 1e-5 ? 1.0 : a->m_entireScale;
        origin = a->m_masterOrigin;
    }
    // The plan takes the host's 256 colours, so that an index shows the same colour in both.
    for (int i = 0; i < 256; ++i)
        plan->SetColorAt(i, host->ColorAt(i));
    plan->SetHasColorTable(true);

    // The block of an earlier load leaves the document first; TakeBlock hands it over, and
    // deleting it falls to this method.
    if (XBlock* old = BoundBlock())
        if (XBlock* taken = m_pDoc->TakeBlock(old)) delete taken;
    // Erases the elements of the owned markers, not the attachment found above.
    EraseDgnElement();
    auto block = std::make_unique<XBlock>();
    block->m_document = m_pDoc;
    block->ReadDgnModel(plan->DefaultModelId());
    // An unnamed block of the document (not a group: it owns its members),
    // whose members keep no tie to the plan's database.
    std::int32_t local = 0;
    std::int32_t* counter = m_pDoc->GetAnonymousBlockCounter();
    if (!counter) counter = &local;
    // The counter is raised before it is used: at 4 it gives "*U5". A document without a counter
    // starts from the local zero and gives "*U1".
    block->m_name = "*U" + std::to_string(++*counter);
    block->m_dgnCellId = 0;
    for (XEntity* member : block->GetEntities())
        member->SetDgnId({});
    // Copied now because block is empty after the move below, while the name is still needed for
    // the message and for the binding.
    const std::string name = block->m_name;
    if (!m_pDoc->AdoptBlock(std::move(block))) return Fail("le bloc « " + name + " » est refusé");
    // The reference starts at the attachment's origin, at its scale on both axes and unturned.
    // LoadKeepingPlacement puts the former placement back afterwards.
    SetBlock(nullptr, nullptr, name, 0, nullptr, nullptr, nullptr, false, m_dgnScale, m_dgnScale, false);
    SetScaleX(m_dgnScale);
    SetScaleY(m_dgnScale);
    SetInsertionX(origin.x());
    SetInsertionY(origin.y());
    SetRotation(0);
    // Set only once the block has been adopted: other methods take an attachment id that is not
    // null as the sign of a loaded reference.
    m_attachmentId = id;
    // The attachment is the reference's mirror: it goes with the site's drawing.
    if (m_nBackgroundMap <= 0) m_nBackgroundMap = m_nBackgroundMap == -2 ? -1 : 0;
    MarkBackgroundMap();
    UpdateExtents();
    return true;
}

void XRef::PlaceAttachment() {
    if (m_attachmentId.IsNull()) return;
    // Corrected in the reference itself, not just in the attachment, so that both go on from the
    // same scale.
    if (std::fabs(m_scaleX) < 1e-5) m_scaleX = 1.0;
    auto a = m_attachmentId.Open<DgReferenceAttachmentHeader>(DgOpenMode::ForWrite);
    a->m_masterOrigin = Point3d(m_insertion[0], m_insertion[1], m_insertion[2]);
    a->m_entireScale = m_scaleX / m_dgnScale;
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    // Row by row, a counter-clockwise turn about z; origin and scale travel in their own fields. A
    // quarter turn gives the rows 0 -1 0, 1 0 0 and 0 0 1, which take (1, 0) to (0, 1).
    a->m_transform = {c, -s, 0, s, c, 0, 0, 0, 1};
}

// In DGN mode an attachment counts as loaded and the file is not read again. Otherwise the stored
// name is loaded, or the prompt asked when there is none.
bool XRef::Reload() {
    if (!DwgMode() && !m_attachmentId.IsNull()) return true;
    return LoadKeepingPlacement(nullptr);
}

bool XRef::LoadKeepingPlacement(const std::string* path) {
    // Both the loading and the fit below can overwrite the placement, so it is saved before them
    // and set again after them. The fit is still computed, so that m_helmert matches the pairs.
    const double x = m_insertion[0], y = m_insertion[1], sx = m_scaleX, sy = m_scaleY, r = m_rotation;
    if (!LoadReference(path)) return false;
    ComputeHelmert();
    ApplyHelmert(true);
    SetInsertionX(x);
    SetInsertionY(y);
    SetScaleX(sx);
    SetScaleY(sy);
    SetRotation(r);
    // With pairs present, ApplyHelmert has already sent the fitted placement to the mirror; this
    // second push brings the mirror back to the restored one.
    UpdateMirrorPlacement(true);
    UpdateExtents();
    if (!DwgMode() && !m_attachmentId.IsNull())
        m_attachmentId.Open<DgReferenceAttachmentHeader>(DgOpenMode::ForWrite)->m_display =
            (m_refFlags & kDisplayed) != 0;
    return true;
}

void XRef::ReloadReferences(const std::vector<XEntity*>& entities) {
    for (XEntity* entity : entities) {
        if (!entity || entity->m_nKind != kKind) continue;
        auto* reference = dynamic_cast<XRef*>(entity);
        if (!reference) continue;
        // Reload restores the old placement, but the fit has the last word here: a reference with
        // active pairs ends where they put it. Without any, ApplyHelmert returns at once and the
        // restored placement stands.
        reference->Reload();
        reference->ComputeHelmert();
        reference->ApplyHelmert(true);
    }
}

bool XRef::BrowseReference() {
    const std::string answer = Prompt() ? Prompt()(FileFilter()) : std::string();
    if (answer.empty()) return false;
    return LoadKeepingPlacement(&answer);
}

// Loaded means displayed in DGN mode, and in DWG mode that the record has its plan and is not
// unloaded. IsAttached is the weaker question: a hidden DGN plan is attached but not loaded.
bool XRef::IsLoaded() const {
    if (!DwgMode())
        return !m_attachmentId.IsNull() && m_attachmentId.Open<DgReferenceAttachmentHeader>()->m_display;
    try {
        XBlock* block = BoundBlock();
        if (!block || block->m_blockRecordId.IsNull()) return false;
        auto record = block->m_blockRecordId.Open<BlockTableRecord>();
        return record->XrefDatabase() && !record->IsUnloaded();
    } catch (...) {
        return false;
    }
}

bool XRef::ToggleLoaded() {
    if (!DwgMode()) {
        if (m_attachmentId.IsNull()) return false;
        auto a = m_attachmentId.Open<DgReferenceAttachmentHeader>(DgOpenMode::ForWrite);
        a->m_display = !a->m_display;
        if (a->m_display)
            m_refFlags |= kDisplayed;
        else
            m_refFlags &= ~kDisplayed;
        return a->m_display;
    }
    try {
        XBlock* block = BoundBlock();
        if (!block || block->m_blockRecordId.IsNull()) return false;
        const ObjectId record = block->m_blockRecordId;
        if (IsLoaded()) {
            // The members go before the drawing they were read from.
            block->ClearEntities();
            XrefManager::Unload(record);
        } else {
            XrefManager::Load(record);
            const std::string name = block->m_name;
            Database* plan = record.Open<BlockTableRecord>()->XrefDatabase();
            // Only the model space is read again: unloading emptied this block alone, and the
            // blocks named "plan|block" are still in the document, where the fresh members find
            // them by name.
            if (auto fresh = ReadPlanBlock(m_pDoc, plan->ModelSpaceId(), name, name, record))
                m_pDoc->AdoptBlock(std::move(fresh));
        }
        UpdateExtents();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: référence %s: %s\n", m_fileName.c_str(), e.what());
    }
    return false;
}

// Adding a pair does not refit: the fit and the placement follow only after ComputeHelmert and
// ApplyHelmert.
void XRef::AddHomologousPoint(std::unique_ptr<CPointHomologue> pair) {
    if (pair) m_homologousPoints.push_back(std::move(pair));
}

// Takes ownership of the entity. The parent and the background mark are set before it enters the
// database, and one that already has a valid DWG id or a DGN id is not added a second time.
void XRef::AddOwnedEntity(XEntity* entity) {
    if (!entity) return;
    m_ownedEntities.emplace_back(entity);
    entity->m_pParent = this;
    MarkBackgroundMap();
    if ((entity->m_idDwg.IsNull() || !entity->m_idDwg.IsValid()) && entity->DgnId().IsNull())
        entity->AddToDatabase();
}

void XRef::AddOwnedToDatabase() {
    for (auto& owned : m_ownedEntities)
        owned->AddToDatabase();
}

void XRef::ClearOwnedEntities() {
    // The markers leave their layer's count; a reference destroyed with its
    // document does not, since the layers may be gone by then.
    for (auto& owned : m_ownedEntities)
        if (XEntityLayer* layer = std::exchange(owned->m_pLayer, nullptr)) layer->AddEntityCount(-1);
    DropOwnedEntities();
}

// The mirrors are erased while the entities that hold their ids still exist; clearing the list
// then destroys those entities.
void XRef::DropOwnedEntities() {
    if (DwgMode())
        EraseDwgObject();
    else
        EraseDgnElement();
    ClearJson();
    m_ownedEntities.clear();
}

// The pairs are kept, so ComputeHelmert followed by ApplyHelmert brings the fitted placement back.
void XRef::ResetPlacement() {
    m_helmert.Reset();
    m_helmert.Compute(false);
    SetInsertionX(0);
    SetInsertionY(0);
    SetRotation(0);
    SetScaleX(1.0);
    SetScaleY(1.0);
    UpdateExtents();
}

bool XRef::HasDgnAttachment() const {
    return !DwgMode() && !m_attachmentId.IsNull();
}

// Serves as the guard of the methods that need the plan. An object that cannot be opened throws,
// and that counts as not attached.
bool XRef::IsAttached() const {
    if (!DwgMode()) {
        if (m_attachmentId.IsNull() || !m_attachmentId.IsValid()) return false;
        try {
            return m_attachmentId.Open<DgReferenceAttachmentHeader>()->m_referenced != nullptr;
        } catch (...) {
            return false;
        }
    }
    try {
        XBlock* block = BoundBlock();
        if (!block || block->m_blockRecordId.IsNull() || !block->m_blockRecordId.IsValid()) return false;
        return block->m_blockRecordId.Open<BlockTableRecord>()->XrefDatabase() != nullptr;
    } catch (...) {
        return false;
    }
}

// Starts from an empty fit each time, so an edited, added or excluded pair takes effect only after
// this call.
void XRef::ComputeHelmert() {
    m_helmert.Reset();
    for (const auto& pair : m_homologousPoints)
        if (!pair->m_excluded)
            m_helmert.AddPoint(pair->m_rawPoint[0], pair->m_rawPoint[1], pair->m_fieldPoint[0],
                               pair->m_fieldPoint[1], false);
    m_helmert.Compute(true);
}

bool XRef::ApplyHelmert(bool updateMirror) {
    if (m_helmert.GetCount() == 0 || !IsAttached()) return false;
    double x = 0, y = 0;
    // The insertion is where the fit sends the plan's origin. A fit with the translation (100,
    // 200) gives (100, 200), whatever its angle and scale.
    m_helmert.Convert(0, 0, &x, &y);
    SetInsertionX(x);
    SetInsertionY(y);
    // The fit turns clockwise, the reference counter-clockwise.
    SetRotation(-m_helmert.m_dAngle);
    // A fit without scale leaves the plan at the scale of its attachment. Otherwise the two
    // multiply: 0.5 with a fitted 1.002 gives 0.501.
    if (m_helmert.m_nEchelle == 0) {
        SetScaleX(m_dgnScale);
        SetScaleY(m_dgnScale);
    } else {
        SetScaleX(m_dgnScale * m_helmert.m_dEchelleX);
        SetScaleY(m_dgnScale * m_helmert.m_dEchelleY);
    }
    UpdateExtents();
    if (updateMirror) UpdateMirrorPlacement(true);
    return true;
}

// The markers argument matters in DGN mode only; the DWG branch moves the block reference and
// leaves the markers alone.
void XRef::UpdateMirrorPlacement(bool markers) {
    if (!DwgMode()) {
        PlaceAttachment();
        if (markers) PlaceMarkers();
        return;
    }
    // Nothing to push before the reference has its mirror.
    if (m_idDwg.IsNull() || !m_idDwg.IsValid()) return;
    for (double* scale : {&m_scaleX, &m_scaleY, &m_scaleZ})
        if (std::fabs(*scale) < 1e-5) *scale = 1.0;
    // Only a 3D document passes the insertion's height on; in a flat one the mirror is put at
    // height 0.
    const bool height = m_pDoc && m_pDoc->Is3D();
    auto reference = m_idDwg.Open<DbBlockReference>(OpenMode::ForWrite);
    reference->SetPosition(Point3d(m_insertion[0], m_insertion[1], height ? m_insertion[2] : 0));
    reference->SetRotation(m_rotation);
    reference->SetScaleFactors(Vector3d(m_scaleX, m_scaleY, m_scaleZ));
}

// Each pair gets two markers: FSPIT where the fit puts the raw point and PLAMBE on the field
// point, so the gap between them is the pair's residual. Both blocks must be in the document;
// otherwise the method returns before clearing and the present markers stay.
void XRef::PlaceMarkers() {
    if (!m_pDoc || !m_pDoc->FindBlock("FSPIT") || !m_pDoc->FindBlock("PLAMBE")) return;
    ClearOwnedEntities();
    XEntityLayer* layer = m_pDoc->GetCurrentEntityLayer();
    int number = 0;
    for (const auto& pair : m_homologousPoints) {
        // Excluded pairs are numbered and marked too, which keeps these numbers equal to those of
        // the reports.
        ++number;
        double x = pair->m_rawPoint[0], y = pair->m_rawPoint[1];
        m_helmert.Convert(pair->m_rawPoint[0], pair->m_rawPoint[1], &x, &y);
        for (const bool raw : {true, false}) {
            auto marker = std::make_unique<XInsert>();
            marker->m_pDoc = m_pDoc;
            marker->m_insertion[0] = raw ? x : pair->m_fieldPoint[0];
            marker->m_insertion[1] = raw ? y : pair->m_fieldPoint[1];
            marker->m_scaleX = marker->m_scaleY = 2.0;
            marker->SetBlock(nullptr, nullptr, raw ? "FSPIT" : "PLAMBE", 0, nullptr, nullptr, nullptr, false,
                             2.0, 2.0, false);
            marker->UpdateExtents();
            XInsert* placed = marker.release();
            if (layer) m_pDoc->AddEntityToLayer(layer, placed, false, false);
            // Ownership passes to the reference here. The label has to wait for this call, since
            // it is written into the marker's DGN cell, which must already exist.
            AddOwnedEntity(placed);
            if (raw) LabelMarker(*placed, number);
        }
    }
}

void XRef::LabelMarker(const XInsert& marker, int number) {
    if (marker.DgnId().IsNull()) return;
    std::vector<DgElementId> parts;
    {
        auto cell = marker.DgnId().Open<DgCellHeader2d>(DgOpenMode::ForWrite);
        // The ids are copied so that the cell is released before its parts are opened for writing.
        parts = cell->Components();
    }
    for (const DgElementId& part : parts) {
        auto element = part.Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        // The exact class is asked for, so a class derived from DgText2d is passed over and the
        // cast below holds. Only the first such text is set: number 7 reads "PC007".
        if (typeid(*element) != typeid(DgText2d)) continue;
        static_cast<DgText2d&>(*element).SetText(Format("PC%03d", number));
        return;
    }
}

void XRef::TransformBlockContents(bool fit) {
    // Counts requests, not successes: a placement that throws is logged below and still counted.
    ++m_nTransformRequests;
    try {
        UpdateMirrorPlacement(fit);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: placement de la référence %s: %s\n", m_fileName.c_str(), e.what());
    }
}

// The alteration counts in thousandths: 2 gives 1 / 1.002, about 0.998004. Within 1e-5 of zero the
// scale is exactly 1.
double XRef::GetHelmertScale(const CHelmert& fit) {
    const double a = fit.m_dAlterationLineaire;
    return std::fabs(a) <= 1e-5 ? 1.0 : 1.0 / (1.0 + a / 1000.0);
}

std::string XRef::ReportPath(const std::string& suffix) const {
    const size_t slash = m_fileName.find_last_of("/\\");
    const size_t dot = m_fileName.find_last_of('.');
    // A dot counts only if it lies in the file's own name and past its first character. With the
    // suffix ".csv", "a/plan.dgn" gives "a/plan.csv", while "a.b/plan", whose dot belongs to the
    // folder, gives "a.b/plan.csv".
    const bool named = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (named ? m_fileName.substr(0, dot) : m_fileName) + suffix;
}

// Writes the residuals left by the fit, or with transformed false the plain distances between raw
// and field points, each to its own file beside the plan. Without pairs nothing is written and the
// answer is true. The first form reads m_helmert as it stands, so the fit must be computed
// beforehand.
bool XRef::WriteHelmertReport(bool transformed) {
    if (m_homologousPoints.empty()) return true;
    const std::string plan = m_fileName.substr(m_fileName.find_last_of("/\\") + 1);
    const std::string path = ReportPath(transformed ? ".csv" : "-classe.csv");
    std::string out;
    double sum = 0;
    int rows = 0;
    if (transformed) {
        const std::time_t now = std::time(nullptr);
        const std::tm* local = std::localtime(&now);
        // localtime can return null; the date then shows -1 in its three places.
        const int day = local ? local->tm_mday : -1, month = local ? local->tm_mon + 1 : -1,
                  year = local ? local->tm_year + 1900 : -1;
        out += Format("TRANSFORMATION du fichier %s en date du %02d/%02d/%d\n\n", plan.c_str(), day, month,
                      year);
        out += "TRANSFORMATION DE HELMERT\n\n";
        out += Format("Translation en X:;%.3lf\n", m_helmert.GetTranslationX());
        out += Format("Translation en Y:;%.3lf\n", m_helmert.GetTranslationY());
        out += Format("Échelle en X:;%.13lf\n", GetHelmertScale(m_helmert));
        out += Format("Échelle en Y:;%.13lf\n", GetHelmertScale(m_helmert));
        // Radians to gradians: a right angle, pi / 2, is written as 100.
        out += Format("Rotation:;%.9lf gr\n", m_helmert.m_dAngle * 200 / std::numbers::pi);
        out += Format("Erreur moyenne quadratique (EMQ):;%.1lf cm\n", m_helmert.m_dEMQ * 100);
        out += Format("Écart moyen:;%.1lf cm\n", m_helmert.m_dEcartMoyen * 100);
        out += Format("Écart max:;%.1lf cm\n\n\n", m_helmert.m_dEcartMax * 100);
        out += "Ensemble des points homologues\n";
        out += ";N° Point;X brut;Y brut;X terrain;Y terrain\n";
        int number = 0;
        for (const auto& pair : m_homologousPoints)
            out += Format(";%03d;%.3lf;%.3lf;%.3lf;%.3lf\n", ++number, pair->m_rawPoint[0],
                          pair->m_rawPoint[1], pair->m_fieldPoint[0], pair->m_fieldPoint[1]);
        out += "\n\nCALCUL DES ECARTS\n";
        out += ";ID Plan;Id Point;X terrain;Y terrain;X Transformé;Y Transformé;écarts (cm)\n";
        number = 0;
        for (const auto& pair : m_homologousPoints) {
            ++number;
            // The number is raised before this test, so an excluded pair leaves a gap: with the
            // second one excluded, the rows are 001 and 003, as in the full list above.
            if (pair->m_excluded) continue;
            double x = 0, y = 0;
            m_helmert.Convert(pair->m_rawPoint[0], pair->m_rawPoint[1], &x, &y);
            // Metres to centimetres: offsets of 0.03 and 0.04 give 5.0.
            const double d = 100 * std::hypot(x - pair->m_fieldPoint[0], y - pair->m_fieldPoint[1]);
            out += Format(";%s;%03d;%.3lf;%.3lf;%.3lf;%.3lf;%.1lf\n", plan.c_str(), number,
                          pair->m_fieldPoint[0], pair->m_fieldPoint[1], x, y, d);
            sum += d;
            ++rows;
        }
        // A list whose pairs are all excluded has no rows, and its mean would be a division by
        // zero.
        if (rows > 0) out += Format(";;;;;;;%.3lf\n", sum / rows);
    } else {
        out +=
            "Référence du plan;Référence des points;X Terrain;Y Terrain;X Plan;YPlan;Écarts en distances (en "
            "cm)\n";
        int number = 0;
        for (const auto& pair : m_homologousPoints) {
            ++number;
            if (pair->m_excluded) continue;
            const double d = 100 * std::hypot(pair->m_rawPoint[0] - pair->m_fieldPoint[0],
                                              pair->m_rawPoint[1] - pair->m_fieldPoint[1]);
            out +=
                Format("%s;%03d;%.3lf;%.3lf;%.3lf;%.3lf;%.1lf\n", plan.c_str(), number, pair->m_fieldPoint[0],
                       pair->m_fieldPoint[1], pair->m_rawPoint[0], pair->m_rawPoint[1], d);
            sum += d;
            ++rows;
        }
        if (rows > 0) out += Format("Moyenne des écarts;;;;;;%.3lf\n", sum / rows);
    }
    std::string bytes;
    // The text is converted first and the line ends are widened after: in this code page each
    // character is one byte, so a newline byte is never part of another character.
    for (char c : platform::text::ToCp1252(out)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    if (!platform::WriteFileReplacing(path, bytes)) {
        XShowMessage(kMbIconInformation, FillMessage(GetString(53295), {path}));
        return false;
    }
    return true;
}

bool XRef::WriteTransformedCopy() {
    // A plan left at its origin, unturned and at scale 1, needs no copy: the answer is true and no
    // file is written. The comparison is exact, so the smallest rotation already calls for one.
    if (m_insertion[0] == 0 && m_insertion[1] == 0 && m_insertion[2] == 0 && m_rotation == 0 &&
        m_scaleX == 1.0 && m_scaleY == 1.0)
        return true;
    if (!IsAttached()) return false;
    const Matrix3d m = PlacementMatrix(Point3d(m_insertion[0], m_insertion[1], m_insertion[2]),
                                       Vector3d(m_scaleX, m_scaleY, m_scaleZ), m_rotation);
    if (!DwgMode()) {
        // The design file read again, its elements placed; the extension kept.
        const size_t slash = m_fileName.find_last_of("/\\"), dot = m_fileName.find_last_of('.');
        const bool named = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
        // "plan.dgn" becomes "planTRANS.dgn"; a name without an extension gets ".dgn".
        const std::string target =
            ReportPath("TRANS" + (named ? m_fileName.substr(dot) : std::string(".dgn")));
        try {
            // Read into a database of its own, so that the plan attached to the drawing is not
            // transformed along with the copy.
            std::unique_ptr<DgnDatabase> copy = DgnReader::Read(m_fileName);
            for (DgElementId id : copy->ModelElements(copy->DefaultModelId()))
                if (dynamic_cast<const DgGraphicsElement*>(copy->Lookup(id.GetNumber())))
                    TransformDgElement(*copy, id, m);
            DgnWriter::Write(*copy, target);
            m_transformedFileName = target;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrane: copie transformée de %s: %s\n", m_fileName.c_str(), e.what());
            return false;
        }
        return true;
    }
    std::string source;
    try {
        // BoundBlock cannot be null here, since IsAttached has just found the plan through it.
        source = BoundBlock()->m_blockRecordId.Open<BlockTableRecord>()->PathName();
    } catch (const std::exception&) {
        return false;
    }
    try {
        DxfReadReport report;
        std::unique_ptr<Database> copy = DxfReader::Read(source, &report);
        for (ObjectId id : copy->Open<BlockTableRecord>(copy->ModelSpaceId())->Entities())
            id.Open<DbEntity>(OpenMode::ForWrite)->TransformBy(m);
        const std::string target = ReportPath("TRANS.dxf");
        DxfWriteOptions options;
        // The copy is written in the DXF version that the reader reported for the source.
        options.version = report.version;
        options.precision = 12;
        DxfWriter::Write(*copy, target, options);
        m_transformedFileName = target;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane: copie transformée de %s: %s\n", source.c_str(), e.what());
        return false;
    }
    return true;
}

bool XRef::ChangeProjection(const std::string& source, const std::string& sourceGrid,
                            const std::string& sourceGeoid, const std::string& target,
                            const std::string& targetGrid, const std::string& targetGeoid) {
    if (!IsAttached()) return false;
    // The corners in the plan's own frame, the placement undone: the new
    // placement carries the plan, not the placed plan, so it composes with
    // the old one.
    const XBlock* block = BoundBlock();
    const double* base = block ? block->m_basePoint : nullptr;
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    const double corners[4][2] = {{m_extents.xmin, m_extents.ymin},
                                  {m_extents.xmin, m_extents.ymax},
                                  {m_extents.xmax, m_extents.ymin},
                                  {m_extents.xmax, m_extents.ymax}};
    // Both scales are divisors when the placement is undone below.
    if (std::fabs(m_scaleX) < 1e-12 || std::fabs(m_scaleY) < 1e-12) return false;
    CAssociationEllipseProjection from, to;
    // A system of that name must exist: the table's first is no stand-in.
    if (!from.Load(source) || !to.Load(target)) {
        if (m_pDoc) m_pDoc->WarningBeep();
        return false;
    }
    if (!sourceGrid.empty()) from.LoadGrilleTransformation(sourceGrid);
    if (!sourceGeoid.empty()) from.LoadGrilleGeoide(sourceGeoid);
    if (!targetGrid.empty()) to.LoadGrilleTransformation(targetGrid);
    if (!targetGeoid.empty()) to.LoadGrilleGeoide(targetGeoid);
    double raw[4][2], converted[4][2];
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i][0] - m_insertion[0], dy = corners[i][1] - m_insertion[1];
        // Undoes the placement backwards: offset from the insertion, turn by the opposite angle,
        // division by the scale, then the base point. With the insertion at (10, 0), a quarter
        // turn, scale 2 and no base point, the corner (10, 4) has the offsets 0 and 4 and gives
        // (2, 0).
        raw[i][0] = (c * dx + s * dy) / m_scaleX + (base ? base[0] : 0);
        raw[i][1] = (-s * dx + c * dy) / m_scaleY + (base ? base[1] : 0);
        double lambda = 0, phi = 0, h = 0, alt = 0;
        // The placed corners are converted, not the raw ones, because it is the placed plan that
        // lies in the source system. A corner that fails ends the change before the fit is
        // touched.
        if (!from.PlanaireToGeographiqueWGS84(corners[i][0], corners[i][1], 100.0, lambda, phi, h) ||
            !to.GeographiqueWGS84ToPlanaire(lambda, phi, h, converted[i][0], converted[i][1], alt))
            return false;
    }
    // The fit now rests on the four corners instead of the homologous pairs, and is computed with
    // the last of them. A later ComputeHelmert replaces it with the fit of the pairs.
    m_helmert.Reset();
    for (int i = 0; i < 4; ++i)
        m_helmert.AddPoint(raw[i][0], raw[i][1], converted[i][0], converted[i][1], i == 3);
    return ApplyHelmert(true);
}

// Brings pick into the block's own frame in place, so the caller's array is changed on return,
// unless there was no block or it was empty. The first member hit in the order of the block is
// returned, which need not be the nearest.
XEntity* XRef::FindContentEntityAt(double pick[3], double result[3], double tolerance,
                                   std::vector<XEntity*>* list, const XEntityView* view, bool allLayers) {
    XBlock* block = BoundBlock();
    if (!block || block->GetEntities().empty()) return nullptr;
    InsertTransformScope scope;
    const InsertTransform& g = scope.Saved();
    const double c = std::cos(g.rotation), s = std::sin(g.rotation);
    // The insertion is carried through the enclosing transform: scaled here, turned and shifted
    // below.
    const double ix = m_insertion[0] * g.scaleX, iy = m_insertion[1] * g.scaleY;
    const double t[3] = {c * ix - s * iy + g.translation[0] - block->m_basePoint[0] * m_scaleX,
                         s * ix + c * iy + g.translation[1] - block->m_basePoint[1] * m_scaleY,
                         g.translation[2]};
    const double sx = g.scaleX * m_scaleX, sy = g.scaleY * m_scaleY, r = g.rotation + m_rotation;
    // The placement is undone in reverse: shift, turn, scale. With a shift of (10, 0), a quarter
    // turn and scale 2, the pick (10, 6) becomes (0, 6), then (6, 0), then (3, 0). A scale near
    // zero is not divided by.
    for (int i = 0; i < 3; ++i)
        pick[i] -= t[i];
    if (r != 0) {
        const double cr = std::cos(-r), sr = std::sin(-r), x = pick[0], y = pick[1];
        pick[0] = cr * x - sr * y;
        pick[1] = sr * x + cr * y;
    }
    if (std::fabs(sx) > 1e-5 && std::fabs(sy) > 1e-5) {
        pick[0] /= sx;
        pick[1] /= sy;
    }
    // The pick is already in the block's frame, so the members must be tested under the identity;
    // with the old transform still current it would count twice.
    InsertTransform& current = InsertTransform::Current();
    current.scaleX = current.scaleY = 1.0;
    current.rotation = 0;
    current.translation[0] = current.translation[1] = current.translation[2] = 0;
    // Seen from above, a member whose box lies farther than the tolerance
    // cannot be hit whatever the view's turn: a plan of many entities is
    // walked without asking each one.
    bool plan = true;
    if (view) {
        const auto d = view->GetViewDirection();
        // Only a view straight along z allows the shortcut; no view at all is taken as one.
        plan = d[0] == 0 && d[1] == 0 && d[2] != 0;
    }
    for (XEntity* member : block->GetEntities()) {
        if (!member) continue;
        if (plan) {
            const XEntityExtents& e = member->GetExtents();
            // The box rules a member out only when it is well ordered and has some width or
            // height. A point-like or inverted box proves nothing, so that member is asked.
            if ((e.xmax > e.xmin || e.ymax > e.ymin) && e.xmax >= e.xmin && e.ymax >= e.ymin &&
                (pick[0] < e.xmin - tolerance || pick[0] > e.xmax + tolerance ||
                 pick[1] < e.ymin - tolerance || pick[1] > e.ymax + tolerance))
                continue;
        }
        // Unless allLayers is set, a member needs a layer that is on and not frozen; one without a
        // layer is passed over.
        if (!allLayers &&
            !(member->m_pLayer && member->m_pLayer->IsLayerOn() && !member->m_pLayer->IsLayerFrozen()))
            continue;
        // Each member gets a copy, so that one which misses cannot alter the pick for the next.
        double point[3] = {pick[0], pick[1], pick[2]};
        if (member->GatherRelated(point, result, tolerance, view, list)) return member;
    }
    return nullptr;
}
