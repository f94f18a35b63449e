// The drawing view's bulk edits: null lines turned into points, altitude
// texts shifted, the priority of a code's objects, codes replaced, the
// altitude operators and the "non nivelé" mark of the selection; and a few
// commands that only hand over to a tool or to the properties pane.
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/DrawingConversions.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocSite.h"
#include "document/XLayer.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "view/CDrawTool.h"

namespace {

// The question types add a button set to the question icon 32: 4 for yes and no gives 36, 3 for
// yes, no and cancel gives 35.
constexpr unsigned kInformation = 64, kQuestion = 36, kYesNoCancelQuestion = 35;
constexpr int kYes = 6, kNo = 7;
constexpr int kHintDisplay = 8;
constexpr int kCmdLinesToPolylines = 6128;
constexpr int kSurfaceOption = 10, kSurfaceStep = 5;

// Without a document the application shows the text. With neither, the answer is 0, which is
// neither kYes nor kNo, so a caller that asks a question takes it as a refusal.
int Message(CKestDoc* doc, const std::string& text, unsigned type) {
    if (doc) return DrawingOf(doc)->ShowMessage(text, type);
    XAppServices* app = GetAppServices();
    return app ? app->ShowMessage(text, type) : 0;
}

// An id listed in one of these tables needs a case in OnBulkEditCommand too; without one it ends
// in the default branch and is declined.
const XCommandTable kBulkEditCommands(CCadView::kCommandScope, XCommandTable::kView,
                                      {CCadView::kCmdNullLinesToPoints, CCadView::kCmdInvertDeltaZ,
                                       CCadView::kCmdStationLinks, CCadView::kCmdLabelSetup,
                                       CCadView::kCmdLabelFormats, CCadView::kCmdNotLevelled,
                                       CCadView::kCmdSurface, CCadView::kCmdPropertiesPane,
                                       kCmdLinesToPolylines});
// The commands that need their dialog: a view without a window has none.
// Without the chooser and the entry building the point has nowhere to go.
const XCommandTable kObservationPointCommand(CCadView::kCommandScope, XCommandTable::kView,
                                             {CCadView::kCmdObservationPoint}, {}, [](std::uint32_t) {
                                                 // The test looks at the tools' current view. The
                                                 // cast gives null both for no view and for a view of
                                                 // another class, and either turns the command off.
                                                 auto* view =
                                                     dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
                                                 return view && view->m_chooseObservationPoint &&
                                                        view->m_typeEntry;
                                             });
const XCommandTable kBulkDialogCommands(CCadView::kCommandScope, XCommandTable::kView,
                                        {CCadView::kCmdTranslateAltitudes, CCadView::kCmdChangePriority,
                                         CCadView::kCmdReplaceCodes, CCadView::kCmdTextOverlap});

// Layers are compared by address, so an entity without a layer matches nothing.
bool OnLayer(const XEntity& e, const XLayer* layer) {
    return e.m_pLayer && e.m_pLayer == layer;
}

// A text of the layer, or each attribute of the layer of a block reference.
int TranslateEntity(XEntity* e, const XLayer* layer, double translation) {
    int count = 0;
    if (auto* insert = dynamic_cast<XInsert*>(e)) {
        // The layer of the block reference itself is not looked at: an attribute moves when its
        // own layer matches, whatever layer the block lies on.
        for (const auto& attribute : insert->GetAttributes())
            if (auto* text = dynamic_cast<XText*>(attribute.get()); text && OnLayer(*text, layer))
                count += text->AddToNumericValue(translation) ? 1 : 0;
    } else if (e->m_nKind == XText::kKind) {
        if (auto* text = dynamic_cast<XText*>(e); text && OnLayer(*text, layer))
            count += text->AddToNumericValue(translation) ? 1 : 0;
    }
    // Only texts whose AddToNumericValue succeeded count: a block with three attributes, two on
    // the layer and one of those refused, adds 1.
    return count;
}

} // namespace

