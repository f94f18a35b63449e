/*
 * Runs two dialogs that choose the layers, arrows, text style and sizes of a dimensioned polyline,
 * one over contours and one over a point list. A shared base fills the lists, moves values between
 * the fields and the choice, and checks the names. The point list dialog adds a text that grows
 * with received points or is replaced by the selected contour's, and on OK it can update that
 * contour or create a new one. In both, the fields are read into a copy and the caller's choice
 * changes only after the checks pass.
 */
#include "surfaces/ui/CPolyligneCoteeDialog.h"

#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "gis/cadastre/CContour.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <QComboBox>
#include <QString>

#include <memory>

using namespace surfaces_ui;

namespace {

constexpr unsigned kOkCancel = 0x01;

// Strips spaces and tabs at both ends: in " A1 " the first kept index is 1 and the last is 2, so 2
// - 1 + 1 = 2 characters remain. Blanks alone give an empty string; the early return keeps npos
// out of substr, which would throw.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// ---- the fields both dialogs share ----

XPolyCoteDialogBase::XPolyCoteDialogBase(unsigned templateId, CKestDoc& doc, XPolyCoteChoice& choice,
                                         QWidget* parent)
    : GDialog(templateId, parent), m_doc(doc), m_choice(choice) {}

// The lists are filled before the choice is shown, and the enabling comes last because it reads
// the boxes that Show has just set.
bool XPolyCoteDialogBase::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    for (int id : {kPlanPolyligne, kPlanFleches, kPlanDistance}) {
        XDialogNameList list(this, id);
        DrawingOf(&m_doc)->FillLayerList(list);
    }
    for (int id : {kFlecheDroite, kFlecheGauche}) {
        XDialogNameList list(this, id);
        DrawingOf(&m_doc)->FillBlockList(list);
    }
    {
        XDialogNameList list(this, kStyle);
        DrawingOf(&m_doc)->FillStyleList(list);
    }
    Show(m_choice);
    UpdateControls();
    return result;
}

// Starts from the stored choice, so what is not read here, such as the points and the contour
// name, is carried over.
XPolyCoteChoice XPolyCoteDialogBase::Read() const {
    XPolyCoteChoice c = m_choice;
    c.angle = ReadReal(GetDlgItem(kAngle));
    c.epaisseur = ReadReal(GetDlgItem(kEpaisseur));
    c.taille = ReadReal(GetDlgItem(kTaille));
    c.deport = ReadReal(GetDlgItem(kDeport));
    c.polyline = IsChecked(GetDlgItem(kPolyline));
    c.arrows = IsChecked(GetDlgItem(kArrows));
    c.distance = IsChecked(GetDlgItem(kDistance));
    c.planPolyligne = LayerText(GetDlgItem(kPlanPolyligne));
    c.planFleches = LayerText(GetDlgItem(kPlanFleches));
    c.planDistance = LayerText(GetDlgItem(kPlanDistance));
    c.flecheDroite = LayerText(GetDlgItem(kFlecheDroite));
    c.flecheGauche = LayerText(GetDlgItem(kFlecheGauche));
    c.style = LayerText(GetDlgItem(kStyle));
    return c;
}

// The formats round: a size of 2.346 is shown as 2.35, and the next Read takes 2.35. The angle
// keeps four decimals.
void XPolyCoteDialogBase::Show(const XPolyCoteChoice& c) {
    SetReal(GetDlgItem(kAngle), "%.4lf", c.angle);
    SetReal(GetDlgItem(kEpaisseur), "%.2lf", c.epaisseur);
    SetReal(GetDlgItem(kTaille), "%.2lf", c.taille);
    SetReal(GetDlgItem(kDeport), "%.2lf", c.deport);
    SetChecked(GetDlgItem(kPolyline), c.polyline);
    SetChecked(GetDlgItem(kArrows), c.arrows);
    SetChecked(GetDlgItem(kDistance), c.distance);
    SetText(GetDlgItem(kPlanPolyligne), c.planPolyligne);
    SetText(GetDlgItem(kPlanFleches), c.planFleches);
    SetText(GetDlgItem(kPlanDistance), c.planDistance);
    SetText(GetDlgItem(kFlecheDroite), c.flecheDroite);
    SetText(GetDlgItem(kFlecheGauche), c.flecheGauche);
    SetText(GetDlgItem(kStyle), c.style);
}

// Each box governs its own group and the groups share no control, so the order of the calls does
// not matter. The angle belongs to none and is not touched here.
void XPolyCoteDialogBase::UpdateControls() {
    const bool polyline = IsChecked(GetDlgItem(kPolyline));
    const bool distance = IsChecked(GetDlgItem(kDistance));
    const bool arrows = IsChecked(GetDlgItem(kArrows));
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
    };
    enable({kEpaisseur, kPlanPolyligne}, polyline);
    enable({kStyle, kPlanDistance, kDeport, kTaille}, distance);
    enable({kPlanFleches, kFlecheDroite, kFlecheGauche}, arrows);
}

// The base class handles the command first and its answer is returned unchanged. Clicks that come
// before the dialog is created are ignored.
bool XPolyCoteDialogBase::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const bool handled = GDialog::OnCommand(wParam, sender);
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (IsCreated() && platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (id == kPolyline || id == kDistance || id == kArrows))
        UpdateControls();
    return handled;
}

