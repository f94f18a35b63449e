/*
 * Runs the modal dialogs of a GNSS receiver's tools and registers their openers in the table of
 * instrument dialogs. Clicks arrive in OnCommand, which hands each known button to a handler and
 * leaves the rest to GModalDialog. The toolbox and the status pages keep a reference to the
 * CAppareil that does the exchanges, so that object must outlive the dialog. The web interface
 * dialog has no driver: it works on strings of the caller through references and writes them only
 * when OK is accepted.
 */
#include "instruments/ui/ReceiverDialogs.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/ui/InstrumentFieldDialogs.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr const char* kSelfTestQuestion = "Voulez-vous lancer les tests internes du GPS? Les résultats sont "
                                          "donnés vocalement, la commande prend plusieurs secondes";
constexpr const char* kChooseAccessPoint = "Vous devez sélectionner le point d'accès WiFi de votre récepteur";

bool IsClick(std::uint32_t wParam) {
    return platform::CommandCode(wParam) == platform::kNotifyClicked;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A dialog built with args and the active window as parent; true on OK.
template <class Dialog, class... Args> bool RunDialog(CAppareil& driver, Args&&... args) {
    // The lambda holds the arguments by reference, so they must stay alive until RunForDriver has
    // returned the result. The dialog is built inside it, so that construction, the modal loop and
    // destruction all happen wherever RunForDriver runs the lambda.
    return RunForDriver(driver, [&] {
        Dialog dialog(std::forward<Args>(args)..., QApplication::activeWindow());
        return dialog.Run() == platform::kIdOk;
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The Hi-Target toolbox.

CDialogHiTargetToolbox::CDialogHiTargetToolbox(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

bool CDialogHiTargetToolbox::OnCommand(std::uint32_t wParam, QWidget* sender) {
    // Commands that come before the window exists, and notifications other than a click, skip the
    // switch and go to the base class.
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kBubbleId:
            OnCalibrateBubble();
            return true;
        case kCompassId:
            OnCalibrateCompass();
            return true;
        case kDeviationId:
            OnCalibrateDeviation();
            return true;
        case kRadioId:
            // The button leaves the toolbox open, as the calibrations do; only OnOK and OnCancel
            // close it.
            m_driver.ConfigureHiTargetRadio();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

void CDialogHiTargetToolbox::OnOK() {
    // The command is a toggle, so it has to be posted once for each closing: here for OK, and in
    // OnCancel for the other way out.
    m_driver.m_pRecepInfo->PostCommand(kCmdReception);
    GModalDialog::OnOK();
}

void CDialogHiTargetToolbox::OnCancel() {
    m_driver.m_pRecepInfo->PostCommand(kCmdReception);
    GModalDialog::OnCancel();
}

// ---------------------------------------------------------------------------
// The Stonex status pages.

CParametreGPSSTONEXDialog::CParametreGPSSTONEXDialog(CAppareil& driver, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_driver(driver) {}

bool CParametreGPSSTONEXDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    // The labels are padded with blanks to line the values up.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId)))
        list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return true;
}

bool CParametreGPSSTONEXDialog::QueryValue(const std::string& key, const std::string& label, bool translate) {
    std::string line;
    // The driver fills line from the label and the answer. Without an answer nothing is added, and
    // the false return is what ends the loop in ShowPage.
    if (!m_driver.StonexQueryValue(key, label, translate, line)) return false;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId))) list->addItem(Q(line));
    return true;
}

bool CParametreGPSSTONEXDialog::ShowPage(XStonexPage page) {
    // Emptied before the first query, so lines of two pages never mix. If the third query of a
    // page fails, the list keeps the two lines already read.
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kListId))) list->clear();
    for (const XStonexQuery& query : StonexPageQueries(page))
        if (!QueryValue(query.key, GetString(query.labelId), query.translate)) return false;
    return true;
}

void CParametreGPSSTONEXDialog::RunCommand(const XStonexCommand& command) {
    // Without an answer the list stays as it is; a refusal was shown.
    if (m_driver.StonexCommand(command.key) < 0) return;
    // The page is asked from the receiver again instead of being edited in the list, so it shows
    // the state the receiver reports after the command.
    ShowPage(command.pageAfter);
}

