// The GNSS commands of the field work that open dialogs: the calibration on
// known points, the satellites and the IMU calibration of the pole.
#include "fieldwork/ui/CFieldWorkPart.h"

#include "document/XAppServices.h"
#include "document/XDocCalibration.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldwork/CImuCalibration.h"
#include "fieldwork/ui/CCalibrationBulleDialog.h"
#include "fieldwork/ui/CSatelliteDialog.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

namespace {

// The sensor driver's order that calibrates the bubble itself.
constexpr std::int16_t kOrderCalibrationBulle = 307;

} // namespace

void CFieldWorkPart::OnCalibration() {
    m_calibration.RunCalibrationGNSS(&m_work);
}

// The dialog is a local object, so it lives only for the duration of Run.
void CFieldWorkPart::OnSatellites() {
    CSatelliteDialog dialog(m_doc, &m_work, m_pWindow);
    dialog.Run();
}

// The dialog works on the application's own options object, the same one that is then written out.
// Leaving it by anything but OK writes nothing.
void CFieldWorkPart::OnParametrerBulle() {
    XAppServices* app = GetAppServices();
    if (!app) return;
    XGeneralOptions& options = app->GetOptions();
    CDialogParametrerBulle dialog(options, m_pWindow);
    // The choices hold for the next sessions too.
    if (dialog.Run() == platform::kIdOk) WriteKeyOptions(options);
}

// Two receiver families are served in different ways: one calibrates by itself on a single order,
// the other is led through the steps of a dialog. Any other link is left alone without a message.
void CFieldWorkPart::OnCalibrationBulle() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        // An empty command text means that this link has no such order, and nothing is requested.
        if (link.Command("CMDCalibrationBulle").empty()) return;
        // The order is stored before the event is set, so that whoever wakes on the event finds it
        // already there.
        link.RequestedAction = kOrderCalibrationBulle;
        if (link.hCommandEvent) link.hCommandEvent->Set();
        return;
    }
    if (link.FormatFichier != links::kFamilyGps || link.FluxProtocol != links::kProtocolStonex) return;
    // The IMU status, the GPS mode and both precisions are judged together. The two refusals
    // explain themselves and return; kAsk goes on to the dialog only after a yes.
    switch (CheckImuCalibrationStart(m_work.m_imu.m_nStatus, m_links.m_nGpsMode, m_links.m_fHPos,
                                     m_links.m_fVPos)) {
    case ImuCalibrationStart::kNotActivated:
        LinkMessage(kMbIconInformation,
                    "L'IMU du votre GPS n'est pas activée, faire un INITRTK préalablement à la calibration.");
        return;
    case ImuCalibrationStart::kNotFixed:
        LinkMessage(kMbIconInformation,
                    "Vous devez être fixé avec HPOS < 3 cm et VPOS < 5 cm pour calibrer l'IMU");
        return;
    case ImuCalibrationStart::kAsk:
        if (LinkMessage(
                kMbYesNo | kMbIconQuestion,
                "Voulez-vous calibrer la bulle de votre GPS (La procédure démarrera immédiatement)?") !=
            kIdYes)
            return;
        break;
    }
    // The first callback returns a copy of the IMU state at each call, so the dialog sees fresh
    // values while it runs. The clock is the field work's own when one is set, otherwise the
    // platform's tick count.
    CCalibrationBulleDialog dialog([this] { return m_work.m_imu; },
                                   [this] { return m_work.ticks ? m_work.ticks() : platform::TickCount(); },
                                   m_pWindow);
    // Only a result of 1 counts as success; any other value is reported to the steps as a failure.
    // The link is held by reference, which is enough because the dialog ends within this method.
    dialog.Steps().send = [&link](const std::string& command, const char* expected, std::string& reply) {
        return link.SendCommandStr(command, nullptr, CImuCalibration::kReplyMs, expected, &reply) == 1;
    };
    // 0 is the height nobody entered yet.
    if (m_work.m_dHauteurPrisme > 0) dialog.Steps().m_dAntennaHeight = m_work.m_dHauteurPrisme;
    dialog.speak = [](const std::string& text) { TextToSpeech(text.c_str()); };
    dialog.Run();
}
