/*
 * Runs the two tint dialogs, one for a perimeter given by points and one for contours already
 * chosen elsewhere. In the first, points come from typing, from a stored contour or from the
 * reception timer; each of the last two reads the fields, changes the copy and shows it again. Its
 * OK may also update the selected contour or add a new one to the document, after a question. Both
 * dialogs share the layer and colour check and write the caller's choice only after it has passed.
 */
#include "surfaces/ui/CTeintePerimetreDialog.h"

#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/PerimeterTint.h"
#include "surfaces/ui/SurfaceDialogFields.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>

#include <memory>

using namespace surfaces_ui;

namespace {

void FillLayers(CKestDoc& doc, QWidget* dialog, int id) {
    XDialogNameList layers(dialog, id);
    DrawingOf(&doc)->FillLayerList(layers);
}

// The checks both dialogs make, in this order; false after the message.
bool LayerAndColourHold(const XDocDrawing& doc, const XTeinteChoice& c) {
    if (!doc.FindLayer(c.layer)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53240), {c.layer}));
        return false;
    }
    // The contour-list dialog has no colour field, so for it this tests the colour that came in
    // with the choice.
    if (!IsTintColourValid(c.colour)) {
        XShowMessage(kMbIconInformation, GetString(53323));
        return false;
    }
    return true;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text made only of blanks must leave here, as substr would throw with npos as its start.
    // Otherwise "  Lot 4 " has first 2 and last 6, so 5 characters are kept: "Lot 4".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// ---- 499: a perimeter by its points ----

CTeintePerimetreDialog::CTeintePerimetreDialog(CKestDoc& doc, XTeinteChoice& choice, QWidget* parent,
                                               XAutocadPeer* peer)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice),
      m_reception(CPointListReception::Format::kXY, 0, peer) {}

bool CTeintePerimetreDialog::OnInitDialog() {
    m_reception.Start(this, [this] { OnReceptionTick(); });
    const bool result = GDialog::OnInitDialog();
    // The group makes the two methods exclusive, so Show only has to check the wanted button and
    // the other clears itself. The dialog owns the group as its parent.
    auto* group = new QButtonGroup(this);
    for (int id : {int(kPolylines), int(kSolids)})
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) group->addButton(button);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour))) {
        combo->setEditable(true);
        // Null entries get no row. SelectedContour skips them in the same way, and the two loops
        // must agree or a row would lead to the wrong contour.
        for (const CContour* contour : CadastreOf(&m_doc)->GetContours())
            if (contour) combo->addItem(QString::fromStdString(contour->m_strName));
        // Qt selects the first row when items enter an empty combo. Without this reset a contour
        // would count as chosen from the start, and Show would not put the stored name in the edit
        // field.
        combo->setCurrentIndex(-1);
    }
    if (GetDlgItem(kLayer)) FillLayers(m_doc, this, kLayer);
    Show(m_choice);
    return result;
}

XTeinteChoice CTeintePerimetreDialog::Read() const {
    XTeinteChoice c = m_choice;
    c.contourName = platform::ControlText(GetDlgItem(kContour)).toStdString();
    c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    c.layer = LayerText(GetDlgItem(kLayer));
    c.width = ReadReal(GetDlgItem(kWidth));
    c.scale = ReadInt(GetDlgItem(kScale));
    c.colour = ReadInt(GetDlgItem(kColour));
    c.altitude = ReadReal(GetDlgItem(kAltitude));
    // Polylines are the default: a missing button reads as not solids.
    const auto* solids = qobject_cast<const QAbstractButton*>(GetDlgItem(kSolids));
    c.solids = solids && solids->isChecked();
    return c;
}

void CTeintePerimetreDialog::Show(const XTeinteChoice& c) {
    // The name is written only while no row is selected; otherwise the combo already holds the
    // row's name or what the user typed over it.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour)); combo && combo->currentIndex() < 0)
        combo->setEditText(QString::fromStdString(c.contourName));
    SetText(GetDlgItem(kPoints), c.points);
    SetText(GetDlgItem(kLayer), c.layer);
    SetReal(GetDlgItem(kWidth), "%.2lf", c.width);
    SetInt(GetDlgItem(kScale), c.scale);
    SetInt(GetDlgItem(kColour), c.colour);
    SetReal(GetDlgItem(kAltitude), "%.2lf", c.altitude);
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(c.solids ? kSolids : kPolylines)))
        b->setChecked(true);
}

