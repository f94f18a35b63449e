// "Calibration IMU": guides the user through the IMU calibration of a
// STONEX receiver, one step a tick of timer 236, on the receiver's replies
// and on the IMU state its sentences give; every close ends the receiver's
// calibration.
#pragma once

#include "fieldwork/CImuCalibration.h"
#include "ui/GModalDialog.h"

#include <cstdint>
#include <functional>

class QTimer;

class CCalibrationBulleDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11354;
    enum : int { kInstruction = 1201, kPicture = 1202, kValeurs = 1203, kStatut = 1204 };
    static constexpr int kTimerId = 236;

    // state: the receiver's IMU state now; now: the tick count in ms.
    CCalibrationBulleDialog(std::function<XImuState()> state, std::function<std::uint64_t()> now,
                            QWidget* parent = nullptr);
    ~CCalibrationBulleDialog() override;

    // The receiver's link (set before the dialog opens) and the speech.
    CImuCalibration& Steps() { return m_steps; }
    std::function<void(const std::string&)> speak;

    void OnTimer();
    void UpdateAnimation();
    QTimer* Timer() const { return m_pTimer; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void done(int result) override;

private:
    void Close(int result);

    std::function<XImuState()> m_state;
    std::function<std::uint64_t()> m_now;
    CImuCalibration m_steps;
    QTimer* m_pTimer = nullptr;
    bool m_bFinished = false;
};

// "Prise en compte de la bulle": the three bubble options, edited in the
// record given and written back into it on OK only.
struct XGeneralOptions;
class CDialogParametrerBulle : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8565;
    enum : int { kValidation = 1301, kCorrection = 1302, kDeclenchement = 1303 };
    explicit CDialogParametrerBulle(XGeneralOptions& options, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    XGeneralOptions& m_options;
};
