/*
 * Lets the user list, create, edit and delete the DMPC documents of a site, with their mother and
 * daughter parcels and their attachment points. The list dialog opens the document dialog, which
 * opens the parcel and point dialogs, and each editor works on the object it is given. A new
 * object belongs to a local unique_ptr until OK hands it to its owner, so Cancel destroys it. The
 * list boxes run parallel to vectors of raw pointers, where the row number finds the object. After
 * an object is added or removed, the matching Fill method must run before the selection is read
 * again.
 */
#include "gis/ui/XDMPCDialogs.h"

#include "document/CKestDoc.h"
#include "document/XDaughterContour.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XParcelle.h"
#include "gis/ui/CPolyContourDialog.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/XMessageBox.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbInformation = 0x40;
// The first entry of both contour combos. ValidateData compares the combo's text with it to store
// a null contour, so both places must use this same constant.
const char* const kAucun = "Aucun";

std::string ComboText(const QComboBox* combo) {
    return combo ? combo->currentText().toStdString() : std::string();
}

// The absolute value makes the area independent of the sign ComputeSurface gives.
double AreaOf(const CContour& contour) {
    return std::fabs(contour.ComputeSurface());
}

// The row's object: the list's rows were filled from the objects in order.
template <class T> T* RowObject(const QListWidget* list, const std::vector<T*>& rows) {
    if (!list) return nullptr;
    // Both lengths bound the loop, so a list and a vector of different sizes cannot be read past
    // the end. With several rows selected the topmost one is returned.
    for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < rows.size(); ++i)
        if (list->item(i)->isSelected()) return rows[static_cast<std::size_t>(i)];
    return nullptr;
}

// The vector must be filled first and hold no null, since each pointer is dereferenced for its row
// text. Without a list box the vector stays usable and nothing is shown.
template <class T, class Row> void FillRows(QListWidget* list, std::vector<T*>& rows, const Row& row) {
    if (!list) return;
    list->clear();
    for (T* object : rows)
        list->addItem(QString::fromStdString(row(*object)));
}

bool Ask(const std::string& text) {
    // The text is passed as an argument and not as the format, so a percent sign in a parcel's
    // name is printed as it is.
    return XMessageBox(kMbYesNo | kMbQuestion, "%s", text.c_str()) == platform::kIdYes;
}

} // namespace

// ---- 424: a parcel ----

