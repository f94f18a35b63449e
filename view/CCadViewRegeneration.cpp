// The drawing view's commands around the generated drawing: its regeneration,
// the commands posted once a site is open, the erase commands, the undo of
// the last coded object, the code statistics and the stepping of the
// generation bar to the end of its list.
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/DrawingConversions.h"
#include "document/XAppServices.h"
#include "document/XCodedEditStep.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XDocSite.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CDrawTool.h"

#include <optional>

namespace {

constexpr unsigned kQuestion = 36;
constexpr int kYes = 6;
constexpr int kHintRebuilt = 5, kHintDisplay = 8;
constexpr int kCmdDeleteAltitudes = 6770;
constexpr int kConnectionFileContinuous = 3946, kCmdContinuousReception = 6183, kCmdAutoConnection = 6962;

// Without a document the question goes through the application services. With neither, the result
// is 0, which differs from kYes, so the callers treat it as a refusal.
int Ask(CKestDoc* doc, const std::string& text) {
    if (doc) return DrawingOf(doc)->ShowMessage(text, kQuestion);
    XAppServices* app = GetAppServices();
    return app ? app->ShowMessage(text, kQuestion) : 0;
}

const XCommandTable
    kRegenerationCommands(CCadView::kCommandScope, XCommandTable::kView,
                          {CCadView::kCmdRegenerate, CCadView::kCmdAfterOpening, CCadView::kCmdEraseAll,
                           CCadView::kCmdEraseCoded, CCadView::kCmdEraseDrawing, CCadView::kCmdUndoLastObject,
                           CCadView::kCmdCodeStatistics, CCadView::kCmdStepToEnd, kCmdDeleteAltitudes});
// The generation bar's command runs only while the bar steps.
bool IsBarCommand(int command) {
    return command == CCadView::kCmdStepToEnd;
}

} // namespace

// Returns true when the command has been dealt with, which includes a question answered with no
// and a missing document. A command the table passes on goes to OnBulkEditCommand, and a probe is
// answered without running anything.
bool CCadView::OnDrawingCommand(int command) {
    const auto id = static_cast<std::uint32_t>(command);
    switch (kRegenerationCommands.Take(id)) {
    case XCommandTake::kPass:
        return OnBulkEditCommand(command);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    // Outside drawing state 2 the bar's command is swallowed: it counts as handled, so it is not
    // offered elsewhere, but nothing is stepped.
    if (IsBarCommand(command) && m_nDrawingState != 2) return true;
    switch (command) {
    case kCmdRegenerate:
        Regenerate();
        break;
    case kCmdAfterOpening:
        AfterOpening();
        break;
    case kCmdEraseAll:
    case kCmdEraseCoded:
    case kCmdEraseDrawing:
        EraseGenerated(command);
        break;
    case kCmdUndoLastObject:
        UndoLastCodedObject();
        break;
    case kCmdDeleteAltitudes:
        if (!m_pDocument || Ask(m_pDocument, ::GetString(54210)) != kYes) break;
        DeleteAltitudes(*DrawingOf(m_pDocument));
        DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintDisplay);
        break;
    case kCmdCodeStatistics:
        if (m_pDocument && Ask(m_pDocument, ::GetString(54198)) == kYes) WriteCodeStatistics(*m_pDocument);
        break;
    case kCmdStepToEnd:
        StepToEnd();
        break;
    default:
        // Reached only by a command that the table took but that has no case above; it is handed
        // back to the table before false is returned.
        kRegenerationCommands.Decline(id);
        return false;
    }
    return true;
}

void CCadView::Regenerate() {
    std::int16_t limited = 0, count = 0;
    // The dialog stores both settings on OK, which the rebuild reads.
    if (!m_pDocument || !m_optionDialogs.regeneration || !m_optionDialogs.regeneration(limited, count))
        return;
    if (FieldBookOf(m_pDocument)->RebuildCodedObjects()) {
        Invalidate(true);
        UpdateWindow();
    }
}

// Rebuilds the coded objects and then posts the commands that follow an opening. A rebuild that
// returns false skips the repaint only; the commands are still posted.
void CCadView::AfterOpening() {
    if (!m_pDocument) return;
    if (FieldBookOf(m_pDocument)->RebuildCodedObjects()) {
        Invalidate(true);
        UpdateWindow();
    }
    XAppServices* app = GetAppServices();
    const bool automatic = app && app->GetOptions().m_bConnexionAuto != 0;
    // The order of the tests matters: the connection file dialog opens only when automatic
    // connection is off and the large font layout is in use. Missing application services count as
    // automatic connection being off.
    if (!automatic && m_isLargeFontLayout && m_isLargeFontLayout() && m_runConnectionFileDialog &&
        m_runConnectionFileDialog() == kConnectionFileContinuous)
        PostCommand(kCmdContinuousReception);
    // Posted for every opened document, and after the continuous reception command when both are
    // due.
    PostCommand(kCmdAutoConnection);
}

