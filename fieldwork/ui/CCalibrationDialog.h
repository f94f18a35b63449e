// "Calibration": the working GNSS calibration edited on the points known
// both locally and by GNSS. The user chooses the points in the list,
// recomputes and reads each one's deviations, edits or deletes points,
// loads a ".cal" or ".clb" file and saves the chosen points to a ".clb".
#pragma once

#include "ui/GModalDialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CCalibrationGNSS;
class CCarnetView;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class XDocCalibration;
class CVisee;

class CCalibrationDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 680;
    enum : int {
        kShiftZ = 1001,
        kEcartZ = 1002,
        kEcartXY = 1003,
        kAlteration = 1004,
        kEchelle = 1005,
        kListe = 1006,
        kCalculer = 1010,
        kAnnulerCalibration = 1011,
        kCharger = 1012,
        kEnregistrer = 1013,
        kAjouter = 1014,
        kModifier = 1015,
        kSupprimer = 1016,
    };
    // The field book's command that opens the knowledge dialog of its row.
    static constexpr std::uint32_t kCmdConnaissances = 6027;

    CCalibrationDialog(CCalibrationGNSS& working, CKestDoc& doc, QWidget* parent = nullptr);
    ~CCalibrationDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    void FillList();
    void OnCalculer();
    void OnAnnulerCalibration();
    void OnCharger();
    void OnEnregistrer();
    void OnAjouter();
    void OnModifier();
    void OnSupprimer();

    // The file dialogs (the system's unless replaced): the file to load, the
    // file to save given the proposed path; nothing on Cancel.
    std::function<std::optional<std::string>()> askLoadPath;
    std::function<std::optional<std::string>(const std::string& proposed)> askSavePath;

    const std::vector<CVisee*>& Candidates() const { return m_candidates; }
    CCarnetView* Grid() const { return m_pGrid; }
    // Selects the rows of these observations.
    void SelectVisees(const std::vector<CVisee*>& visees);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFields();
    void SaveFields();
    std::vector<CVisee*> SelectedVisees() const;

    CCalibrationGNSS& m_working;
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocCalibration& m_calibration;
    CCarnetView* m_pGrid = nullptr;
    std::vector<CVisee*> m_candidates;
    bool m_bComputed = false;
};

// Installs dialog 680 as the document's calibration dialog.
void InstallCalibrationDialog(CKestDoc& doc, QWidget* parent);
