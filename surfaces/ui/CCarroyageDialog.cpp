/*
 * Moves the grid settings between the controls and the caller's XCarroyageChoice, while points may
 * keep arriving from the CAD program. Show writes a choice into the controls and Read builds one
 * from them: OnInitDialog shows the caller's values, OnReceptionTick reads, appends the received
 * points and shows the result, and OnOK checks what it read before storing it. The reception runs
 * from OnInitDialog until an accepted OK or a Cancel. The document and the choice are held by
 * reference, so both must outlive the dialog.
 */
#include "surfaces/ui/CCarroyageDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QAbstractButton>

using namespace surfaces_ui;

CCarroyageDialog::CCarroyageDialog(CKestDoc& doc, XCarroyageChoice& choice, QWidget* parent,
                                   XAutocadPeer* peer)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice),
      m_reception(CPointListReception::Format::kXY, 0, peer) {}

bool CCarroyageDialog::OnInitDialog() {
    m_reception.Start(this, [this] { OnReceptionTick(); });
    const bool result = GDialog::OnInitDialog();
    if (GetDlgItem(kLayer)) {
        XDialogNameList layers(this, kLayer);
        DrawingOf(&m_doc)->FillLayerList(layers);
    }
    if (GetDlgItem(kStyle)) {
        XDialogNameList styles(this, kStyle);
        DrawingOf(&m_doc)->FillStyleList(styles);
    }
    // Comes after the lists are filled, so the chosen layer and style are set on lists that
    // already hold their names.
    Show(m_choice);
    return result;
}

XCarroyageChoice CCarroyageDialog::Read() const {
    XCarroyageChoice c = m_choice;
    c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    c.step = ReadReal(GetDlgItem(kStep));
    c.crossWidth = ReadReal(GetDlgItem(kCross));
    c.scale = ReadInt(GetDlgItem(kScale));
    c.angle = ReadReal(GetDlgItem(kAngle));
    c.size = ReadReal(GetDlgItem(kSize));
    c.layer = LayerText(GetDlgItem(kLayer));
    c.style = LayerText(GetDlgItem(kStyle));
    const auto* inside = qobject_cast<const QAbstractButton*>(GetDlgItem(kInside));
    c.inside = inside && inside->isChecked() ? 1 : 0;
    return c;
}

void CCarroyageDialog::Show(const XCarroyageChoice& c) {
    SetText(GetDlgItem(kPoints), c.points);
    SetReal(GetDlgItem(kStep), "%.3lf", c.step);
    SetReal(GetDlgItem(kCross), "%.3lf", c.crossWidth);
    SetInt(GetDlgItem(kScale), c.scale);
    SetReal(GetDlgItem(kAngle), "%.4lf", c.angle);
    SetReal(GetDlgItem(kSize), "%.3lf", c.size);
    SetText(GetDlgItem(kLayer), c.layer);
    SetText(GetDlgItem(kStyle), c.style);
    if (auto* inside = qobject_cast<QAbstractButton*>(GetDlgItem(kInside))) inside->setChecked(c.inside != 0);
}

void CCarroyageDialog::OnReceptionTick() {
    const std::vector<XCoord> points = m_reception.Receive();
    if (points.empty()) return;
    // Reading first keeps the user's unconfirmed edits. Show then rewrites the numbers at its own
    // precision: a step typed as 2.34567 comes back as 2.346.
    XCarroyageChoice c = Read();
    m_reception.Append(c.points, points);
    Show(c);
}

void CCarroyageDialog::OnOK() {
    const XCarroyageChoice c = Read();
    if (!CPointListReception::CheckPointText(*FieldBookOf(&m_doc), c.points)) return;
    if (!DrawingOf(&m_doc)->FindLayer(c.layer)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53240), {c.layer}));
        return;
    }
    if (!DrawingOf(&m_doc)->FindStyle(c.style)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53315), {c.style}));
        return;
    }
    // Written as negated comparisons so that a NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(c.crossWidth > 0) || !(c.step > 0)) {
        XShowMessage(kMbIconError, GetString(53333));
        return;
    }
    // The caller's choice changes here and nowhere earlier, so a refused OK or a Cancel leaves it
    // as it was.
    m_choice = c;
    m_reception.Stop();
    GDialog::OnOK();
}

void CCarroyageDialog::OnCancel() {
    m_reception.Stop();
    GDialog::OnCancel();
}
