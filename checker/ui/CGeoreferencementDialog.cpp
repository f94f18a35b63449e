/*
 * Fits a Helmert transformation to observations the user selects, then applies it to the drawing
 * and adds the resulting points to the field book. The dialog works on a CHelmert and two code
 * strings owned by RunGeoreferencement, so the computed values outlive it. OnInitDialog binds the
 * fields and fills the lists; OnCalculer builds a coordinate system from the chosen projection and
 * grids, runs the fit and enables OK. The drawing is changed after two agreements: OK in the
 * dialog, then Yes to the question that follows.
 */
#include "checker/ui/CGeoreferencementDialog.h"

#include "checker/lorvex/Georeferencement.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GridFolder.h"
#include "platform/gui/Commands.h"
#include "platform/gui/DialogFields.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QComboBox>

#include <memory>

namespace {

constexpr unsigned kNoGrid = 53237;

// "Aucune" then the geodesy folder's grids of those extensions; the grid
// named in the settings is selected, else the first line.
void FillGridList(QComboBox* combo, std::initializer_list<std::string_view> extensions,
                  const std::string& chosen) {
    if (!combo) return;
    combo->clear();
    combo->addItem(QString::fromStdString(::GetString(kNoGrid)));
    for (const std::string& name : ListGridFiles(extensions))
        combo->addItem(QString::fromStdString(name));
    const int i = chosen.empty() ? -1 : combo->findText(QString::fromStdString(chosen), Qt::MatchExactly);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

// The grid of a list: none when "Aucune" (the first line) is chosen.
std::string GridOf(const QComboBox* combo) {
    // The test is on the position, not the text, so the wording of the first line may change
    // freely. A missing combo or an empty selection (-1) also means no grid.
    return !combo || combo->currentIndex() <= 0 ? std::string() : combo->currentText().toStdString();
}

} // namespace

CGeoreferencementDialog::CGeoreferencementDialog(CHelmert& helmert, CKestDoc& doc, std::string& codeCalage,
                                                 std::string& codeTransforme, QWidget* parent)
    : GDialog(kTemplateId, parent), m_helmert(helmert), m_doc(doc), m_strCodeCalage(codeCalage),
      m_strCodeTransforme(codeTransforme) {}

CGeoreferencementDialog::~CGeoreferencementDialog() = default;

bool CGeoreferencementDialog::OnInitDialog() {
    // The numeric fields point straight at members of the caller's CHelmert, the object OnCalculer
    // hands to the computation, so DisplayFields can show the results with no copying.
    AddField(kEcartMax, &m_helmert.m_dEcartMax)->SetDigits(12, 3);
    AddField(kAlteration, &m_helmert.m_dAlterationLineaire)->SetDigits(12, 4);
    AddField(kEcartMoyen, &m_helmert.m_dEcartMoyen)->SetDigits(12, 3);
    AddField(kEmq, &m_helmert.m_dEMQ)->SetDigits(12, 3);
    AddField(kEchelle, &m_helmert.m_nEchelle, 0, 0);
    AddField(kCodeCalage, m_strCodeCalage, 0);
    AddField(kCodeTransforme, m_strCodeTransforme, 0);
    const bool result = GDialog::OnInitDialog();
    platform::EnableItem(*this, platform::kIdOk, false);

    // Null entries and observations that do not qualify are skipped. The vector holds plain
    // pointers to observations the field book keeps, and it is a member because the grid is given
    // its address below; it must be filled before ShowViseeList.
    for (std::ptrdiff_t i = 0, n = FieldBookOf(&m_doc)->m_arrVisees.GetCount(); i < n; ++i)
        if (CVisee* v = FieldBookOf(&m_doc)->m_arrVisees.GetAt(i); v && EstViseeGeoreferencable(*v))
            m_candidates.push_back(v);
    m_pGrid = new CCarnetView(&m_doc, this, "CALIBRATION");
    m_pGrid->AttachToControl(GetDlgItem(kListe), FieldBookOf(&m_doc), nullptr);
    m_pGrid->ShowViseeList(&m_candidates);

    // The three saved names only preselect entries in the combos; OnCalculer reads the combos
    // themselves.
    ReadKeyGPSGrilles(m_strProjection, m_strGrille, m_strGeoide);
    if (auto* systems = qobject_cast<QComboBox*>(GetDlgItem(kProjection))) {
        CTableParametresProjection table;
        LoadCurrentTable(table);
        systems->clear();
        for (const CAssociationEllipseProjection& system : table.m_Systemes)
            systems->addItem(QString::fromStdString(system.m_strNom));
        // When the saved projection is not in the table, findText gives -1 and nothing is
        // selected; OnCalculer then refuses to run until the user picks one.
        systems->setCurrentIndex(
            systems->findText(QString::fromStdString(m_strProjection), Qt::MatchExactly));
    }
    FillGridList(qobject_cast<QComboBox*>(GetDlgItem(kGrille)), {".mnt"}, m_strGrille);
    FillGridList(qobject_cast<QComboBox*>(GetDlgItem(kGeoide)), kGeoidGridExtensions, m_strGeoide);
    return result;
}

// An invalid field, a missing projection or an empty selection each return before the fit, leaving
// the OK button in the state it had.
void CGeoreferencementDialog::OnCalculer() {
    // A result of 0 means that no field is invalid; otherwise it is the id of the control to
    // return to.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    const auto* systems = qobject_cast<QComboBox*>(GetDlgItem(kProjection));
    if (!systems || systems->currentIndex() < 0) {
        XMessageBox(kMbIconInformation, "%s", "Vous devez sélectionner une projection");
        return;
    }
    const std::string name = systems->currentText().toStdString();
    const std::string grid = GridOf(qobject_cast<QComboBox*>(GetDlgItem(kGrille)));
    const std::string geoid = GridOf(qobject_cast<QComboBox*>(GetDlgItem(kGeoide)));
    auto system = std::make_unique<CAssociationEllipseProjection>();
    if (!system->Load(name)) {
        const CAssociationEllipseProjection* current = FieldBookOf(&m_doc)->GetCoordinateSystem();
        XMessageBoxId(kMbIconInformation, 53001, current ? current->m_strNom.c_str() : "");
    }
    // An empty name stands for the "Aucune" line, so no grid is loaded for it.
    if (!grid.empty()) system->LoadGrilleTransformation(grid);
    if (!geoid.empty()) system->LoadGrilleGeoide(geoid);

    // The fit uses the lines selected in the grid, not the whole candidate list. A missing grid is
    // treated like an empty selection.
    const std::vector<CVisee*> selected = m_pGrid ? m_pGrid->GetSelectedVisees() : std::vector<CVisee*>{};
    if (selected.empty()) {
        XMessageBoxId(kMbIconInformation, 53145);
        return;
    }
    if (selected.size() < 6)
        XMessageBox(kMbIconInformation,
                    "Vous devez renseigner au moins 6 points homologues, vous en avez sélectionné que %d",
                    static_cast<int>(selected.size()));
    // The scale field is reduced to a flag: 0 passes false, any other value passes true.
    CalculerHelmertGeoreferencement(m_helmert, *system, selected, m_helmert.m_nEchelle != 0);
    platform::EnableItem(*this, platform::kIdOk, true);
    // The fit wrote into m_helmert, not into the controls, so the fields have to be shown again.
    DisplayFields(true);
}

bool CGeoreferencementDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        platform::CommandId(wParam) == kCalculer) {
        OnCalculer();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

// Returns true once the drawing has been transformed. Cancelling the dialog, declining the
// question, having no drawing or a failed transformation all return false, and no point is added
// in those cases.
bool RunGeoreferencement(CKestDoc& doc, platform::drawing::DgnDatabase* drawing, QWidget* parent,
                         const std::function<void()>& repaint) {
    // These are declared outside the inner block because the dialog holds references to them and
    // their values are needed after it is destroyed. The two codes are the starting texts of their
    // fields.
    CHelmert helmert;
    std::string codeCalage = "FSPIT", codeTransforme = "LAMBERT";
    {
        CGeoreferencementDialog dialog(helmert, doc, codeCalage, codeTransforme, parent);
        if (dialog.DoModal() != platform::kIdOk) return false;
    }
    if (XMessageBox(
            kMbYesNo | kMbIconQuestion, "%s",
            "Voulez-vous modifier le dessin avec la transformation de helmert calculée et générer les "
            "points homologues?") != kIdYes)
        return false;
    if (!drawing) return false;
    // The drawing comes first: points are created only after the transformation has succeeded, so
    // a failure leaves the field book unchanged.
    if (!AppliquerHelmertAuDessin(*drawing, helmert)) {
        XMessageBeep(0);
        return false;
    }
    // AddVisee receives the unique_ptr itself and can take the point over, so the code afterwards
    // relies on the pointer returned through kept and no longer on point. A null kept means there
    // is no observation to apply codes to.
    for (std::unique_ptr<CVisee>& point : CreerPointsHomologues(helmert, codeCalage, codeTransforme)) {
        CVisee* kept = nullptr;
        FieldBookOf(&doc)->AddVisee(point, -1, 0, &kept);
        if (kept) CodedEditsOf(&doc)->ApplyObservationCodes(kept, nullptr, false);
    }
    if (repaint) repaint();
    return true;
}
