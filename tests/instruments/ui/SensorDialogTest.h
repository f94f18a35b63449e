// The frame of the sensor link's window tests: a fake sensor behind a
// recording link host, the message boxes shown, and a modal run that the
// test plays as the user.
#pragma once

#include "tests/common/TempDir.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kst::test {

class SensorDialogTest : public ::testing::Test {
protected:
    SensorDialogTest() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
    }
    ~SensorDialogTest() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // act runs once the window is up; a window it leaves open answers Cancel.
    int Run(GModalDialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            return d.Result() >= 0 ? d.Result() : static_cast<int>(platform::kIdCancel);
        });
        return dialog.Run();
    }

    IsolatedUserFolders folders;
    RecordingLinkHost host;
    FakeSensor sensor;
    std::vector<std::string> messages;
};

} // namespace kst::test