void CCadView::EraseGenerated(int command) {
    // The tool is changed before the document is tested and before the question is asked, so a
    // refused erase also ends the current tool.
    CDrawTool::SelectTool(CDrawTool::kSelection, 0);
    CKestDoc* doc = m_pDocument;
    if (!doc) return;
    switch (command) {
    case kCmdEraseAll:
        if (Ask(doc, ::GetString(54208)) != kYes) return;
        // The first flag takes the coded objects and the second the rest of the generated drawing,
        // as the three cases show: both here, then only the first, then only the second.
        DrawingOf(doc)->ClearGeneratedDrawing(true, true, false, false);
        if (DrawingOf(doc)->IsDwgMode()) {
            // What the drawing database holds of its own goes too.
            DrawingOf(doc)->SelectAllEntities();
            DrawingOf(doc)->EraseSelection(false);
            Deselect(nullptr, false);
        }
        break;
    case kCmdEraseCoded:
        if (Ask(doc, ::GetString(54209)) != kYes) return;
        // Open codes are closed while their objects still exist, before the clearing below.
        CodedEditsOf(doc)->CloseAllOpenCodes();
        DrawingOf(doc)->ClearGeneratedDrawing(true, false, false, false);
        ZoomExtents();
        break;
    case kCmdEraseDrawing:
        if (Ask(doc, ::GetString(54211)) != kYes) return;
        DrawingOf(doc)->ClearGeneratedDrawing(false, true, false, false);
        ZoomExtents();
        break;
    default:
        break;
    }
}

// Takes back the nodes that the newest observation created and, while the instrument link is
// running, lets its code be entered again.
void CCadView::UndoLastCodedObject() {
    Deselect(nullptr, false);
    CDrawTool::SelectTool(CDrawTool::kSelection, 0);
    const std::vector<CCodeVertex*>& created = CCodeVertex::GetCreatedVertices();
    if (created.empty()) return;
    // One step of the history like any edit of the coded objects: Ctrl+Z
    // gives the nodes back, Ctrl+Y takes them back again.
    std::optional<XCodedEditStep> step;
    // The step lives until the method returns, so a code entered again at the end falls within its
    // lifetime too. It has to exist before the first node is taken back.
    if (m_pDocument) step.emplace(*m_pDocument);
    // The observation is read now, because its nodes leave the list of created ones below.
    CVisee* visee = created.back()->GetVisee();
    // The run of newest nodes of that observation: its oldest node is the
    // stop, taken back with the others.
    std::size_t first = created.size() - 1;
    // With nodes of the observations A, B, B the index goes from 2 to 1 and stops there, since
    // node 0 belongs to A. Nodes of the same observation further back, behind another one's, are
    // not reached.
    while (first > 0 && created[first - 1]->GetVisee() == visee)
        --first;
    XCode::UndoLastVertices(created[first], true);
    if (m_pDocument) DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintRebuilt);
    if (!m_pDocument || !visee || !LinksOf(m_pDocument)->m_linkInstrument.m_bRunning.load()) return;
    // The old code is put on the command line before EnterViseeCode runs, and AfterNewObservation
    // follows only if that entry succeeds.
    CommandLine().SetInput(visee->m_strCode);
    if (EnterViseeCode(*m_pDocument, *visee, this)) AfterNewObservation(visee);
}

// Prints one line for each code that has at least one object, with the number of objects and their
// total length, and returns the number of lines. Objects are matched to codes by name, and the
// whole entity list is walked once per code.
int CCadView::WriteCodeStatistics(CKestDoc& doc) {
    const std::vector<XEntity*> entities = DrawingOf(&doc)->GetEntityList().Items();
    int lines = 0;
    for (std::size_t c = 0; c < CodificationOf(&doc)->GetCodeCount(); ++c) {
        const CCode* code = CodificationOf(&doc)->GetCodeAt(c);
        if (!code) continue;
        double count = 0, length = 0;
        for (XEntity* e : entities) {
            if (!e || e->m_nKind != XCode::kKind) continue;
            auto* object = dynamic_cast<XCode*>(e);
            if (!object || object->m_strCodeName != code->m_strCode) continue;
            ++count;
            // Any object of the code is counted, but only alignments add to the length.
            if (!dynamic_cast<XAlignement*>(object)) continue;
            // The length is taken from the first child, and only if that is a polyline. The last
            // cumulative length is the whole length: 0, 5, 12 adds 12.
            const std::vector<XEntity*>* children = object->GetChildList();
            if (!children || children->empty() || !children->front() ||
                children->front()->m_nKind != XPolyline::kKind)
                continue;
            if (auto* polyline = dynamic_cast<const XPolyline*>(children->front()))
                if (const std::vector<double> lengths = polyline->GetCumulativeLengths(false);
                    !lengths.empty())
                    length += lengths.back();
        }
        if (count == 0) continue;
        SiteOf(&doc)->PrintReport2(-1, "%s %s %.0lf %.2lf\n", code->m_strCode.c_str(),
                                   code->m_strDescription.c_str(), count, length);
        ++lines;
    }
    return lines;
}

// Steps through the rest of the generation list. The loop keeps no counter of its own: it watches
// m_nGenerationPos, and each StepObservation that returns false stops it for a question.
void CCadView::StepToEnd() {
    while (m_nGenerationPos < m_lstGeneration.size()) {
        if (StepObservation(0)) continue;
        // The open codes are listed before the question, so that the user sees the state at the
        // stop when deciding.
        FillOpenCodeList();
        const CVisee* visee = m_pCurrentVisee;
        const std::string question =
            platform::text::Format(::GetString(54206).c_str(), visee ? visee->m_strStation.c_str() : "",
                                   visee ? visee->m_strPoint.c_str() : "");
        // Any answer but yes leaves the bar where it stopped, without the final zoom. After a yes
        // the loop tests the position again and goes on.
        if (Ask(m_pDocument, question) != kYes) return;
    }
    FillOpenCodeList();
    ZoomExtents();
}
