/*
 * Turns a click into the sheet box of its grid cell and runs the commands of a selected box.
 * OnPoint reduces the point to a cell corner, finds or creates the XCase there, then passes it to
 * the selection tool. From then on the commands work on the document's selection through
 * SelectedCase, not on a box remembered by the tool. Menu and ribbon share one set of command
 * numbers that end in OnCommand, except for the menu's cut. The dialogs and the street extraction
 * are static hooks that stay empty until the program sets them.
 */
#include "tools/CCaseTool.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "gis/sheets/XCase.h"
#include "gis/sheets/XCaseDocument.h"
#include "settings/Texts.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <cmath>

namespace {
constexpr int kCmdSnapSettings = 6266;
constexpr std::uint32_t kPromptPoint = 57393, kTextQuit = 55003;
// The "Casé" category, its context, captions and label.
constexpr std::int32_t kCategory = 24509, kCaptionCreate = 24510, kCaptionEdit = 24512;
constexpr std::uint32_t kContext = 34200, kHint = 24511;
constexpr std::uint32_t kBtnQuit = 32957, kBtnEdit = 32958, kBtnExtract = 32959, kBtnEditStreets = 32960,
                        kBtnCut = 32961;
// The plans at 1/200 have sheets of kind 2; any other scale kind 5.
constexpr double kScale200 = 200;
} // namespace

std::function<void(const XRibbonContext&)> CCaseTool::s_showRibbonContext;
std::function<int(XCase&)> CCaseTool::s_updateVoiesFromTextes;
std::function<bool(XCase&)> CCaseTool::s_editCase, CCaseTool::s_editVoies;

CCaseTool::CCaseTool() : CContextTool(kShape) {}

void CCaseTool::RegisterInstance() {
    if (!dynamic_cast<CCaseTool*>(FindTool(kShape))) Register(std::make_unique<CCaseTool>());
}

// Works by dropping the fraction of the cell count: (150, 250) gives 1 and 2 cells, so the corner
// (140, 200). Below zero it also rounds toward the origin: x = -150 gives -140. The cells that
// meet at 0 therefore act as one, from -140 to 140 across and -100 to 100 up, bounds excluded.
void CCaseTool::CellCorner(double x, double y, double& cornerX, double& cornerY) {
    cornerX = std::trunc(x / kCellWidth) * kCellWidth;
    cornerY = std::trunc(y / kCellHeight) * kCellHeight;
    // The corner of a cell left of or below the origin is 0, not -0.
    cornerX += 0.0, cornerY += 0.0;
}

XCase* CCaseTool::SelectedCase() {
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    // A box selected along with other entities does not count. The test also keeps front() from
    // being called on an empty selection.
    if (!doc || doc->GetSelection().GetCount() != 1) return nullptr;
    return dynamic_cast<XCase*>(doc->GetSelection().Items().front());
}

void CCaseTool::OnActivate() {
    ActivateWithPrompt(kPromptPoint);
}

void CCaseTool::OnCancel() {
    CDrawTool::OnCancel();
}

// The two edit commands answer only once their dialog hook is set; BuildContextMenu and
// OnMenuChoice both rely on this.
bool CCaseTool::AnswersIndex(int index) const {
    if (index == kCmdEdit) return static_cast<bool>(s_editCase);
    if (index == kCmdEditStreets) return static_cast<bool>(s_editVoies);
    return index == 13 || index == kCmdQuit || index == kCmdExtract || index == kCmdCut;
}

void CCaseTool::BuildContextMenu(XPopupMenu& menu) const {
    menu.AppendItem(kCmdQuit, ::GetString(kTextQuit));
    menu.AppendItem(kCmdEdit, "Éditer...", AnswersIndex(kCmdEdit));
    menu.AppendItem(kCmdExtract, "Extraire les voies...");
    menu.AppendItem(kCmdEditStreets, "Éditer les voies...", AnswersIndex(kCmdEditStreets));
    menu.AppendItem(kCmdCut, "Découper...");
}

void CCaseTool::OnMenuChoice(int id) {
    // The menu's "Découper..." asks first; the ribbon's button cuts at once.
    if (id == kCmdCut)
        Cut(true);
    else if (id && AnswersIndex(id))
        OnCommand(id, 0);
}

void CCaseTool::OnTypedInput(const std::string& text, XCadView* view) {
    // The tracked position goes in as the starting value, so a coordinate that ParseTypedPoint
    // leaves alone keeps it.
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    if (!ParseTypedPoint(text, p)) return;
    if (view) view->CommandLine().Clear();
    // Without a view there is no transform, and the screen point stays (0, 0).
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, true);
}

void CCaseTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    CKestDoc* site = GetCurrentDocument();
    XDocDrawing* doc = DrawingOf(site);
    XCaseDocument* sheets = SheetsOf(site);
    XCadView* view = GetCurrentView();
    // With an entity already held, or without a drawing, no box is looked up or made.
    if (m_pEntity || !doc) {
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    std::copy(p, p + 3, State().start);
    double x = 0, y = 0;
    // The corner is the key of the box: clicks at (20, 30) and (130, 90) both give (0, 0), so the
    // second finds the box of the first instead of adding another.
    CellCorner(p[0], p[1], x, y);
    XCase* box = sheets->FindCase(x, y);
    if (box) {
        // A cell missing from the box is placed again (a refusal has told
        // why); the texts edited in the drawing are kept, to be read back.
        box->PlaceIdentificationCells();
    } else {
        auto made = std::make_unique<XCase>(x, y, doc);
        made->m_idLoc.m_nEchelle = doc->GetReferenceScaleDenominator() == kScale200 ? 2 : 5;
        made->UpdateExtents();
        bool built = made->PlaceIdentificationCells();
        // A box whose cells could not be placed is not offered to the sheets at all.
        if (built) {
            made->UpdateIdentificationCells();
            // The sheets get the bare pointer while made still owns the box. A refusal lets it be
            // destroyed below; after success, release() must give it up or it would be deleted on
            // leaving this block.
            built = sheets->AddCase(made.get());
        }
        if (!built) {
            made.reset();
            SelectTool(kSelection);
            // After a refusal the selection is emptied, so the commands find no box to work on.
            if (view) view->Select(nullptr, false, nullptr, true);
            return;
        }
        box = made.release();
        doc->SetModifiedFlag(true);
    }
    // Done for a new box and a found one alike, so that the identifiers match the cells before the
    // box is selected.
    box->ReadIdentifiers();
    CDrawTool::InvalidateSnapIndex();
    SelectTool(kSelection);
    if (view) view->Select(box, false, nullptr, true);
    CDrawTool::OnPoint(p, q, fromClick);
}

void CCaseTool::Cut(bool ask) {
    XCase* box = SelectedCase();
    if (!box) return;
    if (ask)
        box->AskAndExportCaseFiles();
    else
        box->ExportCaseFiles();
}

void CCaseTool::OnCommand(int index, int) {
    XCadView* view = GetCurrentView();
    switch (index) {
    case 13:
        if (view) view->OnCommand(kCmdSnapSettings);
        return;
    case kCmdQuit:
        // The tool is cancelled first, while it is still the current one; then the selection is
        // emptied and the selection tool takes over.
        OnCancel();
        if (view) view->Select(nullptr, false, nullptr, true);
        SelectTool(kSelection);
        return;
    case kCmdExtract:
        if (XCase* box = SelectedCase(); box && s_updateVoiesFromTextes) {
            // The hook returns how many streets it added; with 0 the drawing is not marked as
            // modified.
            if (s_updateVoiesFromTextes(*box) > 0) {
                if (XDocDrawing* doc = DrawingOf(GetCurrentDocument())) doc->SetModifiedFlag(true);
            }
        }
        return;
    case kCmdEdit:
    case kCmdEditStreets: {
        XCase* box = SelectedCase();
        const auto& edit = index == kCmdEdit ? s_editCase : s_editVoies;
        // The hook is tested before the call because calling an empty std::function throws. A
        // dialog that is not confirmed leaves the modified flag alone.
        if (box && edit && edit(*box)) {
            if (XDocDrawing* doc = DrawingOf(GetCurrentDocument())) doc->SetModifiedFlag(true);
        }
        return;
    }
    case kCmdCut:
        Cut(false);
        return;
    default:
        return;
    }
}

bool CCaseTool::BuildRibbonContext(XRibbonContext& out) const {
    // Starts from a blank context, so panels left in the caller's object do not pile up.
    out = XRibbonContext();
    if (!GetCurrentDocument()) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.contextId = kContext;
    out.activate = true;
    // Once OnPoint has handed the box to the selection tool, this tool is no longer current and
    // the edit buttons are shown. Idle and current, it shows the creation hint and the quit
    // button.
    if (m_nStep != 0 || GetCurrentId() != kShape) {
        out.captionId = kCaptionEdit;
        out.panels.push_back({kCategory, {{kBtnEdit}, {kBtnExtract}, {kBtnEditStreets}, {kBtnCut}}, {}});
    } else {
        out.captionId = kCaptionCreate;
        out.panels.push_back({kCategory, {{kBtnQuit}}, ::GetString(kHint)});
    }
    return true;
}
