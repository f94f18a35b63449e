/*
 * Edits the board held by the implantation, then either creates a point computed from it or starts
 * staking it out. Entries that need a form of their own, such as length, angle and side, live in
 * m_saisie, and ApplyChaiseSaisie receives both before a computation. Commands first read the
 * fields into these two, then change them and refresh the screen; m_bUpdating keeps that refresh
 * from being taken for typing. A second dialog returns the indexes of chosen lines, and
 * InstallChaiseDialogs plugs both dialogs into the implantation's hooks.
 */
#include "fieldwork/ui/CChaiseImplantationDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/ui/DialogItemText.h"
#include "document/ui/XDialogNameList.h"
#include "entities/XChaise.h"
#include "fieldwork/Implantation.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include <cmath>

namespace {

constexpr unsigned kBeepError = 0x10;
constexpr unsigned kMbIconInformation = 0x40;

// In ShowFields the second member carries the index into a coordinate triple, not a number of
// decimals: {kY1, 1} shows m_start[1].
struct Binding {
    int id;
    int decimals;
};

// The button shows the current state, not the one a click would bring. The icon's number is kept
// as a property even when no picture is found, and the text still tells the state.
void SetToggle(QWidget* dialog, int id, bool first, const char* firstText, const char* secondText,
               unsigned firstIcon, unsigned secondIcon) {
    auto* button = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id));
    if (!button) return;
    button->setText(QString::fromUtf8(first ? firstText : secondText));
    const unsigned icon = first ? firstIcon : secondIcon;
    button->setProperty("iconId", icon);
    if (BitmapRegistry* registry = BitmapRegistry::getInstance()) {
        const QImage image = registry->getResourceBitmap(icon, 16);
        if (!image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

void Enable(QWidget* dialog, int id, bool on) {
    if (QWidget* control = platform::FindControl(dialog, id)) control->setEnabled(on);
}

} // namespace

// m_board refers to the implantation's own board, so edits reach it as soon as the fields are
// read, and closing without OK doesn't take them back. m_saisie belongs to the dialog and is lost
// with it. createPoint may be empty.
CChaiseImplantationDialog::CChaiseImplantationDialog(CKestDoc& doc, CImplantation& implantation,
                                                     std::function<void(const double[3])> createPoint,
                                                     QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)),
      m_implantation(implantation), m_board(implantation.m_chaise), m_createPoint(std::move(createPoint)) {}

bool CChaiseImplantationDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // Must come before ShowFields, which shows half of its values from m_saisie.
    m_saisie = PrepareChaiseSaisie(m_board);
    for (int id : {kNom1, kNom2}) {
        XDialogNameList names(this, id);
        m_fieldBook.FillNameCombo(names, true, true);
        if (auto* combo = qobject_cast<QComboBox*>(platform::FindControl(this, id)))
            combo->setCurrentIndex(-1);
    }
    ShowFields();
    ShowButtons();
    return result;
}

void CChaiseImplantationDialog::ShowFields() {
    // Writing a field can raise the same change notice as typing; without the flag, OnCommand
    // would run OnEdit on a half-filled dialog.
    m_bUpdating = true;
    using platform::text::Format;
    // Lengths and coordinates get three decimals, angles and slopes four. ReadFields reads these
    // texts back, so a coordinate of 12.34567 is shown as 12.346 and is 12.346 in the board after
    // the next command.
    const auto show = [this](int id, double value, int decimals) {
        SetDialogItemText(this, id, Format(decimals == 3 ? "%.3lf" : "%.4lf", value));
    };
    const XChaise& b = m_board;
    const CChaiseSaisie& s = m_saisie;
    const Binding coordinates[] = {{kX1, 0}, {kY1, 1}, {kZ1, 2}};
    for (const Binding& c : coordinates)
        show(c.id, b.m_start[c.decimals], 3);
    const Binding seconds[] = {{kX2, 0}, {kY2, 1}, {kZ2, 2}};
    for (const Binding& c : seconds)
        show(c.id, b.m_end[c.decimals], 3);
    show(kLongueur, s.longueur, 3);
    show(kAngle, s.angle, 4);
    show(kPente, b.m_slope, 4);
    show(kDistance, s.distance, 3);
    show(kPenteProlongement, s.penteProlongement, 4);
    show(kOrigine, b.m_chainageOrigin, 3);
    show(kPas, b.m_chainageStep, 3);
    show(kExcentrement, s.excentrement, 3);
    show(kPenteExcentrement, s.penteExcentrement, 4);
    SetDialogItemText(this, kNumero, Format("%d", b.m_offsetNumber));
    m_bUpdating = false;
}

