/*
 * Carries out palette actions on the drawing view, the shared options, the instrument links and
 * the drawing tools. Starting the code tool, selecting an object and naming the detection code go
 * through three static functions set from elsewhere. Calls that need a view, a document or one of
 * those functions skip that part when it is absent.
 */
#include "properties/palette/CViewPaletteTarget.h"

#include "codification/CCodePicker.h"
#include "document/DocumentMessages.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "instruments/StatusMessages.h"
#include "platform/system/WindowPost.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/XCadView.h"

// Shared by all targets and empty until assigned, which is why each call tests its function first.
std::function<void(XCadView*, const PaletteCodeToolStart&)> CViewPaletteTarget::s_startCodeTool;
std::function<void(XCadView*, XCode*)> CViewPaletteTarget::s_selectObject;
std::function<void(const std::string&)> CViewPaletteTarget::s_detectionCode;

// Hint of the document that makes the views refill their palettes.
static constexpr int kHintPalette = 42;

PaletteLinkState CViewPaletteTarget::LinkState() const {
    PaletteLinkState link;
    // Without a document the defaults stand: nothing runs, so a click is neither held back as a
    // repeat nor followed by a measure.
    if (!m_pDocument) return link;
    const CRecepThreadInfo& main = LinksOf(m_pDocument)->m_linkInstrument;
    link.running = main.m_bRunning.load();
    link.family = main.FormatFichier;
    link.protocol = main.FluxProtocol;
    // A link in continuous mode records what it receives: a click records.
    link.recording = main.ContinuActive.load() != 0;
    link.detectorRunning = LinksOf(m_pDocument)->m_linkDetecteur.m_bRunning.load();
    link.detectionAlignment = CCadView::s_bDetectionAlignment;
    return link;
}

void CViewPaletteTarget::SetInput(const std::string& text) {
    if (m_pView) m_pView->CommandLine().SetInput(text);
}

bool CViewPaletteTarget::ChooseCode(PaletteChooser chooser, const std::string* theme,
                                    const std::string* classe, int displayKind) {
    auto* view = dynamic_cast<CCadView*>(m_pView);
    if (!view) return false;
    XCodePickerPresets& presets = CodePickerPresets();
    // The presets are shared, so they are copied before being changed and put back after the
    // chooser, whether or not a code was chosen. A null theme or class keeps the current preset,
    // while an empty string replaces it; a negative display kind also keeps the current one.
    const XCodePickerPresets previous = presets;
    if (theme) presets.theme = *theme;
    if (classe) presets.classe = *classe;
    if (displayKind >= 0) presets.displayKind = static_cast<std::uint16_t>(displayKind);
    bool chosen = false;
    switch (chooser) {
    case PaletteChooser::Point:
        chosen = view->ChoosePointCode();
        break;
    case PaletteChooser::Symbol:
        chosen = view->ChooseSymbolCode();
        break;
    case PaletteChooser::OrientedSymbol:
        chosen = view->ChooseOrientedSymbolCode();
        break;
    case PaletteChooser::Line:
        chosen = view->ChooseLineCode();
        break;
    }
    presets = previous;
    return chosen;
}

void CViewPaletteTarget::SelectCodeTool(bool showRibbon) {
    CDrawTool::SelectTool(CDrawTool::kCode, 0, false, showRibbon);
}

void CViewPaletteTarget::StartCodeTool(const PaletteCodeToolStart& start) {
    if (s_startCodeTool) s_startCodeTool(m_pView, start);
}

void CViewPaletteTarget::ClearSelection() {
    // Uses the same function as selecting an object, with null in place of the object.
    if (s_selectObject) s_selectObject(m_pView, nullptr);
}

void CViewPaletteTarget::CenterOnObservation(const CVisee& observation) {
    if (!m_pView) return;
    // The view is centred on the coordinates stored in the observation, not on those of the coded
    // object.
    const double world[3] = {observation.m_dXpt, observation.m_dYpt, observation.m_dZpt};
    m_pView->ZoomAtWorldPoint(world, 1.0);
}

void CViewPaletteTarget::SelectCodedObject(XCode& object) {
    if (s_selectObject) s_selectObject(m_pView, &object);
}

void CViewPaletteTarget::SetDetectionAlignmentCode(const std::string& code) {
    if (s_detectionCode) s_detectionCode(code);
}

// The page is stored and written before the views are told, so a view that refills on the hint
// finds the new page already in the options. Without a document the options are still written.
void CViewPaletteTarget::PageChanged(int page) {
    auto& options = kst::document::DocumentOptions();
    options.m_wPaletteCurMacroList = static_cast<std::int16_t>(page);
    WriteKeyOptions(options);
    if (m_pDocument) LinksOf(m_pDocument)->UpdateAllViews(nullptr, kHintPalette);
}

// Speech and command are independent: without a view the text is still spoken and shown, but
// nothing is posted. A drawing view with a link window has the command posted to that window;
// otherwise the view itself receives it.
void CViewPaletteTarget::RequestMeasure(int command, bool speak) {
    if (speak) {
        TextToSpeech(GetString(33988).c_str());
        SlatevMsgText("%s", GetString(57459).c_str());
    }
    // Posted: the palette's click ends before the instrument is asked, as
    // the measure bar's button does.
    if (auto* view = dynamic_cast<CCadView*>(m_pView); view && view->GetLinkWindow())
        platform::PostToWindow(view->GetLinkWindow(), platform::kWmCommand,
                               static_cast<std::uintptr_t>(command));
    else if (m_pView)
        m_pView->PostCommand(command);
}

void CViewPaletteTarget::ToolCommand(int shape, int id) {
    // The row's kind is the shape id used to find the tool; if no tool has that id, the click does
    // nothing.
    if (CDrawTool* tool = CDrawTool::FindTool(shape)) tool->OnCommand(id, 0);
}
