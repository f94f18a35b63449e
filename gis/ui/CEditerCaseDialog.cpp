/*
 * Edits the identification records and the streets of one sheet box through bound fields. The
 * record dialog binds most fields straight to the box and passes dates and the sheet kind through
 * members of its own, which StoreEditedValues converts back. The street dialog edits a working
 * copy, m_voie, that ShowStreet loads and StoreSelected writes back at the index m_nSelection, so
 * storing must come before the selection moves. EditCase and EditVoies run the dialogs and refresh
 * the box's street cells after OK.
 */
#include "gis/ui/CEditerCaseDialog.h"

#include "document/XAppServices.h"
#include "gis/sheets/XCaseDocument.h"
#include "gis/streets/CFantoirNatureHandler.h"
#include "gis/streets/XCaseStreets.h"
#include "gis/ui/CAdoListeFantoirVoieDialog.h"
#include "platform/gui/Commands.h"
#include "platform/gui/DialogFields.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QListWidget>

namespace {

const char* kProjections[] = {"L93", "LZ1", "LZ2", "LZ3", "LZ4", "U20", "U22", "U40", "PEN", "PRO", "___"};
const char* kQualifications[] = {"C", "P", "D", "E", "F", "G", "H", "I", "J", "X"};
const char* kOrigines[] = {"V2+", "V3"};
const char* kTypesPlan[] = {"BDU", "EGS"};
const char* kTypesFeuille[] = {"Folio", "Casé", "Autre"};

// The size is deduced from the array, so a choice added to a list above is counted without a
// number to update.
template <std::size_t N>
int Count(const char* (&)[N]) {
    return static_cast<int>(N);
}

std::string Trimmed(const std::string& text) {
    return std::string(platform::text::Trim(text));
}

// The two date types take their parts in opposite orders: year, month, day for the record and day,
// month, year for the field. A record without a date gives an unset field date.
XDate ToEditDate(const XCaseDate& date) {
    XDate edited;
    int year = 0, month = 0, day = 0;
    if (date.GetDate(year, month, day)) edited.SetDate(day, month, year);
    return edited;
}

// An unset field date gives a default XCaseDate, so clearing the field clears the record's date as
// well.
XCaseDate FromEditDate(const XDate& edited) {
    XCaseDate date;
    if (!edited.IsSet()) return date;
    int day = 0, month = 0, year = 0;
    edited.GetDate(day, month, year);
    date.SetDate(year, month, day);
    return date;
}

// The controls of the networks' depths and dates, column after column.
constexpr unsigned kEleDepths = 4320, kEleDates = 4324;
// The ids of a group follow each other without a gap. With five dates in m_datesGaz, the depths
// take 4330 to 4334 and the dates 4335 to 4339, so the array sizes and these bases have to change
// together.
constexpr unsigned kGazDepths = 4330, kGazDates = 4335;
constexpr unsigned kAutDepths = 4340, kAutDates = 4342;
constexpr unsigned kGazBranchement = 4344, kGazPrecision1 = 4345, kGazPrecision2 = 4346;

// Without application services the answer is 0, the value for which OnAjouterVoie refuses to add a
// street.
int StreetDirectoryOption() {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions().m_nFantoir : 0;
}

// One handler is built at the first call and shared by the later ones.
CFantoirNatureHandler& StreetTypes() {
    static CFantoirNatureHandler types;
    return types;
}

} // namespace

// --- The box's records ---

CEditerCaseDialog::CEditerCaseDialog(XCase& box, QWidget* parent) : GDialog(kTemplateId, parent), m_box(box) {}

std::string CEditerCaseDialog::SheetKindText(const std::string& code) {
    if (code == "0") return "Folio";
    if (code == "1") return "Casé";
    return "Autre";
}

// Not an exact inverse of SheetKindText: a record holding "2" is shown as "Autre" and is stored as
// "3".
std::string CEditerCaseDialog::SheetKindCode(const std::string& text) {
    if (text == "Folio") return "0";
    if (text == "Casé") return "1";
    return "3";
}

