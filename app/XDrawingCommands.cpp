/*
 * Carries out the drawing commands on what the context offers. Zooming, page setup, named views
 * and picking by hand go to ctx.view, while SELECT with "all" and ERASE work directly on the
 * document's DWG database. Throwing XCommandCancel gives a command up, which the stack reports to
 * its reactors as a cancel. ERASE changes the drawing first and afterwards records how to reverse
 * it.
 */
#include "app/XDrawingCommands.h"

#include "cad/dwgview/CDwgViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XUndoRecording.h"
#include "entities/XEntity.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/drawing/UserInput.h"
#include "platform/text/Text.h"

#include <cctype>

using namespace platform::drawing;

bool Cmd_ZOOM::ParseFactor(const std::string& text, double& factor) {
    return platform::drawing::ParseZoomFactor(text, factor);
}

void Cmd_ZOOM::Execute(XCommandContext& ctx) {
    if (!ctx.io) throw XCommandCancel();
    XUserAnswer answer = ctx.io->GetInput(kPrompt, kKeywords, 0xC0000040);
    switch (answer.kind) {
    case XUserAnswer::Point:
        ctx.io->GetInput("Spécifiez le coin opposé:", "", 0x4A);
        return;
    case XUserAnswer::Text: {
        double factor = 0;
        if (ParseFactor(answer.text, factor)) {
            if (ctx.view) ctx.view->ZoomBy(factor);
        } else {
            // Text that is no factor ends the command normally with a message, not as a cancel, so
            // the reactor undoes nothing.
            ctx.io->PutString(kBadInput);
        }
        return;
    }
    case XUserAnswer::Keyword:
        // These numbers are positions in kKeywords, so reordering that list changes which branch a
        // word takes.
        if (answer.keyword == 3) {
            if (ctx.view) ctx.view->ZoomExtents();
        } else if (answer.keyword == 6) {
            ctx.io->GetInput("Spécifiez le premier coin:", "", 0x42);
            ctx.io->GetInput("Spécifiez le coin opposé:", "", 0x4A);
        }
        return;
    case XUserAnswer::Empty:
        return;
    }
}

namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// An entity whose layer cannot be opened counts as not frozen, so SELECT ALL still takes it.
bool OnFrozenLayer(const DbEntity& entity) {
    try {
        return entity.LayerId().Open<LayerTableRecord>()->IsFrozen();
    } catch (const DrawingError&) {
        return false;
    }
}

} // namespace

void Cmd_SELECT::Execute(XCommandContext& ctx) {
    if (ctx.doc && ctx.macro) {
        // The view's choice is a single one anyway: "single" only goes.
        std::string word = Upper(ctx.macro->PeekWord());
        if (word == "SINGLE" || word == "SI") {
            ctx.macro->GetString(CDwgViewer::kSelectPrompt, 0, nullptr);
            word = Upper(ctx.macro->PeekWord());
        }
        if (word == "ALL" || word == "TOUT") {
            ctx.macro->GetString(CDwgViewer::kSelectPrompt, 0, nullptr);
            SelectionSet set;
            if (Database* db = DrawingOf(ctx.doc)->GetDwgDatabase())
                for (ObjectId id : db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities()) {
                    const auto entity = id.Open<DbEntity>();
                    if (!OnFrozenLayer(*entity)) set.Append({id, {id}});
                }
            // The set replaces the previous selection even when it is empty, as it is without a
            // database; the message then counts 0.
            DrawingOf(ctx.doc)->SetSelectionSet(set);
            if (ctx.io) ctx.io->PutString(platform::text::Format("%zu trouvé(s)", set.Count()));
            return;
        }
    }
    if (!ctx.view || !ctx.view->SelectObjects()) throw XCommandCancel();
}