void CParametreGPSSTONEXDialog::OnSelfTest() {
    // Any answer but Yes leaves before something is sent.
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s", kSelfTestQuestion) != kIdYes) return;
    // The receiver speaks the results itself.
    std::string reply;
    // The sequence is the command's text followed by its line end, carriage return and line feed,
    // spelled out as 0xDH0xAH.
    m_driver.SendSequence((std::string(kStonexSelfCheck) + "0xDH0xAH").c_str(), kStonexSelfCheck, true, 2000,
                          &reply);
}

// Copies the list's texts from top to bottom as UTF-8; the result is empty when the list control
// does not exist.
std::vector<std::string> CParametreGPSSTONEXDialog::Lines() const {
    std::vector<std::string> lines;
    if (const auto* list = qobject_cast<const QListWidget*>(GetDlgItem(kListId)))
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

bool CParametreGPSSTONEXDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (IsCreated() && IsClick(wParam)) {
        switch (platform::CommandId(wParam)) {
        case kDeviceId:
            OnDevice();
            return true;
        case kGpsId:
            ShowGpsPage();
            return true;
        case kNetworkId:
            ShowNetworkPage();
            return true;
        case kRadioId:
            ShowRadioPage();
            return true;
        case kDisconnectId:
            OnDisconnectNetwork();
            return true;
        case kReconnectId:
            OnReconnectNetwork();
            return true;
        case kResetNetworkId:
            OnResetNetwork();
            return true;
        case kResetRadioId:
            OnResetRadio();
            return true;
        case kSelfTestId:
            OnSelfTest();
            return true;
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}

// ---------------------------------------------------------------------------
// The receiver's web interface.

CWebInterfaceDialog::CWebInterfaceDialog(const std::vector<std::string>& networks, std::string& accessPoint,
                                         std::string& address, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_networks(networks), m_accessPoint(accessPoint),
      m_address(address) {}

bool CWebInterfaceDialog::OnInitDialog() {
    if (!GModalDialog::OnInitDialog()) return false;
    platform::SetControlText(GetDlgItem(kAddressId), Q(m_address));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kAccessPointId))) {
        // -1 is Qt's index for no selection, and it stays so when m_accessPoint matches no
        // network.
        int current = -1;
        for (const std::string& name : m_networks) {
            // count() is read before the name is added, so it is the index the name is about to
            // get: with two names in the list it gives 2, the third item. The test on current
            // keeps the first match when a name appears twice.
            if (current < 0 && name == m_accessPoint) current = combo->count();
            combo->addItem(Q(name));
        }
        // A network out of range cannot be chosen: nothing is selected then.
        combo->setCurrentIndex(current);
    }
    return true;
}

void CWebInterfaceDialog::OnOK() {
    const auto* combo = qobject_cast<const QComboBox*>(GetDlgItem(kAccessPointId));
    // Returning without calling the base class keeps the dialog open, with the caller's strings
    // untouched.
    if (!combo || combo->currentIndex() < 0) {
        XMessageBox(kMbIconInformation, "%s", kChooseAccessPoint);
        return;
    }
    // These are the caller's own variables. Writing them only here means that Cancel leaves both
    // as they were.
    m_accessPoint = combo->currentText().toStdString();
    m_address = platform::ControlText(GetDlgItem(kAddressId)).toStdString();
    GModalDialog::OnOK();
}

// ---------------------------------------------------------------------------

bool ShowHiTargetToolbox(CAppareil& driver) {
    // The toolbox opens without a parent window.
    return RunForDriver(driver, [&] {
        CDialogHiTargetToolbox dialog(driver);
        return dialog.Run() == platform::kIdOk;
    });
}

void InstallReceiverDialogs() {
    // Starts from the table already installed, so openers set by others are kept and only the four
    // below are replaced.
    XInstrumentDialogs dialogs = InstrumentDialogs();
    dialogs.hiTargetToolbox = ShowHiTargetToolbox;
    dialogs.hiTargetFileRecord = [](CAppareil& d) { return RunDialog<CHiTargetFileRecordDialog>(d, d); };
    dialogs.stonexSettings = [](CAppareil& d) { return RunDialog<CParametreGPSSTONEXDialog>(d, d); };
    dialogs.webInterface = [](CAppareil& d, const std::vector<std::string>& networks,
                              std::string& accessPoint, std::string& address) {
        // accessPoint and address pass through as references, so the caller reads the user's
        // choice from its own variables after a true result.
        return RunDialog<CWebInterfaceDialog>(d, networks, accessPoint, address);
    };
    SetInstrumentDialogs(std::move(dialogs));
}