// A text field's size counts the character the field keeps for its end:
// at most N characters is N + 1.
bool CEditerCaseDialog::OnInitDialog() {
    CIDFICH* fich = m_box.m_idFich;
    CIDLOC& loc = m_box.m_idLoc;
    CIDFDP& fdp = m_box.m_idFdp;
    AddField(kNom, fich[XCase::kFp2].m_strNom, 28);
    // Row n holds the creation and update controls of m_idFich[n], so the rows must keep the order
    // of that array. Size 5 leaves room for a four-digit year.
    const unsigned years[4][2] = {{4271, 4272}, {4275, 4501}, {4502, 4503}, {4504, 4505}};
    for (int network = 0; network < 4; ++network) {
        AddField(years[network][0], fich[network].m_strCreation, 5);
        AddField(years[network][1], fich[network].m_strMiseAJour, 5);
    }
    AddField(4273, loc.m_strCentre, 34);
    AddField(4274, loc.m_strAgence, 34);
    // The choices carry no surrounding spaces, so the stored text is trimmed before it is bound to
    // them. The trimming is done in the box's record itself.
    loc.m_strProjection = Trimmed(loc.m_strProjection);
    fdp.m_strOrigine = Trimmed(fdp.m_strOrigine);
    AddField(kProjection, loc.m_strProjection, 0)->SetChoices(Count(kProjections), kProjections);
    AddField(kQualification, loc.m_strQualification, 0)->SetChoices(Count(kQualifications), kQualifications);
    AddField(kOrigine, fdp.m_strOrigine, 0)->SetChoices(Count(kOrigines), kOrigines);
    AddField(kTypePlan, fdp.m_strTypePlan, 0)->SetChoices(Count(kTypesPlan), kTypesPlan);
    // The field shows a word while the record keeps a code, so it is bound to a member and not to
    // the record.
    m_strTypeFeuille = SheetKindText(fdp.m_strTypeFeuille);
    AddField(kTypeFeuille, m_strTypeFeuille, 0)->SetChoices(Count(kTypesFeuille), kTypesFeuille);
    m_dateFdp = ToEditDate(fdp.m_dateMiseAJour);
    AddField(kDateMaj, &m_dateFdp);
    AddField(4283, fdp.m_strZone, 26);
    AddField(4284, fdp.m_strSecteur, 26);
    // The networks' groups are kept in the box's network records, which
    // they match field for field, rather than lost when the dialog closes.
    for (unsigned i = 0; i < m_datesEle.size(); ++i) {
        AddField(kEleDepths + i, m_box.m_idEle.m_strProfondeur[i], 0);
        m_datesEle[i] = ToEditDate(m_box.m_idEle.m_dateMiseAJour[i]);
        AddField(kEleDates + i, &m_datesEle[i]);
    }
    for (unsigned i = 0; i < m_datesGaz.size(); ++i) {
        AddField(kGazDepths + i, m_box.m_idGaz.m_strProfondeur[i], 0);
        m_datesGaz[i] = ToEditDate(m_box.m_idGaz.m_dateMiseAJour[i]);
        AddField(kGazDates + i, &m_datesGaz[i]);
    }
    AddField(kGazBranchement, m_box.m_idGaz.m_strBranchement, 0);
    AddField(kGazPrecision1, m_box.m_idGaz.m_strPrecision1, 0);
    AddField(kGazPrecision2, m_box.m_idGaz.m_strPrecision2, 0);
    for (unsigned i = 0; i < m_datesAut.size(); ++i) {
        AddField(kAutDepths + i, m_box.m_idAut.m_strProfondeur[i], 0);
        m_datesAut[i] = ToEditDate(m_box.m_idAut.m_dateMiseAJour[i]);
        AddField(kAutDates + i, &m_datesAut[i]);
    }
    // The fields are declared before the base class sets the dialog up; the scale, which is bound
    // to no field, is written to its control afterwards.
    if (!GDialog::OnInitDialog()) return false;
    // A stored scale of 2 shows "200" and other values show "500". StoreEditedValues does not read
    // this text back.
    platform::SetItemText(*this, kEchelle, loc.m_nEchelle == 2 ? "200" : "500");
    return true;
}