void Cmd_ERASE::Execute(XCommandContext& ctx) {
    // Works on the pick-first set alone: nothing is asked for, and an empty set ends the command
    // normally.
    if (!ctx.doc || !ctx.pickFirst || ctx.pickFirst->IsEmpty()) return;
    Database* db = DrawingOf(ctx.doc)->GetDwgDatabase();
    if (!db) return;
    std::size_t erased = 0, locked = 0;
    // What goes is put back by one step of the site's undo: an entity of the
    // site that lost its mirror gets one again, an object of the drawing
    // alone comes back itself.
    std::vector<XEntity*> unmirrored;
    std::vector<ObjectId> drawingOnly;
    for (ObjectId id : ctx.pickFirst->Ids()) {
        // Ids of another database are passed over, since the undo and the modified flag below
        // concern this document only.
        if (!id.IsValid() || id.GetDatabase() != db) continue;
        try {
            bool onLocked = false;
            // With m_bForce the layer is not looked at, so entities on locked layers go too.
            if (!m_bForce) {
                const ObjectId layer = id.Open<DbEntity>(OpenMode::ForRead)->LayerId();
                onLocked = layer.Open<LayerTableRecord>()->IsLocked();
            }
            if (onLocked) {
                ++locked;
                continue;
            }
            // The owner is fetched before Erase, which can cut its link to the mirror. The block
            // closes the object before the owner is asked below whether it still has one.
            XEntity* owner = nullptr;
            {
                auto object = id.Open<DbEntity>(OpenMode::ForWrite);
                owner = XEntity::FromDbObject(object.get());
                object->Erase();
            }
            ++erased;
            // Observations and stations make their mirror again at once.
            if (!owner)
                drawingOnly.push_back(id);
            else if (owner->GetDbObjectId().IsNull())
                unmirrored.push_back(owner);
        } catch (const DrawingError&) {
            // Erased already, or no entity: nothing to take out.
        }
    }
    if (locked && ctx.io)
        ctx.io->PutString(platform::text::Format("%zu objet(s) sur un calque verrouillé", locked));
    if (erased) DrawingOf(ctx.doc)->SetModifiedFlag(true);
    // Leaves before a record is opened, so an erase with nothing to put back adds no empty undo
    // step.
    if (unmirrored.empty() && drawingOnly.empty()) return;
    // Opened once ahead of both kinds of recording, so that they share the step.
    StartUndoRecord(*ctx.doc);
    for (XEntity* e : unmirrored)
        RecordEntityEdit(
            *ctx.doc, *e,
            [](XEntity& entity) {
                // Adds a mirror only where none exists, so an entity that has regained one does
                // not get a second.
                if (entity.GetDbObjectId().IsNull()) entity.AddToDatabase();
            },
            [](XEntity& entity) {
                // The id is asked for anew, because the mirror to erase is the one the entity has
                // now, not the one erased at first.
                const ObjectId mirror = entity.GetDbObjectId();
                if (!mirror.IsNull() && mirror.IsValid() && !mirror.IsErased())
                    mirror.Open<DbEntity>(OpenMode::ForWrite)->Erase();
            });
    if (XUndoRecording* recorder = GetUndoRecording(); recorder && !drawingOnly.empty()) {
        // The ids are captured by copy, as the recorded steps outlive this function. Objects
        // already in the wanted state are skipped: with erasing false, only those with IsErased()
        // true are touched. The try stands inside the loop, so one lost object does not keep the
        // others from coming back.
        auto eraseAll = [drawingOnly](bool erasing) {
            for (const ObjectId& id : drawingOnly) {
                try {
                    if (id.IsValid() && id.IsErased() != erasing)
                        id.Open<DbEntity>(OpenMode::ForWrite, true)->Erase(erasing);
                } catch (const DrawingError&) {
                    // Gone with its database since: nothing to put back.
                }
            }
        };
        recorder->Record(
            *ctx.doc, [eraseAll] { eraseAll(false); }, [eraseAll] { eraseAll(true); });
    }
}

void Cmd_PageSetup::Execute(XCommandContext& ctx) {
    // A missing view and a SetUpPage that returns false end alike, as a cancel; ExecuteCommand
    // still returns true for it.
    if (!ctx.view || !ctx.view->SetUpPage()) throw XCommandCancel();
}

void Cmd_VIEW::Execute(XCommandContext& ctx) {
    if (!ctx.view || !ctx.view->ShowNamedViews()) throw XCommandCancel();
}
