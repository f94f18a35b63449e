/*
 * Computes a scale factor for the site at one reference position and edits the correction settings
 * held in the field book's header. Opening proposes a position from the drawing or the sights, and
 * the user can replace it with a station or a sight. Calculer converts that position to geographic
 * coordinates, takes the projection's scale there, multiplies it by the height reduction and puts
 * the product in the factor field. Because the fields are bound to the header itself, the values
 * saved at opening are what OnCancel relies on. The last row of the projection list is not a
 * system but the way into the projection editor.
 */
#include "compute/ui/CCalculModuleLineaire.h"

#include "compute/CStationVavo.h"
#include "compute/ui/CListeStationDialog.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CListeViseeDialog.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GridFolder.h"
#include "geodesy/ui/CProjectionDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An empty name and the "none" name both count as no grid, and both grids must be absent for the
// result to be true.
bool NamesNoGrid(const CAssociationEllipseProjection& s) {
    return (s.m_strGrilleTransformation.empty() || IsNoGridName(s.m_strGrilleTransformation)) &&
           (s.m_strGrilleGeoide.empty() || IsNoGridName(s.m_strGrilleGeoide));
}

// Loads a new copy at each call, so that changes saved by the projection editor are seen without
// any cache to refresh.
CTableParametresProjection CurrentTable() {
    CTableParametresProjection table;
    LoadCurrentTable(table);
    return table;
}

std::string GridOf(const QComboBox* combo) {
    return combo->currentIndex() <= 0 ? std::string() : combo->currentText().toStdString();
}
} // namespace