// Only the values edited through members need this step, since the other fields are bound to the
// records themselves. Both callers check the fields first, so that the members hold valid input.
void CEditerCaseDialog::StoreEditedValues() {
    m_box.m_idFdp.m_strTypeFeuille = SheetKindCode(m_strTypeFeuille);
    m_box.m_idFdp.m_dateMiseAJour = FromEditDate(m_dateFdp);
    for (std::size_t i = 0; i < m_datesEle.size(); ++i)
        m_box.m_idEle.m_dateMiseAJour[i] = FromEditDate(m_datesEle[i]);
    for (std::size_t i = 0; i < m_datesGaz.size(); ++i)
        m_box.m_idGaz.m_dateMiseAJour[i] = FromEditDate(m_datesGaz[i]);
    for (std::size_t i = 0; i < m_datesAut.size(); ++i)
        m_box.m_idAut.m_dateMiseAJour[i] = FromEditDate(m_datesAut[i]);
}

void CEditerCaseDialog::OnOK() {
    // The result is the id of the first field in error, or 0 when there is none. On an error the
    // dialog stays open with the focus on that field.
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    StoreEditedValues();
    // The name is typed once, for the kFp2 record, and copied to the other three so that the four
    // agree. This must precede the update of the cells, which are the lasting form of the records.
    for (int network : {XCase::kEl2, XCase::kGz2, XCase::kAr2})
        m_box.m_idFich[network].m_strNom = m_box.m_idFich[XCase::kFp2].m_strNom;
    m_box.UpdateIdentificationCells();
    EndDialog(platform::kIdOk);
}

void CEditerCaseDialog::OnGeneraliser() {
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 58995) != kIdYes) return;
    if (const unsigned invalid = GetFirstInvalidField()) {
        SetFocusField(invalid, true);
        return;
    }
    // The box's own records are brought up to date first, because the loop below copies from them
    // and not from the controls.
    StoreEditedValues();
    XCaseDocument* cases = m_box.CaseDocument();
    if (!cases) return;
    const CIDFICH& fich = m_box.m_idFich[XCase::kFp2];
    const CIDLOC& loc = m_box.m_idLoc;
    const CIDFDP& fdp = m_box.m_idFdp;
    // Copied are the kFp2 texts and years, the location and the plan data. The sheet's name, its
    // scale and the depths and dates of the networks are left alone, so each sheet keeps its own.
    for (XCase* other : cases->GetCases()) {
        if (other == &m_box) continue;
        CIDFICH& to = other->m_idFich[XCase::kFp2];
        to.m_strTexte2 = fich.m_strTexte2;
        to.m_strCreation = fich.m_strCreation;
        to.m_strMiseAJour = fich.m_strMiseAJour;
        other->m_idLoc.m_strCentre = loc.m_strCentre;
        other->m_idLoc.m_strAgence = loc.m_strAgence;
        other->m_idLoc.m_strProjection = loc.m_strProjection;
        other->m_idLoc.m_strQualification = loc.m_strQualification;
        other->m_idFdp.m_strOrigine = fdp.m_strOrigine;
        other->m_idFdp.m_strTypePlan = fdp.m_strTypePlan;
        other->m_idFdp.m_strTypeFeuille = fdp.m_strTypeFeuille;
        other->m_idFdp.m_dateMiseAJour = fdp.m_dateMiseAJour;
        other->m_idFdp.m_strZone = fdp.m_strZone;
        other->m_idFdp.m_strSecteur = fdp.m_strSecteur;
        other->UpdateIdentificationCells();
    }
}

void CEditerCaseDialog::OnEditerVoies() {
    CEditerVoiesDialog streets(m_box, this);
    if (streets.Run() == platform::kIdOk) streets::RefreshCaseCells(m_box);
}

