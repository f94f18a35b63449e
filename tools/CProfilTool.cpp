/*
 * Runs the commands of a selected profile: it finds the table cell at the tracked point, asks,
 * changes cells or generatrices, and draws the profile again. ShowRibbonContext refreshes
 * m_pCurrentCell through FindCurrentCell, and OnCommand hands that cell to OnCellCommand. Each
 * command ends in ShowRibbonContext, which looks the cell up afresh. The cell is a bare pointer
 * into the profile, so commands that rebuild the table drop it before Regenerate. Ribbon and menu
 * share the same indices once OnCommand has taken off the ribbon base.
 */
#include "tools/CProfilTool.h"

#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tools/XToolMenus.h"
#include "ui/XPopupMenu.h"
#include "view/XCadView.h"

#include <cmath>
#include <memory>

// Separate from the polyline tool's hook; while it is empty the ribbon context of CDrawTool is
// shown.
std::function<void(const XRibbonContext&)> CProfilTool::s_showProfilContext;

namespace {
constexpr std::int32_t kCategory = 33187, kCaption = 33153;
constexpr std::uint32_t kContext = 33091;
constexpr std::uint32_t kAskMerge = 53421, kAskPartition = 53423, kAskRemoveMerge = 53424, kAskSmooth = 53422,
                        kAskObject = 53425, kAskExtract = 53427, kAskGeneralise = 53426, kAskUpdateZ = 53428,
                        kAskInvert = 57398;
constexpr std::uint32_t kTextQuit = 55003, kTextAdjust = 55122, kTextCubatures = 55123, kTextInvert = 55124,
                        kTextProperties = 54691;
// Message-box styles: the low digit chooses the buttons and the high digit the icon, so kYesNo and
// kYesNoInformation offer the same two buttons.
constexpr unsigned kYesNoCancel = 0x23, kYesNo = 0x24, kYesNoInformation = 0x44;

// Returns the raw answer rather than a yes or no, because in several commands No means a different
// action and only Cancel stops.
int Ask(CKestDoc& doc, std::uint32_t id, unsigned style) {
    return DrawingOf(&doc)->ShowMessage(::GetString(id), style);
}

// The chainage of a vertex along its generatrix, in plan.
double Chainage(const XPolyline& g, const XVertex* v) {
    return g.GetLengthToVertex(v, false);
}

// A copy of a generatrix without its repeated vertices, for the document.
std::unique_ptr<XPolyline> CleanCopy(const XPolyline& g, CKestDoc& doc) {
    // Null comes back for fewer than two vertices, so the callers test the result before using it.
    if (g.GetVertexList().size() < 2) return nullptr;
    std::unique_ptr<XPolyline> copy(dynamic_cast<XPolyline*>(g.Clone()));
    if (!copy) return nullptr;
    copy->m_pDoc = DrawingOf(&doc);
    // Detached from the profile, so the copy can be converted or extracted without being taken for
    // a part of it. The caller owns the copy.
    copy->m_pParent = nullptr;
    copy->RemoveDuplicateVertices();
    return copy;
}
} // namespace

CProfilTool::CProfilTool() : CPolyTool(kShape) {
    m_nTrackingShape = kTrackStraight;
}

void CProfilTool::RegisterInstance() {
    // Registers only when the slot does not hold a CProfilTool yet, so a second call changes
    // nothing and keeps the instance in use.
    if (!dynamic_cast<CProfilTool*>(FindTool(kShape))) Register(std::make_unique<CProfilTool>());
}

// Looks at the first selected entity only; a profile further down the selection is not found.
XProfil* CProfilTool::SelectedProfil() const {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() < 1) return nullptr;
    return dynamic_cast<XProfil*>(DrawingOf(doc)->GetSelection().GetAt(0));
}

CCellProfil* CProfilTool::FindCurrentCell() {
    // Cleared first, so a failed search leaves null and not the cell of an earlier pick.
    m_pCurrentCell = nullptr;
    if (XProfil* profile = SelectedProfil()) {
        const int row = profile->FindNearestVertex(State().tracking);
        // -2 is the one value taken as no row. Despite its name, GetLigneAtIndex supplies a cell
        // here.
        if (row != -2) m_pCurrentCell = profile->GetLigneAtIndex(row);
    }
    return m_pCurrentCell;
}

