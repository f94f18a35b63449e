/*
 * Lets the user describe a coordinate table and hands the description back once it is usable. Read
 * and Show carry the fields between the controls and an XTableauChoice, so the rest of the code
 * works on that struct. While the dialog is open, the reception started in OnInitDialog calls
 * ReceivePoints, which adds incoming points to the text on screen. It runs until OnOK has passed
 * its checks or OnCancel is called. The caller's choice is written only in OnOK, after the last
 * check.
 */
#include "surfaces/ui/CTableauDeCoordonneesDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/ui/XDialogNameList.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/ui/SurfaceDialogFields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

using namespace surfaces_ui;

namespace {

std::string Text(const platform::Dialog& d, int id) {
    return platform::ControlText(d.GetDlgItem(id)).toStdString();
}

// A whole number, blanks around it allowed; anything else reads as -1 so
// that the range check refuses it.
int ReadCount(const std::string& text) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left from
    // earlier would refuse a good number.
    errno = 0;
    const long value = std::strtol(s, &end, 10);
    // An end still at s means no digits were found, as in an empty field. The int bounds matter
    // where long is wider: 4294967298 would otherwise be cut down to 2 and pass the 0 to 10 check
    // in OnOK.
    if (end == s || errno == ERANGE || value < INT_MIN || value > INT_MAX) return -1;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Anything left after the blanks refuses the whole text: "3 " gives 3, while "3.5" stops at
    // the point and gives -1.
    return *end ? -1 : static_cast<int>(value);
}

} // namespace

CTableauDeCoordonneesDialog::CTableauDeCoordonneesDialog(CKestDoc& doc, XTableauChoice& choice, bool canPick,
                                                         QWidget* parent, XAutocadPeer* peer)
    : GDialog(kTemplateId, parent), m_doc(doc), m_choice(choice), m_bCanPick(canPick),
      m_reception(CPointListReception::Format::kXYZ, 0, peer) {}

bool CTableauDeCoordonneesDialog::OnInitDialog() {
    // The callback holds this, so the reception has to be stopped on both ways out, OnOK and
    // OnCancel.
    m_reception.Start(this, [this] { ReceivePoints(); });
    const bool result = GDialog::OnInitDialog();
    for (int id : {kStNumero, kStCoordonnees, kStTitres}) {
        XDialogNameList list(this, id);
        DrawingOf(&m_doc)->FillStyleList(list);
    }
    {
        XDialogNameList list(this, kPlan);
        DrawingOf(&m_doc)->FillLayerList(list);
    }
    Show(m_choice);
    // This must follow Show, which sets the box from the choice. A tick kept from an earlier run
    // would otherwise stay in the greyed box, and OnOK would end with kPickInDrawing although
    // nothing can be picked.
    if (QWidget* pick = GetDlgItem(kSaisieDessin)) {
        if (!m_bCanPick) SetChecked(pick, false);
        pick->setEnabled(m_bCanPick);
    }
    return result;
}

XTableauChoice CTableauDeCoordonneesDialog::Read() const {
    // Starting from the stored choice keeps the value of any member that has no field below.
    XTableauChoice c = m_choice;
    c.points = Text(*this, kPoints);
    c.largeur = ReadReal(GetDlgItem(kLargeur));
    c.hauteur = ReadReal(GetDlgItem(kHauteur));
    c.colX = IsChecked(GetDlgItem(kColX));
    c.colY = IsChecked(GetDlgItem(kColY));
    c.colZ = IsChecked(GetDlgItem(kColZ));
    for (int k = 0; k < 6; ++k) {
        c.attributes[k] = IsChecked(GetDlgItem(kAttributes[k]));
        c.attributeTitles[k] = Text(*this, kAttributeTitles[k]);
    }
    c.stNumero = LayerText(GetDlgItem(kStNumero));
    c.stCoordonnees = LayerText(GetDlgItem(kStCoordonnees));
    c.stTitres = LayerText(GetDlgItem(kStTitres));
    c.tailleNumpt = ReadReal(GetDlgItem(kTailleNumpt));
    c.tailleCoord = ReadReal(GetDlgItem(kTailleCoord));
    c.tailleCol = ReadReal(GetDlgItem(kTailleCol));
    c.numero = LayerName(Text(*this, kNumero));
    c.x = LayerName(Text(*this, kX));
    c.y = LayerName(Text(*this, kY));
    c.z = LayerName(Text(*this, kZ));
    c.plan = LayerText(GetDlgItem(kPlan));
    c.useBlock = IsChecked(GetDlgItem(kUseBlock));
    c.nbChiffre = ReadCount(Text(*this, kNbChiffre));
    c.titreEntete = Text(*this, kTitreEntete);
    c.tailleTEntete = ReadReal(GetDlgItem(kTailleTEntete));
    c.titrePied = Text(*this, kTitrePied);
    c.tailleTPied = ReadReal(GetDlgItem(kTailleTPied));
    c.insertion = Text(*this, kInsertion);
    c.saisieDessin = IsChecked(GetDlgItem(kSaisieDessin)) ? 1 : 0;
    return c;
}