bool CEditerCaseDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (static_cast<int>(platform::CommandId(wParam))) {
        case kGeneraliser:
            OnGeneraliser();
            return true;
        case kEditerVoies:
            OnEditerVoies();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

// --- The box's streets ---

CEditerVoiesDialog::CEditerVoiesDialog(XCase& box, QWidget* parent) : GDialog(kTemplateId, parent), m_box(box) {}

// Create has to come first, since OnInitDialog decides whether m_bClosedAtStart is set. A dialog
// that cannot be created gives -1, which callers testing for OK treat like a cancel.
int CEditerVoiesDialog::Run() {
    if (!Create()) return -1;
    return m_bClosedAtStart ? platform::kIdCancel : exec();
}

bool CEditerVoiesDialog::OnInitDialog() {
    // The fields are bound to m_voie, so what is typed reaches the box's street only through
    // StoreSelected.
    AddField(kCommune, m_voie.m_strCommune, 50);
    AddField(kInsee, m_voie.m_strInsee, 7);
    AddField(kVoie, m_voie.m_strVoie, 50);
    AddField(4289, m_voie.m_strRivoli, 6);
    AddField(4290, m_voie.m_strPremierPair, 9);
    AddField(4291, m_voie.m_strPremierImpair, 9);
    AddField(4292, m_voie.m_strDernierPair, 9);
    AddField(4293, m_voie.m_strDernierImpair, 9);
    AddField(4294, m_voie.m_strNumeroOrdre, 5);
    AddField(4295, &m_voie.m_nNombrePlans);
    AddField(kPrincipale, &m_voie.m_bPrincipale, 0, 0);
    m_nSelection = -1;
    if (!GDialog::OnInitDialog()) return false;
    // FillVoieList sets m_nSelection to 0, or to -1 for a box without streets. In the second case
    // the dialog goes straight to adding one.
    FillVoieList();
    if (m_nSelection >= 0) ShowStreet(m_nSelection);
    if (m_nSelection < 0) {
        OnAjouterVoie();
        // Nothing to edit: the dialog is not shown.
        if (m_box.m_arrVoies.empty()) m_bClosedAtStart = true;
    }
    return true;
}

void CEditerVoiesDialog::FillVoieList() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVoies));
    if (!list) return;
    // Emptying the list moves its selection: that is no change of street.
    const QSignalBlocker quiet(list);
    list->clear();
    // Rows are added in the order of m_arrVoies, so a row number serves as an index into that
    // array throughout this dialog.
    for (const auto& voie : m_box.m_arrVoies) list->addItem(QString::fromStdString(voie->m_strVoie));
    // Only the member is set here, with the list's signals blocked. ShowStreet must follow to
    // select the row and load the fields.
    m_nSelection = m_box.m_arrVoies.empty() ? -1 : 0;
}

// The selection is recorded even when no street matches it. With -1, StoreSelected and
// OnSupprimerVoie then do nothing, and m_voie keeps its last content.
void CEditerVoiesDialog::ShowStreet(int index) {
    m_nSelection = index;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVoies))) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(index);
    }
    if (index < 0 || static_cast<std::size_t>(index) >= m_box.m_arrVoies.size()) return;
    m_voie = *m_box.m_arrVoies[static_cast<std::size_t>(index)];
    DisplayFields(true);
}

void CEditerVoiesDialog::StoreSelected() {
    if (m_nSelection < 0 || static_cast<std::size_t>(m_nSelection) >= m_box.m_arrVoies.size()) return;
    // Called to bring the typed text into m_voie; the result is not used, so an invalid field does
    // not stop the store.
    GetFirstInvalidField();
    const auto index = static_cast<std::size_t>(m_nSelection);
    *m_box.m_arrVoies[index] = m_voie;
    // Only the low bit of the mark counts. The index passed is that of the street that keeps it.
    if (m_voie.m_bPrincipale & 1) streets::ClearOtherPrincipal(m_box, index);
}

// The list has already moved when this runs, but m_nSelection still names the street being left.
// Going from row 2 to row 0, StoreSelected writes to street 2 and ShowStreet then loads street 0.
// In the other order the typed text would be replaced before it was stored.
void CEditerVoiesDialog::OnSelChangeVoies() {
    StoreSelected();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVoies));
    ShowStreet(list ? list->currentRow() : -1);
}

// With a street selected, OK stores it, says so and leaves the dialog open. It reaches the base
// class only when nothing is selected.
void CEditerVoiesDialog::OnOK() {
    if (m_nSelection < 0) {
        GDialog::OnOK();
        return;
    }
    StoreSelected();
    XMessageBoxId(kMbIconInformation, 58996);
}

