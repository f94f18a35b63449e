/*
 * Edits three groups of general options: the measurement display, the GNSS filter and the measure
 * box. Each dialog binds its controls directly to members of the XGeneralOptions its caller passes
 * by reference, so that object must outlive the dialog, and ValidateData then stores the whole
 * record. The measure box dialog also applies each valid change to the view at once, and so keeps
 * the opening state for OnCancel to restore.
 */
#include "frame/options/MeasureOptionDialogs.h"

#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "frame/options/COptionDialog.h"
#include "platform/gui/Commands.h"
#include "view/CCadView.h"

#include <QLineEdit>

namespace {

void StoreOptions(const XGeneralOptions& options) {
    WriteKeyOptions(options);
}

// Ties a check box to one bit of an option word. The bit is a position, not a mask: boxes at 0 and
// 2 ticked together give 1 + 4 = 5.
struct BitRow {
    int control;
    int bit;
};

// The positions end up in the stored words, so renumbering a row would change what saved settings
// mean. A new row takes a free position.
constexpr BitRow kGps[] = {{4497, 0}, {4498, 1}, {4499, 2}, {11210, 3}, {4524, 4}, {4684, 5}};
constexpr BitRow kStation[] = {{11211, 0}, {11212, 1}, {11213, 2}, {11214, 3}, {4538, 4}};
constexpr BitRow kCoordinates[] = {{11215, 0}, {11216, 1}, {11217, 2}, {11218, 3}, {34744, 4},
                                   {34745, 5}, {4775, 6},  {4766, 7},  {11083, 8}};
constexpr BitRow kFilters[] = {{4784, 0}, {4599, 1}, {11253, 2}, {11255, 3}, {11257, 4}};

} // namespace

// --- Measurement display ---

