// The radio base set-up against the fake sensor, on a site in Lambert 93.
#include "instruments/trimble/ui/CGPSTrimbleBaseDialog.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "platform/gui/Commands.h"
#include "tests/instruments/ui/SensorDialogTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Dialog = CGPSTrimbleBaseDialog;

// Every dialog here is built on the same fake sensor, document and link record. A test reads its
// outcome from what the sensor recorded, from the stations in doc, from casters and from the texts
// in messages.
class TrimbleBaseDialogTest : public kst::test::SensorDialogTest {
protected:
    // The receiver is scripted with RTK, a radio and one channel, number 12, which the survey link
    // must carry later. The stored GPS settings are read before they are written back, so that
    // Method changes and the other fields keep their values.
    void SetUp() override {
        sensor.script.rtk = true;
        sensor.script.radio = true;
        sensor.script.channels = {{12, 450.125, false}};
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        CGPSParam param;
        ReadKeyGPS(param);
        param.Method = 1;
        WriteKeyGPS(param);
    }
    // The context holds pointers to fixture members and a callback that captures this, so a dialog
    // must not outlive the fixture. The callback counts how often the window asks for the caster.
    Dialog::Context Context() {
        return {&sensor, &doc, &link, [this] { ++casters; }, {}};
    }
    // The id must be that of a QLineEdit: for another widget qobject_cast gives null, and the
    // result is used unchecked.
    static void Set(GModalDialog& d, int id, const char* text) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(id))->setText(QString::fromUtf8(text));
    }
    static std::string Text(GModalDialog& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id))->text().toStdString();
    }
    std::vector<std::string> SurveyCalls() const {
        std::vector<std::string> out;
        for (const auto& c : sensor.Calls())
            if (c.find("Survey") != std::string::npos) out.push_back(c);
        return out;
    }

    CKestDoc doc;
    CRecepThreadInfo link;
    int casters = 0;
};

TEST_F(TrimbleBaseDialogTest, AfterTheCasterTheBaseSurveyStartsAndTheBaseIsFiled) {
    {
        std::lock_guard lock(link.ViseeLock);
        link.LastVisee.m_dXpt = 652000.0;
        link.LastVisee.m_dYpt = 6862000.0;
        link.LastVisee.m_dZpt = 36.5;
    }
    Dialog dialog(Context());
    const int result = Run(dialog, [&](GModalDialog& d) {
        EXPECT_EQ(Text(d, Dialog::kCodeId), "0");
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kFormatId))->currentText().toStdString(), "CMRPLUS");
        EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kSpeedId))->currentText().toStdString(), "38400");
        EXPECT_EQ(Text(d, Dialog::kLiveXId), "652000.000");
        Set(d, Dialog::kNameId, "BASE1");
        Set(d, Dialog::kHtId, "1.500");
        // 65539 is 65536 + 3. The survey must carry base index 3, which is what is left of the
        // number in 16 bits.
        Set(d, Dialog::kIndexId, "65539");
        // The live position, its height brought down by the antenna's.
        d.Press(Dialog::kUseGpsId);
        // 36.5 of live height less 1.500 of antenna height gives 35.000, so kHtId has to be filled
        // before kUseGpsId is pressed.
        EXPECT_EQ(Text(d, Dialog::kZId), "35.000");
        d.Press(Dialog::kCasterId);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-radio-base.png"));
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdOk);
    EXPECT_EQ(casters, 1);
    // The caster survey ends before the base's starts.
    EXPECT_EQ(SurveyCalls(), (std::vector<std::string>{"EndSurvey", "BeginStartSurvey"}));
    const auto& s = sensor.lastSurvey;
    EXPECT_EQ(s.link.kind, 5);
    EXPECT_EQ(s.link.channel, 12);
    EXPECT_EQ(s.source.kind, 4);
    EXPECT_EQ(s.source.name, "BASE1");
    EXPECT_EQ(s.source.baseIndex, 3);
    // The position sent goes back to the plane one.
    double x = 0, y = 0, z = 0;
    // The survey carries WGS84 longitude and latitude, and converting them back must give the
    // window's plane position to within 1e-3. ASSERT stops the test on a failed conversion, as x,
    // y and z would then say nothing.
    ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(s.source.longitude, s.source.latitude,
                                                                      s.source.height, x, y, z));
    EXPECT_NEAR(x, 652000.0, 1e-3);
    EXPECT_NEAR(y, 6862000.0, 1e-3);
    EXPECT_NEAR(z, 35.0, 1e-3);
    const CStationVavo* station = doc.FindStationByName("BASE1");
    ASSERT_NE(station, nullptr);
    EXPECT_DOUBLE_EQ(station->m_dHt, 1.5);
    EXPECT_DOUBLE_EQ(station->m_dZst, 35.0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrimbleBaseDialogTest, WithoutACoordinateSystemTheWindowStaysOpenAndAPositionThatDoesNotConvertClosesIt) {
    doc.m_pCoordinateSystem.reset();
    Dialog dialog(Context());
    Run(dialog, [&](GModalDialog& d) {
        d.Press(platform::kIdOk);
        // A negative result means that the window is still open, so the test closes it with
        // Cancel.
        EXPECT_LT(d.Result(), 0);
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(messages,
              std::vector<std::string>{"Vous devez choisir un système de coordonnées dans les préférences"});

    doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
    messages.clear();
    Dialog far(Context());
    const int result = Run(far, [&](GModalDialog& d) {
        Set(d, Dialog::kXId, "nan");
        Set(d, Dialog::kYId, "nan");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(result, platform::kIdCancel);
    EXPECT_TRUE(SurveyCalls().empty());
    EXPECT_EQ(doc.GetStationCount(), 0u);
}

TEST_F(TrimbleBaseDialogTest, AnExternalRadioSendsItsPortSettingsAndAMissingProviderIsNamed) {
    Dialog dialog(Context());
    Run(dialog, [&](GModalDialog& d) {
        auto* radio = qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kRadioId));
        radio->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
        // emits it to have the window react.
        emit radio->activated(1);
        // isVisibleTo asks whether the widget would show if the window did, which gives an answer
        // even while the window itself is hidden.
        EXPECT_TRUE(d.GetDlgItem(Dialog::kPortId)->isVisibleTo(&d));
        EXPECT_FALSE(d.GetDlgItem(Dialog::kChannelsId)->isVisibleTo(&d));
        Set(d, Dialog::kPortId, "3");
        qobject_cast<QComboBox*>(d.GetDlgItem(Dialog::kSpeedId))->setCurrentText("9600");
        Set(d, Dialog::kXId, "652000");
        Set(d, Dialog::kYId, "6862000");
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(sensor.lastSurvey.link.kind, 7);
    EXPECT_EQ(sensor.lastSurvey.link.port, 3);
    EXPECT_EQ(sensor.lastSurvey.link.speed, 9600);

    CGPSParam param;
    ReadKeyGPS(param);
    // With Method 0 and no access point the provider is missing: OK must name it in a box and
    // start no survey.
    param.Method = 0;
    param.AccessPoint.clear();
    WriteKeyGPS(param);
    // The sensor still holds the calls of the first dialog, so the second is judged by the count
    // not growing.
    const auto before = SurveyCalls().size();
    Dialog missing(Context());
    EXPECT_EQ(Run(missing, [&](GModalDialog& d) { d.Press(platform::kIdOk); }), platform::kIdCancel);
    EXPECT_EQ(SurveyCalls().size(), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Paramètres manquants:\n\tFournisseur\n"), std::string::npos);
}

} // namespace