void CProfilTool::ShowRibbonContext() {
    // The search stands first in the test, so m_pCurrentCell is refreshed even without a ribbon
    // hook.
    if (!FindCurrentCell() || !s_showProfilContext) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    XRibbonContext context;
    context.profileId = kCategory;
    context.categoryId = kCategory, context.captionId = kCaption, context.contextId = kContext;
    context.activate = true;
    XRibbonContext::Panel panel{kCategory, {}, {}};
    // Commands 32987 to 32993 inclusive, seven buttons in ascending order.
    for (std::uint32_t command = 32987; command <= 32993; ++command)
        panel.buttons.push_back({command});
    context.panels = {panel};
    s_showProfilContext(context);
}

// Index 140 lies inside the range but is not answered, so a plain range test would claim one too
// many.
bool CProfilTool::AnswersIndex(int index) const {
    return index >= kCmdMergeCells && index <= kCmdInvert && index != 140;
}

void CProfilTool::BuildProfilMenu(XPopupMenu& menu) const {
    // With no profile in hand, or in the middle of step 5 or 6, the profile commands have nothing
    // steady to act on; only quitting and the snaps are offered.
    if (!m_pEntity || m_nStep == 6 || m_nStep == 5) {
        menu.AppendItem(kCmdProfileQuit, ::GetString(kTextQuit));
        menu.AppendSeparator();
        AppendSnapMenu(menu);
        return;
    }
    menu.AppendItem(kCmdAdjust, ::GetString(kTextAdjust));
    menu.AppendItem(kCmdCubatures, ::GetString(kTextCubatures));
    menu.AppendItem(kCmdInvert, ::GetString(kTextInvert));
    menu.AppendItem(kCmdProfileProperties, ::GetString(kTextProperties));
}

void CProfilTool::OnRButtonDown(XCadView*, unsigned, XDevicePoint p) {
    XPopupMenu menu;
    BuildProfilMenu(menu);
    const int id = menu.TrackCommand(nullptr, QPoint(p.x, p.y), false);
    // 0 is a menu closed without a choice. The snap entries get the first chance at the id, and
    // what they leave is passed on only from 13 up.
    if (id == 0 || ApplySnapMenuChoice(id)) return;
    if (id >= 13) OnCommand(id, 0);
}

// Repaints only the profile's new area, so callers invalidate it before their change as well to
// clear the old drawing.
void CProfilTool::Regenerate(XProfil& profile) {
    profile.GenerateDessin();
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(&profile);
        view->UpdateWindow();
    }
}

void CProfilTool::OnCommand(int index, int) {
    // Ribbon commands arrive shifted by kRibbonCommandBase; once it is taken off they match the
    // menu's indices.
    if (index >= kRibbonCommandBase) index -= kRibbonCommandBase;
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    // Two sources for the profile: adjusting, cubatures and inverting act on m_pEntity, while the
    // cell commands act on the first selected entity.
    auto* edited = dynamic_cast<XProfil*>(m_pEntity);
    if (index >= kCmdMergeCells && index <= kCmdGeneralise) {
        XProfil* profile = SelectedProfil();
        // The document is tested here because OnCellCommand dereferences it without a test of its
        // own.
        if (profile && m_pCurrentCell && doc) OnCellCommand(index, *profile, *m_pCurrentCell);
    } else if (index == kCmdProfileQuit) {
        if (m_nStep == 6) {
            OnCancel();
        } else if (m_pEntity) {
            if (view) view->InvalidateEntity(m_pEntity);
            m_pEntity = nullptr;
        }
        SelectTool(kSelection);
    } else if (index == kCmdAdjust || index == kCmdCubatures) {
        // Both commands need at least two generatrices; with fewer they do nothing.
        if (edited && edited->m_generatrices.size() >= 2) {
            if (index == kCmdAdjust) {
                if (view) view->InvalidateEntity(edited);
                if (edited->AdjustGeneratrix()) Regenerate(*edited);
            } else {
                edited->EditCubature();
            }
        }
    } else if (index == kCmdProfileProperties) {
        if (view && m_pEntity) {
            view->Select(m_pEntity, false, nullptr, true);
            view->RefreshSelectionProperties(true, 0);
        }
    } else if (index == kCmdInvert) {
        if (edited && doc && Ask(*doc, kAskInvert, kYesNoInformation) == kIdYes) {
            if (view) view->InvalidateEntity(edited);
            edited->Reverse();
            // Reversing changes the cells, so the one remembered is dropped before the profile is
            // drawn again.
            m_pCurrentCell = nullptr;
            Regenerate(*edited);
        }
    }
    ShowRibbonContext();
}

