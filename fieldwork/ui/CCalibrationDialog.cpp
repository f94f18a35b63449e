/*
 * Fits the working calibration on the observations chosen in a grid and hands it back when the
 * user accepts it. FillList collects the candidates from the field book, and their positions in
 * m_candidates serve as the grid's row numbers, so the list must be filled before anything is
 * selected. OnCalculer copies the selection into m_working, computes, and unlocks OK; OnCharger
 * merges a file into the field book and then follows the same path. Until OK the edits stay in
 * m_working, while deleting points and cancelling the calibration act on the document at once.
 */
#include "fieldwork/ui/CCalibrationDialog.h"

#include "document/CCalibrationGNSS.h"
#include "document/XDocCalibration.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fieldwork/CCalibrationFiles.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "geodesy/CHelmert.h"
#include "instruments/StatusMessages.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FileDialog.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace stationfields;

namespace {

// The drawing tool that creates a calibration point, and its option.
constexpr int kToolPointCalibration = 105, kOptionCreation = 13;

} // namespace

// The field book, links and calibration are bound as references, so the document must have all
// three. They, the document and the working calibration must outlive the dialog.
CCalibrationDialog::CCalibrationDialog(CCalibrationGNSS& working, CKestDoc& doc, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_working(working), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_links(*LinksOf(&doc)), m_calibration(*CalibrationOf(&doc)) {
    askLoadPath = [this]() {
        platform::OpenFileRequest request;
        request.filter = "Kest (*.cal)|*.cal|Kest (*.clb)|*.clb||";
        request.defaultSuffix = "clb";
        return platform::AskOpenFile(this, request);
    };
    askSavePath = [this](const std::string& proposed) -> std::optional<std::string> {
        auto chosen = platform::AskSaveFile(this, {"Kest (*.clb)"}, proposed, 0);
        if (!chosen) return std::nullopt;
        std::string path = chosen->first;
        // A name typed without an extension gets one: "base" becomes "base.clb", while "base.cal"
        // is kept as typed.
        if (std::filesystem::path(path).extension().empty()) path += ".clb";
        return path;
    };
}

CCalibrationDialog::~CCalibrationDialog() = default;

bool CCalibrationDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    m_pGrid = new CCarnetView(&m_doc, this, "CALIBRATION");
    m_pGrid->AttachToControl(GetDlgItem(kListe), &m_fieldBook, nullptr);
    // Comes before SelectVisees, which looks the points up in the list filled here.
    FillList();
    // OK stays off until OnCalculer has succeeded, even when the working calibration arrives with
    // points already in it.
    Enable(this, platform::kIdOk, false);
    std::vector<CVisee*> current;
    for (CVisee* v : m_working.m_arrPoints.Items())
        current.push_back(v);
    SelectVisees(current);
    // Adding, editing and deleting are offered only if the instrument link is running when the
    // dialog opens; computing, loading and saving don't depend on it.
    if (!m_links.m_linkInstrument.m_bRunning)
        for (const int id : {kAjouter, kModifier, kSupprimer})
            if (QWidget* w = GetDlgItem(id)) w->hide();
    return result;
}

// Rebuilds the candidates in field book order, skipping null entries. The pointers are borrowed
// from the field book, so this must run again after observations are added, edited or removed. It
// also rewrites the number fields from m_working.
void CCalibrationDialog::FillList() {
    m_candidates.clear();
    for (std::ptrdiff_t i = 0, n = m_fieldBook.m_arrVisees.GetCount(); i < n; ++i)
        if (CVisee* v = m_fieldBook.m_arrVisees.GetAt(i); v && IsCalibrationObservation(*v))
            m_candidates.push_back(v);
    if (m_pGrid) m_pGrid->ShowViseeList(&m_candidates);
    ShowFields();
}

// Turns observations into row numbers by their position in m_candidates: with candidates A, B, C,
// asking for C and A gives rows 2 and 0. An observation that isn't a candidate is passed over.
void CCalibrationDialog::SelectVisees(const std::vector<CVisee*>& visees) {
    if (!m_pGrid) return;
    std::vector<std::uint32_t> rows;
    for (CVisee* v : visees) {
        const auto it = std::find(m_candidates.begin(), m_candidates.end(), v);
        if (it != m_candidates.end()) rows.push_back(static_cast<std::uint32_t>(it - m_candidates.begin()));
    }
    m_pGrid->SetSelectedRecords(rows);
}

