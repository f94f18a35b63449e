// The steps of a link's connection that other subsystems own: the
// connection dialog asks them, and each owner installs its own at start-up.
#pragma once

#include <functional>

class CRecepThreadInfo;
class QWidget;

// A missing step counts as cancelled.
struct XLinkSubDialogs {
    // The link settings of the Trimble sensor link.
    std::function<bool(CRecepThreadInfo&, QWidget*)> trimbleSdk;
    // The driver variables; the connection addresses for PENDRAKE.
    std::function<bool(CRecepThreadInfo&, QWidget*)> variables;
    // The Bluetooth address of the link's device.
    std::function<bool(CRecepThreadInfo&, QWidget*)> bluetoothAddress;
    // The GNSS parameters of the options; its outcome does not matter.
    std::function<void(QWidget*)> gnssParameters;
};
void SetLinkSubDialogs(XLinkSubDialogs dialogs);
const XLinkSubDialogs& LinkSubDialogs();