// Carries out one command on a cell of the given profile. Cancel returns before anything is
// touched. The commands that change the table clear m_pCurrentCell, and cell must not be used
// after that rebuild.
void CProfilTool::OnCellCommand(int index, XProfil& profile, CCellProfil& cell) {
    CKestDoc& doc = *GetCurrentDocument();
    XCadView* view = GetCurrentView();
    CLigneProfil* row = cell.m_pLigne;
    if (!row) return;
    XPolyline* g = row->GetPolyline();
    auto invalidate = [&] {
        if (view) view->InvalidateEntity(&profile);
    };
    switch (index) {
    case kCmdMergeCells: {
        // Yes merges on all rows of the same generatrix, No merges the picked cell alone, Cancel
        // does nothing.
        const int answer = Ask(doc, kAskMerge, kYesNoCancel);
        if (answer == kIdCancel) return;
        invalidate();
        if (answer == kIdYes && g && cell.m_pPremier) {
            // On every other row of the generatrix, the cell that holds
            // this cell's start goes with the one after it.
            const double at = Chainage(*g, cell.m_pPremier);
            for (const auto& other : profile.m_lignes) {
                if (other.get() == row || other->m_pGeneratrice != row->m_pGeneratrice ||
                    other->m_cells.empty())
                    continue;
                for (const auto& c : other->m_cells) {
                    if (!c->m_pPremier || !c->m_pFin) continue;
                    const double a = Chainage(*g, c->m_pPremier), b = Chainage(*g, c->m_pFin);
                    // Half-open, so a start lying on a boundary belongs to the cell it opens. With
                    // cells 0 to 20 and 20 to 50 and a start at 20, the first fails since 20 is
                    // not below 20 - 1e-9, and the second is merged. The margin absorbs rounding
                    // in the lengths.
                    if (at >= a - 1e-9 && at < b - 1e-9) {
                        c->MergeWithNext();
                        // Leaves the row at once: the merge may have changed the very list being
                        // walked, and one cell per row is enough.
                        break;
                    }
                }
            }
        }
        cell.MergeWithNext();
        m_pCurrentCell = nullptr;
        Regenerate(profile);
        break;
    }
    case kCmdPartition: {
        const int answer = Ask(doc, kAskPartition, kYesNoCancel);
        if (answer == kIdCancel) return;
        invalidate();
        // The flag is true for No, so the two answers choose between two ways of partitioning, and
        // both change the row.
        row->PartitionCells(answer == kIdNo);
        m_pCurrentCell = nullptr;
        Regenerate(profile);
        break;
    }
    case kCmdDivide: {
        const int answer = Ask(doc, kAskRemoveMerge, kYesNo);
        invalidate();
        // There is no Cancel here: Yes takes the cell's merge apart, and any other answer calls
        // CreateLigneCoteAtPK instead.
        if (answer == kIdYes)
            cell.RemoveMerge();
        else
            profile.CreateLigneCoteAtPK();
        m_pCurrentCell = nullptr;
        Regenerate(profile);
        break;
    }
    case kCmdSmoothCells:
        if (Ask(doc, kAskSmooth, kYesNo) != kIdYes) return;
        invalidate();
        // The cell goes in the rebuild.
        m_pCurrentCell = nullptr;
        cell.MergeBySmoothing();
        Regenerate(profile);
        break;
    case kCmdCellObject: {
        if (Ask(doc, kAskObject, kYesNo) != kIdYes || !g) return;
        // The conversion is given a copy, so the profile's own generatrix is not converted. The
        // copy is freed at the end of the case.
        std::unique_ptr<XPolyline> copy = CleanCopy(*g, doc);
        if (!copy) return;
        std::string code;
        CodificationOf(&doc)->ConvertToCodedObject(copy.get(), code);
        if (view) view->UpdateWindow();
        break;
    }
    case kCmdExtractVisees: {
        const int answer = Ask(doc, kAskExtract, kYesNoCancel);
        if (answer == kIdCancel) return;
        // Yes extracts every vertex of the generatrix, without repeats; No extracts only the
        // points bounding this row's cells.
        if (answer == kIdYes) {
            invalidate();
            if (!g) return;
            if (std::unique_ptr<XPolyline> copy = CleanCopy(*g, doc))
                FieldBookOf(&doc)->ExtractSommets(copy.get());
            if (view) view->UpdateWindow();
        } else {
            ExtractByCells(profile, *row);
        }
        break;
    }
    case kCmdGeneralise: {
        if (Ask(doc, kAskGeneralise, kYesNoCancel) != kIdYes || !g || !cell.m_pPremier) return;
        // Measured before the first split, because splitting may change the very cell that
        // supplies the vertex. Unlike the merge, the split is applied to every row of the profile,
        // whatever its generatrix.
        const double at = Chainage(*g, cell.m_pPremier);
        invalidate();
        for (const auto& line : profile.m_lignes)
            line->SplitCellAt(at);
        m_pCurrentCell = nullptr;
        invalidate();
        Regenerate(profile);
        break;
    }
    default:
        break;
    }
}