void CChaiseImplantationDialog::ShowButtons() {
    const bool direction = m_board.m_directionMode != 0;
    SetToggle(this, kModeBase, direction, "Direction", "Au point", kIconDirection, kIconAuPoint);
    // In direction mode the second point and the length can't be typed; the fields stay visible
    // and still follow the edits.
    for (int id : {kX2, kY2, kZ2, kNom2, kLongueur})
        Enable(this, id, !direction);
    SetToggle(this, kCote, m_saisie.apres, "Après de", "Avant de", kIconApres, kIconAvant);
    SetToggle(this, kPenteOuDz, m_board.m_extensionSlopeIsRatio != 0, "Pente de", "DeltaZ de", kIconPente,
              kIconDeltaZ);
    SetToggle(this, kPenteOuDzExcentrement, m_board.m_crossSlopeIsRatio != 0, "Pente de", "DeltaZ de",
              kIconPente, kIconDeltaZ);
    SetToggle(this, kGaucheDroite, m_saisie.gauche, "Excentrement gauche", "Excentrement droite", kIconGauche,
              kIconDroite);
    // The link's state is sampled when the buttons are refreshed and not followed afterwards,
    // which is why OnCommand tests it again on the click.
    const bool linked = m_links.m_linkInstrument.m_bRunning.load();
    Enable(this, kImplanter, linked);
    Enable(this, kImplanterExcentrement, linked);
}

void CChaiseImplantationDialog::ReadFields() {
    // A text that isn't accepted as a number leaves the stored value alone, so a field caught half
    // typed doesn't reset it to zero.
    const auto read = [this](int id, double& value) {
        double typed = 0;
        if (ReadTypedNumber(DialogItemText(this, id), typed)) value = typed;
    };
    XChaise& b = m_board;
    CChaiseSaisie& s = m_saisie;
    read(kX1, b.m_start[0]), read(kY1, b.m_start[1]), read(kZ1, b.m_start[2]);
    read(kX2, b.m_end[0]), read(kY2, b.m_end[1]), read(kZ2, b.m_end[2]);
    read(kLongueur, s.longueur), read(kAngle, s.angle), read(kPente, b.m_slope);
    read(kDistance, s.distance), read(kPenteProlongement, s.penteProlongement);
    read(kOrigine, b.m_chainageOrigin), read(kPas, b.m_chainageStep);
    read(kExcentrement, s.excentrement), read(kPenteExcentrement, s.penteExcentrement);
    // The side is given by the apres and gauche toggles, so the distances are kept without sign:
    // -2.5 typed becomes 2.5 and doesn't change sides.
    s.distance = std::fabs(s.distance), s.excentrement = std::fabs(s.excentrement);
    // Goes through a double because read takes one, then is rounded to the nearest whole number:
    // 2.6 becomes 3.
    double n = b.m_offsetNumber;
    read(kNumero, n);
    b.m_offsetNumber = static_cast<std::int32_t>(std::lround(n));
}

// Runs on each change of a field's text. All the fields are read, then the id decides which values
// are worked out again: from the points, from angle and length, or from the slope. Fields outside
// these groups are just stored, with nothing else to refresh.
void CChaiseImplantationDialog::OnEdit(int id) {
    ReadFields();
    switch (id) {
    case kX1:
    case kY1:
    case kZ1:
    case kX2:
    case kY2:
    case kZ2:
        ChaisePointEdited(m_board, m_saisie);
        break;
    case kAngle:
    case kLongueur:
        ChaiseDirectionEdited(m_board, m_saisie);
        break;
    case kPente:
        ChaisePenteEdited(m_board, m_saisie);
        break;
    default:
        return;
    }
    // Only what followed from the edit is shown again, not the field typed in.
    m_bUpdating = true;
    using platform::text::Format;
    // Rewriting the field being typed in would disturb the entry: "12." would turn into "12.000"
    // under the user's cursor.
    const auto show = [&](int field, const char* format, double value) {
        if (field != id) SetDialogItemText(this, field, Format(format, value));
    };
    show(kLongueur, "%.3lf", m_saisie.longueur);
    show(kAngle, "%.4lf", m_saisie.angle);
    show(kPente, "%.4lf", m_board.m_slope);
    show(kX2, "%.3lf", m_board.m_end[0]);
    show(kY2, "%.3lf", m_board.m_end[1]);
    show(kZ2, "%.3lf", m_board.m_end[2]);
    m_bUpdating = false;
}

void CChaiseImplantationDialog::OnName(int id) {
    auto* combo = qobject_cast<QComboBox*>(platform::FindControl(this, id));
    if (!combo) return;
    // The other entries are read first because a found name makes ShowFields rewrite them all. If
    // the name gives no point, the screen is left as it is.
    ReadFields();
    if (ChaisePointFromName(m_board, m_saisie, m_fieldBook, combo->currentText().toStdString(), id == kNom2))
        ShowFields();
}

// Leaves the dialog open, so several points can be created in a row from changed values. The
// entries and the mode must be in the board before ComputeMarkerPoint, whose result createPoint
// then receives. The perpendicular form serves the offset button.
void CChaiseImplantationDialog::Calculer(bool perpendicular) {
    ReadFields();
    ApplyChaiseSaisie(m_board, m_saisie);
    m_board.m_perpendicularMode = perpendicular;
    m_board.ComputeMarkerPoint();
    if (m_createPoint) m_createPoint(m_board.m_marker);
    if (m_implantation.repaint) m_implantation.repaint();
}