std::vector<CVisee*> CCalibrationDialog::SelectedVisees() const {
    return m_pGrid ? m_pGrid->GetSelectedVisees() : std::vector<CVisee*>{};
}

// With no fit yet, the deviation and the linear distortion show as 0 and the scale box is
// unchecked.
void CCalibrationDialog::ShowFields() {
    SetNumber(this, kShiftZ, m_working.m_dShiftZ, 3);
    SetNumber(this, kEcartZ, m_working.m_dAux[0], 2);
    const CHelmert* fit = m_working.m_pFit.get();
    SetNumber(this, kEcartXY, fit ? fit->m_dEcartMax : 0.0, 3);
    SetNumber(this, kAlteration, fit ? fit->m_dAlterationLineaire : 0.0, 4);
    SetChecked(this, kEchelle, fit && fit->m_nEchelle != 0);
}

// Takes the Z shift and the scale option back from the screen. The option is stored in the fit, so
// a calibration without one gets a new CHelmert here, before any computation.
void CCalibrationDialog::SaveFields() {
    m_working.m_dShiftZ = Number(this, kShiftZ, m_working.m_dShiftZ);
    if (!m_working.m_pFit) m_working.m_pFit = std::make_unique<CHelmert>();
    m_working.m_pFit->m_nEchelle = IsChecked(this, kEchelle) ? 1 : 0;
}

void CCalibrationDialog::OnCalculer() {
    // The scale option must be in the fit before Compute runs.
    SaveFields();
    CAssociationEllipseProjection* system = m_fieldBook.GetCoordinateSystem();
    if (!system) {
        LinkBeep(0);
        return;
    }
    // The selection replaces the former points instead of adding to them, so a point the user has
    // unselected drops out of the fit.
    m_working.m_arrPoints.RemoveAll();
    for (CVisee* v : SelectedVisees())
        m_working.m_arrPoints.Add(v);
    if (!m_working.Compute(system, m_fieldBook, false)) return;
    // The deviations are worked out before the list is shown again, so that its rows carry the new
    // figures.
    ComputeCalibrationDeviations(m_working, *system);
    if (m_pGrid) m_pGrid->ShowViseeList(&m_candidates);
    m_bComputed = true;
    Enable(this, platform::kIdOk, true);
    ShowFields();
}

// Drops the calibration held by the document, not just the working copy. Closing with the cancel
// id keeps the caller from taking the working one as accepted.
void CCalibrationDialog::OnAnnulerCalibration() {
    if (LinkMessage(kMbYesNo | kMbIconQuestion, "Voulez-vous annuler la calibration en cours?") != kIdYes)
        return;
    m_calibration.m_calibrationGnss.Reset();
    m_fieldBook.MarkDataModified();
    EndDialog(platform::kIdCancel);
}

void CCalibrationDialog::OnAjouter() {
    // The dialog is modal, so it closes before the drawing tool is chosen; the user can then work
    // in the drawing.
    EndDialog(platform::kIdCancel);
    CDrawTool::SelectTool(kToolPointCalibration, kOptionCreation);
}

void CCalibrationDialog::OnModifier() {
    if (!m_pGrid) return;
    // Sends the grid the command as if its button had been clicked, with no sender. The list is
    // rebuilt afterwards because an edit can change whether an observation still qualifies.
    m_pGrid->OnCommand(platform::MakeCommand(kCmdConnaissances, platform::kNotifyClicked), nullptr);
    FillList();
}

void CCalibrationDialog::OnSupprimer() {
    const std::vector<CVisee*> chosen = SelectedVisees();
    if (chosen.empty()) return;
    if (LinkMessage(1 | kMbIconQuestion, "Voulez-vous supprimer la sélection courante?") != kIdOk) return;
    for (CVisee* v : chosen) {
        // Neither calibration may keep a pointer to a deleted point.
        m_working.m_arrPoints.RemoveAll(v);
        m_calibration.m_calibrationGnss.m_arrPoints.RemoveAll(v);
        // Looked up afresh for each point, since every removal shifts the rows behind it: once row
        // 2 is gone, the former row 5 is row 4.
        const std::ptrdiff_t index = m_fieldBook.m_arrVisees.IndexOf(v);
        if (index >= 0) m_fieldBook.RemoveViseeAt(index);
    }
    m_fieldBook.MarkDataModified();
    // Until this call m_candidates still holds the pointers of the removed points.
    FillList();
}