XDMPCParcelleMereDialog::XDMPCParcelleMereDialog(CKestDoc& doc, XParcelle& parcel, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_parcel(parcel) {}

// Null when the control is absent or is not a combo; the callers test for it or go through
// ComboText, which then gives an empty text.
QComboBox* XDMPCParcelleMereDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool XDMPCParcelleMereDialog::OnInitDialog() {
    AddField(kSection, m_parcel.m_strSection, 64);
    AddField(kNumero, m_parcel.m_strNumero, 64);
    AddField(kProprietaires, m_parcel.m_strProprietaires, 256);
    AddFieldExt(4, kSurfaceCadastre, &m_parcel.m_dSurfaceCadastre, 15, 2);
    AddFieldExt(4, kSurfaceArpentee, &m_parcel.m_dSurfaceArpentee, 15, 2);
    AddFieldExt(4, kSurfaceGraphique, &m_parcel.m_dSurfaceGraphique, 15, 2);
    const bool result = GDialog::OnInitDialog();
    const std::pair<int, const CContour*> combos[] = {{kContourCadastre, m_parcel.m_pContourCadastre},
                                                      {kContourTerrain, m_parcel.m_pContourTerrain}};
    for (const auto& entry : combos) {
        QComboBox* combo = Combo(entry.first);
        if (!combo) continue;
        // The user may type a name as well as pick one, which is why ValidateData looks the text
        // up again.
        combo->setEditable(true);
        combo->addItem(kAucun);
        int current = 0;
        for (const CContour* contour : m_doc.GetContours()) {
            // The count taken before the insertion is the index this contour is about to get.
            // "Aucun" holds index 0, so the first contour has 1, and a parcel without a contour
            // stays on 0.
            if (contour == entry.second) current = combo->count();
            combo->addItem(QString::fromStdString(contour->m_strName));
        }
        combo->setCurrentIndex(current);
    }
    RefreshAreas();
    return result;
}

bool XDMPCParcelleMereDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    // Only a change of selection in one of the two combos refreshes the areas; other notifications
    // of the same controls go to the base.
    if ((id == kContourCadastre || id == kContourTerrain) &&
        platform::CommandCode(wParam) == platform::kNotifySelChange) {
        RefreshAreas();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Writes the areas into the parcel and then shows them. The surveyed area restarts at 0, so it
// stays 0 without a terrain contour, while the graphic area keeps its former value when no
// cadastre contour is found. A contour pointer is replaced only by a contour that was found;
// setting it to null is left to ValidateData.
void XDMPCParcelleMereDialog::RefreshAreas() {
    m_parcel.m_dSurfaceArpentee = 0;
    if (CContour* cadastre = m_doc.FindContour(ComboText(Combo(kContourCadastre)))) {
        m_parcel.m_pContourCadastre = cadastre;
        // The graphic area is rounded to a whole number, while the surveyed area below keeps its
        // decimals.
        m_parcel.m_dSurfaceGraphique = RoundToInt(AreaOf(*cadastre));
    }
    if (CContour* terrain = m_doc.FindContour(ComboText(Combo(kContourTerrain)))) {
        m_parcel.m_pContourTerrain = terrain;
        m_parcel.m_dSurfaceArpentee = AreaOf(*terrain);
    }
    const double graphique = m_parcel.m_dSurfaceGraphique, arpentee = m_parcel.m_dSurfaceArpentee;
    std::string ecart;
    // Both areas must be above zero, which also keeps the division defined; otherwise the label is
    // emptied. The difference is relative to the graphic area: 1000 against 980 gives "20 m   2.0
    // pourcent", and 1000 against 1050 gives "-50 m   -5.0 pourcent".
    if (graphique > 0.0001 && arpentee > 0.0001)
        ecart = platform::text::Format("%.0lf m   %.1lf pourcent", graphique - arpentee,
                                       (graphique - arpentee) / graphique * 100.0);
    if (QWidget* label = GetDlgItem(kEcart)) platform::SetControlText(label, QString::fromStdString(ecart));
    DisplayField(kSurfaceArpentee);
    DisplayField(kSurfaceGraphique);
}

bool XDMPCParcelleMereDialog::ValidateData() {
    CContour** targets[] = {&m_parcel.m_pContourCadastre, &m_parcel.m_pContourTerrain};
    const int ids[] = {kContourCadastre, kContourTerrain};
    // The two arrays run in parallel: entry i pairs a combo with the parcel's pointer it sets. A
    // text that is neither "Aucun" nor the name of a contour, an empty one included, is reported
    // and refused.
    for (int i = 0; i < 2; ++i) {
        const std::string name = ComboText(Combo(ids[i]));
        if (name == kAucun) {
            *targets[i] = nullptr;
            continue;
        }
        CContour* contour = m_doc.FindContour(name);
        if (!contour) {
            XMessageBox(kMbInformation, "Le contour %s n'existe pas", name.c_str());
            return false;
        }
        *targets[i] = contour;
    }
    const std::pair<const std::string*, const char*> required[] = {
        {&m_parcel.m_strNumero, "Vous devez renseigner un numéro de parcelle"},
        {&m_parcel.m_strSection, "Vous devez renseigner une section"},
        {&m_parcel.m_strProprietaires, "Vous devez renseigner un propriétaire"},
    };
    // The first empty text in the order number, section, owner is reported and ends the check, so
    // the user sees one message at a time.
    for (const auto& entry : required)
        if (entry.first->empty()) {
            XMessageBox(kMbInformation, "%s", entry.second);
            return false;
        }
    return true;
}

// ---- 425: an attachment point ----

XDMPCPointCalageDialog::XDMPCPointCalageDialog(CKestDoc& doc, XPointCalage& point, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_point(point) {}

QComboBox* XDMPCPointCalageDialog::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool XDMPCPointCalageDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    const std::pair<int, const std::string*> combos[] = {{kPointCadastre, &m_point.m_strPointCadastre},
                                                         {kPointTerrain, &m_point.m_strPointTerrain}};
    for (const auto& entry : combos) {
        QComboBox* combo = Combo(entry.first);
        if (!combo) continue;
        combo->setEditable(true);
        for (const CVisee* visee : m_doc.m_arrVisees.Items())
            if (visee) combo->addItem(QString::fromStdString(visee->m_strPoint));
        // The combo is editable, so this shows the stored name even when the field book has no
        // such point in the list.
        combo->setCurrentText(QString::fromStdString(*entry.second));
    }
    return result;
}

bool XDMPCPointCalageDialog::ValidateData() {
    const std::string cadastre = ComboText(Combo(kPointCadastre));
    const std::string terrain = ComboText(Combo(kPointTerrain));
    // The coordinates are thrown away; only the success of the two lookups matters. The names are
    // stored after both have passed, so a refusal leaves the point unchanged.
    double x = 0, y = 0, z = 0;
    if (!m_doc.GetPointCoord(x, y, z, cadastre) || !m_doc.GetPointCoord(x, y, z, terrain)) return false;
    m_point.m_strPointCadastre = cadastre;
    m_point.m_strPointTerrain = terrain;
    return true;
}

// ---- 422: one document ----

XDMPCDialog::XDMPCDialog(CKestDoc& doc, XDMPC& dmpc, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_dmpc(dmpc) {}

QListWidget* XDMPCDialog::List(int id) const {
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

// Works in the saving direction only, as OnInitDialog has already loaded the working copies. Each
// assignment replaces the bits the dialog shows and keeps the others: a nature of 0x35 with the
// bits 0xA becomes 0x3A, and a flag word of 6 with its box ticked becomes 7.
void XDMPCDialog::DoDataExchange(bool save) {
    if (!save) return;
    m_dmpc.m_nNature = static_cast<std::uint16_t>((m_dmpc.m_nNature & ~0xFu) | (m_nNatureBits & 0xF));
    m_dmpc.m_nLotissement = static_cast<std::uint16_t>((m_dmpc.m_nLotissement & ~1u) | (m_nLotissement & 1));
    m_dmpc.m_nAppliquerHelmert = static_cast<std::uint16_t>((m_dmpc.m_nAppliquerHelmert & ~1u) | (m_nHelmert & 1));
}

bool XDMPCDialog::OnInitDialog() {
    // The controls are bound to these copies and not to the document's own words, so the higher
    // bits never pass through the dialog. The copies must be loaded before the base
    // initialisation.
    m_nNatureBits = static_cast<std::int16_t>(m_dmpc.m_nNature & 0xF);
    m_nLotissement = static_cast<std::int16_t>(m_dmpc.m_nLotissement & 1);
    m_nHelmert = static_cast<std::int16_t>(m_dmpc.m_nAppliquerHelmert & 1);
    AddField(kDepartement, m_dmpc.m_strDepartement, 64);
    AddField(kInsee, m_dmpc.m_strCommune, 64);
    AddField(kCommune, m_dmpc.m_strNomCommune, 256);
    AddField(kSection, m_dmpc.m_strSection, 64);
    AddField(kDescription, m_dmpc.m_strDescription, 256);
    AddField(kEchelleOrigine, &m_dmpc.m_nEchelleOrigine);
    AddField(kEchelleEdition, &m_dmpc.m_nEchelleImpression);
    const int natures[] = {kNature0, kNature1, kNature2, kNature3};
    // The four controls share one variable, each with its own bit number from 0 to 3.
    // DoDataExchange then masks the same four bits with 0xF.
    for (int bit = 0; bit < 4; ++bit)
        AddField(static_cast<unsigned>(natures[bit]), &m_nNatureBits, bit, 0);
    AddField(kLotissement, &m_nLotissement, 0, 0);
    AddField(kHelmert, &m_nHelmert, 0, 0);
    AddField(kRapportEchelle, &m_dmpc.m_helmert.m_nEchelle, 0, 0);
    const bool result = GDialog::OnInitDialog();
    if (QWidget* w = GetDlgItem(kEcartMax))
        platform::SetControlText(w, QString::fromStdString(platform::text::Format("%.3lf", m_dmpc.m_helmert.m_dEcartMax)));
    if (QWidget* w = GetDlgItem(kAlteration))
        platform::SetControlText(
            w, QString::fromStdString(platform::text::Format("%.4lf", m_dmpc.m_helmert.m_dAlterationLineaire)));
    // The fit on the attachment points comes with the drawing of the document.
    if (QWidget* w = GetDlgItem(kCalculer)) w->setEnabled(false);
    // A change of mother refills the daughter list, so m_filles follows the selected mother.
    if (QListWidget* meres = List(kMeres))
        connect(meres, &QListWidget::itemSelectionChanged, this, [this] { FillFilles(); });
    if (QListWidget* list = List(kMeres)) connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnViewMere(); });
    if (QListWidget* list = List(kFilles))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnViewFille(); });
    if (QListWidget* list = List(kPoints))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnViewPoint(); });
    FillMeres();
    // FillMeres leaves its last row selected; clearing that opens the dialog with no mother chosen
    // and no daughters shown. The explicit FillFilles also covers the case where clearing changes
    // nothing and so sends no signal.
    if (QListWidget* meres = List(kMeres)) meres->clearSelection();
    FillFilles();
    FillPoints();
    return result;
}