CContour* CTeintePerimetreDialog::SelectedContour() const {
    const auto* combo = qobject_cast<const QComboBox*>(GetDlgItem(kContour));
    if (!combo || combo->currentIndex() < 0) return nullptr;
    // The row stands for the contour of its place, as listed at the start.
    const std::string name = combo->itemText(combo->currentIndex()).toStdString();
    // Typing over a selected row can leave its index in place. If row "A" is selected and the text
    // now says "B", no contour is selected, and OnOK offers to create "B" instead of changing "A".
    if (combo->currentText().toStdString() != name) return nullptr;
    int row = 0;
    for (CContour* contour : CadastreOf(&m_doc)->GetContours()) {
        if (!contour) continue;
        // Counting places rather than comparing names tells apart contours that share a name. With
        // the contours A, null, B, row 1 is B. This relies on the document's list keeping its
        // order while the dialog is open.
        if (row++ == combo->currentIndex()) return contour;
    }
    return nullptr;
}

void CTeintePerimetreDialog::OnContourSelected() {
    XTeinteChoice c = Read();
    // Without a matching contour the fields are shown again as they were read.
    if (const CContour* contour = SelectedContour()) {
        c.points = contour->m_strPointsDescription;
        c.colour = contour->m_nColor;
    }
    Show(c);
}

bool CTeintePerimetreDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // The base class handles the command first, and its answer is returned whether or not the
    // contour was changed here.
    const bool handled = GDialog::OnCommand(wParam, sender);
    if (IsCreated() && platform::CommandId(wParam) == static_cast<unsigned>(kContour) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange)
        OnContourSelected();
    return handled;
}

void CTeintePerimetreDialog::OnReceptionTick() {
    const std::vector<XCoord> points = m_reception.Receive();
    if (points.empty()) return;
    // Reading the fields before appending keeps edits that are not yet confirmed.
    XTeinteChoice c = Read();
    m_reception.Append(c.points, points);
    Show(c);
}

void CTeintePerimetreDialog::OnOK() {
    const XTeinteChoice c = Read();
    if (!CPointListReception::CheckPointText(*FieldBookOf(&m_doc), c.points)) return;
    if (!LayerAndColourHold(*DrawingOf(&m_doc), c)) return;
    if (CContour* contour = SelectedContour()) {
        // The question comes only when the points differ by more than letter case; the colour is
        // then stored along with them. Refusing leaves the contour alone, but the dialog still
        // closes with OK and the choice keeps the new points.
        if (!platform::text::EqualsNoCase(c.points, contour->m_strPointsDescription) &&
            XShowMessage(kMbOkCancel | kMbIconQuestion,
                         FillMessage(GetString(53321), {contour->m_strName})) == kIdOk) {
            contour->m_strPointsDescription = c.points;
            contour->m_nColor = c.colour;
            // RebuildFromPoints takes no argument, so the new text must already be in the contour
            // when it is called.
            contour->RebuildFromPoints();
            CadastreOf(&m_doc)->MarkCadastreModified();
            DrawingOf(&m_doc)->SetModifiedFlag(true);
        }
    } else if (const std::string name = Trimmed(c.contourName); !name.empty()) {
        // As with an update, refusing only skips the stored contour; the tint choice is still
        // accepted.
        if (XShowMessage(kMbOkCancel | kMbIconQuestion, FillMessage(GetString(53322), {name})) == kIdOk) {
            auto contour = std::make_unique<CContour>();
            contour->m_pDoc = DrawingOf(&m_doc);
            contour->m_strName = name;
            contour->m_strPointsDescription = c.points;
            contour->m_nColor = c.colour;
            contour->RebuildFromPoints();
            // The document takes over ownership here, so the pointer must not be used afterwards.
            CadastreOf(&m_doc)->AddContour(std::move(contour));
        }
    }
    m_choice = c;
    m_reception.Stop();
    GDialog::OnOK();
}

void CTeintePerimetreDialog::OnCancel() {
    m_reception.Stop();
    GDialog::OnCancel();
}

// ---- 498: the contours of the list ----

CTeinteContourDialog::CTeinteContourDialog(CKestDoc& doc, XTeinteChoice& choice, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice) {}

bool CTeinteContourDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (GetDlgItem(kLayer)) FillLayers(m_doc, this, kLayer);
    SetText(GetDlgItem(kLayer), m_choice.layer);
    SetReal(GetDlgItem(kWidth), "%.2lf", m_choice.width);
    SetInt(GetDlgItem(kScale), m_choice.scale);
    return result;
}

void CTeinteContourDialog::OnOK() {
    // Only three members have a field in this dialog. The copy carries the others, such as colour,
    // altitude and method, through unchanged.
    XTeinteChoice c = m_choice;
    c.layer = LayerText(GetDlgItem(kLayer));
    c.width = ReadReal(GetDlgItem(kWidth));
    c.scale = ReadInt(GetDlgItem(kScale));
    if (!LayerAndColourHold(*DrawingOf(&m_doc), c)) return;
    m_choice = c;
    GDialog::OnOK();
}