// The tables are asked in turn, each one only when those before it passed. False lets the caller
// look elsewhere for the command. True means it was taken, which includes a probe that runs
// nothing and a dialog the user cancelled.
bool CCadView::OnBulkEditCommand(int command) {
    const auto id = static_cast<std::uint32_t>(command);
    XCommandTake take = kBulkEditCommands.Take(id);
    if (take == XCommandTake::kPass) take = kBulkDialogCommands.Take(id);
    if (take == XCommandTake::kPass) take = kObservationPointCommand.Take(id);
    switch (take) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // May be null. The cases that work on the drawing test it before they ask anything, while the
    // observation point, surface and properties commands run without it.
    CKestDoc* doc = m_pDocument;
    switch (command) {
    case kCmdNullLinesToPoints:
        if (!doc || Message(doc, ::GetString(54216), kQuestion) != kYes) break;
        // Done before the conversion, while the selected entities are still those the user picked.
        Deselect(nullptr, false);
        DrawingOf(doc)->ConvertNullLines();
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    case kCmdLinesToPolylines:
        if (!doc || Message(doc, ::GetString(54215), kQuestion) != kYes) break;
        Deselect(nullptr, false);
        ConvertLinesToPolylines(*DrawingOf(doc));
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    case kCmdTranslateAltitudes: {
        std::string layer;
        double translation = 0;
        // The order matters: the dialog opens only when there is a document and the view has been
        // given that dialog. A false return leaves the drawing as it was.
        if (!doc || !m_optionDialogs.altitudeShift || !m_optionDialogs.altitudeShift(layer, translation))
            break;
        TranslateAltitudes(*doc, layer, translation);
        // Repainted even when no text moved.
        Invalidate(true);
        UpdateWindow();
        break;
    }
    case kCmdChangePriority: {
        std::string code;
        std::int32_t priority = 0;
        if (!doc || !m_optionDialogs.priority || !m_optionDialogs.priority(code, priority)) break;
        // The count is shown even when it is 0, so the user learns that no object bears the code.
        const int count = ChangePriority(*doc, code, priority);
        Message(doc, platform::text::Format(::GetString(25275).c_str(), count), kInformation);
        break;
    }
    case kCmdReplaceCodes: {
        std::vector<std::string> entries;
        if (!doc || !m_optionDialogs.codeReplacement || !m_optionDialogs.codeReplacement(entries)) break;
        if (ReplaceCodeEntries(*doc, entries) > 0) DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    }
    case kCmdTextOverlap: {
        // The dialog gives the search layers, then the exclusion layer last.
        std::vector<std::string> layers;
        // The percentage handed to the dialog, kept unless the dialog writes another.
        std::int32_t percent = 20;
        if (!doc || !m_optionDialogs.textOverlap || !m_optionDialogs.textOverlap(layers, percent) ||
            layers.size() < 2)
            break;
        // Copied, not referenced, because pop_back destroys the last element. With A, B and X from
        // the dialog, X becomes the exclusion layer and A and B are searched.
        const std::string exclusion = layers.back();
        layers.pop_back();
        Deselect(nullptr, false);
        const XDocDrawing::TextOverlapCount count =
            DrawingOf(doc)->SeparateOverlappingTexts(layers, exclusion, percent);
        Message(doc, platform::text::Format(::GetString(54221).c_str(), count.moved, count.setAside),
                kInformation);
        Invalidate(true);
        UpdateWindow();
        break;
    }
    case kCmdInvertDeltaZ:
        if (!doc || Message(doc, ::GetString(25433), kQuestion) != kYes) break;
        if (CodedEditsOf(doc)->InvertDeltaZ(DrawingOf(doc)->GetSelection().Items()) > 0)
            DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    case kCmdNotLevelled: {
        if (!doc) break;
        // Yes sets the mark on the selection and no removes it. Cancel, or a box closed with
        // another answer, changes nothing.
        const int answer = Message(doc, ::GetString(26187), kYesNoCancelQuestion);
        if (answer != kYes && answer != kNo) break;
        if (CodedEditsOf(doc)->SetNotLevelled(DrawingOf(doc)->GetSelection().Items(), answer == kYes) > 0)
            DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    }
    case kCmdStationLinks: {
        XAppServices* app = GetAppServices();
        if (!app || !doc) break;
        // A reference, so the flip below writes straight into the application's options and holds
        // for whatever else reads them.
        std::int16_t& on = app->GetOptions().m_bDrawPolygonalDiagram;
        on = on ? 0 : 1;
        // The segments are rebuilt only when the display is switched on, and before the repaint
        // that shows them.
        if (on) FieldBookOf(doc)->RebuildPolygonalSegments();
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
        // A site without legs between its stations looks the same either way.
        app->SetStatusText(::GetString(on ? 79774 : 79775));
        break;
    }
    case kCmdLabelSetup:
    case kCmdLabelFormats:
        if (doc) CodificationOf(doc)->SetupCodificationLabels(true);
        break;
    case kCmdObservationPoint:
        EnterObservationPoint();
        break;
    case kCmdSurface:
        // SelectTool can give null; the step is then left alone, but the link status is still
        // refreshed.
        if (CDrawTool* zoom = CDrawTool::SelectTool(CDrawTool::kZoom, kSurfaceOption))
            zoom->SetStep(kSurfaceStep);
        UpdateLinkStatus();
        break;
    case kCmdPropertiesPane:
        RefreshSelectionProperties(true, 0);
        break;
    // Reached by an id that a table holds but no case handles. It is declined in each table that
    // lists it, and false tells the caller that nothing was done.
    default:
        // Only the table that took it can have taken it.
        for (const XCommandTable* table :
             {&kBulkEditCommands, &kBulkDialogCommands, &kObservationPointCommand})
            if (table->Holds(id)) table->Decline(id);
        return false;
    }
    return true;
}