bool XDMPCDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Only clicks are taken here. Another notification that carries one of these ids goes to the
    // base dialog.
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kAddMere: OnAddMere(); return true;
        case kDeleteMere: OnDeleteMere(); return true;
        case kViewMere: OnViewMere(); return true;
        case kAddFille: OnAddFille(); return true;
        case kDeleteFille: OnDeleteFille(); return true;
        case kViewFille: OnViewFille(); return true;
        case kAddPoint: OnAddPoint(); return true;
        case kDeletePoint: OnDeletePoint(); return true;
        case kViewPoint: OnViewPoint(); return true;
        case kRenommer: OnRenommer(); return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

XParcelle* XDMPCDialog::SelectedMere() const {
    return RowObject(List(kMeres), m_meres);
}
XParcelle* XDMPCDialog::SelectedFille() const {
    return RowObject(List(kFilles), m_filles);
}
XPointCalage* XDMPCDialog::SelectedPoint() const {
    return RowObject(List(kPoints), m_points);
}

void XDMPCDialog::FillMeres() {
    m_meres.clear();
    for (auto& mere : m_dmpc.m_arrParcellesMeres)
        m_meres.push_back(mere.get());
    QListWidget* list = List(kMeres);
    {
        // Clearing and refilling would send selection signals, and each would run FillFilles on a
        // half-filled list. With the signals blocked it runs once, at the end. QSignalBlocker
        // accepts a null list.
        const QSignalBlocker quiet(list);
        FillRows(list, m_meres, [](const XParcelle& p) { return p.GetRow(); });
        // The last row is the mother just added when OnAddMere calls. After an edit or a deletion
        // the selection also ends on the last row.
        if (list && list->count() > 0) list->item(list->count() - 1)->setSelected(true);
    }
    FillFilles();
}