// The field book and drawing are dereferenced here, so the document must already have both.
CCalculModuleLineaire::CCalculModuleLineaire(CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_drawing(*DrawingOf(&doc)) {}

QComboBox* CCalculModuleLineaire::Combo(int id) const {
    return qobject_cast<QComboBox*>(GetDlgItem(id));
}

bool CCalculModuleLineaire::OnInitDialog() {
    CHeader& header = m_fieldBook.m_header;
    // Saved before any field is bound to the header, since from then on the fields can change
    // these values.
    m_nCorrectionsAvant = header.m_nCorrections;
    m_dFacteurAvant = header.m_dFacteurEchelle;
    m_dRefractionAvant = header.m_dCoefRefraction;
    AddField(kX, &m_x)->SetDigits(15, 3);
    AddField(kY, &m_y)->SetDigits(15, 3);
    AddField(kZ, &m_z)->SetDigits(15, 3);
    AddField(kModule, &m_module)->SetDigits(15, 8);
    AddField(kReduction, &m_reduction)->SetDigits(15, 8);
    // Both correction fields are bound to the same 16-bit word and told apart by the next
    // argument, 0 or 1. Putting that one word back on Cancel therefore restores both.
    auto* corrections = reinterpret_cast<std::int16_t*>(&header.m_nCorrections);
    AddField(kCorrectionEchelle, corrections, 0, 0);
    AddField(kCorrectionRefraction, corrections, 1, 0);
    AddField(kFacteur, &header.m_dFacteurEchelle)->SetDigits(15, 8);
    AddField(kCoefRefraction, &header.m_dCoefRefraction)->SetDigits(15, 8);

    m_module = m_reduction = 1.0;
    m_x = m_y = m_z = 0.0;
    const auto box = m_drawing.GetExtents(false);
    // One extent above zero is enough, so a drawing made of a single horizontal line still gives
    // its middle. From x 1000 to 1200 the proposed x is 1100. A drawing with no extent falls
    // through to the sights.
    if (box[2] > box[0] || box[3] > box[1]) {
        m_x = (box[0] + box[2]) / 2;
        m_y = (box[1] + box[3]) / 2;
        m_z = 100.0;
    } else if (m_fieldBook.GetViseeCount() > 0) {
        // The bounds start reversed so that the first sight sets both of them. If no sight could
        // be read they stay reversed, the test after the loop fails and the position remains at
        // zero.
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = std::numeric_limits<double>::lowest(), yMax = xMax;
        for (std::size_t i = 0; i < m_fieldBook.GetViseeCount(); ++i) {
            const CVisee* v = m_fieldBook.GetViseeAt(i);
            if (!v) continue;
            xMin = std::min(xMin, v->m_dXpt), xMax = std::max(xMax, v->m_dXpt);
            yMin = std::min(yMin, v->m_dYpt), yMax = std::max(yMax, v->m_dYpt);
        }
        if (xMax >= xMin) {
            m_x = (xMin + xMax) / 2;
            m_y = (yMin + yMax) / 2;
            m_z = 100.0;
        }
    }
    const bool result = GModalDialog::OnInitDialog();

    ReadKeyGPSGrilles(m_strSysteme, m_strGrille, m_strGeoide);
    FillProjections();
    QComboBox* projection = Combo(kProjection);
    projection->setCurrentIndex(projection->findText(Q(m_strSysteme), Qt::MatchExactly));
    const CTableParametresProjection table = CurrentTable();
    // Grids named by the system replace those of the settings. If the system names just one, the
    // other text is replaced as well, because the two are taken as a pair.
    if (const int at = table.FindSysteme(m_strSysteme); at >= 0) {
        const CAssociationEllipseProjection& s = table.m_Systemes[size_t(at)];
        m_bFreeGrids = NamesNoGrid(s);
        if (!m_bFreeGrids) {
            m_strGrille = s.m_strGrilleTransformation;
            m_strGeoide = s.m_strGrilleGeoide;
        }
    }
    const QString none = Q(NoGridName());
    // One list at a time: the extension lists must outlive the listing. The
    // folder is read by its path; the current folder stays where it is.
    const auto fill = [&none](QComboBox* combo, std::initializer_list<std::string_view> extensions,
                              const std::string& text) {
        combo->clear();
        combo->addItem(none);
        for (const std::string& name : ListGridFiles(extensions))
            combo->addItem(Q(name));
        // A grid file that is no longer in the folder falls back to row 0, the "none" entry.
        const int at = combo->findText(Q(text), Qt::MatchExactly);
        combo->setCurrentIndex(at >= 0 ? at : 0);
    };
    fill(Combo(kGrille), {".mnt"}, m_strGrille);
    fill(Combo(kGeoide), kGeoidGridExtensions, m_strGeoide);
    // The last row opens the editor, so the handler is not run for it at opening, nor when the
    // saved system was not found and the index is -1.
    if (projection->currentIndex() >= 0 && projection->currentIndex() < projection->count() - 1)
        OnProjectionChanged();
    // The line edit exists only when the combo is editable; otherwise there is nothing to connect.
    if (QLineEdit* typed = projection->lineEdit())
        QObject::connect(typed, &QLineEdit::textEdited, this, [this] { OnProjectionTyped(); });
    DisplayFields(true);
    return result;
}

void CCalculModuleLineaire::FillProjections() {
    QComboBox* projection = Combo(kProjection);
    projection->clear();
    for (const auto& s : CurrentTable().m_Systemes)
        projection->addItem(Q(s.m_strNom));
    // This entry must stay last: the other methods recognise it by its position, count() - 1, and
    // not by its text.
    projection->addItem(Q(GetString(53388)));
}

bool CCalculModuleLineaire::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated()) return false;
    const int id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kProjection && code == platform::kNotifySelChange) {
        OnProjectionChanged();
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kCalculer:
            Calculer();
            return true;
        case kStation:
            PickStation();
            return true;
        case kVisee:
            PickVisee();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// Handles both a real system and the editor entry. After the editor closes, it carries on with the
// newly selected row, so the grids are updated in the same call.
void CCalculModuleLineaire::OnProjectionChanged() {
    QComboBox* projection = Combo(kProjection);
    if (projection->count() > 0 && projection->currentIndex() == projection->count() - 1) {
        const int result = RunProjectionEditor(this);
        // The editor may have saved even when cancelled: always read it again.
        FillProjections();
        // With OK the last system is selected, otherwise the first. If the table now holds four
        // systems, the list has five rows and row 3 is chosen, just before the editor entry.
        projection->setCurrentIndex(result == platform::kIdOk ? std::max(0, projection->count() - 2) : 0);
        if (projection->count() <= 1) return; // no system at all
    }
    const CTableParametresProjection table = CurrentTable();
    const int at = table.FindSysteme(projection->currentText().toStdString());
    if (at < 0) return;
    const CAssociationEllipseProjection& s = table.m_Systemes[size_t(at)];
    m_bFreeGrids = NamesNoGrid(s);
    for (auto [id, name] :
         {std::pair{kGrille, &s.m_strGrilleTransformation}, std::pair{kGeoide, &s.m_strGrilleGeoide}}) {
        // A grid that is not in the list leaves the present choice in place, unlike at opening,
        // where the list goes back to "none".
        const int row = Combo(id)->findText(Q(*name), Qt::MatchExactly);
        if (row >= 0) Combo(id)->setCurrentIndex(row);
    }
    // An editable system leaves both lists open even when it names grids; a fixed system locks
    // them unless it names none.
    const bool free = s.m_bEditable || m_bFreeGrids;
    Combo(kGrille)->setEnabled(free);
    Combo(kGeoide)->setEnabled(free);
}

// Typing in the combo does not choose a system: the selection goes back to the one in the saved
// settings. textEdited is not emitted for changes made by code, so setting the row does not call
// this again.
void CCalculModuleLineaire::OnProjectionTyped() {
    std::string system, grid, geoid;
    ReadKeyGPSGrilles(system, grid, geoid);
    QComboBox* projection = Combo(kProjection);
    const int at = projection->findText(Q(system), Qt::MatchExactly);
    if (at >= 0) projection->setCurrentIndex(at);
}

void CCalculModuleLineaire::PickStation() {
    // Stays at -1 unless the list dialog stores a choice, so an OK without a selection changes
    // nothing.
    int index = -1;
    CListeStationDialog dialog(&index, this, &m_fieldBook);
    if (dialog.Run() != platform::kIdOk || index < 0) return;
    const CStationVavo* s = m_fieldBook.GetStationAt(static_cast<std::size_t>(index));
    if (!s) return;
    m_x = s->m_dXst, m_y = s->m_dYst, m_z = s->m_dZst;
    // Only the three coordinates are shown again, which leaves the text in the other fields
    // untouched.
    for (int id : {kX, kY, kZ})
        DisplayField(static_cast<unsigned>(id));
}

void CCalculModuleLineaire::PickVisee() {
    int index = -1;
    CListeViseeDialog dialog(&index, this, &m_fieldBook);
    if (dialog.Run() != platform::kIdOk || index < 0) return;
    const CVisee* v = m_fieldBook.GetViseeAt(static_cast<std::size_t>(index));
    if (!v) return;
    m_x = v->m_dXpt, m_y = v->m_dYpt, m_z = v->m_dZpt;
    for (int id : {kX, kY, kZ})
        DisplayField(static_cast<unsigned>(id));
}

// Each failure returns before the factor field is written, so the previous factor stays. The order
// is fixed: check the fields, load the system, apply the grids, convert the position, then derive
// the two factors.
bool CCalculModuleLineaire::Calculer() {
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return false;
    }
    QComboBox* projection = Combo(kProjection);
    // Refuses both an empty selection and the editor entry in the last row, neither of which is a
    // system.
    if (projection->currentIndex() < 0 || projection->currentIndex() == projection->count() - 1) return false;
    const std::string name = projection->currentText().toStdString();
    const std::string grid = GridOf(Combo(kGrille)), geoid = GridOf(Combo(kGeoide));
    CAssociationEllipseProjection system;
    // A name the table no longer holds would compute in its first system.
    if (!system.Load(name)) return false;
    // The grids chosen in the dialog are applied after Load, so that they act on the loaded system
    // and are in place before the conversion.
    if (!grid.empty()) system.LoadGrilleTransformation(grid);
    if (!geoid.empty()) system.LoadGrilleGeoide(geoid);
    double lambda = 0, phi = 0, h = 0;
    if (!system.PlanaireToGeographiqueWGS84(m_x, m_y, m_z, lambda, phi, h)) return false;
    double gamma = 0, k = 0;
    // The scale is taken at the geographic position just found. If it cannot be had, the module
    // keeps its present value, which is 1.0 at opening.
    if (system.GetEchelleConvergence(lambda, phi, gamma, k)) m_module = k;
    // At h = 100 m this is 6367250 / 6367350, about 0.99998429. With a projection scale of 0.9999
    // the proposed factor is then 0.99988430.
    m_reduction = kRayonTerrestre / (kRayonTerrestre + h);
    // The product goes through the control as text with eight decimals, and CheckField follows so
    // that the field bound to the header takes it up.
    platform::SetControlText(GetDlgItem(kFacteur),
                             Q(platform::text::Format("%.8lf", m_module * m_reduction)));
    CheckField(kFacteur);
    DisplayField(kModule);
    DisplayField(kReduction);
    return true;
}

void CCalculModuleLineaire::OnCancel() {
    // What "Calculer" or the fields wrote into the header goes back.
    CHeader& header = m_fieldBook.m_header;
    // The bound fields wrote straight into the header, so all three settings are put back before
    // the base class ends the dialog.
    header.m_nCorrections = m_nCorrectionsAvant;
    header.m_dFacteurEchelle = m_dFacteurAvant;
    header.m_dCoefRefraction = m_dRefractionAvant;
    GModalDialog::OnCancel();
}
