/*
 * Fills the layer and style lists, shows the caller's choice in the fields and copies it back only
 * once the checks made on OK pass. Points that arrive meanwhile take the same path: the fields are
 * read into a working copy, the points are appended to its text and the copy is shown again.
 * Reception runs from initialisation until an accepted OK or a cancel.
 */
#include "surfaces/ui/CInterpolationDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace surfaces_ui;

CInterpolationDialog::CInterpolationDialog(CKestDoc& doc, XInterpolationChoice& choice, QWidget* parent,
                                           XAutocadPeer* peer)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice),
      m_reception(CPointListReception::Format::kXYZ, kTextBuffer, peer) {}

bool CInterpolationDialog::OnInitDialog() {
    m_reception.Start(this, [this] { OnReceptionTick(); });
    const bool result = GDialog::OnInitDialog();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kPoints)))
        edit->setMaxLength(static_cast<int>(kTextBuffer - 1));
    for (int id : {int(kPointLayer), int(kAltitudeLayer)})
        if (GetDlgItem(id)) {
            XDialogNameList layers(this, id);
            DrawingOf(&m_doc)->FillLayerList(layers);
        }
    if (GetDlgItem(kStyle)) {
        XDialogNameList styles(this, kStyle);
        DrawingOf(&m_doc)->FillStyleList(styles);
    }
    Show(m_choice);
    return result;
}

// Starts from the stored choice so that the values with no control (count, criterion, polyline)
// come through unchanged.
XInterpolationChoice CInterpolationDialog::Read() const {
    XInterpolationChoice c = m_choice;
    // The edit's limit counts characters while the check below counts bytes: 200 accented letters
    // pass the edit but make 400 bytes in UTF-8, so the text is cut again to 255.
    c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    // The buffer's size: 255 bytes and the terminating zero.
    if (c.points.size() >= kTextBuffer) c.points.resize(kTextBuffer - 1);
    c.pointLayer = LayerText(GetDlgItem(kPointLayer));
    c.altitudeLayer = LayerText(GetDlgItem(kAltitudeLayer));
    c.altitudeStyle = LayerText(GetDlgItem(kStyle));
    c.base = ReadReal(GetDlgItem(kBase));
    c.step = ReadReal(GetDlgItem(kStep));
    const auto* box = qobject_cast<const QAbstractButton*>(GetDlgItem(kPoints3d));
    c.points3d = box && box->isChecked() ? 1 : 0;
    return c;
}

void CInterpolationDialog::Show(const XInterpolationChoice& c) {
    SetText(GetDlgItem(kPoints), c.points);
    SetText(GetDlgItem(kPointLayer), c.pointLayer);
    SetText(GetDlgItem(kAltitudeLayer), c.altitudeLayer);
    SetText(GetDlgItem(kStyle), c.altitudeStyle);
    SetReal(GetDlgItem(kBase), "%.2lf", c.base);
    SetReal(GetDlgItem(kStep), "%.2lf", c.step);
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(kPoints3d))) box->setChecked(c.points3d != 0);
}

// An empty reception leaves the fields alone. Otherwise everything is reread first, so that edits
// typed since the last tick survive the redisplay; a base typed as 12.346 comes back as 12.35.
void CInterpolationDialog::OnReceptionTick() {
    const std::vector<XCoord> points = m_reception.Receive();
    if (points.empty()) return;
    XInterpolationChoice c = Read();
    m_reception.Append(c.points, points);
    Show(c);
}

// Each failed check returns with the caller's choice untouched and reception still running, so
// points can still arrive while the user corrects the fields.
void CInterpolationDialog::OnOK() {
    const XInterpolationChoice c = Read();
    if (!CPointListReception::CheckPointText(*FieldBookOf(&m_doc), c.points)) return;
    for (const std::string* layer : {&c.pointLayer, &c.altitudeLayer})
        if (!DrawingOf(&m_doc)->FindLayer(*layer)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53240), {*layer}));
            return;
        }
    if (!DrawingOf(&m_doc)->FindStyle(c.altitudeStyle)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53315), {c.altitudeStyle}));
        return;
    }
    if (c.count < 1) {
        XShowMessage(kMbIconError, GetString(53325));
        return;
    }
    m_choice = c;
    m_reception.Stop();
    GDialog::OnOK();
}

void CInterpolationDialog::OnCancel() {
    m_reception.Stop();
    GDialog::OnCancel();
}