// Without a selected mother the vector stays empty and the list is cleared, so no daughter of
// another mother can be picked.
void XDMPCDialog::FillFilles() {
    m_filles.clear();
    if (XParcelle* mere = SelectedMere())
        for (auto& fille : mere->m_arrFilles)
            m_filles.push_back(fille.get());
    FillRows(List(kFilles), m_filles, [](const XParcelle& p) { return p.GetRow(); });
}

void XDMPCDialog::FillPoints() {
    m_points.clear();
    for (auto& point : m_dmpc.m_arrPointsCalage)
        m_points.push_back(point.get());
    FillRows(List(kPoints), m_points, [](const XPointCalage& p) { return p.GetRow(); });
    // Each name is placed once more; the document tells of those it cannot place.
    double x = 0, y = 0, z = 0;
    for (const XPointCalage* point : m_points) {
        m_doc.GetPointCoord(x, y, z, point->m_strPointCadastre);
        m_doc.GetPointCoord(x, y, z, point->m_strPointTerrain);
    }
}

// Reads the control first, because the document's member may not yet hold what the user has just
// typed. New mothers and daughters start with this section.
std::string XDMPCDialog::SectionTyped() const {
    const QWidget* field = GetDlgItem(kSection);
    return field ? platform::ControlText(field).toStdString() : m_dmpc.m_strSection;
}