CAfficheurDialog::CAfficheurDialog(XGeneralOptions& options, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_options(options) {}

// Copies only the members this dialog edits and leaves the rest of the target alone. An option
// added to OnInitDialog needs its line here too.
void CAfficheurDialog::CopyValues(const XGeneralOptions& from, XGeneralOptions& to) {
    to.m_bAfficheurActif = from.m_bAfficheurActif;
    to.m_nAfficheurGPS = from.m_nAfficheurGPS;
    to.m_nAfficheurStation = from.m_nAfficheurStation;
    to.m_nAfficheurCoordonnees = from.m_nAfficheurCoordonnees;
    to.m_dAfficheurDistAlert = from.m_dAfficheurDistAlert;
}

// Each table feeds one word, so the boxes of a group share a member and differ only by their bit.
bool CAfficheurDialog::OnInitDialog() {
    for (const BitRow& row : kGps)
        AddField(static_cast<unsigned>(row.control), &m_options.m_nAfficheurGPS, row.bit, 0);
    for (const BitRow& row : kStation)
        AddField(static_cast<unsigned>(row.control), &m_options.m_nAfficheurStation, row.bit, 0);
    for (const BitRow& row : kCoordinates)
        AddField(static_cast<unsigned>(row.control), &m_options.m_nAfficheurCoordonnees, row.bit, 0);
    AddField(kDistAlert, &m_options.m_dAfficheurDistAlert)->SetDigits(12, 2);
    AddField(kActive, &m_options.m_bAfficheurActif, 0, 0);
    return GModalDialog::OnInitDialog();
}

bool CAfficheurDialog::ValidateData() {
    // Writes the full options record, so values other dialogs changed in the same object are
    // stored as well.
    StoreOptions(m_options);
    return true;
}

// --- GNSS filter ---

CFiltreMesureGPSDialog::CFiltreMesureGPSDialog(XGeneralOptions& options, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_options(options) {}

void CFiltreMesureGPSDialog::CopyValues(const XGeneralOptions& from, XGeneralOptions& to) {
    to.m_wFiltreGPSActif = from.m_wFiltreGPSActif;
    to.m_wFiltreGPSType = from.m_wFiltreGPSType;
    to.m_wFiltreGPSFiltres = from.m_wFiltreGPSFiltres;
    to.m_dFiltreGPSHpos = from.m_dFiltreGPSHpos;
    to.m_dFiltreGPSVpos = from.m_dFiltreGPSVpos;
    to.m_dFiltreGPSAge = from.m_dFiltreGPSAge;
    to.m_dFiltreGPSHdop = from.m_dFiltreGPSHdop;
    to.m_dFiltreGPSVdop = from.m_dFiltreGPSVdop;
}

bool CFiltreMesureGPSDialog::OnInitDialog() {
    XGeneralOptions& o = m_options;
    // Confirm and block are bits 0 and 1 of the same word: block alone gives 2.
    AddField(kConfirm, &o.m_wFiltreGPSType, 0, 0);
    AddField(kBlock, &o.m_wFiltreGPSType, 1, 0);
    for (const BitRow& row : kFilters)
        AddField(static_cast<unsigned>(row.control), &o.m_wFiltreGPSFiltres, row.bit, 0);
    AddField(4723, &o.m_dFiltreGPSHpos)->SetDigits(12, 2);
    AddField(4759, &o.m_dFiltreGPSVpos)->SetDigits(12, 2);
    AddField(11266, &o.m_dFiltreGPSAge)->SetDigits(12, 2);
    AddField(4660, &o.m_dFiltreGPSHdop)->SetDigits(12, 2);
    AddField(4661, &o.m_dFiltreGPSVdop)->SetDigits(12, 2);
    AddField(kActive, &o.m_wFiltreGPSActif, 0, 0);
    return GModalDialog::OnInitDialog();
}

bool CFiltreMesureGPSDialog::ValidateData() {
    StoreOptions(m_options);
    return true;
}

// --- Measure box ---

CConfigBoitMesureDialog::CConfigBoitMesureDialog(XGeneralOptions& options, CCadView* view,
                                                 XOptionFrame* frame, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_options(options), m_opening(options), m_pView(view),
      m_pFrame(frame) {}

void CConfigBoitMesureDialog::CopyValues(const XGeneralOptions& from, XGeneralOptions& to) {
    to.m_wMesurePaneMode = from.m_wMesurePaneMode;
    to.m_wMesureVerticale = from.m_wMesureVerticale;
    to.m_wMesureInverse = from.m_wMesureInverse;
    to.m_wMesureReduite = from.m_wMesureReduite;
    to.m_wMesureScale = from.m_wMesureScale;
    to.m_wMesureCorner = from.m_wMesureCorner;
}

bool CConfigBoitMesureDialog::OnInitDialog() {
    // Keeps ApplyLive from acting until the controls hold their values; otherwise opening the
    // dialog could already change the view.
    m_bInitialising = true;
    XGeneralOptions& o = m_options;
    AddField(kPaneMode, &o.m_wMesurePaneMode, 0, 0);
    AddField(kVertical, &o.m_wMesureVerticale, 0, 0);
    AddField(kInverse, &o.m_wMesureInverse, 0, 0);
    AddField(kReduced, &o.m_wMesureReduite, 0, 0);
    AddField(kScale, &o.m_wMesureScale);
    // Each corner button is a flag of its own, set from the stored corner.
    const int corner = o.m_wMesureCorner >= 0 && o.m_wMesureCorner <= 3 ? o.m_wMesureCorner : 0;
    static constexpr int kCorners[4] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    // Exactly one flag starts at 1: corner 2 gives 0, 0, 1, 0. The order of kCorners is the
    // numbering ApplyLive uses to turn the flags back into a corner.
    for (int i = 0; i < 4; ++i) {
        m_corners[i] = i == corner ? 1 : 0;
        AddField(static_cast<unsigned>(kCorners[i]), &m_corners[i], 0, 0);
    }
    const bool ok = GModalDialog::OnInitDialog();
    // The scale is typed, not clicked, so it needs its own connection; OnCommand applies only the
    // buttons. It is made after the base class has set up the fields.
    if (auto* scale = qobject_cast<QLineEdit*>(GetDlgItem(kScale)))
        QObject::connect(scale, &QLineEdit::textChanged, this, [this] { ApplyLive(); });
    m_bInitialising = false;
    return ok;
}

// Carries the edited options to the view's measure box. It does nothing while a field is invalid,
// such as a half-typed scale.
void CConfigBoitMesureDialog::ApplyLive() {
    if (m_bInitialising) return;
    if (GetFirstInvalidField()) return;
    XGeneralOptions& o = m_options;
    // The first flag set wins, and 3 is the result when none of the first three is. This comes
    // before the test for a view, so the corner reaches the options even when there is no box to
    // update.
    o.m_wMesureCorner = m_corners[0] ? 0 : m_corners[1] ? 1 : m_corners[2] ? 2 : 3;
    XMeasureBoxOptions options;
    if (!m_pView || !GetMeasureBoxOptions(*m_pView, options)) return;
    // The box's state is kept once, before the first change made here; later calls must not
    // replace it, or OnCancel would restore a live choice.
    if (!m_bApplied) m_barOpening = options;
    m_bApplied = true;
    const bool connected =
        m_pView->GetDocument() && LinksOf(m_pView->GetDocument())->m_linkInstrument.m_bRunning.load();
    options.paneMode = (o.m_wMesurePaneMode & 1) != 0;
    // In pane mode only that flag changes and the box keeps its corner, scale and other choices;
    // otherwise the pane is hidden and all of them are taken from the options.
    if (options.paneMode) {
        if (m_pFrame) m_pFrame->ShowMeasurePane(true);
        SetMeasureBoxOptions(*m_pView, options, false, connected);
    } else {
        if (m_pFrame) m_pFrame->ShowMeasurePane(false);
        options.corner = o.m_wMesureCorner;
        options.vertical = o.m_wMesureVerticale != 0;
        options.inverse = o.m_wMesureInverse != 0;
        options.reduced = o.m_wMesureReduite != 0;
        options.scale = o.m_wMesureScale;
        SetMeasureBoxOptions(*m_pView, options, true, connected);
    }
    // The view's drawing area goes round the box where it now stands.
    m_pView->InvalidateOverlay();
}

bool CConfigBoitMesureDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The base class handles the click before ApplyLive reads the options. Clicks on the listed
    // buttons then count as handled whatever it returned.
    const bool handled = GModalDialog::OnCommand(wParam, sender);
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kPaneMode:
        case kVertical:
        case kInverse:
        case kReduced:
        case kTopLeft:
        case kTopRight:
        case kBottomLeft:
        case kBottomRight:
            ApplyLive();
            return true;
        default:
            break;
        }
    }
    return handled;
}

bool CConfigBoitMesureDialog::ValidateData() {
    // Brings the corner up to date from the flags before the record is stored.
    ApplyLive();
    StoreOptions(m_options);
    return true;
}

void CConfigBoitMesureDialog::OnCancel() {
    // The choices shown live are taken back: the options and the view's box
    // are left as they were found.
    CopyValues(m_opening, m_options);
    // The view is touched only if ApplyLive changed it and its box can still be read. The pane
    // returns to its opening state before the box does.
    if (XMeasureBoxOptions current; m_bApplied && m_pView && GetMeasureBoxOptions(*m_pView, current)) {
        const bool connected =
            m_pView->GetDocument() && LinksOf(m_pView->GetDocument())->m_linkInstrument.m_bRunning.load();
        if (m_pFrame) m_pFrame->ShowMeasurePane(m_barOpening.paneMode);
        SetMeasureBoxOptions(*m_pView, m_barOpening, true, connected);
        m_pView->InvalidateOverlay();
    }
    GModalDialog::OnCancel();
}
