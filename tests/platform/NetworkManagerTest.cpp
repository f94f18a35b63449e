// The NetworkManager client: nmcli's terse output read from any text, and
// the calls made to a stand-in nmcli first on PATH.
#include "platform/system/NetworkManager.h"

#include "tests/common/FakePrograms.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;
using platform::WifiNetwork;

TEST(NetworkManager, TerseLinesAreCutAtTheirUnescapedColons) {
    struct Case {
        const char* line;
        Words fields;
    } cases[] = {
        {"wlan0:wifi", {"wlan0", "wifi"}},
        {"yes:Bureau\\:Etage 2", {"yes", "Bureau:Etage 2"}},
        {"no:a\\\\:b", {"no", "a\\", "b"}},
        {"no:", {"no", ""}},
        {"", {""}},
        {"::", {"", "", ""}},
        // A backslash before anything else, or at the end, is kept.
        {"no:c\\d\\", {"no", "c\\d\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::SplitTerseLine(c.line), c.fields);
    }
}

TEST(NetworkManager, DevicesAndNetworksFromTheirListings) {
    EXPECT_EQ(platform::ReadWifiDevices("eth0:ethernet\nwlan0:wifi\np2p-dev-wlan0:wifi-p2p\nlo:loopback\n"
                                        "wlx00\\:11:wifi\r\n:wifi\nbad\n"),
              (Words{"wlan0", "wlx00:11"}));
    // One line per access point: a network is listed once, connected when
    // any of its access points is the one in use.
    const auto networks = platform::ReadWifiNetworks("no:Recepteur-42\nno:Maison\nyes:Recepteur-42\n"
                                                     "peut-être:Autre\nno:a:b\nno:Caf\\:e\nno:\n");
    EXPECT_EQ(networks, (std::vector<WifiNetwork>{
                            {"Recepteur-42", true}, {"Maison", false}, {"Caf:e", false}, {"", false}}));
    EXPECT_TRUE(platform::ReadWifiNetworks("").empty());
}

TEST(NetworkManager, CallsGoToNmcliAsArgumentVectorsInTheCLocale) {
    kst::test::FakeNmcli nmcli;
    nmcli.Write("devices", "wlan0:wifi\neth0:ethernet\n");
    nmcli.Write("networks-wlan0", "no:Recepteur-42\nyes:Bureau\n");
    std::vector<std::string> devices;
    ASSERT_EQ(platform::ListWifiDevices(devices), 0);
    EXPECT_EQ(devices, Words{"wlan0"});
    std::vector<WifiNetwork> networks;
    ASSERT_EQ(platform::ListWifiNetworksOn("wlan0", networks), 0);
    EXPECT_EQ(networks, (std::vector<WifiNetwork>{{"Recepteur-42", false}, {"Bureau", true}}));
    EXPECT_EQ(nmcli.Read("locale"), "C\n");

    // A name with blanks and shell characters stays one argument.
    const std::string name = "R 42; touch x $(id)";
    EXPECT_EQ(platform::JoinWifiNetwork(name, "wlan0"), 0);
    nmcli.Write("connect.status", "4");
    EXPECT_EQ(platform::JoinWifiNetwork("Autre", "wlan0"), 4);
    EXPECT_EQ(nmcli.Calls(), (Words{"[-t][-f][DEVICE,TYPE][device]",
                                    "[-t][-f][ACTIVE,SSID][device][wifi][list][ifname][wlan0]",
                                    "[device][wifi][connect][" + name + "][ifname][wlan0]",
                                    "[device][wifi][connect][Autre][ifname][wlan0]"}));
    EXPECT_FALSE(std::filesystem::exists(nmcli.Folder() / "x"));

    // A failed listing gives nothing, with nmcli's status.
    nmcli.Write("devices.status", "8");
    EXPECT_EQ(platform::ListWifiDevices(devices), 8);
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(platform::IsNetworkManagerAbsent(8));
    EXPECT_EQ(platform::NmcliStatusText(8), "NetworkManager n'est pas lancé");
}

TEST(NetworkManager, WithoutNmcliNothingIsFound) {
    kst::test::FakePrograms empty;
    empty.HideSystemPrograms();
    std::vector<std::string> devices{"stale"};
    EXPECT_EQ(platform::ListWifiDevices(devices), platform::kNmcliNotStarted);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(platform::JoinWifiNetwork("x", "wlan0"), platform::kNmcliNotStarted);
    EXPECT_TRUE(platform::IsNetworkManagerAbsent(platform::kNmcliNotStarted));
    EXPECT_FALSE(platform::IsNetworkManagerAbsent(4));
    EXPECT_EQ(platform::NmcliStatusText(99), "");
}

} // namespace