void CEditerVoiesDialog::OnGeneraliserCommune() {
    // The question names what is typed, before it is read.
    const std::string commune = platform::ItemText(*this, kCommune).toStdString();
    const std::string insee = platform::ItemText(*this, kInsee).toStdString();
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 58997, commune.c_str(), insee.c_str()) != kIdYes) return;
    // Reads the fields into m_voie, from which the loop takes the commune and its code. The other
    // typed values are not stored by this step.
    GetFirstInvalidField();
    for (auto& voie : m_box.m_arrVoies) {
        voie->m_strCommune = m_voie.m_strCommune;
        voie->m_strInsee = m_voie.m_strInsee;
    }
}

void CEditerVoiesDialog::OnSupprimerVoie() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVoies));
    if (!list || list->count() == 0 || m_nSelection < 0 ||
        static_cast<std::size_t>(m_nSelection) >= m_box.m_arrVoies.size())
        return;
    const auto index = static_cast<std::size_t>(m_nSelection);
    if (XMessageBoxId(kMbYesNo | kMbIconQuestion, 58998, m_box.m_arrVoies[index]->m_strVoie.c_str()) != kIdYes)
        return;
    m_box.m_arrVoies.erase(m_box.m_arrVoies.begin() + static_cast<std::ptrdiff_t>(index));
    streets::RefreshCaseCells(m_box);
    FillVoieList();
    // The street before the deleted one is shown: after deleting index 3 it is 2, after deleting 0
    // it is the new first one, and -1 when none is left. ShowStreet is called directly because
    // OnSelChangeVoies would first store m_voie, still the deleted street, over the one that took
    // its index.
    ShowStreet(m_box.m_arrVoies.empty() ? -1 : (index == 0 ? 0 : static_cast<int>(index) - 1));
}

void CEditerVoiesDialog::OnAjouterVoie() {
    if (StreetDirectoryOption() == 0) {
        XMessageBox(kMbIconInformation, "%s", ::GetString(58994).c_str());
        return;
    }
    CPickedFantoirVoie picked;
    if (!PickFantoirVoie(m_voie.m_strInsee, picked, this)) return;
    // The new street is expected at the end of m_arrVoies: its name is read from back() and its
    // row is added last, which keeps rows and indices in step.
    streets::AddVoieFromDirectory(m_box, picked.m_strCommune, picked.m_strCodeNature, picked.m_strLibelle,
                                  picked.m_strCodeCommune, picked.m_strIdVoie, StreetTypes());
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kVoies));
    if (!list) return;
    list->addItem(QString::fromStdString(m_box.m_arrVoies.back()->m_strVoie));
    {
        // The signal is held back so that the change is handled once, by the call below. That call
        // stores the street being edited and then loads the new one; in a box that was empty there
        // is nothing to store.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(list->count() - 1);
    }
    OnSelChangeVoies();
}

bool CEditerVoiesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    const std::uint32_t code = platform::CommandCode(wParam);
    if (id == kVoies && code == platform::kNotifySelChange) {
        OnSelChangeVoies();
        return true;
    }
    if (code == platform::kNotifyClicked) {
        switch (id) {
        case kGeneraliserCommune:
            OnGeneraliserCommune();
            return true;
        case kAjouterVoie:
            OnAjouterVoie();
            return true;
        case kSupprimerVoie:
            OnSupprimerVoie();
            return true;
        default:
            break;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

namespace sheets {

int EditCase(XCase& box, QWidget* parent) {
    CEditerCaseDialog dialog(box, parent);
    const int result = dialog.DoModal();
    if (result == platform::kIdOk) streets::RefreshCaseCells(box);
    return result;
}

// Run is used instead of DoModal so that a box left without streets gives a cancel and no window
// appears.
int EditVoies(XCase& box, QWidget* parent) {
    CEditerVoiesDialog dialog(box, parent);
    const int result = dialog.Run();
    if (result == platform::kIdOk) streets::RefreshCaseCells(box);
    return result;
}

} // namespace sheets
