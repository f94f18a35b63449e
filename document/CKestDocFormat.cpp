/*
 * Runs the document's drawing-format commands and finds the block that belongs to a DGN model. The
 * commands reach their dialogs through one shared set of hooks, and a command whose dialog hook is
 * empty does nothing; apart from the background colour, they also need a DWG database. Accepted
 * line type, line weight and multiline changes mark the document modified, while the background
 * colour is stored in the profile and leaves the document unmarked.
 */
#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "document/XDrawingFormatHooks.h"
#include "entities/XBlock.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Profile.h"
#include "settings/XGeneralOptions.h"

#include <glog/logging.h>

// Created at the first call and shared from then on, so a hook set through this reference holds
// for every document.
XDrawingFormatHooks& DrawingFormatHooks() {
    static XDrawingFormatHooks hooks;
    return hooks;
}

void CKestDoc::OnFormatLayers() {
    if (!GetDwgDatabase() || !DrawingFormatHooks().layerDialog) return;
    // The dialog updates every view after its OK.
    DrawingFormatHooks().layerDialog(*this);
}

void CKestDoc::OnBackgroundColour() {
    XDrawingFormatHooks& hooks = DrawingFormatHooks();
    if (!hooks.chooseColour) return;
    std::uint32_t colour = hooks.backgroundColour ? hooks.backgroundColour() : 0;
    if (!hooks.chooseColour(colour)) return;
    // Keeps the low 24 bits: 0xFF102030 becomes 0x102030.
    colour &= 0xFFFFFF;
    XAppServices* app = GetAppServices();
    const XGeneralOptions* options = app ? &app->GetOptions() : nullptr;
    // The display's black background, or its black and white, wins over the
    // colour chosen, which is kept for when neither is set.
    std::uint32_t shown = colour;
    if (options && options->m_wFond)
        shown = 0x000000;
    else if (options && options->m_wAffichageCouleur)
        shown = 0xFFFFFF;
    if (hooks.setBackgroundColour) hooks.setBackgroundColour(shown);
    if (!WriteProfileInt("format", "Background colour", static_cast<int>(colour)))
        LOG(WARNING) << "the background colour could not be stored";
    UpdateAllViews(nullptr, 41);
}

void CKestDoc::OnFormatLinetypes() {
    platform::drawing::Database* db = GetDwgDatabase();
    XDrawingFormatHooks& hooks = DrawingFormatHooks();
    if (!db || !hooks.chooseLinetype) return;
    // The dialog starts from the current line type and writes its choice into the same variable.
    platform::drawing::ObjectId linetype = db->Celtype();
    if (!hooks.chooseLinetype(*db, linetype)) return;
    try {
        db->SetCeltype(linetype);
    } catch (const platform::drawing::DrawingError& e) {
        // A dialog that answers a record of another table or database
        // leaves the current line type as it was.
        LOG(WARNING) << "line type not made current: " << e.what();
        return;
    }
    SetModifiedFlag(true);
}

void CKestDoc::OnFormatLineweights() {
    platform::drawing::Database* db = GetDwgDatabase();
    XDrawingFormatHooks& hooks = DrawingFormatHooks();
    if (!db || !hooks.lineweightDialog) return;
    XLineweightSettings settings;
    settings.display = db->LwDisplay();
    settings.current = db->Celweight();
    if (hooks.defaultLineweight) settings.defaultWeight = hooks.defaultLineweight();
    const double scale = hooks.lineweightScale ? hooks.lineweightScale() : 0.55;
    // The scale becomes a step number, 0.05 apart from 0.1 up: 0.55 gives 9, and 9 * 0.05 + 0.1
    // gives 0.55 back. The 1e-9 keeps a quotient just under 9 from being cut to 8.
    settings.scalePosition = static_cast<int>((scale - 0.1) / 0.05 + 1e-9);
    if (!hooks.lineweightDialog(settings)) return;
    db->SetLwDisplay(settings.display);
    db->SetCelweight(settings.current);
    if (XAppServices* app = GetAppServices()) app->SetDefaultLineWeight(settings.defaultWeight);
    if (hooks.setLineweightScale) hooks.setLineweightScale(settings.scalePosition * 0.05 + 0.1);
    // The next drawing save keeps them.
    m_bDrawingLwDisplay = settings.display;
    m_nDrawingLwDefault = settings.defaultWeight;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
}

void CKestDoc::OnFormatMultilineStyles() {
    platform::drawing::Database* db = GetDwgDatabase();
    XDrawingFormatHooks& hooks = DrawingFormatHooks();
    if (!db || !hooks.multilineStyleDialog) return;
    if (!hooks.multilineStyleDialog(*db)) return;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
}

// A block matches by its stored model number or, while it has none, by name; a name match stores
// the number, so the link then outlives a rename. A block tied to another model is not matched by
// name. Null means no match, or an erased or unattached model.
XBlock* CKestDoc::FindBlockForDgnModel(const platform::drawing::DgElementId& model) {
    using namespace platform::drawing;
    const DgnDatabase* db = model.GetDatabase();
    if (!db || model.IsErased()) return nullptr;
    const auto* found = dynamic_cast<const DgModel*>(db->Lookup(model.GetNumber()));
    if (!found) return nullptr;
    for (XBlock* block : m_lstBlocks.Items()) {
        if (block->m_dgnCellId == model.GetNumber()) return block;
        if (block->m_dgnCellId == 0 && block->m_name == found->Name()) {
            block->m_dgnCellId = model.GetNumber();
            return block;
        }
    }
    return nullptr;
}