// Prepares the board as Calculer does, but leaves the computing to ImplanterChaise and then closes
// with OK.
void CChaiseImplantationDialog::Implanter(bool perpendicular) {
    ReadFields();
    ApplyChaiseSaisie(m_board, m_saisie);
    m_board.m_perpendicularMode = perpendicular;
    m_implantation.ImplanterChaise();
    EndDialog(platform::kIdOk);
}

bool CChaiseImplantationDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    // Notices that come before the dialog exists, or from its own writing, go straight to the base
    // class.
    if (!IsCreated() || m_bUpdating) return GModalDialog::OnCommand(wParam, sender);
    if (code == platform::kNotifyChange) {
        OnEdit(id);
        return true;
    }
    if (code == platform::kNotifySelChange && (id == kNom1 || id == kNom2)) {
        OnName(id);
        return true;
    }
    if (code != platform::kNotifyClicked) return GModalDialog::OnCommand(wParam, sender);
    switch (id) {
    case kModeBase:
        ReadFields();
        m_board.m_directionMode = !m_board.m_directionMode;
        ShowButtons();
        return true;
    case kCote:
        ReadFields();
        m_saisie.apres = !m_saisie.apres;
        ShowButtons();
        return true;
    // Flips the meaning of the number, not the number: 0.5 read as a slope stays 0.5 in the field
    // and is labelled DeltaZ after the click.
    case kPenteOuDz:
        ReadFields();
        m_board.m_extensionSlopeIsRatio = !m_board.m_extensionSlopeIsRatio;
        ShowButtons();
        return true;
    case kPenteOuDzExcentrement:
        ReadFields();
        m_board.m_crossSlopeIsRatio = !m_board.m_crossSlopeIsRatio;
        ShowButtons();
        return true;
    case kGaucheDroite:
        ReadFields();
        m_saisie.gauche = !m_saisie.gauche;
        ShowButtons();
        return true;
    case kPrecedent:
    case kSuivant:
        ReadFields();
        // A refused step beeps, through the implantation's hook if one is set. The number is
        // written again in either case, which also replaces a typed 2.6 by the whole number in
        // use.
        if (!StepChaiseOffsetNumber(m_board, id == kSuivant ? 1 : -1)) {
            if (m_implantation.beep)
                m_implantation.beep(kBeepError);
            else
                XMessageBeep(kBeepError);
        }
        m_bUpdating = true;
        SetDialogItemText(this, kNumero, platform::text::Format("%d", m_board.m_offsetNumber));
        m_bUpdating = false;
        return true;
    case kCalculer:
    case kCalculerExcentrement:
        Calculer(id == kCalculerExcentrement);
        return true;
    case kImplanter:
    case kImplanterExcentrement:
        // The link may have stopped since the button was enabled; the click is then swallowed and
        // the dialog stays open.
        if (!m_links.m_linkInstrument.m_bRunning.load()) return true;
        Implanter(id == kImplanterExcentrement);
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

// --- the meshes of reference -------------------------------------------------

CSelectionMNTDialog::CSelectionMNTDialog(const std::vector<std::string>& lines, std::vector<int>& chosen,
                                         QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_lines(lines), m_chosen(chosen) {}

bool CSelectionMNTDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(platform::FindControl(this, kList))) {
        // Keeps the list from signalling while it is set up and filled.
        const QSignalBlocker quiet(list);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (const std::string& line : m_lines)
            list->addItem(QString::fromStdString(line));
    }
    return result;
}

void CSelectionMNTDialog::OnOK() {
    // The caller's vector is touched on OK alone, so it is unchanged after Cancel. The indexes
    // follow the order of the lines, not of the clicks: choosing the third line, then the first,
    // gives 0, 2. OK with nothing selected gives an empty vector.
    m_chosen.clear();
    if (const auto* list = qobject_cast<const QListWidget*>(platform::FindControl(this, kList)))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) m_chosen.push_back(i);
    EndDialog(platform::kIdOk);
}

void InstallChaiseDialogs(CImplantation& implantation, CKestDoc& doc, QWidget* parent,
                          std::function<void(const double[3])> createPoint) {
    // The hooks are stored in the implantation and point back to it and to the document, so the
    // implantation must stay at its address, and the document and parent must last as long as the
    // hooks are used.
    CImplantation* stake = &implantation;
    implantation.chaiseDialog = [stake, &doc, parent, createPoint] {
        CChaiseImplantationDialog dialog(doc, *stake, createPoint, parent);
        return dialog.Run() == platform::kIdOk;
    };
    implantation.chooseMnts = [parent](const std::vector<std::string>& lines, std::vector<int>& chosen) {
        CSelectionMNTDialog dialog(lines, chosen, parent);
        return dialog.Run() == platform::kIdOk;
    };
    implantation.message = [](const std::string& text) {
        // The text goes in as an argument, not as the format, so a percent sign in it is shown as
        // it stands.
        XMessageBox(kMbIconInformation, "%s", text.c_str());
    };
}
