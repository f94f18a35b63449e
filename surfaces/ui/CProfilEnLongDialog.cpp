/*
 * Fills the long-profile dialog from the command's choice and, on OK, turns the fields back into a
 * choice that replaces the caller's once the checks have passed. ShowProfilCommon and
 * ReadProfilCommon handle the controls named in kIds; the others are handled here. The document
 * and the choice are held by reference, so both must outlive the dialog. With an axis the point
 * list is hidden, and OK neither reads nor parses it.
 */
#include "surfaces/ui/CProfilEnLongDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "surfaces/ui/ProfilDrawingChecks.h"
#include "surfaces/ui/SurfaceDialogFields.h"

using namespace surfaces_ui;

namespace {

constexpr XProfilCommonIds kIds = {CProfilEnLongDialog::kEchelleX, CProfilEnLongDialog::kEchelleZ,
                                   CProfilEnLongDialog::kHauteur,  CProfilEnLongDialog::kLargeur,
                                   CProfilEnLongDialog::kPlanComp, CProfilEnLongDialog::kName,
                                   CProfilEnLongDialog::kLayer,    CProfilEnLongDialog::kInsertion};

} // namespace

CProfilEnLongDialog::CProfilEnLongDialog(CKestDoc& doc, XProfilChoice& choice, bool withAxis, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice), m_bWithAxis(withAxis) {}

bool CProfilEnLongDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    ShowProfilCommon(*this, *DrawingOf(&m_doc), m_choice, kIds);
    const XProfilDrawingParams& p = m_choice.params;
    if (QWidget* points = GetDlgItem(kPoints)) {
        SetText(points, m_choice.points);
        points->setVisible(!m_bWithAxis);
    }
    SetChecked(GetDlgItem(kNumeros), p.numeros);
    SetChecked(GetDlgItem(kCumulees), p.cumulees);
    SetChecked(GetDlgItem(kPentes), p.pentes);
    // One k ties a style control and a height control to their slots in the choice, so these
    // arrays must keep the same order. Heights pass through two decimals: 1.256 is shown as 1.26,
    // and OK then reads 1.26 even if the field was not touched.
    for (int k = 0; k < 5; ++k) {
        XDialogNameList list(this, kStyles[k]);
        DrawingOf(&m_doc)->FillStyleList(list);
        SetText(GetDlgItem(kStyles[k]), m_choice.styles[k]);
        SetReal(GetDlgItem(kHeights[k]), "%.2lf", p.heights[k]);
    }
    SetReal(GetDlgItem(kPk), "%.2lf", p.pk);
    return result;
}

void CProfilEnLongDialog::OnOK() {
    // The work is done on a copy, so a refused check leaves m_choice as it was, and members
    // without a field here keep their values.
    XProfilChoice c = m_choice;
    ReadProfilCommon(*this, c, kIds);
    XProfilDrawingParams& p = c.params;
    if (!m_bWithAxis) c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    p.numeros = IsChecked(GetDlgItem(kNumeros));
    p.cumulees = IsChecked(GetDlgItem(kCumulees));
    p.pentes = IsChecked(GetDlgItem(kPentes));
    for (int k = 0; k < 5; ++k) {
        c.styles[k] = LayerText(GetDlgItem(kStyles[k]));
        p.heights[k] = ReadReal(GetDlgItem(kHeights[k]));
    }
    p.pk = ReadReal(GetDlgItem(kPk));
    if (!m_bWithAxis) {
        // The parser says what is wrong; its work records go with the list.
        XDocFieldBook::XPointList list;
        const bool parsed = FieldBookOf(&m_doc)->ParsePointFormula(c.points, list) != 0;
        XDocFieldBook::DeleteUnattachedEntities(list);
        if (!parsed) return;
    }
    if (!CheckProfilScales(p.echelleX, p.echelleZ) || !CheckProfilLayer(*DrawingOf(&m_doc), c.layer) ||
        !CheckProfilInsertion(*FieldBookOf(&m_doc), c.insertion) || !CheckProfilHeights(p.heights, 5))
        return;
    for (int k : {kProfilCartouche, kProfilDistance, kProfilAltitude})
        if (!CheckProfilStyle(*DrawingOf(&m_doc), c.styles[k])) return;
    // Numbers and slopes can be switched off, and an unknown style name then does not block OK.
    // Their heights are checked above either way.
    if (p.numeros && !CheckProfilStyle(*DrawingOf(&m_doc), c.styles[kProfilNumero])) return;
    if (p.pentes && !CheckProfilStyle(*DrawingOf(&m_doc), c.styles[kProfilPente])) return;
    m_choice = c;
    GDialog::OnOK();
}