void XDMPCDialog::OnAddMere() {
    auto mere = std::make_unique<XParcelle>();
    mere->m_strSection = SectionTyped();
    XDMPCParcelleMereDialog editor(m_doc, *mere, this);
    if (editor.DoModal() != platform::kIdOk) return;
    // Moving the unique_ptr does not move the parcel itself, so the reference held by the editor,
    // which lives until the end of the method, stays valid.
    m_dmpc.m_arrParcellesMeres.push_back(std::move(mere));
    FillMeres();
}

void XDMPCDialog::OnDeleteMere() {
    XParcelle* mere = SelectedMere();
    if (!mere) {
        platform::Beep();
        return;
    }
    if (!Ask(platform::text::Format("Voulez-vous supprimer la parcelle Section %s n° %s",
                                    mere->m_strSection.c_str(), mere->m_strNumero.c_str())))
        return;
    auto& meres = m_dmpc.m_arrParcellesMeres;
    // Found by address and not by section and number, so another parcel with the same names is
    // kept.
    meres.erase(std::remove_if(meres.begin(), meres.end(), [mere](const auto& m) { return m.get() == mere; }),
                meres.end());
    // m_meres still holds the address of the erased parcel until this call rebuilds it.
    FillMeres();
}

void XDMPCDialog::OnViewMere() {
    XParcelle* mere = SelectedMere();
    if (!mere) {
        platform::Beep();
        return;
    }
    XDMPCParcelleMereDialog editor(m_doc, *mere, this);
    if (editor.DoModal() == platform::kIdOk) FillMeres();
}

void XDMPCDialog::OnAddFille() {
    XParcelle* mere = SelectedMere();
    if (!mere) return;
    auto fille = std::make_unique<XParcelle>();
    fille->m_strSection = SectionTyped();
    XDMPCParcelleMereDialog editor(m_doc, *fille, this);
    if (editor.DoModal() != platform::kIdOk) return;
    mere->AddFille(std::move(fille));
    // Only the daughters are refilled. FillMeres would move the selection to the last mother.
    FillFilles();
}

// Without a mother there is a beep; with a mother but no selected daughter nothing happens.
// OnViewFille makes the same distinction.
void XDMPCDialog::OnDeleteFille() {
    XParcelle* mere = SelectedMere();
    if (!mere) {
        platform::Beep();
        return;
    }
    XParcelle* fille = SelectedFille();
    if (!fille) return;
    // The question is built from the daughter's texts, so it has to come before RemoveFille; after
    // that call the pointer is not used again except through the refilled list.
    if (!Ask(platform::text::Format("Voulez-vous supprimer la parcelle fille Section %s n° %s",
                                    fille->m_strSection.c_str(), fille->m_strNumero.c_str())))
        return;
    mere->RemoveFille(fille);
    FillFilles();
}

void XDMPCDialog::OnViewFille() {
    XParcelle* fille = SelectedMere() ? SelectedFille() : nullptr;
    if (!SelectedMere()) {
        platform::Beep();
        return;
    }
    if (!fille) return;
    XDMPCParcelleMereDialog editor(m_doc, *fille, this);
    if (editor.DoModal() == platform::kIdOk) FillFilles();
}

void XDMPCDialog::OnAddPoint() {
    auto point = std::make_unique<XPointCalage>();
    XDMPCPointCalageDialog editor(m_doc, *point, this);
    if (editor.DoModal() != platform::kIdOk) return;
    // The point dialog stores its names only when both have coordinates, so a point that reaches
    // the document through here has passed that test.
    m_dmpc.m_arrPointsCalage.push_back(std::move(point));
    FillPoints();
}

void XDMPCDialog::OnDeletePoint() {
    XPointCalage* point = SelectedPoint();
    if (!point) {
        platform::Beep();
        return;
    }
    if (!Ask("Voulez-vous supprimer les points de calage sélectionnés")) return;
    auto& points = m_dmpc.m_arrPointsCalage;
    points.erase(std::remove_if(points.begin(), points.end(), [point](const auto& p) { return p.get() == point; }),
                 points.end());
    FillPoints();
}

