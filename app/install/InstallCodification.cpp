#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/install/Running.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CodificationAsks.h"
#include "codification/ui/CodificationWindows.h"
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "entities/ui/CBlockLookup.h"
#include "frame/CDialogFiltreGenererObjets.h"
#include "frame/CMainFrame.h"
#include "gis/ui/GisTableWindows.h"
#include "properties/palette/PaletteFile.h"
#include "properties/ui/PropertiesAsks.h"
#include "settings/XFormuleContext.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

void InstallCodification(CKestApp& app) {
    CKestApp* self = &app;
    InstallCodificationWindows();
    InstallGisTableWindows();
    InstallCodificationPaletteHooks();
    // The code table reads the ribbon's "Code" search box; its palette and
    // generation themes are the program's.
    {
        CCodeViewHooks hooks = CCodeView::Hooks();
        hooks.ribbonText = [self](std::uint32_t id) {
            CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
            return frame ? frame->RibbonControlText(id) : std::string();
        };
        hooks.editPalette = [](CKestDoc& doc, QWidget* parent) { EditPalette(doc, parent); };
        hooks.chooseThemes = [](CKestDoc& doc, std::vector<std::string>& themes, QWidget* parent) {
            return ChooseGenerationThemes(*CodificationOf(&doc), themes, parent);
        };
        CCodeView::SetHooks(std::move(hooks));
    }
    // The code dialogs' ">>" buttons choose among the drawing's blocks.
    CodeBlockLookup() = [](CKestDoc& doc, std::string& name, QWidget* parent) {
        return LookupBlock(doc, name, parent);
    };
    XFormuleContext::SetGenerationFlagsReader([] {
        const XDocCodification* doc = CodificationOf(install::RunningDocument());
        return doc ? static_cast<std::int32_t>(doc->GetGenerationFlags()) : 0;
    });
}
