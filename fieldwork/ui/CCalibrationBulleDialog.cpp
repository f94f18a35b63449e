/*
 * Runs the calibration from a one-shot timer that each tick arms again, and edits three option
 * flags in a second, plain dialog. OnInitDialog wires the instructions, starts m_steps and arms
 * the first tick; OnTimer then passes the IMU state and the clock to m_steps, shows what comes
 * back and either closes or goes on. Ending goes through done, where m_bFinished makes the final
 * step run once.
 */
#include "fieldwork/ui/CCalibrationBulleDialog.h"

#include "fieldwork/ui/StationDialogFields.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/Dialog.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <QTimer>

using namespace stationfields;

CCalibrationBulleDialog::CCalibrationBulleDialog(std::function<XImuState()> state,
                                                 std::function<std::uint64_t()> now, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_state(std::move(state)), m_now(std::move(now)) {}

CCalibrationBulleDialog::~CCalibrationBulleDialog() = default;

bool CCalibrationBulleDialog::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // Set before Start, so that an instruction given from Start on already reaches the dialog.
    // speak is looked up at each instruction and may be left empty.
    m_steps.instruct = [this](const std::string& instruction, const std::string& speech) {
        SetDialogItemText(this, kInstruction, instruction);
        if (speak) speak(speech);
    };
    m_pTimer = new QTimer(this);
    // Single shot: the next tick is armed at the end of OnTimer, so none falls due while a step
    // runs or a closing message is on screen.
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_steps.Start(m_now ? m_now() : 0);
    UpdateAnimation();
    m_pTimer->start(CImuCalibration::kFirstTickMs);
    return result;
}

void CCalibrationBulleDialog::OnTimer() {
    if (m_bFinished) return;
    m_pTimer->stop();
    const XImuState state = m_state ? m_state() : XImuState{};
    SetDialogItemText(this, kStatut, GetImuStatusText(state.m_nStatus));
    const CImuCalibration::TickResult r = m_steps.OnTick(state, m_now ? m_now() : 0);
    // An empty text leaves the last values on screen.
    if (!r.values.empty()) SetDialogItemText(this, kValeurs, r.values);
    switch (r.outcome) {
    case CImuCalibration::Tick::kRefused:
        LinkMessage(kMbIconInformation, r.message);
        Close(platform::kIdCancel);
        return;
    // Success closes with the cancel id, as a refusal does, so the result of the dialog doesn't
    // tell the two apart.
    case CImuCalibration::Tick::kSucceeded:
        LinkMessage(kMbIconInformation, r.message);
        Close(platform::kIdCancel);
        return;
    case CImuCalibration::Tick::kGoOn:
        break;
    }
    m_pTimer->start(CImuCalibration::kTickMs);
    UpdateAnimation();
}

void CCalibrationBulleDialog::UpdateAnimation() {
    // No pictures of the moves ship with the program: the step's picture
    // stands as its place in the cycle.
    const CImuCalibration::Picture p = m_steps.AdvancePicture();
    // Set 1 is a single fixed dot. Otherwise the index wraps over four places: 5 % 4 = 1 fills the
    // second dot.
    static const char* const kDots[] = {"●○○○", "○●○○", "○○●○", "○○○●"};
    SetDialogItemText(this, kPicture, p.set == 1 ? "●" : kDots[p.index % 4]);
}

void CCalibrationBulleDialog::Close(int result) {
    EndDialog(result);
}

void CCalibrationBulleDialog::done(int result) {
    // However the dialog closes, the receiver leaves its calibration.
    if (!m_bFinished) {
        // Raised before Finish, so a tick or a second close that comes in meanwhile does nothing
        // more to the steps. The timer is still null if the dialog ends before OnInitDialog.
        m_bFinished = true;
        if (m_pTimer) m_pTimer->stop();
        m_steps.Finish();
    }
    GModalDialog::done(result);
}

void CCalibrationBulleDialog::OnOK() {
    Close(platform::kIdOk);
}

void CCalibrationBulleDialog::OnCancel() {
    Close(platform::kIdCancel);
}

CDialogParametrerBulle::CDialogParametrerBulle(XGeneralOptions& options, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_options(options) {}

bool CDialogParametrerBulle::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    // A nonzero flag shows as checked; OnOK writes back plain 1 or 0.
    SetChecked(this, kValidation, m_options.m_bValidationBulle != 0);
    SetChecked(this, kCorrection, m_options.m_bCorrectionBulle != 0);
    SetChecked(this, kDeclenchement, m_options.m_bDeclenchementBulle != 0);
    return result;
}

void CDialogParametrerBulle::OnOK() {
    m_options.m_bValidationBulle = IsChecked(this, kValidation) ? 1 : 0;
    m_options.m_bCorrectionBulle = IsChecked(this, kCorrection) ? 1 : 0;
    m_options.m_bDeclenchementBulle = IsChecked(this, kDeclenchement) ? 1 : 0;
    EndDialog(platform::kIdOk);
}
