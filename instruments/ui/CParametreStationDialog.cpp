/*
 * Shows a total station's settings and sends a command when one of its buttons is clicked. Both
 * dialogs display m_settings at opening, have the driver fill it under a wait cursor, then display
 * it again. On a click, the lock, reflector and compensator cases first copy the check boxes into
 * m_settings and build the command from it, while the light and laser cases send fixed text.
 * Clicks that a dialog does not handle go on to GModalDialog.
 */
#include "instruments/ui/CParametreStationDialog.h"

#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/ui/InstrumentFieldDialogSupport.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace fielddialogs;

// ---------------------------------------------------------------------------
// The settings of a LEICA and of a GEOTRONICS.

CParametreStationDialog::CParametreStationDialog(unsigned templateId, CAppareil& driver, QWidget* parent)
    : GModalDialog(templateId, parent), m_driver(driver) {}

bool CParametreStationDialog::Checked(int id) const {
    const auto* box = qobject_cast<const QAbstractButton*>(GetDlgItem(id));
    // A control that is absent from the template counts as unchecked.
    return box && box->isChecked();
}

void CParametreStationDialog::Display() {
    // One table of ids serves both templates.
    const std::pair<int, const std::string*> texts[] = {{kSerialId, &m_settings.serial},
                                                        {kInstrumentId, &m_settings.instrument},
                                                        {kConfigurationId, &m_settings.configuration},
                                                        {kVersionId, &m_settings.version},
                                                        {kReleaseId, &m_settings.release}};
    for (const auto& [id, text] : texts)
        platform::SetControlText(GetDlgItem(id), Q(*text));
    platform::SetControlText(GetDlgItem(kEnergyId), QString::number(m_settings.energy));
    // The four light flags compare one value with different constants, so at most one button of
    // that group is checked, and none if the value matches no constant.
    const std::pair<int, bool> flags[] = {{kLockId, m_settings.lock != 0},
                                          {kCompensatorId, m_settings.compensator != 0},
                                          {kReflectorId, m_settings.reflector != 0},
                                          {kLightLowId, m_settings.light == CAppareil::kLightLow},
                                          {kLightMediumId, m_settings.light == CAppareil::kLightMedium},
                                          {kLightHighId, m_settings.light == CAppareil::kLightHigh},
                                          {kLightOffId, m_settings.light == CAppareil::kLightOff}};
    for (const auto& [id, on] : flags)
        if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
            // Exclusive buttons let none be unchecked alone.
            const bool exclusive = box->autoExclusive();
            box->setAutoExclusive(false);
            box->setChecked(on);
            box->setAutoExclusive(exclusive);
        }
}

// Copies just the three on/off settings, as 0 or 1; the light, energy and text fields keep what
// they held. Call it before building a command from these flags, otherwise the command carries the
// state from before the click.
void CParametreStationDialog::ReadControls() {
    m_settings.lock = Checked(kLockId) ? 1 : 0;
    m_settings.compensator = Checked(kCompensatorId) ? 1 : 0;
    m_settings.reflector = Checked(kReflectorId) ? 1 : 0;
}

CParametreLeicaDialog::CParametreLeicaDialog(CAppareil& driver, QWidget* parent)
    : CParametreStationDialog(kTemplateId, driver, parent) {}

bool CParametreLeicaDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    // This first display shows the initial values while the exchange with the instrument is still
    // to come.
    Display();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_driver.ReadLeicaSettings(m_settings);
    QApplication::restoreOverrideCursor();
    // The result of the reading is not tested: whatever m_settings now holds is shown, and the
    // dialog opens in either case.
    Display();
    return true;
}

