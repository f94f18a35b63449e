#include "document/CKestDoc.h"

#include "document/XAppServices.h"
#include "document/XDrawingFormatHooks.h"
#include "entities/XBlock.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/Profile.h"
#include "settings/XGeneralOptions.h"

#include <glog/logging.h>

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