// Gives the number of texts changed, 0 when no layer has that name. Loose texts and block
// references are handled directly, coded objects through their children.
int CCadView::TranslateAltitudes(CKestDoc& doc, const std::string& name, double translation) {
    const XLayer* layer = DrawingOf(&doc)->FindLayer(name);
    if (!layer) return 0;
    int count = 0;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items()) {
        if (!e) continue;
        // Only the direct children of a coded object are visited, and the object itself is never
        // handed to TranslateEntity, even when it has no child list.
        if (e->m_nKind == XCode::kKind) {
            if (auto* object = dynamic_cast<XCode*>(e))
                if (const std::vector<XEntity*>* children = object->GetChildList())
                    for (XEntity* child : *children)
                        if (child) count += TranslateEntity(child, layer, translation);
            continue;
        }
        count += TranslateEntity(e, layer, translation);
    }
    return count;
}

// Touches alignments and symbols alone, and the code name must match exactly, case included. An
// object that already had this priority is counted as well.
int CCadView::ChangePriority(CKestDoc& doc, const std::string& code, int priority) {
    int count = 0;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items()) {
        // The cast of a null entry gives null, so empty places in the list are skipped here.
        auto* object = dynamic_cast<XCode*>(e);
        if (!object || (!dynamic_cast<XAlignement*>(object) && !dynamic_cast<XSymbole*>(object))) continue;
        if (object->m_strCodeName != code) continue;
        object->m_nDrawOrder = static_cast<std::int16_t>(priority);
        ++count;
    }
    // A code that no object bears leaves the document unmodified.
    if (count > 0) DrawingOf(&doc)->MarkDataModified();
    return count;
}

// The loop only reports targets the codification doesn't know. It filters nothing: TransformCodes
// receives the whole list, entries skipped here included.
int CCadView::ReplaceCodeEntries(CKestDoc& doc, const std::vector<std::string>& entries) {
    static constexpr std::string_view kArrow = " > ";
    for (const std::string& entry : entries) {
        const std::size_t at = entry.find(kArrow);
        // Both sides of the arrow must be non-empty. In "AB > CD" the arrow is at 2, so the names
        // are "AB" and, from 5 on, "CD"; "AB > " has size 5 and is skipped.
        if (at == std::string::npos || at == 0 || at + kArrow.size() >= entry.size()) continue;
        const std::string from = entry.substr(0, at), to = entry.substr(at + kArrow.size());
        if (!CodificationOf(&doc)->FindCode(to))
            SiteOf(&doc)->PrintReport2(-1, "%s > %s: le code %s n'existe pas\n", from.c_str(), to.c_str(),
                                       to.c_str());
    }
    return CodedEditsOf(&doc)->TransformCodes(entries, true);
}

// When the chooser returns false the command line keeps its text, since it is cleared only once
// there is a point to enter.
void CCadView::EnterObservationPoint() {
    double point[3] = {0, 0, 0};
    if (!m_chooseObservationPoint || !m_typeEntry || !m_chooseObservationPoint(point)) return;
    // The command in progress reads the point as if it had been typed.
    CommandLine().Clear();
    // The line feed ends the entry as the Enter key would: 1.5, 2 and 0 give
    // "1.5000,2.0000,0.0000" and a line feed.
    m_typeEntry(platform::text::Format("%.4lf,%.4lf,%.4lf\n", point[0], point[1], point[2]));
}