void CTableauDeCoordonneesDialog::Show(const XTableauChoice& c) {
    SetText(GetDlgItem(kPoints), c.points);
    SetReal(GetDlgItem(kLargeur), "%.2lf", c.largeur);
    SetReal(GetDlgItem(kHauteur), "%.2lf", c.hauteur);
    SetChecked(GetDlgItem(kColX), c.colX);
    SetChecked(GetDlgItem(kColY), c.colY);
    SetChecked(GetDlgItem(kColZ), c.colZ);
    for (int k = 0; k < 6; ++k) {
        SetChecked(GetDlgItem(kAttributes[k]), c.attributes[k]);
        SetText(GetDlgItem(kAttributeTitles[k]), c.attributeTitles[k]);
    }
    SetText(GetDlgItem(kStNumero), c.stNumero);
    SetText(GetDlgItem(kStCoordonnees), c.stCoordonnees);
    SetText(GetDlgItem(kStTitres), c.stTitres);
    SetReal(GetDlgItem(kTailleNumpt), "%.2lf", c.tailleNumpt);
    SetReal(GetDlgItem(kTailleCoord), "%.2lf", c.tailleCoord);
    SetReal(GetDlgItem(kTailleCol), "%.2lf", c.tailleCol);
    SetText(GetDlgItem(kNumero), c.numero);
    SetText(GetDlgItem(kX), c.x);
    SetText(GetDlgItem(kY), c.y);
    SetText(GetDlgItem(kZ), c.z);
    SetText(GetDlgItem(kPlan), c.plan);
    SetChecked(GetDlgItem(kUseBlock), c.useBlock);
    SetText(GetDlgItem(kNbChiffre), platform::text::Format("%d", c.nbChiffre));
    SetText(GetDlgItem(kTitreEntete), c.titreEntete);
    SetReal(GetDlgItem(kTailleTEntete), "%.2lf", c.tailleTEntete);
    SetText(GetDlgItem(kTitrePied), c.titrePied);
    SetReal(GetDlgItem(kTailleTPied), "%.2lf", c.tailleTPied);
    SetText(GetDlgItem(kInsertion), c.insertion);
    SetChecked(GetDlgItem(kSaisieDessin), c.saisieDessin != 0);
}

void CTableauDeCoordonneesDialog::ReceivePoints() {
    const std::vector<XCoord> points = m_reception.Receive();
    if (points.empty()) return;
    // The fields are read first so that what the user has typed but not confirmed survives the
    // Show below; starting from m_choice would undo it.
    XTableauChoice c = Read();
    m_reception.Append(c.points, points);
    Show(c);
}

void CTableauDeCoordonneesDialog::OnOK() {
    const XTableauChoice c = Read();
    if (!CPointListReception::CheckPointText(*FieldBookOf(&m_doc), c.points)) return;
    // x and y serve only this check. The choice keeps the insertion point as text.
    double x = 0, y = 0;
    if (!FieldBookOf(&m_doc)->GetPointCoordXY(x, y, c.insertion)) {
        XShowMessage(kMbIconInformation, GetString(53313));
        return;
    }
    // Unreadable text arrives here as -1 from ReadCount, so it gets the same message as a number
    // out of range such as 11.
    if (c.nbChiffre < 0 || c.nbChiffre > 10) {
        XShowMessage(kMbIconInformation, GetString(53314));
        return;
    }
    if (!DrawingOf(&m_doc)->FindLayer(c.plan)) {
        XShowMessage(kMbIconError, FillMessage(GetString(53240), {c.plan}));
        return;
    }
    for (const std::string* style : {&c.stNumero, &c.stCoordonnees, &c.stTitres})
        if (!DrawingOf(&m_doc)->FindStyle(*style)) {
            XShowMessage(kMbIconError, FillMessage(GetString(53315), {*style}));
            return;
        }
    // Reception stops only now: after a refused check the dialog stays open and goes on taking
    // points.
    m_reception.Stop();
    m_choice = c;
    // The dialog is ended directly because the result code has to tell the caller which of the two
    // ways to place the table was chosen.
    EndDialog(c.saisieDessin ? kPickInDrawing : platform::kIdOk);
}

void CTableauDeCoordonneesDialog::OnCancel() {
    m_reception.Stop();
    GDialog::OnCancel();
}