void XDMPCDialog::OnViewPoint() {
    XPointCalage* point = SelectedPoint();
    if (!point) {
        platform::Beep();
        return;
    }
    XDMPCPointCalageDialog editor(m_doc, *point, this);
    if (editor.DoModal() == platform::kIdOk) FillPoints();
}

// Gives each cadastre point the name of its terrain point with "R" in front. The points are
// handled one by one: a missing point or a name already taken is reported, and the loop goes on
// with the next.
void XDMPCDialog::OnRenommer() {
    if (!Ask("Voulez-vous renommer les points cadastres en préfixant les points terrains avec la lettre R?"))
        return;
    for (auto& point : m_dmpc.m_arrPointsCalage) {
        CVisee* terrain = m_doc.FindVisee(point->m_strPointTerrain);
        if (!terrain) {
            XMessageBox(kMbInformation, "Le point %s n'existe pas dans le carnet", point->m_strPointTerrain.c_str());
            continue;
        }
        CVisee* cadastre = m_doc.FindVisee(point->m_strPointCadastre);
        if (!cadastre) {
            XMessageBox(kMbInformation, "Le point %s n'existe pas dans le carnet", point->m_strPointCadastre.c_str());
            continue;
        }
        // With terrain point 12 and cadastre point 7, the cadastre point becomes R12 while 12
        // keeps its name.
        const std::string renamed = "R" + terrain->m_strPoint;
        // A pair renamed earlier is passed over silently. Without this test the next lookup would
        // find the cadastre point itself and report its name as taken, so this is what lets the
        // command be run again.
        if (point->m_strPointCadastre == renamed) continue;
        if (m_doc.FindVisee(renamed)) {
            XMessageBox(kMbInformation, "Impossible de renommer le point %s, le point %s existe déjà dans le carnet",
                        point->m_strPointCadastre.c_str(), renamed.c_str());
            continue;
        }
        // Both names change together. The attachment point finds its field book entry by name, so
        // changing one alone would break the link.
        point->m_strPointCadastre = renamed;
        cadastre->m_strPoint = renamed;
    }
    FillPoints();
    // The contours are updated once, after the last rename, and not once for each point.
    for (CContour* contour : m_doc.GetContours())
        contour->UpdatePointsDescription();
}

// ---- 423: the list ----

XDMPCListeDialog::XDMPCListeDialog(CKestDoc& doc, QWidget* parent) : GDialog(kTemplateId, parent), m_doc(doc) {}

QListWidget* XDMPCListeDialog::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool XDMPCListeDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        // Several rows may be selected, which serves the deletion. Viewing and computing take the
        // topmost selected document.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnVoir(); });
    }
    Fill();
    return result;
}

void XDMPCListeDialog::Fill() {
    m_rows.clear();
    // Null entries are left out, so a row number indexes m_rows and not the document's own list:
    // with A, null, B, row 1 is B.
    for (XDMPC* dmpc : m_doc.GetDMPCs())
        if (dmpc) m_rows.push_back(dmpc);
    QListWidget* list = List();
    FillRows(list, m_rows, [](const XDMPC& d) { return d.GetRow(); });
    if (list && list->count() > 0) list->item(0)->setSelected(true);
}

// The selected documents from top to bottom, as pointers the site still owns; they must not be
// kept beyond a deletion.
std::vector<XDMPC*> XDMPCListeDialog::Selected() const {
    std::vector<XDMPC*> selected;
    const QListWidget* list = List();
    if (!list) return selected;
    for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < m_rows.size(); ++i)
        if (list->item(i)->isSelected()) selected.push_back(m_rows[static_cast<std::size_t>(i)]);
    return selected;
}

// Tells the user when nothing is selected and returns null, so the caller can simply stop.
XDMPC* XDMPCListeDialog::GetSelectedDMPC() const {
    const std::vector<XDMPC*> selected = Selected();
    if (selected.empty()) {
        XMessageBox(kMbInformation, "%s", "Vous devez sélectionner un DMPC dans la liste");
        return nullptr;
    }
    return selected.front();
}

