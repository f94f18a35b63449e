#include "app/XDrawingCommands.h"

#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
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
            ctx.io->PutString(kBadInput);
        }
        return;
    }
    case XUserAnswer::Keyword:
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
            if (Database* db = ctx.doc->GetDwgDatabase())
                for (ObjectId id : db->Open<BlockTableRecord>(db->ModelSpaceId())->Entities()) {
                    const auto entity = id.Open<DbEntity>();
                    if (!OnFrozenLayer(*entity)) set.Append({id, {id}});
                }
            ctx.doc->SetSelectionSet(set);
            if (ctx.io) ctx.io->PutString(platform::text::Format("%zu trouvé(s)", set.Count()));
            return;
        }
    }
    if (!ctx.view || !ctx.view->SelectObjects()) throw XCommandCancel();
}

void Cmd_ERASE::Execute(XCommandContext& ctx) {
    if (!ctx.doc || !ctx.pickFirst || ctx.pickFirst->IsEmpty()) return;
    Database* db = ctx.doc->GetDwgDatabase();
    if (!db) return;
    std::size_t erased = 0, locked = 0;
    for (ObjectId id : ctx.pickFirst->Ids()) {
        if (!id.IsValid() || id.GetDatabase() != db) continue;
        try {
            bool onLocked = false;
            if (!m_bForce) {
                const ObjectId layer = id.Open<DbEntity>(OpenMode::ForRead)->LayerId();
                onLocked = layer.Open<LayerTableRecord>()->IsLocked();
            }
            if (onLocked) {
                ++locked;
                continue;
            }
            id.Open<DbEntity>(OpenMode::ForWrite)->Erase();
            ++erased;
        } catch (const DrawingError&) {
            // Erased already, or no entity: nothing to take out.
        }
    }
    if (locked && ctx.io)
        ctx.io->PutString(platform::text::Format("%zu objet(s) sur un calque verrouillé", locked));
    if (erased) ctx.doc->SetModifiedFlag(true);
}

void Cmd_PageSetup::Execute(XCommandContext& ctx) {
    if (!ctx.view || !ctx.view->SetUpPage()) throw XCommandCancel();
}

void Cmd_VIEW::Execute(XCommandContext& ctx) {
    if (!ctx.view || !ctx.view->ShowNamedViews()) throw XCommandCancel();
}
