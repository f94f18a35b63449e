// The drawing view's GNSS commands: "Calibration..." hands over to the
// site's calibration, "Satellites..." opens its dialog, "Calibration Bulle"
// checks the receiver before it guides the calibration, or hands it to the
// sensor driver.
#include "fieldwork/ui/CCalibrationBulleDialog.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "fieldwork/ui/CSatelliteDialog.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

namespace {

class GnssCalibrationCommandsTest : public ::testing::Test {
protected:
    GnssCalibrationCommandsTest() {
        doc.OnNewDocument();
        view.AttachPart(std::make_unique<CFieldWorkPart>(doc, view, nullptr));
        part = CFieldWorkPart::Of(view);
        host.answer = [this](unsigned, const std::string& text) {
            asked.push_back(text);
            return kIdNo;
        };
        GModalDialog::SetResponder([this](GModalDialog& d) {
            opened.push_back(&d);
            return 2;
        });
    }
    ~GnssCalibrationCommandsTest() override { GModalDialog::SetResponder({}); }
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    CFieldWorkPart* part = nullptr;
    std::vector<std::string> asked;
    std::vector<GModalDialog*> opened;
};

TEST_F(GnssCalibrationCommandsTest, TheBubbleCalibrationChecksTheReceiverFirst) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = links::kFamilyGps;
    link.FluxProtocol = links::kProtocolStonex;
    struct Case {
        std::uint32_t status;
        int mode;
        float hpos;
        const char* text;
    } cases[] = {
        {0, 4, 0.01f,
         "L'IMU du votre GPS n'est pas activée, faire un INITRTK préalablement à la calibration."},
        {1, 4, 0.031f, "Vous devez être fixé avec HPOS < 3 cm et VPOS < 5 cm pour calibrer l'IMU"},
        {1, 5, 0.01f, "Vous devez être fixé avec HPOS < 3 cm et VPOS < 5 cm pour calibrer l'IMU"},
        {1, 4, 0.03f, "Voulez-vous calibrer la bulle de votre GPS (La procédure démarrera immédiatement)?"},
    };
    for (const Case& c : cases) {
        asked.clear();
        part->Work().m_imu.m_nStatus = c.status;
        doc.m_nGpsMode = c.mode;
        doc.m_fHPos = c.hpos;
        doc.m_fVPos = 0.05f;
        EXPECT_TRUE(part->OnViewCommand(CFieldWorkPart::kCmdCalibrationBulle));
        EXPECT_EQ(asked, (std::vector<std::string>{c.text}));
    }
    // Answered No: no dialog.
    EXPECT_TRUE(opened.empty());

    // Another protocol: nothing at all.
    asked.clear();
    link.FluxProtocol = links::kProtocolGril;
    part->OnViewCommand(CFieldWorkPart::kCmdCalibrationBulle);
    EXPECT_TRUE(asked.empty());

    // The sensor driver calibrates itself when its driver knows how.
    link.FormatFichier = links::kFamilyTrimbleSdk;
    link.RequestedAction = -1;
    part->OnViewCommand(CFieldWorkPart::kCmdCalibrationBulle);
    EXPECT_EQ(link.RequestedAction.load(), -1);
    link.Command(307) = "CALIBRATE";
    part->OnViewCommand(CFieldWorkPart::kCmdCalibrationBulle);
    EXPECT_EQ(link.RequestedAction.load(), 307);
}

TEST_F(GnssCalibrationCommandsTest, TheBubbleCalibrationGivesTheReceiverThePoleHeightTheUserSet) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.FormatFichier = links::kFamilyGps;
    link.FluxProtocol = links::kProtocolStonex;
    part->Work().m_imu.m_nStatus = 1;
    doc.m_nGpsMode = 4;
    doc.m_fHPos = 0.01f;
    doc.m_fVPos = 0.01f;
    host.answer = [](unsigned, const std::string&) { return kIdYes; };
    struct Case {
        double height;
        const char* sent; // what the link holds once the dialog is up
    } cases[] = {{1.65, "SET,DEVICE.ANT_HEIGHT,1650\r\n"}, {0.0, ""}};
    for (const Case& c : cases) {
        part->Work().m_dHauteurPrisme = c.height;
        link.PendingSendText.clear();
        std::string atOpen;
        bool shown = false;
        GModalDialog::SetResponder([&](GModalDialog& d) {
            shown = dynamic_cast<CCalibrationBulleDialog*>(&d) != nullptr;
            atOpen = link.PendingSendText;
            return 2;
        });
        part->OnViewCommand(CFieldWorkPart::kCmdCalibrationBulle);
        EXPECT_TRUE(shown);
        EXPECT_EQ(atOpen, c.sent) << c.height;
    }
}

TEST_F(GnssCalibrationCommandsTest, CalibrationAndSatellitesOpenTheirDialogs) {
    int calibrations = 0;
    doc.m_calibrationDialog = [&calibrations](CCalibrationGNSS&, CKestDoc&) {
        ++calibrations;
        return false;
    };
    EXPECT_TRUE(part->OnViewCommand(CFieldWorkPart::kCmdCalibration));
    EXPECT_EQ(calibrations, 1);
    opened.clear();
    bool satellites = false;
    GModalDialog::SetResponder([&satellites](GModalDialog& d) {
        satellites = dynamic_cast<CSatelliteDialog*>(&d) != nullptr;
        return 2;
    });
    EXPECT_TRUE(part->OnViewCommand(CFieldWorkPart::kCmdSatellites));
    EXPECT_TRUE(satellites);
}

} // namespace