// Makes survey points at the start of each cell and at the end of the last, so three cells with no
// point there yet give up to four. Names run on from the row's title.
void CProfilTool::ExtractByCells(XProfil& profile, CLigneProfil& row) {
    CKestDoc& doc = *GetCurrentDocument();
    std::string name = row.m_strTitre;
    // A name some other point holds already is not taken over.
    FieldBookOf(&doc)->GetNextFreePointName(name, false);
    bool made = false;
    auto create = [&](const XVertex& v) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strPoint = name;
        visee->m_dXpt = v.m_x, visee->m_dYpt = v.m_y, visee->m_dZpt = v.m_z;
        visee->m_nFlags |= CVisee::kKnownXY;
        visee->UpdateMirror();
        visee->m_nFlags |= CVisee::kKnownZ;
        visee->UpdateMirror();
        FieldBookOf(&doc)->AddVisee(visee, -1);
        // Advances the name at once, after the new point is in the field book, so the next one
        // gets a name of its own.
        FieldBookOf(&doc)->GetNextFreePointName(name, false);
        made = true;
    };
    for (std::size_t i = 0; i < row.m_cells.size(); ++i) {
        const CCellProfil& cell = *row.m_cells[i];
        if (const XVertex* s = cell.m_pPremier) {
            // The height is compared too, so a point at the same place but another height does not
            // prevent a new one.
            const CVisee* there = CodificationOf(&doc)->FindViseeXYZ(s->m_x, s->m_y, s->m_z);
            if (!there) create(*s);
        }
        // Only the last cell's end is treated; for the earlier cells the start of the next one
        // stands in for it.
        if (i + 1 != row.m_cells.size() || !cell.m_pFin) continue;
        const XVertex& e = *cell.m_pFin;
        // Searched in plan alone, within 0.0005, so that a difference in height can be put to the
        // user. A point found at 102.30 for an end at 102.35 differs by 0.05, more than 1e-5, and
        // the question is asked; at equal heights nothing is done.
        CVisee* found = FieldBookOf(&doc)->FindViseeXY(e.m_x, e.m_y, true, 0.0005);
        if (!found) {
            create(e);
        } else if (std::fabs(found->m_dZpt - e.m_z) > 1e-5) {
            const std::string text =
                platform::text::Format(::GetString(kAskUpdateZ).c_str(), found->m_strPoint.c_str());
            if (DrawingOf(&doc)->ShowMessage(text, kYesNo) == kIdYes) {
                found->m_dZpt = e.m_z;
                found->UpdateMirror();
                made = true;
            } else {
                // Declining keeps the old height and adds a second point at the same place with
                // the new one.
                create(e);
            }
        }
    }
    // Set by a new point or by a corrected height; if neither happened the drawing is not marked
    // as changed, though the profile is still repainted.
    if (made) {
        DrawingOf(&doc)->SetModifiedFlag(true);
        DrawingOf(&doc)->MarkDataModified();
    }
    if (XCadView* view = GetCurrentView()) {
        view->InvalidateEntity(&profile);
        view->UpdateWindow();
    }
}
