// A Bluetooth low-energy distance meter: no adapter or meter is reachable
// from the test machine, so the reading path is tested behind Qt's API, from
// the bytes the meter's distance characteristic notifies to the reading the
// dialogs take, through the same link text and CDistoNotify as a serial
// meter's.
#include "instruments/DistoBleLink.h"
#include "tests/common/MappedFiles.h"

#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::vector<std::uint8_t> LittleEndian(float value) {
    const auto word = std::bit_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

TEST(DistoBleLink, TheCharacteristicsValueIsTheReadingADialogTakes) {
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    CRecepThreadInfo link;
    link.LinkKind = CRecepThreadInfo::kLinkDisto;
    link.CMDEofChar = '\n';
    link.hNotifyWnd = window.Handle();
    link.MsgIds[CRecepThreadInfo::kMsgReceived] = kDistoReadingMessage;
    CDistoNotify notify(link);
    for (float metres : {12.345f, 0.051f, 187.2109f}) {
        SCOPED_TRACE(metres);
        const auto bytes = LittleEndian(metres);
        const auto line = links::DistoBleReadingLine(bytes.data(), bytes.size());
        ASSERT_TRUE(line);
        link.SetRecepText(*line);
        XDistoReading record;
        record.Inclination = 0.3;
        ASSERT_TRUE(notify.ReadDistoMeasure(record, 0, 0));
        // To the tenth of a millimetre the float holds.
        EXPECT_NEAR(record.Distance, metres, 0.00006);
        EXPECT_EQ(record.KeyCode, 0);
    }
    // A value that carries more than the distance keeps to its first word.
    auto longer = LittleEndian(2.5f);
    longer.insert(longer.end(), {0x01, 0x02});
    EXPECT_EQ(links::DistoBleReadingLine(longer.data(), longer.size()),
              "$PLTIT,HV,2.5000,M,0.0,D,0.0,D,2.5000,M\r\n");
}

TEST(DistoBleLink, AValueThatIsNoDistanceGivesNoReading) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A subnormal float, and a value under a tenth of a millimetre, would read 0.0000.
    for (float value : {0.0f, -1.5f, nan, inf, 20000.0f, 4.5e-41f, 0.00004f}) {
        SCOPED_TRACE(value);
        const auto bytes = LittleEndian(value);
        EXPECT_FALSE(links::DistoBleReadingLine(bytes.data(), bytes.size()));
    }
    const std::uint8_t three[] = {0x00, 0x00, 0x80};
    EXPECT_FALSE(links::DistoBleReadingLine(three, sizeof three));
    EXPECT_FALSE(links::DistoBleReadingLine(nullptr, 4));
}

TEST(DistoBleLink, OnlyAPortNamedForBluetoothLowEnergyIsOne) {
    EXPECT_TRUE(links::IsBlePort("BLE:00:11:22:33:44:55"));
    EXPECT_FALSE(links::IsBlePort("/dev/rfcomm0"));
    EXPECT_FALSE(links::IsBlePort("ble:00:11:22:33:44:55"));
}

} // namespace

namespace {
// Qt Bluetooth, Qt Positioning and Qt Network come with the first link that
// asks for them, not with the program. Run in a fresh copy of the test
// program, which nothing before has made load them.
[[noreturn]] void AskForAnAdapterAndSayWhatIsLoaded() {
    int argc = 1;
    char name[] = "tests_instruments";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    using kst::test::Mapped;
    const bool before[] = {Mapped("libQt5Bluetooth.so"), Mapped("libQt5Positioning.so"),
                           Mapped("libQt5Network.so")};
    std::string why;
    const bool adapter = links::FindBleAdapter(why);
    const bool after[] = {Mapped("libQt5Bluetooth.so"), Mapped("libQt5Positioning.so"),
                          Mapped("libQt5Network.so")};
    std::fprintf(stderr, "before %d%d%d after %d%d%d said %d\n", before[0], before[1], before[2], after[0],
                 after[1], after[2], adapter || !why.empty());
    std::exit(0);
}
} // namespace

TEST(DistoBleLinkDeathTest, TheQtLibrariesOfTheLinksAreLoadedByTheFirstLinkThatAsks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AskForAnAdapterAndSayWhatIsLoaded(), ::testing::ExitedWithCode(0),
                "before 000 after 111 said 1");
}
