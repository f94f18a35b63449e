/*
 * Edits GNSS settings in small modal dialogs and plugs them into the field work and the station
 * set-up as callbacks. Each dialog works on references to the caller's data: OnInitDialog fills
 * the controls, and OnOK writes the values back and ends with kIdOk. Two of them can refuse OK and
 * stay open. InstallGnssDialogs stores lambdas that build a dialog on the stack, run it and report
 * how it ended.
 */
#include "fieldwork/ui/GnssDialogs.h"

#include "document/DocumentMessages.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CGPSBaseDialog.h"
#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPointer>

#include <algorithm>

using namespace stationfields;

namespace {

constexpr const char* kCounts[] = {"3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "30"};

// Two radio buttons that answer each other only, beside other pairs of the
// same dialog.
void MakeRadioPair(QWidget* dialog, int first, int second) {
    // Qt makes radio buttons with the same parent exclude each other, so two pairs in one dialog
    // would act as a single set of four. A group, exclusive by default, limits this to its own
    // pair; the dialog owns it.
    auto* group = new QButtonGroup(dialog);
    for (int id : {first, second})
        if (auto* b = qobject_cast<QAbstractButton*>(platform::FindControl(dialog, id))) group->addButton(b);
}

} // namespace

// Both arguments are kept as references, so the height and the quality text must outlive the
// dialog.
CDialogCreationPivotGPS::CDialogCreationPivotGPS(double& poleHeight, const std::string& quality,
                                                 QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_dHauteur(poleHeight), m_strQualite(quality) {}

bool CDialogCreationPivotGPS::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    SetNumber(this, kHauteur, m_dHauteur, 3);
    SetDialogItemText(this, kQualite, m_strQualite);
    return result;
}

void CDialogCreationPivotGPS::OnOK() {
    double height = 0.0;
    // The text is read into a local first: a height that cannot be read gives a beep, leaves the
    // caller's value alone and keeps the dialog open.
    if (!ReadTypedNumber(DialogItemText(this, kHauteur), height)) {
        LinkBeep(0);
        return;
    }
    m_dHauteur = height;
    EndDialog(platform::kIdOk);
}

CDialogEnregistrerPosition::CDialogEnregistrerPosition(std::string& site, double& period, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_strSite(site), m_dPeriode(period) {}

bool CDialogEnregistrerPosition::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // The defaults go straight into the caller's variables, replacing what they held. After a
    // cancel the caller therefore finds 1.0 and "SIT1", not its earlier values.
    m_dPeriode = 1.0;
    m_strSite = "SIT1";
    SetDialogItemText(this, kSite, m_strSite);
    SetNumber(this, kPeriode, m_dPeriode, 2);
    return result;
}

void CDialogEnregistrerPosition::OnOK() {
    const std::string site = DialogItemText(this, kSite);
    const double period = Number(this, kPeriode, 0.0);
    // CheckRecording returns null to accept, or the text of the refusal. A refusal is shown and
    // the dialog stays open, with the caller's variables not yet touched by the typed values.
    if (const char* refusal = CFieldWork::CheckRecording(site, period)) {
        LinkMessage(kMbIconInformation, refusal);
        return;
    }
    m_strSite = site;
    m_dPeriode = period;
    EndDialog(platform::kIdOk);
}

CDialogMoyennageGPS::CDialogMoyennageGPS(XGeneralOptions& options, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_options(options) {}

bool CDialogMoyennageGPS::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    MakeRadioPair(this, kAuto, kApresDeclenchement);
    MakeRadioPair(this, kDeclencheAuto, kSurDeclenchement);
    // Only the lowest bit of the stored flag counts: 1 selects the automatic button, while 0 or 2
    // selects the other. OnOK writes back plain 1 or 0.
    SetChecked(this, m_options.m_bMoyennageAuto & 1 ? kAuto : kApresDeclenchement, true);
    SetChecked(this, m_options.m_bMoyennageDeclencheAuto & 1 ? kDeclencheAuto : kSurDeclenchement, true);
    if (auto* box = qobject_cast<QComboBox*>(platform::FindControl(this, kNbPoints))) {
        for (const char* count : kCounts)
            box->addItem(count);
        // findText gives -1 for a count that is not in the list, which max turns into the first
        // entry. A stored 10 selects index 7; a stored 12 selects "3", and OK would then save 3.
        box->setCurrentIndex(std::max(0, box->findText(QString::number(m_options.m_wMoyennageNbPoints))));
    }
    SetNumber(this, kEcartXY, m_options.m_dMoyennageEcartXY, 3);
    SetNumber(this, kEcartZ, m_options.m_dMoyennageEcartZ, 3);
    return result;
}

void CDialogMoyennageGPS::OnOK() {
    m_options.m_bMoyennageAuto = IsChecked(this, kAuto) ? 1 : 0;
    m_options.m_bMoyennageDeclencheAuto = IsChecked(this, kDeclencheAuto) ? 1 : 0;
    // Without the combo box the stored count is left as it was.
    if (auto* box = qobject_cast<QComboBox*>(platform::FindControl(this, kNbPoints)))
        m_options.m_wMoyennageNbPoints = static_cast<std::int16_t>(box->currentText().toInt());
    m_options.m_dMoyennageEcartXY = Number(this, kEcartXY, m_options.m_dMoyennageEcartXY);
    m_options.m_dMoyennageEcartZ = Number(this, kEcartZ, m_options.m_dMoyennageEcartZ);
    EndDialog(platform::kIdOk);
}

CDialogTracageGPS::CDialogTracageGPS(XGeneralOptions& options, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_options(options) {}

bool CDialogTracageGPS::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    SetChecked(this, m_options.m_bTracageTemps & 1 ? kTemps : kDistance, true);
    SetDialogItemText(this, kSecondes, std::to_string(m_options.m_nTracageEcartSecondes));
    SetNumber(this, kMetres, m_options.m_dTracageEcartMetres, 3);
    return result;
}

void CDialogTracageGPS::OnOK() {
    m_options.m_bTracageTemps = IsChecked(this, kTemps) ? 1 : 0;
    // The cast drops the fraction, so 2.7 seconds is stored as 2. Both gaps are saved whichever
    // mode is chosen.
    m_options.m_nTracageEcartSecondes =
        static_cast<std::int32_t>(Number(this, kSecondes, m_options.m_nTracageEcartSecondes));
    m_options.m_dTracageEcartMetres = Number(this, kMetres, m_options.m_dTracageEcartMetres);
    EndDialog(platform::kIdOk);
}

void InstallGnssDialogs(CFieldWork& work, CStationSetup& setup, CKestDoc& doc, QWidget* window) {
    // A QPointer turns null when the window is destroyed, so a callback that outlives the window
    // opens its dialog without a parent instead of using a dangling pointer.
    QPointer<QWidget> parent(window);
    // doc and work are captured by reference and must live as long as this callback. It returns
    // Run's own result, where the other callbacks compare it with kIdOk.
    work.baseDialog = [&doc, &work, parent](CStationVavo& base, double& ht) {
        CGPSBaseDialog dialog(doc, work, base, ht, parent.data());
        return dialog.Run();
    };
    setup.pivotDialog = [parent](double& pole, const std::string& info) {
        CDialogCreationPivotGPS dialog(pole, info, parent.data());
        return dialog.Run() == platform::kIdOk;
    };
    work.recordingDialog = [parent](std::string& site, double& period) {
        CDialogEnregistrerPosition dialog(site, period, parent.data());
        return dialog.Run() == platform::kIdOk;
    };
    work.averagingDialog = [parent] {
        // The options are fetched at each opening, not once at installation.
        CDialogMoyennageGPS dialog(kst::document::DocumentOptions(), parent.data());
        return dialog.Run() == platform::kIdOk;
    };
    work.tracingDialog = [parent] {
        CDialogTracageGPS dialog(kst::document::DocumentOptions(), parent.data());
        return dialog.Run() == platform::kIdOk;
    };
}