// Stops at the first unknown name, so the user sees one message at a time. Names are checked even
// in a group whose box is unchecked and whose fields are disabled.
bool XPolyCoteDialogBase::CheckNames(const XPolyCoteChoice& c) const {
    for (const std::string* layer : {&c.planPolyligne, &c.planDistance, &c.planFleches})
        if (!DrawingOf(&m_doc)->FindLayer(*layer)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53240), {*layer}));
            return false;
        }
    if (!DrawingOf(&m_doc)->FindStyle(c.style)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53315), {c.style}));
        return false;
    }
    for (const std::string* block : {&c.flecheGauche, &c.flecheDroite})
        if (!DrawingOf(&m_doc)->FindBlock(*block)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53320), {*block}));
            return false;
        }
    return true;
}

// ---- 411: over contours ----

CCotationContourDialog::CCotationContourDialog(CKestDoc& doc, XPolyCoteChoice& choice, QWidget* parent)
    : XPolyCoteDialogBase(kTemplateId, doc, choice, parent) {}

void CCotationContourDialog::OnOK() {
    const XPolyCoteChoice c = Read();
    if (!CheckNames(c)) return;
    m_choice = c;
    GDialog::OnOK();
}

// ---- 475: over a point list ----

CPolyligneCoteeDialog::CPolyligneCoteeDialog(CKestDoc& doc, XPolyCoteChoice& choice, QWidget* parent,
                                             XAutocadPeer* peer)
    : XPolyCoteDialogBase(kTemplateId, doc, choice, parent),
      m_reception(CPointListReception::Format::kXY, 0, peer) {}

bool CPolyligneCoteeDialog::OnInitDialog() {
    m_reception.Start(this, [this] { ReceivePoints(); });
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kContour))) {
        combo->clear();
        for (const CContour* contour : CadastreOf(&m_doc)->GetContours())
            if (contour) combo->addItem(QString::fromStdString(contour->m_strName));
        combo->setCurrentIndex(-1);
        // Qt emits activated only for a user's choice, so setting the combo from Show does not
        // overwrite the points with the contour's.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] { OnContourSelected(); });
    }
    return XPolyCoteDialogBase::OnInitDialog();
}

XPolyCoteChoice CPolyligneCoteeDialog::Read() const {
    XPolyCoteChoice c = XPolyCoteDialogBase::Read();
    c.points = platform::ControlText(GetDlgItem(kPoints)).toStdString();
    c.contour = platform::ControlText(GetDlgItem(kContour)).toStdString();
    return c;
}

void CPolyligneCoteeDialog::Show(const XPolyCoteChoice& c) {
    XPolyCoteDialogBase::Show(c);
    SetText(GetDlgItem(kPoints), c.points);
    SetText(GetDlgItem(kContour), c.contour);
}

void CPolyligneCoteeDialog::ReceivePoints() {
    const std::vector<XCoord> points = m_reception.Receive();
    if (points.empty()) return;
    // What was typed stays: the fields are read before the text grows.
    XPolyCoteChoice c = Read();
    m_reception.Append(c.points, points);
    Show(c);
}

// An empty name matches nothing, even a contour whose own name is empty. The match is exact, case
// included, and the first of several equal names wins.
CContour* CPolyligneCoteeDialog::FindContour(const std::string& name) const {
    for (CContour* contour : CadastreOf(&m_doc)->GetContours())
        if (contour && !name.empty() && contour->m_strName == name) return contour;
    return nullptr;
}

// The contour's list replaces the points text, while the other fields are read first and shown
// back. A name that matches no contour leaves everything alone.
void CPolyligneCoteeDialog::OnContourSelected() {
    XPolyCoteChoice c = Read();
    if (const CContour* contour = FindContour(c.contour)) {
        c.points = contour->m_strPointsDescription;
        Show(c);
    }
}

void CPolyligneCoteeDialog::OnOK() {
    const XPolyCoteChoice c = Read();
    if (!CPointListReception::CheckPointText(*FieldBookOf(&m_doc), c.points) || !CheckNames(c)) return;
    // Reception ends before the questions below, so no points reach the fields while one is open.
    m_reception.Stop();
    if (CContour* contour = FindContour(c.contour)) {
        // The question comes only when the text differs. Declining leaves the contour as it was,
        // yet the dialog still closes and the new points go into the caller's choice.
        if (c.points != contour->m_strPointsDescription &&
            XShowMessage(kOkCancel | kMbIconQuestion, FillMessage(GetString(53321), {contour->m_strName})) ==
                kIdOk) {
            // The vertices follow the new list: a boundary whose links still
            // told the old one would give it back at its next description.
            const std::string former = contour->m_strPointsDescription;
            contour->m_strPointsDescription = c.points;
            // When the new list is refused, the former text goes back and a second rebuild
            // realigns the contour with it.
            if (!contour->RebuildFromPoints()) {
                contour->m_strPointsDescription = former;
                contour->RebuildFromPoints();
            }
            CadastreOf(&m_doc)->MarkCadastreModified();
        }
    } else if (const std::string name = Trimmed(c.contour); !name.empty()) {
        if (XShowMessage(kOkCancel | kMbIconQuestion, FillMessage(GetString(53322), {name})) == kIdOk) {
            auto created = std::make_unique<CContour>();
            created->m_pDoc = DrawingOf(&m_doc);
            created->m_strName = name;
            // The points are set before the rebuild, which works from them; ownership of the
            // contour then passes on with the move.
            created->m_strPointsDescription = c.points;
            created->RebuildFromPoints();
            CadastreOf(&m_doc)->AddContour(std::move(created));
        }
    }
    m_choice = c;
    GDialog::OnOK();
}

void CPolyligneCoteeDialog::OnCancel() {
    m_reception.Stop();
    GDialog::OnCancel();
}
