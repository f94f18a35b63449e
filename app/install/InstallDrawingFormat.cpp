/*
 * Connects the document's drawing format commands to the application's settings and to dialogs.
 * The dialog hooks look up the main frame when they run, so the frame may be created after
 * installation, and a missing runtime just leaves a dialog without a parent. Colours travel as
 * packed numbers with red in the low byte, and the background colour itself is kept in the
 * application object.
 */
#include "app/install/Install.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/install/Running.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDrawingFormatHooks.h"
#include "document/ui/DocumentAsks.h"
#include "frame/CMainFrame.h"
#include "properties/ui/PropertiesAsks.h"

#include <QColor>
#include <QColorDialog>

#include <cstdint>

void InstallDrawingFormat(CKestApp& app) {
    // The hooks keep this bare pointer, so the application object must outlive every call made
    // through them.
    CKestApp* self = &app;
    // The document's drawing format commands: the layer dialog, and the
    // background colour of the drawing views, which the DWG views take at
    // once (hint 41 paints them again).
    DrawingFormatHooks().layerDialog = [self](CKestDoc& doc) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        return RunLayerDialog(doc, frame);
    };
    // The colour is both input and answer: 0x0000A0FF opens the dialog on red 255, green 160, blue
    // 0, and a cancelled dialog returns false with the number untouched.
    DrawingFormatHooks().chooseColour = [self](std::uint32_t& colour) {
        CMainFrame* frame = self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr;
        const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const QColor chosen = QColorDialog::getColor(initial, frame);
        if (!chosen.isValid()) return false;
        colour = std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 |
                 std::uint32_t(chosen.blue()) << 16;
        return true;
    };
    DrawingFormatHooks().backgroundColour = [self] {
        // The stored value is signed; the mask keeps its low 24 bits, so -1 reads as 0xFFFFFF.
        return static_cast<std::uint32_t>(self->m_nBackgroundColour) & 0xFFFFFF;
    };
    DrawingFormatHooks().setBackgroundColour = [self](std::uint32_t colour) {
        // Stored before the views are visited, so the choice holds even without an open document;
        // views of other types are passed over.
        self->m_nBackgroundColour = static_cast<std::int32_t>(colour);
        if (CKestDoc* doc = install::RunningDocument())
            for (XDocumentView* view : DrawingOf(doc)->GetViews())
                if (auto* dwg = dynamic_cast<CDwgViewer*>(view)) dwg->Settings().background = colour;
    };
    // The line types, line weights and multiline styles of the DWG drawing.
    DrawingFormatHooks().chooseLinetype = [self](platform::drawing::Database& db,
                                                 platform::drawing::ObjectId& linetype) {
        return ChooseLinetype(db, linetype, self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr);
    };
    DrawingFormatHooks().lineweightDialog = [self](XLineweightSettings& settings) {
        return EditLineweightSettings(settings, self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr);
    };
    DrawingFormatHooks().defaultLineweight = [self] { return self->GetDefaultLineWeight(); };
    DrawingFormatHooks().lineweightScale = [self] { return self->GetLineweightScale(); };
    DrawingFormatHooks().setLineweightScale = [self](double scale) { self->SetLineweightScale(scale); };
    DrawingFormatHooks().multilineStyleDialog = [self](platform::drawing::Database& db) {
        return EditMultilineStyles(db, self->m_pRuntime ? self->m_pRuntime->MainFrame() : nullptr);
    };
}