bool XDMPCListeDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kNouveau: OnNouveau(); return true;
        case kSupprimer: OnSupprimer(); return true;
        case kVoir: OnVoir(); return true;
        case kGenererDMPC: OnGenerer(); return true;
        case kGenererDA: OnFichiersDA(); return true;
        case kImprimer: OnImprimer(); return true;
        case kCalculerSuperficies: OnCalculerSuperficies(); return true;
        case kExportWord: return true;
        default: break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void XDMPCListeDialog::OnNouveau() {
    auto dmpc = std::make_unique<XDMPC>();
    // The link to the site is set before the editor opens, so the new document already has it
    // while it is being edited.
    dmpc->m_pDoc = &m_doc;
    XDMPCDialog editor(m_doc, *dmpc, this);
    if (editor.DoModal() != platform::kIdOk) return;
    m_doc.AddDMPC(std::move(dmpc));
    Fill();
}

void XDMPCListeDialog::OnSupprimer() {
    const std::vector<XDMPC*> selected = Selected();
    if (XMessageBox(kMbOkCancel | kMbQuestion, "%s", "Voulez-vous supprimer les dmpc sélectionnés") !=
        platform::kIdOk)
        return;
    // The loop runs over a copy of the selection, so removing entities does not disturb it.
    // RemoveFromDatabase comes first because it needs the object; after RemoveEntity the pointer
    // is not used again.
    for (XDMPC* dmpc : selected) {
        dmpc->RemoveFromDatabase();
        m_doc.RemoveEntity(dmpc);
        m_doc.MarkCadastreModified();
    }
    // Rebuilds m_rows, which until now still holds the removed documents.
    Fill();
}

void XDMPCListeDialog::OnVoir() {
    const std::vector<XDMPC*> selected = Selected();
    if (selected.empty()) return;
    XDMPCDialog editor(m_doc, *selected.front(), this);
    if (editor.DoModal() != platform::kIdOk) return;
    // Reached on OK only; a cancelled dialog does not mark the cadastre as modified.
    m_doc.MarkCadastreModified();
    Fill();
}

void XDMPCListeDialog::OnCalculerSuperficies() {
    XDMPC* dmpc = GetSelectedDMPC();
    if (!dmpc) return;
    // A document without members has no drawing to take the daughters' faces from, so the user is
    // told to generate it first.
    if (dmpc->Members().empty()) {
        XMessageBox(kMbInformation, "%s",
                    "Le DMPC doit être générer pour créer les contours des parcelles cadastrales filles");
        return;
    }
    dmpc->ComputeDaughterContours(m_doc, [this](XParcelle& fille, const XPolyline& face) {
        // The inner function lets MakeDaughterContour ask for a name and a colour without knowing
        // the dialog. Both are references, so the dialog works on the caller's own values, and
        // false tells it that the user cancelled.
        return MakeDaughterContour(m_doc, fille, face, [this](std::string& name, std::int16_t& colour) {
            CPolyContourDialog dialog(name, colour, this);
            return dialog.DoModal() == platform::kIdOk;
        });
    });
}

// ---- 426: the choice of one document ----

XDMPCSelectionDialog::XDMPCSelectionDialog(CKestDoc& doc, int& chosen, QWidget* parent)
    : GDialog(kTemplateId, parent), m_doc(doc), m_nChosen(chosen) {}

QListWidget* XDMPCSelectionDialog::List() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kList));
}

bool XDMPCSelectionDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    if (QListWidget* list = List()) {
        for (const XDMPC* dmpc : m_doc.GetDMPCs())
            list->addItem(QString::fromStdString(dmpc->GetRow()));
        // The first document is preselected, so OK pressed at once chooses row 0.
        if (list->count() > 0) list->setCurrentRow(0);
    }
    return result;
}

void XDMPCSelectionDialog::OnOK() {
    const QListWidget* list = List();
    // The result is a row number and not a pointer; it is -1 when the list is absent or has no
    // current row. It is written on OK only.
    m_nChosen = list ? list->currentRow() : -1;
    GDialog::OnOK();
}
