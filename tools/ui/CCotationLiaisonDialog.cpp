/*
 * Lets the user edit the dimension settings on a private copy and hands them back only when every
 * name is known to the drawing. The fields are bound to the copy m_s, and ValidateData checks it
 * and then assigns it to the caller's settings, so a cancelled or refused dialog changes nothing
 * there. The end of the code connects this dialog, the surface dialog and the library import to
 * CZoomTool through its static hooks.
 */
#include "tools/ui/CCotationLiaisonDialog.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/DialogFields.h"
#include "platform/gui/FileDialog.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/ui/CDialogSurface.h"
#include "ui/fields/GEntryField.h"

#include <QApplication>

namespace {
constexpr int kNameLength = 20;
} // namespace

// The settings are held twice, as a reference for the final store and as the copy being edited, so
// the caller's object must outlive the dialog. The arrows switch is mirrored in an integer because
// its field is bound to one.
CCotationLiaisonDialog::CCotationLiaisonDialog(CKestDoc& doc, CZoomTool::DimensionSettings& settings,
                                               QWidget* parent)
    : GDialog(kTemplate, parent), m_doc(doc), m_rSettings(settings), m_s(settings),
      m_nArrows(settings.arrows ? 1 : 0) {}

bool CCotationLiaisonDialog::OnInitDialog() {
    AddField(kDistanceLayer, m_s.distanceLayer, kNameLength)->UseControlList();
    AddField(kArrowLayer, m_s.arrowLayer, kNameLength)->UseControlList();
    AddField(kStyle, m_s.style, kNameLength)->UseControlList();
    AddField(kRightArrow, m_s.rightArrow, kNameLength)->UseControlList();
    AddField(kLeftArrow, m_s.leftArrow, kNameLength)->UseControlList();
    AddField(kOffset, &m_s.offset);
    AddField(kAngle, &m_s.angle);
    AddField(kArrows, &m_nArrows, 0, 0);
    for (int id : {kDistanceLayer, kArrowLayer}) {
        XDialogNameList layers(this, id);
        DrawingOf(&m_doc)->FillLayerList(layers);
    }
    {
        XDialogNameList styles(this, kStyle);
        DrawingOf(&m_doc)->FillStyleList(styles);
    }
    for (int id : {kRightArrow, kLeftArrow}) {
        XDialogNameList blocks(this, id);
        DrawingOf(&m_doc)->FillBlockList(blocks);
    }
    const bool result = GDialog::OnInitDialog();
    // These two buttons have no bound field: they are set by hand here, with exactly one ticked,
    // and read back in ValidateData.
    platform::SetItemChecked(*this, kConstrained, m_s.constrained);
    platform::SetItemChecked(*this, kCompensated, !m_s.constrained);
    // Reads the check box itself and not m_nArrows, so it follows the base initialisation.
    EnableArrows();
    return result;
}

// Only the arrow layer and the two arrow blocks depend on the switch; the distance layer, style,
// offset and angle stay as they are.
void CCotationLiaisonDialog::EnableArrows() {
    const bool on = platform::IsItemChecked(*this, kArrows);
    for (int id : {kArrowLayer, kRightArrow, kLeftArrow})
        platform::EnableItem(*this, id, on);
}

bool CCotationLiaisonDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        static_cast<int>(platform::CommandId(wParam)) == kArrows) {
        // The base handles the click first, then the dependent controls are brought into line with
        // the box.
        const bool handled = GDialog::OnCommand(wParam, sender);
        EnableArrows();
        return handled;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Works on m_s, which must already hold the typed values. The first unknown name stops the check
// with a message naming it. The arrow layer and blocks are checked whether or not the arrows are
// switched on.
bool CCotationLiaisonDialog::ValidateData() {
    auto refuse = [](std::uint32_t format, const std::string& name) {
        std::string text = ::GetString(format);
        // Plain replacement of the first "%s", not formatting, so a percent sign in a name is
        // shown as typed.
        if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
        XShowMessage(kMbIconError, text);
        return false;
    };
    if (!DrawingOf(&m_doc)->FindLayerByName(m_s.distanceLayer)) return refuse(53240, m_s.distanceLayer);
    if (!DrawingOf(&m_doc)->FindLayerByName(m_s.arrowLayer)) return refuse(53240, m_s.arrowLayer);
    if (!DrawingOf(&m_doc)->FindStyle(m_s.style)) return refuse(53315, m_s.style);
    if (!DrawingOf(&m_doc)->FindBlock(m_s.leftArrow)) return refuse(53320, m_s.leftArrow);
    if (!DrawingOf(&m_doc)->FindBlock(m_s.rightArrow)) return refuse(53320, m_s.rightArrow);
    // Only the lowest bit counts: 1 is on, while 0 and 2 are off.
    m_s.arrows = (m_nArrows & 1) != 0;
    m_s.constrained = platform::IsItemChecked(*this, kConstrained);
    // Must stay after the last check, so that a refusal leaves the caller's settings as they were.
    m_rSettings = m_s;
    return true;
}

bool CCotationLiaisonDialog::Run(CKestDoc& doc, CZoomTool::DimensionSettings& settings) {
    CCotationLiaisonDialog dialog(doc, settings);
    return dialog.DoModal() == platform::kIdOk;
}

void InstallZoomToolDialogs() {
    CZoomTool::s_surfaceDialog = &CDialogSurface::Run;
    CZoomTool::s_dimensionDialog = &CCotationLiaisonDialog::Run;
    // The drawing that brings the text styles and arrow blocks is chosen in
    // the libraries folder; the process's own folder stays as it was.
    CZoomTool::s_importLibraryDrawing = [](CKestDoc& doc) {
        XAppServices* app = GetAppServices();
        // Without application services the DWG and DXF filter is used, and no starting folder is
        // set.
        const bool dwg = !app || app->IsDwgMode();
        platform::OpenFileRequest request;
        request.filter =
            dwg ? "Fichiers DWG (*.dwg)|*.dwg|Fichiers DXF (*.dxf)|*.dxf|Tous les fichiers (*)|*.*||"
                : "Cad dgn (*.dgn)|*.dgn|Tous (*.*)|*.*||";
        if (app) request.folder = app->GetProgramFolder(XProgramFolder::kBibliotheques);
        const std::optional<std::string> chosen =
            platform::AskOpenFile(QApplication::activeWindow(), request);
        // A cancelled or empty choice returns false before the drawing is touched; otherwise the
        // result is that of the import.
        return chosen && !chosen->empty() && DrawingOf(&doc)->ImportDwgDxf(*chosen);
    };
}