bool CParametreLeicaDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || !IsClick(wParam)) return GModalDialog::OnCommand(wParam, sender);
    // Sends a command with "%R" as the expected text; the null last argument means that no reply
    // is handed back.
    auto send = [this](const std::string& command) {
        m_driver.SendSequence(command.c_str(), "%R", true, 2000, nullptr);
    };
    CRecepThreadInfo& link = Link(m_driver);
    switch (platform::CommandId(wParam)) {
    case kLockId:
        ReadControls();
        // The percent sign is passed as an argument because a bare one in the format would start a
        // conversion. With lock at 1 the text becomes "%R1Q,18007#GMAX#:10xDH0xAH#tps#6000": the
        // digit 1, then the 0xDH mark.
        send(Format("%sR1Q,18007#GMAX#:%d0xDH0xAH#tps#6000", "%", m_settings.lock));
        // Unlocking ends with the command above; locking goes on with a second exchange that
        // depends on the link's protocol.
        if (m_settings.lock == 1) {
            if (link.FluxProtocol != links::kProtocolGeomaxZoom80) {
                std::string reply;
                if (m_driver.SendSequence("0xDH%R1Q,9013#GMAX#:0xDH0xAH#tps#6000", "%R1P", true, 2000,
                                          &reply))
                    link.MeasureReady = static_cast<std::uint32_t>(
                        link.CheckGeoComReply(reply.substr(std::min(reply.size(), reply.find("%R1P")))));
            } else {
                // This protocol takes the driver's m_strGeomaxParameter in quotes, and the command
                // is sent without an expected reply text.
                const std::string lock =
                    Format("0xDH%sR1Q,9111:\"%s\"0xDH0xAH", "%", m_driver.m_strGeomaxParameter.c_str());
                m_driver.SendSequence(lock.c_str(), nullptr, true, 2000, nullptr);
            }
        }
        return true;
    case kLaserOnId:
        // The digit before 0xDH is the argument: 1 here for on, 0 below for off.
        send("0xDH%R1Q,1004#GMAX#:10xDH0xAH");
        return true;
    case kLaserOffId:
        send("0xDH%R1Q,1004#GMAX#:00xDH0xAH");
        return true;
    case kLightLowId:
        // The four light commands differ in that digit, 1, 2, 3 or 0 for off; this one also
        // carries a #tps# suffix.
        send("0xDH%R1Q,1059#GMAX#:10xDH0xAH#tps#1000");
        return true;
    case kLightMediumId:
        send("0xDH%R1Q,1059#GMAX#:20xDH0xAH");
        return true;
    case kLightHighId:
        send("0xDH%R1Q,1059#GMAX#:30xDH0xAH");
        return true;
    case kLightOffId:
        send("0xDH%R1Q,1059#GMAX#:00xDH0xAH");
        return true;
    case kReflectorId:
        ReadControls();
        // The argument is the inverse of the box: checked sends 0, unchecked sends 1.
        // ReflectorlessMode takes the same value, so the link's state agrees with the command just
        // sent.
        send(Format("%sR1Q,17021#GMAX#:%d0xDH0xAH", "%", m_settings.reflector ? 0 : 1));
        link.ReflectorlessMode = m_settings.reflector ? 0 : 1;
        return true;
    case kCompensatorId:
        ReadControls();
        send(Format("%sR1Q,2006#GMAX#:%d0xDH0xAH", "%", m_settings.compensator));
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}

CParametreGeotronicsDialog::CParametreGeotronicsDialog(CAppareil& driver, QWidget* parent)
    : CParametreStationDialog(kTemplateId, driver, parent) {}

bool CParametreGeotronicsDialog::OnInitDialog() {
    // The compensator box is shown checked until the reading gives the instrument's own state.
    m_settings.compensator = 1;
    if (!GModalDialog::OnInitDialog()) return false;
    Display();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_driver.ReadGeotronicsSettings(m_settings);
    QApplication::restoreOverrideCursor();
    Display();
    return true;
}

bool CParametreGeotronicsDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (!IsCreated() || !IsClick(wParam)) return GModalDialog::OnCommand(wParam, sender);
    // No reply text is expected and none is kept, unlike the LEICA commands.
    auto send = [this](const char* command) { m_driver.SendSequence(command, nullptr, true, 2000, nullptr); };
    switch (platform::CommandId(wParam)) {
    case kLightLowId:
        // The digit after the equals sign selects the light: 1 low, 2 high, 0 off. There is no
        // case for the medium button, so its click would go to the base class.
        send("PV,8=10x4H");
        return true;
    case kLightHighId:
        send("PV,8=20x4H");
        return true;
    case kLightOffId:
        send("PV,8=00x4H");
        return true;
    case kCompensatorId:
        ReadControls();
        // A checked compensator sends 0 and an unchecked one sends 3.
        send(m_settings.compensator ? "PV,20=00x4H" : "PV,20=30x4H");
        return true;
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
}