void CCalibrationDialog::OnCharger() {
    const std::optional<std::string> path = askLoadPath ? askLoadPath() : std::nullopt;
    if (!path) return;
    // Binary mode keeps the bytes as they are in the file; the whole content is then read into
    // memory and given to one of the two readers.
    std::ifstream in(std::filesystem::u8path(*path), std::ios::binary);
    if (!in) {
        LinkMessage(kMbIconError, FillMessage("Impossible d'ouvrir le fichier %s", {*path}));
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::unique_ptr<CVisee>> read;
    try {
        if (path->find(".clb", 1) != std::string::npos)
            read = ReadCalibrationBinary(std::move(bytes), &m_fieldBook);
        else
            read = ReadCalibrationText(bytes);
    } catch (const platform::ArchiveError&) {
        LinkMessage(kMbIconError, "Format de fichier invalide");
        return;
    } catch (const CalibrationFileError& e) {
        LinkMessage(kMbIconError, FillMessage(GetString(59765), {*path, e.what()}));
        return;
    }
    // A file that reads well but holds no usable observation is turned away here, before the field
    // book is touched.
    if (std::none_of(read.begin(), read.end(),
                     [](const std::unique_ptr<CVisee>& v) { return v && IsCalibrationObservation(*v); })) {
        LinkMessage(kMbIconError, FillMessage(GetString(59766), {*path}));
        return;
    }
    std::vector<CVisee*> loaded;
    // The observations are moved into the merge, and loaded receives plain pointers for the
    // selection below. The question is asked for a name the field book already has; if the merge
    // reports false, the list, selection and fit stay as they are.
    const bool merged = MergeCalibrationObservations(
        m_fieldBook, std::move(read),
        [](const std::string& name) {
            return LinkMessage(
                       kMbYesNo | kMbIconQuestion,
                       FillMessage("La visée %s existe déjà dans le carnet elle sera remplacée, voulez-"
                                   "vous continuer?",
                                   {name})) == kIdYes;
        },
        &loaded);
    if (!merged) return;
    // The order matters: the list must contain the loaded points before they can be selected, and
    // OnCalculer fits on the selection, here the loaded points alone.
    FillList();
    SelectVisees(loaded);
    OnCalculer();
}

void CCalibrationDialog::OnEnregistrer() {
    const std::vector<CVisee*> chosen = SelectedVisees();
    // Saves the current selection, which need not be the points of the last computation. One
    // selected point is refused, two are enough.
    if (chosen.size() < 2) {
        LinkMessage(kMbIconInformation, "Vous devez au moins sélectionner deux visées");
        return;
    }
    // Proposes the field book's own path with the extension replaced: "site.abc" gives "site.clb".
    std::string proposed =
        std::filesystem::u8path(m_fieldBook.GetPathName()).replace_extension(".clb").string();
    const std::optional<std::string> path = askSavePath ? askSavePath(proposed) : std::nullopt;
    if (!path) return;
    try {
        WriteCalibrationBinary(std::filesystem::u8path(*path), chosen);
    } catch (const platform::ArchiveError& e) {
        LinkMessage(kMbIconError, e.what());
    }
}

void CCalibrationDialog::OnOK() {
    if (LinkMessage(kMbYesNo | kMbIconQuestion, "Validation de la transformation calculée?") != kIdYes)
        return;
    // Takes in a Z shift typed after the last computation. Answering No leaves the dialog open and
    // m_working as it was.
    SaveFields();
    EndDialog(platform::kIdOk);
}

bool CCalibrationDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    switch (static_cast<int>(platform::CommandId(wParam))) {
    case kCalculer:
        OnCalculer();
        return true;
    case kAnnulerCalibration:
        OnAnnulerCalibration();
        return true;
    case kCharger:
        OnCharger();
        return true;
    case kEnregistrer:
        OnEnregistrer();
        return true;
    case kAjouter:
        OnAjouter();
        return true;
    case kModifier:
        OnModifier();
        return true;
    case kSupprimer:
        OnSupprimer();
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

void InstallCalibrationDialog(CKestDoc& doc, QWidget* parent) {
    XDocCalibration& calibration = *CalibrationOf(&doc);
    // The hook works on the document passed at the call and returns true for OK alone, so a closed
    // or cancelled dialog counts as not accepted. It keeps parent, which must live as long as the
    // hook can be called.
    calibration.m_calibrationDialog = [parent](CCalibrationGNSS& working, CKestDoc& d) {
        CCalibrationDialog dialog(working, d, parent);
        return dialog.Run() == platform::kIdOk;
    };
}
