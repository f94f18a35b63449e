/*
 * Shows the cross-profile choice and, on OK, reads the fields into a copy, checks it and hands it
 * back to the caller. The controls listed in kIds go through ShowProfilCommon and
 * ReadProfilCommon, while the projection points, the point list, the styles and the heights are
 * handled here. OnOK returns at the first check that fails, which leaves the dialog open and the
 * caller's choice unchanged. The document and the choice are held by reference and must outlive
 * the dialog.
 */
#include "surfaces/ui/CProfilEnTraversDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/ProfilDrawingChecks.h"
#include "surfaces/ui/SurfaceDialogFields.h"

using namespace surfaces_ui;

namespace {

constexpr XProfilCommonIds kIds = {CProfilEnTraversDialog::kEchelleX, CProfilEnTraversDialog::kEchelleZ,
                                   CProfilEnTraversDialog::kHauteur,  CProfilEnTraversDialog::kLargeur,
                                   CProfilEnTraversDialog::kPlanComp, CProfilEnTraversDialog::kName,
                                   CProfilEnTraversDialog::kLayer,    CProfilEnTraversDialog::kInsertion};

} // namespace

CProfilEnTraversDialog::CProfilEnTraversDialog(CKestDoc& doc, XProfilChoice& choice, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice) {}

bool CProfilEnTraversDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    ShowProfilCommon(*this, *DrawingOf(&m_doc), m_choice, kIds);
    SetText(GetDlgItem(kProjection1), m_choice.projection[0]);
    SetText(GetDlgItem(kProjection2), m_choice.projection[1]);
    SetText(GetDlgItem(kPoints), m_choice.points);
    // The same k picks the style control, the height control and their slots in the choice, so
    // kStyles and kHeights must stay in step.
    for (int k = 0; k < 3; ++k) {
        XDialogNameList list(this, kStyles[k]);
        DrawingOf(&m_doc)->FillStyleList(list);
        SetText(GetDlgItem(kStyles[k]), m_choice.styles[k]);
        SetReal(GetDlgItem(kHeights[k]), "%.2lf", m_choice.params.heights[k]);
    }
    return result;
}

void CProfilEnTraversDialog::OnOK() {
    XProfilChoice c = m_choice;
    ReadProfilCommon(*this, c, kIds);
    c.projection[0] = LayerText(GetDlgItem(kProjection1));
    c.projection[1] = LayerText(GetDlgItem(kProjection2));
    c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    for (int k = 0; k < 3; ++k) {
        c.styles[k] = LayerText(GetDlgItem(kStyles[k]));
        c.params.heights[k] = ReadReal(GetDlgItem(kHeights[k]));
    }
    // Both names must be found in the field book; a negative result counts as not found. With two
    // bad names only the first is reported, since the return ends OnOK.
    for (const std::string& name : c.projection)
        if (FieldBookOf(&m_doc)->FindViseeFrom(name, 0) < 0) {
            XShowMessage(kMbIconError, FillMessage(GetString(53327), {name}));
            return;
        }
    if (!CheckProfilInsertion(*FieldBookOf(&m_doc), c.insertion) || !CheckProfilHeights(c.params.heights, 3))
        return;
    {
        XDocFieldBook::XPointList list;
        const bool parsed = FieldBookOf(&m_doc)->ParsePointFormula(c.points, list) != 0;
        // Parsing is only a check here, as the choice keeps the text. The list's entities are
        // therefore disposed of before the result is looked at, whether parsing worked or not.
        XDocFieldBook::DeleteUnattachedEntities(list);
        if (!parsed) return;
    }
    if (!CheckProfilScales(c.params.echelleX, c.params.echelleZ) ||
        !CheckProfilLayer(*DrawingOf(&m_doc), c.layer))
        return;
    for (int k = 0; k < 3; ++k)
        if (!CheckProfilStyle(*DrawingOf(&m_doc), c.styles[k])) return;
    m_choice = c;
    GDialog::OnOK();
}
