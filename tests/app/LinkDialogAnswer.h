// The program's own link settings dialog answered as a surveyor does: the
// driver chosen in its list, then the port (none for a driver whose link is
// a socket), then OK. The dialog's result, Cancel when the driver or the
// port is not offered.
#pragma once

#include "instruments/ui/LinkDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <string>

inline int AnswerLinkDialog(GModalDialog& dialog, const std::string& driver, const std::string& port = {}) {
    using D = CReceptionContinuDialog;
    if (dialog.Result() >= 0) return dialog.Result();
    auto* drivers = qobject_cast<QComboBox*>(dialog.GetDlgItem(D::kDriverListId));
    const int d = drivers ? drivers->findText(QString::fromStdString(driver)) : -1;
    EXPECT_GE(d, 0) << "the driver " << driver << " is not offered";
    if (d < 0) return platform::kIdCancel;
    drivers->setCurrentIndex(d);
    dialog.SelChange(D::kDriverListId);
    if (!port.empty()) {
        auto* ports = qobject_cast<QComboBox*>(dialog.GetDlgItem(D::kPortListId));
        const int p = ports ? ports->findText(QString::fromStdString(port)) : -1;
        EXPECT_GE(p, 0) << "the port " << port << " is not offered";
        if (p < 0) return platform::kIdCancel;
        ports->setCurrentIndex(p);
        dialog.SelChange(D::kPortListId);
    }
    dialog.Press(platform::kIdOk);
    return dialog.Result();
}
